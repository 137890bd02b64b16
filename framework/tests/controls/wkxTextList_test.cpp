/*
 * Exercises the list controls on a shown probe window: how they size themselves, split and edit
 * their text, answer presses, select and scroll. The tests measure in line heights, which the
 * fixture reads once from a throwaway list, so the numbers hold for whatever font is in use.
 * Presses are built by hand from a row number and handed straight to the list's click. The notices
 * that follow end up in the shared log or, where their data matters, in a window that keeps it.
 */
#include "framework/controls/wkxTextList.h"
#include "framework/tests/windows/WindowTestSetup.h"

#include "platform/gfx/GraphicsPort.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/Theme.h"

namespace {

struct Lists : WindowFixture {
    ProbeWindow* w = nullptr;
    int h = 0; // the line height of the lists
    void SetUp() override {
        WindowFixture::SetUp();
        w = shown("w", {20, 40, 300, 220});
        // Drops whatever showing the window has logged, since tests compare the log as a whole.
        log.clear();
        plat::ListView probe({0, 0, 10, 10}, false);
        h = probe.lineHeight();
    }
    // A press on a row (from 1) of the list, at a tick count.
    void pressRow(wkxTextList& list, int row, uint32_t when, uint16_t mods = 0) {
        const dcRect b = list.getBounds();
        // Aims at the middle of the row, counted from the first visible one: row 3 in an
        // unscrolled list gives top + 2h + h/2.
        const int16_t y = int16_t(b.top + (row - list.getFirstVisibleRow()) * h + h / 2);
        const dcPoint g = w->localToGlobal({int16_t(b.left + 5), y});
        plat::EventRecord r = record(plat::kMouseDown, g.x, g.y, mods);
        // The test states the tick count itself, because the time between two presses decides
        // whether they make a double press.
        r.when = when;
        list.click(r, 0);
    }
};

TEST_F(Lists, TheRectangleIsCutToWholeRowsWithTheBarInside) {
    const struct {
        int height;
        int rows;
    } cases[] = {{6 * h + h / 2, 6}, {h / 2, 1}, {h, 1}, {3 * h, 3}};
    // Heights are cut down to whole rows but not below one: 6h + h/2 keeps 6 rows, while h/2 grows
    // to 1. The view's right edge of 95 leaves 15 of the 110 for the bar.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        wkxTextList1 list(w, 1, {10, 10, 110, int16_t(10 + c.height)}, nullptr);
        EXPECT_EQ(list.getBounds(), (dcRect{10, 10, 110, int16_t(10 + c.rows * h)}));
        EXPECT_EQ(list.record().view().right, 95);
        EXPECT_EQ(list.record().visibleRows(), c.rows);
    }
    // A rectangle without width is widened to one pixel, here from 10 to 11.
    wkxTextList1 thin(w, 1, {10, 10, 10, 50}, nullptr);
    EXPECT_EQ(thin.getBounds().right, 11);
}

TEST_F(Lists, TextSplitsAtCarriageReturns) {
    const struct {
        const char* text;
        std::vector<std::string> rows;
    } cases[] = {
        {"\r", {""}},
        {"one\rtwo", {"one", "two"}},
        {"a\r\rb\r", {"a", "", "b"}},
        {"", {}},
        {"caf\xC3\xA9\r\xE6\x97\xA5", {"caf\xC3\xA9", "\xE6\x97\xA5"}},
    };
    // A return closes a row and does not start another one, so "a\r\rb\r" has three rows and not
    // four, "\r" has one empty row and "" has none.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        wkxTextListN list(w, 1, {10, 10, 110, 110}, c.text);
        ASSERT_EQ(list.getMaximum(), c.rows.size());
        for (size_t i = 0; i < c.rows.size(); ++i)
            EXPECT_EQ(list.getRowText(int16_t(i + 1)).cString(), c.rows[i]);
    }
    wkxTextListN list(w, 1, {10, 10, 110, 110}, "x\ry");
    list.setText(nullptr);
    EXPECT_EQ(std::string(list.getText().cString()), "x\ry");
    // New rows are empty and the text joins rows with returns, so "x" and "y" with two empty rows
    // read "x\ry\r\r". Lowering the count drops rows from the end.
    list.setMaximum(4);
    EXPECT_EQ(std::string(list.getText().cString()), "x\ry\r\r");
    list.setMaximum(1);
    EXPECT_EQ(std::string(list.getText().cString()), "x");
    list.setMaximum(0);
    EXPECT_EQ(list.getMaximum(), 0);
}

