// The editor's keys, mouse, clipboard and undo steps: typing and deleting
// through the key filter, the length limit and the decimal check; the caret
// by characters, words, lines, paragraphs and line ends, extended with
// shift; clicks, shift-clicks and word and paragraph drags with a one-line
// field's automatic scrolling; the scrap's text and styles.

#include "text/editor/Editor.h"

#include "text/editor/EditorText.h"
#include "text/editor/TextHost.h"

#include "documents/DocumentServices.h"
#include "documents/undo/TextUndoRecords.h"
#include "documents/undo/UndoManager.h"

#include "framework/keys/wkxKeyInfo.h"
#include "platform/core/String.h"
#include "platform/textedit/Clipboard.h"
#include "platform/textedit/Scrap.h"
#include "text/styled/RTextStyleTable.h"
#include "platform/toolbox/EventManager.h"

#include <algorithm>
#include <charconv>
#include <cstring>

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

// The modifiers as the key word of InsertChar gives them while one is
// handled (framework modifier bits); otherwise as the keyboard holds them.
int16_t gKeyWordModifiers = -1;

bool modifierDown(uint8_t keyWordBit, uint16_t keyboardBit) {
    if (gKeyWordModifiers >= 0) return (gKeyWordModifiers & keyWordBit) != 0;
    return (plat::events().currentModifiers() & keyboardBit) != 0;
}

bool shiftDown() {
    return modifierDown(kwkxModShift, plat::kShiftKey);
}

bool optionDown() {
    return modifierDown(kwkxModOption, plat::kOptionKey);
}

