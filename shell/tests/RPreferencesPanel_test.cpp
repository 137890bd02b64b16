/*
 * Checks the round trip of the preferences: current values are packed into a dictionary, a panel
 * answers it, and the answers are spread over the mode record, the user's file and the
 * application's values. FakeHost takes the place of application and window and writes each effect
 * into one list of texts, so the tests can compare the order of effects as well as their presence.
 * Some tests call the building or the applying step alone, others the whole run with a real panel
 * bundle copied into a temporary program bundle. The fixture starts every test with the stored
 * preferences forgotten and a current user named Ada.
 */
#include "shell/RPreferencesPanel.h"

#include "documents/prefs/RUserFile.h"
#include "documents/tests/FakeUser.h"
#include "framework/bridges/wkxPreferences.h"
#include "framework/tests/files/TempTree.h"
#include "framework/tests/windows/WindowTestSetup.h"
#include "frameworks/dialoom/UPLoader.h"
#include "platform/core/prefs/PreferencesDomain.h"
#include "platform/fs/BundlePaths.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using Pictorion::RAppState;
using Pictorion::RUserFile;
using plat::Value;
using plat::ValueRef;

struct PanelApplication : wkxApplication {
    PanelApplication() : wkxApplication("Preferences", 0) {}
    wkxEventWindow* eventWindow() override { return nullptr; }
    wkxEventWindow* mainWindow() override { return nullptr; }
    void getFontData(std::shared_ptr<plat::Value>* out) override { *out = fonts; }
    int16_t initialize(int32_t, int16_t, char**) override { return 0; }
    // Two fonts here against the single one in FakeHost, so a panel that reports two fonts must
    // have asked the application and not read the dictionary's "Font Data Array".
    ValueRef fonts = Value::array({Value::string("Andika"), Value::string("Comic Neue")});
};

// The application, window and screens as the exchange sees them; the panel
// runs through the real panel loader.
struct FakeHost : Pictorion::RPreferencesPanelHost {
    // Hands out the address of the member itself, so what is applied can be read back from
    // `state`. With `hasState` off it gives null, the case of an application without a mode
    // record.
    RAppState* ModeRecord() override { return hasState ? &state : nullptr; }
    bool IsSpeechAvailable() override { return speech; }
    ValueRef CopyFontMenuData() override { return fonts; }
    fs::path PlugInsFolder() override { return plugIns; }
    // Records "run" before anything is loaded, so the list shows where in the sequence the panel
    // was reached. The panel must be loaded before it is given its preferences, and what run()
    // returns is the dictionary of answers.
    ValueRef RunPanel(const fs::path& bundle, const ValueRef& preferences) override {
        calls.push_back("run");
        wkxPreferences panel;
        panel.load(bundle.string());
        panel.setPreferences(preferences);
        return panel.run();
    }
    // Writes the message number alone when data and value are both 0, else both after a slash:
    // message 5578 with data 1 and value 1 becomes "5578/1,1", while 5573 with zeros is just
    // "5573".
    void SendToApplication(uint32_t message, int32_t data, int16_t value) override {
        calls.push_back(std::to_string(message) + (data || value ? "/" + std::to_string(data) +
                                                                       "," + std::to_string(value)
                                                                 : ""));
    }
    // Keeps only the flag, as text: "hide bar" or "show bar" tells which state of the menu bar the
    // window was restored to.
    void RestoreWindow(bool hide) override { calls.push_back(hide ? "hide bar" : "show bar"); }
    void RefreshTextPanelFont() override { calls.push_back("text panel"); }
    bool GetSoundsEnabled() override { return soundsOn; }
    void SetSoundsEnabled(bool on) override {
        soundsOn = on;
        calls.push_back(on ? "sounds on" : "sounds off");
    }
    void BroadcastFromWindow(uint32_t message) override {
        calls.push_back("broadcast " + std::to_string(message));
    }
    void ClearMouseOutside() override { calls.push_back("mouse inside"); }
    void SetAutoHelpItemTitle(bool on) override { calls.push_back(on ? "help on" : "help off"); }
    void SaveGlobalSettings() override { calls.push_back("save"); }

    RAppState state;
    bool hasState = true;
    bool speech = true;
    bool soundsOn = true;
    ValueRef fonts = Value::array({Value::string("Andika")});
    fs::path plugIns;
    std::vector<std::string> calls;
};

