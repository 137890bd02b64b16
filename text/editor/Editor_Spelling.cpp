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
        if (selStart == selEnd && caret >= start && caret < i && caret + 1 == selStart &&
            !separates(text[caret])) {
            continue; // being typed
        }
        int16_t startX = 0, endX = 0;
        markGeometry(start, i, &startX, &endX, &ys);
        if (ys.empty()) continue;
        spelling->CheckWord(reinterpret_cast<const char16_t*>(text.data() + start), i - start,
                            start, i, startX, endX, ys.data(), uint16_t(ys.size()), caret);
        kept.insert(start);
    }
    for (size_t n = spelling->CountWords(); n >= 1; --n)
        if (const WordSpellInfo* w = spelling->GetWord(n); w && !kept.count(w->start))
            spelling->RemoveWordAt(w->start);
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
