// The list browser's wrapper: items as ids, reloading, the selection
// policy, selecting and scrolling rows, and the callbacks.

#include "frameworks/albumport/XDataBrowser.h"
#include "frameworks/albumport/XWindow.h"
#include "frameworks/albumport/tests/AlbumportFixture.h"

#include "platform/core/notify/NotificationCenter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using albumport_test::Fixture;

constexpr DataBrowserPropertyID kName = plat::osType("name");

// An item with a name and subitems of its own.
class Node : public XDataBrowser::Item {
  public:
    explicit Node(std::string name) : name(std::move(name)) {}
    int GetNumberOfSubitems() override { return int(children.size()); }
    Item* GetSubitemAtIndex(int i) override {
        // An index outside 0 to size - 1 gives null instead of reaching past the vector.
        return i >= 0 && i < int(children.size()) ? children[size_t(i)].get() : nullptr;
    }
    Node* add(std::string childName) {
        children.push_back(std::make_unique<Node>(std::move(childName)));
        // The parent keeps ownership. The pointer stays good when more children are added, because
        // the vector moves its unique_ptrs and not the nodes; item ids are made from these
        // pointers.
        return children.back().get();
    }
    std::string name;
    bool hidden = false;  // ShouldDisplayItem refuses it
    bool enabled = true;
    bool refuses = false; // refuses the selection
    std::vector<std::unique_ptr<Node>> children;
};

// A browser over a tree of nodes, noting its selection notices.
class TreeBrowser : public XDataBrowser {
  public:
    TreeBrowser(XWindow* window, UInt32 id, Node* root, bool allowsEmpty = true)
        : XDataBrowser(window, plat::osType("BWSR"), id), root_(root), allowsEmpty_(allowsEmpty) {
        // Runs after root_ and allowsEmpty_ are set, since the setup and the first load ask this
        // class for both. From the base constructor the overrides here would not be reached.
        PostConstructor();
    }
    void ConfigureUI() override {
        plat::addDataBrowserListViewColumn(MacControl(), {kName, plat::DataBrowserColumnType::Text,
                                                          "Name", 120});
        // Set during the setup, so the policy already holds for the load made during construction
        // and a list that must select has its row from the start.
        SetAllowsEmptySelection(allowsEmpty_);
    }
    Item* GetRootItem() override { return root_; }
    // The casts in these overrides are unchecked: the tree behind this browser must consist of
    // Nodes alone.
    bool ShouldDisplayItem(Item* item) override { return !static_cast<Node*>(item)->hidden; }
    bool IsItemEnabled(Item* item) override { return static_cast<Node*>(item)->enabled; }
    OSStatus GetSetItemData(DataBrowserItemID id, DataBrowserPropertyID property,
                            DataBrowserItemDataRef data, bool setValue) override {
        Node* node = static_cast<Node*>(ItemIDToItem(id));
        if (property == kName && !setValue) return plat::setDataBrowserItemDataText(data, node->name);
        // Refuses the selection for marked nodes; the others fall through to the base class, whose
        // answer also depends on whether the browser itself is selectable.
        if (property == plat::kDataBrowserItemIsSelectableProperty && node && node->refuses)
            return plat::setDataBrowserItemDataBooleanValue(data, false);
        return XDataBrowser::GetSetItemData(id, property, data, setValue);
    }
    // Notes the id, 0 standing for an emptied selection, and still calls the base class so that
    // its own handling of the change takes place.
    void SelectionDidChange(DataBrowserItemID item) override {
        notices.push_back(item);
        XDataBrowser::SelectionDidChange(item);
    }
    // Swaps the pointer and nothing more; the browser shows the old rows until ReloadData is
    // called.
    void SetRoot(Node* root) { root_ = root; }
    std::vector<DataBrowserItemID> notices;

  private:
    Node* root_;
    bool allowsEmpty_;
};

