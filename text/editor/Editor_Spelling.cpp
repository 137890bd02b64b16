// Spelling as you type from the editor's side: which words are handed to
// the spelling object and when, and where their underlines run.

#include "text/editor/Editor.h"

#include "text/editor/TextHost.h"

#include <algorithm>
#include <set>

namespace Pictorion {

namespace {

bool separates(uint16_t c) {
    return c == 32 || c == 13;
}

} // namespace

void Editor::SetCanvasText(bool on) {
    canvasText = on;
    RTextHost* host = GetTextHost();
    SetSpellingEnabled(host && host->CheckSpellingAsYouType(), false);
}

void Editor::SetSpellingEnabled(bool on, bool redraw) {
    spelling->enabled = on;
    spelling->EnsureBridge();
    spelling->ClearWords();
    if (on) refreshSpelling();
    if (redraw) {
        Draw(1, true, 0);
        if (ownerSprite) redrawRequest();
    }
}

// Every word is checked again after the text was laid out, but the one the
// caret stands in while it is typed has no mark: it is checked once the
// caret leaves it. Marks of words that are gone go too.
void Editor::refreshSpelling() {
    if (!spelling->enabled || !initialised) return;
    spelling->SetTextRect(textRect);
    const int32_t caret = selStart == selEnd && selStart > 0 ? selStart - 1 : selStart;
    std::set<int32_t> kept;
    std::vector<int16_t> ys;
    for (uint16_t i = 0; i < length;) {
        while (i < length && separates(text[i]))
            ++i;
        const uint16_t start = i;
        while (i < length && !separates(text[i]))
            ++i;
        if (i == start) break;
        // A word is being typed until a separator follows it (a comma, a
        // full stop, a bracket...).
        if (selStart == selEnd && caret >= start && caret < i && caret + 1 == selStart &&
            !separates(text[caret]) && !IsWordSeparator(char16_t(text[caret]))) {
            continue;
        }
        // The separators around the word are not underlined.
        uint16_t from = start, to = i;
        while (from < to && IsWordSeparator(char16_t(text[from])))
            ++from;
        while (to > from && IsWordSeparator(char16_t(text[to - 1])))
            --to;
        if (from == to) continue;
        // The underline's place is worked out for misspelled words only.
        const auto* chars = reinterpret_cast<const char16_t*>(text.data() + from);
        if (!spelling->Misspelled(chars, to - from)) continue;
        int16_t startX = 0, endX = 0;
        markGeometry(from, to, &startX, &endX, &ys);
        if (ys.empty()) continue;
        spelling->AddWord(std::u16string(chars, to - from), from, to, startX, endX, ys.data(),
                          uint16_t(ys.size()));
        kept.insert(from);
    }
    for (size_t n = spelling->CountWords(); n >= 1; --n)
        if (const WordSpellInfo* w = spelling->GetWord(n); w && !kept.count(w->start))
            spelling->RemoveWordAt(w->start);
}

std::vector<uint8_t> Editor::CopySpellingMarks() const {
    std::vector<uint8_t> snapshot;
    spelling->SnapshotWords(&snapshot);
    return snapshot;
}

// The marks come back and are placed on the text as it is now; a mark whose
// word is no longer there goes.
int16_t Editor::RestoreSpellingMarks(const std::vector<uint8_t>& snapshot) {
    const int16_t status = spelling->RestoreWords(snapshot);
    if (status != 0) return status;
    spelling->SetTextRect(textRect);
    std::vector<int16_t> ys;
    for (size_t n = spelling->CountWords(); n >= 1; --n) {
        WordSpellInfo* w = spelling->GetWord(n);
        const bool there =
            w->end <= length && w->end - w->start == int32_t(w->word.size()) &&
            std::equal(w->word.begin(), w->word.end(), text.begin() + w->start);
        int16_t startX = 0, endX = 0;
        if (there) markGeometry(uint16_t(w->start), uint16_t(w->end), &startX, &endX, &ys);
        if (!there || ys.empty()) {
            spelling->RemoveWordAt(w->start);
            continue;
        }
        w->SetGeometry(w->start, w->end, startX, endX, ys.data(), uint16_t(ys.size()), textRect);
    }
    Draw(1, true, 0);
    return 0;
}

void Editor::markGeometry(uint16_t start, uint16_t end, int16_t* startX, int16_t* endX,
                          std::vector<int16_t>* ys) {
    ys->clear();
    const int16_t first = lineOf(start), last = lineOf(uint16_t(end - 1));
    if (first < 0 || last < first) return;
    const dcPoint a = CaretPointAt(start);
    if (a == kNoPosition) return;
    *startX = a.x;
    const bool endsLine = last + 1 < LineCount() && end == lineStart[last + 1];
    const dcPoint b = endsLine ? kNoPosition : CaretPointAt(end);
    *endX = b == kNoPosition ? int16_t(textRect.right - 2) : b.x;
    for (int16_t line = first; line <= last; ++line)
        ys->push_back(int16_t(baselineOf(line) + 2));
}

} // namespace Pictorion

namespace Pictorion {

namespace {
// To the text panel: open the spelling dialog.
constexpr uint32_t kSpellingDialogMessage = 6621;
} // namespace

void Editor::ContextClick(dcPoint p) {
    if (!active) return;
    if (selStart == selEnd) HideCaret();
    const uint16_t at = HitTest(p, nullptr, p.x > textRect.left + 20 ? 1 : 0);
    if (at == 0xFFFF) return;
    bool keep = false;
    if (selEnd > selStart && at >= selStart && at <= selEnd)
        for (uint16_t i = selStart; i < selEnd && !keep; ++i)
            keep = separates(text[i]);
    if (!keep) {
        const uint16_t from = wordStart(std::min(at, length)), to = wordEnd(std::min(at, length));
        if (from != selStart || to != selEnd) SetSelection(from, to);
    }
    RTextHost* host = GetTextHost();
    const dcPoint global = host ? host->CanvasToScreen(p) : p;
    int16_t choice = 0;
    std::u16string guess;
    const std::u16string word(reinterpret_cast<const char16_t*>(text.data() + selStart),
                              selEnd - selStart);
    spelling->ShowSuggestionsMenu(global, word.data(), word.size(),
                                  host && host->CheckSpellingAsYouType(), &choice, &guess);
    switch (choice) {
    case 1: {
        newUndoStep = true;
        recordTyping();
        newUndoStep = true; // the next key makes a step of its own
        typed(reinterpret_cast<const uint16_t*>(guess.data()), uint16_t(guess.size()));
        break;
    }
    case 2:
        spelling->IgnoreWordText(word.data(), word.size());
        refreshSpelling();
        break;
    case 3:
        spelling->LearnWordText(word.data(), word.size());
        refreshSpelling();
        break;
    case 4: Cut(); break;
    case 5: Copy(); break;
    case 6: Paste(); break;
    case 7:
        if (host && canvasText && host->EaselIsCurrent() && host->TextPanelIsCurrent())
            host->TellTextPanel(kSpellingDialogMessage, 0);
        break;
    case 8:
        if (host) host->SwitchSpellingAsYouType();
        break;
    default: break;
    }
    Draw(0, false, 0);
}

} // namespace Pictorion
