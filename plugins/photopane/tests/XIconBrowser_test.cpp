// The thumbnail grid: layout and scrolling, the selection walk, keys, the
// wheel, mouse tracking and the double click's command, over a window
// from an interface file with a 240 x 200 items area.

#include "plugins/photopane/XIconBrowser.h"

#include "frameworks/albumport/XWindow.h"

#include "platform/core/runloop/RunLoop.h"
#include "platform/hitoolbox/InterfaceFile.h"
#include "platform/hitoolbox/StandardControls.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/WindowServer.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// Drives a live grid control with made-up events and reads back its current index, document
// origin, scroll bar and drawn cells. The fixture builds the window first and the grid inside it,
// then attaches a source of numbered items, a renderer that records what it is asked to draw and a
// delegate that counts notices. Keys go straight to the control, while the mouse and the wheel go
// through the window, which has to find the control by position. The expected numbers follow from
// a 240 x 200 view with two items per row, so cells are 120 square unless a test changes that. The
// final test needs no window and checks how a command is delivered.
constexpr UInt32 kGrid = plat::osType("GRID");

class Items : public XIconBrowser::XDataSource {
  public:
    int count = 0;
    int GetIconCount() override { return count; }
    // The pointer only carries a number and must not be dereferenced. One is added so that item 0
    // is not a null pointer; the renderer takes it off again, so index 4 travels as 5 and is
    // recorded as 4.
    const void* GetIconAtIndex(int index) override { return reinterpret_cast<const void*>(intptr_t(index + 1)); }
};

class Delegate : public XIconBrowser::XDelegate {
  public:
    std::set<int> disabled;
    int notices = 0;
    bool IsIconEnabled(int index) override { return !disabled.count(index); }
    void IconSelectionDidChange() override { ++notices; }
};

class Renderer : public XIconBrowser::XRenderer {
  public:
    std::vector<std::pair<int, XIconBrowser::IconState>> drawn;
    void DrawIcon(plat::DrawContext& cg, const plat::CGRect& cell, XIconBrowser::IconState state,
                  const void* item) override {
        drawn.push_back({int(reinterpret_cast<intptr_t>(item)) - 1, state});
        cg.setFillColor(0.2, 0.5, 0.9, 1);
        cg.fillRect(cell);
    }
};

// Replaces the sending of the command by a count, so a test can tell how often a double click
// fired without any command event going out.
class CountingGrid : public XIconBrowser {
  public:
    using XIconBrowser::XIconBrowser;
    int commands = 0;
    void SendCommand() override { ++commands; }
};

class Grid : public ::testing::Test {
  protected:
    std::shared_ptr<plat::VirtualClock> clock = std::make_shared<plat::VirtualClock>();
    std::unique_ptr<plat::InterfaceFile> nib;
    std::unique_ptr<XWindow> window;
    std::unique_ptr<CountingGrid> grid;
    Items items;
    Delegate delegate;
    Renderer renderer;