struct PreferencesPanelTest : WindowFixtureOf<PanelApplication> {
    void SetUp() override {
        WindowFixtureOf::SetUp();
        // Stored values would otherwise carry over from one test to the next and turn up in the
        // dictionaries compared below.
        plat::PreferencesDomain::forgetAll();
        RUserFile::ClearDefaults();
        // The version and the download address written here are the ones expected back in the
        // dictionary sent to the panel, so both places must change together.
        tree.write("Test.app/Contents/Info.plist",
                   "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                   "<key>CFBundleVersion</key><string>0.1.0</string>"
                   "<key>CFBundleDownloadUrl</key><string>https://example.org/u.plist</string>"
                   "</dict></plist>");
        tree.folder("Test.app/Contents/Resources/PlugIns");
        plat::setMainBundleForTesting(tree.path("Test.app"));
        host.plugIns = tree.path("Test.app/Contents/Resources/PlugIns");
        user.name = "Ada";
        // The current user is held as a pointer to a member of this fixture, so TearDown has to
        // put the previous one back before the member is gone.
        previousUser = Pictorion::SetCurrentUser(&user);
    }
    void TearDown() override {
        // The loader is one shared instance that outlives the test, so it is turned away from this
        // test's bundle while the temporary tree still exists.
        UPLoader::sharedInstance().loadPanelFromBundleAtPath("");
        Pictorion::SetCurrentUser(previousUser);
        plat::setMainBundleForTesting("");
        plat::PreferencesDomain::forgetAll();
        WindowFixtureOf::TearDown();
    }
    // Called only by the tests that need a panel. Without it the PlugIns folder stays empty, which
    // is what the test of the lacking bundle relies on.
    void installPanel() {
        // A copy: code is loaded only from inside the program's bundle.
        fs::copy(DAUBERY_PREFDECK_TEST_PANEL, host.plugIns / Pictorion::kPreferencesPanelBundle,
                 fs::copy_options::recursive);
    }
    // Reads through a new RUserFile each time, for whoever is the current user. A key that was
    // never stored gives null, which the tests check with EXPECT_FALSE.
    static ValueRef userValue(const char* key) { return RUserFile().CopyUserValue(key); }

    TempTree tree;
    FakeHost host;
    FakeUser user;
    Pictorion::RCurrentUser* previousUser = nullptr;
};

// One word of 0 to 3 packs two switches, one for outside slide shows and one for during them. Each
// mode is unpacked and then packed again from all four earlier words, so with both switches
// answered the earlier word must have no influence.
TEST(PackedSwitches, BothWays) {
    struct Case {
        int16_t mode, outside, during;
    };
    // Mode 0 is off in both places and 1 on in both; 2 is on only during slide shows and 3 only
    // outside them. The numbers are therefore not a plain bit mask.
    const Case cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 0, 1}, {3, 1, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(Pictorion::PackedOutsideSlideShows(c.mode), c.outside) << c.mode;
        EXPECT_EQ(Pictorion::PackedDuringSlideShows(c.mode), c.during) << c.mode;
        // What the panel shows comes back as the same word, from any word.
        for (int16_t before = 0; before <= 3; ++before)
            EXPECT_EQ(Pictorion::ApplyPackedSwitches(before, Value::integer(c.outside),
                                                     Value::integer(c.during)),
                      c.mode)
                << c.mode << " from " << before;
    }
    // Without speech both are -1, which turns reading aloud off.
    EXPECT_EQ(Pictorion::ApplyPackedSwitches(3, Value::integer(-1), Value::integer(-1)), 0);
    // Only the slide-show switch answered: on makes 0 into 2 and the rest 1.
    const int16_t onlyDuring[][2] = {{0, 2}, {1, 1}, {2, 1}, {3, 1}};
    for (auto [before, after] : onlyDuring)
        EXPECT_EQ(Pictorion::ApplyPackedSwitches(before, nullptr, Value::integer(1)), after);
    // A slide-show answer of 0 on its own, like no answer at all, leaves the word as it was: 1
    // stays 1 although its slide-show half is on.
    for (int16_t before = 0; before <= 3; ++before) {
        EXPECT_EQ(Pictorion::ApplyPackedSwitches(before, nullptr, Value::integer(0)), before);
        EXPECT_EQ(Pictorion::ApplyPackedSwitches(before, nullptr, nullptr), before);
    }
}

