/*
 * Maps item class names to the functions that make their controls. Every lookup walks one list
 * from the front, ignores letter case and takes the first match. New registrations go to the end,
 * so a name already in the list keeps its old factory until that entry is unregistered.
 */
#include "framework/controls/wkxControlFactory.h"
#include "framework/controls/wkxButton.h"
#include "framework/controls/wkxEditor.h"
#include "framework/controls/wkxScrollBar.h"
#include "framework/controls/wkxStaticControl.h"
#include "framework/controls/wkxTextList.h"

#include <cctype>
#include <string>
#include <vector>

namespace {

template <class Control>
wkxControl* make(wkxWindow* window, uint16_t id, const dcRect& rect, const char* argument) {
    return new Control(window, id, rect, argument);
}

// The frame's constructor takes no text, so the template above does not fit it.
wkxControl* makeFrame(wkxWindow* window, uint16_t id, const dcRect& rect, const char*) {
    return new wkxStaticFrame(window, id, rect);
}

struct Entry {
    std::string name;
    wkxControlFactory factory;
};

// The framework's item classes are there before anything else registers,
// so that they come first in every lookup.
std::vector<Entry>& table() {
    // Built on the first call, so a registration made during static initialisation also finds
    // these entries in place.
    static std::vector<Entry> entries = {
        {"wkxStaticFrame", makeFrame},
        {"wkxStaticIcon", make<wkxStaticIcon>},
        {"wkxStaticText", make<wkxStaticText>},
        {"wkxPushButton", wkxMakePushButton},
        {"wkxDefaultButton", wkxMakeDefaultButton},
        {"wkxCheckButton", wkxMakeCheckButton},
        {"wkxRadioButton", wkxMakeRadioButton},
        {"wkxScrollBar", wkxMakeScrollBar},
        {"wkxLineEditor", wkxMakeLineEditor},
        {"wkxTextEditor", wkxMakeTextEditor},
        {"wkxTextList1", wkxMakeTextList1},
        {"wkxTextListN", wkxMakeTextListN},
    };
    return entries;
}

bool sameName(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(uint8_t(a[i])) != std::tolower(uint8_t(b[i]))) return false;
    // Both names must end together: "wkxPush" against "wkxPushButton" leaves the loop at i = 7,
    // where b still has a "B", and fails.
    return i == a.size() && b[i] == 0;
}

} // namespace

void wkxRegisterControlFactory(const char* className, wkxControlFactory factory) {
    if (!className || !factory) return;
    table().push_back({className, factory});
}

wkxControlFactory wkxUnregisterControlFactory(const char* className) {
    if (!className) return nullptr;
    std::vector<Entry>& entries = table();
    for (auto it = entries.begin(); it != entries.end(); ++it)
        if (sameName(it->name, className)) {
            // Read before erase, which invalidates the iterator. Only the first match goes, so a
            // later entry of the same name now answers lookups.
            wkxControlFactory factory = it->factory;
            entries.erase(it);
            return factory;
        }
    return nullptr;
}

wkxControlFactory wkxFindControlFactory(const char* className) {
    if (!className) return nullptr;
    for (const Entry& e : table())
        if (sameName(e.name, className)) return e.factory;
    return nullptr;
}
