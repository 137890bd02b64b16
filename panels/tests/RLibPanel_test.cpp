// The library panels' lists without a library open: the order of the
// libraries, the previous and next buttons over separators, the category
// panels' positions, and the remembered pages.

#include "panels/RLibPanel.h"
#include "panels/RLibraryPanels.h"

#include <gtest/gtest.h>

namespace {

using namespace Pictorion;

RLibDescriptor named(const char* name, const char* shown = "", int16_t category = 0,
                     bool users = false) {
    RLibDescriptor d;
    d.name = name;
    d.localizedName = shown;
    d.category = category;
    d.hasPlacement = true;
    d.placement = users ? 2 : 1;
    return d;
}

// A panel whose list the test sets; without a library manager no library
// opens, so a switch only moves the current index.
struct ListedPanel : RLibPanel {
    ListedPanel() : RLibPanel(nullptr, nullptr, nullptr, kSenderId) {}
    void BuildLibraryList() override {}
    void Set(std::vector<RLibDescriptor> list, int16_t current) {
        list_ = std::move(list);
        SetCurrentIndex(current);
    }
    void Tell(uint32_t id, int16_t value = 0) {
        RMessage m(id, nullptr, value);
        ListenToMessage(m, 0);
    }
};

TEST(LibraryList, SortsByShownNameWithSeparatorsLast) {
    struct Case {
        RLibDescriptor a, b;
        bool before;
    } cases[] = {
        {named("zoo", "Apes"), named("apples", "bananas"), true},  // the shown name counts
        {named("b"), named("A"), false},                            // case aside
        {named("-"), named("zebra"), false},                        // "-" after all
        {named("zebra"), named("x", "-"), true},
        {named("Meadow"), named("meadow"), false},                  // equal
    };
    for (const Case& c : cases)
        EXPECT_EQ(LibraryDescriptorBefore(c.a, c.b), c.before)
            << c.a.DisplayName() << " / " << c.b.DisplayName();
}

TEST(LibraryList, PreviousAndNextSkipSeparatorsAndStopAtTheEnds) {
    struct Case {
        int16_t from;
        uint32_t button;
        int16_t to;
    } cases[] = {
        {0, RLibPanel::kMsgNext, 2},     // over the "-" after the child's own
        {2, RLibPanel::kMsgPrevious, 0}, // and back over it
        {2, RLibPanel::kMsgNext, 3},
        {3, RLibPanel::kMsgNext, 3},     // nothing after the last
        {0, RLibPanel::kMsgPrevious, 0}, // nothing before the first
    };
    for (const Case& c : cases) {
        ListedPanel panel;
        panel.Set({named("Mine", "", 0, true), named("-"), named("Backgrounds"), named("World")},
                  c.from);
        panel.Tell(c.button);
        EXPECT_EQ(panel.CurrentIndex(), c.to) << c.from << " " << c.button;
    }
}

TEST(LibraryList, ChoosingTheSeparatorDoesNothing) {
    ListedPanel panel;
    panel.Set({named("Mine", "", 0, true), named("-"), named("Backgrounds")}, 2);
    panel.Tell(RLibPanel::kMsgChooseLibrary, 1);
    EXPECT_EQ(panel.CurrentIndex(), 2);
    panel.Tell(RLibPanel::kMsgChooseLibrary, 9);
    EXPECT_EQ(panel.CurrentIndex(), 2);
}

TEST(LibraryList, OnlyTheFirstSeventyFiveLibrariesKeepAPage) {
    ListedPanel panel;
    for (int16_t index : {0, 74, 75, 200, -1})
        panel.SetRememberedPage(index, 3);
    EXPECT_EQ(panel.RememberedPage(0), 3);
    EXPECT_EQ(panel.RememberedPage(74), 3);
    EXPECT_EQ(panel.RememberedPage(75), 0);
    EXPECT_EQ(panel.RememberedPage(200), 0);
    EXPECT_EQ(panel.RememberedPage(-1), 0);
}

// The category panels' popup lists the current category only, by position;
// positions map back to list indexes of that category.
struct Backgrounds : RBackgroundPanel {
    Backgrounds() : RBackgroundPanel(nullptr, nullptr, nullptr, false) {}
    void BuildLibraryList() override {}
    void Set(std::vector<RLibDescriptor> list) {
        list_ = std::move(list);
        std::vector<int16_t> counts(3, 0);
        for (RLibDescriptor& d : list_)
            d.positionInCategory = counts[size_t(d.category)]++;
    }
};

TEST(CategoryPanels, PositionsCountWithinTheCurrentCategory) {
    Backgrounds panel;
    panel.Set({named("Mine", "My Pictures", 0, true), named("Backgrounds", "Meadow", 0),
               named("Colouring", "Colouring Pages", 1), named("World", "Around the World", 2),
               named("Animals", "Animals", 1)});
    EXPECT_EQ(panel.PopupEntries(), (std::vector<std::string>{"My Pictures", "Meadow"}));
    EXPECT_EQ(panel.PopupPositionOf(1), 1);
    EXPECT_EQ(panel.PopupPositionOf(2), -1); // another category
    EXPECT_EQ(panel.IndexOfPopupPosition(1), 1);
    EXPECT_EQ(panel.IndexOfPopupPosition(2), -1);
}

} // namespace