TEST_F(Lists, RowsInsertAndRefuseNumbersOutsideTheList) {
    wkxTextList1 list(w, 1, {10, 10, 110, 110}, "b\rc");
    // A number outside the list appends: "d", "e" and "f" go to the end, while row 1 puts "a"
    // before "b".
    list.insertRow(0, "d");
    list.insertRow(-1, "e");
    list.insertRow(1, "a");
    list.insertRow(99, "f");
    EXPECT_EQ(std::string(list.getText().cString()), "a\rb\rc\rd\re\rf");
    // The list now has six rows, so 0, 7 and -2 name none of them and change nothing; a value of 9
    // likewise leaves the selection at 0.
    list.deleteRow(0);
    list.deleteRow(7);
    list.setRowText(-2, "x");
    list.setValue(9);
    EXPECT_EQ(list.getValue(), 0);
    EXPECT_EQ(list.getRowText(7).cString(), std::string(""));
    list.setRowText(2, "B");
    list.deleteRow(3);
    EXPECT_EQ(std::string(list.getText().cString()), "a\rB\rd\re\rf");
    const std::string longRow(2000, 'r');
    list.setRowText(1, longRow.c_str());
    EXPECT_EQ(std::string(list.getRowText(1).cString()).size(), kwkxListRowTextMax);
}

TEST_F(Lists, DoubleAndChangedPressesSendTheirNotices) {
    wkxTextList1 list(w, 9, {10, 10, 110, int16_t(10 + 8 * h)}, "1\r2\r3\r4\r5\r6");
    pressRow(list, 3, 100);
    pressRow(list, 3, 110);
    pressRow(list, 5, 200);
    pressRow(list, 5, 400);
    // The first press sends two notices, 3 and 41, the quick second one sends 40, and the press on
    // row 5 sends 41. The last press sends nothing: the row is the same and 200 ticks are too many
    // for a double press.
    EXPECT_EQ(log, (Log{"w.notice 3 9", "w.notice 41 9", "w.notice 40 9", "w.notice 41 9"}));
    EXPECT_EQ(w->focusControl(), &list);
    EXPECT_EQ(list.getValue(), 5);
    list.setValue(2);
    EXPECT_EQ(list.getValue(), 2);
    // Below the last row nothing is sent.
    log.clear();
    // The rectangle holds eight rows and the text six, so this press is inside the list but under
    // its text.
    pressRow(list, 7, 600);
    EXPECT_TRUE(log.empty());
}

// Disabling deactivates the list: its selection stays but is not
// highlighted until it is enabled again.
TEST_F(Lists, EnablingActivatesTheList) {
    wkxTextList1 list(w, 9, {10, 10, 110, int16_t(10 + 4 * h)}, "1\r2\r3");
    list.setValue(2);
    const dcRect b = list.getBounds();
    // A point 40 pixels in lies beyond the one-character text, so it shows the row's background.
    const dcPoint row2{int16_t(b.left + 40), int16_t(b.top + h + h / 2)};
    const plat::RGB hilite = plat::theme::kMenuHilite;
    EXPECT_EQ(w->port()->getPixel(row2.x, row2.y), hilite);
    list.setEnabled(0);
    EXPECT_FALSE(list.record().isActive());
    EXPECT_EQ(list.getValue(), 2);
    EXPECT_NE(w->port()->getPixel(row2.x, row2.y), hilite);
    list.setEnabled(1);
    EXPECT_TRUE(list.record().isActive());
    EXPECT_EQ(w->port()->getPixel(row2.x, row2.y), hilite);
}