TEST_F(PreferencesPanelTest, TheDictionaryOfTheCurrentValues) {
    // Speech 2 must be sent as the pair 0 and 1, attached sounds 3 as the pair 1 and 0. Two
    // opposite mixed modes show up any swap of the switches or of the two features.
    host.state.speechState = 2;
    host.state.attachedSounds = 3;
    host.state.menuHide = 0;
    RUserFile().SetUserValue(Value::integer(7), "Delay Before Hints");
    RUserFile::SetAppValue(Value::boolean(true), "Skip Startup Movie");
    ValueRef sent = Pictorion::BuildPreferencesDictionary(host);
    const ValueRef expected = Value::dictionary({
        {"Menu Bar Hiding", Value::integer(0)},
        {"Tool Sounds", Value::integer(1)},
        {"Read Aloud Text Feature", Value::integer(0)},
        {"Read Aloud Text During Slide Show", Value::integer(1)},
        {"Play Added Music Or Sounds", Value::integer(1)},
        {"Play Sounds During Slide Show", Value::integer(0)},
        {"Delay Before Hints", Value::integer(7)},
        {"Last Preferences Active Page", Value::string("")}, // sent even before one was stored
        {"Default Font Name", Value::string("Franciscan")},
        {"Default Font Size", Value::string("48")},
        {"Skip Startup Movie", Value::boolean(true)},
        {"Font Data Array", Value::array({Value::string("Andika")})},
        {"CFBundleDownloadUrl", Value::string("https://example.org/u.plist")},
        {"DauberyVersion", Value::string("0.1.0")},
        {"DauberyVersionInfoKeyName", Value::string("CFBundleVersion")},
        {"DauberyVersionCompareAsVers", Value::boolean(false)},
    });
    // Compares the whole dictionaries, so a key sent in excess fails as well as a missing one.
    EXPECT_EQ(*sent, *expected);

    // Without speech the read-aloud switches are -1; stored fonts are passed.
    host.speech = false;
    RUserFile().SetUserValue(Value::string("Andika"), "Default Font Name");
    // A stored size is passed with the type it was stored in, here an integer, whereas the size
    // sent when none is stored is the text "48".
    RUserFile().SetUserValue(Value::integer(36), "Default Font Size");
    sent = Pictorion::BuildPreferencesDictionary(host);
    EXPECT_EQ(sent->get("Read Aloud Text Feature")->asInteger(), -1);
    EXPECT_EQ(sent->get("Read Aloud Text During Slide Show")->asInteger(), -1);
    EXPECT_EQ(sent->get("Default Font Name")->asUTF8(), "Andika");
    EXPECT_EQ(sent->get("Default Font Size")->asInteger(), 36);

    // Without a mode record the result is an empty dictionary, not null, so count() can be called
    // on it.
    host.hasState = false;
    EXPECT_EQ(Pictorion::BuildPreferencesDictionary(host)->count(), 0u);
}

TEST_F(PreferencesPanelTest, TheAnswersGoWhereTheyBelong) {
    // Applies answers directly, with no panel and no window work around it. The keys cover the
    // four places an answer can end: the mode record, the application's values, the user's values,
    // or nowhere.
    Pictorion::ApplyPreferences(
        host, Value::dictionary({{"Menu Bar Hiding", Value::integer(0)},
                                 {"Tool Sounds", Value::integer(2)}, // only 1 is on
                                 {"Provide Auto Help Hints", Value::boolean(true)},
                                 {"Loginless", Value::integer(1)},
                                 {"Transition Effect", Value::integer(4)},
                                 {"Default Font Size", Value::string("36")},
                                 {"DauberyVersion", Value::string("9")},
                                 {"CFBundleDownloadUrl", Value::string("x")},
                                 {"Font Data Array", Value::array()}}));
    EXPECT_EQ(host.state.menuHide, 0);
    EXPECT_EQ(host.state.toolSounds, 0);
    EXPECT_EQ(host.state.speechState, 1); // not answered: kept
    EXPECT_EQ(RUserFile::CopyAppValue("Loginless")->asInteger(), 1);
    // "Loginless" belongs to the application as a whole, so it must not appear among the user's
    // values too.
    EXPECT_FALSE(userValue("Loginless"));
    EXPECT_EQ(userValue("Provide Auto Help Hints")->asBoolean(), true);
    EXPECT_EQ(userValue("Transition Effect")->asInteger(), 4);
    EXPECT_EQ(userValue("Default Font Size")->asUTF8(), "36");
    // These keys only inform the panel. If they come back among the answers they are dropped at
    // both levels.
    for (const char* key : {"DauberyVersion", "CFBundleDownloadUrl", "Font Data Array"}) {
        EXPECT_FALSE(userValue(key)) << key;
        EXPECT_FALSE(RUserFile::CopyAppValue(key)) << key;
    }
    // Applying alone changes the help item's title and saves last. The messages and the window's
    // restoring belong to the full run.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"help on", "save"}));
}

