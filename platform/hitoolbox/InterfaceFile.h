#pragma once
// Interface descriptions: property lists that describe windows by name and
// the controls in them, from which windows and their controls are made.
//
// The file is a dictionary whose "Windows" entry maps each window's name to
// a dictionary:
//   Class       "document", "alert", "movableAlert", "modal", "movableModal",
//               "plain", "floating" (default "document")
//   CloseBox    true for a close box (document and movable windows)
//   Title       the title (UTF-8)
//   Bounds      [left, top, right, bottom] of the content, global
//   Background  "#RRGGBB", the content's colour (default the theme's)
//   Controls    an array of control dictionaries, back to front:
//     Class      the toolbox class identifier (required)
//     Signature  four characters, with ID a number: the control's identifier
//     Bounds     [left, top, right, bottom], local to the window (required)
//     Command    four characters: the command the control sends
//     Title      the title; Segments, an array of texts, stands for a
//                switch's title (its labels joined by tabs)
//     Font, FontSize, Bold, Justification ("left", "center", "right"),
//     TextColor, BackColor ("#RRGGBB"): the control's font style
//     Value, Minimum, Maximum  numbers; Hidden  true to start hidden
//     Controls   the controls embedded in this one
// Its "MenuBars" entry, when there is one, maps each menu bar's name to an
// array of menus, left to right:
//   Title       the menu's title
//   Items       an array of items: Title (a lone "-" is a separator),
//               Command (four characters), Key (one character, typed with
//               Command), Disabled (true)
// Everything read is checked: a malformed file or window is refused whole.

#include "platform/hitoolbox/CustomControls.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

constexpr OSStatus kInterfaceWindowNotFound = -192; // no window of that name
constexpr OSStatus kInterfaceFileNotFound = -43;
constexpr OSStatus kInterfaceFileCorrupt = -39;

// Counts past these are refused as malformed.
inline constexpr size_t kInterfaceMaxControls = 512;
inline constexpr size_t kInterfaceMaxDepth = 16;

struct ControlDescription {
    std::string classID;
    ControlID id;
    Rect bounds;
    uint32_t command = 0;
    std::string title;
    ControlFontStyle fontStyle;
    int32_t value = 0, minimum = 0, maximum = 0;
    bool hasValue = false, hasMinimum = false, hasMaximum = false;
    bool hidden = false;
    std::vector<ControlDescription> controls;
};

struct WindowDescription {
    std::string name;
    WindowClass windowClass = WindowClass::Document;
    bool closeBox = false;
    std::string title;
    Rect bounds;
    std::optional<RGB> background;
    std::vector<ControlDescription> controls;
};

struct MenuItemDescription {
    std::string title;
    uint32_t command = 0;
    char key = 0;
    bool disabled = false;
};
struct MenuDescription {
    std::string title;
    std::vector<MenuItemDescription> items;
};
using MenuBarDescription = std::vector<MenuDescription>;

class InterfaceFile {
  public:
    // kInterfaceFileNotFound for a file that is not there or cannot be read,
    // kInterfaceFileCorrupt for one that is no description.
    static OSStatus open(const std::filesystem::path& path, std::unique_ptr<InterfaceFile>& out);
    // "<name>.plist" in the main bundle's Resources folder.
    static OSStatus openNamed(std::string_view name, std::unique_ptr<InterfaceFile>& out);

    // None when there is no window of that name.
    const WindowDescription* window(std::string_view name) const;
    std::vector<std::string> windowNames() const;
    // None when there is no menu bar of that name.
    const MenuBarDescription* menuBar(std::string_view name) const;

  private:
    std::map<std::string, WindowDescription, std::less<>> windows_;
    std::map<std::string, MenuBarDescription, std::less<>> menuBars_;
};

// Makes the described controls in the window, each inside its container
// (the top level ones inside `container`, none: the window's top level),
// parents before the controls they hold. The class of each must be
// registered (kObjectClassNotFoundErr otherwise); the first failure ends
// the making with its status, the controls made so far staying.
OSStatus createDescribedControls(std::span<const ControlDescription> controls, WindowRef window,
                                 HIControlRef container);
// A new hidden window of the description with its controls, its content
// erased in its background colour; on failure none is left.
OSStatus createWindowFromDescription(const WindowDescription& description, WindowRef* out);
// Puts the described menus into the process's menu bar after the ones it
// holds, numbered from `firstID`.
OSStatus installMenuBarFromDescription(const MenuBarDescription& description, int16_t firstID);

} // namespace plat