    // The run loop, events and window server are global to the process, so they are reset before
    // anything is built on them. The control classes are registered before the interface file's
    // window is made, and the window must exist before the grid, which is constructed from it with
    // its control's signature and number.
    void SetUp() override {
        plat::RunLoop::resetMain(clock);
        plat::resetEvents();
        plat::resetWindowServer(520, 340);
        ASSERT_TRUE(plat::registerStandardControlClasses());
        ASSERT_EQ(plat::InterfaceFile::open(std::filesystem::path(DAUBERY_TEST_FIXTURES) / "Grid.plist", nib),
                  noErr);
        window = std::make_unique<XWindow>(nullptr, nib.get(), "Grid");
        window->Show(true);
        grid = std::make_unique<CountingGrid>(window.get(), kGrid, 1);
    }
    // The grid goes before the window it lives in. It also has to go here and not with the
    // fixture's members: these are destroyed last declared first, so the items, delegate and
    // renderer would disappear while the grid was still attached to them. The tracker is global
    // and is cleared so that no later test inherits it.
    void TearDown() override {
        XIconBrowser::SetPointTracker(nullptr);
        grid.reset();
        window.reset();
        plat::resetWindowServer();
    }
    // The reload comes last because it reads the count and, when empty selection is not allowed,
    // asks the delegate which items are enabled. Set the disabled items before calling this if the
    // first selection matters.
    void attach(int count, bool withDelegate = true) {
        items.count = count;
        grid->AttachDataSource(&items);
        grid->AttachRenderer(&renderer);
        if (withDelegate) grid->AttachDelegate(&delegate);
        grid->ReloadIcons();
    }
    // Sends to the control's own target, so the grid needs no keyboard focus. The codes the tests
    // use are 28 to 31 for left, right, up and down, 1 and 4 for Home and End, and 11 and 12 for
    // Page Up and Page Down.
    void key(UInt8 character) {
        plat::CarbonEvent e(plat::kClassKeyboard, plat::kKeyKindRawDown);
        e.set<uint32_t>(plat::kParamKeyCharCode, character);
        grid->MacControl()->target().send(e);
    }
    // Adds the window's content origin and the items area's origin to a point of the view. The
    // result is built vertical first, which is why y comes before x.
    plat::Point global(double x, double y) const {
        const Rect& content = window->MacWindow()->contentBounds();
        const plat::CGRect itemsRect = grid->GetItemsRect();
        return {int16_t(content.top + itemsRect.origin.y + y), int16_t(content.left + itemsRect.origin.x + x)};
    }
    // The centre of a cell of the view, globally.
    plat::Point cellCentre(int index) const {
        // Index 3 with two per row is row 1, column 1, so its centre is (180, 180) while the
        // document is at the top. The document's origin turns negative as the grid scrolls, and
        // adding it moves the point up with the cells.
        const int row = index / grid->GetItemsPerRow(), column = index % grid->GetItemsPerRow();
        return global((column + 0.5) * grid->GetCellWidth(),
                      (row + 0.5) * grid->GetCellHeight() + grid->GetDocumentRect().origin.y);
    }
    void press(plat::Point where, uint32_t clicks, std::vector<plat::Point> drag = {}) {
        // The tracker is set before the event is sent and plays the whole drag in place of a real
        // mouse. Every drag point is stepped through, then the last one again as the release: a
        // drag over A, B gives A, B, B and returns B, and without a drag the press point itself is
        // the release. It captures by value because it stays installed after this method returns.
        XIconBrowser::SetPointTracker([drag, where](const std::function<void(plat::Point)>& step) {
            for (plat::Point p : drag)
                step(p);
            const plat::Point up = drag.empty() ? where : drag.back();
            step(up);
            return up;
        });
        plat::CarbonEvent e(plat::kClassMouse, plat::kMouseKindDown);
        e.set(plat::kParamMouseLocation, where);
        e.set<uint16_t>(plat::kParamMouseButton, 1);
        e.set<uint32_t>(plat::kParamClickCount, clicks);
        window->MacWindow()->target().send(e);
    }
    // The point (10, 10) lies inside the items area, so the window can route the event to the
    // grid. A negative delta scrolls towards the end of the document.
    void wheel(int32_t delta, uint16_t axis = 1) {
        plat::CarbonEvent e(plat::kClassMouse, plat::kMouseKindWheel);
        e.set(plat::kParamMouseLocation, global(10, 10));
        e.set<uint16_t>(plat::kParamWheelAxis, axis);
        e.set<int32_t>(plat::kParamWheelDelta, delta);
        window->MacWindow()->target().send(e);
    }
    double originY() const { return grid->GetDocumentRect().origin.y; }
};