// Gives each test a fresh window without an owner. The browsers are made in the test bodies, so
// they end before the window that holds their controls.
class Wrapper : public Fixture {
  protected:
    void SetUp() override {
        Fixture::SetUp();
        ASSERT_EQ(plat::InterfaceFile::openNamed("Panel", nib), noErr);
        window = std::make_unique<XWindow>(nullptr, nib.get(), "Panel");
    }
    void TearDown() override {
        // The window goes before the base fixture is torn down; left to the member destructors, it
        // would outlast that.
        window.reset();
        Fixture::TearDown();
    }
    // A flat list of `n` rows named "0", "1", ...
    static std::unique_ptr<Node> list(int n) {
        auto root = std::make_unique<Node>("root");
        for (int i = 0; i < n; ++i)
            root->add(std::to_string(i));
        return root;
    }
    // Ids come from the node's address, so an id is valid only as long as its node lives.
    static DataBrowserItemID id(Node* node) { return XDataBrowser::ItemToItemID(node); }
    std::unique_ptr<plat::InterfaceFile> nib;
    std::unique_ptr<XWindow> window;
};

// Loading asks the root for its subitems, drops those that should not be displayed and gives the
// rest their superitem. Deeper levels get theirs when their container is opened.
TEST_F(Wrapper, TheRootsSubitemsBecomeTheTopRowsUnderTheirSuperitem) {
    Node root("root");
    Node* summer = root.add("Summer");
    Node* hidden = root.add("Secret");
    hidden->hidden = true;
    Node* beach = summer->add("Beach");
    Node* before = root.add("Before");
    // Given a superitem that loading would not choose, so that any change made to the hidden item
    // would show.
    hidden->SetSuperitem(before);
    TreeBrowser browser(window.get(), 0, &root);
    EXPECT_EQ(browser.GetItemCount(), 2u);
    ItemIDHandle items = browser.CopyItems();
    ASSERT_TRUE(items);
    EXPECT_EQ(*items, (std::vector<DataBrowserItemID>{id(summer), id(before)}));
    EXPECT_EQ(summer->GetSuperitem(), &root);
    EXPECT_EQ(hidden->GetSuperitem(), before); // not shown: its superitem stays
    // A container opens under its own id.
    ASSERT_EQ(plat::openDataBrowserContainer(browser.MacControl(), id(summer)), noErr);
    EXPECT_EQ(beach->GetSuperitem(), summer);
    // GetItemCount still counts the two top rows, while the control's own row count is 3 with
    // Summer, Beach and Before.
    EXPECT_EQ(browser.GetItemCount(), 2u);
    EXPECT_EQ(plat::getDataBrowserRowCount(browser.MacControl()), 3u);
}

// Asks the base class's answers one property at a time, without going through the control. Two of
// them depend on the tree: an item is a container when it has subitems, and the root is active but
// cannot be selected.
TEST_F(Wrapper, ItemDataAnswersTheStandardPropertiesAndRefusesTheRest) {
    Node root("root");
    Node* folder = root.add("Folder");
    folder->add("Song");
    Node* leaf = root.add("Leaf");
    leaf->enabled = false;
    TreeBrowser browser(window.get(), 0, &root);
    struct Case {
        Node* item;
        DataBrowserPropertyID property;
        OSStatus status;
        bool value;
    };
    const Case cases[] = {
        {&root, plat::kDataBrowserItemIsActiveProperty, noErr, true},
        {leaf, plat::kDataBrowserItemIsActiveProperty, noErr, false},
        {folder, plat::kDataBrowserItemIsSelectableProperty, noErr, true},
        {&root, plat::kDataBrowserItemIsSelectableProperty, noErr, false},
        {folder, plat::kDataBrowserItemIsContainerProperty, noErr, true},
        {leaf, plat::kDataBrowserItemIsContainerProperty, noErr, false},
        {&root, plat::kDataBrowserContainerIsSortableProperty, noErr, false}, // sort property 0
        {leaf, plat::osType("what"), errDataBrowserPropertyNotSupported, false},
    };
    for (const Case& c : cases) {
        plat::DataBrowserItemData data;
        EXPECT_EQ(browser.GetSetItemData(id(c.item), c.property, &data, false), c.status)
            << c.item->name << " " << c.property;
        // Starts as the opposite of the expected value, so a read that left it untouched would
        // fail the comparison.
        bool value = !c.value;
        if (c.status == noErr) {
            ASSERT_EQ(plat::getDataBrowserItemDataBooleanValue(&data, &value), noErr);
            EXPECT_EQ(value, c.value) << c.item->name << " " << c.property;
        }
    }
    plat::DataBrowserItemData data;
    EXPECT_EQ(browser.GetSetItemData(id(leaf), plat::kDataBrowserItemParentContainerProperty, &data, false),
              noErr);
    // The parent is reported as the superitem's id, which loading set to the root for this top
    // row.
    EXPECT_EQ(data.itemID, id(&root));
    // Writing a name is not taken by TreeBrowser, which answers that property for reads alone; the
    // base class then refuses it.
    EXPECT_EQ(browser.GetSetItemData(id(leaf), kName, &data, true), errDataBrowserPropertyNotSupported);
    browser.SetSortProperty(kName);
    // The same question as in the table above, which got false while the sort property was 0; with
    // a property set the answer turns true.
    browser.GetSetItemData(id(&root), plat::kDataBrowserContainerIsSortableProperty, &data, false);
    EXPECT_TRUE(data.boolean);
}

