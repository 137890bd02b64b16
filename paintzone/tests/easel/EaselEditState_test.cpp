// The page-object limits (read from the configuration, applied to the
// page's objects that are not removed), the edit state worked out from a
// page (menu entries, playable objects) and the easel's use of both: its
// refusal with the child told, and message 280 reaching the menus.

#include "paintzone/easel/EaselEditState.h"
#include "paintzone/easel/REasel.h"
#include "paintzone/tests/PaintZoneFixture.h"

#include "documents/pages/RPageData.h"
#include "framework/global/NeighbourServices.h"
#include "framework/global/globals.h"
#include "interface/tests/FakeScreenParts.h"
#include "vdriver/paths/RPathAnimationsRegistry.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace paintzonetest;

constexpr uint32_t kSWF = kFlashObjectType;
constexpr uint32_t kSWA = kFlashAnimationObjectType;
constexpr uint32_t k3DA = k3DAnimationObjectType;
constexpr uint32_t kMOV = kMoviePageObjectType;
constexpr uint32_t kTXT = kTextObjectType;
constexpr uint32_t kWAV = kSoundObjectType;
constexpr uint32_t kMBM = kMoveableBitmapObjectType;

// An object to put on the page: its type, whether it is removed (kept for
// undo) and whether it is playable.
struct Placed {
    // The order of the fields matters to the tables below: {kMOV, true} is a removed movie, {kMOV,
    // false, true} a playable one still on the page.
    uint32_t type;
    bool removed = false;
    bool playable = false;
};

// Spells the type with its highest byte first, for failure messages: 0x41424344 reads "ABCD".
std::string typeName(uint32_t type) {
    return {char(type >> 24), char(type >> 16), char(type >> 8), char(type)};
}

// Gives each test a page of its own, held apart from the current page of the zone. Tests of the
// free functions pass it in directly; tests of the easel move it into zone.page, and place()
// follows it there.
class EaselPage : public PaintZoneTest {
  protected:
    void SetUp() override {
        PaintZoneTest::SetUp();
        const std::filesystem::path folder = plat::testing::processFolder("easel-edit-state");
        page = std::make_unique<RPage>(fileSpec((folder / "limits.dbx").c_str(), fileEncodingPOSIX),
                                       nullptr, 0, SlideSettings{}, true, 0);
        // place() uses the page data without checking it, so a test must not run without it; a
        // fatal failure here keeps the test's body from starting.
        ASSERT_NE(page->GetPageData(), nullptr);
    }
    void TearDown() override {
        page.reset();
        PaintZoneTest::TearDown();
    }
    RPageObject* place(const Placed& p) {
        // Once a test has moved page into the zone the pointer here is null, and objects go to the
        // zone's current page instead.
        RPageData* data = (page ? page.get() : zone.page.get())->GetPageData();
        const dcRect r{120, 60, 180, 120};
        // The ids run on through the whole test, so objects placed after DeleteAllObjects never
        // reuse one.
        RPageObject* object = CreatePageObject(nextId++, p.type, &r, 0, nullptr, data);
        if (!object) {
            ADD_FAILURE() << "no page object of type " << typeName(p.type);
            return nullptr;
        }
        data->AppendObject(object);
        // Set either way, so that the case's flag decides and not whatever the new object started
        // with.
        object->SetPlayable(p.playable ? 1 : 0);
        // Hiding makes the object a removed one while it stays in the page's data, which is what
        // the cases with removed objects rely on.
        if (p.removed) object->Hide();
        return object;
    }
    void placeAll(const std::vector<Placed>& objects) {
        for (const Placed& p : objects) place(p);
    }
    // Turned into an ordered map, so a comparison does not depend on the order in which the
    // entries were worked out.
    std::map<int16_t, bool> menusOf(const REditState& state) {
        return {state.menus.begin(), state.menus.end()};
    }

    std::unique_ptr<RPage> page;
    int16_t nextId = 10;
};

// ---- reading the limits ----

using PageObjectLimitsFile = EaselPage;