TEST_F(Grid, LayoutFollowsTheItemsAndTheItemsPerRow) {
    // Zero items: nothing to scroll, nothing to select.
    attach(0);
    EXPECT_EQ(grid->GetRowCount(), 0);
    EXPECT_EQ(grid->GetDocumentRect().size.height, 0);
    // The control holds its maximum at its minimum when everything fits.
    EXPECT_EQ(grid->GetScrollBar()->GetMaximum(), 0);
    for (UInt8 k : {UInt8(28), UInt8(29), UInt8(30), UInt8(31), UInt8(1), UInt8(4)})
        key(k);
    EXPECT_EQ(grid->GetCurrentIndex(), -1);
    EXPECT_EQ(originY(), 0);

    // One short row stays at the top; square cells of half the width.
    items.count = 1;
    grid->ReloadIcons();
    EXPECT_EQ(grid->GetCellWidth(), 120);
    EXPECT_EQ(grid->GetCellHeight(), 120);
    EXPECT_EQ(originY(), 0);

    // Scrolled to the end, then more per row: the last row ends at the
    // view's bottom, or the document starts at the top.
    items.count = 20;
    grid->ReloadIcons();
    grid->ScrollToIcon(19);
    // Twenty items make ten rows of 120, a document 1200 tall; less the 200 of the view, 1000 is
    // the furthest it scrolls.
    EXPECT_EQ(originY(), -1000);
    EXPECT_EQ(grid->GetScrollBar()->GetValue(), 1000);
    grid->SetItemsPerRow(4);
    EXPECT_EQ(grid->GetCellHeight(), 60);
    // Now five rows of 60 make 300, so the old offset of 1000 is cut to 300 - 200 = 100. With ten
    // per row, two rows of 24 fit and the offset drops to 0.
    EXPECT_EQ(originY(), -100);
    grid->SetItemsPerRow(10);
    EXPECT_EQ(originY(), 0);
    grid->SetItemsPerRow(0);
    EXPECT_EQ(grid->GetItemsPerRow(), 1);
    // One per row: cells as wide as the view but no taller than it.
    EXPECT_EQ(grid->GetCellWidth(), 240);
    EXPECT_EQ(grid->GetCellHeight(), 200);
}

