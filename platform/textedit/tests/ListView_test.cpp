/*
 * Checks a list box through its public calls: row editing, selection with modifier keys, double
 * presses, scrolling and drawing. The fixture's press() turns a row number into a point, and
 * selected() gathers the chosen rows, so most tests speak in rows rather than pixels.
 */
#include "platform/textedit/ListView.h"

#include "platform/gfx/GraphicsPort.h"

#include <gtest/gtest.h>

namespace {

using plat::ListView;

// A list of `n` rows "r0", "r1", … 16 pixels high in a view four rows tall.
struct List : ::testing::Test {
    ListView list{{0, 0, 100, 64}, true, 0, 16};
    void fill(int n) {
        for (int i = 0; i < n; ++i)
            list.insertRow(-1, "r" + std::to_string(i));
    }
    bool press(int row, uint16_t mods = 0, uint32_t ticks = 0) {
        // Points are given as v, then h. With row 5 pressed while row 3 is first, v is 2 * 16 + 4
        // = 36, inside the third visible row.
        return list.click({int16_t((row - list.firstVisible()) * 16 + 4), 20}, mods, ticks, 30);
    }
    std::vector<int> selected() const {
        std::vector<int> out;
        // Resuming at r + 1 keeps the search from finding the same row again; a negative result
        // ends it.
        for (int r = list.nextSelected(0); r >= 0; r = list.nextSelected(r + 1))
            out.push_back(r);
        return out;
    }
};

TEST_F(List, RowsInsertDeleteAndRefuseNumbersOutsideTheList) {
    fill(3);
    EXPECT_EQ(list.insertRow(0, "first"), 0);
    // A number past the end appends, so the new row becomes 4 after the four already there.
    EXPECT_EQ(list.insertRow(99, "last"), 4);
    EXPECT_EQ(list.rowText(0), "first");
    EXPECT_EQ(list.rowText(4), "last");
    EXPECT_FALSE(list.deleteRow(5));
    EXPECT_FALSE(list.deleteRow(-1));
    EXPECT_FALSE(list.setRowText(7, "x"));
    EXPECT_FALSE(list.select(7, true));
    EXPECT_EQ(list.rowText(-3), "");
    EXPECT_TRUE(list.deleteRow(0));
    EXPECT_EQ(list.rowText(0), "r0");
    EXPECT_EQ(list.rowCount(), 4);
}

TEST_F(List, PressesSelectByTheSelectionMode) {
    fill(6);
    press(1);
    press(3, plat::kShiftKey);
    EXPECT_EQ(selected(), (std::vector<int>{1, 2, 3}));
    // The command key toggles single rows: 0 joins 1 to 3, then 2 drops out.
    press(0, plat::kCmdKey);
    press(2, plat::kCmdKey);
    EXPECT_EQ(selected(), (std::vector<int>{0, 1, 3}));
    list.setSelectionFlags(ListView::kOnlyOne);
    // In single-selection mode both modifiers are ignored and only the pressed row remains.
    press(2, plat::kCmdKey | plat::kShiftKey);
    EXPECT_EQ(selected(), (std::vector<int>{2}));
    EXPECT_EQ(list.lastClick(), 2);
    // Below the last row: nothing changes.
    ListView shortList({0, 0, 100, 64}, false, 0, 16);
    shortList.insertRow(-1, "only");
    EXPECT_FALSE(shortList.click({40, 20}, 0, 0, 30));
    EXPECT_EQ(shortList.lastClick(), -1);
}

TEST_F(List, ASecondPressOnTheSameRowInTimeIsADoublePress) {
    fill(3);
    EXPECT_FALSE(press(1, 0, 100));
    // 20 ticks after the first press is within the limit of 30. The press at 125 hits another row,
    // and the one at 200 comes 75 ticks later.
    EXPECT_TRUE(press(1, 0, 120));
    EXPECT_FALSE(press(2, 0, 125));
    EXPECT_FALSE(press(2, 0, 200));
}

TEST_F(List, ScrollingStaysWithinTheRowsAndTheBarScrolls) {
    fill(10);
    EXPECT_EQ(list.visibleRows(), 4);
    list.scroll(100);
    // Ten rows with four visible leave 6 as the highest first row.
    EXPECT_EQ(list.firstVisible(), 6);
    list.scroll(-2);
    EXPECT_EQ(list.firstVisible(), 4);
    list.click({2, 105}, 0, 0, 30); // the up arrow
    EXPECT_EQ(list.firstVisible(), 3);
    list.click({60, 105}, 0, 0, 30); // the lower arrow
    EXPECT_EQ(list.firstVisible(), 4);
    // Once the rows fit the view, the first visible row must fall back to 0.
    while (list.rowCount() > 2)
        list.deleteRow(0);
    EXPECT_EQ(list.firstVisible(), 0);
}

TEST_F(List, DrawingShowsTheSelectedRowAndOnlyWhenDrawingIsOn) {
    fill(3);
    list.select(1, true);
    auto port = plat::GraphicsPort::createOffscreen(120, 70, 32);
    port->eraseRect({0, 0, 120, 70});
    plat::ListColours colours;
    list.draw(*port, {0, 0, 120, 70}, colours);
    // Drawing is still off, so the erased background shows through.
    EXPECT_EQ(port->getPixel(95, 20), plat::kWhite);
    list.setDrawing(true);
    list.draw(*port, {0, 0, 120, 70}, colours);
    // Row 1 covers y 16 to 31, so y 20 tests the selected row and y 5 the unselected row above it.
    EXPECT_EQ(port->getPixel(95, 20), colours.highlight);
    EXPECT_EQ(port->getPixel(95, 5), colours.paper);
    EXPECT_EQ(port->getPixel(108, 2), colours.arrow);
    // Inactive: the selection stays but is not highlighted.
    list.setActive(false);
    list.draw(*port, {0, 0, 120, 70}, colours);
    EXPECT_EQ(port->getPixel(95, 20), colours.paper);
    EXPECT_EQ(list.nextSelected(0), 1);
}

} // namespace
