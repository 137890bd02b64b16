/*
 * Builds editable fields on a plat::TextEdit record that holds the text, selection and view. The
 * derived constructors make that record and only then set the text; the base constructor leaves it
 * null, so nothing that uses it may run earlier. Typed keys and input-method text are measured
 * against the byte limit, change the record, send the text-changed notice and redraw, in that
 * order. Drawing goes through the virtual draw, where the derived classes add a frame around the
 * text.
 */
#include "framework/controls/wkxEditor.h"
#include "framework/cursors/CMCursorManager.h"
#include "framework/events/wkxToolbox.h"
#include "framework/events/wkxXcept.h"

#include "platform/gfx/GraphicsPort.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/Resources.h"
#include "platform/toolbox/Theme.h"

#include <algorithm>
#include <cstring>

namespace {

dcRect grown(const dcRect& r, int16_t by) {
    return {int16_t(r.left - by), int16_t(r.top - by), int16_t(r.right + by),
            int16_t(r.bottom + by)};
}

uint8_t characterOf(const plat::EventRecord& event) {
    return uint8_t(event.message & 0xFF);
}

// The bytes a typed key adds: a key byte from 0x80 up is a Latin-1 letter,
// two bytes in UTF-8.
size_t bytesOfKey(uint8_t c) {
    return c >= 0x80 ? 2 : 1;
}

constexpr uint8_t kBackspace = 8;
constexpr uint8_t kReturn = 13;
// 32 bytes of image, 32 of mask and 4 of hot spot make 68; shorter data is not used, so the reads
// below stay inside it.
constexpr size_t kCursorBytes = 68;

// An empty view may carry a null data pointer, so it becomes a default tString instead of being
// passed on.
tString utf8String(std::string_view bytes) {
    return bytes.empty() ? tString() : tString(bytes.data(), bytes.size());
}

// The I-beam: 'CURS' 1 when the resource file has it, else the system's.
void setIBeamCursor() {
    CMCursor cursor;
    std::optional<std::vector<uint8_t>> data = plat::getResource(kwkxCursorType, kwkxIBeamCursorId);
    if (data && data->size() >= kCursorBytes) {
        const uint8_t* b = data->data();
        cursor.isShape = false;
        for (int i = 0; i < 16; ++i) {
            // Each row is a big-endian word, put together by bytes so the host's byte order does
            // not matter: 0x12, 0x34 gives 0x1234. The mask rows start at byte 32.
            cursor.bits.data[i] = uint16_t(b[2 * i] << 8 | b[2 * i + 1]);
            cursor.bits.mask[i] = uint16_t(b[32 + 2 * i] << 8 | b[33 + 2 * i]);
        }
        // The resource stores the vertical coordinate first, at byte 64, and the horizontal one at
        // 66, hence the swapped order.
        cursor.bits.hotSpot = {int16_t(b[66] << 8 | b[67]), int16_t(b[64] << 8 | b[65])};
    } else {
        cursor.shape = plat::SystemCursor::IBeam;
    }
    CMSetCursor(&cursor);
}

} // namespace

// ---- wkxEditor ----

wkxEditor::wkxEditor(wkxWindow* window, uint16_t id, const dcRect& rect) : wkxControl(window, id) {
    setSavedBounds(wkxToQD(rect));
}

wkxEditor::~wkxEditor() = default;

bool wkxEditor::isKindOf(const wkxClassRecord& record) const {
    return wkxClassIsKindOf(wkxEditorClass, record);
}

void wkxEditor::setEnabled(uint16_t enabled) {
    wkxControl::setEnabled(enabled);
    if (enabled) {
        te_->activate();
    } else {
        te_->deactivate();
    }
}

dcRect wkxEditor::getBounds() const {
    const plat::Rect& v = te_->view();
    return {int16_t(v.left), int16_t(v.top), int16_t(v.right), int16_t(v.bottom)};
}

tString wkxEditor::getText() const {
    return utf8String(te_->text());
}

uint16_t wkxEditor::getTextLength() const {
    // Clamped, because a plain cast would wrap: 70000 bytes answer 65535, not 4464.
    return uint16_t(std::min<size_t>(te_->length(), 0xFFFF));
}

uint16_t wkxEditor::getValue() const {
    return uint16_t(std::min<size_t>(te_->selectionStart(), 0xFFFF));
}

