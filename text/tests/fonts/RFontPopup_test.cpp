// The font popup's pick restyles a text: a font of the loader's list set by
// its id on an editor's selection.

#include "text/tests/EditorFixture.h"

#include "platform/text/FontLibrary.h"
#include "platform/text/FontImage.h"
#include "platform/text/FontList.h"

#include <gtest/gtest.h>

namespace {

using namespace texttest;
using Pictorion::Editor;

// Runs editors on a library of just the test fonts, so a font can be asked for by name on any
// machine. The popup's fixture builds on it.
struct FontPick : ::testing::Test, EditorTestBase {
    void SetUp() override {
        plat::FontLibraryOptions options;
        options.systemFonts = false;
        options.fontFolders = {DAUBERY_TEST_FONTS, DAUBERY_TEST_FONT_FOLDER};
        previous = plat::FontLibrary::shared();
        plat::FontLibrary::setShared(plat::FontLibrary::create(options));
        // The editors start after the library is swapped and stop before it is put back, so they
        // never see the change.
        startEditors();
    }
    void TearDown() override {
        stopEditors();
        plat::FontLibrary::setShared(previous);
    }
    std::shared_ptr<plat::FontLibrary> previous;
};

TEST_F(FontPick, AFontOfTheListSetsTheSelectionsFamily) {
    const auto list = plat::buildFontList(plat::FontLibrary::shared()->faces());
    auto serif = std::find_if(list.begin(), list.end(),
                              [](const plat::FontListRecord& r) { return r.name == "DejaVu Serif"; });
    ASSERT_NE(serif, list.end());
    auto e = makeEditor({0, 0, 400, 100}, false, true);
    set(*e, u"Hello");
    // Covers all five characters, so the style read back below is that of one font only.
    e->SetSelection(0, 5);
    StyleValue v;
    v.fontId = serif->fontID;
    EXPECT_EQ(attribute(*e, Pictorion::kStyleFontIdCode, v), 0);
    Pictorion::tTextStyle now;
    e->GetSelectionStyle(&now);
    // The font was set by id and is read back by name, which shows that the list's ids are the
    // ones the editor resolves.
    EXPECT_STREQ(now.fontName, "DejaVu Serif");
}

} // namespace

#include "framework/events/CListener.h"
#include "framework/events/RMessage.h"
#include "text/fonts/FontMenuLoader.h"
#include "text/fonts/RFontPopup.h"
#include "platform/toolbox/MenuWindow.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/WindowServer.h"

