// The list browser, the pop-up button and the icon registry: the model
// behind the browser's calls, its presses, keys and wheel, and the
// pictures of an outline, a table and a pop-up button.

#include "platform/hitoolbox/DataBrowser.h"
#include "platform/hitoolbox/IconRegistry.h"
#include "platform/hitoolbox/PopupButton.h"
#include "platform/hitoolbox/tests/FreshWindowServer.h"

#include "platform/core/tests/TempFolder.h"
#include "platform/display/tests/GoldenImage.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/WindowServer.h"

#include "daubery_build/SourcePath.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace plat {
namespace {

// Found from this source's own folder, so the tests do not depend on the working directory.
std::string golden(const char* name) {
    return (daubery_build::sourcePathOf(__FILE__).parent_path() / "golden" / name).string();
}

// Each of these is both a column's id and the property that itemData is asked for to fill the
// column's cells.
constexpr DataBrowserPropertyID kName = osType("name"), kKind = osType("kind"),
                                kSize = osType("size"), kDone = osType("done");

// A small tree of named items: ids 1.., each with its children and cells.
struct Tree {
    struct Entry {
        std::string name, kind;
        int32_t size = 0;
        bool done = false;
        bool selectable = true;
        // An entry with children is a container; there is no separate flag for it.
        std::vector<DataBrowserItemID> children;
    };
    std::map<DataBrowserItemID, Entry> items;
    std::vector<DataBrowserItemID> top;
    // Every notice in the order it came. Tests clear it before the step whose notices they count.
    std::vector<std::pair<DataBrowserItemID, DataBrowserItemNotification>> notices;
    bool sortable = true;

    // The callbacks are static functions without user data, so they reach the tree through this
    // pointer. It must be set before the browser can call back and stay set until the browser is
    // disposed of.
    static Tree* current;
    HIControlRef browser = nullptr;

    static OSStatus itemData(HIControlRef, DataBrowserItemID id, DataBrowserPropertyID property,
                             DataBrowserItemDataRef data, bool setValue) {
        Tree& t = *current;
        // The tree is read only: a request to store a value is refused.
        if (setValue) return kDataBrowserPropertyNotSupported;
        // Answered before the lookup, because the containers asked about include the root and the
        // target, which have no entry in items. One flag therefore serves all containers.
        if (property == kDataBrowserContainerIsSortableProperty)
            return setDataBrowserItemDataBooleanValue(data, t.sortable);
        auto it = t.items.find(id);
        if (it == t.items.end()) return kDataBrowserPropertyNotSupported;
        const Entry& e = it->second;
        switch (property) {
        case kDataBrowserItemIsContainerProperty:
            return setDataBrowserItemDataBooleanValue(data, !e.children.empty());
        case kDataBrowserItemIsSelectableProperty:
            return setDataBrowserItemDataBooleanValue(data, e.selectable);
        case kName:
            return setDataBrowserItemDataText(data, e.name);
        case kKind:
            return setDataBrowserItemDataText(data, e.kind);
        case kSize:
            return setDataBrowserItemDataValue(data, e.size);
        case kDone:
            return setDataBrowserItemDataBooleanValue(data, e.done);
        default:
            return kDataBrowserPropertyNotSupported;
        }
    }
    static bool compare(HIControlRef, DataBrowserItemID a, DataBrowserItemID b,
                        DataBrowserPropertyID property) {
        const Entry& x = current->items[a];
        const Entry& y = current->items[b];
        // Ascending by size for the size column and by name for any other; a decreasing order is
        // left to the browser.
        if (property == kSize) return x.size < y.size;
        return x.name < y.name;
    }
    static void notify(HIControlRef c, DataBrowserItemID id, DataBrowserItemNotification message) {
        Tree& t = *current;
        // Recorded before any items are added, so an opening stands ahead of the notices that its
        // own additions bring.
        t.notices.push_back({id, message});
        if (message != kDataBrowserContainerOpened) return;
        // The target (the tree itself, id 1000) holds the top level.
        if (id == 1000)
            addDataBrowserItems(c, 0, t.top, 0);
        else
            addDataBrowserItems(c, id, t.items[id].children, 0);
    }
    size_t count(DataBrowserItemNotification message) const {
        size_t n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (auto& [id, m] : notices)
            n += m == message;
        return n;
    }
};
Tree* Tree::current = nullptr;

class Browser : public ::testing::Test {
  protected:
    // Time moves only when a test advances it, which makes the double-click checks exact.
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    Tree tree;
    WindowRef window = nullptr;
    HIControlRef browser = nullptr;

