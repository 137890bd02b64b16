/*
 * Edits one style of text held in a platform edit record, converting between the callers' UTF-16
 * offsets and the record's UTF-8 byte offsets. Typing and paste must pass the key filter and the
 * length limit before they replace the selection; deletion and cut skip both. These edits end in
 * edited(), which has replaced() mark the change, lay the text out and call the owner's callback,
 * and then asks for a redraw. Activate does nothing before Init, and keys, presses and clipboard
 * commands do nothing while the editor is inactive.
 */
#include "interface/editor/Editor.h"

#include "framework/graphics/dcPort.h"
#include "framework/graphics/dcText.h"
#include "framework/graphics/ports.h"
#include "framework/memory/memPtr.h"
#include "platform/gfx/GraphicsPort.h"
#include "platform/textedit/Clipboard.h"
#include "platform/textedit/TextEdit.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/System.h"
#include "platform/toolbox/Theme.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>

namespace Pictorion {

namespace {

// Also the ceiling for a limit given to Init, which keeps lengths and offsets within the uint16_t
// that Length() and the selection calls return.
constexpr uint16_t kMostCharacters = 32000;
// A one-line field's text runs on to the right instead of wrapping.
constexpr int kOneLineWidth = 4000;

// Shared by all editors; null means the system beep.
Editor::RefusalSignal gRefusal = nullptr;

// Offsets: UTF-16 units outside, UTF-8 bytes in the edit record.
size_t unitsOf(std::string_view utf8) {
    return plat::String::fromUTF8(utf8).length();
}

// Steps over whole characters, so an offset inside a surrogate pair moves on past that character:
// with "a" and then a four-byte character, 2 units give byte 5. An offset beyond the text gives
// its size.
size_t byteOfUnit(const std::string& utf8, size_t units) {
    size_t at = 0, counted = 0;
    while (at < utf8.size() && counted < units) {
        const size_t next = plat::utf8NextBoundary(utf8, at);
        counted += unitsOf(std::string_view(utf8).substr(at, next - at));
        at = next;
    }
    return at;
}

plat::Rect toPlat(const dcRect& r) {
    return {r.left, r.top, r.right, r.bottom};
}

plat::RGB inkOf(dcColor c) {
    return {dcColorRed(c), dcColorGreen(c), dcColorBlue(c)};
}

bool sameName(std::string_view a, std::string_view b) {
    // Passing both ends makes names of different length unequal. The casts matter because tolower
    // is undefined for negative char values.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

std::optional<plat::Encoding> encodingNamed(const char* name) {
    if (!name) return std::nullopt;
    for (const char* mac : {"macintosh", "macroman", "mac-roman", "x-mac-roman"})
        if (sameName(name, mac)) return plat::Encoding::MacRoman;
    for (const char* latin : {"iso-8859-1", "iso-latin-1", "latin1"})
        if (sameName(name, latin)) return plat::Encoding::ISOLatin1;
    if (sameName(name, "us-ascii") || sameName(name, "ascii")) return plat::Encoding::ASCII;
    return std::nullopt;
}

// The key word's key codes as the edit record's editing characters.
char16_t editingCharacterOf(uint8_t keyCode) {
    switch (keyCode) {
    case 8:
        return plat::TextEdit::kBackspace;
    case 46:
        return plat::TextEdit::kForwardDelete;
    case 37:
        return plat::TextEdit::kLeftArrow;
    case 39:
        return plat::TextEdit::kRightArrow;
    case 38:
        return plat::TextEdit::kUpArrow;
    case 40:
        return plat::TextEdit::kDownArrow;
    case 36:
        return 1; // home
    case 35:
        return 4; // end
    default:
        return 0;
    }
}

} // namespace

Editor::Editor(uint16_t ownerPort, uint16_t drawPort)
    : ownerPort_(ownerPort), drawPort_(drawPort),
      te_(std::make_unique<plat::TextEdit>(plat::Rect{}, plat::Rect{})) {}

Editor::~Editor() {
    if (font_) dcDisposeFont(font_);
}

int16_t Editor::Init(const dcRect& rect, const RTextStyle& style, uint16_t maxLines,
                     uint16_t maxLength, bool redraw) {
    // A second Init would otherwise replace font_ without disposing of the first font.
    if (initialised_) return 0;
    changed_ = false;
    textRect_ = boundsRect_ = rect;
    maxLines_ = std::max<uint16_t>(1, maxLines);
    singleLine_ = maxLines_ == 1;
    maxLength_ = maxLength == 0 ? kMostCharacters : std::min(maxLength, kMostCharacters);
    style_ = style;
    font_ = dcNewFont(style.fontName.empty() ? nullptr : style.fontName.c_str(), style.size,
                      style.face);
    // The font goes in before layOut(), which measures the text to place it.
    if (dcFontRecord* record = dcFontAt(font_)) te_->setFont(dcFontOf(*record));
    te_->setAutoView(true);
    initialised_ = true;
    layOut();
    changed_ = false;
    if (redraw) Draw(0, false, 0);
    return 0;
}

// ---- text ----

uint16_t Editor::SetTextUTF8(const char* bytes, size_t count, bool redraw, bool setChanged,
                             const char* encodingName) {
    if (!bytes) return Length();
    const std::string_view in(bytes, count);
    std::string utf8;
    // UTF-8 is tried first, so the named encoding counts only for bytes that fail it. A lone byte
    // 0x8E is not UTF-8; with "macintosh" it becomes é, and with no known name the old text stays.
    if (plat::String::fromBytes(in, plat::Encoding::UTF8)) {
        utf8.assign(in);
    } else if (std::optional<plat::Encoding> e = encodingNamed(encodingName)) {
        std::optional<plat::String> text = plat::String::fromBytes(in, *e);
        if (!text) return Length();
        utf8 = text->utf8();
    } else {
        return Length();
    }
    // The limit holds for whole characters.
    if (unitsOf(utf8) > maxLength_) utf8.resize(byteOfUnit(utf8, maxLength_));
    te_->setText(utf8);
    replaced(setChanged);
    // Draws at once only when asked to and no owner sprite is set. Otherwise this is mode 0, which
    // requests a redraw even when redraw is false.
    Draw(redraw && !ownerSprite_ ? 1 : 0, redraw, 0);
    return Length();
}

namespace {

// A zero-ended copy in a new block (memFreePtr), cut at a character boundary
// so that it and its zero fit in `limit` bytes (0: no limit).
char* copyOut(const std::string& text, size_t limit, size_t* outCount) {
    size_t n = text.size();
    // The zero takes one byte of the limit: with limit 10 and 20 bytes of ASCII, 9 are copied. A
    // limit of 1 leaves an empty string.
    if (limit > 0 && n + 1 > limit) n = plat::utf8Boundary(text, limit - 1);
    auto* block = static_cast<char*>(memAllocPtr(uint32_t(n + 1)));
    // outCount is left as it was here, so callers must test the block before using the count.
    if (!block) return nullptr;
    std::memcpy(block, text.data(), n);
    block[n] = 0;
    if (outCount) *outCount = n;
    return block;
}

} // namespace

char* Editor::CopyTextUTF8(size_t limit, size_t* outCount) const {
    return copyOut(te_->text(), limit, outCount);
}

char* Editor::CopyTextAsFileName(size_t limit, size_t* outCount) const {
    std::string name = te_->text();
    // The name is precomposed in place and may get shorter. The added zero ends the buffer, and
    // reading it back through c_str() keeps only what stands before the first zero.
    name.push_back(0);
    wkxPrecomposeUTF8(name.data());
    return copyOut(std::string(name.c_str()), limit, outCount);
}

tString Editor::GetTextString() const {
    const std::string& t = te_->text();
    return t.empty() ? tString() : tString(t.data(), t.size());
}

const std::string& Editor::TextUTF8() const {
    return te_->text();
}

uint16_t Editor::Length() const {
    return uint16_t(unitsOf(te_->text()));
}

// ---- selection ----

void Editor::SetSelection(uint16_t start, uint16_t end) {
    // The order and range are checked in units, before conversion, because byteOfUnit would
    // quietly turn a too large offset into the text's end.
    if (end < start || end > Length()) return;
    const std::string& t = te_->text();
    te_->setSelection(int32_t(byteOfUnit(t, start)), int32_t(byteOfUnit(t, end)));
    Draw(0, false, 0);
}

void Editor::SelectAll() {
    SetSelection(0, Length());
}

uint16_t Editor::SelectionStart() const {
    // The record's offset is in bytes, so the units are counted over the text in front of it.
    return uint16_t(unitsOf(std::string_view(te_->text()).substr(0, te_->selectionStart())));
}

uint16_t Editor::SelectionEnd() const {
    return uint16_t(unitsOf(std::string_view(te_->text()).substr(0, te_->selectionEnd())));
}

// ---- events ----

void Editor::Activate() {
    if (!initialised_ || active_) return;
    active_ = true;
    te_->activate();
    Draw(0, false, 0);
}

void Editor::Deactivate() {
    if (!active_) return;
    active_ = false;
    // A drag left open would make KeyDown drop typed characters after the next Activate, until a
    // MouseUp.
    dragging_ = false;
    te_->deactivate();
    Draw(0, false, 0);
}

void Editor::Idle() {
    // Redraws only when the record reports a change for this tick, so frequent calls cost little.
    if (active_ && te_->idle(plat::events().tickCount())) Draw(0, false, 0);
}

bool Editor::accepts(const std::u16string& chars) const {
    if (!keyFilter_) return true;
    const uint32_t modifiers = plat::events().currentModifiers();
    for (char16_t c : chars) {
        // The filter gets a copy to write to, which is then dropped: it can accept or refuse a
        // character but not replace it. One refusal rejects the whole string.
        char16_t copy = c;
        if (keyFilter_(nullptr, c, &copy, modifiers) != kKeyAccepted) return false;
    }
    return true;
}

bool Editor::fits(size_t added) const {
    const size_t selected = SelectionEnd() - SelectionStart();
    // The selection is about to be replaced, so its units are given back: with a limit of 10 and a
    // full text, 3 new units fit over 3 selected ones. Adding before subtracting keeps the
    // unsigned sum from wrapping.
    return Length() + added - selected <= maxLength_;
}

void Editor::KeyDown(const char16_t* chars, size_t count) {
    if (!active_ || !chars || count == 0) return;
    const char16_t c = chars[0];
    const std::u16string typed(chars, count);
    if (c == plat::TextEdit::kBackspace || c == plat::TextEdit::kForwardDelete) {
        // With no text there is nothing to delete, so the changed flag and the callback are left
        // alone.
        if (te_->length() == 0) return;
        te_->key(uint8_t(c));
        edited();
        return;
    }
    if (c >= plat::TextEdit::kLeftArrow && c <= plat::TextEdit::kDownArrow) {
        // Arrows only move the caret, so this asks for a redraw without going through edited().
        te_->key(uint8_t(c));
        Draw(0, false, 0);
        return;
    }
    if (c == 1 || c == 4) { // home, end
        const int32_t at = c == 1 ? 0 : -1;
        te_->setSelection(at, at);
        Draw(0, false, 0);
        return;
    }
    if (c == 13 && singleLine_) return; // the dialog's, not the field's
    // Other control characters are dropped without the refusal signal.
    if (c < 32 && c != 13) return;
    if (!accepts(typed) || !fits(count)) return Refuse();
    // Typed characters are dropped while the mouse button is held after a press; deletion and the
    // arrows were handled above and still work.
    if (dragging_) return;
    te_->replaceSelection(plat::String(typed).utf8());
    edited();
}

void Editor::InsertChar(uint32_t keyWord) {
    const auto key = uint8_t(keyWord & 0xFF);
    const auto ch = char16_t((keyWord >> 16) & 0xFF);
    // Editing keys are matched by key code before the character is looked at. Code 37 is the left
    // arrow, while "%", character 37, arrives in bits 16-23 and so does not collide with it.
    if (const char16_t editing = editingCharacterOf(key)) return KeyDown(&editing, 1);
    // Beyond return, only printable ASCII gets through this path; KeyDown itself also takes other
    // characters. The range test comes first to keep isprint within values it accepts.
    if (key == 13 || (ch < 128 && std::isprint(int(ch)))) {
        const char16_t c = key == 13 ? char16_t(13) : ch;
        KeyDown(&c, 1);
    }
}

void Editor::Click(dcPoint p) {
    if (!active_) return;
    const bool shift = (plat::events().currentModifiers() & plat::kShiftKey) != 0;
    // The platform's points are vertical first, hence y before x here and in the other mouse
    // methods.
    te_->click({p.y, p.x}, shift, false);
    dragging_ = true;
    Draw(0, false, 0);
}

void Editor::SelectWordAt(dcPoint p) {
    if (!active_) return;
    te_->click({p.y, p.x}, false, true);
    dragging_ = true;
    Draw(0, false, 0);
}

// From the start of the line after the carriage return before the press to
// the carriage return after it, or the text's ends.
void Editor::SelectParagraphAt(dcPoint p) {
    if (!active_) return;
    const std::string& t = te_->text();
    const size_t at = te_->offsetOfPoint({p.y, p.x});
    // The search starts one byte before the press, so a return at the press ends this paragraph
    // instead of starting it. The test for 0 keeps at - 1 from wrapping. In "ab\rcd\ref" a press
    // at byte 4 finds returns at 2 and 5 and selects bytes 3 to 6, with the closing return
    // included.
    const size_t before = at == 0 ? std::string::npos : t.rfind('\r', at - 1);
    const size_t start = before == std::string::npos ? 0 : before + 1;
    const size_t after = t.find('\r', at);
    const size_t end = after == std::string::npos ? t.size() : after + 1;
    te_->setSelection(int32_t(start), int32_t(end));
    dragging_ = true;
    Draw(0, false, 0);
}

void Editor::MouseDrag(dcPoint p) {
    if (!active_ || !dragging_) return;
    te_->dragTo({p.y, p.x});
    Draw(0, false, 0);
}

void Editor::MouseUp() {
    dragging_ = false;
}

void Editor::Cut() {
    if (!active_ || te_->selectionStart() == te_->selectionEnd()) return;
    te_->cut();
    edited();
}

void Editor::Copy() {
    if (active_) te_->copy();
}

void Editor::Paste() {
    if (!active_) return;
    const std::string pasted = plat::clipboard().text();
    if (pasted.empty()) return;
    // The filter and the limit work on UTF-16 units, while the record takes the UTF-8 text itself.
    const std::u16string chars = plat::String::fromUTF8(pasted).units();
    if (!accepts(chars) || !fits(chars.size())) return Refuse();
    te_->replaceSelection(pasted);
    edited();
}

void Editor::edited() {
    replaced(true);
    Draw(0, false, 0);
}

void Editor::replaced(bool setChanged) {
    // Only ever sets the flag: a text set with setChanged false keeps an earlier mark.
    // SetChanged(false) clears it.
    if (setChanged) changed_ = true;
    layOut();
    // Called last, so the owner sees the new text already laid out. It also runs for SetTextUTF8,
    // so a callback that sets the text again without a condition would recurse.
    if (changeCallback_) changeCallback_(this, changeData_);
}

bool Editor::SetChanged(bool changed) {
    const bool previous = changed_;
    changed_ = changed;
    return previous;
}

// ---- layout and drawing ----

void Editor::SetViewRect(const dcRect& r, bool redraw) {
    // The bounds rectangle is not touched here; it has its own setter.
    if (rectEqual(r, textRect_)) return;
    textRect_ = r;
    layOut();
    if (redraw) Draw(0, false, 0);
}

void Editor::SetJustification(int16_t justification, bool redraw, bool) {
    justification_ = justification;
    layOut();
    if (redraw) Draw(0, false, 0);
}

// A one-line field's text sits where its justification says while it fits;
// a longer one scrolls with the caret.
void Editor::layOut() {
    const plat::Rect view = toPlat(textRect_);
    te_->setView(view);
    plat::Rect dest = view;
    if (singleLine_) {
        dest.right = dest.left + kOneLineWidth;
        // The wide destination is set first so that the text is measured on one unwrapped line
        // from the left edge.
        te_->setDest(dest);
        const int width = te_->pointOfOffset(te_->length()).h - dest.left;
        const int room = view.width() - width;
        if (room > 0 && justification_ != kJustifyLeft) {
            // In a view 100 wide, text 40 wide leaves room 60: right justification shifts it by
            // 60, centre by 30. With no room left, the other branch scrolls to the selection.
            dest.left += justification_ == kJustifyRight ? room : room / 2;
            dest.right = dest.left + kOneLineWidth;
            te_->setDest(dest);
        } else {
            te_->showSelection();
        }
    } else {
        te_->setDest(dest);
    }
}

void Editor::Draw(int16_t mode, bool erase, uint16_t port) {
    if (mode == 0) {
        // A due time of 0 makes the owner's stage object due at once.
        if (ownerSprite_) ownerSprite_->nextStepTime = 0;
        vdInvalidateRect(textRect_);
        return;
    }
    if (drawingSuspended_ || !initialised_) return;
    const uint16_t index = port ? port : drawPort_;
    dcPort* target = index ? dcPortAt(index) : dcCurrentPort();
    // From here on the port is focused, so leaving early without the unfocus() at the end would
    // keep it that way.
    if (!target || !target->world() || target->focus() != 0) return;
    plat::GraphicsPort& world = *target->world();
    const plat::Rect area = toPlat(target->toDevice(textRect_));
    if (erase) {
        // The port may be shared with other drawing, so its back colour is put back after the
        // white erase.
        const plat::RGB back = world.backColor();
        world.setBackColor(plat::kWhite);
        world.eraseRect(area);
        world.setBackColor(back);
    }
    te_->draw(world, area, inkOf(style_.color), plat::theme::kMenuHilite);
    target->unfocus();
}

void Editor::DrawCaret(bool blink) {
    if (blink) {
        Idle();
    } else {
        Draw(1, false, 0);
    }
}

void Editor::HideCaret() {
    Draw(0, false, 0);
}

void Editor::SetRefusalSignal(RefusalSignal signal) {
    gRefusal = signal;
}

void Editor::Refuse() {
    if (gRefusal) {
        gRefusal();
    } else {
        plat::beep();
    }
}

} // namespace Pictorion
