/*
 * Reads a three-way flag from a profile, resets the tool panels' saved values and unpacks a
 * four-byte colour. The reset works through the installed user preferences and does nothing when
 * there are none. Each panel is loaded, changed in memory and saved as a whole.
 */
#include "framework/global/NeighbourServices.h"
#include "framework/global/globals.h"

#include "framework/config/profile.h"

#include <strings.h>

#include <string>

int GetProfileTRUE(const fileSpec* profile, const char* section, const char* key) {
    char value[128] = {};
    if (profileGetString(profile, section, key, value, sizeof value, nullptr) != 0) return -1;
    if (strcasecmp(value, "TRUE") == 0) return 1;
    // The whole value must match, so "TRUE_2" is not taken for "TRUE", and "TRUE" with a trailing
    // blank gives 0.
    if (strcasecmp(value, "TRUE_2") == 0) return 2;
    return 0;
}

namespace {

// One panel's defaults. The zeros are written before the listed values, so an index covered by
// both ends with its listed value.
struct PanelDefaults {
    const char* panel;
    int zeroFirst; // that many leading values set to 0 first
    std::vector<std::pair<int, int16_t>> values;
};

void applyDefaults(Pictorion::RUserPreferences& prefs, const PanelDefaults& d) {
    // The count must reach the highest index written: PencilPanel gives max(0, 2 + 1) = 3,
    // RealMediaPanel max(11, 4 + 1) = 11.
    int needed = d.zeroFirst;
    for (const auto& [index, value] : d.values)
        needed = std::max(needed, index + 1);
    // Loading first keeps the stored value of an index that a row leaves out. The rows below leave
    // no gaps, so at present every loaded value is overwritten.
    std::vector<int16_t> values = prefs.LoadPanelValues(d.panel, needed);
    if (int(values.size()) < needed) values.resize(size_t(needed), 0);
    for (int i = 0; i < d.zeroFirst; ++i)
        values[size_t(i)] = 0;
    for (const auto& [index, value] : d.values)
        values[size_t(index)] = value;
    prefs.SavePanelValues(d.panel, values);
}

} // namespace

// The keys removed at the end are signed decimal texts, not the four letters: 0x74535741 becomes
// "1951618881".
void ResetToolPanelPreferences() {
    const PanelDefaults panels[] = {
        {"PencilPanel", 0, {{0, 0}, {1, 1}, {2, 18458}}},
        {"RealMediaPanel", 11, {{1, 1}, {2, 18003}, {3, 18006}, {4, 18007}}},
        {"FillPanel", 4, {}},
        {"MixerPanel", 0, {{0, 0}, {1, 1}, {2, 0}, {3, 0}}},
        {"CutPanel", 0, {{0, 22301}, {1, 0}}},
        {"EraserPanel", 0, {{0, 18501}, {1, 3}, {2, 18201}, {3, 0}}},
        {"StampPanel", 52, {}},
        {"AlphaPanel", 0, {{0, 0}}},
    };
    Pictorion::RUserPreferences* prefs = Pictorion::GetUserPreferences();
    if (!prefs) return;
    for (const PanelDefaults& d : panels)
        applyDefaults(*prefs, d);
    // The keys are the codes as decimal numbers.
    for (uint32_t code : {0x74535741u, 0x74535746u, 0x74574156u, 0x74424D50u})
        prefs->SetUserValue(nullptr, std::to_string(int32_t(code)));
}

uint8_t colorFromBytes(const void* bytes, dcColor* color) {
    const uint8_t* b = static_cast<const uint8_t*>(bytes);
    uint8_t kind = b[3];
    // 0x80 becomes 0 and 0x85 becomes 5, while 0xFF stays whole. A null colour pointer is allowed
    // and yields just the kind; `bytes` must hold four bytes.
    if (kind != 0xFF) kind &= 0x7F;
    if (color) *color = dcColorFromRGB(b[0], b[1], b[2], kind);
    return kind;
}