TEST_F(PreferencesPanelTest, ThePanelRunsThroughTheLoader) {
    installPanel();
    // Both values are stored before the run so that they are among those sent; the last check
    // shows that the answer to an unsent key is not kept.
    RUserFile().SetUserValue(Value::integer(7), "Delay Before Hints");
    RUserFile().SetUserValue(Value::real(5), "Slide Show Interval");
    host.state.speechState = 3;
    Pictorion::RunPreferencesPanel(host);
    // Only 5578 goes out before the panel runs. The answers are saved after 5573, and the window
    // is restored after that, so "show bar" and "sounds off" already follow the new state.
    const std::vector<std::string> expected = {
        "5578/1,1", "run", "5573", "save", "show bar", "text panel", "5586", "sounds off",
        "broadcast 280", "5579", "5583", "mouse inside", "5591", "5592", "5597"};
    EXPECT_EQ(host.calls, expected);
    EXPECT_EQ(host.state.toolSounds, 0);
    EXPECT_EQ(host.state.menuHide, 0);
    EXPECT_EQ(host.state.speechState, 2);    // only during slide shows
    EXPECT_EQ(host.state.attachedSounds, 3); // only outside them
    EXPECT_EQ(userValue("Default Font Name")->asUTF8(), "Andika");
    // The 8 is the panel's answer and replaces the 7 stored above.
    EXPECT_EQ(userValue("Delay Before Hints")->asInteger(), 8);
    // The panel asked for the font data and saw the application's two fonts.
    ASSERT_TRUE(userValue("Slide Show Interval"));
    EXPECT_EQ(userValue("Slide Show Interval")->asReal(), 2.0);
    // "Skip Startup Movie" was never sent, so its answer is not taken.
    EXPECT_FALSE(RUserFile::CopyAppValue("Skip Startup Movie"));
}

TEST_F(PreferencesPanelTest, ACancelledPanelChangesNothingButTheWindowIsRestored) {
    installPanel();
    // The page name is sent to the panel with the other values, and this one makes the test panel
    // cancel.
    RUserFile().SetUserValue(Value::string("cancel"), "Last Preferences Active Page");
    const RAppState before = host.state;
    Pictorion::RunPreferencesPanel(host);
    EXPECT_EQ(host.state, before);
    EXPECT_FALSE(userValue("Default Font Name"));
    // The same sequence as after an accepted panel but without "save". The bar and the sounds are
    // set again from the unchanged state.
    const std::vector<std::string> expected = {
        "5578/1,1", "run", "5573", "hide bar", "text panel", "sounds on",
        "broadcast 280", "5579", "5583", "mouse inside", "5591", "5592", "5597"};
    EXPECT_EQ(host.calls, expected);
}

TEST_F(PreferencesPanelTest, WithoutThePanelBundleNothingHappens) {
    const RAppState before = host.state;
    Pictorion::RunPreferencesPanel(host);
    // Not even 5578 is sent, so the bundle is looked for before the host is told anything.
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(host.state, before);
    EXPECT_TRUE(RUserFile::CopyAppValue(Pictorion::MakeUserKey("Ada")) == nullptr);
    // Now the bundle is in place but the mode record is not, and again nothing may reach the host.
    host.hasState = false;
    installPanel();
    Pictorion::RunPreferencesPanel(host);
    EXPECT_TRUE(host.calls.empty());
}

} // namespace
