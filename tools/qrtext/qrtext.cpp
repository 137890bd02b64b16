// qrtext: compiles the text sources of menu bars, menus and controls into
// resource files for qrvk.
//
//   qrtext OUTFOLDER SOURCE...
//
// Every resource becomes OUTFOLDER/TYPE.ID. A source holds lines of
//
//   mbar ID: MENUID MENUID ...
//   menu ID "Title"
//     item "caption\command\shortcut" [disabled] [checked] [submenu MENUID]
//          [command "CODE"]
//   cntl ID push|check|radio|scroll "Title" LEFT TOP RIGHT BOTTOM
//        [value N] [min N] [max N] [hidden]
//   dlog ID "Title" LEFT TOP RIGHT BOTTOM items DITLID [definition N]
//        [closebox] [hidden]
//   ditl ID
//     ditem KIND "text" LEFT TOP RIGHT BOTTOM [disabled]
//     ditem control CNTLID LEFT TOP RIGHT BOTTOM
//   strlist ID
//     string "text"
//   str ID "text"
//   pict ID LEFT TOP RIGHT BOTTOM
//   styledtext ID "file.txt"
//
// Item kinds: user push check radio static edit icon scrollbar list1 listN
// frame texteditor lineeditor.
//
// "#" starts a comment; texts are UTF-8 in double quotes, taken as they
// stand (a backslash is a backslash), at most 255 bytes.
//
// A pict is a picture that holds only its frame (its size word, the frame
// and the end). A styledtext makes 'TEXT' ID and 'styl' ID from a UTF-8
// text file (relative to the source): lines that start with "# " are
// headings, set bold; the others plain; lines end with a carriage return.
// The style runs are big-endian: a count, then per run its start, height,
// ascent, font family (0, the system's), face (1 bold), a filler byte, size
// and an RGB colour.

#include "tools/common/SourceLine.h"

#include "platform/toolbox/Controls.h"
#include "platform/toolbox/DialogResources.h"
#include "platform/toolbox/Menus.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Failure = tools::Failure;
using Line = tools::SourceLine;
using tools::splitLine;

using Resources = std::map<std::string, std::vector<uint8_t>>;

void add(Resources& out, const Line& line, const char* type, int id, std::vector<uint8_t> bytes) {
    const std::string name = std::string(type) + "." + std::to_string(uint16_t(id));
    if (out.count(name)) line.fail("a second " + std::string(type) + " " + std::to_string(id));
    out[name] = std::move(bytes);
}

int16_t definitionOf(const Line& line, const std::string& kind) {
    if (kind == "push") return plat::kPushButtonProc;
    if (kind == "check") return plat::kCheckBoxProc;
    if (kind == "radio") return plat::kRadioButtonProc;
    if (kind == "scroll") return plat::kScrollBarProc;
    line.fail("unknown control kind: " + kind);
}

uint8_t itemKindOf(const Line& line, const std::string& kind) {
    static const std::map<std::string, uint8_t> kinds = {
        {"user", plat::kUserItem},        {"push", plat::kButtonItem},
        {"check", plat::kCheckBoxItem},   {"radio", plat::kRadioButtonItem},
        {"control", plat::kControlItem},  {"static", plat::kStaticTextItem},
        {"edit", plat::kEditTextItem},    {"icon", plat::kIconItem},
        {"scrollbar", 70},                {"list1", 71},
        {"listN", 72},                    {"frame", 73},
        {"texteditor", 74},               {"lineeditor", 75},
    };
    auto it = kinds.find(kind);
    if (it == kinds.end()) line.fail("unknown item kind: " + kind);
    return it->second;
}

void putWord(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(uint8_t(v >> (8 * i)));
}

// A picture of nothing but its frame: size, frame, version 1, end.
std::vector<uint8_t> framePicture(const plat::Rect& r) {
    std::vector<uint8_t> out;
    putWord(out, 13, 2);
    for (int v : {r.top, r.left, r.bottom, r.right})
        putWord(out, uint32_t(uint16_t(v)), 2);
    out.insert(out.end(), {0x11, 0x01, 0xFF});
    return out;
}

constexpr size_t kMaxStyledText = 32000; // what a classic text resource holds

