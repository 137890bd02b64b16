#pragma once
// The saved settings of one panel beside the canvas: a fixed number of 16-bit
// values kept in the logged-in user's preferences, in the section named after
// the panel, as decimal text under the keys "0", "1", ... A value missing
// from the section reads as -1, meaning unset.

#include "documents/prefs/RUserFile.h"

#include "framework/text/tString.h"

#include <cstdint>
#include <vector>

namespace Pictorion {

class RPanelPrefs : public RUserFile {
  public:
    explicit RPanelPrefs(const char* section);
    ~RPanelPrefs() override = default;

    int32_t Load() override;
    int32_t Save() override;
    // How many 16-bit values the panel keeps.
    virtual int32_t GetValueCount() const = 0;

    // The values, loaded first when nothing is loaded. Change them in place,
    // then Save.
    int16_t* GetValues();
    const tString& SectionName() const { return section_; }

  private:
    tString section_;
    std::vector<int16_t> values_;
    bool loaded_ = false;
};

// A panel's settings typed by its save-data record, whose size in 16-bit
// words is the number of values.
template <class SaveData>
class RPanelPrefsTmpl : public RPanelPrefs {
  public:
    using RPanelPrefs::RPanelPrefs;
    int32_t GetValueCount() const override { return int32_t(sizeof(SaveData) / sizeof(int16_t)); }
};

// Settings of a panel known only by its name and value count.
class RPanelPrefsOfCount : public RPanelPrefs {
  public:
    RPanelPrefsOfCount(const char* section, int32_t count)
        : RPanelPrefs(section), count_(count < 0 ? 0 : count) {}
    int32_t GetValueCount() const override { return count_; }

  private:
    int32_t count_;
};

} // namespace Pictorion
