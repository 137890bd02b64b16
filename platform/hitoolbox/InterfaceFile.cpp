/*
 * Turns a property list into descriptions of windows, controls and menu bars, and builds the real
 * objects from them. Reading and building are separate: InterfaceFile::open() checks and copies
 * the entire file first, and the create and install functions later work from the descriptions
 * alone. The reading helpers share one convention, which is that an absent optional key gives a
 * default while a present but wrong value throws Malformed. open() catches that, so no exception
 * of this kind leaves it and no half-read file is handed out.
 */
#include "platform/hitoolbox/InterfaceFile.h"

#include "platform/core/PropertyList.h"
#include "platform/fs/BundlePaths.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/WindowServer.h"

#include "platform/core/Status.h"

#include <cctype>
#include <climits>
#include <cstdlib>

namespace plat {

namespace {

// A fault in the description: the whole file is refused.
struct Malformed {};

// The pointer does not own the value. It is good only while the dictionary keeps its reference, so
// the property list in open() must stay alive during the whole reading.
const Value* entry(const Value& dict, std::string_view key) {
    ValueRef v = dict.get(key);
    return v.get();
}

// Absent gives nullopt and another kind throws. Callers can therefore supply their own default
// without hiding a mistyped entry.
std::optional<std::string> textOf(const Value& dict, std::string_view key) {
    const Value* v = entry(dict, key);
    if (!v) return std::nullopt;
    if (!v->is(ValueKind::String)) throw Malformed{};
    return v->asUTF8();
}

// Both limits are inclusive. Callers pass the range of their target type, which is what makes
// their narrowing casts lossless.
std::optional<int64_t> numberOf(const Value& dict, std::string_view key, int64_t lo, int64_t hi) {
    const Value* v = entry(dict, key);
    if (!v) return std::nullopt;
    std::optional<int64_t> n = v->is(ValueKind::Integer) ? v->asInteger() : std::nullopt;
    if (!n || *n < lo || *n > hi) throw Malformed{};
    return n;
}

// Absent means false. An integer 0 or 1 is refused, as only a Boolean value counts.
bool flagOf(const Value& dict, std::string_view key) {
    const Value* v = entry(dict, key);
    if (!v) return false;
    std::optional<bool> b = v->is(ValueKind::Boolean) ? v->asBoolean() : std::nullopt;
    if (!b) throw Malformed{};
    return *b;
}

// Four characters as a code, first character in the high byte.
uint32_t codeOf(const std::string& text) {
    // The length is in bytes, and the loop admits printable ASCII only. "ABCD" becomes 0x41424344.
    if (text.size() != 4) throw Malformed{};
    uint32_t code = 0;
    for (unsigned char c : text) {
        if (c < 0x20 || c > 0x7E) throw Malformed{};
        code = (code << 8) | c;
    }
    return code;
}

// Unlike the optional entries, a missing rectangle is a fault. Each side must fit in 16 signed
// bits.
Rect rectOf(const Value& dict, std::string_view key) {
    const Value* v = entry(dict, key);
    const Array* a = v ? v->asArray() : nullptr;
    if (!a || a->size() != 4) throw Malformed{};
    int side[4];
    for (size_t i = 0; i < 4; ++i) {
        std::optional<int64_t> n = (*a)[i] && (*a)[i]->is(ValueKind::Integer) ? (*a)[i]->asInteger()
                                                                             : std::nullopt;
        if (!n || *n < -32768 || *n > 32767) throw Malformed{};
        side[i] = int(*n);
    }
    // Equal sides pass, so a control may have an empty rectangle; windowOf() refuses one for a
    // window.
    if (side[2] < side[0] || side[3] < side[1]) throw Malformed{};
    return {side[0], side[1], side[2], side[3]};
}

std::optional<RGB> colourOf(const Value& dict, std::string_view key) {
    std::optional<std::string> text = textOf(dict, key);
    if (!text) return std::nullopt;
    if (text->size() != 7 || (*text)[0] != '#') throw Malformed{};
    // The digits are checked first because strtoul() would also accept a sign or leading blanks
    // and stop quietly at a bad character.
    for (size_t i = 1; i < 7; ++i)
        if (!std::isxdigit(static_cast<unsigned char>((*text)[i]))) throw Malformed{};
    // "#FF8000" gives 0xFF8000, which the shifts split into red 255, green 128 and blue 0.
    const unsigned long v = std::strtoul(text->c_str() + 1, nullptr, 16);
    return RGB{uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
}

// Names must match exactly, case included. A window without the key never gets here and keeps the
// description's default class.
WindowClass classOf(const std::string& name) {
    static const std::pair<const char*, WindowClass> kClasses[] = {
        {"document", WindowClass::Document}, {"alert", WindowClass::Alert},
        {"movableAlert", WindowClass::MovableAlert}, {"modal", WindowClass::Modal},
        {"movableModal", WindowClass::MovableModal}, {"plain", WindowClass::Plain},
        {"floating", WindowClass::Floating}};
    for (const auto& [n, c] : kClasses)
        if (name == n) return c;
    throw Malformed{};
}

// Each key that is present sets its field and the matching flag, so the flags tell a chosen value
// from an untouched default.
ControlFontStyle styleOf(const Value& dict) {
    ControlFontStyle s;
    if (auto font = numberOf(dict, "Font", 0, 0x7FFF)) {
        s.font = int16_t(*font);
        s.flags |= ControlFontStyle::kFont;
    }
    if (auto size = numberOf(dict, "FontSize", 1, 512)) {
        s.size = int16_t(*size);
        s.flags |= ControlFontStyle::kSize;
    }
    // Presence is tested apart from the value: "Bold" set to false still raises kFace, asking for
    // a plain face, whereas no key leaves the face open.
    if (entry(dict, "Bold")) {
        s.face = flagOf(dict, "Bold") ? 1 : 0;
        s.flags |= ControlFontStyle::kFace;
    }
    if (auto just = textOf(dict, "Justification")) {
        if (*just == "left") s.justification = 0;
        else if (*just == "center") s.justification = 1;
        else if (*just == "right") s.justification = -1;
        else throw Malformed{};
        s.flags |= ControlFontStyle::kJustification;
    }
    if (auto c = colourOf(dict, "TextColor")) {
        s.foreColor = *c;
        s.flags |= ControlFontStyle::kForeColor;
    }
    if (auto c = colourOf(dict, "BackColor")) {
        s.backColor = *c;
        s.flags |= ControlFontStyle::kBackColor;
    }
    return s;
}

std::vector<ControlDescription> controlsOf(const Value& owner, size_t depth, size_t& count);

// Calls controlsOf() for its children, which calls back here. The count is shared by reference
// across one window's whole tree, while the depth grows by one per level; together they bound the
// memory and the recursion a file can cause.
ControlDescription controlOf(const Value& dict, size_t depth, size_t& count) {
    if (!dict.asDictionary() || ++count > kInterfaceMaxControls) throw Malformed{};
    ControlDescription c;
    std::optional<std::string> cls = textOf(dict, "Class");
    if (!cls || cls->empty()) throw Malformed{};
    c.classID = *cls;
    if (auto sig = textOf(dict, "Signature")) c.id.signature = codeOf(*sig);
    if (auto id = numberOf(dict, "ID", INT32_MIN, INT32_MAX)) c.id.id = int32_t(*id);
    c.bounds = rectOf(dict, "Bounds");
    if (auto cmd = textOf(dict, "Command")) c.command = codeOf(*cmd);
    if (auto title = textOf(dict, "Title")) c.title = *title;
    if (const Value* segments = entry(dict, "Segments")) {
        const Array* labels = segments->asArray();
        if (!labels || labels->empty()) throw Malformed{};
        // Segment labels replace a title read above. They are joined by tabs into one string:
        // "One" and "Two" become "One", a tab, then "Two".
        c.title.clear();
        for (size_t i = 0; i < labels->size(); ++i) {
            const Value* label = (*labels)[i].get();
            if (!label || !label->is(ValueKind::String)) throw Malformed{};
            if (i) c.title += '\t';
            c.title += label->asUTF8().value_or("");
        }
    }
    c.fontStyle = styleOf(dict);
    constexpr int64_t lo = INT32_MIN, hi = INT32_MAX;
    // The has flags keep a stated 0 apart from a missing key, so makeControl() sets just what the
    // file names.
    if (auto v = numberOf(dict, "Value", lo, hi)) c.value = int32_t(*v), c.hasValue = true;
    if (auto v = numberOf(dict, "Minimum", lo, hi)) c.minimum = int32_t(*v), c.hasMinimum = true;
    if (auto v = numberOf(dict, "Maximum", lo, hi)) c.maximum = int32_t(*v), c.hasMaximum = true;
    c.hidden = flagOf(dict, "Hidden");
    c.controls = controlsOf(dict, depth + 1, count);
    return c;
}

std::vector<ControlDescription> controlsOf(const Value& owner, size_t depth, size_t& count) {
    std::vector<ControlDescription> out;
    const Value* list = entry(owner, "Controls");
    if (!list) return out;
    const Array* items = list->asArray();
    // The window's own list has depth 0, so lists at depths 0 through kInterfaceMaxDepth are
    // accepted. The test comes before an item is read, and applies to an empty list too.
    if (!items || depth > kInterfaceMaxDepth) throw Malformed{};
    for (const ValueRef& item : *items) {
        if (!item) throw Malformed{};
        out.push_back(controlOf(*item, depth, count));
    }
    return out;
}

WindowDescription windowOf(const std::string& name, const Value& dict) {
    if (!dict.asDictionary()) throw Malformed{};
    WindowDescription w;
    w.name = name;
    if (auto cls = textOf(dict, "Class")) w.windowClass = classOf(*cls);
    w.closeBox = flagOf(dict, "CloseBox");
    if (auto title = textOf(dict, "Title")) w.title = *title;
    w.bounds = rectOf(dict, "Bounds");
    if (w.bounds.empty()) throw Malformed{};
    w.background = colourOf(dict, "Background");
    // Starts afresh for each window, so the limit on controls is per window and not per file.
    size_t count = 0;
    w.controls = controlsOf(dict, 0, count);
    return w;
}

// Limits both the menus in one bar and the items in one menu.
inline constexpr size_t kInterfaceMaxMenuItems = 256;

MenuBarDescription menuBarOf(const Value& menus) {
    const Array* list = menus.asArray();
    if (!list || list->size() > kInterfaceMaxMenuItems) throw Malformed{};
    MenuBarDescription bar;
    for (const ValueRef& m : *list) {
        if (!m || !m->asDictionary()) throw Malformed{};
        MenuDescription menu;
        menu.title = textOf(*m, "Title").value_or("");
        const Value* items = entry(*m, "Items");
        const Array* itemList = items ? items->asArray() : nullptr;
        // A menu without "Items" is allowed and stays empty; a value that is not an array is a
        // fault.
        if (items && (!itemList || itemList->size() > kInterfaceMaxMenuItems)) throw Malformed{};
        for (const ValueRef& i : itemList ? *itemList : Array{}) {
            if (!i || !i->asDictionary()) throw Malformed{};
            MenuItemDescription item;
            item.title = textOf(*i, "Title").value_or("");
            if (auto command = textOf(*i, "Command")) item.command = codeOf(*command);
            if (auto key = textOf(*i, "Key")) {
                // One printable byte; a longer string or a control character refuses the file.
                if (key->size() != 1 || !std::isprint(static_cast<unsigned char>((*key)[0])))
                    throw Malformed{};
                item.key = (*key)[0];
            }
            item.disabled = flagOf(*i, "Disabled");
            menu.items.push_back(std::move(item));
        }
        bar.push_back(std::move(menu));
    }
    return bar;
}

// Builds one control and then, through createDescribedControls(), the controls inside it. On an
// error, what was made so far stays in the window, and createWindowFromDescription() clears it
// away.
OSStatus makeControl(const ControlDescription& d, WindowRef window, HIControlRef container) {
    ToolboxObjectClassRef cls = findToolboxObjectClass(d.classID);
    if (!cls) return kObjectClassNotFoundErr;
    OSStatus err = kNoErr;
    HIControlRef c = createCustomControl(window, d.bounds, cls, &err);
    // Guards against a null control that comes without an error code, which would otherwise be
    // returned as success.
    if (!c) return err ? err : kParamErr;
    c->setID(d.id);
    c->setCommandID(d.command);
    if (container) embedControl(c, container);
    setControlFontStyle(c, d.fontStyle);
    // The limits go first, so that when the value is set the control already has the range the
    // file describes.
    if (d.hasMinimum) setCustomControlMinimum(c, d.minimum);
    if (d.hasMaximum) setCustomControlMaximum(c, d.maximum);
    if (d.hasValue) setCustomControlValue(c, d.value);
    if (!d.title.empty()) setControlTitle(c, d.title);
    if (d.hidden) setCustomControlVisible(c, false);
    // The new control becomes the container of its children, so it has to be complete and embedded
    // by now.
    return createDescribedControls(d.controls, window, c);
}

} // namespace

OSStatus InterfaceFile::open(const std::filesystem::path& path,
                             std::unique_ptr<InterfaceFile>& out) {
    // Cleared first, so after any failure the caller holds null and not an earlier file.
    out.reset();
    // With an error code the check does not throw; a path that cannot be examined counts as not
    // found.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return kInterfaceFileNotFound;
    PropertyListRead read = readPropertyListFile(path);
    if (!read.value) return kInterfaceFileCorrupt;
    auto file = std::unique_ptr<InterfaceFile>(new InterfaceFile());
    try {
        const Value* windows = entry(*read.value, "Windows");
        // "Windows" is required, though it may be empty; "MenuBars" further down is optional.
        const Dictionary* byName = windows ? windows->asDictionary() : nullptr;
        if (!read.value->asDictionary() || !byName) return kInterfaceFileCorrupt;
        for (const auto& [name, dict] : *byName) {
            if (!dict) return kInterfaceFileCorrupt;
            file->windows_.emplace(name, windowOf(name, *dict));
        }
        if (const Value* bars = entry(*read.value, "MenuBars")) {
            const Dictionary* barsByName = bars->asDictionary();
            if (!barsByName) return kInterfaceFileCorrupt;
            for (const auto& [name, menus] : *barsByName) {
                if (!menus) return kInterfaceFileCorrupt;
                file->menuBars_.emplace(name, menuBarOf(*menus));
            }
        }
    } catch (const Malformed&) {
        return kInterfaceFileCorrupt;
    }
    // Handed over only after every window and menu bar has been read, so one bad entry refuses the
    // file as a whole.
    out = std::move(file);
    return kNoErr;
}

OSStatus InterfaceFile::openNamed(std::string_view name, std::unique_ptr<InterfaceFile>& out) {
    out.reset();
    std::optional<std::string> resources = mainBundleResourcesPath();
    // Refusing a slash, a leading dot and an empty name keeps the result a file directly in the
    // resources folder: "Main" opens Main.plist there.
    if (!resources || name.empty() || name.find('/') != std::string_view::npos || name[0] == '.')
        return kInterfaceFileNotFound;
    return open(std::filesystem::path(*resources) / (std::string(name) + ".plist"), out);
}

// The pointer leads into this object and is good only as long as the InterfaceFile lives.
const WindowDescription* InterfaceFile::window(std::string_view name) const {
    auto it = windows_.find(name);
    return it == windows_.end() ? nullptr : &it->second;
}

std::vector<std::string> InterfaceFile::windowNames() const {
    std::vector<std::string> names;
    for (const auto& [name, w] : windows_)
        names.push_back(name);
    return names;
}

const MenuBarDescription* InterfaceFile::menuBar(std::string_view name) const {
    auto it = menuBars_.find(name);
    return it == menuBars_.end() ? nullptr : &it->second;
}

// Menus get consecutive IDs in the order of the description: with firstID 128, three menus become
// 128, 129 and 130.
OSStatus installMenuBarFromDescription(const MenuBarDescription& description, int16_t firstID) {
    int16_t id = firstID;
    for (const MenuDescription& d : description) {
        MenuRef menu = newMenu(id++, d.title);
        if (!menu) return kStatusMemory;
        for (const MenuItemDescription& i : d.items) {
            MenuItem item;
            item.text = i.title;
            item.commandID = i.command;
            item.keyEquivalent = uint8_t(i.key);
            item.enabled = !i.disabled;
            menu->appendItem(std::move(item));
        }
        menuBar().insertMenu(menu, 0);
    }
    // Drawn once after the loop, when the menus are in place, instead of after each insertion.
    menuBar().draw();
    return kNoErr;
}

// Serves the top level, with a null container, as well as each nested level. It stops at the first
// control that fails, and an empty list succeeds.
OSStatus createDescribedControls(std::span<const ControlDescription> controls, WindowRef window,
                                 HIControlRef container) {
    if (!window || !windowServer().isWindow(window)) return kParamErr;
    for (const ControlDescription& d : controls)
        if (OSStatus err = makeControl(d, window, container)) return err;
    return kNoErr;
}

OSStatus createWindowFromDescription(const WindowDescription& d, WindowRef* out) {
    if (!out) return kParamErr;
    *out = nullptr;
    WindowSpec spec;
    spec.windowClass = d.windowClass;
    spec.attributes = d.closeBox ? kWindowCloseBoxAttribute : kWindowNoAttributes;
    spec.content = d.bounds;
    WindowServer& server = windowServer();
    WindowRef w = server.createWindow(spec);
    if (!w) return kStatusMemory;
    server.setTitle(w, d.title);
    // Set ahead of the erase below so that the erase already finds the new background.
    if (d.background) w->port().setBackColor(*d.background);
    w->port().eraseRect({0, 0, d.bounds.width(), d.bounds.height()});
    // A window is delivered complete or not at all. On failure its controls are disposed of while
    // the window still exists, then the window itself, and the caller's pointer remains null.
    if (OSStatus err = createDescribedControls(d.controls, w, nullptr)) {
        disposeCustomControls(w);
        server.disposeWindow(w);
        return err;
    }
    *out = w;
    return kNoErr;
}

} // namespace plat