// The text and its runs from a marked text file.
void styledText(const Line& line, const fs::path& file, std::vector<uint8_t>* text,
                std::vector<uint8_t>* runs) {
    std::ifstream in(file, std::ios::binary);
    if (!in) line.fail(file.string() + ": cannot be read");
    struct Run {
        uint32_t start;
        bool bold;
    };
    std::vector<Run> marks;
    std::string raw;
    while (std::getline(in, raw)) {
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        const bool heading = raw.rfind("# ", 0) == 0;
        if (heading) raw.erase(0, 2);
        if (marks.empty() || marks.back().bold != heading)
            marks.push_back({uint32_t(text->size()), heading});
        text->insert(text->end(), raw.begin(), raw.end());
        text->push_back('\r');
        if (text->size() > kMaxStyledText) line.fail(file.string() + ": longer than a text resource");
    }
    if (marks.empty()) line.fail(file.string() + ": no text");
    putWord(*runs, uint32_t(marks.size()), 2);
    for (const Run& r : marks) {
        putWord(*runs, r.start, 4);
        putWord(*runs, 16, 2);          // line height
        putWord(*runs, 12, 2);          // ascent
        putWord(*runs, 0, 2);           // the system's family
        runs->push_back(r.bold ? 1 : 0); // face
        runs->push_back(0);
        putWord(*runs, 12, 2);          // size
        putWord(*runs, 0x2B2B, 2);      // red, green, blue: the skin's ink
        putWord(*runs, 0x3A3A, 2);
        putWord(*runs, 0x6767, 2);
    }
}

plat::Rect boundsAt(const Line& line, size_t i) {
    return {line.number(i), line.number(i + 1), line.number(i + 2), line.number(i + 3)};
}