// Scrolls the text by as much as the view's top left corner moved, so the same part of it stays
// visible: a left edge going from 10 to 30 scrolls by 20. The old view is copied before setView
// replaces it. A change of size alone scrolls nothing.
void wkxEditor::moveView(const dcRect& r) {
    const plat::Rect old = te_->view();
    const plat::Rect view = rectToPlat(r);
    te_->setView(view);
    te_->scroll(view.left - old.left, view.top - old.top);
}

void wkxEditor::setBounds(dcPoint topLeft, dcPoint bottomRight) {
    moveView({topLeft.x, topLeft.y, bottomRight.x, bottomRight.y});
}

// Works in one pass: "a", LF, 7, "b", 7, "c", LF becomes "a", CR, "b", CR, "c", CR. The bounds
// test lets an LF stand as the last byte. A CR already in the text is copied as it is, so CR LF
// gives two CRs.
std::string wkxEditor::convertLineEnds(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\n') {
            if (i + 1 < bytes.size() && bytes[i + 1] == 7) ++i;
            out += '\r';
        } else if (c == 7) {
            out += '\r';
        } else {
            out += c;
        }
    }
    return out;
}

// NULL leaves the text as it was. The derived constructors call this too; draw then resolves to
// the class under construction, so its frame is drawn as well. This method does not call
// textChanged.
void wkxEditor::setText(const char* utf8) {
    if (!utf8) return;
    te_->setText(convertLineEnds(utf8));
    if (wkxWindow* w = getWindow()) w->eraseRect(getBounds());
    draw(wkxToQD(getBounds()));
}

void wkxEditor::setValue(uint16_t value) {
    te_->setSelection(value, 0);
}

void wkxEditor::redraw() {
    draw(wkxToQD(getBounds()));
}

// Can be called often: it draws only when the editor has the focus and the record's idle answers
// true.
void wkxEditor::idle() {
    if (!focusFlag()) return;
    wkxWindow* w = getWindow();
    if (!w) return;
    if (te_->idle(plat::events().tickCount())) redraw();
}

// The selected bytes are about to be replaced, so they do not count. With a limit of 10, a length
// of 10 and 3 bytes selected, adding 2 gives 9 and fits, while adding 4 gives 11 and does not.
// Adding before subtracting keeps the unsigned sum from going below zero.
bool wkxEditor::wouldExceed(size_t added) const {
    const size_t selection = te_->selectionEnd() - te_->selectionStart();
    return te_->length() + added - selection > maximum_;
}

// Does not test the limit; the derived keyDown methods do so before they call it. The record
// changes before the notice goes out, so a receiver that reads the text gets the new one.
void wkxEditor::typeKey(const plat::EventRecord& event) {
    if (event.modifiers & plat::kCmdKey) return;
    te_->key(characterOf(event));
    textChanged();
    redraw();
}

void wkxEditor::keyDown(const plat::EventRecord& event) {
    typeKey(event);
}

// Takes the text whole or not at all: when it does not fit, the selection and the text stay
// untouched and no notice is sent.
void wkxEditor::typeText(std::string_view utf8) {
    if (utf8.empty()) return;
    if (wouldExceed(utf8.size())) {
        plat::events().beep();
        return;
    }
    te_->replaceSelection(utf8);
    te_->showSelection();
    textChanged();
    redraw();
}

void wkxEditor::click(const plat::EventRecord& event, uint8_t doubleClick) {
    wkxWindow* w = getWindow();
    if (!w) return;
    const dcPoint local = w->globalToLocal({event.where.h, event.where.v});
    notify(kwkxNoticeMouseDown);
    // An editor that gains the focus drops the selection it still had, before the record handles
    // the click.
    if (!focusFlag()) {
        w->setFocusControl(this);
        te_->setSelection(0, 0);
    }
    // plat::Point takes the vertical coordinate first, dcPoint the horizontal one.
    te_->click({local.y, local.x}, (event.modifiers & plat::kShiftKey) != 0, doubleClick != 0);
    redraw();
}

void wkxEditor::mouseMoved(const plat::EventRecord& event) {
    notify(kwkxNoticeMouseMoved);
    setIBeamCursor();
    // A press that goes on stretches the selection.
    wkxWindow* w = getWindow();
    // The focus test keeps the selection of an unfocused editor unchanged when the mouse passes
    // over it with the button down.
    if (w && focusFlag() && plat::events().isButtonDown()) {
        const dcPoint local = w->globalToLocal({event.where.h, event.where.v});
        te_->dragTo({local.y, local.x});
        redraw();
    }
}

