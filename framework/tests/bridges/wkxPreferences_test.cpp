/*
 * Runs the preferences loader against a test panel: load takes the bundle, setPreferences the
 * values to edit, and run returns the edited values after they are checked against those sent. The
 * application stub supplies what the loader asks for on the way, the font list and the main window
 * whose level decides "Layer". The tests call load and setPreferences before run, and change the
 * stub's fields to steer the replies. The last test calls the checking function directly.
 */
#include "framework/bridges/wkxPreferences.h"

#include "framework/tests/windows/WindowTestSetup.h"
#include "frameworks/dialoom/UPLoader.h"

#include "platform/core/PropertyList.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/Window.h"

namespace {

using plat::Value;
using plat::ValueRef;

struct PreferencesApplication : wkxApplication {
    PreferencesApplication() : wkxApplication("Preferences", 0) {}
    wkxEventWindow* eventWindow() override { return nullptr; }
    wkxEventWindow* mainWindow() override { return main; }
    // Hands out whatever a test has put in fonts; null stands for an application without font
    // data.
    void getFontData(std::shared_ptr<plat::Value>* out) override { *out = fonts; }
    int16_t initialize(int32_t, int16_t, char**) override { return 0; }
    // Null until a test sets it. The layer is then counted from the main window's level instead of
    // the normal level.
    wkxWindow* main = nullptr;
    ValueRef fonts;
};

// Reaches the delegate the loader made.
struct InspectablePreferences : wkxPreferences {
    // Borrowed: the loader keeps ownership, so the pointer must not be used after the preferences
    // object is gone.
    wkxUniPanelDelegate* delegate() const { return delegate_.get(); }
};

struct PreferencesFixture : WindowFixtureOf<PreferencesApplication> {
    void TearDown() override {
        // The panel loader is one instance for the whole process, so it is turned away from the
        // test panel before the application is torn down.
        UPLoader::sharedInstance().loadPanelFromBundleAtPath("");
        WindowFixtureOf::TearDown();
    }
    // Builds a new dictionary on each call, so a test may add keys to its own. The kinds matter as
    // much as the values, since an edited value is compared with the kind sent here.
    static ValueRef sent() {
        return Value::dictionary({{"Volume", Value::integer(3)},
                                  {"Name", Value::string("Ada")},
                                  {"Fonts", Value::array()},
                                  {"Layer", Value::integer(0)},
                                  {"Shown", Value::integer(0)},
                                  {"Size", Value::dictionary({{"Width", Value::integer(4)},
                                                              {"Height", Value::real(5)}})}});
    }
};

using Preferences = PreferencesFixture;

TEST_F(Preferences, EditedPreferencesComeBackChecked) {
    app->fonts = Value::array({Value::string("Comic Neue"), Value::string("DejaVu Sans")});
    InspectablePreferences prefs;
    prefs.load(DAUBERY_PREFS_TEST_PANEL);
    prefs.setPreferences(sent());
    ValueRef edited = prefs.run();
    ASSERT_TRUE(edited);
    // Sent as 3, so the 4 shows that the panel's edit came back and not the value that went in.
    EXPECT_EQ(edited->get("Volume")->asInteger(), 4);
    // Sent as an empty array; the application's list has taken its place.
    EXPECT_EQ(*edited->get("Fonts"), *app->fonts);
    EXPECT_EQ(edited->get("Layer")->asInteger(), plat::kNormalLevel + 1); // no main window
    // What was never sent, or comes back as another kind, is dropped.
    EXPECT_FALSE(edited->get("Injected"));
    EXPECT_FALSE(edited->get("Name"));
    EXPECT_FALSE(edited->get("Size")->get("Width"));
    EXPECT_EQ(edited->get("Size")->get("Height")->asInteger(), 6); // a number for a number
}

TEST_F(Preferences, LayerIsOneAboveTheMainWindow) {
    // A main window at the floating level, which differs from the normal one.
    ProbeWindow* main = make("main", {0, 0, 100, 100});
    // At the normal level this test could not be told from the one without a main window, hence
    // the different level and the ASSERT_NE below.
    plat::windowServer().setLevel(main->windowRef(), plat::kFloatingLevel);
    app->main = main;
    const int level = main->windowRef()->level();
    ASSERT_NE(level, plat::kNormalLevel);
    InspectablePreferences prefs;
    prefs.load(DAUBERY_PREFS_TEST_PANEL);
    prefs.setPreferences(sent());
    ValueRef edited = prefs.run();
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->get("Layer")->asInteger(), level + 1);
}