// Keeps code and data of each notice as one number: code 41 with row 3 becomes 41003.
struct DataProbe : ProbeWindow {
    using ProbeWindow::ProbeWindow;
    std::vector<int32_t> data;
    int16_t handleControlNotice(wkxControlNotice& n) override {
        data.push_back(n.code * 1000 + n.data);
        return 0;
    }
};

TEST_F(Lists, NoticesCarryTheRow) {
    auto* dw = new DataProbe("d", &log);
    dw->createWindow({20, 40, 300, 220}, nullptr, kwkxInFront);
    ProbeWindow* saved = w;
    // pressRow converts points through w, so w has to be the list's own window during the presses.
    w = dw;
    wkxTextList1 list(dw, 9, {10, 10, 110, int16_t(10 + 8 * h)}, "1\r2\r3\r4\r5\r6");
    pressRow(list, 3, 100);
    pressRow(list, 3, 110);
    pressRow(list, 5, 200);
    EXPECT_EQ(dw->data, (std::vector<int32_t>{3000, 41003, 40003, 41005}));
    w = saved;
}

TEST_F(Lists, ManyRowSelectionWalks) {
    wkxTextListN list(w, 1, {10, 10, 110, int16_t(10 + 8 * h)}, "a\rb\rc\rd\re");
    // Row 9 does not exist and is passed over, yet the call still answers 3. The selected rows
    // come back in ascending order, not as given.
    const int16_t rows[] = {4, 1, 9};
    EXPECT_EQ(list.selectRows(3, rows), 3);
    EXPECT_EQ(list.getSelectedRows(), (std::vector<int16_t>{1, 4}));
    EXPECT_TRUE(list.isRowSelected(4));
    EXPECT_FALSE(list.isRowSelected(2));
    EXPECT_FALSE(list.isRowSelected(0));
    // Here the value is the number of selected rows, where wkxTextList1 gives the row itself.
    EXPECT_EQ(list.getValue(), 2);
    list.selectRow(4, 0x0100); // the low byte is 0: deselect
    EXPECT_EQ(list.getSelectedCount(), 1);
    // With the command key the press adds row 3 and keeps row 1.
    pressRow(list, 3, 100, plat::kCmdKey);
    EXPECT_EQ(list.getSelectedRows(), (std::vector<int16_t>{1, 3}));
    list.deselectAll();
    EXPECT_TRUE(list.getSelectedRows().empty());
}

TEST_F(Lists, ScrollingToARow) {
    wkxTextList1 list(w, 1, {10, 10, 110, int16_t(10 + 3 * h)}, "1\r2\r3\r4\r5\r6\r7");
    EXPECT_EQ(list.getFirstVisibleRow(), 1);
    list.scrollToRow(4);
    EXPECT_EQ(list.getFirstVisibleRow(), 4);
    // Seven rows with three visible allow a first row of 7 - 3 + 1 = 5 at most.
    list.scrollToRow(7); // as far as the list allows
    EXPECT_EQ(list.getFirstVisibleRow(), 5);
    list.scrollToRow(1);
    EXPECT_EQ(list.getFirstVisibleRow(), 1);
    // The high word holds the row height and the low word the width without the bar: 100 - 15 = 85
    // here, 120 - 15 = 105 after the list is widened.
    EXPECT_EQ(list.getCellSize(), uint32_t(h) << 16 | 85u);
    list.setBounds({20, 20}, {140, int16_t(20 + 2 * h)});
    EXPECT_EQ(list.getBounds(), (dcRect{20, 20, 140, int16_t(20 + 2 * h)}));
    EXPECT_EQ(list.getCellSize(), uint32_t(h) << 16 | 105u);
}

} // namespace
