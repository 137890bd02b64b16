#pragma once
// A list record: one column of text rows (UTF-8 bytes) in a view rectangle,
// a vertical scroll bar along its right side, a selection of rows (one at a
// time, or any with Shift for a run and Command for single rows), the last
// pressed row, double presses, scrolling by rows, and drawing on a port with
// the text library. Rows count from 0 here; out-of-range rows are refused.
// Coordinates are the port's local ones.

#include "platform/gfx/Geometry.h"
#include "platform/gfx/PixelFormat.h"
#include "platform/toolbox/Events.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

class Font;
class GraphicsPort;

struct ListColours {
    RGB ink = kBlack;
    RGB paper = kWhite;
    RGB highlight{255, 206, 84};
    RGB track{226, 230, 238};
    RGB arrow{200, 214, 240};
    RGB thumb{122, 172, 222};
    RGB edge{58, 66, 92};
};

class ListView {
  public:
    // Selection flags: only one row selected at a time.
    static constexpr uint8_t kOnlyOne = 0x80;
    static constexpr int kScrollBarWidth = 15;

    // Cell height 0 takes the font's line height; a width of 0 the view's.
    ListView(const Rect& view, bool scrollBar, int cellWidth = 0, int cellHeight = 0);
    ~ListView();
    ListView(const ListView&) = delete;
    ListView& operator=(const ListView&) = delete;

    void setFont(std::shared_ptr<Font> font);
    int lineHeight() const;

    // ---- rows ----
    int rowCount() const { return int(rows_.size()); }
    // Inserts before `row` (past the end: appends); the row's number.
    int insertRow(int row, std::string_view text);
    bool deleteRow(int row);
    void deleteAll();
    bool setRowText(int row, std::string_view text);
    // Empty for a row out of range.
    std::string rowText(int row) const;

    // ---- selection ----
    void setSelectionFlags(uint8_t flags) { flags_ = flags; }
    uint8_t selectionFlags() const { return flags_; }
    bool isSelected(int row) const;
    bool select(int row, bool on);
    // The first selected row at or after `from`; -1 when none.
    int nextSelected(int from) const;
    int lastClick() const { return lastClick_; }
    // An inactive list keeps its selection but does not highlight it.
    void setActive(bool on) { active_ = on; }
    bool isActive() const { return active_; }
    // The row under a local point; -1 outside the rows.
    int rowAt(Point local) const;

    // A press at a local point with the event's modifiers at `ticks`: true
    // for a double press on the same row within `doubleTicks`.
    bool click(Point local, uint16_t modifiers, uint32_t ticks, uint32_t doubleTicks);

    // ---- view ----
    const Rect& view() const { return view_; }
    void setView(const Rect& view) { view_ = view; scroll(0); }
    int cellWidth() const { return cellWidth_ ? cellWidth_ : view_.width(); }
    int cellHeight() const { return cellHeight_ ? cellHeight_ : lineHeight(); }
    void setCellSize(int width, int height);
    int visibleRows() const;
    int firstVisible() const { return top_; }
    // Moves the first visible row by `rows`, kept within the list.
    void scroll(int rows);
    bool hasScrollBar() const { return scrollBar_; }
    Rect scrollBarRect() const;
    void setDrawing(bool on) { drawing_ = on; }
    bool drawing() const { return drawing_; }

    // Draws the rows, their selection and the scroll bar inside `area`; the
    // view's part below the last row is painted in the paper colour.
    void draw(GraphicsPort& port, const Rect& area, const ListColours& colours) const;

  private:
    void clickScrollBar(Point local);

    Rect view_;
    bool scrollBar_;
    int cellWidth_;
    int cellHeight_;
    std::vector<std::string> rows_;
    std::vector<uint8_t> selected_;
    uint8_t flags_ = 0;
    int top_ = 0;
    int lastClick_ = -1;
    int anchor_ = -1;
    uint32_t lastClickTicks_ = 0;
    bool drawing_ = false;
    bool active_ = true;
    std::shared_ptr<Font> font_;
};

} // namespace plat