// The record is switched before the redraw, so the drawing shows the new state.
void wkxEditor::focusChanged(int16_t focused) {
    wkxControl::focusChanged(focused);
    if (focused) {
        te_->activate();
    } else {
        te_->deactivate();
    }
    redraw();
}

void wkxEditor::drawText(wkxQDRect area) {
    wkxWindow* w = getWindow();
    if (!w) return;
    wkxControlDrawing frame(*w, wkxControlDrawing::Colours::Plain);
    plat::GraphicsPort* port = frame.port();
    if (!port) return;
    // Limiting the area to the view keeps a larger update area from erasing the frame, which lies
    // a pixel outside, or anything beyond it.
    const plat::Rect part = plat::intersect(rectToPlat(wkxFromQD(area)), te_->view());
    if (part.empty()) return;
    port->eraseRect(part);
    te_->draw(*port, part, port->foreColor(), plat::theme::kMenuHilite);
}

void wkxEditor::draw(wkxQDRect area) {
    drawText(area);
}

// A frame one pixel outside the bounds: grey when disabled; with the theme,
// the edge colour while the window is active and the inactive grey
// otherwise; else black.
void wkxEditor::frameBounds(bool theme) {
    wkxWindow* w = getWindow();
    if (!w) return;
    wkxControlDrawing frame(*w, wkxControlDrawing::Colours::Plain);
    plat::GraphicsPort* port = frame.port();
    if (!port) return;
    port->penNormal();
    // The colour is put back at the end, since the port may be drawn in again after the frame.
    const plat::RGB fore = port->foreColor();
    if (!isEnabled()) {
        port->setForeColor(plat::theme::kControlTextDisabled);
    } else if (theme) {
        port->setForeColor(w->isActive() ? plat::theme::kButtonEdge : plat::theme::kBoxInactive);
    }
    port->frameRect(rectToPlat(grown(getBounds(), 1)));
    port->setForeColor(fore);
}

int32_t wkxEditor::getSelectionLength() const {
    return int32_t(te_->selectionEnd() - te_->selectionStart());
}

// Offsets are bytes, so a range can cut through a multi-byte character. The count is limited to
// what remains after start: "hello" from 3 with count 10 gives "lo". A start equal to the length
// is allowed and gives an empty text.
tString wkxEditor::getTextRange(int32_t start, int32_t count) const {
    const std::string& t = te_->text();
    if (start < 0 || size_t(start) > t.size()) return tString();
    const size_t n = count < 0 ? t.size() - size_t(start) : std::min(size_t(count), t.size() - size_t(start));
    return utf8String(std::string_view(t).substr(size_t(start), n));
}

void wkxEditor::insertText(const char* utf8) {
    if (!utf8) return;
    te_->insert(utf8);
    redraw();
}

// -1 stands for the end of the text, wherever the selection starts.
void wkxEditor::setSelectionEnd(int32_t end) {
    te_->setSelection(int32_t(te_->selectionStart()), end < 0 ? -1 : end);
    te_->showSelection();
}

// The common point for typed keys and input-method text, so one override sees both. setText and
// insertText do not pass through it.
void wkxEditor::textChanged() {
    notify(kwkxNoticeTextChanged);
}

// ---- wkxLineEditor ----

wkxLineEditor::wkxLineEditor(wkxWindow* window, uint16_t id, const dcRect& rect, const char* text)
    : wkxEditor(window, id, rect) {
    plat::Rect dest = rectToPlat(rect);
    // Only the destination is widened; the view stays the item's rectangle and shows a part of the
    // long line.
    dest.right = kwkxLineEditorDestRight;
    te_ = std::make_unique<plat::TextEdit>(dest, rectToPlat(rect));
    te_->setAutoView(true);
    setText(text);
}

bool wkxLineEditor::isKindOf(const wkxClassRecord& record) const {
    return wkxClassIsKindOf(wkxLineEditorClass, record);
}

// The frame's colour depends on the enabled state, so it is redrawn after the base class has
// changed that state.
void wkxLineEditor::setEnabled(uint16_t enabled) {
    wkxEditor::setEnabled(enabled);
    drawFrame();
}

void wkxLineEditor::setBounds(dcPoint topLeft, dcPoint bottomRight) {
    // Read before moveView, after which getBounds answers the new place. It is grown by one pixel
    // so that the erase also removes the old frame.
    const dcRect old = grown(getBounds(), 1);
    moveView({topLeft.x, topLeft.y, bottomRight.x, bottomRight.y});
    if (wkxWindow* w = getWindow()) w->eraseRect(old);
    draw(wkxToQD(getBounds()));
}

