/*
 * Checks how RPanel opens, enables, loads buttons and cleans up, using fake services and a fake
 * easel that write into one log. A panel gets its hot spot list from Open, and the frame maker and
 * buttons are then made on that list, so the tests open the panel first. Most tests need only the
 * fakes. The last one runs on a started stage, because it follows a real sprite through the
 * panel's destruction.
 */
#include "interface/panels/RPanel.h"
#include "interface/tests/FakeScreenParts.h"
#include "vdriver/tests/StageFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace Pictorion;
using namespace Pictorion::test;

// A panel as the concrete ones are: a name, a sprite of its own.
class ToolPanel : public RPanel {
  public:
    // The four-character code becomes the panel's SenderId. With the default empty name the panel
    // counts as unnamed, and Open then leaves the content alone.
    ToolPanel(IEaselView* easel, const char* name = "") : RPanel(easel, fourCC("tpnl")) {
        SetName(name);
    }
    using RPanel::SetSpriteId;
};

// Members are built in the order declared: the log refers into services and the easel takes the
// log, so this order must stay.
struct Panels : ::testing::Test {
    ScreenServices services;
    ScreenLog& log = services.log;
    FakeEasel easel{log};
};

TEST_F(Panels, APanelStartsClosedEnabledAndEmpty) {
    ToolPanel p(&easel);
    EXPECT_EQ(&easel, p.Easel());
    EXPECT_EQ(fourCC("tpnl"), p.SenderId());
    EXPECT_EQ(-1, p.PanelId());
    EXPECT_EQ(1, p.IsEnabled());
    EXPECT_FALSE(p.IsOpened());
    EXPECT_EQ(nullptr, p.HotSpotList());
    EXPECT_EQ(nullptr, p.FrameMaker());
    EXPECT_EQ(0, p.ButtonCount());
    EXPECT_EQ(nullptr, p.GetSubPanel());
    EXPECT_EQ(0, p.EndObjectEdit());
    EXPECT_EQ(0, p.RestoreSettings());
    EXPECT_EQ(0, p.SaveSettings());
    EXPECT_EQ(-1, p.FindButton(0));
}

TEST_F(Panels, OpenMakesTheListAndOpensTheContentOnlyOfANamedPanel) {
    ToolPanel unnamed(&easel), cut(&easel, "CutPanel");
    EXPECT_EQ(0, unnamed.Open());
    EXPECT_TRUE(log.lines.empty());
    services.host.missing.insert("CutPanel"); // its answer is not used: no alert
    EXPECT_EQ(0, cut.Open());
    EXPECT_EQ("open CutPanel", log.joined());
    EXPECT_TRUE(cut.IsOpened());
    EXPECT_EQ(-1, cut.EditedObjectIndex());
    ASSERT_EQ(2u, services.parts.lists.size());
    // The unnamed panel was opened first and took lists[0], so the list of the second panel is
    // lists[1].
    EXPECT_EQ(services.parts.lists[1], cut.HotSpotList());
    EXPECT_EQ(static_cast<CListener*>(&cut), services.parts.lists[1]->owner);
}

TEST_F(Panels, EnablingRestartsOrEndsTheHoverOnlyOnceThereIsAList) {
    ToolPanel p(&easel);
    p.SetEnabled(0); // not opened: only stored
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(0, p.IsEnabled());
    p.Open();
    // The flag is already 0 from the call before Open, yet the hover is ended now. SetEnabled must
    // therefore not return early when the value is unchanged.
    p.SetEnabled(0);
    EXPECT_EQ("list hover ended, list hover sprites gone", log.joined());
    log.lines.clear();
    p.SetEnabled(1);
    EXPECT_EQ("list hover restarted", log.joined());
    EXPECT_EQ(1, p.IsEnabled());
}

TEST_F(Panels, TheFrameMakerIsTheEaselsOwnedByThePanelAndDeletedOnce) {
    ToolPanel p(&easel);
    p.Open();
    EXPECT_EQ(0, p.DeleteFrameMaker());
    p.CreateFrameMaker();
    EXPECT_EQ("frame maker registered", log.joined());
    ASSERT_NE(nullptr, easel.made);
    EXPECT_EQ(easel.made, p.FrameMaker());
    EXPECT_EQ(static_cast<CListener*>(&p), easel.made->owner);
    EXPECT_EQ(p.HotSpotList(), easel.made->list);
    // DeleteFrameMaker answers 1 when it deleted something and 0 when there was nothing. It also
    // clears the pointer, which makes the second call harmless.
    EXPECT_EQ(1, p.DeleteFrameMaker());
    EXPECT_EQ(0, p.DeleteFrameMaker());
    EXPECT_EQ(nullptr, p.FrameMaker());
}