bool commandDown() {
    return modifierDown(kwkxModCommand, plat::kCmdKey);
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

int16_t DecimalNumberKeyFilter(plat::EditTextControl* control, uint16_t keyCode, char16_t* c,
                               uint32_t modifiers) {
    if (c && *c == u'.') return kKeyAccepted;
    return DigitsKeyFilter(control, keyCode, c, modifiers);
}

// Fields of decimal numbers hold a value from 0 to 99.9 with one decimal
// separator: the text as it would read after the key is read from its start
// (nothing readable counts as 0). deletion: the key (8 or 127) of a
// deletion, else 0 for an insertion of the characters.
bool Editor::decimalAccepts(const uint16_t* chars, size_t count, uint16_t deletion) const {
    if (keyFilter != DecimalNumberKeyFilter) return true;
    std::u16string candidate(reinterpret_cast<const char16_t*>(text.data()), length);
    if (deletion) {
        uint16_t a = selStart, b = selEnd;
        if (a == b) {
            if (deletion == kBackspace) {
                if (a == 0) return true;
                --a;
            } else {
                if (b >= length) return true;
                ++b;
            }
        }
        candidate.erase(a, b - a);
    } else {
        const char16_t ch = count > 0 ? char16_t(chars[0]) : 0;
        int32_t separator = -1;
        for (uint16_t i = 0; i < length; ++i)
            if (IsWordSeparator(char16_t(text[i]))) separator = i;
        const int32_t n = length - (selEnd - selStart);
        if (separator <= 0) {
            if (ch == u'.' && length == 0 && selStart == selEnd) return false;
            if (n + 2 >= maxLength && !IsWordSeparator(ch) &&
                !(length > 0 && IsWordSeparator(char16_t(text[0]))))
                return false;
        } else {
            if (ch == u'0' && n == 2 && separator != length - 1 && text[separator - 1] == u'0')
                return false;
            if (separator < selStart && length - separator - 1 > 1) return false;
        }
        candidate.replace(selStart, selEnd - selStart, reinterpret_cast<const char16_t*>(chars),
                          count);
    }
    std::string ascii;
    for (char16_t u : candidate)
        ascii.push_back(u < 128 ? char(u) : '?');
    double value = 0;
    if (std::from_chars(ascii.data(), ascii.data() + ascii.size(), value).ec != std::errc())
        value = 0;
    return value >= 0 && value <= 99.9 + 1e-9;
}

bool Editor::fits(size_t added) const {
    return size_t(length) + added - size_t(selEnd - selStart) <= maxLength;
}

// An edit that would make the text taller than its bounds allow is taken
// back whole: the text, the selection and the runs as they were.
void Editor::typed(const uint16_t* chars, uint16_t count, MultiStyleStorage* pastedRuns) {
    HideCaret();
    const uint16_t start = selStart, end = selEnd;
    std::u16string replaced;
    std::unique_ptr<MultiStyleStorage> runs;
    if (count > 0 && !singleLine) {
        replaced.assign(reinterpret_cast<const char16_t*>(text.data() + start), end - start);
        runs = layout->CopyStyles();
    }
    ReplaceSelection(chars, count, true);
    if (pastedRuns && !pastedRuns->runs.empty())
        layout->InsertStyles(start, count, count, pastedRuns);
    grew = false;
    Relayout();
    if (!GrowIfNeeded() && count > 0) {
        selStart = start;
        selEnd = uint16_t(start + count);
        ReplaceSelection(reinterpret_cast<const uint16_t*>(replaced.data()),
                         uint16_t(replaced.size()), true);
        if (runs) layout->SetStyles(runs.get());
        selStart = start;
        selEnd = end;
        Relayout();
        updateCaretPoint();
    }
    if (multiStyle) UpdateTextPanel();
    Draw(0, false, 0);
}

void Editor::placeSelection(uint16_t start, uint16_t end, int16_t direction) {
    HideCaret();
    selStart = start;
    selEnd = end;
    extendDirection = start == end ? 0 : direction;
    updateCaretPoint();
    if (singleLine) updateScroll();
    if (spelling->enabled) refreshSpelling();
    if (multiStyle) UpdateTextPanel();
    Draw(0, false, 0);
}

uint16_t Editor::lineStartAt(uint16_t offset) const {
    const int16_t line = lineOf(offset);
    return line < 0 ? 0 : lineStart[line];
}

// The last character of the offset's line: the next line's start less one,
// the text's end on the last line.
uint16_t Editor::lineEndAt(uint16_t offset) const {
    const int16_t line = lineOf(offset);
    if (line < 0 || line + 1 >= LineCount()) return length;
    return uint16_t(lineStart[line + 1] - 1);
}

// The start of the paragraph before the offset (0 at most), or of the next
// one after it (the text's end when there is none).
uint16_t Editor::paragraphStep(uint16_t from, bool forward) const {
    uint16_t at = from;
    if (forward) {
        while (at < length && text[at] != 13)
            ++at;
        return at < length ? uint16_t(at + 1) : length;
    }
    if (at > 0) --at;
    while (at > 0 && text[at - 1] != 13)
        --at;
    return at;
}

// One line up or down from the offset, at its caret's x; the text's start
// above the first line and its end below the last.
uint16_t Editor::lineStep(uint16_t from, bool down) {
    const int16_t line = lineOf(from);
    const uint16_t lines = LineCount();
    if (line < 0) return from;
    if (!down && line == 0) return 0;
    if (down && line + 1 >= lines) return length;
    const int16_t next = int16_t(down ? line + 1 : line - 1);
    const dcPoint p = CaretPointAt(from);
    if (p == kNoPosition) return from;
    const dcPoint target{int16_t(std::clamp<int32_t>(p.x, textRect.left, textRect.right - 1)),
                         int16_t(baselineOf(next) - 1)};
    uint16_t at = HitTestSimple(target, nullptr, 1);
    if (at == 0xFFFF) return from;
    // A point that found another line is taken into the neighbouring one.
    return std::clamp(at, lineStart[next], lineEndAt(lineStart[next]));
}

uint16_t Editor::keyTarget(uint16_t from, uint16_t key, bool option, bool command) {
    const bool forward = key == kRight || key == kDown;
    if (key == kLeft || key == kRight) {
        if (command) return forward ? lineEndAt(from) : lineStartAt(from);
        if (option) {
            // By words: right stops after the spaces and punctuation that
            // follow the word, at the next word's start.
            if (forward) {
                uint16_t to = wordEnd(from);
                while (to < length && text[to] < 48)
                    ++to;
                return to;
            }
            uint16_t to = wordStart(from);
            if (to == from && from > 0) {
                uint16_t back = from;
                while (back > 0 && text[back - 1] < 48)
                    --back;
                to = wordStart(back);
            }
            return to;
        }
        uint32_t to = from;
        if (!forward && from > 0) layout->PreviousCaretOffset(from, kATSUByCharacterCluster, &to);
        if (forward && from < length) layout->NextCaretOffset(from, kATSUByCharacterCluster, &to);
        return uint16_t(std::min<uint32_t>(to, length));
    }
    if (command) return forward ? length : 0;
    if (option) return paragraphStep(from, forward);
    return lineStep(from, forward);
}

// The arrows, home and end. Without shift a range collapses towards the
// key (command and option then go on from there) and the caret moves; with
// shift the selection's moving end moves and the ends never cross.
void Editor::moveByKey(uint16_t key, bool extend) {
    const bool option = optionDown(), command = commandDown();
    if (key == kHome || key == kEnd) {
        const uint16_t to = key == kHome ? lineStartAt(selStart) : lineEndAt(selEnd);
        if (singleLine) scrollX = float(textRect.left + 2);
        return placeSelection(to, to, 0);
    }
    const bool back = key == kLeft || key == kUp;
    if (!extend) {
        uint16_t to = back ? selStart : selEnd;
        if (selStart == selEnd || command || option) {
            const uint16_t from = to;
            to = keyTarget(from, key, option, command);
            if (to == from && (key == kLeft || key == kRight) &&
                (from == 0 || from == length) && !command)
                return Refuse();
        }
        return placeSelection(to, to, 0);
    }
    const bool movingStart = extendDirection < 0 || (extendDirection == 0 && back);
    const uint16_t to = keyTarget(movingStart ? selStart : selEnd, key, option, command);
    int16_t direction = extendDirection;
    if (selStart == selEnd) direction = back ? -1 : 1;
    if (movingStart) placeSelection(std::min(to, selEnd), selEnd, direction);
    else placeSelection(selStart, std::max(to, selStart), direction);
}

void Editor::SetUndoManager(UndoManager* undo) {
    if (fieldUndo && fieldUndo != undo)
        for (CBroadcaster* b : std::vector<CBroadcaster*>(Broadcasters()))
            if (b == fieldUndo) b->RemoveListener(this);
    fieldUndo = undo;
    newUndoStep = true;
}

// A new typing step when the last one was undone, redone or followed by
// another record, or when the key replaces a selection; a run of typing is
// one step.
void Editor::recordStep(uint32_t kind, bool always) {
    UndoManager* undo = fieldUndo ? fieldUndo : canvasText ? GetUndoManager() : nullptr;
    if (!undo || (!always && !newUndoStep && selStart == selEnd)) return;
    for (CBroadcaster* b : std::vector<CBroadcaster*>(Broadcasters()))
        if (b == undo) undo->RemoveListener(this);
    auto record = std::make_unique<TextUndoRecord>(this, int16_t(changed), kind,
                                                   layout->CopyStyles().get(), GetTextString(),
                                                   selStart, selEnd);
    if (length > 0 || fieldUndo) {
        undo->AddRecord(std::move(record));
    } else if (RTextHost* host = GetTextHost();
               canvasText && host && host->EaselIsCurrent() && host->TextPanelIsCurrent()) {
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
    // A key that edits records its step once it is sure to go ahead.
    if (c == kBackspace || c == kForwardDelete) {
        if (length == 0) return;
        if (!decimalAccepts(nullptr, 0, c)) return Refuse();
        if (selStart == selEnd && (c == kBackspace ? selStart == 0 : selEnd >= length)) return;
        if (dragging) return;
        recordTyping();
        if (selStart == selEnd) {
            uint32_t other = selStart;
            if (c == kBackspace) {
                layout->PreviousCaretOffset(selStart, kATSUByCharacterCluster, &other);
                selStart = uint16_t(std::min<uint32_t>(other, selStart - 1u));
            } else {
                layout->NextCaretOffset(selEnd, kATSUByCharacterCluster, &other);
                selEnd = uint16_t(std::clamp<uint32_t>(other, selEnd + 1u, length));
            }
        }
        typed(nullptr, 0);
        return;
    }
    if (c == kLeft || c == kRight || c == kUp || c == kDown || c == kHome || c == kEnd) {
        if (length == 0) return; // an empty text has nowhere to go
        moveByKey(c, extend);
        return;
    }
    if (c == 13 && singleLine) return; // the dialog's, not the field's
    if (c < 32 && c != 13) return;
    const auto* units = reinterpret_cast<const uint16_t*>(chars);
    if (!accepts(units, count) || !decimalAccepts(units, count, 0) || !fits(count))
        return Refuse();
    if (dragging) return;
    recordTyping();
    typed(units, uint16_t(count));
}

void Editor::InsertChar(uint32_t keyWord) {
    const auto key = uint8_t(keyWord & 0xFF);
    const auto ch = char16_t((keyWord >> 16) & 0xFF);
    if (const uint16_t editing = editingCharacterOf(key)) {
        const char16_t e = char16_t(editing);
        gKeyWordModifiers = int16_t((keyWord >> 8) & 0xFF);
        KeyDown(&e, 1);
        gKeyWordModifiers = -1;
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

// A click sets an insertion point; with shift it extends the selection by
// the direction it was last extended in.
void Editor::Click(dcPoint p) {
    if (!active) return;
    stopAutoScroll();
    wordDrag = paragraphDrag = false;
    if (selStart == selEnd) HideCaret();
    const uint16_t at = HitTest(p, nullptr, p.x > textRect.left + 3 ? 1 : 0);
    if (at == 0xFFFF) {
        anchor = std::min(anchor, length);
        return;
    }
    uint16_t start = selStart, end = selEnd;
    int16_t direction = extendDirection;
    if (shiftDown()) {
        if (direction == 0) {
            if (at < start) {
                start = at;
                direction = -1;
            } else if (at > start) {
                end = at;
                direction = 1;
            }
        } else if (direction < 0) {
            if (at <= end) {
                start = at;
            } else {
                start = end;
                end = at;
                direction = 1;
            }
        } else if (at < start) {
            end = start;
            start = at;
            direction = -1;
        } else {
            end = at;
        }
    } else {
        start = end = at;
        direction = 0;
        anchor = at;
    }
    placeSelection(start, end, direction);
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
    extendDirection = selEnd > selStart ? 1 : 0;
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
    const uint16_t start = paragraphStartAt(at), end = paragraphEndAt(at);
    anchor = start;
    selStart = start;
    selEnd = end;
    extendDirection = end > start ? 1 : 0;
    paragraphDrag = wordDrag = true;
    dragging = true;
    if (multiStyle) UpdateTextPanel();
    Draw(0, false, 0);
}

uint16_t Editor::paragraphStartAt(uint16_t offset) const {
    uint16_t at = std::min(offset, length);
    while (at > 0 && text[at - 1] != 13)
        --at;
    return at;
}

uint16_t Editor::paragraphEndAt(uint16_t offset) const {
    uint16_t at = std::min(offset, length);
    while (at < length && text[at] != 13)
        ++at;
    return at < length ? uint16_t(at + 1) : length;
}

void Editor::MouseDrag(dcPoint p) {
    if (!active || !dragging) return;
    p.y = std::max(p.y, textRect.top);
    p.x = std::clamp<int16_t>(p.x, textRect.left, int16_t(textRect.right - 1));
    uint16_t at = HitTest(p, nullptr, 1);
    if (at == 0xFFFF || lineAtPoint(p) < 0) {
        p.y = int16_t(std::min<int32_t>(textRect.top + TextHeight(textRect) - 1,
                                        textRect.bottom - 1));
        at = HitTest(p, nullptr, 1);
    }
    if (at == 0xFFFF) return;
    uint16_t a = std::min(anchor, at), b = std::max(anchor, at);
    if (paragraphDrag) {
        a = paragraphStartAt(a);
        b = paragraphEndAt(b);
    } else if (wordDrag) {
        a = wordStart(a);
        b = wordEnd(b);
    }
    const int16_t direction = at < anchor ? -1 : at > anchor ? 1 : 0;
    if (singleLine) followDragOutside(p);
    if (a == selStart && b == selEnd) {
        extendDirection = direction;
        return;
    }
    HideCaret();
    selStart = a;
    selEnd = b;
    extendDirection = direction;
    updateCaretPoint();
    Draw(0, false, 0);
}

// A one-line field scrolls on its own while the mouse is held past its
// ends, every sixth of a second.
void Editor::followDragOutside(dcPoint p) {
    if (p.x > textRect.left + 2 && p.x < textRect.right - 2) return stopAutoScroll();
    if (TextWidth() + 4 <= textRect.right - textRect.left) return; // all of it shows
    autoScrollDirection = p.x < textRect.right - 2 ? -1 : 1;
    if (!autoScrolling) {
        autoScrolling = true;
        autoScrollDue = EditorNow() + kAutoScrollPeriod;
    }
}

void Editor::autoScrollTick() {
    const int32_t L = textRect.left, R = textRect.right;
    const int16_t middle = int16_t((textRect.top + textRect.bottom) / 2);
    if (autoScrollDirection < 0) {
        if (selStart == 0) return stopAutoScroll();
        scrollX = std::min(scrollX + 10.0f, float(L + 2));
        const uint16_t at = HitTest({int16_t(L + 2), middle}, nullptr, 0);
        if (at != 0xFFFF) selStart = std::min(at, selEnd);
    } else {
        if (selEnd >= length) return stopAutoScroll();
        scrollX = std::max(scrollX - 10.0f, float(R - 2 - TextWidth()));
        const uint16_t at = HitTest({int16_t(R - 2), middle}, nullptr, 0);
        if (at != 0xFFFF) selEnd = std::max(at, selStart);
    }
    Draw(0, false, 0);
}

void Editor::stopAutoScroll() {
    if (!autoScrolling) return;
    autoScrolling = false;
    // The moving end stays a little inside the field.
    if (autoScrollDirection < 0) {
        const dcPoint p = CaretPointAt(selStart);
        if (p != kNoPosition && p.x < textRect.left + 3)
            scrollX += float(textRect.left + 3 - p.x);
    } else {
        const dcPoint p = CaretPointAt(selEnd);
        if (p != kNoPosition && p.x > textRect.right - 3)
            scrollX -= float(p.x - (textRect.right - 3));
    }
}

void Editor::MouseUp() {
    if (dragging) {
        if (multiStyle) UpdateTextPanel();
        if (spelling->enabled) {
            refreshSpelling();
            Draw(0, false, 0);
        }
    }
    dragging = false;
    wordDrag = paragraphDrag = false;
    stopAutoScroll();
}

namespace {

// The scrap's flavours of text: UTF-8 for this program only, UTF-16, and
// the style runs of the selection as a style table (this program's own).
constexpr uint32_t kUTF8Flavour = fourCC("DBFT");
constexpr uint32_t kUTF16Flavour = fourCC("utxt");
constexpr uint32_t kStylesFlavour = fourCC("ustl");

} // namespace

void Editor::Copy() {
    if (!active || selStart == selEnd) return;
    const uint16_t n = uint16_t(selEnd - selStart);
    std::string utf8;
    EncodeUTF8(text.data() + selStart, n, true, &utf8);
    plat::Scrap& scrap = plat::scrap();
    scrap.clear();
    scrap.put(kUTF8Flavour, utf8.data(), utf8.size(), plat::kScrapSenderOnly);
    scrap.put(kUTF16Flavour, text.data() + selStart, size_t(n) * 2, 0);
    if (multiStyle)
        if (auto runs = layout->CopyStylesInRange(selStart, n)) {
            RTextStyleTable table;
            uint32_t size = 0;
            if (StylesToTable(runs.get(), &table, &size) == kATSUNoErr && size > 0)
                scrap.put(kStylesFlavour, table.GetData(), size, plat::kScrapSenderOnly);
        }
    // Other programs get the text as UTF-8.
    plat::clipboard().setText(utf8);
}

void Editor::Cut() {
    if (!active || selStart == selEnd) return;
    Copy();
    recordStep(kCuttingAction, true);
    typed(nullptr, 0);
    newUndoStep = true; // typing after it is a step of its own
}

// What a paste inserts: the scrap's UTF-16 text and styles while the
// clipboard still holds what this program put there, else the clipboard's
// text. At most one more unit than the buffer holds is read: more cannot fit.
bool Editor::pastedText(std::u16string* units, std::unique_ptr<MultiStyleStorage>* runs) const {
    const std::string pasted = plat::clipboard().text();
    if (pasted.empty()) return false;
    const plat::Scrap& scrap = plat::scrap();
    const std::vector<uint8_t>& ours = scrap.bytes(kUTF8Flavour);
    const size_t limit = size_t(kBufferSize) + 1;
    if (scrap.has(kUTF16Flavour) && ours.size() == pasted.size() &&
        std::equal(ours.begin(), ours.end(), pasted.begin())) {
        const std::vector<uint8_t>& bytes = scrap.bytes(kUTF16Flavour);
        units->resize(std::min(bytes.size() / 2, limit));
        std::memcpy(units->data(), bytes.data(), units->size() * 2);
        if (multiStyle && canvasText && scrap.has(kStylesFlavour)) {
            const std::vector<uint8_t>& table = scrap.bytes(kStylesFlavour);
            RTextStyleTable t;
            if (t.SetData(table.data(), uint32_t(table.size())))
                *runs = Pictorion::StylesFromTable(&t, uint32_t(units->size()));
        }
        return !units->empty();
    }
    size_t cut = std::min(pasted.size(), limit * 4);
    while (cut < pasted.size() && cut > 0 && (uint8_t(pasted[cut]) & 0xC0) == 0x80)
        --cut;
    if (!DecodeText(std::string_view(pasted).substr(0, cut), nullptr, units)) return false;
    if (units->size() > limit) units->resize(limit);
    return !units->empty();
}

void Editor::Paste() {
    if (!active) return;
    std::u16string units;
    std::unique_ptr<MultiStyleStorage> runs;
    if (!pastedText(&units, &runs)) return;
    const auto* chars = reinterpret_cast<const uint16_t*>(units.data());
    // The limit and the filter first: only a paste that goes ahead is a step.
    if (!accepts(chars, units.size()) || !fits(units.size())) return Refuse();
    recordStep(kPastingAction, true);
    typed(chars, uint16_t(units.size()), runs.get());
    newUndoStep = true;
}

} // namespace Pictorion
