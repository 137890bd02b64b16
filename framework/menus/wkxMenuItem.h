#pragma once
// One item of a framework menu: its caption, command number, position in
// its popup and shortcut, read from an item text of the form
// caption\command\shortcut. The shortcut is modifier marks ("+" shift,
// "?" option, "^" control, "!" command) and one key: a key name such as
// "keyESCAPE" or a character standing for itself. An item may also carry a
// four-character command identifier ('pref', 'quit'), which its toolbox
// item keeps too: choosing it sends the application a command event.

#include "framework/keys/wkxKeyInfo.h"
#include "framework/text/tString.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

struct wkxMenuItem {
    tString caption;
    uint16_t command = 0;
    int16_t position = 0; // 0-based index in its popup, refreshed by every lookup
    wkxKeyInfo shortcut;  // key code and modifier bits, two zero bytes
    uint32_t commandID = 0; // the command identifier, 0 for none
};

using wkxMenuItemList = std::vector<std::unique_ptr<wkxMenuItem>>;

// The key code and modifier bits a shortcut text gives.
wkxKeyInfo wkxParseShortcut(std::string_view text);
// An item from its UTF-8 text; a text beginning with "-" is kept whole as
// the caption of a separator.
std::unique_ptr<wkxMenuItem> wkxParseMenuItem(std::string_view text, int16_t position);