TEST_F(Panels, ButtonsLoadIntoTheResultsGivenOrNotAtAll) {
    services.parts.resources[18000] = {500, 501, 500};
    ToolPanel p(&easel);
    p.Open();
    RButtonArray mine;
    // 42 is a marker that no load here would produce, so finding it again shows that the failed
    // load left the count untouched.
    int16_t count = 42;
    // A missing resource gives 1 here, whereas RModule's LoadButtons answers 0 for one.
    EXPECT_EQ(1, p.LoadButtonsInto(999, &mine, &count)); // missing: nothing written
    EXPECT_EQ(42, count);
    EXPECT_EQ(0, p.LoadButtonsInto(18000, &mine, &count));
    EXPECT_EQ(3u, mine.size());
    EXPECT_EQ(3, count);
    EXPECT_EQ(0xC08000u, services.parts.loads.back().spriteFlags);
    EXPECT_EQ(p.HotSpotList(), services.parts.loads.back().list);
    log.lines.clear();
    // This load fills the panel's own array. ButtonCount is 3 and not 6 afterwards, because the
    // three buttons loaded into mine do not count as the panel's.
    EXPECT_EQ(0, p.LoadButtons(18000));
    EXPECT_EQ("button 0 drawn, button 1 drawn, button 2 drawn", log.joined());
    EXPECT_EQ(3, p.ButtonCount());
    EXPECT_EQ(0, p.FindButton(500));
    EXPECT_EQ(1, p.FindButton(501));
    EXPECT_EQ(-1, p.FindButton(7));
}

TEST_F(Panels, ButtonsLoadedForNobodyStayUntilThePanelGoes) {
    services.parts.resources[18600] = {1};
    {
        ToolPanel p(&easel);
        p.Open();
        // With null for both results the button is still made and drawn, but the caller gets no
        // hold on it. It goes with the panel, before the list; the panel has no name, so no close
        // follows.
        EXPECT_EQ(0, p.LoadButtonsInto(18600, nullptr, nullptr));
        EXPECT_EQ("button 0 drawn", log.joined());
        log.lines.clear();
    }
    EXPECT_EQ("button 0 gone, list gone", log.joined());
}

// On a running stage, so that the panel's sprite is a real stage object.
struct PanelOnStage : vdtest::StageTest {
    // The base SetUp has to run before the stage is started, and both before the test body calls
    // voCreate.
    void SetUp() override {
        StageTest::SetUp();
        start();
    }
    ScreenServices services;
    ScreenLog& log = services.log;
    FakeEasel easel{log};
};

TEST_F(PanelOnStage, DestructionGoesFromTheFrameMakerToTheContent) {
    services.parts.resources[18000] = {500, 501};
    const dcPoint at{10, 10};
    const int16_t sprite = voCreate(0, 0, &at);
    ASSERT_GT(sprite, 0);
    // The hook runs when the host is about to close the content and logs whether the sprite can
    // still be found, which places the sprite's removal in the same sequence as the other steps.
    // It captures sprite by reference, so sprite is declared outside the panel's block.
    services.host.beforeClose = [&] {
        log.add(voFindById(sprite) ? "sprite still there" : "sprite gone");
    };
    {
        ToolPanel p(&easel, "TextPanel");
        p.Open();
        p.CreateFrameMaker();
        p.LoadButtons(18000);
        p.SetSpriteId(sprite);
        // Registers the panel itself for input, so that the empty Objects() at the end also shows
        // that the destructor took it out again.
        p.Register(kInputAllEvents);
        log.lines.clear();
    }
    // Buttons go last first, as in RModule, but here the list goes before the content is closed,
    // while RModule closes its content first.
    EXPECT_EQ("frame maker gone, button 1 gone, button 0 gone, list gone, sprite gone, "
              "close TextPanel",
              log.joined());
    EXPECT_TRUE(services.inputs.Objects().empty());
}

} // namespace
