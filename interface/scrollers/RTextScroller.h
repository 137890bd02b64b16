#pragma once
// A scrolling list of text lines, one per cell: the log-in dialog's users
// and the font lists. Its lines stay sorted the way lists of names are
// (strCompareNumeric: case aside, numbers by value), it finds a line by
// name, and it selects one line or, when switched on, several with the
// Command and Shift keys. Lines are drawn in a 16-point font; a selected
// line sits on the layout image's sixth frame in light text, and a line
// that lost its selection is cleared with the fifth.

#include "framework/graphics/dcText.h"
#include "interface/scrollers/RBMOScroller.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Pictorion {

class RTextScroller : public RBMOScroller {
  public:
    // What the cells send, and what the owner hears after every press on a
    // line (bit 31 for a double click): data the scroller, value the
    // selected line, tag the press point.
    static constexpr uint32_t kLinePressed = 18355;
    // The scroller sprite's and the arrows' stage flags.
    static constexpr uint32_t kTextSpriteFlags = 0x4C00031;
    static constexpr uint32_t kTextArrowFlags = 0x800031;
    // The layout image's frames behind a selected line and over a cleared one.
    static constexpr int16_t kSelectionFrame = 6;
    static constexpr int16_t kClearingFrame = 5;
    static constexpr int16_t kFontSize = 16;
    // Left, vertically centred.
    static constexpr uint16_t kDefaultAlignment = 33;
    // The text of a selected line.
    static constexpr dcColor kSelectedTextColor = dcColorFromRGB(250, 250, 255);
    // Where a line's text starts in its cell.
    static constexpr int16_t kTextInsetLeft = 8;
    static constexpr int16_t kTextInsetTop = 4;
    // The modifier bits the selection reads from the live keyboard.
    static constexpr uint16_t kCommandKey = 2;
    static constexpr uint16_t kShiftKey = 4;

    RTextScroller(CListener* owner, uint32_t itemMessage);
    // Frees the font; the lines go with the scroller.
    ~RTextScroller() override;

    // The hot-spot list, the callbacks, the ids, the font, the cells, the
    // scroller sprite, the two frames, the arrows, one hot spot per cell,
    // the lines (sorted), the wheel; then Enable. Answers the cell count.
    int16_t SetupText(int16_t layoutImage, int16_t arrowBase, int16_t cellImageBase,
                      int16_t markerImageBase, std::vector<std::string> texts);

    // ---- the lines ----
    // Replaces every line; none is marked.
    void SetTexts(std::vector<std::string> texts);
    // Inserts the line before the first that compares at least equal.
    void AddText(std::string text);
    // Removes every line equal to the text case aside; whether any was.
    bool RemoveText(const char* text);
    // The 1-based index of the last line equal to the text case aside, 0
    // when none.
    int16_t FindText(const char* text) const;
    void SortTexts();
    // Line n, or none.
    const char* GetItem(int16_t n) const;
    const std::vector<std::string>& Texts() const { return lines_; }

    // ---- marks and selection ----
    bool IsMarked(int16_t n) const;
    void Mark(int16_t n);
    void Unmark(int16_t n);
    // Every mark off; no selected line.
    void ClearSelection();
    int16_t CountSelected() const;
    // The 1-based indices of the marked lines in order, then 0; none when
    // no line is marked.
    std::unique_ptr<int16_t[]> GetSelectedList() const;
    // Off clears the marks and repaints.
    void SetMultipleSelection(bool on);
    bool MultipleSelection() const { return multiple_ != 0; }
    int16_t Anchor() const { return anchor_; }
    int16_t LineToClear() const { return lineToClear_; }
    // The 16-point plain font of the font's family again.
    void SetDefaultFont();
    uint32_t Font() const { return font_; }
    void SetTextAlignment(uint16_t alignment) { alignment_ = alignment; }
    const void* SelectionBitmap() const { return selection_; }
    const void* ClearingBitmap() const { return clearing_; }

    // ---- changed operations ----
    void ListenToMessage(RMessage& message, int value) override;
    void DrawItem(int16_t index, const dcRect& cell, memObject* clip) override;
    void CreateArrows() override;
    void UpdateControls(int16_t state) override;
    RHotSpotItem* CreateCellHotSpots() override { return nullptr; }
    void ActivateCells() override {}
    void DeactivateCells() override {}
    void UpdateArrows() override;
    void ResetArrows() override;
    void SetSelectedItem(int32_t) override {}

  private:
    // The press on line v, as the selection rules say.
    void pressLine(int16_t v);
    void clearMarks();
    // The cell of line n goes dirty when it is on the page.
    void repaintLine(int16_t n);
    void repaintAll();
    void makeCellHotSpots();
    void findFrames();
    void setArrowsActive(bool back, bool forward);
    bool onPage(int16_t n) const;

    std::vector<std::string> lines_;
    std::vector<int16_t> marks_;
    dcFontInfo fontInfo_{};
    uint32_t font_ = 0;
    uint16_t alignment_ = kDefaultAlignment;
    const void* selection_ = nullptr;
    const void* clearing_ = nullptr;
    int16_t lineToClear_ = -1;
    int16_t multiple_ = 0;
    int16_t anchor_ = -1;
};

} // namespace Pictorion