namespace {

using Pictorion::FontMenuLoader;
using Pictorion::RFontPopup;

// Keeps each message as its id and value: the popup with id 333 telling index 2 is kept as "333
// 2".
struct Heard : Pictorion::CListener {
    void ListenToMessage(Pictorion::RMessage& m, int) override {
        heard.push_back(std::to_string(m.messageId) + " " + std::to_string(m.value));
    }
    std::vector<std::string> heard;
};

// The popup is tested without showing a menu: a tracker put in its place notes how it was called
// and answers at once with the item the test chose.
struct FontPopupTest : FontPick {
    void SetUp() override {
        FontPick::SetUp();
        FontMenuLoader::Options options; // no tool, no cache: every image drawn here
        loader = std::make_unique<FontMenuLoader>(options);
        // The popup works on plain pointers to the owner and the loader, so both must outlive it.
        popup = std::make_unique<RFontPopup>(&owner, loader.get());
        popup->Setup(333, {100, 100, 400, 130});
        RFontPopup::SetMenuTracker([this](plat::Menu* menu, int, int, uint16_t item, int minWidth, int) {
            // Only the item and the least width are kept, as the tests check nothing else of the
            // call.
            tracked.push_back({item, minWidth});
            opened = menu;
            // The result carries the menu's id along with the item. Zero stands for a menu closed
            // without a pick.
            return answer ? plat::menuResult(menu->id(), answer) : 0;
        });
    }
    void TearDown() override {
        // The tracker is shared by all popups and captures this fixture, so it must be taken out
        // before the fixture ends.
        RFontPopup::SetMenuTracker(nullptr);
        // Before the loader, to which the popup still points.
        popup.reset();
        loader.reset();
        FontPick::TearDown();
    }
    struct Track {
        uint16_t item;
        int minWidth;
    };
    std::unique_ptr<FontMenuLoader> loader;
    Heard owner;
    std::unique_ptr<RFontPopup> popup;
    std::vector<Track> tracked;
    // Not owned: the menu belongs to the loader.
    plat::Menu* opened = nullptr;
    // Item to pick, counted from 1; 0 picks nothing.
    uint16_t answer = 0;
};

TEST_F(FontPopupTest, APickOtherThanTheCurrentFontIsToldByItsIndex) {
    plat::Menu* menu = popup->FontMenu();
    ASSERT_TRUE(menu);
    // Item 3 is picked next, so it has to exist.
    ASSERT_GT(menu->count(), 3);
    answer = 3;
    popup->PopUp();
    EXPECT_EQ(opened, menu) << "the loader's menu";
    // Items count from 1 and fonts from 0, so picking item 3 tells index 2.
    EXPECT_EQ(owner.heard, (std::vector<std::string>{"333 2"}));
    EXPECT_EQ(popup->GetCurrentItem(), 2);
    EXPECT_EQ(menu->item(3)->mark, plat::kCheckMark);
    EXPECT_EQ(menu->item(1)->mark, plat::kNoMark);
    for (uint16_t i = 1; i <= menu->count(); ++i)
        EXPECT_TRUE(menu->item(i)->icon) << "every item has its image by then: " << i;
    // Picking the current font again, or nothing, tells nothing.
    popup->PopUp();
    answer = 0;
    popup->PopUp();
    // Three openings, one message: only the first changed the font.
    EXPECT_EQ(owner.heard.size(), 1u);
    ASSERT_EQ(tracked.size(), 3u);
    EXPECT_EQ(tracked[1].item, 3) << "the current font under the point";
    // The popup's box runs from 100 to 400 across, hence 300.
    EXPECT_EQ(tracked[0].minWidth, 300) << "a narrower menu is widened to the popup";
}

TEST_F(FontPopupTest, AfterAFontIsDroppedTheLaterOnesMoveUp) {
    plat::Menu* menu = popup->FontMenu();
    // A copy, so it still shows the old order after the font is dropped.
    const std::vector<Pictorion::FontRecord> before = loader->CurrentList();
    const uint16_t count = menu->count();
    // 99 is not this font's index, yet this font is the one dropped, so the name decides.
    loader->FontFailed(99, before[1].name);
    // The menu fetched earlier is changed in place, so the pointer stays good.
    EXPECT_EQ(menu->count(), count - 1);
    const std::vector<Pictorion::FontRecord> after = loader->CurrentList();
    ASSERT_EQ(after.size(), before.size() - 1);
    EXPECT_EQ(after[1].name, before[2].name);
    // Item 2 is now the font that was third.
    answer = 2;
    popup->PopUp();
    // Item 2 tells index 1, which is counted in the shortened list.
    EXPECT_EQ(owner.heard, (std::vector<std::string>{"333 1"}));
    EXPECT_EQ(loader->CurrentList()[1].name, before[2].name);
}

// Needs no fonts and no loader: the menu is built by hand from one blank image shared by all
// items.
TEST(PopUpMenuLayout, ItemsOfTheirOwnHeightAndATallMenuUnderAView) {
    plat::Menu menu(1, "");
    auto icon = std::make_shared<plat::MenuIcon>();
    icon->width = 120;
    icon->height = 30;
    icon->rowBytes = plat::fontImageRowBytes(120);
    // The buffer must hold all 30 rows at the full row length.
    icon->pixels.assign(icon->rowBytes * 30, 0);
    for (int i = 0; i < 3; ++i) {
        plat::MenuItem item;
        item.icon = icon;
        // The image's 30 plus 4, as the loader sets its items.
        item.height = 34;
        menu.appendItem(item);
    }
    plat::MenuLayout l = plat::layoutPopUpMenu(menu, 10, 100, 2, 0);
    ASSERT_EQ(l.items.size(), 3u);
    EXPECT_EQ(l.items[0].height(), 34);
    EXPECT_EQ(l.items[1].top, 100) << "the item asked for at the point";
    EXPECT_GE(l.frame.width(), 120 + 2);
    // The whole menu fits on the screen, so nothing is cut off and there is nothing to scroll.
    EXPECT_EQ(l.view, l.frame);
    const int natural = l.frame.width();
    // The least width can only widen: 50 more than natural is taken, while 20 is below it and
    // changes nothing.
    EXPECT_EQ(plat::layoutPopUpMenu(menu, 10, 100, 2, natural + 50).frame.width(), natural + 50);
    EXPECT_EQ(plat::layoutPopUpMenu(menu, 10, 100, 2, 20).frame.width(), natural);

    // Taller than the screen: the view is the screen, the menu scrolls under
    // it from one end to the other and no further.
    for (int i = 0; i < 40; ++i) {
        plat::MenuItem item;
        item.icon = icon;
        item.height = 34;
        menu.appendItem(item);
    }
    const int screen = plat::windowServer().screen().height();
    // Filled in by hand with just the menu and its layout, which is all that hit testing and
    // scrolling are given here.
    plat::MenuWindow m;
    m.menu = &menu;
    m.layout = plat::layoutPopUpMenu(menu, 10, 100, 1, 0);
    ASSERT_GT(m.layout.frame.height(), screen);
    EXPECT_EQ(m.layout.view.bottom, screen);
    EXPECT_EQ(m.layout.frame.top, m.layout.view.top) << "the first item where it can be";
    EXPECT_FALSE(m.hiddenAbove());
    EXPECT_TRUE(m.hiddenBelow());
    // A point has its vertical part first: this one is 4 above the lower edge of the view, inside
    // the arrow band.
    const plat::Point band{int16_t(m.layout.view.bottom - 4), int16_t(50)};
    EXPECT_EQ(m.itemAt(band), 0) << "the arrow band is no item";
    EXPECT_TRUE(m.scrollAt(band, 34));
    // Scrolling at the lower band moves the menu up under a view that stays where it is.
    EXPECT_EQ(m.layout.frame.top, m.layout.view.top - 34);
    EXPECT_TRUE(m.hiddenAbove());
    int steps = 0;
    // scrollAt answers false once the end is reached. The limit of 100 keeps a scroll that never
    // ends from hanging the test.
    while (m.scrollAt(band, 34) && steps < 100)
        ++steps;
    // The edges meet exactly, so the last step is cut short where needed: with 694 hidden, 20
    // steps of 34 leave one of 14.
    EXPECT_EQ(m.layout.frame.bottom, m.layout.view.bottom);
    EXPECT_FALSE(m.hiddenBelow());
    const plat::Point top{int16_t(m.layout.view.top + 4), int16_t(50)};
    // The upper band scrolls back the other way, and the lower end is hidden again.
    EXPECT_TRUE(m.scrollAt(top, 34));
    EXPECT_TRUE(m.hiddenBelow());
}

} // namespace