// Each key stands alone: one that is missing gives -1 without touching the other, and keys in a
// foreign section do not count. Values must fit 16 signed bits, so 32767 is read but 40000 is
// refused like the word "lots". A zero is kept as 0 and not turned into -1.
TEST_F(PageObjectLimitsFile, KeysThatAreMissingOrUnreadableGiveMinusOne) {
    struct Case {
        const char* text; // null: no file
        int16_t swfMax, swfPlusMovMax;
    } cases[] = {
        {nullptr, -1, -1},
        {"[Other]\nSWFMax=3\n", -1, -1},
        {"[PageObjectLimits]\nSWFMax=3\nSWFplusMOVMax=5\n", 3, 5},
        {"[PageObjectLimits]\nSWFplusMOVMax=0\n", -1, 0},
        {"[PageObjectLimits]\nSWFMax=-32768\nSWFplusMOVMax=32767\n", -32768, 32767},
        {"[PageObjectLimits]\nSWFMax=lots\nSWFplusMOVMax=40000\n", -1, -1},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A fresh name for each case, so the case without a file cannot find one written by
        // another case.
        const std::string name = "limits" + std::to_string(n++) + ".ini";
        if (c.text) writeSettings(name.c_str(), c.text);
        const RPageObjectLimits limits =
            ReadPageObjectLimits(fileSpec((settings / name).c_str(), fileEncodingPOSIX));
        EXPECT_EQ(limits.swfMax, c.swfMax) << (c.text ? c.text : "no file");
        EXPECT_EQ(limits.swfPlusMovMax, c.swfPlusMovMax) << (c.text ? c.text : "no file");
    }
}

// The program's own configuration caps the heavy objects together.
TEST_F(PageObjectLimitsFile, TheShippedConfigurationCapsHeavyObjects) {
    // Without an argument the function finds the configuration by itself. Only the sign is
    // checked, so the shipped number can change freely, but a value of 0 would switch the cap off.
    EXPECT_GT(ReadPageObjectLimits().swfPlusMovMax, 0);
}

// ---- applying them ----

TEST_F(EaselPage, LimitsCountOnlyTheKindsTheyCapAndOnlyObjectsNotRemoved) {
    // Limits are given as {SWFMax, combined}. An object fits while the count of its kinds is still
    // below the limit: two animations and a movie make 3, so a combined limit of 3 admits no
    // fourth. A combined limit above 0 replaces SWFMax, which is why {1, 3} with one animation on
    // the page still takes a second. Without it, SWFMax counts 2-D and 3-D animations together and
    // leaves movies free.
    struct Case {
        const char* what;
        RPageObjectLimits limits;
        std::vector<Placed> onPage;
        uint32_t adding;
        bool fits;
    } cases[] = {
        {"third animation over SWFMax 2", {2, 0}, {{kSWF}, {k3DA}}, kSWF, false},
        {"second animation under SWFMax 2", {2, 0}, {{kSWF}}, k3DA, true},
        {"movie without a combined limit", {2, 0}, {{kSWF}, {kSWF}, {kMOV}}, kMOV, true},
        {"combined 3 full: animation", {9, 3}, {{kSWF}, {kSWF}, {kMOV}}, kSWF, false},
        {"combined 3 full: 3-D", {9, 3}, {{kSWF}, {kSWF}, {kMOV}}, k3DA, false},
        {"combined 3 full: movie", {9, 3}, {{kSWF}, {kSWF}, {kMOV}}, kMOV, false},
        {"combined takes precedence over SWFMax", {1, 3}, {{kSWF}}, kSWF, true},
        {"tSWA is never limited", {1, 1}, {{kSWF}}, kSWA, true},
        {"other kinds are not counted", {1, 1}, {{kTXT}, {kMBM}, {kWAV}}, kSWF, true},
        {"removed objects do not count", {1, 0}, {{kSWF, true}, {k3DA, true}}, kSWF, true},
        {"no limits", {-1, -1}, {{kSWF}, {kSWF}, {kMOV}}, kSWF, true},
        {"a limit of 0 is none", {0, 0}, {{kSWF}}, kSWF, true},
    };
    for (const Case& c : cases) {
        // All cases share one page, so the objects of the case before must go first.
        page->GetPageData()->DeleteAllObjects();
        placeAll(c.onPage);
        EXPECT_EQ(PageObjectFits(page.get(), c.adding, c.limits), c.fits)
            << c.what << ", adding " << typeName(c.adding);
    }
    // With no page there is nothing to count, so even a limit of 1 lets the object in.
    EXPECT_TRUE(PageObjectFits(nullptr, kSWF, {1, 1})) << "without a page";
}