void compile(const fs::path& source, Resources& out) {
    std::ifstream in(source);
    if (!in) throw Failure{source.string() + ": cannot be read"};
    std::unique_ptr<plat::Menu> menu;
    Line menuLine;
    std::optional<std::vector<plat::DialogItemTemplate>> ditl;
    std::optional<std::vector<std::string>> strings;
    Line blockLine;
    // Writes the menu, item list or string list whose lines end here.
    auto finishBlock = [&] {
        if (menu) add(out, menuLine, "MENU", menu->id(), plat::encodeMenuResource(*menu));
        menu.reset();
        if (ditl) {
            if (ditl->empty()) blockLine.fail("an item list without items");
            add(out, blockLine, "DITL", blockLine.number(1), plat::encodeItemListResource(*ditl));
        }
        ditl.reset();
        if (strings)
            add(out, blockLine, "STR#", blockLine.number(1),
                plat::encodeStringListResource(*strings));
        strings.reset();
    };
    std::string raw;
    for (int n = 1; std::getline(in, raw); ++n) {
        const Line line = splitLine(raw, source.string() + ":" + std::to_string(n));
        if (line.size() == 0) continue;
        const std::string& word = line.words[0];
        if (word == "item") {
            if (!menu) line.fail("an item outside a menu");
            plat::MenuItem item;
            item.text = line.text(1);
            for (size_t i = 2; i < line.size(); ++i) {
                if (line.words[i] == "disabled") {
                    item.enabled = false;
                } else if (line.words[i] == "checked") {
                    item.mark = plat::kCheckMark;
                } else if (line.words[i] == "submenu") {
                    item.mark = uint8_t(line.number(++i, plat::kCheckMark + 1, 255));
                } else if (line.words[i] == "command") {
                    // The item's command identifier: four characters, such as "pref".
                    const std::string& code = line.text(++i);
                    if (code.size() != 4)
                        line.fail("a command identifier of four characters expected");
                    item.commandID = uint32_t(uint8_t(code[0])) << 24 |
                                     uint32_t(uint8_t(code[1])) << 16 |
                                     uint32_t(uint8_t(code[2])) << 8 | uint8_t(code[3]);
                } else {
                    line.fail("unknown item word: " + line.words[i]);
                }
            }
            menu->appendItem(item);
            continue;
        }
        if (word == "ditem") {
            if (!ditl) line.fail("a dialog item outside an item list");
            plat::DialogItemTemplate item;
            item.kind = itemKindOf(line, line.size() > 1 ? line.words[1] : "");
            size_t next = 3;
            if (item.kind == plat::kControlItem) {
                const int id = line.number(2);
                item.data = {uint8_t(uint16_t(id) >> 8), uint8_t(id)};
            } else {
                const std::string& text = line.text(2);
                item.data.assign(text.begin(), text.end());
            }
            item.bounds = boundsAt(line, next);
            for (size_t i = next + 4; i < line.size(); ++i) {
                if (line.words[i] != "disabled") line.fail("unknown item word: " + line.words[i]);
                item.kind |= plat::kItemDisabled;
            }
            ditl->push_back(std::move(item));
            continue;
        }
        if (word == "string") {
            if (!strings) line.fail("a string outside a string list");
            strings->push_back(line.text(1));
            continue;
        }
        finishBlock();
        if (word == "ditl" || word == "strlist") {
            line.number(1);
            blockLine = line;
            if (word == "ditl") ditl.emplace();
            if (word == "strlist") strings.emplace();
        } else if (word == "dlog") {
            plat::DialogTemplate d;
            d.title = line.text(2);
            d.bounds = boundsAt(line, 3);
            bool items = false;
            for (size_t i = 7; i < line.size(); ++i) {
                const std::string& w = line.words[i];
                if (w == "items") {
                    d.itemsId = int16_t(line.number(++i));
                    items = true;
                } else if (w == "definition") {
                    d.definition = int16_t(line.number(++i));
                } else if (w == "closebox") {
                    d.closeBox = true;
                } else if (w == "hidden") {
                    d.visible = false;
                } else {
                    line.fail("unknown dialog word: " + w);
                }
            }
            if (!items) line.fail("a dialog without its item list");
            add(out, line, "DLOG", line.number(1), plat::encodeDialogResource(d));
        } else if (word == "menu") {
            menu = std::make_unique<plat::Menu>(int16_t(line.number(1)), line.text(2));
            menuLine = line;
        } else if (word == "str") {
            // One string: a length byte, then its bytes.
            const std::string& text = line.text(2);
            std::vector<uint8_t> bytes{uint8_t(text.size())};
            bytes.insert(bytes.end(), text.begin(), text.end());
            add(out, line, "STR ", line.number(1), std::move(bytes));
        } else if (word == "pict") {
            line.expectEnd(6);
            add(out, line, "PICT", line.number(1), framePicture(boundsAt(line, 2)));
        } else if (word == "styledtext") {
            line.expectEnd(3);
            std::vector<uint8_t> text, runs;
            styledText(line, source.parent_path() / line.text(2), &text, &runs);
            add(out, line, "TEXT", line.number(1), std::move(text));
            add(out, line, "styl", line.number(1), std::move(runs));
        } else if (word == "mbar") {
            std::vector<int16_t> ids;
            for (size_t i = 2; i < line.size(); ++i)
                ids.push_back(int16_t(line.number(i)));
            add(out, line, "MBAR", line.number(1), plat::encodeMenuBarResource(ids));
        } else if (word == "cntl") {
            plat::ControlTemplate t;
            t.definition = definitionOf(line, line.size() > 2 ? line.words[2] : "");
            t.title = line.text(3);
            t.bounds = boundsAt(line, 4);
            for (size_t i = 8; i < line.size(); ++i) {
                const std::string& w = line.words[i];
                if (w == "value") {
                    t.value = int16_t(line.number(++i));
                } else if (w == "min") {
                    t.minimum = int16_t(line.number(++i));
                } else if (w == "max") {
                    t.maximum = int16_t(line.number(++i));
                } else if (w == "hidden") {
                    t.visible = false;
                } else {
                    line.fail("unknown control word: " + w);
                }
            }
            add(out, line, "CNTL", line.number(1), plat::encodeControlResource(t));
        } else {
            line.fail("unknown line: " + word);
        }
    }
    finishBlock();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: qrtext OUTFOLDER SOURCE...\n", stderr);
        return 2;
    }
    try {
        Resources resources;
        for (int i = 2; i < argc; ++i)
            compile(argv[i], resources);
        const fs::path folder = argv[1];
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const auto& [name, bytes] : resources) {
            std::ofstream out(folder / name, std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
            if (!out) throw Failure{(folder / name).string() + ": cannot be written"};
        }
    } catch (const Failure& f) {
        std::fprintf(stderr, "qrtext: %s\n", f.text.c_str());
        return 1;
    }
    return 0;
}