TEST_F(Preferences, NoFontDataGivesNoReply) {
    InspectablePreferences prefs;
    prefs.load(DAUBERY_PREFS_TEST_PANEL);
    auto* delegate = dynamic_cast<wkxPreferencesPanelDelegate*>(prefs.delegate());
    ASSERT_TRUE(delegate);
    plat::Data request;
    // A request is a property list holding an array with the name of what is wanted.
    plat::writePropertyList(*Value::array({Value::string("Font Data Array")}),
                            plat::PropertyListFormat::XML, &request);
    EXPECT_EQ(delegate->requestPanelOptions(request), std::nullopt);
    // The same bytes now get a reply, so the fonts are looked up for each request and not
    // remembered from the first one.
    app->fonts = Value::array({Value::string("Comic Neue")});
    EXPECT_NE(delegate->requestPanelOptions(request), std::nullopt);
    plat::writePropertyList(*Value::array({Value::string("Other")}), plat::PropertyListFormat::XML,
                            &request);
    EXPECT_EQ(delegate->requestPanelOptions(request), std::nullopt);
    // Bytes that are no property list are turned down like an unknown name, without an error.
    EXPECT_EQ(delegate->requestPanelOptions({'n', 'o'}), std::nullopt);

    prefs.setPreferences(sent());
    // The run still succeeds without font data; "Fonts" just stays the empty array that was sent.
    app->fonts.reset();
    ValueRef edited = prefs.run();
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->get("Fonts")->count(), 0u);
}

TEST_F(Preferences, CancelReturnsNoneEvenWithPreferences) {
    InspectablePreferences prefs;
    prefs.load(DAUBERY_PREFS_TEST_PANEL);
    auto preferences = sent();
    // The test panel answers this key by cancelling. Its result still carries preferences, as the
    // last check shows, so run must look at the cancellation first.
    preferences->set("Cancel", Value::boolean(true));
    prefs.setPreferences(preferences);
    EXPECT_FALSE(prefs.run());
    ASSERT_TRUE(prefs.delegate()->panelResult());
    EXPECT_TRUE(prefs.delegate()->panelResult()->get("DBXPreferences")); // it did carry some
}

TEST_F(Preferences, PanelFollowsTheApplicationsActivation) {
    InspectablePreferences prefs;
    prefs.load(DAUBERY_PREFS_TEST_PANEL);
    prefs.setPreferences(sent());
    plat::CarbonEvent deactivated(plat::kClassApplication, plat::kAppKindDeactivated);
    plat::CarbonEvent activated(plat::kClassApplication, plat::kAppKindActivated);
    // The events go out before run, so the panel has to be following the application already.
    // Counted from the 0 in "Shown", two deactivations and one activation give 0 - 1 - 1 + 1 = -1;
    // the repeated deactivation is not merged with the first.
    plat::events().applicationTarget().send(deactivated);
    plat::events().applicationTarget().send(deactivated);
    plat::events().applicationTarget().send(activated);
    ValueRef edited = prefs.run();
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->get("Shown")->asInteger(), -1);
}

TEST_F(Preferences, WithoutABundleNothingRuns) {
    wkxPreferences prefs;
    // A path without a bundle is not reported by load; it shows in run, which returns nothing even
    // though preferences were set.
    prefs.load("/nonexistent/Prefs.bundle");
    prefs.setPreferences(sent());
    EXPECT_FALSE(prefs.run());
    wkxUPLoader plain;
    plain.load("");
    EXPECT_FALSE(plain.run());
}

TEST(PreferencesCheck, KnownKeysAndKinds) {
    auto sent = Value::dictionary({{"A", Value::integer(1)},
                                   {"B", Value::string("x")},
                                   {"C", Value::dictionary({{"D", Value::boolean(true)}})}});
    auto edited = Value::dictionary({{"A", Value::real(2.5)},
                                     {"B", Value::data({1})},
                                     {"C", Value::dictionary({{"D", Value::boolean(false)},
                                                              {"E", Value::integer(1)}})},
                                     {"Z", Value::integer(9)}});
    // "A" passes because an integer may come back as a real, "B" falls out as data in place of a
    // string, and "Z" was not sent. The check goes into "C" as well and drops "E", so two keys
    // remain at the top and one inside.
    ValueRef checked = wkxPreferences::checkedPreferences(sent, edited);
    ASSERT_TRUE(checked);
    EXPECT_EQ(checked->count(), 2u);
    EXPECT_EQ(checked->get("A")->asReal(), 2.5);
    EXPECT_EQ(checked->get("C")->count(), 1u);
    EXPECT_EQ(checked->get("C")->get("D")->asBoolean(), false);
    // Both sides must be dictionaries: an array as the edited value or null as the sent one gives
    // null, not an empty dictionary.
    EXPECT_FALSE(wkxPreferences::checkedPreferences(sent, Value::array()));
    EXPECT_FALSE(wkxPreferences::checkedPreferences(nullptr, edited));
}

} // namespace