// ---- the edit state ----

TEST_F(EaselPage, MenuEntriesFollowTheObjectsThePanelAndTheModes) {
    // Text style and font need a text that is not removed, the text panel and small-kids mode off.
    // Speaking needs the panel, a voice and that mode off, but no text. Animation options come
    // with the cut-and-move panel or with a library of kSWA content, movie options with the panel
    // alone. Context fields that a case does not name keep their defaults.
    struct Case {
        const char* what;
        std::vector<Placed> onPage;
        REditContext context;
        // Names all five entries each time, the disabled ones too, so an entry that is missing or
        // added fails as well as one with the wrong value.
        std::map<int16_t, bool> menus;
    } cases[] = {
        {"text on the text panel",
         {{kTXT}},
         {.panel = RToolPanelKind::Text},
         {{kMenuTextStyle, true}, {kMenuTextFont, true}, {kMenuSpeakText, false},
          {kMenuAnimationOptions, false}, {kMenuMovieOptions, false}}},
        {"text on the text panel with a voice, in small-kids mode",
         {{kTXT}},
         {.panel = RToolPanelKind::Text, .smallKids = true, .speechAvailable = true},
         {{kMenuTextStyle, false}, {kMenuTextFont, false}, {kMenuSpeakText, false},
          {kMenuAnimationOptions, false}, {kMenuMovieOptions, false}}},
        {"speaking needs only the text panel and a voice",
         {},
         {.panel = RToolPanelKind::Text, .speechAvailable = true},
         {{kMenuTextStyle, false}, {kMenuTextFont, false}, {kMenuSpeakText, true},
          {kMenuAnimationOptions, false}, {kMenuMovieOptions, false}}},
        {"text on another panel",
         {{kTXT}},
         {.panel = RToolPanelKind::Pencil},
         {{kMenuTextStyle, false}, {kMenuTextFont, false}, {kMenuSpeakText, false},
          {kMenuAnimationOptions, false}, {kMenuMovieOptions, false}}},
        {"animation and movie on the cut-and-move panel",
         {{k3DA}, {kMOV}},
         {.panel = RToolPanelKind::CutMove},
         {{kMenuTextStyle, false}, {kMenuTextFont, false}, {kMenuSpeakText, false},
          {kMenuAnimationOptions, true}, {kMenuMovieOptions, true}}},
        {"only removed objects on the cut-and-move panel",
         {{k3DA, true}, {kMOV, true}},
         {.panel = RToolPanelKind::CutMove},
         {{kMenuTextStyle, false}, {kMenuTextFont, false}, {kMenuSpeakText, false},
          {kMenuAnimationOptions, false}, {kMenuMovieOptions, false}}},
        {"animation with an animation library",
         {{kSWF}, {kMOV}},
         {.libraryContentType = kSWA},
         {{kMenuTextStyle, false}, {kMenuTextFont, false}, {kMenuSpeakText, false},
          {kMenuAnimationOptions, true}, {kMenuMovieOptions, false}}},
        {"animation with a sticker library",
         {{kSWF}},
         {.libraryContentType = kMBM},
         {{kMenuTextStyle, false}, {kMenuTextFont, false}, {kMenuSpeakText, false},
          {kMenuAnimationOptions, false}, {kMenuMovieOptions, false}}},
    };
    for (const Case& c : cases) {
        page->GetPageData()->DeleteAllObjects();
        placeAll(c.onPage);
        const REditState state = ComputeEditState(*page, c.context);
        EXPECT_EQ(menusOf(state), c.menus) << c.what;
    }
}