TEST_F(Grid, ArrowsMoveTheSelectionAndSkipDisabledItems) {
    struct Case {
        const char* what;
        int count;
        std::set<int> disabled;
        int from;
        UInt8 arrow;
        int expected;
    };
    // Six items stand in rows 0-1, 2-3 and 4-5. Down from 3 among five items would reach 5 and is
    // held at 4. With 2 disabled, right from 1 goes on to 3; with 3 and 4 disabled out of five,
    // right from 2 runs off the end and the selection becomes -1.
    const Case cases[] = {
        {"right at a row's end goes to the next row", 6, {}, 1, 29, 2},
        {"left on item 0 stays", 6, {}, 0, 28, 0},
        {"up on the first row goes to item 0", 6, {}, 1, 30, 0},
        {"down on the last row keeps the column", 6, {}, 5, 31, 5},
        {"down stops at the last item", 5, {}, 3, 31, 4},
        {"left from none goes to the last item", 6, {}, -1, 28, 5},
        {"down from none goes to item 0", 6, {}, -1, 31, 0},
        {"onto a disabled item skips on", 6, {2}, 1, 29, 3},
        {"none enabled left that way empties", 5, {3, 4}, 2, 29, -1},
        {"backwards skips backwards", 6, {2}, 3, 28, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        delegate.disabled = c.disabled;
        attach(c.count);
        grid->SetCurrentIndex(c.from);
        // All cases run on the same grid, so this makes sure that the start is the case's own and
        // not what the previous one left selected.
        ASSERT_EQ(grid->GetCurrentIndex(), c.from);
        key(c.arrow);
        EXPECT_EQ(grid->GetCurrentIndex(), c.expected);
    }
}

TEST_F(Grid, HomeEndAndPageKeysScrollWithoutSelecting) {
    attach(20);
    grid->SetCurrentIndex(2);
    key(4); // End
    EXPECT_EQ(originY(), -1000);
    key(1); // Home
    EXPECT_EQ(originY(), 0);
    key(12); // Page Down: the row after the next comes to the bottom
    // Row 2 ends at 3 x 120 = 360, and 360 - 200 puts that edge on the view's bottom.
    EXPECT_EQ(originY(), -160);
    key(11); // Page Up
    EXPECT_EQ(originY(), 0);
    EXPECT_EQ(grid->GetCurrentIndex(), 2);
    // The selection by arrows follows into view.
    key(4);
    key(31);
    EXPECT_EQ(grid->GetCurrentIndex(), 4);
    // Down from item 2 reaches item 4 in row 2, which lies above the view after End. The grid
    // scrolls back just until the row's top, 2 x 120, meets the view's top.
    EXPECT_EQ(originY(), -240);
}

TEST_F(Grid, TheWheelScrollsBySixthsOfACellOnlyWhenTheDocumentIsTaller) {
    attach(1);
    wheel(-3);
    EXPECT_EQ(originY(), 0);
    EXPECT_EQ(grid->GetScrollBar()->GetValue(), 0);

    items.count = 20;
    grid->ReloadIcons();
    wheel(-3);
    // One wheel unit is a sixth of the 120 cell, 20, so three units move 60.
    EXPECT_EQ(grid->GetScrollBar()->GetValue(), 60);
    EXPECT_EQ(originY(), -60);
    wheel(3);
    EXPECT_EQ(originY(), 0);
    wheel(3); // held at the minimum
    EXPECT_EQ(originY(), 0);
    wheel(-3, 0); // the other axis
    EXPECT_EQ(originY(), 0);
    wheel(-1000);
    EXPECT_EQ(originY(), -1000);
}

TEST_F(Grid, EmptySelectionNotAllowedSelectsTheFirstEnabledItemOnReload) {
    grid->SetAllowsEmptySelection(false);
    delegate.disabled = {0, 1};
    attach(6);
    EXPECT_EQ(grid->GetCurrentIndex(), 2);
    // The selection made by the reload counts as a change and is notified like any other.
    EXPECT_EQ(delegate.notices, 1);
    grid->SetCurrentIndex(2); // no change, no notice
    EXPECT_EQ(delegate.notices, 1);
    grid->ClearSelection(); // not allowed
    EXPECT_EQ(grid->GetCurrentIndex(), 2);
}

TEST_F(Grid, AClickSelectsOnceAndADragKeepsTheFirstItem) {
    grid->SetAllowsEmptySelection(false);
    attach(6);
    ASSERT_EQ(grid->GetCurrentIndex(), 0);
    // The reload has already selected item 0 and may have given notice of it, so the press is
    // measured from here.
    const int before = delegate.notices;
    press(cellCentre(3), 1, {cellCentre(2), cellCentre(1), cellCentre(5)});
    EXPECT_EQ(grid->GetCurrentIndex(), 3);
    // Heard once, at the release.
    EXPECT_EQ(delegate.notices, before + 1);
    EXPECT_TRUE(grid->GetFocusPart() == XIconBrowser::kItemsPart);

    // A press on a disabled item keeps the selection.
    delegate.disabled = {4};
    press(cellCentre(4), 1);
    EXPECT_EQ(grid->GetCurrentIndex(), 3);
    EXPECT_EQ(grid->commands, 0);
}

TEST_F(Grid, ADoubleClickSendsTheCommandOnceWhileAnItemIsSelected) {
    // With empty selection allowed a click on an item leaves none.
    attach(6);
    grid->SetCurrentIndex(1);
    press(cellCentre(1), 1);
    EXPECT_EQ(grid->GetCurrentIndex(), -1);
    press(cellCentre(1), 2);
    EXPECT_EQ(grid->commands, 0);

    grid->SetAllowsEmptySelection(false);
    grid->SetCurrentIndex(-1);
    grid->SetCurrentIndex(1);
    press(cellCentre(1), 1);
    press(cellCentre(1), 2);
    EXPECT_EQ(grid->commands, 1);
}

TEST_F(Grid, OnlyTheVisibleCellsAreDrawnWithTheirState) {
    delegate.disabled = {1};
    attach(20);
    grid->SetCurrentIndex(0);
    // Item 5 is in row 2, whose bottom at 360 scrolls the view to 160 through 360. That cuts into
    // row 1 and takes all of row 2, so items 2 to 5 are drawn, while the selected item 0 and the
    // disabled item 1 are out of sight.
    grid->ScrollToIcon(5); // rows 1 and 2 show
    renderer.drawn.clear();
    grid->RedrawNow();
    using S = XIconBrowser::IconState;
    const std::vector<std::pair<int, S>> expected = {
        {2, S::kIconNormal}, {3, S::kIconNormal}, {4, S::kIconNormal}, {5, S::kIconNormal}};
    EXPECT_EQ(renderer.drawn, expected);
    grid->ScrollToIcon(0);
    renderer.drawn.clear();
    grid->RedrawNow();
    ASSERT_GE(renderer.drawn.size(), 2u);
    EXPECT_EQ(renderer.drawn[0].second, S::kIconSelected);
    EXPECT_EQ(renderer.drawn[1].second, S::kIconDisabled);
}

TEST_F(Grid, ACellSizeOfZeroHasNoRowsAndNothingToReach) {
    // A second control of the same window, whose items area gives a cell width of 0. Row and hit
    // calculations divide by the cell size, so each query has to answer with nothing instead, and
    // the keys must find no item to move to despite the ten in the source.
    CountingGrid narrow(window.get(), kGrid, 2);
    items.count = 10;
    narrow.AttachDataSource(&items);
    narrow.AttachRenderer(&renderer);
    narrow.ReloadIcons();
    EXPECT_EQ(narrow.GetCellWidth(), 0);
    EXPECT_EQ(narrow.GetRowCount(), 0);
    EXPECT_EQ(narrow.GetVisibleRows(), 0);
    EXPECT_EQ(narrow.IndexAtDocumentPoint(1, 1), -1);
    plat::CarbonEvent e(plat::kClassKeyboard, plat::kKeyKindRawDown);
    for (uint32_t k : {29u, 31u, 4u, 12u}) {
        e.set<uint32_t>(plat::kParamKeyCharCode, k);
        narrow.MacControl()->target().send(e);
    }
    EXPECT_EQ(narrow.GetCurrentIndex(), -1);
    renderer.drawn.clear();
    narrow.RedrawNow();
    EXPECT_TRUE(renderer.drawn.empty());
}

TEST_F(Grid, FocusPartsAndAttachments) {
    struct Case {
        SInt16 part;
        SInt16 answer;
    };
    // The rows are asked of one grid in turn, so each starts from the focus the row before it
    // left; reordering them can change the answers.
    const Case cases[] = {{129, 129}, {5, 129}, {-1, 0}, {-2, 129}, {0, 0}, {7, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(grid->SetFocusPart(c.part, false), c.answer) << c.part;

    Items other;
    grid->AttachDataSource(&items);
    EXPECT_EQ(items.GetIconBrowser(), grid.get());
    grid->AttachDataSource(&other);
    EXPECT_EQ(items.GetIconBrowser(), nullptr);
    EXPECT_EQ(other.GetIconBrowser(), grid.get());
    // The local source dies at the end of this test, but the grid lives until the fixture is torn
    // down, so it is given back the source that outlives the test.
    grid->AttachDataSource(&items);
}

TEST(XActor, ACommandWithATargetWaitsInTheQueue) {
    plat::resetEvents();
    struct Actor : XActor {
        ControlRef GetCommandControl() override { return nullptr; }
        UInt32 GetCommandAttributes() override { return 2; }
    } actor;
    actor.SetCommandID(plat::osType("ok  "));
    int handled = 0;
    auto handler = plat::events().applicationTarget().install(
        {{plat::kClassCommand, plat::kCommandKindProcess}},
        [&](plat::EventHandlerCall&, plat::CarbonEvent& e) {
            plat::HICommand command;
            e.get(plat::kParamDirectObject, &command);
            if (command.commandID == plat::osType("ok  ") && command.attributes == 2) ++handled;
            return plat::kNoErr;
        });
    actor.SendCommand(); // at once
    EXPECT_EQ(handled, 1);
    actor.SetCommandTarget(&plat::events().applicationTarget());
    actor.SendCommand(); // queued
    EXPECT_EQ(handled, 1);
    plat::EventRecord record;
    // Taking the next event is what dispatches the queued command; a wait of 0 returns at once if
    // there is nothing to take.
    plat::events().waitNextEvent(plat::kEveryEvent, 0, &record);
    EXPECT_EQ(handled, 2);
    // The handler holds references to this test's locals and would outlive them in the global
    // application target.
    plat::EventTarget::remove(handler);
}

} // namespace
