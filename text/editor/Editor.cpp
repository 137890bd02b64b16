/*
 * Holds one editable text with its selection, layout, caret and activation state, and converts it
 * to and from UTF-16, UTF-8 and a saved byte form. Init comes first and takes effect once. The
 * text setters end in SetTextUTF16, which selects the old text and calls ReplaceSelection; that
 * edits the buffer, updates layout and style runs, and tells the host and the change callback.
 * Activate and Deactivate switch input and caret, and Idle, called repeatedly, keeps them in step.
 * The host, clock, refusal signal and list of live editors are shared by all editors.
 */
#include "text/editor/Editor.h"

#include "text/editor/EditorText.h"
#include "text/editor/TextHost.h"
#include "text/styled/FontHelpers.h"
#include "text/styled/RTextStyleTable.h"

#include "framework/events/wkxToolbox.h"
#include "framework/memory/memPtr.h"
#include "platform/core/String.h"
#include "platform/textedit/Clipboard.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/System.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"

#include <algorithm>
#include <cstring>

namespace Pictorion {

uint8_t gLayoutUpdatesEnabled = 1;
// One-shot request: the next insertion into a multi-style text clears it, whether or not the
// host's panel supplied a style.
uint8_t gPendingTypingStyle = 0;
bool gBlinkOn = false;

namespace {

uint16_t gEditorCount = 0;
// Holds plain pointers without owning them; the constructor adds each editor and the destructor
// removes it, so no entry outlives its object.
std::vector<Editor*> gLiveEditors;
Editor::RefusalSignal gRefusal = nullptr;
Editor::Clock gClock = nullptr;
RTextHost* gHost = nullptr;

// At most size - 1 bytes are copied, so out is terminated even when the name is too long; a null
// name gives an empty string. size must be at least 1.
void copyName(char* out, size_t size, const char* in) {
    const size_t n = in ? strnlen(in, size - 1) : 0;
    if (n) std::memcpy(out, in, n);
    out[n] = 0;
}

} // namespace

uint32_t EditorNow() {
    return gClock ? gClock() : wkxMilliseconds();
}

RTextHost* SetTextHost(RTextHost* host) {
    RTextHost* previous = gHost;
    gHost = host;
    return previous;
}

RTextHost* GetTextHost() {
    return gHost;
}

// ---- the style descriptions ----

tTextStyle ToTextStyle(const RTextStyle& s) {
    tTextStyle t;
    copyName(t.fontName, sizeof t.fontName, s.fontName.c_str());
    // A negative size becomes 0 before the cast; -1 would otherwise turn into 65535. Of the face
    // only the low three bits pass, so 0x0B becomes 3.
    t.size = uint16_t(std::max<int16_t>(0, s.size));
    t.face = uint8_t(s.face & 7);
    t.color = s.color;
    return t;
}

tTextStyle ToTextStyle(const RTextObjectStyle& s) {
    tTextStyle t;
    copyName(t.fontName, sizeof t.fontName, s.fontName);
    t.size = uint16_t(std::max<int16_t>(0, s.size));
    t.face = uint8_t(s.flags & 7);
    t.color = s.color;
    t.fontID = uint32_t(s.fontId);
    return t;
}

RTextObjectStyle ToObjectStyle(const tTextStyle& s) {
    RTextObjectStyle o;
    copyName(o.fontName, sizeof o.fontName, s.fontName);
    o.flags = s.face & 7;
    o.size = int16_t(s.size);
    o.color = s.color;
    o.fontId = int32_t(s.fontID);
    return o;
}

// ---- construction ----

Editor::Editor(uint16_t ownerPort_, uint16_t drawPort_)
    : layout(std::make_unique<ATSUIInterface>(nullptr, kBufferSize, false)),
      ownerPort(ownerPort_), drawPort(drawPort_), spelling(std::make_unique<ChSpAsYouType>()) {
    layout->SetTextPointer(text.data(), 0, 0, kBufferSize);
    lineStart.fill(kNoLine);
    lineStart[0] = 0;
    ++gEditorCount;
    gLiveEditors.push_back(this);
}

Editor::~Editor() {
    initialised = false;
    if (layout->inputActive) layout->SetInputActive(false);
    --gEditorCount;
    gLiveEditors.erase(std::remove(gLiveEditors.begin(), gLiveEditors.end(), this),
                       gLiveEditors.end());
}

int Editor::SetSpellingOfCanvasTexts(bool on) {
    int n = 0;
    for (Editor* e : std::vector<Editor*>(gLiveEditors))
        if (e->canvasText && e->initialised) {
            e->SetSpellingEnabled(on, true);
            ++n;
        }
    return n;
}

uint16_t Editor::EditorCount() {
    return gEditorCount;
}

int16_t Editor::Init(const dcRect& rect, const RTextStyle& style, uint16_t lines,
                     uint16_t most, bool redraw) {
    return Init(rect, ToTextStyle(style), lines, most, redraw);
}

void Editor::Init(const dcRect& rect, const RTextObjectStyle& style, uint16_t lines,
                  uint16_t most, bool redraw) {
    Init(rect, ToTextStyle(style), lines, most, redraw);
}

int16_t Editor::Init(const dcRect& rect, const tTextStyle& style, uint16_t lines, uint16_t most,
                     bool redraw) {
    if (initialised) return 0;
    changed = false;
    textRect = boundsRect = rect;
    // Zero lines count as one, which makes the editor single-line. Zero for most means the whole
    // buffer, and a larger limit is cut to the buffer's size.
    maxLines = std::max<uint16_t>(1, lines);
    singleLine = maxLines == 1;
    maxLength = most == 0 ? kBufferSize : std::min(most, kBufferSize);
    initialised = true;
    SetTextStyle(style, false, false, true);
    Relayout();
    // Cleared a second time in case styling or layout set it, so that a newly set up editor counts
    // as unchanged.
    changed = false;
    caretPoint = CaretPointAt(selStart);
    recomputeWhite();
    if (redraw) Draw(0, false, 0);
    return 0;
}

bool Editor::SetChanged(bool value) {
    const bool previous = changed;
    changed = value;
    return previous;
}

// ---- text ----

void Editor::ReplaceSelection(const uint16_t* chars, uint16_t count, bool setChanged) {
    if (setChanged) changed = true;
    const bool wasEmpty = length == 0;
    const uint16_t removed = selEnd - selStart;
    if (removed > 0) {
        // deletedText is renewed only when the removal empties the text; deleting 3 of 10 units
        // leaves the earlier copy alone.
        if (removed == length || length == 1) {
            std::copy_n(text.begin(), length, deletedText.begin());
            deletedLength = length;
        }
        // In abcdef with 1 to 3 selected, def moves down to index 1 and length becomes 4.
        std::copy(text.begin() + selEnd, text.begin() + length, text.begin() + selStart);
        length -= removed;
        selEnd = selStart;
    }
    extendDirection = 0;
    if (count > 0) {
        // The limit here is the buffer, not maxLength, which callers have to apply themselves;
        // units that do not fit are dropped without notice.
        count = uint16_t(std::min<uint32_t>(count, kBufferSize - length));
        // Copied from the back, as the tail moves up over itself; going forwards would overwrite
        // units not yet moved.
        std::copy_backward(text.begin() + selStart, text.begin() + length,
                           text.begin() + length + count);
        if (chars) std::copy_n(chars, count, text.begin() + selStart);
        length += count;
        selStart = selEnd = selStart + count;
    }
    anchor = std::min(anchor, length);
    layout->SetTextPointer(text.data(), 0, length, kBufferSize);
    if (multiStyle) {
        // Replacing 3 units at 10 by 5 leaves selStart at 15, so at is 10 and the runs grow by 2.
        const uint16_t at = selStart - count;
        layout->AdjustRuns(at, int32_t(count) - int32_t(removed), removed > 0);
        if (count > 0) {
            MatchFonts(at, count);
            tTextStyle typing;
            const bool fromPanel = gPendingTypingStyle && canvasText && gHost &&
                                   gHost->TextPanelIsCurrent() && gHost->TextPanelStyle(&typing);
            if (gPendingTypingStyle) gPendingTypingStyle = 0;
            if (fromPanel) {
                MultiStyleStorage storage;
                ATSUIStyle style = StyleOfDescription(typing);
                storage.Append(&style, 0, count);
                layout->InsertStyles(at, count, count, &storage);
                // Matched a second time, since the first pass came before the panel's style was
                // put on these units.
                MatchFonts(at, count);
            }
        }
    }
    if (singleLine) updateScroll();
    // Only a change between empty and not empty is reported, so typing into existing text sends
    // the host nothing.
    if (canvasText && gHost && wasEmpty != (length == 0)) {
        const int32_t value = length > 0 ? 1 : 0;
        if (gHost->EaselIsCurrent()) gHost->TellEasel(kTextEmptinessMessage, value);
        if (gHost->TextPanelIsCurrent()) gHost->TellTextPanel(kTextPanelHasTextMessage, value);
    }
    if (changeCallback) changeCallback(this, changeCallbackData);
    recomputeWhite();
}

uint16_t Editor::SetTextUTF16(const uint16_t* chars, size_t count, bool redraw, bool setChanged) {
    // Null with count 0 is allowed and empties the text; null with any other count changes
    // nothing.
    if (!chars && count) return length;
    selStart = 0;
    selEnd = length;
    // The limit is applied before narrowing to 16 bits; a count of 70000 would otherwise wrap to
    // 4464.
    ReplaceSelection(chars, uint16_t(std::min<size_t>(count, maxLength)), setChanged);
    selStart = selEnd = length;
    Relayout();
    if (active) {
        if (redraw) Draw(1, true, 0);
    } else {
        Draw(redraw ? 1 : 0, false, 0);
    }
    if (redraw && ownerSprite) redrawRequest();
    return length;
}

uint16_t Editor::SetTextUTF8(const char* bytes, size_t count, bool redraw, bool setChanged,
                             const char* encodingName) {
    if (!bytes) return length;
    std::u16string units;
    // Bytes that cannot be decoded leave the text as it was, and its present length is returned.
    if (!DecodeText(std::string_view(bytes, count), encodingName, &units)) return length;
    return SetTextUTF16(reinterpret_cast<const uint16_t*>(units.data()), units.size(), redraw,
                        setChanged);
}

uint16_t Editor::SetTextString(const tString& s, size_t count, bool redraw, bool setChanged) {
    std::u16string units;
    const char* c = s.cString();
    if (!DecodeText(c ? std::string_view(c) : std::string_view(), nullptr, &units)) return length;
    // count is in decoded UTF-16 units, not bytes. A string that decodes to fewer is refused; a
    // longer one is cut to its first count units.
    if (units.size() < count) return length;
    return SetTextUTF16(reinterpret_cast<const uint16_t*>(units.data()), count, redraw,
                        setChanged);
}

void Editor::SetTextString(const tString& s) {
    const char* c = s.cString();
    SetTextUTF8(c ? c : "", c ? std::strlen(c) : 0, false, true, nullptr);
}

uint16_t* Editor::CopyTextUTF16(uint16_t count, uint16_t* outLength) const {
    const uint16_t n = count == 0 ? length : std::min(count, length);
    if (outLength) *outLength = length;
    // Room for one unit more than is copied, for the closing zero. The editor keeps no pointer to
    // the block, so releasing it is up to the caller.
    auto* block = static_cast<uint16_t*>(memAllocPtr(uint32_t(n + 1) * 2));
    if (!block) return nullptr;
    std::copy_n(text.begin(), n, block);
    block[n] = 0;
    return block;
}

std::u16string Editor::CopyTextUTF16() {
    return std::u16string(text.begin(), text.begin() + length);
}

char* Editor::CopyTextUTF8(size_t limit, size_t* outCount) const {
    std::string out;
    if (!EncodeUTF8(text.data(), length, false, &out)) return nullptr;
    return CopyOutUTF8(out, limit, outCount);
}

std::string Editor::CopyTextUTF8() const {
    std::string out;
    EncodeUTF8(text.data(), length, true, &out);
    return out;
}

char* Editor::CopyTextAsFileName(size_t limit, size_t* outCount) const {
    std::string name;
    if (!EncodeUTF8(text.data(), length, false, &name)) return nullptr;
    // The precomposition works in place on a zero-terminated string and can shorten it, as when a
    // letter and its combining accent become one character. Rebuilding the string from c_str()
    // then drops the leftover bytes.
    name.push_back(0);
    wkxPrecomposeUTF8(name.data());
    return CopyOutUTF8(std::string(name.c_str()), limit, outCount);
}

uint16_t* Editor::CopySelectionUTF16(uint16_t* outCount) const {
    if (selEnd == selStart) return nullptr;
    const uint16_t n = selEnd - selStart;
    // Unlike the block from CopyTextUTF16, this one has no closing zero, so the caller needs
    // outCount to know where it ends.
    auto* block = static_cast<uint16_t*>(memAllocPtr(uint32_t(n) * 2));
    if (!block) return nullptr;
    std::copy_n(text.begin() + selStart, n, block);
    if (outCount) *outCount = n;
    return block;
}

char* Editor::CopySelectionUTF8(size_t* outCount) const {
    if (selEnd == selStart) return nullptr;
    std::string out;
    EncodeUTF8(text.data() + selStart, selEnd - selStart, true, &out);
    return CopyOutUTF8(out, 0, outCount);
}

std::string Editor::TextUTF8() const {
    return CopyTextUTF8();
}

tString Editor::GetTextString() const {
    const std::string s = CopyTextUTF8();
    return s.empty() ? tString() : tString(s.data(), s.size());
}

tString Editor::GetDeletedText() const {
    std::string s;
    EncodeUTF8(deletedText.data(), deletedLength, true, &s);
    return s.empty() ? tString() : tString(s.data(), s.size());
}

// ---- selection ----

void Editor::SetSelection(uint16_t start, uint16_t end) {
    // A reversed range or one past the end is ignored, not clamped; SetState therefore clamps
    // before it calls.
    if (end < start || end > length) return;
    HideCaret();
    selStart = start;
    selEnd = end;
    extendDirection = end > start ? 1 : 0;
    updateCaretPoint();
    if (singleLine) updateScroll();
    if (spelling->enabled) refreshSpelling();
    if (multiStyle) UpdateTextPanel();
    Draw(0, false, 0);
}

void Editor::SelectAll() {
    SetSelection(0, length);
}

// ---- activation ----

bool Editor::IsCanvasTextOnEasel() const {
    return canvasText && gHost && gHost->EaselIsCurrent();
}

bool Editor::ShowsCaretNow() const {
    // gHost needs no null test of its own, since IsCanvasTextOnEasel is true only when there is a
    // host.
    return !(IsCanvasTextOnEasel() && !gHost->TextPanelIsCurrent());
}

void Editor::Activate() {
    activationMark = false;
    if (!initialised) return;
    if (SystemVersion() >= 0x1030) layout->UseSystemFontForUnknownFonts();
    if (active) return;
    HideCaret();
    // Set before SelectAll, so that the drawing at the end of SetSelection already finds the
    // editor active.
    active = true;
    if (!layout->inputActive) {
        layout->SetInputActive(true);
        if (canvasText) {
            showCaret = true;
            if (gHost && gHost->TextPanelIsCurrent())
                gHost->TellTextPanel(kTextPanelHasTextMessage, length > 0 ? 1 : 0);
        }
    }
    SelectAll();
    Draw(1, true, 0);
}

void Editor::Deactivate() {
    activationMark = false;
    if (!active) return;
    dragging = false;
    if (caretPoint.x < 0 || caretPoint.y < 0) caretPoint = {0, 0};
    HideCaret();
    // The selection is collapsed for one drawing pass so that no highlight is painted, then put
    // back: 3 to 8 is drawn as 3 to 3 and is 3 to 8 again afterwards.
    const uint16_t start = selStart, end = selEnd;
    selEnd = selStart;
    Draw(1, false, 0);
    vdInvalidateRect(textRect);
    selStart = start;
    selEnd = end;
    active = false;
    if (layout->inputActive) {
        layout->SetInputActive(false);
        if (canvasText) {
            showCaret = false;
            if (gHost && gHost->TextPanelIsCurrent())
                gHost->TellTextPanel(kTextPanelHasTextMessage, 0);
        }
    }
    Draw(0, false, 0);
}

void Editor::Idle() {
    if (layout->inputActive && !active) {
        layout->SetInputActive(false);
        if (canvasText) showCaret = false;
    }
    if (!active) return;
    // The signed difference survives the 32-bit clock wrapping round: with now at 5 and due at
    // 0xFFFFFFFB it is 10, so the tick is due. Adding the period to the due time, not to now,
    // keeps the pace; after a delay, successive calls catch up one tick each.
    if (autoScrolling && int32_t(EditorNow() - autoScrollDue) >= 0) {
        autoScrollDue += kAutoScrollPeriod;
        autoScrollTick();
    }
    if (IsCanvasTextOnEasel()) {
        // While a dialog is open the editor gives up its input; the first Idle after it closes
        // takes it back.
        if (gHost->EaselDialogOpen()) {
            showCaret = false;
            if (layout->inputActive) layout->SetInputActive(false);
        } else {
            showCaret = true;
            if (!layout->inputActive) {
                layout->SetInputActive(true);
                vdInvalidateRect(Inset(textRect, -2, -2));
            }
        }
    } else if (!layout->inputActive) {
        layout->SetInputActive(true);
        Draw(1, false, 0);
        vdInvalidateRect(textRect);
    }
    DrawCaret(true);
}


// ---- state ----

int32_t Editor::CopyState(std::vector<uint8_t>* out) {
    if (!out) return -50;
    out->clear();
    // High byte first, whatever the machine's order. The text Hi, fully selected, gives 00 02 00
    // 00 00 02 00 48 00 69. Styles are not part of the state.
    auto put16 = [&](uint16_t v) {
        out->push_back(uint8_t(v >> 8));
        out->push_back(uint8_t(v));
    };
    put16(length);
    put16(selStart);
    put16(selEnd);
    for (uint16_t i = 0; i < length; ++i)
        put16(text[i]);
    return 0;
}

int32_t Editor::SetState(const uint8_t* bytes, uint32_t size) {
    if (!bytes || size < 6) return -50;
    auto get16 = [&](uint32_t at) { return uint16_t(bytes[at] << 8 | bytes[at + 1]); };
    const uint16_t n = get16(0);
    if (size < 6 + uint32_t(n) * 2) return -50;
    std::vector<uint16_t> units(n);
    for (uint16_t i = 0; i < n; ++i)
        units[i] = get16(6 + i * 2);
    SetTextUTF16(units.data(), n, false, true);
    // SetTextUTF16 may have cut the text to maxLength, so the positions are clamped: with 5 units
    // left, a saved 6 to 8 becomes 5 to 5.
    SetSelection(std::min(get16(2), length), std::min(get16(4), length));
    return 0;
}

// ---- the refusal signal and the clock ----

Editor::RefusalSignal Editor::SetRefusalSignal(RefusalSignal signal) {
    const RefusalSignal previous = gRefusal;
    gRefusal = signal;
    return previous;
}

void Editor::Refuse() {
    if (gRefusal) {
        gRefusal();
    } else {
        plat::beep();
    }
}

// Null brings wkxMilliseconds back. Auto-scrolling in every editor runs on this clock, so it must
// count in the unit of kAutoScrollPeriod.
void Editor::SetClock(Clock clock) {
    gClock = clock;
}

void Editor::redrawRequest() {
    if (ownerSprite) ownerSprite->nextStepTime = 0;
    vdInvalidateRect(textRect);
}

// ---- the factory ----

RPageTextEditor* RTextEngineFactory::MakeEditor(uint16_t windowPort, uint16_t port) {
    // Ownership passes to the caller, who still has to call Init; until then Activate does not
    // make the editor active.
    auto* e = new Editor(windowPort, port);
    e->SetCanvasText(true);
    e->SetMultiStyle(true);
    return e;
}

RTextEditorFactory* InstallTextEngineFactory() {
    // One object serves the whole run of the program; repeated calls install it again, and the
    // returned pointer must not be deleted.
    static RTextEngineFactory factory;
    SetTextEditorFactory(&factory);
    return &factory;
}

} // namespace Pictorion