// Texts ignore their own playable flag and go by the voice alone: an unflagged text counts with
// one, a flagged text does not count without one. Sounds need the flag and a page sound setting
// that lets them play; setting 2 leaves them out and 3 keeps them.
TEST_F(EaselPage, PlayableObjectsDecideThePlayButton) {
    struct Case {
        const char* what;
        std::vector<Placed> onPage;
        REditContext context;
        // The count and the button's state are separate results and can disagree: a lone empty
        // text being typed still counts as 1, yet the page is not playable. Add a flagged movie
        // and the count is 2 and the page plays.
        int16_t playable;
        bool pagePlayable;
    } cases[] = {
        {"nothing playable", {{kMBM}, {kSWF}}, {}, 0, false},
        {"a playable movie", {{kMOV, false, true}}, {}, 1, true},
        {"removed ones are skipped", {{kMOV, true, true}}, {}, 0, false},
        {"sounds count where page sounds play always", {{kWAV, false, true}}, {}, 1, true},
        {"sounds count outside the builder", {{kWAV, false, true}}, {.pageSoundSetting = 3}, 1, true},
        {"sounds are skipped where they play only in the builder",
         {{kWAV, false, true}},
         {.pageSoundSetting = 2},
         0,
         false},
        {"text plays with a voice", {{kTXT}}, {.speechAvailable = true}, 1, true},
        {"text is silent without one", {{kTXT, false, true}}, {}, 0, false},
        {"the empty text being typed is not played",
         {{kTXT}},
         {.panel = RToolPanelKind::Text, .speechAvailable = true, .textEngine = 0},
         1,
         false},
        {"typed text is played",
         {{kTXT}},
         {.panel = RToolPanelKind::Text, .speechAvailable = true, .textEngine = 1},
         1,
         true},
        {"the engine's text does not matter beside another playable object",
         {{kTXT}, {kMOV, false, true}},
         {.panel = RToolPanelKind::Text, .speechAvailable = true, .textEngine = 0},
         2,
         true},
    };
    for (const Case& c : cases) {
        page->GetPageData()->DeleteAllObjects();
        placeAll(c.onPage);
        const REditState state = ComputeEditState(*page, c.context);
        EXPECT_EQ(state.playable, c.playable) << c.what;
        EXPECT_EQ(state.pagePlayable, c.pagePlayable) << c.what;
    }
}

// An object with a path animation plays though it is not playable itself;
// a selected sound counts when nothing else does, but not where page
// sounds are skipped.
TEST_F(EaselPage, PathAnimationsAndTheSelectedSoundArePlayable) {
    RPageData* data = page->GetPageData();
    RPageObject* sticker = place({kMBM});
    // The sticker was placed without the playable flag, so the count of 1 below can only come from
    // its path.
    data->GetPathAnimations()->SetSteps(sticker, {0x00050005, 0x000A000A}, false);
    EXPECT_EQ(ComputeEditState(*page, {}).playable, 1);

    // Without this the sticker's path would still count and hide what the sound does.
    data->DeleteAllObjects();
    RPageObject* sound = place({kWAV, false, true});
    sound->SetPlayable(1);
    // The sound is now both on the page and selected, but the count below stays 1: the selection
    // is not added on top of an object already counted.
    data->SetSelectedObject(sound);
    EXPECT_EQ(ComputeEditState(*page, {.pageSoundSetting = 3}).playable, 1);
    EXPECT_EQ(ComputeEditState(*page, {.pageSoundSetting = 0}).playable, 0);
}

// ---- the easel ----

struct RecordingAlerts : RAlertService {
    int16_t RunAlert(const tString& text, int16_t kind, int32_t, const tString*, int16_t,
                     int16_t) override {
        // The text is copied at once, because the reference is only good for the length of the
        // call.
        shown.push_back({text.cString(), kind});
        return 4;
    }
    std::vector<std::pair<std::string, int16_t>> shown;
};

