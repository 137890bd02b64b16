// The text scroller's lines, their marks and the rules of a press on a
// line.

#include "interface/scrollers/RTextScroller.h"

#include "framework/events/wkxEventLoop.h"
#include "framework/text/strCompareNumeric.h"

#include <algorithm>
#include <numeric>

namespace Pictorion {

// ---- the lines -------------------------------------------------------------------------

void RTextScroller::SetTexts(std::vector<std::string> texts) {
    // The texts are kept in the order given, so SortTexts has to run where AddText is later to
    // find the right place.
    lines_ = std::move(texts);
    // Line numbers are int16_t throughout, so anything past 32767 lines is dropped before the
    // count is narrowed.
    if (lines_.size() > size_t(INT16_MAX)) lines_.resize(size_t(INT16_MAX));
    marks_.assign(lines_.size(), 0);
    SetItemCount(int16_t(lines_.size()));
    Redraw();
    UpdateControls(kControlsOn);
}

void RTextScroller::AddText(std::string text) {
    if (lines_.size() >= size_t(INT16_MAX)) return;
    // Finds the first line that does not sort before the text, which is the sorted place only if
    // the lines are in order already. With "Page 2" and "Page 10", "Page 3" goes in at index 1.
    const auto at = std::find_if(lines_.begin(), lines_.end(), [&](const std::string& line) {
        return strCompareNumeric(line.c_str(), text.c_str()) >= 0;
    });
    // Taken before the insertion, which invalidates the iterator; the same index then keeps marks_
    // parallel to lines_.
    const auto index = at - lines_.begin();
    lines_.insert(at, std::move(text));
    marks_.insert(marks_.begin() + index, 0);
    lineToClear_ = -1;
    SetItemCount(int16_t(lines_.size()));
    Redraw();
    clearMarks();
    repaintAll();
    UpdateControls(kControlsOn);
}

bool RTextScroller::RemoveText(const char* text) {
    bool removed = false;
    // Runs from the end so that an erasure shifts only lines already examined; testing before the
    // decrement also ends the unsigned loop on an empty list.
    for (size_t i = lines_.size(); i-- > 0;) {
        if (!strEqualNoCaseUTF8(lines_[i].c_str(), text)) continue;
        lines_.erase(lines_.begin() + std::ptrdiff_t(i));
        marks_.erase(marks_.begin() + std::ptrdiff_t(i));
        removed = true;
    }
    SetItemCount(int16_t(lines_.size()));
    Redraw();
    clearMarks();
    repaintAll();
    // This class overrides SetSelectedItem to do nothing, so the base version must be named for
    // the selection to change.
    RBMOScroller::SetSelectedItem(-1);
    UpdateControls(kControlsOn);
    return removed;
}

int16_t RTextScroller::FindText(const char* text) const {
    if (!text) return 0;
    // The result is 1-based while GetItem counts from 0: a match at i = 2 answers 3, and
    // GetItem(2) gives that line.
    for (size_t i = lines_.size(); i-- > 0;)
        if (strEqualNoCaseUTF8(lines_[i].c_str(), text)) return int16_t(i + 1);
    return 0;
}

void RTextScroller::SortTexts() {
    // Each line keeps its mark.
    std::vector<size_t> order(lines_.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // Indices are sorted rather than the strings, so that one order can rearrange lines and marks
    // alike; being stable, it keeps lines that compare equal in their present order. The strings
    // move only afterwards, since the comparison reads them.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return strCompareNumeric(lines_[a].c_str(), lines_[b].c_str()) < 0;
    });
    std::vector<std::string> lines;
    std::vector<int16_t> marks;
    lines.reserve(order.size());
    marks.reserve(order.size());
    for (size_t i : order) {
        lines.push_back(std::move(lines_[i]));
        marks.push_back(marks_[i]);
    }
    lines_ = std::move(lines);
    marks_ = std::move(marks);
}

const char* RTextScroller::GetItem(int16_t n) const {
    // Counts from 0. The pointer goes into the stored string, so it must not be kept across a
    // change to the lines.
    return n >= 0 && size_t(n) < lines_.size() ? lines_[size_t(n)].c_str() : nullptr;
}

// ---- marks ------------------------------------------------------------------------------

bool RTextScroller::IsMarked(int16_t n) const {
    return n >= 0 && size_t(n) < marks_.size() && marks_[size_t(n)] == 1;
}