    void SetUp() override {
        testing::freshWindowServer(240, 160);
        RunLoop::resetMain(clock);
        resetEvents();
        windowServer().hideMenuBar(); // the pictures show the window alone
        ASSERT_TRUE(registerDataBrowserClass());
        ASSERT_TRUE(registerPopupButtonClass());
        // Set before the browser exists, since its callbacks go through this pointer.
        Tree::current = &tree;
        WindowSpec spec;
        spec.windowClass = WindowClass::Plain;
        spec.content = {0, 0, 240, 160};
        window = windowServer().createWindow(spec);
        browser = createDataBrowserControl(window, {4, 4, 236, 156});
        ASSERT_NE(browser, nullptr);
        DataBrowserCallbacks callbacks;
        // Gives the callbacks not set below their initial state.
        initDataBrowserCallbacks(&callbacks);
        callbacks.itemData = Tree::itemData;
        callbacks.itemCompare = Tree::compare;
        callbacks.itemNotification = Tree::notify;
        ASSERT_EQ(setDataBrowserCallbacks(browser, callbacks), kNoErr);
        tree.browser = browser;
    }
    void TearDown() override {
        testing::disposeEveryWindow(); // the browser's items are told while the tree is there
        Tree::current = nullptr;
    }

    void add(DataBrowserItemID id, std::string name, DataBrowserItemID parent = 0,
             std::string kind = "", int32_t size = 0, bool done = false) {
        // Assigns a whole new entry with no children, so a parent has to be added before its
        // children; added after them, it would lose them.
        tree.items[id] = {std::move(name), std::move(kind), size, done, true, {}};
        if (parent)
            tree.items[parent].children.push_back(id);
        else
            tree.top.push_back(id);
    }
    // A two-level outline: three folders, the first and third with items.
    void outline() {
        // Pets gets no children and so is not a container, which the tests use for the refused
        // opening and for a row between two folders.
        add(1, "Summer");
        add(2, "Pets");
        add(3, "Trips");
        add(11, "Beach", 1);
        add(12, "Sandcastle", 1);
        add(31, "Mountain", 3);
        addDataBrowserListViewColumn(browser, {kName, DataBrowserColumnType::Text, "Albums", 200});
        setDataBrowserListViewDisclosureColumn(browser, kName);
        // Comes last: setting the target opens it, and notify then adds the tree's top level as it
        // stands at that moment.
        setDataBrowserTarget(browser, 1000);
    }
    // A four-column table of songs.
    void table() {
        // The names run in the reverse of their alphabetical order, so sorting by name shows at
        // once. The sizes give a different order again.
        add(1, "Sunny Day", 0, "Song", 180, true);
        add(2, "Rain Dance", 0, "Song", 95, false);
        add(3, "Moon Walk", 0, "Tune", 240, true);
        add(4, "Apple Tree", 0, "Song", 60, false);
        // The widths matter to the header presses, which work out a column's place from them.
        addDataBrowserListViewColumn(browser, {kName, DataBrowserColumnType::Text, "Name", 90});
        addDataBrowserListViewColumn(browser, {kKind, DataBrowserColumnType::Text, "Kind", 50});
        addDataBrowserListViewColumn(browser, {kSize, DataBrowserColumnType::Text, "Time", 50});
        addDataBrowserListViewColumn(browser, {kDone, DataBrowserColumnType::CheckBox, "Use", 27});
        setDataBrowserTarget(browser, 1000);
    }
    std::vector<DataBrowserItemID> rows() {
        std::vector<DataBrowserItemID> out;
        DataBrowserItemID id = 0;
        // Rows are asked for by number until one is refused, so this is the visible order, with
        // the items of closed containers left out.
        for (uint32_t r = 0; getDataBrowserTableViewItemID(browser, r, &id) == kNoErr; ++r)
            out.push_back(id);
        return out;
    }
    std::vector<DataBrowserItemID> selection() {
        std::vector<DataBrowserItemID> out;
        getDataBrowserItems(browser, 0, true, DataBrowserItemState::Selected, &out);
        return out;
    }
    // A press at a point of the rows' area: the row's middle, x from the left.
    void pressRow(uint32_t row, int x = 60, uint32_t modifiers = 0) {
        // Works from the scrolled position: with rows of 20 starting at 10 and a scroll of 30, row
        // 2 is pressed at 10 + 40 - 30 + 10 = 30. The row need not exist; a number past the last
        // one presses the empty area below.
        const Rect r = dataBrowserRowsRect(browser);
        uint16_t h = 0;
        getDataBrowserTableViewRowHeight(browser, &h);
        uint32_t top = 0;
        getDataBrowserScrollPosition(browser, &top, nullptr);
        // A Point takes the vertical coordinate first.
        press(Point{int16_t(r.top + int(row * h) - int(top) + h / 2), int16_t(r.left + x)}, modifiers);
    }
    void press(Point local, uint32_t modifiers = 0) {
        handleCustomControlClick(browser, local, modifiers);
    }
    void pressKey(uint32_t character, uint32_t modifiers = 0) {
        // Sent straight to the browser's own target, without passing through the window.
        CarbonEvent e(kClassKeyboard, kKeyKindRawDown);
        e.set(kParamKeyCharCode, character);
        e.set(kParamKeyModifiers, modifiers);
        browser->target().send(e);
    }
    const Surface& picture() {
        // The order matters: the control draws into its window's port, the flush hands that to the
        // window server, and only composing puts it on the screen that is returned.
        windowServer().show(window);
        drawCustomControl(browser);
        windowServer().flushPort(window);
        windowServer().compose();
        return windowServer().screen();
    }
};

TEST_F(Browser, TheTargetOpensAndContainersAddTheirItemsUnderThem) {
    outline();
    EXPECT_EQ(rows(), (std::vector<DataBrowserItemID>{1, 2, 3}));
    // The children come from notify while the container opens, so the rows are complete when the
    // call returns.
    ASSERT_EQ(openDataBrowserContainer(browser, 1), kNoErr);
    EXPECT_EQ(rows(), (std::vector<DataBrowserItemID>{1, 11, 12, 2, 3}));
    EXPECT_TRUE(isDataBrowserItemOpen(browser, 1));
    EXPECT_EQ(openDataBrowserContainer(browser, 2), kParamErr); // no container

    uint32_t n = 0;
    // Without recursion only the three top items count. With it 11 and 12 are added, but not 31:
    // Trips was never opened, so the browser has not been given its item.
    getDataBrowserItemCount(browser, 0, false, DataBrowserItemState::Any, &n);
    EXPECT_EQ(n, 3u);
    getDataBrowserItemCount(browser, 0, true, DataBrowserItemState::Any, &n);
    EXPECT_EQ(n, 5u);
    getDataBrowserItemCount(browser, 0, true, DataBrowserItemState::Open, &n);
    EXPECT_EQ(n, 1u);

    // Closing takes the items below away, the selected among them too.
    setDataBrowserSelectedItems(browser, {12}, DataBrowserSetOption::Assign);
    // Leaves only the notices of the closing to be counted: one item deselected, one change of the
    // selection, one container closed.
    tree.notices.clear();
    closeDataBrowserContainer(browser, 1);
    EXPECT_EQ(rows(), (std::vector<DataBrowserItemID>{1, 2, 3}));
    EXPECT_TRUE(selection().empty());
    EXPECT_EQ(tree.count(kDataBrowserItemDeselected), 1u);
    EXPECT_EQ(tree.count(kDataBrowserSelectionSetChanged), 1u);
    EXPECT_EQ(tree.count(kDataBrowserContainerClosed), 1u);

    // A new target empties the browser first.
    setDataBrowserTarget(browser, 0);
    EXPECT_TRUE(rows().empty());
}

TEST_F(Browser, SortingGoesThroughTheComparisonAndAHeaderPressSortsThenReverses) {
    table();
    EXPECT_EQ(rows(), (std::vector<DataBrowserItemID>{1, 2, 3, 4})); // unsorted: as added
    uint16_t header = 0;
    getDataBrowserListViewHeaderBtnHeight(browser, &header);
    const Rect r = dataBrowserRowsRect(browser);
    // Half the header's height above the first row, and 10 pixels into the column. The Time column
    // starts after the 90 and 50 of the two before it.
    const Point onName{int16_t(r.top - header / 2), int16_t(r.left + 10)};
    const Point onTime{int16_t(r.top - header / 2), int16_t(r.left + 90 + 50 + 10)};
    press(onName);
    // Apple Tree, Moon Walk, Rain Dance, Sunny Day.
    EXPECT_EQ(rows(), (std::vector<DataBrowserItemID>{4, 3, 2, 1}));
    press(onName);
    // Decreasing by name happens to be the order in which the items were added, so the sort order
    // is checked as well to tell the two apart.
    EXPECT_EQ(rows(), (std::vector<DataBrowserItemID>{1, 2, 3, 4}));
    uint16_t order = 0;
    getDataBrowserSortOrder(browser, &order);
    EXPECT_EQ(order, kDataBrowserOrderDecreasing);
    press(onTime); // another column keeps the order
    // Still decreasing, now by size: 240, 180, 95, 60.
    EXPECT_EQ(rows(), (std::vector<DataBrowserItemID>{3, 1, 2, 4}));
    // A container that is not sortable keeps the order added.
    tree.sortable = false;
    // Makes the browser ask again whether the container is sortable; changing the flag alone tells
    // it nothing.
    updateDataBrowserItems(browser, 0, {}, 0);
    EXPECT_EQ(rows(), (std::vector<DataBrowserItemID>{1, 2, 3, 4}));
}

TEST_F(Browser, PressesSelectExtendAndToggle) {
    table();
    struct Step {
        uint32_t row;
        uint32_t modifiers;
        std::vector<DataBrowserItemID> selected;
    };
    // Each step starts from the selection the one before it left. Row 1 is item 2; shift on row 3
    // extends from there to item 4; command on row 2 takes item 3 out and on row 0 puts item 1 in;
    // a plain press leaves its own row alone.
    const Step steps[] = {
        {1, 0, {2}},
        {3, kShiftKey, {2, 3, 4}},
        {2, kCmdKey, {2, 4}},
        {0, kCmdKey, {1, 2, 4}},
        {3, 0, {4}},
    };
    for (const Step& s : steps) {
        pressRow(s.row, 20, s.modifiers);
        EXPECT_EQ(selection(), s.selected) << "row " << s.row << " modifiers " << s.modifiers;
    }
    // Only one: a shift press selects the row alone.
    setDataBrowserSelectionFlags(browser, kDataBrowserSelectOnlyOne);
    pressRow(1, 20, kShiftKey);
    EXPECT_EQ(selection(), (std::vector<DataBrowserItemID>{2}));
    // Never empty: a toggle of the last selected item and a press below
    // the rows keep it.
    setDataBrowserSelectionFlags(browser, kDataBrowserNeverEmptySelectionSet);
    // Row 1 holds the only selected item, so this toggle would leave nothing selected. Row 6 lies
    // below the four rows of the table.
    pressRow(1, 20, kCmdKey);
    pressRow(6);
    EXPECT_EQ(selection(), (std::vector<DataBrowserItemID>{2}));
    setDataBrowserSelectionFlags(browser, 0);
    // The same press clears the selection once the flag is gone.
    pressRow(6);
    EXPECT_TRUE(selection().empty());
}

TEST_F(Browser, ATriangleOpensAndADoubleClickIsTold) {
    outline();
    // 8 pixels from the left falls on the triangle; pressRow's usual 60 falls on the name. Only
    // the second kind of press selects.
    pressRow(0, 8); // on the triangle
    EXPECT_EQ(rows(), (std::vector<DataBrowserItemID>{1, 11, 12, 2, 3}));
    EXPECT_TRUE(selection().empty());
    pressRow(0, 8);
    EXPECT_EQ(rows(), (std::vector<DataBrowserItemID>{1, 2, 3}));

    pressRow(1);
    // Short enough for the second press to pair with the first.
    clock->advance(std::chrono::milliseconds(100));
    pressRow(1);
    EXPECT_EQ(tree.count(kDataBrowserItemDoubleClicked), 1u);
    // The double click is the last notice: nothing more is told about the second press after it.
    EXPECT_EQ(tree.notices.back(), (std::pair<DataBrowserItemID, DataBrowserItemNotification>{
                                       2, kDataBrowserItemDoubleClicked}));
    // Slower than the double-click time: two single presses.
    clock->advance(std::chrono::seconds(2));
    // The pause before this press keeps it from pairing with the double click above, and the next
    // pause keeps the two apart from each other.
    pressRow(1);
    clock->advance(std::chrono::seconds(2));
    pressRow(1);
    EXPECT_EQ(tree.count(kDataBrowserItemDoubleClicked), 1u);
}

TEST_F(Browser, ArrowKeysMoveTheSelectionAndOpenAndClose) {
    outline();
    // Pets stays visible but refuses selection, so the arrows have a row to step over.
    tree.items[2].selectable = false;
    windowServer().show(window);
    ASSERT_EQ(setKeyboardFocus(window, browser, 1), 1);
    const uint32_t kLeft = 28, kRight = 29, kUp = 30, kDown = 31;
    struct Step {
        uint32_t key;
        std::vector<DataBrowserItemID> selected;
        std::vector<DataBrowserItemID> shown;
    };
    // The steps run on from one another. The first Down finds nothing selected and takes the first
    // row; Right opens Summer without moving the selection; Left, back on Summer, closes it.
    // Between 12 and 3 both Down and Up pass over item 2.
    const Step steps[] = {
        {kDown, {1}, {1, 2, 3}},
        {kRight, {1}, {1, 11, 12, 2, 3}},
        {kDown, {11}, {1, 11, 12, 2, 3}},
        {kDown, {12}, {1, 11, 12, 2, 3}},
        {kDown, {3}, {1, 11, 12, 2, 3}}, // past the one that refuses
        {kDown, {3}, {1, 11, 12, 2, 3}}, // the end stays
        {kUp, {12}, {1, 11, 12, 2, 3}},
        {kUp, {11}, {1, 11, 12, 2, 3}},
        {kUp, {1}, {1, 11, 12, 2, 3}},
        {kLeft, {1}, {1, 2, 3}},
    };
    for (const Step& s : steps) {
        pressKey(s.key);
        EXPECT_EQ(selection(), s.selected) << "key " << s.key;
        EXPECT_EQ(rows(), s.shown) << "key " << s.key;
    }
}

TEST_F(Browser, TheWheelAndScrollPositionsStayWithinTheRows) {
    for (DataBrowserItemID i = 1; i <= 50; ++i)
        add(i, "Row " + std::to_string(i));
    addDataBrowserListViewColumn(browser, {kName, DataBrowserColumnType::Text, "Name", 200});
    setDataBrowserTableViewRowHeight(browser, 20);
    setDataBrowserTarget(browser, 1000);
    const int view = dataBrowserRowsRect(browser).height();
    // The last scroll position that still fills the view: 1000 pixels of rows less the height
    // shown. A view of 140 would give 860.
    const uint32_t bottom = uint32_t(50 * 20 - view);
    uint32_t top = 0;
    CarbonEvent e(kClassMouse, kMouseKindWheel);
    e.set(kParamMouseLocation, Point{50, 50});
    e.set(kParamWheelAxis, uint16_t(1));
    e.set(kParamWheelDelta, int32_t(-2));
    // The wheel goes to the window's target, and the location in the event decides whether it is
    // the browser's; 50, 50 lies inside it.
    window->target().send(e);
    getDataBrowserScrollPosition(browser, &top, nullptr);
    EXPECT_EQ(top, 120u); // two steps of three rows
    // Five steps back are 15 rows or 300 pixels, more than the 120 scrolled, so the position stops
    // at 0 instead of wrapping as an unsigned number would.
    e.set(kParamWheelDelta, int32_t(5));
    window->target().send(e);
    getDataBrowserScrollPosition(browser, &top, nullptr);
    EXPECT_EQ(top, 0u);
    setDataBrowserScrollPosition(browser, 5000, 0);
    getDataBrowserScrollPosition(browser, &top, nullptr);
    EXPECT_EQ(top, bottom);
    // Outside the browser the wheel is not its own.
    e.set(kParamMouseLocation, Point{158, 2});
    // 158 down and 2 across is outside the browser's bounds of 4, 4 to 236, 156, so the event is
    // left for others.
    EXPECT_EQ(window->target().send(e), kEventNotHandled);
}

TEST_F(Browser, ItemsAddedTwiceAndRemovedOnesAreKeptStraight) {
    table();
    // 2 has a row already and 5 is given twice; each ends up with one row.
    addDataBrowserItems(browser, 0, {2, 5, 5}, 0);
    // Item 5 gets its entry only after it was added, so during the call the tree could answer
    // nothing about it.
    tree.items[5] = {"Extra", "", 0, false, true, {}};
    EXPECT_EQ(rows(), (std::vector<DataBrowserItemID>{1, 2, 3, 4, 5}));
    // An item the browser does not hold cannot be a parent.
    EXPECT_EQ(addDataBrowserItems(browser, 77, {6}, 0), kDataBrowserItemNotFound);
    setDataBrowserSelectedItems(browser, {2, 3}, DataBrowserSetOption::Assign);
    tree.notices.clear();
    // Of the two items only 3 was selected: two removals are told, but the selection changes once.
    removeDataBrowserItems(browser, 0, {3, 4});
    EXPECT_EQ(rows(), (std::vector<DataBrowserItemID>{1, 2, 5}));
    EXPECT_EQ(selection(), (std::vector<DataBrowserItemID>{2}));
    EXPECT_EQ(tree.count(kDataBrowserItemRemoved), 2u);
    EXPECT_EQ(tree.count(kDataBrowserSelectionSetChanged), 1u);
    uint32_t row = 0;
    // Three rows are left, numbered 0 to 2, so row 3 is refused just as the removed item 3 is.
    EXPECT_EQ(getDataBrowserTableViewItemRow(browser, 3, &row), kDataBrowserItemNotFound);
    EXPECT_EQ(getDataBrowserTableViewItemID(browser, 3, nullptr), kDataBrowserItemNotFound);
}

TEST_F(Browser, AnOutlineAndATableLookAsDrawn) {
    outline();
    openDataBrowserContainer(browser, 1);
    setDataBrowserSelectedItems(browser, {12}, DataBrowserSetOption::Assign);
    const uint8_t frame = 1;
    // The data call takes a pointer to writable memory, hence the cast; the value is a single
    // byte.
    setCustomControlData(browser, 0, kControlDataBrowserIncludesFrameAndFocusTag,
                         const_cast<uint8_t*>(&frame), 1);
    setKeyboardFocus(window, browser, 1);
    EXPECT_TRUE(testing::matchesGolden(picture(), golden("browser-outline.png")));

    // Disposed of before the tree is emptied, because the browser still tells the tree about its
    // items on the way out.
    disposeCustomControl(browser);
    // Assigned in place, so Tree::current goes on pointing at the right object.
    tree = Tree();
    browser = createDataBrowserControl(window, {4, 4, 236, 156});
    DataBrowserCallbacks callbacks;
    initDataBrowserCallbacks(&callbacks);
    callbacks.itemData = Tree::itemData;
    callbacks.itemCompare = Tree::compare;
    callbacks.itemNotification = Tree::notify;
    // A new browser starts without callbacks, and they must be there before table() sets the
    // target, or nobody would add the rows.
    setDataBrowserCallbacks(browser, callbacks);
    table();
    setDataBrowserSortProperty(browser, kName);
    setDataBrowserSelectedItems(browser, {2}, DataBrowserSetOption::Assign);
    EXPECT_TRUE(testing::matchesGolden(picture(), golden("browser-table.png")));
}

TEST_F(Browser, APopupButtonShowsItsChosenItem) {
    // Leaves the pop-up button alone in the picture.
    disposeCustomControl(browser);
    HIControlRef popup = createCustomControl(window, {20, 20, 160, 44},
                                             findToolboxObjectClass(kPopupButtonClassID));
    ASSERT_NE(popup, nullptr);
    MenuRef menu = newMenu(300, "Sizes");
    for (const char* item : {"Small", "Medium", "Large"})
        menu->appendItem({item});
    // The data is the menu reference itself, so its address and the size of a pointer are passed.
    ASSERT_EQ(setCustomControlData(popup, 0, kControlPopupButtonMenuHandleTag, &menu, sizeof menu),
              kNoErr);
    EXPECT_EQ(popupButtonMenu(popup), menu);
    // The maximum is raised before the value is set, because a value is clamped to the range; 3 is
    // the last of the three items.
    setCustomControlMaximum(popup, menu->count());
    setCustomControlValue(popup, 3);
    ControlFontStyle style;
    // The flag marks the one field of the style that counts here, the fore colour.
    style.flags = ControlFontStyle::kForeColor;
    style.foreColor = {200, 40, 40};
    ASSERT_EQ(setCustomControlData(popup, 0, kControlFontStyleTag, &style, sizeof style), kNoErr);
    EXPECT_EQ(popup->fontStyle(), style);
    windowServer().show(window);
    drawCustomControl(popup);
    windowServer().flushPort(window);
    windowServer().compose();
    EXPECT_TRUE(testing::matchesGolden(windowServer().screen(), golden("popup-button.png")));
    disposeMenu(menu);
}

TEST(IconRegistry, RegisterGetReleaseAndUnregister) {
    testing::TempFolder folder;
    const auto file = folder.path() / "Music.png";
    {
        // A 2 x 2 picture: opaque pixels of alpha, red, green, blue bytes.
        const uint8_t pixels[16] = {255, 90, 160, 220, 255, 90, 160, 220,
                                    255, 90, 160, 220, 255, 90, 160, 220};
        // A row is 8 bytes long: two pixels of four bytes.
        ASSERT_TRUE(writeFramePNG(file.string(), pixels, 2, 2, 8));
    }
    const uint32_t creator = osType("hook"), type = osType("musi");
    IconRef icon;
    EXPECT_EQ(getIconRef(creator, type, &icon), kIconNotFound);
    // A file that cannot be read registers nothing, so the same creator and type are still free on
    // the next line.
    EXPECT_EQ(registerIconRefFromFile(creator, type, folder.path() / "None.png"), kIconFileUnreadable);
    ASSERT_EQ(registerIconRefFromFile(creator, type, file), kNoErr);
    ASSERT_EQ(getIconRef(creator, type, &icon), kNoErr);
    ASSERT_TRUE(icon && icon->image);
    EXPECT_EQ(icon->image->width, 2);
    EXPECT_EQ(iconRefUseCount(creator, type), 1);
    // Unregistered, the icon lives on for its holder.
    EXPECT_EQ(unregisterIconRef(creator, type), kNoErr);
    // Only the lookup ends with the registration; the picture is still read through the reference
    // held here.
    EXPECT_EQ(getIconRef(creator, type, nullptr), kIconNotFound);
    EXPECT_EQ(icon->image->height, 2);
    releaseIconRef(icon);
    // Releasing also empties the caller's reference.
    EXPECT_FALSE(icon);
    EXPECT_EQ(unregisterIconRef(creator, type), kIconNotFound);
}

} // namespace
} // namespace plat