// Adds a real easel to the page, with fake screen parts and recorded alerts. The easel is made
// after the services it may use and is taken down before them.
class EaselLimits : public EaselPage {
  protected:
    void SetUp() override {
        EaselPage::SetUp();
        screens = std::make_unique<test::ScreenServices>();
        screens->parts.resources[REasel::kButtonRecord] = {1020, 1024};
        previousAlerts = SetAlertService(&alerts);
        easel = std::make_unique<REasel>();
        zone.module = easel.get();
    }
    void TearDown() override {
        // The zone holds only a plain pointer to the easel, so it is cleared before the easel
        // goes.
        zone.module = nullptr;
        easel.reset();
        zone.page.reset();
        screens.reset();
        // Put back once the easel is gone, so it never outlives the recorder as the installed
        // service; the recorder itself is a member and ends with the test.
        SetAlertService(previousAlerts);
        EaselPage::TearDown();
    }

    RecordingAlerts alerts;
    RAlertService* previousAlerts = nullptr;
    std::unique_ptr<test::ScreenServices> screens;
    std::unique_ptr<REasel> easel;
};

// The easel takes the shipped limits at open; the heavy object past the
// limit is refused with the child told once, and a sticker is never
// refused.
TEST_F(EaselLimits, AnObjectPastTheLimitIsRefusedWithTheChildTold) {
    ASSERT_EQ(easel->Open(), 0);
    const int16_t limit = easel->PageObjectLimits().swfPlusMovMax;
    // At least 2, so that the loop places both kinds and shows that they share one count: a limit
    // of 3 is filled by an animation, a movie and an animation.
    ASSERT_GT(limit, 1);
    // CanAddPageObject is given no page and counts on the zone's current one, so the page has to
    // be there before the first question.
    zone.page = std::move(page);
    for (int16_t i = 0; i < limit; ++i) {
        const uint32_t type = i % 2 ? kMOV : kSWF;
        // Asked before placing: in the last round limit - 1 objects are on the page, so this one
        // still fits and the next does not.
        EXPECT_EQ(easel->CanAddPageObject(type), 1) << i;
        place({type});
    }
    EXPECT_TRUE(alerts.shown.empty());
    EXPECT_EQ(easel->CanAddPageObject(k3DA), 0);
    // Asked after the refusal, on a full page. The single alert expected below then also proves
    // that the sticker raised none.
    EXPECT_EQ(easel->CanAddPageObject(kMBM), 1);
    tString expected;
    GetLocalizedString(expected, "GeneralStrings", "TooManyPageObjects");
    ASSERT_EQ(alerts.shown.size(), 1u);
    EXPECT_EQ(alerts.shown[0].first, expected.cString());
    // If the string could not be found both texts might be empty and still match, so the shown one
    // must have content.
    EXPECT_FALSE(alerts.shown[0].first.empty());
    EXPECT_EQ(alerts.shown[0].second, 4);
}

// Message 280 sets the menus from the current page; without a page it
// leaves them as they are.
TEST_F(EaselLimits, PageChangesSetTheMenusThatActOnObjects) {
    // The page is still held by the fixture here, so the first message finds the zone without one.
    ASSERT_EQ(easel->Open(), 0);
    RMessage changed(kMsgEaselEditState, nullptr, 0);
    easel->ListenToMessage(changed, 0);
    EXPECT_TRUE(zone.menus.empty());

    // With a voice present, the disabled speak entry below can only be due to the panel.
    zone.speech = true;
    zone.page = std::move(page);
    place({kTXT});
    easel->ListenToMessage(changed, 0);
    // The pencil's panel is current: no text menus.
    const std::map<int16_t, bool> expected{{kMenuTextStyle, false}, {kMenuTextFont, false},
                                           {kMenuSpeakText, false}, {kMenuAnimationOptions, false},
                                           {kMenuMovieOptions, false}};
    EXPECT_EQ(zone.menus, expected);
    EXPECT_EQ(easel->EditState().texts, 1);
    // The voice makes the text playable. On the pencil's panel no text is being typed, so the
    // exception for an empty one does not apply.
    EXPECT_TRUE(easel->EditState().pagePlayable);
}

} // namespace
