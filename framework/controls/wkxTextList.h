#pragma once
// Text lists: one column of UTF-8 rows with a vertical scroll bar inside the
// right edge, rows numbered from 1. wkxTextList1 keeps one selected row,
// wkxTextListN any number. A double press sends code 40 and a press that
// changes the pressed row code 41, both with the row; keys are not handled.
// Row numbers outside the list are refused.

#include "framework/controls/wkxControl.h"

#include "platform/textedit/ListView.h"

#include <memory>
#include <vector>

constexpr int16_t kwkxListScrollBarWidth = 15;
// getRowText reads at most this many bytes.
constexpr size_t kwkxListRowTextMax = 1024;

class wkxTextList : public wkxControl {
  public:
    ~wkxTextList() override;

    bool isKindOf(const wkxClassRecord& record) const override;
    void setEnabled(uint16_t enabled) override;
    // The number of rows.
    uint16_t getMaximum() const override;
    // The rows' rectangle with the scroll bar.
    dcRect getBounds() const override;
    // Every row, joined by carriage returns.
    tString getText() const override;
    uint16_t getTextLength() const override { return 0; }
    uint16_t getValue() const override { return 0; }
    bool acceptsFocus() const override { return true; }
    void setBounds(dcPoint topLeft, dcPoint bottomRight) override;
    // Rows appended or deleted at the end to make n rows, then drawn.
    void setMaximum(uint16_t n) override;
    // One row appended for each line (lines end at a carriage return).
    void setText(const char* utf8) override;
    void setValue(uint16_t) override {}
    void keyDown(const plat::EventRecord&) override {}
    void keyUp(const plat::EventRecord&) override {}
    void click(const plat::EventRecord& event, uint8_t doubleClick) override;
    void draw(wkxQDRect area) override;

    virtual void deleteRow(int16_t row);
    // {v, h} of the cell size, v in the high half.
    virtual uint32_t getCellSize() const;
    virtual tString getRowText(int16_t row) const;
    virtual int16_t getFirstVisibleRow() const;
    // Row 1 to 0xFFFE inserts there (past the end: appends); 0 or -1
    // appends.
    virtual void insertRow(int32_t row, const char* utf8);
    virtual void setRowText(int16_t row, const char* utf8);
    virtual void scrollToRow(int16_t row);

    const plat::ListView& record() const { return *list_; }
    bool hasScrollBar() const { return hasScrollBar_ != 0; }

  protected:
    // The list rectangle cut to whole rows of the font's line height.
    wkxTextList(wkxWindow* window, uint16_t id, const dcRect& rect, const char* text,
                uint8_t selectionFlags);
    bool validRow(int32_t row) const { return row >= 1 && row <= list_->rowCount(); }
    void redraw();

    int16_t hasScrollBar_ = 1;
    dcRect listRect_;
    std::unique_ptr<plat::ListView> list_;
};

class wkxTextList1 : public wkxTextList {
  public:
    wkxTextList1(wkxWindow* window, uint16_t id, const dcRect& rect, const char* text);
    bool isKindOf(const wkxClassRecord& record) const override;
    // The selected row, 0 when none.
    uint16_t getValue() const override;
    // Selects that row alone and draws.
    void setValue(uint16_t row) override;
};

class wkxTextListN : public wkxTextList {
  public:
    wkxTextListN(wkxWindow* window, uint16_t id, const dcRect& rect, const char* text);
    bool isKindOf(const wkxClassRecord& record) const override;
    // The number of selected rows.
    uint16_t getValue() const override;
    virtual uint16_t getSelectedCount() const;
    // The selected rows, ascending.
    virtual std::vector<int16_t> getSelectedRows() const;
    virtual bool isRowSelected(int16_t row) const;
    virtual void deselectAll();
    // Selects the row when the flag's low byte is non-zero, else deselects.
    virtual void selectRow(int16_t row, uint16_t flag);
    // Selects each listed row that is in the list; the count given.
    virtual int16_t selectRows(int16_t count, const int16_t* rows);
};

wkxControl* wkxMakeTextList1(wkxWindow* window, uint16_t id, const dcRect& rect, const char* text);
wkxControl* wkxMakeTextListN(wkxWindow* window, uint16_t id, const dcRect& rect, const char* text);