// In a list that must have a selection, loading tries the rows from the top and stops at the first
// that accepts. If none does, nothing is selected, and an empty root is reported by one notice of
// 0.
TEST_F(Wrapper, ReloadingSelectsTheFirstRowThatTakesTheSelection) {
    struct Case {
        const char* what;
        int rows;
        int refusing; // the first rows that refuse the selection
        bool allowsEmpty;
        std::vector<int> selected;     // rows
        std::vector<bool> zeroNotices; // SelectionDidChange(0) calls
    };
    // In the second case row 0 of three refuses, so row 1 is selected. With both of two rows
    // refusing, the list stays without a selection in spite of its policy, and no notice of 0 is
    // sent.
    const Case cases[] = {
        {"an empty root in a list that must select", 0, 0, false, {}, {true}},
        {"the first row refuses", 3, 1, false, {1}, {}},
        {"every row refuses", 2, 2, false, {}, {}},
        {"an empty selection is allowed", 3, 0, true, {}, {}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Node> root = list(c.rows);
        for (int i = 0; i < c.refusing; ++i)
            root->children[size_t(i)]->refuses = true;
        // The constructor does the loading under test. The browser ends with each pass, which
        // frees control 1 for the next wrapper, and root is declared first so that its nodes
        // outlive it.
        TreeBrowser browser(window.get(), 1, root.get(), c.allowsEmpty);
        std::vector<int> selected;
        for (int i = 0; i < c.rows; ++i)
            if (plat::isDataBrowserItemSelected(browser.MacControl(), id(root->children[size_t(i)].get())))
                selected.push_back(i);
        EXPECT_EQ(selected, c.selected) << c.what;
        std::vector<bool> zero;
        // Notices with a real id are left out here; the selected rows are already checked above.
        for (DataBrowserItemID n : browser.notices)
            if (n == 0) zero.push_back(true);
        EXPECT_EQ(zero, c.zeroNotices) << c.what;
    }
}

// Replacing the rows drops the old selection, which would look like a change made by the user.
// That notice is held back, while an empty new root is still reported.
TEST_F(Wrapper, AReloadSilencesOnlyTheEmptyingOfTheOldContent) {
    std::unique_ptr<Node> first = list(3), second = list(2);
    TreeBrowser browser(window.get(), 1, first.get());
    int posted = 0;
    // Observes this browser's notifications alone, by naming it as the sender; other browsers
    // would not count.
    auto token = plat::NotificationCenter::defaultCenter().addObserver(
        XDataBrowser::SelectionDidChangeNotification, static_cast<const void*>(&browser),
        [&](const plat::Notification&) { ++posted; });
    browser.SetSelectedRow(2);
    EXPECT_EQ(posted, 1);
    browser.notices.clear();
    browser.SetRoot(second.get());
    browser.ReloadData(); // the old selection goes without a notice
    EXPECT_TRUE(browser.notices.empty());
    EXPECT_EQ(browser.GetItemCount(), 2u);
    // An id of 0 means that nothing is selected: the old row is gone and, with empty selections
    // allowed, no new one is chosen.
    EXPECT_EQ(browser.GetSelectedItem(), 0u);
    // Reloaded to an empty root, the emptying is reported.
    browser.SetSelectedRow(0);
    browser.notices.clear();
    Node empty("empty");
    browser.SetRoot(&empty);
    browser.ReloadData();
    // The single notice belongs to the new empty root. Had the old content's emptying been
    // reported too, there would be two.
    EXPECT_EQ(browser.notices.size(), 1u);
    // The observer holds posted by reference, so it is removed before that variable goes out of
    // scope.
    plat::NotificationCenter::defaultCenter().removeObserver(token);
}

// An unselectable browser must be able to stand empty, so it lifts the rule against an empty
// selection for as long as that lasts. The wish is remembered and applied when the browser becomes
// selectable again.
TEST_F(Wrapper, TheSelectionPolicyWaitsWhileTheBrowserIsNotSelectable) {
    std::unique_ptr<Node> root = list(3);
    TreeBrowser browser(window.get(), 1, root.get());
    auto flags = [&] {
        uint32_t f = 0;
        plat::getDataBrowserSelectionFlags(browser.MacControl(), &f);
        // Masked to the one flag under test, so other selection flags cannot disturb the
        // comparisons.
        return f & plat::kDataBrowserNeverEmptySelectionSet;
    };
    browser.SetSelectedRow(1);
    browser.SetIsSelectable(false);
    EXPECT_EQ(browser.GetSelectedItem(), 0u); // emptied
    EXPECT_TRUE(browser.GetAllowsEmptySelection());
    browser.SetAllowsEmptySelection(false); // changes nothing now
    // The getter reports the rule in force, not the one waiting, so it still says true after the
    // call with false.
    EXPECT_TRUE(browser.GetAllowsEmptySelection());
    EXPECT_EQ(flags(), 0u);
    // The call succeeds because the row exists, although the row then refuses. A caller has to
    // read the selection back to learn whether it took.
    EXPECT_EQ(browser.SetSelectedRow(1), noErr);
    EXPECT_EQ(browser.GetSelectedItem(), 0u); // rows refuse while unselectable
    browser.SetIsSelectable(true); // and takes effect now
    EXPECT_FALSE(browser.GetAllowsEmptySelection());
    EXPECT_EQ(flags(), plat::kDataBrowserNeverEmptySelectionSet);

    // Made unselectable, a browser that forbade the empty selection allows
    // it until it is selectable again.
    browser.SetIsSelectable(false);
    EXPECT_TRUE(browser.GetAllowsEmptySelection());
    EXPECT_EQ(flags(), 0u);
    browser.SetIsSelectable(true);
    EXPECT_FALSE(browser.GetAllowsEmptySelection());
}

// A selected row outside the view is brought in by the edge that the arithmetic picks: a row below
// goes to the top, a row above to the bottom, within the limits of the list.
TEST_F(Wrapper, SelectingARowScrollsItIntoView) {
    std::unique_ptr<Node> root = list(50);
    TreeBrowser browser(window.get(), 1, root.get());
    ControlRef c = browser.MacControl();
    plat::setDataBrowserTableViewRowHeight(c, 20);
    plat::setDataBrowserListViewHeaderBtnHeight(c, 20);
    plat::setDataBrowserHasScrollBars(c, false, false);
    // The control is 220 high: with a header of 20 and 100 of rows seen.
    plat::setCustomControlBounds(c, {180, 10, 470, 130});
    Rect content;
    browser.GetContentRect(content);
    ASSERT_EQ(content.height(), 100);
    struct Case {
        uint32_t top;
        int row;
        uint32_t expected;
    };
    // Row 21 spans 420 to 440, inside 400 to 500, and stays put. Row 19 ends at 400, so the top
    // becomes 400 - 100 = 300. Row 49 starts at 980, but 50 rows are 1000 high and the top cannot
    // pass 1000 - 100 = 900.
    const Case cases[] = {
        {0, 10, 200},  // below the view: the row comes to the top
        {400, 3, 0},   // above: 80 - 100 is not positive, so the top
        {400, 21, 400}, // in view: nothing moves
        {400, 19, 300}, // just above: it comes to the bottom
        {0, 49, 900},   // the list ends first
    };
    for (const Case& k : cases) {
        // Each case sets its own starting position, so the results do not depend on where the case
        // before it ended.
        plat::setDataBrowserScrollPosition(c, k.top, 0);
        ASSERT_EQ(browser.SetSelectedRow(k.row), noErr);
        EXPECT_EQ(browser.GetSelectedRow(), k.row);
        uint32_t top = 0;
        plat::getDataBrowserScrollPosition(c, &top, nullptr);
        EXPECT_EQ(top, k.expected) << "row " << k.row << " from " << k.top;
    }
    // Rows count from 0, so 50 is one past the last; the failure leaves the previous selection in
    // place.
    EXPECT_EQ(browser.SetSelectedRow(50), plat::kDataBrowserItemNotFound);
    EXPECT_EQ(browser.GetSelectedRow(), 49); // unchanged
}

// Measures the area left for rows once the parts around them are taken off, with all of those
// parts switched on at once.
TEST_F(Wrapper, ContentRectLeavesOutFrameScrollBarsAndHeader) {
    std::unique_ptr<Node> root = list(1);
    TreeBrowser browser(window.get(), 1, root.get()); // bounds 180, 10, 470, 230
    plat::setDataBrowserHasScrollBars(browser.MacControl(), true, true);
    plat::setDataBrowserListViewHeaderBtnHeight(browser.MacControl(), 18);
    uint8_t frame = 1;
    plat::setCustomControlData(browser.MacControl(), 0, plat::kControlDataBrowserIncludesFrameAndFocusTag,
                               &frame, 1);
    Rect r;
    browser.GetContentRect(r);
    // The frame takes 3 from each side, turning 180, 10, 470, 230 into 183, 13, 467, 227. The
    // scroll bars take 15 from the right and the bottom. The header's 18 also comes off the
    // bottom, so the height is right while the top stays at the frame.
    EXPECT_EQ(r, (Rect{183, 13, 467 - 15, 227 - 15 - 18}));
    EXPECT_TRUE(browser.HasFrameAndFocus() && browser.HasHeader());
    EXPECT_EQ(browser.GetAllColumnWidth(), 120u);
    // The low 16 bits of 0x10050 are 0x50, so the column becomes 80 wide.
    browser.SetColumnWidth(kName, 0x1'0050);
    EXPECT_EQ(browser.GetColumnWidth(kName), 0x50); // taken as 16 bits
}

// The static callbacks first look up the wrapper for the control they are given. A control without
// one must get a plain refusal, never a call through a null wrapper.
TEST_F(Wrapper, CallbacksWithoutAWrapperAnswerTheirRefusals) {
    // Made directly through the platform call, so no XDataBrowser is attached to it.
    ControlRef bare = plat::createDataBrowserControl(window->MacWindow(), {0, 0, 50, 50});
    plat::DataBrowserItemData data;
    EXPECT_EQ(XDataBrowser::GetSetItemData(bare, 1, kName, &data, false),
              errDataBrowserPropertyNotSupported);
    EXPECT_FALSE(XDataBrowser::ItemComparison(bare, 1, 2, kName));
    EXPECT_FALSE(XDataBrowser::AcceptDrag(bare, nullptr, 1));
    EXPECT_FALSE(XDataBrowser::ReceiveDrag(bare, nullptr, 1));
    EXPECT_FALSE(XDataBrowser::AddDragItem(bare, nullptr, 1, nullptr));
    XDataBrowser::ItemNotification(bare, 1, plat::kDataBrowserContainerOpened); // nothing
    // With a wrapper, the default comparison orders by id.
    std::unique_ptr<Node> root = list(1);
    TreeBrowser browser(window.get(), 1, root.get());
    // The numbers 1 and 2 belong to no item. The default order compares the ids as they are and
    // never turns them into pointers.
    EXPECT_TRUE(XDataBrowser::ItemComparison(browser.MacControl(), 1, 2, kName));
    EXPECT_FALSE(XDataBrowser::ItemComparison(browser.MacControl(), 2, 1, kName));
}

} // namespace
