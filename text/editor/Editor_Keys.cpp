// Until the full key handling lands: typing and deleting through the key
// filter and the length limit, caret movement by character and line, mouse
// selection by character, word and paragraph, and the plain-text clipboard.

#include "text/editor/Editor.h"

#include "text/editor/EditorText.h"
#include "text/editor/TextHost.h"

#include "documents/DocumentServices.h"
#include "documents/undo/TextUndoRecords.h"
#include "documents/undo/UndoManager.h"

#include "framework/keys/wkxKeyInfo.h"
#include "platform/core/String.h"
#include "platform/textedit/Clipboard.h"
#include "platform/toolbox/EventManager.h"

#include <algorithm>

namespace Pictorion {

namespace {

constexpr uint16_t kBackspace = 8, kForwardDelete = 127, kLeft = 28, kRight = 29, kUp = 30,
                   kDown = 31, kHome = 1, kEnd = 4;

uint16_t editingCharacterOf(uint8_t keyCode) {
    switch (keyCode) {
    case 8: return kBackspace;
    case 46: return kForwardDelete;
    case 37: return kLeft;
    case 39: return kRight;
    case 38: return kUp;
    case 40: return kDown;
    case 36: return kHome;
    case 35: return kEnd;
    default: return 0;
    }
}

// Shift as the key word of InsertChar gives it while one is handled;
// otherwise as the keyboard holds it now.
int8_t gKeyWordShift = -1, gKeyWordOption = -1;

bool shiftDown() {
    if (gKeyWordShift >= 0) return gKeyWordShift != 0;
    return (plat::events().currentModifiers() & plat::kShiftKey) != 0;
}

bool optionDown() {
    if (gKeyWordOption >= 0) return gKeyWordOption != 0;
    return (plat::events().currentModifiers() & plat::kOptionKey) != 0;
}

} // namespace

bool Editor::accepts(const uint16_t* chars, size_t count) const {
    if (!keyFilter) return true;
    const uint32_t modifiers = plat::events().currentModifiers();
    for (size_t i = 0; i < count; ++i) {
        char16_t copy = char16_t(chars[i]);
        if (keyFilter(nullptr, copy, &copy, modifiers) != kKeyAccepted) return false;
    }
    return true;
}

bool Editor::fits(size_t added) const {
    return size_t(length) + added - size_t(selEnd - selStart) <= maxLength;
}

void Editor::edited() {
    grew = false;
    Relayout();
    GrowIfNeeded();
    if (multiStyle) UpdateTextPanel();
    Draw(0, false, 0);
}

void Editor::typed(const uint16_t* chars, uint16_t count) {
    HideCaret();
    ReplaceSelection(chars, count, true);
    edited();
}

void Editor::moveCaret(uint16_t to, bool extend) {
    HideCaret();
    if (extend) {
        const uint16_t fixed = extendDirection < 0 ? selEnd : selStart;
        extendDirection = to < fixed ? -1 : 1;
        selStart = std::min(fixed, to);
        selEnd = std::max(fixed, to);
    } else {
        selStart = selEnd = to;
        extendDirection = 0;
    }
    updateCaretPoint();
    if (singleLine) updateScroll();
    if (multiStyle) UpdateTextPanel();
    Draw(0, false, 0);
}

// A new typing step when the last one was undone, redone or followed by
// another record, or when the key replaces a selection; a run of typing is
// one step. Dialog fields keep their own typing steps.
void Editor::recordStep(uint32_t kind, bool always) {
    if (!canvasText) return;
    UndoManager* undo = GetUndoManager();
    if (!undo || (!always && !newUndoStep && selStart == selEnd)) return;
    for (CBroadcaster* b : std::vector<CBroadcaster*>(Broadcasters()))
        if (b == undo) undo->RemoveListener(this);
    auto record = std::make_unique<TextUndoRecord>(this, int16_t(changed), kind,
                                                   layout->CopyStyles().get(), GetTextString(),
                                                   selStart, selEnd);
    if (length > 0) {
        undo->AddRecord(std::move(record));
    } else if (RTextHost* host = GetTextHost();
               host && host->EaselIsCurrent() && host->TextPanelIsCurrent()) {
        host->TakeFirstTextStep(std::move(record));
    }
    newUndoStep = false;
    undo->AddListener(this);
}

void Editor::recordTyping() {
    recordStep(kTypingAction, false);
}

void Editor::ListenToMessage(RMessage& message, int) {
    const uint32_t id = message.messageId;
    if (id != UndoManager::kWillGoMessage && id != UndoManager::kWillAddMessage &&
        id != UndoManager::kWillRedoMessage && id != UndoManager::kWillUndoMessage)
        return;
    newUndoStep = true;
    for (CBroadcaster* b : std::vector<CBroadcaster*>(Broadcasters()))
        if (dynamic_cast<UndoManager*>(b)) b->RemoveListener(this);
}

void Editor::KeyDown(const char16_t* chars, size_t count) {
    if (!active || !chars || count == 0) return;
    const uint16_t c = chars[0];
    const bool extend = shiftDown();
    const bool moves = c == kLeft || c == kRight || c == kUp || c == kDown || c == kHome ||
                       c == kEnd;
    if (!moves && (c >= 32 || c == 13 || c == kBackspace || c == kForwardDelete) &&
        !(c == 13 && singleLine) && (length > 0 || c >= 32 || c == 13))
        recordTyping();
    if (c == kBackspace || c == kForwardDelete) {
        if (length == 0) return;
        if (selStart == selEnd) {
            uint32_t other = selStart;
            if (c == kBackspace) {
                if (selStart == 0) return;
                layout->PreviousCaretOffset(selStart, kATSUByCharacterCluster, &other);
                selStart = uint16_t(std::min<uint32_t>(other, selStart - 1u));
            } else {
                if (selEnd >= length) return;
                layout->NextCaretOffset(selEnd, kATSUByCharacterCluster, &other);
                selEnd = uint16_t(std::clamp<uint32_t>(other, selEnd + 1u, length));
            }
        }
        typed(nullptr, 0);
        return;
    }
    if (c == kLeft || c == kRight) {
        uint32_t to = c == kLeft ? selStart : selEnd;
        if (selStart == selEnd || extend) {
            const uint16_t from = extend && extendDirection > 0 ? selEnd : selStart;
            to = from;
            if (optionDown()) {
                // By words: right stops after the spaces and punctuation
                // that follow the word, at the next word's start.
                to = c == kLeft ? wordStart(uint16_t(from)) : wordEnd(uint16_t(from));
                if (c == kLeft && to == from && from > 0) {
                    uint16_t back = uint16_t(from);
                    while (back > 0 && text[back - 1] < 48)
                        --back;
                    to = wordStart(back);
                }
                if (c == kRight)
                    while (to < length && text[to] < 48)
                        ++to;
            } else {
                if (c == kLeft && from > 0)
                    layout->PreviousCaretOffset(from, kATSUByCharacterCluster, &to);
                if (c == kRight && from < length)
                    layout->NextCaretOffset(from, kATSUByCharacterCluster, &to);
            }
        }
        moveCaret(uint16_t(std::min<uint32_t>(to, length)), extend);
        return;
    }
    if (c == kUp || c == kDown) {
        const dcPoint p = CaretPointAt(selStart);
        if (p == kNoPosition) return;
        const int16_t step = c == kUp ? int16_t(-LineHeightAt(selStart))
                                      : int16_t(LineHeightAt(selStart));
        dcPoint target{p.x, int16_t(p.y + step - 1)};
        const uint16_t to = target.y < textRect.top ? 0 : HitTestSimple(target, nullptr, 1);
        if (to != 0xFFFF) moveCaret(std::min(to, length), extend);
        return;
    }
    if (c == kHome || c == kEnd) {
        moveCaret(c == kHome ? 0 : length, extend);
        return;
    }
    if (c == 13 && singleLine) return; // the dialog's, not the field's
    if (c < 32 && c != 13) return;
    const auto* units = reinterpret_cast<const uint16_t*>(chars);
    if (!accepts(units, count) || !fits(count)) return Refuse();
    if (dragging) return;
    typed(units, uint16_t(count));
}

void Editor::InsertChar(uint32_t keyWord) {
    const auto key = uint8_t(keyWord & 0xFF);
    const auto ch = char16_t((keyWord >> 16) & 0xFF);
    if (const uint16_t editing = editingCharacterOf(key)) {
        const char16_t e = char16_t(editing);
        gKeyWordShift = (keyWord >> 8) & kwkxModShift ? 1 : 0;
        gKeyWordOption = (keyWord >> 8) & kwkxModOption ? 1 : 0;
        KeyDown(&e, 1);
        gKeyWordShift = gKeyWordOption = -1;
        return;
    }
    if (key == 13 || (ch >= 32 && ch != 127)) {
        const char16_t c = key == 13 ? char16_t(13) : ch;
        KeyDown(&c, 1);
    }
}

uint16_t Editor::wordStart(uint16_t offset) {
    uint16_t at = offset;
    auto isWord = [&](uint16_t i) {
        const uint16_t c = text[i];
        return c > 32 && c != 13 && !(c < 128 && std::ispunct(int(c)));
    };
    while (at > 0 && isWord(at - 1))
        --at;
    return at;
}

uint16_t Editor::wordEnd(uint16_t offset) {
    uint16_t at = offset;
    auto isWord = [&](uint16_t i) {
        const uint16_t c = text[i];
        return c > 32 && c != 13 && !(c < 128 && std::ispunct(int(c)));
    };
    while (at < length && isWord(at))
        ++at;
    return at;
}

void Editor::Click(dcPoint p) {
    if (!active) return;
    wordDrag = paragraphDrag = false;
    const uint16_t at = HitTest(p, nullptr, 1);
    if (at == 0xFFFF) return;
    if (shiftDown()) {
        anchor = selStart;
        moveCaret(at, true);
    } else {
        anchor = at;
        moveCaret(at, false);
    }
    dragging = true;
}

void Editor::SelectWordAt(dcPoint p) {
    if (!active) return;
    const uint16_t at = HitTest(p, nullptr, 0);
    if (at == 0xFFFF) return;
    HideCaret();
    anchor = wordStart(at);
    selStart = anchor;
    selEnd = wordEnd(at);
    wordDrag = true;
    dragging = true;
    if (multiStyle) UpdateTextPanel();
    Draw(0, false, 0);
}

void Editor::SelectParagraphAt(dcPoint p) {
    if (!active) return;
    const uint16_t at = HitTest(p, nullptr, 0);
    if (at == 0xFFFF) return;
    HideCaret();
    uint16_t start = at, end = at;
    while (start > 0 && text[start - 1] != 13)
        --start;
    while (end < length && text[end] != 13)
        ++end;
    if (end < length) ++end;
    anchor = start;
    selStart = start;
    selEnd = end;
    paragraphDrag = true;
    dragging = true;
    if (multiStyle) UpdateTextPanel();
    Draw(0, false, 0);
}

void Editor::MouseDrag(dcPoint p) {
    if (!active || !dragging) return;
    uint16_t at = HitTest(p, nullptr, 1);
    if (at == 0xFFFF) return;
    uint16_t a = std::min(anchor, at), b = std::max(anchor, at);
    if (wordDrag) {
        a = wordStart(a);
        b = wordEnd(b);
    }
    if (a == selStart && b == selEnd) return;
    HideCaret();
    selStart = a;
    selEnd = b;
    Draw(0, false, 0);
}

void Editor::MouseUp() {
    if (dragging && multiStyle) UpdateTextPanel();
    dragging = false;
    wordDrag = paragraphDrag = false;
}

void Editor::Copy() {
    if (!active || selStart == selEnd) return;
    std::string utf8;
    EncodeUTF8(text.data() + selStart, selEnd - selStart, true, &utf8);
    plat::clipboard().setText(utf8);
}

void Editor::Cut() {
    if (!active || selStart == selEnd) return;
    Copy();
    recordStep(kCuttingAction, true);
    typed(nullptr, 0);
    newUndoStep = true; // typing after it is a step of its own
}

void Editor::Paste() {
    if (!active) return;
    const std::string pasted = plat::clipboard().text();
    if (pasted.empty()) return;
    // At most one more than the buffer holds is read: more cannot fit.
    size_t cut = std::min(pasted.size(), size_t(kBufferSize + 1) * 4);
    while (cut < pasted.size() && cut > 0 && (uint8_t(pasted[cut]) & 0xC0) == 0x80)
        --cut;
    std::u16string units;
    if (!DecodeText(std::string_view(pasted).substr(0, cut), nullptr, &units)) return;
    if (units.size() > size_t(kBufferSize) + 1) units.resize(size_t(kBufferSize) + 1);
    const auto* chars = reinterpret_cast<const uint16_t*>(units.data());
    // The limit and the filter first: only a paste that goes ahead is a step.
    if (!accepts(chars, units.size()) || !fits(units.size())) return Refuse();
    recordStep(kPastingAction, true);
    typed(chars, uint16_t(units.size()));
    newUndoStep = true;
}

} // namespace Pictorion
