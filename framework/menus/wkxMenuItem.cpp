/*
 * Turns menu item text into wkxMenuItem objects. wkxParseMenuItem cuts the text at its first two
 * backslashes into caption, number and shortcut, and hands the last part to wkxParseShortcut,
 * which reads it left to right and looks key names up in a table built on first use. Neither
 * reports an error: a part that is absent or unreadable leaves its field at the default.
 */
#include "framework/menus/wkxMenuItem.h"

#include <string>

namespace {

// A key name and what it gives: a key code, or modifier bits when
// `modifier` is set.
struct KeyName {
    std::string name;
    uint8_t value;
    bool modifier = false;
};

const std::vector<KeyName>& keyNames() {
    static const std::vector<KeyName> names = [] {
        std::vector<KeyName> v;
        // Names a run of consecutive codes by one final character: range("key", 'A', 26, 65) gives
        // keyA 65 to keyZ 90. Two-digit names such as keyF10 therefore stand in the fixed list.
        auto range = [&](const char* prefix, char first, int count, uint8_t code) {
            for (int i = 0; i < count; ++i)
                v.push_back({std::string(prefix) + char(first + i), uint8_t(code + i)});
        };
        range("key", '0', 10, 48);
        range("key", 'A', 26, 65);
        range("keyF", '1', 9, 112);
        range("keyNUM", '0', 10, 96);
        const KeyName fixed[] = {
            {"keyF10", 121},       {"keyF11", 122},         {"keyF12", 123},
            {"keyF13", 124},       {"keyF14", 125},         {"keyF15", 126},
            {"keyF16", 127},       {"keyADD", 107},         {"keySUBTRACT", 109},
            {"keyMULTIPLY", 106},  {"keyDIVIDE", 111},      {"keyDECIMAL", 110},
            {"keyBACKSPACE", 8},   {"keyTAB", 9},           {"keyENTER", 13},
            {"keyRETURN", 13},     {"keyESCAPE", 27},       {"keySPACE", 32},
            {"keyPAGEUP", 33},     {"keyPAGEDOWN", 34},     {"keyEND", 35},
            {"keyHOME", 36},       {"keyLEFT", 37},         {"keyUP", 38},
            {"keyRIGHT", 39},      {"keyDOWN", 40},         {"keyINSERT", 45},
            {"keyDELETE", 46},     {"keyCOMMAND", 2, true}, {"keyCONTROL", 1, true},
            {"keySHIFT", 4, true}, {"keyOPTION", 8, true},
        };
        v.insert(v.end(), std::begin(fixed), std::end(fixed));
        return v;
    }();
    return names;
}

} // namespace

// Marks accumulate modifier bits; a later key replaces an earlier one. At
// "key" the longest matching name wins; a run matching no name ends the
// shortcut, and fewer than four characters left consume only the "k".
wkxKeyInfo wkxParseShortcut(std::string_view text) {
    wkxKeyInfo key;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '+') {
            key.modifiers |= kwkxModShift;
        } else if (c == '?') {
            key.modifiers |= kwkxModOption;
        } else if (c == '^') {
            key.modifiers |= kwkxModControl;
        } else if (c == '!') {
            key.modifiers |= kwkxModCommand;
        } else if (text.substr(i, 3) == "key") {
            // A bare "key" at the end is thus read as single characters, and the last one, 'y'
            // (121), stays as the key code.
            if (text.size() - i < 4) {
                ++i;
                continue;
            }
            const KeyName* best = nullptr;
            size_t bestLength = 0;
            for (const KeyName& k : keyNames()) {
                const std::string_view name(k.name);
                // Names overlap, so table order must not decide: "keyF12" matches keyF (70), keyF1
                // (112) and keyF12 (123), and the longest gives 123.
                if (name.size() > bestLength && text.substr(i, name.size()) == name) {
                    best = &k;
                    bestLength = name.size();
                }
            }
            // What was read before the unknown name is kept: "!key#" gives Command with no key
            // code.
            if (!best) break;
            if (best->modifier) {
                key.modifiers |= best->value;
            } else {
                key.keyCode = best->value;
            }
            i += bestLength;
            continue;
        } else {
            // The character is stored without case folding: "a" gives 97, while "keyA" gives 65.
            key.keyCode = uint8_t(c);
        }
        ++i;
    }
    return key;
}

// For example "Open\12\!keyO" gives caption "Open", command 12 and Command with key code 79.
std::unique_ptr<wkxMenuItem> wkxParseMenuItem(std::string_view text, int16_t position) {
    auto item = std::make_unique<wkxMenuItem>();
    item->position = position;
    // Returns before any splitting, so backslashes stay in the caption and the command stays 0.
    if (!text.empty() && text[0] == '-') {
        item->caption = tString(text.data(), text.size());
        return item;
    }
    const size_t first = text.find('\\');
    const std::string_view caption = text.substr(0, first);
    item->caption = caption.empty() ? tString() : tString(caption.data(), caption.size());
    if (first == std::string_view::npos) return item;
    const std::string_view rest = text.substr(first + 1);
    const size_t second = rest.find('\\');
    const std::string_view number = rest.substr(0, second);
    // The command number: decimal digits after an optional sign, as a
    // 16-bit number.
    int32_t value = 0;
    // Parsing stops at the first non-digit. The 24-bit mask keeps long numbers from overflowing
    // without changing the low 16 bits: "65537" gives 1, "-1" gives 65535.
    size_t d = 0;
    const bool negative = !number.empty() && number[0] == '-';
    if (!number.empty() && (number[0] == '-' || number[0] == '+')) d = 1;
    for (; d < number.size() && number[d] >= '0' && number[d] <= '9'; ++d)
        value = (value * 10 + (number[d] - '0')) & 0xFFFFFF;
    item->command = uint16_t(negative ? -value : value);
    if (second != std::string_view::npos)
        item->shortcut = wkxParseShortcut(rest.substr(second + 1));
    return item;
}
