#pragma once
// The preferences panel: sends the application's preferences under
// "DBXPreferences", answers the panel's request for font data and returns
// the edited preferences when the panel ended with its positive answer.
// What comes back is checked against what was sent: only keys that were sent,
// with values of the same kind, are returned.

#include "framework/bridges/wkxUPLoader.h"

inline constexpr const char* kwkxPreferencesKey = "DBXPreferences";
inline constexpr const char* kwkxFontDataArrayKey = "Font Data Array";

class wkxPreferencesPanelDelegate : public wkxUniPanelDelegate {
  public:
    std::optional<plat::Data> requestPanelOptions(const plat::Data& request) override;

  private:
    std::optional<plat::Data> reply_;
};

class wkxPreferences : public wkxUPLoader {
  public:
    // The checked preferences, or null when the panel did not end with 0.
    plat::ValueRef run() override;
    std::shared_ptr<wkxUniPanelDelegate> makeDelegate() override;
    virtual void setPreferences(const plat::ValueRef& preferences);

    // The entries of `edited` whose keys `sent` holds, with values of the
    // same kind (numbers of either kind; dictionaries checked the same way
    // inside). Null unless both are dictionaries.
    static plat::ValueRef checkedPreferences(const plat::ValueRef& sent,
                                             const plat::ValueRef& edited);

  private:
    plat::ValueRef sent_;
};
