/*
 * Takes RModule through a screen's life, from construction through opening and button loading to
 * destruction, and pins the order of its calls on the outside world. The fake host and parts write
 * what they are asked to do into one shared log, and the tests compare its joined lines with an
 * exact string. Order therefore counts as much as content, and a test clears the log when earlier
 * steps would get in the way. Return values are checked as well, because several calls answer 0
 * even when nothing was loaded.
 */
#include "interface/modules/RModule.h"
#include "interface/tests/FakeScreenParts.h"

#include <gtest/gtest.h>

namespace {

using namespace Pictorion;
using namespace Pictorion::test;

// A screen as the concrete modules make them: its own screen id.
class Screen : public RModule {
  public:
    // The id is set after the base constructor has run; a bare RModule keeps -1.
    explicit Screen(const char* name, int16_t screenId = 1000) : RModule(name) {
        SetScreenId(screenId);
    }
    using RModule::SetContentOpen;
};

// GoogleTest builds a new fixture for each test, so no log lines carry over. The log refers into
// services and must stay declared after it.
struct Modules : ::testing::Test {
    ScreenServices services;
    ScreenLog& log = services.log;
};

TEST_F(Modules, AScreenStartsWithoutListOrButtons) {
    RModule base("Picker");
    EXPECT_EQ(-1, base.ScreenId());
    EXPECT_STREQ("Picker", base.Name().cString());
    EXPECT_EQ(nullptr, base.GetHotSpotList());
    EXPECT_EQ(0, base.ButtonCount());
    EXPECT_TRUE(base.ContentOpen());
    EXPECT_EQ(RModule::kSenderId, base.SenderId());
    EXPECT_EQ(-1, base.FindButton(0));
}

TEST_F(Modules, OpenOpensTheContentOfItsNameAndMakesTheList) {
    Screen easel("Easel");
    EXPECT_EQ(0, easel.Open());
    EXPECT_EQ("open Easel", log.joined());
    EXPECT_EQ(kContentOpenFlags, services.host.openFlags);
    ASSERT_EQ(1u, services.parts.lists.size());
    EXPECT_EQ(services.parts.lists[0], easel.GetHotSpotList());
    EXPECT_EQ(&easel, services.parts.lists[0]->owner);
    EXPECT_TRUE(services.inputs.Contains(services.parts.lists[0]));
}

// Open answers 1 here and stops before making the list, so a caller must not count on
// GetHotSpotList after a failed Open.
TEST_F(Modules, AMissingContentFileShowsTheAlertAndMakesNoList) {
    services.host.missing.insert("Easel");
    Screen easel("Easel");
    EXPECT_EQ(1, easel.Open());
    EXPECT_EQ("open Easel, alert 7550", log.joined());
    EXPECT_TRUE(services.parts.lists.empty());
    EXPECT_EQ(nullptr, easel.GetHotSpotList());
}

TEST_F(Modules, ButtonsAreLoadedForTheScreenDrawnAndFoundByTheirFirstImage) {
    services.parts.resources[128] = {300, 301, 300};
    Screen easel("Easel");
    EXPECT_EQ(-1, easel.FindButton(300)); // before loading
    easel.Open();
    log.lines.clear();
    EXPECT_EQ(0, easel.LoadButtons(128, 0));
    EXPECT_EQ("button 0 drawn, button 1 drawn, button 2 drawn", log.joined());
    EXPECT_EQ(3, easel.ButtonCount());
    ASSERT_EQ(1u, services.parts.loads.size());
    const FakeScreenParts::Load& load = services.parts.loads[0];
    EXPECT_EQ(&easel, load.listener);
    EXPECT_EQ(easel.GetHotSpotList(), load.list);
    EXPECT_EQ(128, load.id);
    EXPECT_EQ(0xC08000u, load.spriteFlags);
    // Buttons 0 and 2 both start with image 300, so FindButton(300) gives 0 and never reaches 2.
    EXPECT_EQ(0, easel.FindButton(300)); // two share it: the lower index
    EXPECT_EQ(1, easel.FindButton(301));
    EXPECT_EQ(-1, easel.FindButton(302));
}

TEST_F(Modules, AMissingButtonResourceLeavesTheScreenWithoutButtons) {
    Screen easel("Easel");
    easel.Open();
    // The answer is 0 although 999 has no entry in the fake's resources; only ButtonCount tells
    // that nothing came in.
    EXPECT_EQ(0, easel.LoadButtons(999, 1));
    EXPECT_EQ(0, easel.ButtonCount());
    EXPECT_EQ(nullptr, easel.Button(0));
    EXPECT_EQ(-1, easel.FindButton(300));
}

TEST_F(Modules, DestructionRemovesButtonsLastFirstThenContentThenTheList) {
    services.parts.resources[128] = {300, 301};
    {
        // The inner block ends the screen's life before the log is compared.
        Screen easel("Easel");
        easel.Open();
        easel.LoadButtons(128, 0);
        log.lines.clear();
    }
    EXPECT_EQ("button 1 gone, button 0 gone, close Easel, list gone", log.joined());
    EXPECT_TRUE(services.inputs.Objects().empty());
}

// ContentOpen is true from construction on, so the destructor closes the content even without an
// Open. Clearing the flag is what stops that.
TEST_F(Modules, AScreenNeverOpenedStillClosesItsContentAndOnlyWhileItIsOpen) {
    { Screen picker("Picker", 5000); }
    EXPECT_EQ("close Picker", log.joined());
    log.lines.clear();
    {
        Screen splash("Splash");
        splash.SetContentOpen(false);
    }
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(Modules, TheBackdropIsDrawnWithItsContentFileOpenMeanwhile) {
    Screen easel("Easel");
    // The easel is still alive when the log is compared, so its own "close Easel" is not part of
    // the expected text.
    easel.DrawBackdrop("Backdrops", 1001);
    EXPECT_EQ("open Backdrops, close Backdrops", log.joined());
}

TEST_F(Modules, TheHooksDoNothingByDefault) {
    RModule m("Player");
    plat::CarbonEvent event(plat::kClassService, 1);
    EXPECT_EQ(plat::kEventNotHandled, m.HandleCarbonEvent(event));
    EXPECT_EQ(0, m.UpdateCommandStatus(plat::HICommand{0, fourCC("save")}));
    EXPECT_EQ(0, m.Print());
    EXPECT_EQ(0, m.PageSetup());
    EXPECT_EQ(0, m.ReservedHook());
}

TEST_F(Modules, WithoutServicesAScreenOpensWithNothing) {
    // With both services taken away Open still answers 0, so success does not promise a list.
    SetScreenParts(nullptr);
    SetScreenHost(nullptr);
    Screen easel("Easel");
    EXPECT_EQ(0, easel.Open());
    EXPECT_EQ(nullptr, easel.GetHotSpotList());
    EXPECT_EQ(0, easel.LoadButtons(128, 0));
    EXPECT_EQ(0, easel.ButtonCount());
}

} // namespace