void wkxLineEditor::keyDown(const plat::EventRecord& event) {
    const uint8_t c = characterOf(event);
    // Backspace is exempt so that a full field can still be shortened. With a limit of 10 and 9
    // bytes of text, a plain letter fits, but an accented Latin-1 letter needs 2 bytes and beeps.
    if (c != kBackspace && wouldExceed(bytesOfKey(c))) {
        plat::events().beep();
        return;
    }
    // Tested after the limit, so Return beeps in a full field and is silently dropped otherwise.
    if (c == kReturn) return;
    typeKey(event);
    // The line never wraps, so the view has to follow the caret.
    te_->showSelection();
}

void wkxLineEditor::draw(wkxQDRect area) {
    drawFrame();
    drawText(area);
}

void wkxLineEditor::drawFrame() {
    frameBounds(false);
}

// ---- wkxTextEditor ----

wkxTextEditor::wkxTextEditor(wkxWindow* window, uint16_t id, const dcRect& rect, const char* text)
    : wkxEditor(window, id, rect) {
    te_ = std::make_unique<plat::TextEdit>(rectToPlat(rect), rectToPlat(rect));
    te_->setAutoView(true);
    setText(text);
}

bool wkxTextEditor::isKindOf(const wkxClassRecord& record) const {
    return wkxClassIsKindOf(wkxTextEditorClass, record);
}

void wkxTextEditor::setBounds(dcPoint topLeft, dcPoint bottomRight) {
    const dcRect old = grown(getBounds(), 1);
    moveView({topLeft.x, topLeft.y, bottomRight.x, bottomRight.y});
    // The lines wrap to the new width.
    plat::Rect dest = te_->dest();
    // The view must already be the new one here. The width is counted from the destination's own
    // left edge: left 10 and a view 200 wide give right 210.
    dest.right = dest.left + te_->view().width();
    te_->setDest(dest);
    if (wkxWindow* w = getWindow()) w->eraseRect(old);
    draw(wkxToQD(getBounds()));
}

// Return goes to the record like any other key and counts as one byte against the limit.
void wkxTextEditor::keyDown(const plat::EventRecord& event) {
    const uint8_t c = characterOf(event);
    if (c != kBackspace && wouldExceed(bytesOfKey(c))) {
        plat::events().beep();
        return;
    }
    typeKey(event);
}

void wkxTextEditor::draw(wkxQDRect area) {
    drawFrame();
    drawText(area);
}

int16_t wkxTextEditor::getLineCount() const {
    // Clamped so that 40000 lines answer 32767 instead of a negative number.
    return int16_t(std::min(te_->lineCount(), 0x7FFF));
}

// The distance between two line starts, so a carriage return that ends the line is counted: in
// "hello", CR, "world" the first line has length 6.
int16_t wkxTextEditor::getLineLength(int16_t line) const {
    return int16_t(te_->lineStart(line + 1) - te_->lineStart(line));
}

int16_t wkxTextEditor::getLineStart(int16_t line) const {
    return int16_t(std::min<size_t>(te_->lineStart(line), 0x7FFF));
}

void wkxTextEditor::drawFrame() {
    frameBounds(wkxAppearanceExists());
}

// ---- typed text and factories ----

bool wkxEditorTypeText(wkxWindow* window, std::string_view utf8) {
    if (!window) return false;
    wkxControl* focus = window->focusControl();
    if (!focus || !focus->isKindOf(wkxEditorClass)) return false;
    static_cast<wkxEditor*>(focus)->typeText(utf8);
    return true;
}

namespace {
template <class Editor>
wkxControl* makeEditor(wkxWindow* window, uint16_t id, const dcRect& rect, const char* text,
                       const char* name) {
    // Logs the failure under the class's name, then passes the same exception on; the bare throw
    // keeps its full type. The new expression has already freed the unfinished object's memory.
    try {
        return new Editor(window, id, rect, text);
    } catch (const wkxDebug& debug) {
        wkxDebugLog("%s::%s() : '%s'", name, name, debug.text());
        throw;
    }
}
} // namespace

wkxControl* wkxMakeLineEditor(wkxWindow* window, uint16_t id, const dcRect& rect,
                              const char* text) {
    return makeEditor<wkxLineEditor>(window, id, rect, text, "wkxLineEditor");
}

wkxControl* wkxMakeTextEditor(wkxWindow* window, uint16_t id, const dcRect& rect,
                              const char* text) {
    return makeEditor<wkxTextEditor>(window, id, rect, text, "wkxTextEditor");
}