void RTextScroller::Mark(int16_t n) {
    if (n >= 0 && size_t(n) < marks_.size()) marks_[size_t(n)] = 1;
}

void RTextScroller::Unmark(int16_t n) {
    if (n >= 0 && size_t(n) < marks_.size()) marks_[size_t(n)] = 0;
}

void RTextScroller::clearMarks() {
    std::fill(marks_.begin(), marks_.end(), int16_t(0));
}

void RTextScroller::ClearSelection() {
    clearMarks();
    RBMOScroller::SetSelectedItem(-1);
}

int16_t RTextScroller::CountSelected() const {
    return int16_t(std::count(marks_.begin(), marks_.end(), int16_t(1)));
}

std::unique_ptr<int16_t[]> RTextScroller::GetSelectedList() const {
    const int16_t count = CountSelected();
    if (count == 0) return nullptr;
    // One extra element holds the closing 0, which no 1-based index can equal: marks 0, 1, 1 give
    // 2, 3, 0.
    auto list = std::make_unique<int16_t[]>(size_t(count) + 1);
    size_t k = 0;
    for (size_t i = 0; i < marks_.size(); ++i)
        if (marks_[i] == 1) list[k++] = int16_t(i + 1);
    list[k] = 0;
    return list;
}

void RTextScroller::SetMultipleSelection(bool on) {
    multiple_ = on ? 1 : 0;
    // Switching on keeps the present marks.
    if (on) return;
    clearMarks();
    repaintAll();
    Redraw();
}

// ---- a press on a line --------------------------------------------------------------------

void RTextScroller::ListenToMessage(RMessage& message, int value) {
    RBMOScroller::ListenToMessage(message, value);
    const uint32_t id = message.messageId;
    if ((id & ~kDoubleClickBit) != kLinePressed) return;
    pressLine(int16_t(GetTopIndex() + message.value));
    // The selected item is read after pressLine has set it. A Command press that unmarks a line
    // still reports that line, so the owner needs IsMarked to tell the two apart.
    PostToOwner(kLinePressed | (id & kDoubleClickBit), this, int16_t(GetSelectedItem()),
                message.tag);
}

void RTextScroller::pressLine(int16_t v) {
    const int32_t previous = GetSelectedItem();
    const bool command = wkxIsModifierKeyDown(kCommandKey);
    const bool shift = wkxIsModifierKeyDown(kShiftKey);
    // The pressed line's cell is repainted in every case, so that its new
    // look shows.
    if (!multiple_) {
        // The previous item may be -1, which Unmark ignores. Unmarking comes before marking so
        // that pressing the selected line again leaves it marked.
        lineToClear_ = int16_t(previous);
        Unmark(int16_t(previous));
        repaintLine(int16_t(previous));
        RBMOScroller::SetSelectedItem(v);
        Mark(v);
        repaintLine(v);
        return;
    }
    // Command alone toggles the one line and leaves the other marks. Marking makes it the anchor
    // for a later Shift press; unmarking drops the anchor.
    if (command && !shift) {
        RBMOScroller::SetSelectedItem(v);
        if (IsMarked(v)) {
            Unmark(v);
            anchor_ = -1;
        } else {
            Mark(v);
            anchor_ = v;
        }
        repaintLine(v);
        return;
    }
    // Reached with neither key or with both, which act alike: the pressed line becomes the only
    // marked one and the anchor.
    if (!shift || command) {
        clearMarks();
        repaintAll();
        RBMOScroller::SetSelectedItem(v);
        anchor_ = v;
        Mark(v);
        return;
    }
    // Shift alone: a range from the anchor.
    RBMOScroller::SetSelectedItem(v);
    // Without an anchor there is no range yet. An already marked line keeps all marks; an unmarked
    // one replaces them. Either way it becomes the anchor.
    if (anchor_ < 0) {
        if (!IsMarked(v)) {
            clearMarks();
            Mark(v);
        }
        anchor_ = v;
    } else {
        // The range replaces the earlier marks and the anchor stays put: with anchor 5, a press on
        // 2 marks 2 to 5, and a following one on 8 marks 5 to 8.
        clearMarks();
        for (int16_t n = std::min(anchor_, v); n <= std::max(anchor_, v); ++n)
            Mark(n);
    }
    repaintAll();
}

} // namespace Pictorion
