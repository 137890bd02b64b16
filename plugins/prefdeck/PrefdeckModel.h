#pragma once
// The preferences window's bookkeeping, apart from any window: the tag
// table that binds a page's controls to the preference keys, the edited
// dictionary, showing its values in a page's controls, storing what a
// control was set to, the slide-show interval's stepper and field, the
// choice of the page shown first and the result sent when the window goes.

#include "platform/core/Value.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace prefdeck {

// Tags the panel gives a meaning of its own.
enum : int {
    kTagLastPage = 1,
    kTagFont = 102,
    kTagTransition = 303,
    kTagTransitionAlt = 304,
    kTagInterval = 305,
    kTagTransitionSound = 306,
    kTagIntervalStepper = 307,
    kTagBackground = 310,
    kTagAutoUpdates = 501,
    kTagManualUpdates = 502,
};

enum class ControlKind { Button, Popup, TextField, Stepper };

// One control of a page as the bookkeeping sees it.
struct PageControl {
    ControlKind kind = ControlKind::Button;
    int tag = 0;
    int state = 0;
    bool enabled = true;
    // Pop-up items: titles and represented objects; the selected index.
    std::vector<std::string> titles;
    std::vector<std::string> objects;
    int selected = 0;
    double floatValue = 0;
    double minimum = 0, maximum = 0, increment = 1;
};

// A page's controls by tag.
using PageControls = std::map<int, PageControl>;

class PrefdeckModel {
  public:
    // The tag table: tag as "%d" -> preference key; null: none bound.
    void setTagTable(const plat::ValueRef& table);
    bool hasTagTable() const { return !valueByKey_.empty(); }
    // The key of a tag; empty when unbound.
    std::string keyForTag(int tag) const;
    // The tag of a key; 0 when none.
    int tagForKey(const std::string& key) const;

    // A copy of the dictionary becomes the one edited.
    void setUserDefaults(const plat::ValueRef& dictionary);
    const plat::ValueRef& userDefaults() const { return edited_; }
    plat::ValueRef value(const std::string& key) const;

    // Shows the edited values in the controls.
    void updatePreferencesView(PageControls& page) const;

    // Stores what the sender shows, as each handler does.
    void storeState(const PageControl& sender);            // number: its state
    void storeLoginless(const PageControl& sender);        // 1 when on, else 0
    void storeFontName(const PageControl& sender);         // represented object
    void storeSelectedTitle(const PageControl& sender);    // string: item title
    void storeSelectedIndex(const PageControl& sender);    // number: item index
    // Index, 31 stored as 30, under the sender's key and that of 304; then
    // the page refreshed.
    void storeTransition(const PageControl& sender, PageControls& page);
    void storeTransitionSound(const PageControl& sender);
    // 0 under the partner's key, then the sender's state under its own.
    void storeUpdates(const PageControl& sender);
    // The interval from the stepper (fromStepper) or the field (or OK).
    void changeSlideShowInterval(PageControls& page, bool fromStepper);

    // The identifier stored under tag 1's key; empty when none.
    std::string lastActivePage() const;
    void rememberPage(const std::string& identifier);

    // The XML result: {"UPPanelResult", "DBXPreferences"} up to the first
    // missing value (no result: an empty dictionary).
    plat::Data resultData(std::optional<int> result) const;

  private:
    void set(const PageControl& sender, plat::ValueRef value);
    std::map<std::string, std::string> valueByKey_; // tag -> key
    std::map<std::string, std::string> keyByValue_; // key -> tag
    plat::ValueRef edited_;
};

// The toolbar's item identifiers: a flexible space before every page (in
// case-insensitive order) and one after the last.
inline constexpr const char* kFlexibleSpace = "NSToolbarFlexibleSpaceItem";
std::vector<std::string> toolbarItemIdentifiers(const std::vector<std::string>& pages);
// The item shown first: from the last item down to the second, the one
// named `remembered`; else the second; -1 with one item or none.
int firstPageItem(const std::vector<std::string>& items, const std::string& remembered);

} // namespace prefdeck
