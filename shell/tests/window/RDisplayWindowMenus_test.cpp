// The main window's menus over the program's own menu bar 128 (read from
// the bundle's resource file): the items each set enables, the modal set,
// titles and marks, the first menu's arrangement, the item commands and the
// command events.

#include "shell/window/RDisplayWindow.h"
#include "shell/window/RMenuHost.h"

#include "FakeDisplayHost.h"
#include "archive/objects/ArchiveResources.h"
#include "documents/clipboard/ClipNode.h"
#include "documents/prefs/RAppState.h"
#include "documents/prefs/RUserFile.h"
#include "documents/undo/UndoManager.h"
#include "framework/events/CListener.h"
#include "framework/files/filePath.h"
#include "framework/keys/wkxKeyInfo.h"
#include "framework/menus/wkxMenu.h"
#include "framework/menus/wkxPopup.h"
#include "framework/tests/windows/WindowTestSetup.h"
#include "interface/modules/IPickerView.h"
#include "platform/core/bundle/Bundle.h"
#include "platform/fs/BundlePaths.h"
#include "platform/launch/Launcher.h"
#include "platform/toolbox/CarbonEvent.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/Resources.h"
#include "shell/tests/FakeScreens.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace Pictorion;
using namespace Pictorion::test;

// One object answers both host interfaces, so a single field can steer both. Clearing modeRecord
// makes HasModeRecord false and ModeRecord null in the same step, and the two cannot disagree.
struct FakeMenuHost : FakeDisplayHost, RMenuHost {
    RAppState* ModeRecord() override { return modeRecord ? &state : nullptr; }
    bool IsLoginless() override { return loginless; }
    IEaselCommands* EaselCommands() override { return easelCommands; }
    IPickerView* PickerView() override { return picker; }
    UndoManager* TopUndoManager() override { return &undo; }
    void SetSoundsEnabled(bool on) override { soundsOn = on; }
    // The map is keyed by std::string, so keys match by their text and not by pointer. A key that
    // was not set gives null, and looking it up adds no entry.
    plat::ValueRef CopyUserValue(const char* key) override {
        auto it = values.find(key);
        return it == values.end() ? nullptr : it->second;
    }
    void SetUserValue(const char* key, const plat::ValueRef& value) override {
        values[key] = value;
    }
    bool LibrariesInstalled() override { return installed; }
    bool StartupVolumeShort() override { return diskShort; }
    int16_t ClipboardEnabled() override { return 1; }
    bool HasCurrentPage() override { return false; }
    bool HasSlideShowBuilder() override { return builder; }
    bool HasPreferencesPanel() override { return panel; }
    bool HasUsersGuide() override { return guide; }
    // Nothing is opened here. Each of these calls leaves a word in the list, in call order, so a
    // test can compare the whole list with the commands it ran.
    void OpenAboutWindow() override { opened.push_back("about"); }
    void RunPreferences() override { opened.push_back("preferences"); }
    void CopyDiscContent() override { opened.push_back("copy disc"); }
    void MailPicture() override { opened.push_back("mail"); }
    void OpenUsersGuide() override { opened.push_back("guide"); }
    void RecheckPageSpelling(bool) override {}

    RAppState state;
    bool loginless = false, installed = false, diskShort = false;
    bool soundsOn = true;
    // What the dimmed items open is there.
    bool builder = true, panel = true, guide = true;
    // Both views stay null until usePicker or useEasel puts one in.
    IPickerView* picker = nullptr;
    IEaselCommands* easelCommands = nullptr;
    UndoManager undo{nullptr, UndoManager::kUndoItem, UndoManager::kRedoItem, false};
    std::map<std::string, plat::ValueRef> values;
    std::vector<std::string> opened;
};

// The default is a show with no slides. TheItemsEachSetEnables raises the three fields together to
// bring on items 105, 247 and 215, then clears after alone to show that 215 depends on it.
struct Picker : IPickerView {
    int16_t SlideCount() override { return slides; }
    bool HasSlideStrip() override { return strip; }
    bool SlideAfterSelectionExists() override { return after; }
    int16_t slides = 0;
    bool strip = false, after = false;
};

// What the window broadcasts.
struct Hearer : CListener {
    // Joins id and value in one string, so message 263 with value 1 is logged as "263 1". One
    // comparison of lists then checks ids, values and order together.
    void ListenToMessage(RMessage& m, int value) override {
        heard.push_back(std::to_string(m.messageId) + " " + std::to_string(value));
    }
    std::vector<std::string> heard;
};

// A clipboard participant that logs its commands.
struct Participant : ClipNode {
    // The tests only construct a participant and then expect the edit commands to reach it; no
    // separate call registers it. The log is a reference and must be declared before the
    // participant.
    explicit Participant(std::vector<std::string>& log) : ClipNode({fourCC("tTXT")}), log_(log) {}
    void Cut() override { log_.push_back("cut"); }
    void Copy() override { log_.push_back("copy"); }
    void Paste() override { log_.push_back("paste"); }
    int16_t CanPaste() override { return 1; }
    std::vector<std::string>& log_;
};

// The window is deleted in TearDown, which runs before the fixture's fields are destroyed. The
// host, the hearer and the resources are fields, so they outlive the window that points to them.
struct MenusTest : WindowFixture {
    std::unique_ptr<ArchiveResources> resources;
    FakeMenuHost host;
    RDisplayWindow* window = nullptr;
    Hearer hearer;
    std::vector<uint32_t> moduleHeard;
    // Must stay below moduleHeard, whose reference it keeps. Fields are built in the order they
    // are declared and destroyed in reverse, so the log is there for the module's whole life.
    LoggingModule module{moduleHeard};

    // The order matters: the resource source and the bundle have to be in place before the window
    // is made, because its menu bar comes from them. If an ASSERT fails, SetUp returns at once and
    // the test body is skipped, but TearDown still runs; window may then be null, which delete
    // accepts.
    void SetUp() override {
        WindowFixture::SetUp();
        plat::resetMenuBar();
        resources = ArchiveResources::ReadFile(fileSpec(DAUBERY_APP_ARCHIVE, fileEncodingPOSIX));
        ASSERT_NE(resources, nullptr);
        plat::setResourceSource(resources.get());
        plat::setMainBundleForTesting(DAUBERY_BUNDLE);
        window = new RDisplayWindow("Daubery", {0, 0, 320, 240}, &host);
        ASSERT_NE(window->MenuBar(), nullptr);
        window->AddListener(&hearer);
    }
    // The window goes first, while the menu bar and resources it was built on are still there. The
    // web links, resource source, bundle and menu bar belong to the process and not to the
    // fixture, so they are put back for the next test. The source must be unhooked here, before
    // the resources field is destroyed, or it would point to a dead object.
    void TearDown() override {
        setWebLinks({});
        delete window;
        plat::setResourceSource(nullptr);
        plat::setMainBundleForTesting("");
        plat::resetMenuBar();
        WindowFixture::TearDown();
    }
    // The installation's web addresses ("WebLinks"), key by key.
    static void setWebLinks(std::initializer_list<std::pair<const char*, const char*>> links) {
        plat::ValueRef dictionary = plat::Value::dictionary();
        for (const auto& [key, address] : links)
            dictionary->set(key, plat::Value::string(address));
        // The dictionary is built anew and registered as a whole under one key.
        // ItemsWithNothingBehindThemAreDimmed counts on the earlier links being gone after this:
        // it gives one page an address, then another page, and expects the first page's item to go
        // dim.
        RUserFile::RegisterDefaults(plat::Value::dictionary({{"WebLinks", dictionary}}));
    }
    static constexpr std::pair<const char*, const char*> kAllLinks[] = {
        {"TechnicalSupportURL", "https://daubery.example.org/help/"},
        {"WhatsNewURL", "https://daubery.example.org/news/"},
        {"HowToMakePodcastURL", "https://daubery.example.org/learn/podcasts/"},
        {"EducationDataSheetURL", "https://daubery.example.org/schools/"},
        {"TutorialURL", "https://daubery.example.org/learn/"},
        {"FeedbackURL", "https://daubery.example.org/feedback/"}};
    // An initializer list cannot be made from an array, so the elements are written out one by
    // one. A link added to kAllLinks has to be added here too.
    static void setAllWebLinks() {
        setWebLinks({kAllLinks[0], kAllLinks[1], kAllLinks[2], kAllLinks[3], kAllLinks[4],
                     kAllLinks[5]});
    }
    // Asks the window's own menu bar by item number, whereas commandEnabled asks the toolbox by
    // four-character id. Items such as 320, which has both, can be checked from either side.
    bool enabled(uint16_t item) const {
        return window->MenuBar()->isEnabled(wkxCommandByNumber(item));
    }
    // An id that no menu holds counts as disabled, so a false answer means either dimmed or
    // absent.
    static bool commandEnabled(uint32_t id) {
        const plat::MenuItem* item = plat::menuBar().findCommand(id);
        return item && item->enabled;
    }
    // The array of five takes exactly four characters and the terminator, so an id of the wrong
    // length does not compile.
    static bool commandEnabled(const char (&id)[5]) { return commandEnabled(fourCC(id)); }
    static std::string commandTitle(const char (&id)[5]) {
        const plat::MenuItem* item = plat::menuBar().findCommand(fourCC(id));
        return item ? item->text : "(none)";
    }
    // The toolbox item's text of an item code.
    std::string title(uint16_t item) const {
        wkxMenuItem* found = nullptr;
        wkxPopup* holder = nullptr;
        window->MenuBar()->find(wkxCommandByNumber(item), &found, &holder);
        // The text is read from the toolbox's item and not from the wkx item that find returned. A
        // new title that stopped short of the toolbox would therefore fail the test.
        const plat::MenuItem* s = wkxSystemMenuItem(holder, found);
        return s ? s->text : "(none)";
    }
    // Uses EXPECT, so one run reports all the wrong items of a list and not just the first. The
    // set name goes into the message and has no part in the check.
    void expectItems(std::initializer_list<uint16_t> items, bool on, const char* set) const {
        for (uint16_t item : items)
            EXPECT_EQ(enabled(item), on) << "item " << item << " in " << set;
    }
    // Hands the event straight to the window's handler, without any dispatch in between. The
    // status comes back to the test, which can then tell a command that was carried out from one
    // the window left to others.
    plat::OSStatus command(uint32_t kind, const char (&id)[5], uint32_t attributes = 0) {
        plat::CarbonEvent e(plat::kClassCommand, kind);
        e.set(plat::kParamDirectObject, plat::HICommand{attributes, fourCC(id)});
        return window->HandleCarbonEvent(e);
    }
    // The window asks the host for the module, its kind, the view and the commands through
    // separate calls, so the four are set together to describe one and the same screen.
    void useEasel(test::FakeEaselScreen* easel) {
        host.module = easel;
        host.kind = RModuleKind::Easel;
        host.easel = easel;
        host.easelCommands = easel;
    }
    // Picker is a view and not a module, so the logging module stands as the current screen. The
    // easel fields keep their values.
    void usePicker(Picker* picker) {
        host.module = &module;
        host.kind = RModuleKind::Picker;
        host.picker = picker;
    }
};

// Each set as the table gives it, over the items the menu bar holds (Quit,
// 107, stays out of the bar: the system's Quit takes its place).
TEST_F(MenusTest, TheItemsEachSetEnables) {
    // The addresses go in before the first update, because items 126, 244, 245, 246, 250 and 320
    // are enabled only when their page has one.
    setAllWebLinks();
    window->UpdateMenus(kMenuSetPaint);
    EXPECT_FALSE(window->MenusLimited());
    expectItems({101, 102, 103, 105, 106, 108, 110, 111, 112, 113, 115, 121, 122, 125, 134,
                 202, 203, 204, 213, 234, 237, 239, 242, 244, 245, 246, 247, 249, 250, 251, 320,
                 124, 126},
                true, "128");
    expectItems({116, 119, 210, 214, 215, 216, 217, 222, 225, 232, 238, 241, 243}, false, "128");
    EXPECT_TRUE(commandEnabled("quit"));
    EXPECT_TRUE(commandEnabled("0219"));
    EXPECT_TRUE(commandEnabled("0109"));
    EXPECT_TRUE(commandEnabled("0320"));

    Picker picker;
    usePicker(&picker);
    window->UpdateMenus(kMenuSetPicker);
    expectItems({101, 102, 103, 106, 108, 111, 113, 116, 124, 126, 202, 203, 204,
                 213, 216, 217, 222, 232, 234, 237, 243, 244, 245, 246, 250, 320},
                true, "129");
    expectItems({110, 112, 115, 119, 121, 122, 125, 134, 210,
                 214, 224, 225, 238, 239, 241, 242, 249, 251, 105, 247},
                false, "129");
    EXPECT_FALSE(commandEnabled("0219"));
    // Items of the slides follow the show.
    picker.slides = 2;
    picker.strip = true;
    picker.after = true;
    window->UpdateMenus(kMenuSetPicker);
    expectItems({105, 247, 215}, true, "129 with slides");
    picker.after = false;
    window->UpdateMenus(kMenuSetPicker);
    expectItems({215}, false, "129 at the last slide");

    // The show still has two slides and a strip here. Items 105 and 247 were on just before, so it
    // is the restriction, not an empty show, that turns them off.
    window->SetRestrictedMenus();
    EXPECT_TRUE(window->MenusLimited());
    expectItems({101, 102, 103, 105, 106, 108, 110, 111, 112, 113, 115, 116, 117, 119,
                 121, 122, 124, 125, 126, 134, 210, 214, 215, 216, 217, 222, 224, 225,
                 232, 234, 237, 238, 239, 241, 242, 243, 247, 249, 250, 251, 320},
                false, "restricted");
    expectItems({202, 203, 204, 213}, true, "restricted");
    EXPECT_FALSE(commandEnabled("quit"));
    EXPECT_TRUE(commandEnabled("0219"));
    EXPECT_FALSE(commandEnabled("0109"));

    // Both passes begin with a full update, so that the second does not inherit the limits of the
    // first. The two sets are opposites in two places: the splash set allows Quit and dims 232 and
    // 243, the player set forbids Quit and enables those two.
    for (bool splash : {false, true}) {
        window->UpdateMenus(kMenuSetPaint);
        window->SetPlayerMenus(splash);
        const char* set = splash ? "splash" : "player";
        EXPECT_TRUE(window->MenusLimited());
        EXPECT_EQ(window->QuitAllowedWhileLimited(), splash);
        EXPECT_EQ(commandEnabled("quit"), splash) << set;
        expectItems({101, 102, 103, 105, 106, 108, 110, 111, 112, 113, 115, 116, 117, 119, 121,
                     122, 124, 125, 126, 134, 201, 202, 203, 204, 210, 213, 214, 215, 216, 217,
                     222, 224, 225, 234, 237, 238, 239, 241, 242, 247, 248, 249, 250, 251, 320},
                    false, set);
        expectItems({232, 243}, !splash, set);
        EXPECT_FALSE(commandEnabled("0219"));
        EXPECT_FALSE(commandEnabled("0109"));
        EXPECT_FALSE(commandEnabled("0320"));
    }
    // Without a mode record the full and restricted sets change nothing.
    host.modeRecord = false;
    window->UpdateMenus(kMenuSetPaint);
    // The menus are still limited from the splash pass. A full update would lift that limit if
    // there were a mode record, so its staying shows that the call did nothing.
    EXPECT_TRUE(window->MenusLimited());
}

// An item whose screen, panel or page is not there is dimmed whatever the
// set enables, and comes back once it is.
TEST_F(MenusTest, ItemsWithNothingBehindThemAreDimmed) {
    // Alphabet Text has nothing behind it in either set; Page Setup opens
    // its dialog in both.
    Picker picker;
    for (int16_t set : {kMenuSetPaint, kMenuSetPicker}) {
        if (set == kMenuSetPicker) usePicker(&picker);
        window->UpdateMenus(set);
        expectItems({224}, false, set == kMenuSetPaint ? "128" : "129");
        expectItems({117}, true, set == kMenuSetPaint ? "128" : "129");
    }
    // Takes the picker away again. The parts below are tried on the paint set, with the easel as
    // the current kind but no easel object behind it.
    host.module = nullptr;
    host.picker = nullptr;
    host.kind = RModuleKind::Easel;

    // What the host has.
    const struct {
        const char* what;
        bool* have;
        // The number in the window's menu bar, or 0 for an item that is checked by its command id
        // alone, as Preferences is.
        uint16_t item;
        uint32_t commandID; // 0: an item without one
    } parts[] = {
        {"the slide-show builder", &host.builder, 234, 0},
        {"the preferences panel", &host.panel, 0, fourCC("pref")},
        {"the guide", &host.guide, 237, 0},
    };
    // The web pages, by their address.
    const struct {
        const char* key;
        uint16_t item;
        uint32_t commandID;
    } pages[] = {{"TechnicalSupportURL", 126, 0}, {"WhatsNewURL", 244, 0},
                 {"HowToMakePodcastURL", 245, 0}, {"EducationDataSheetURL", 246, 0},
                 {"TutorialURL", 250, 0},         {"FeedbackURL", 320, fourCC("0320")}};
    // Changing a host field or an address does not touch the menus by itself, so the update comes
    // first. An item number is checked in the window's menu bar and a command id in the toolbox;
    // 320 goes through both. The id is checked again after its event because the handler sets the
    // state too and could undo what the update decided.
    const auto expectState = [&](uint16_t item, uint32_t commandID, bool there) {
        window->UpdateMenus(kMenuSetPaint);
        if (item) {
            EXPECT_EQ(enabled(item), there) << "item " << item;
        }
        if (!commandID) return;
        EXPECT_EQ(commandEnabled(commandID), there);
        // Its update-status event says the same.
        plat::CarbonEvent e(plat::kClassCommand, plat::kCommandKindUpdateStatus);
        e.set(plat::kParamDirectObject, plat::HICommand{0, commandID});
        window->HandleCarbonEvent(e);
        EXPECT_EQ(commandEnabled(commandID), there) << "after its update-status event";
    };
    for (const auto& p : parts) {
        SCOPED_TRACE(p.what);
        // Absent first, then present, so the second pass proves that a dimmed item comes back. It
        // also leaves the part in place for the rows that follow.
        for (bool there : {false, true}) {
            *p.have = there;
            expectState(p.item, p.commandID, there);
        }
    }
    for (const auto& p : pages) {
        SCOPED_TRACE(p.key);
        for (const char* address : {"", "https://h.test/"}) {
            setWebLinks({{p.key, address}});
            expectState(p.item, p.commandID, *address != 0);
        }
        // Another page's address is not this one's.
        setWebLinks({{p.key == pages[0].key ? pages[1].key : pages[0].key, "https://h.test/"}});
        // For the first page the address was given to WhatsNewURL, for the others to
        // TechnicalSupportURL, so the page under test has none. Comparing the key pointers is
        // enough, since both come from the same array.
        expectState(p.item, p.commandID, false);
    }
    // From the slide show the way back to the paint zone stays.
    host.builder = false;
    usePicker(&picker);
    window->UpdateMenus(kMenuSetPicker);
    // With the builder gone this item was dim in the paint set, as the first row above checked;
    // the picker set does not ask for the builder.
    EXPECT_TRUE(enabled(234));
}

// A dialog up: Quit and nearly everything off; after it the set comes back.
TEST_F(MenusTest, TheModalSetAndItsEnd) {
    setAllWebLinks();
    window->UpdateMenus(kMenuSetPaint);
    window->SetModalMenus(true);
    EXPECT_EQ(window->ModalMenus(), 1);
    EXPECT_TRUE(window->MenusLimited());
    EXPECT_FALSE(commandEnabled("quit"));
    for (uint32_t id : {fourCC("0219"), fourCC("0109"), fourCC("0320")})
        EXPECT_FALSE(commandEnabled(id)) << id;
    expectItems({101, 108, 202, 232, 243, 320}, false, "modal");
    // The update-status event keeps Quit off while the menus are limited.
    EXPECT_EQ(command(plat::kCommandKindUpdateStatus, "quit"), plat::kNoErr);
    EXPECT_FALSE(commandEnabled("quit"));

    // No update is asked for in between: ending the modal set must by itself bring back the set
    // that was in force before the dialog. Items 232 and 243 are missing from the list below
    // because the paint set has them off anyway.
    window->SetModalMenus(false);
    EXPECT_EQ(window->ModalMenus(), 0);
    EXPECT_FALSE(window->MenusLimited());
    EXPECT_TRUE(commandEnabled("quit"));
    expectItems({101, 108, 202, 320}, true, "after the dialog");
    EXPECT_EQ(window->CurrentMenuSet(), kMenuSetPaint);
}

// The first menu: Preferences between separators, then small-kids mode and
// the log-in, arranged once however often the menus are updated.
TEST_F(MenusTest, TheFirstMenuIsArrangedOnce) {
    auto texts = [] {
        std::vector<std::string> out;
        const plat::MenuRef first = wkxMenuBarMenus->popups[0]->menuRef();
        // Toolbox items count from 1 and the wkx list from 0, so item(9) and items[8] are the same
        // entry.
        for (uint16_t i = 1; i <= first->count(); ++i)
            out.push_back(first->item(i)->text);
        return out;
    };
    for (int round = 0; round < 3; ++round) {
        window->UpdateMenus(kMenuSetPaint);
        EXPECT_EQ(texts(),
                  (std::vector<std::string>{"About Daubery", "-",
                                            "Copy the Pictures and Sounds to This Computer…", "-",
                                            "Tell Us What You Think…", "-", "Preferences…", "-",
                                            "Small Kids Mode", "Someone Else Wants to Paint…"}))
            << "round " << round;
    }
    // The positions are those of the list above: 6 is a separator and so has no command, 7 is
    // Preferences, 9 is small-kids mode and 10 is the log-in.
    const plat::MenuRef first = wkxMenuBarMenus->popups[0]->menuRef();
    EXPECT_EQ(first->item(7)->commandID, fourCC("pref"));
    EXPECT_EQ(first->item(7)->keyEquivalent, ',');
    EXPECT_EQ(first->item(9)->commandID, fourCC("0219"));
    EXPECT_EQ(first->item(10)->commandID, fourCC("0109"));
    EXPECT_EQ(first->item(6)->commandID, 0u);
    // The wkx items agree with the toolbox's.
    const wkxMenuItemList& items = wkxMenuBarMenus->popups[0]->items();
    ASSERT_EQ(items.size(), size_t(first->count()));
    // The ninth entry in both menus: command 219 on the wkx side is the id "0219" on the toolbox
    // side.
    EXPECT_EQ(items[8]->command, 219);
    // The application menu keeps only Quit.
    EXPECT_EQ(plat::menuBar().applicationMenu()->count(), 1);
}

// Read aloud and play sounds: 1 to 3 to 0 to 3, 2 to 3, each stop told.
TEST_F(MenusTest, TheTwoSoundModesCycle) {
    window->UpdateMenus(kMenuSetPaint);
    struct Step {
        int16_t before, after;
        bool stopped;
    } steps[] = {{1, 3, true}, {3, 0, true}, {0, 3, false}, {2, 3, false}};
    for (const Step& s : steps) {
        for (uint16_t item : {uint16_t(211), uint16_t(220)}) {
            // A reference into the state, so the assignment sets the real field and the check
            // after the command reads what the window wrote there.
            int16_t& mode = item == 211 ? host.state.speechState : host.state.attachedSounds;
            mode = s.before;
            hearer.heard.clear();
            window->DoCommand(item);
            EXPECT_EQ(mode, s.after) << item << " from " << s.before;
            std::vector<std::string> expected;
            // The stop message has to come before 280, and the list comparison checks that order.
            // Item 211 from 3 goes to 0 and logs "6656 0", "280 0"; from 0 it goes to 3 and logs
            // just "280 0". Item 220 does the same with 6654.
            if (s.stopped) expected.push_back(item == 211 ? "6656 0" : "6654 0");
            expected.push_back("280 0");
            EXPECT_EQ(hearer.heard, expected) << item << " from " << s.before;
        }
    }
}

// A command first interrupts the paint zone: none while a frame is dragged
// or a tool is in its stroke, and an engaged canvas is ended except for Fit
// the Object, Undo and Redo.
TEST_F(MenusTest, ACommandInterruptsThePaintZoneFirst) {
    using Lines = std::vector<std::string>;
    struct Case {
        // A dragged frame outranks the rest: in the first row the canvas is engaged too, yet the
        // screen hears nothing. With a busy tool the interruption reaches the screen but the
        // command goes no further. Otherwise an engaged canvas is ended with "canvas down 0"
        // before 224 is broadcast, while 131 and 201 leave it engaged.
        bool tracking, toolBusy, engaged;
        uint16_t item;
        Lines screen;
        bool broadcast;
    } cases[] = {
        {true, false, true, 224, {}, false},
        {false, true, true, 224, {"interrupted"}, false},
        {false, false, true, 224, {"interrupted", "canvas down 0"}, true},
        {false, false, true, 131, {"interrupted", "frame fitted"}, false},
        {false, false, true, 201, {"interrupted"}, false},
        {false, false, false, 224, {"interrupted"}, true},
    };
    test::ScreenMessages screens;
    test::FakeEaselScreen easel(screens);
    useEasel(&easel);
    window->UpdateMenus(kMenuSetPaint);
    for (const Case& c : cases) {
        // Drops what the setup or the previous case logged, so the comparison below sees this one
        // command.
        screens.take();
        hearer.heard.clear();
        easel.tracking = c.tracking;
        easel.toolBusy = c.toolBusy;
        easel.engaged = c.engaged;
        window->DoCommand(c.item);
        EXPECT_EQ(screens.take(), c.screen) << "item " << c.item;
        EXPECT_EQ(hearer.heard, c.broadcast ? Lines{"6632 0"} : Lines{}) << "item " << c.item;
    }
}

// Before the bar is tracked the paint zone ends its stroke, its edit target
// and its placement; Fit the Object follows the active frame, and a paint
// zone that cannot tell has none. Other screens are left alone.
TEST_F(MenusTest, ThePaintZoneIsReadiedForTheMenus) {
    window->UpdateMenus(kMenuSetPaint);
    Picker picker;
    usePicker(&picker);
    window->PrepareMenus();
    EXPECT_TRUE(enabled(131));

    // The kind now says easel while host.easel is still null. This is the paint zone that cannot
    // tell, and item 131 must go off rather than keep its last state.
    host.kind = RModuleKind::Easel;
    host.picker = nullptr;
    window->PrepareMenus();
    EXPECT_FALSE(enabled(131));

    test::ScreenMessages screens;
    test::FakeEaselScreen easel(screens);
    useEasel(&easel);
    screens.take();
    easel.toolBusy = true;
    easel.activeFrame = true;
    window->PrepareMenus();
    EXPECT_EQ(screens.take(), (std::vector<std::string>{"interaction ended", "edit target escaped",
                                                        "placement pressed"}));
    EXPECT_TRUE(enabled(131));
    // With the tool idle there is no stroke to end, so the first of the three lines disappears.
    // The edit target and the placement are dealt with either way.
    easel.toolBusy = false;
    easel.activeFrame = false;
    window->PrepareMenus();
    EXPECT_EQ(screens.take(),
              (std::vector<std::string>{"edit target escaped", "placement pressed"}));
    EXPECT_FALSE(enabled(131));
}

// Cut, copy and paste: the picker's slides unless a dialog is up, else the
// newest clipboard participant; nothing when the disk is full.
TEST_F(MenusTest, TheEditCommandsByScreen) {
    std::vector<std::string> clips;
    Participant participant(clips);
    window->UpdateMenus(kMenuSetPaint);
    for (uint16_t item : {uint16_t(202), uint16_t(203), uint16_t(204)})
        window->DoCommand(item);
    EXPECT_EQ(clips, (std::vector<std::string>{"cut", "copy", "paste"}));
    EXPECT_TRUE(hearer.heard.empty());

    Picker picker;
    usePicker(&picker);
    clips.clear();
    // The participant still exists, but with the picker current 202 and 204 turn into the
    // broadcasts 6622 and 6624 and the participant hears nothing.
    window->DoCommand(202);
    window->DoCommand(204);
    EXPECT_EQ(hearer.heard, (std::vector<std::string>{"6622 0", "6624 0"}));
    EXPECT_TRUE(clips.empty());
    // A dialog is up: the participant takes it.
    hearer.heard.clear();
    // The window learns of the dialog from this message. The picker stays the current screen, so
    // the change of receiver comes from the dialog alone.
    RMessage begins(kMsgModalBegins, nullptr, 0);
    window->ListenToMessage(begins, 0);
    window->DoCommand(202);
    EXPECT_EQ(clips, (std::vector<std::string>{"cut"}));
    EXPECT_TRUE(hearer.heard.empty());
    // Too little free space: nothing at all.
    host.diskShort = true;
    // The dialog still counts as up, so with enough space this would have added "copy" to the
    // participant's log.
    window->DoCommand(203);
    EXPECT_EQ(clips, (std::vector<std::string>{"cut"}));
}

// One command has to move four things together: the state field, the item's title, the wkx lock
// and broadcast 263, whose value is the new mode. The lock runs the opposite way, so mode 1 goes
// with wkxIsUnlocked 0.
TEST_F(MenusTest, SmallKidsModeTitlesItsItemAndTellsTheListeners) {
    window->UpdateMenus(kMenuSetPaint);
    EXPECT_EQ(commandTitle("0219"), "Small Kids Mode");
    window->DoCommand(219);
    EXPECT_EQ(host.state.smallKidsMode, 1);
    EXPECT_EQ(commandTitle("0219"), "Leave Small Kids Mode");
    EXPECT_EQ(wkxIsUnlocked(), 0);
    window->DoCommand(219);
    EXPECT_EQ(host.state.smallKidsMode, 0);
    EXPECT_EQ(commandTitle("0219"), "Small Kids Mode");
    EXPECT_EQ(wkxIsUnlocked(), 1);
    EXPECT_EQ(hearer.heard, (std::vector<std::string>{"263 1", "263 0"}));
    // Its command event runs it too.
    hearer.heard.clear();
    EXPECT_EQ(command(plat::kCommandKindProcess, "0219"), plat::kNoErr);
    EXPECT_EQ(hearer.heard, (std::vector<std::string>{"263 1"}));
    // The event above left the mode on. This turns it off again, so the lock, which is not tied to
    // this window, is open for the tests that follow.
    window->DoCommand(219);
    // Without a mode record nothing changes.
    host.modeRecord = false;
    hearer.heard.clear();
    window->DoCommand(219);
    EXPECT_TRUE(hearer.heard.empty());
}

// Toggles and titles the menus keep.
TEST_F(MenusTest, TogglesRetitleAndCheckTheirItems) {
    window->UpdateMenus(kMenuSetPaint);
    // The title offers what the command will do next and not what holds now: once manualAdvance is
    // 1, the item reads "Go On by Themselves".
    EXPECT_EQ(title(232), "Wait for a Click");
    window->DoCommand(232);
    EXPECT_EQ(host.state.manualAdvance, 1);
    EXPECT_EQ(title(232), "Go On by Themselves");
    window->DoCommand(243);
    EXPECT_EQ(host.state.loopSlideShow, 1);
    EXPECT_TRUE(window->MenuBar()->isChecked(wkxCommandByNumber(243)));
    // The setting lives in two places, the state record and the host's sound switch, and the
    // command has to change both.
    window->DoCommand(218);
    EXPECT_EQ(host.state.toolSounds, 0);
    EXPECT_FALSE(host.soundsOn);
    // Help tags: the flag, the per-user value and the title.
    EXPECT_EQ(title(213), "Hide Help Tags");
    window->DoCommand(213);
    EXPECT_FALSE(window->AutoHelpTags());
    EXPECT_EQ(title(213), "Show Help Tags");
    // Indexing the map with a missing key adds a null value. The ASSERT must therefore come before
    // the value is read, so that the test ends here instead of following a null.
    ASSERT_TRUE(host.values["Provide Auto Help Hints"]);
    EXPECT_EQ(host.values["Provide Auto Help Hints"]->asBoolean(), false);
    EXPECT_EQ(host.sent.back(), 5583u);
    // The spelling setting follows the user's value.
    host.values["Check Spelling As You Type"] = plat::Value::string("No");
    // The item's check mark is worked out during an update, so the new value has to be followed by
    // one. This setting is kept as the text "Yes" or "No", unlike the help tags, which are kept as
    // a boolean.
    window->UpdateMenus(kMenuSetPaint);
    EXPECT_FALSE(window->MenuBar()->isChecked(wkxCommandByNumber(125)));
    window->DoCommand(125);
    EXPECT_TRUE(window->MenuBar()->isChecked(wkxCommandByNumber(125)));
    EXPECT_EQ(host.values["Check Spelling As You Type"]->asUTF8(), "Yes");
    EXPECT_TRUE(window->GetCheckSpellingAsYouType(false));
}

// The application menu's command events: carried out, and their state.
TEST_F(MenusTest, TheApplicationMenusCommandEvents) {
    setAllWebLinks();
    window->UpdateMenus(kMenuSetPaint);
    EXPECT_EQ(command(plat::kCommandKindProcess, "pref", kwkxCommandFromMenu), plat::kNoErr);
    EXPECT_EQ(host.opened, (std::vector<std::string>{"preferences"}));
    EXPECT_EQ(host.sent.back(), 6641u);
    EXPECT_EQ(command(plat::kCommandKindProcess, "CpCD"), plat::kNoErr);
    EXPECT_EQ(host.opened.back(), "copy disc");
    // An id the window does not know is reported as not handled, which leaves it to other
    // handlers.
    EXPECT_EQ(command(plat::kCommandKindProcess, "abcd"), plat::kEventNotHandled);

    // Copying the disc: off while limited or once the libraries are here.
    EXPECT_EQ(command(plat::kCommandKindUpdateStatus, "CpCD"), plat::kNoErr);
    EXPECT_TRUE(commandEnabled("CpCD"));
    host.installed = true;
    command(plat::kCommandKindUpdateStatus, "CpCD");
    EXPECT_FALSE(commandEnabled("CpCD"));
    host.installed = false;
    // The libraries count as missing again by now, so the limit is the one reason left for the
    // copy command to be off.
    window->SetRestrictedMenus();
    command(plat::kCommandKindUpdateStatus, "CpCD");
    EXPECT_FALSE(commandEnabled("CpCD"));
    // Other identifiers follow the limit; some are left to their menus.
    command(plat::kCommandKindUpdateStatus, "0320");
    EXPECT_FALSE(commandEnabled("0320"));
    // The window declines these two even while the menus are limited, so their state is whatever
    // their menus have set.
    EXPECT_EQ(command(plat::kCommandKindUpdateStatus, "0109"), plat::kEventNotHandled);
    EXPECT_EQ(command(plat::kCommandKindUpdateStatus, "cut "), plat::kEventNotHandled);
    window->UpdateMenus(kMenuSetPaint);
    // Needs two things: the full update just above, which lifted the limit, and the feedback
    // address registered at the start of the test.
    command(plat::kCommandKindUpdateStatus, "0320");
    EXPECT_TRUE(commandEnabled("0320"));
}

// The help menu's links open the installation's addresses, most with the
// program's version; the about box and the guide go to their parts.
TEST_F(MenusTest, LinksAndWindows) {
    setAllWebLinks();
    std::vector<std::string> spawned;
    // Takes the place of launching a program, so no browser starts. The address is the last
    // argument, which is all that is kept. The lambda holds a reference to the local list, so the
    // spawner has to be removed before the list goes out of scope.
    plat::setSpawner([&](const std::vector<std::string>& argv) {
        spawned.push_back(argv.back());
        return plat::kStatusOK;
    });
    const plat::ValueRef version = plat::Bundle::main()->infoValue("CFBundleVersion");
    ASSERT_TRUE(version && version->asUTF8());
    // Built from the bundle's own version, so a new release needs no change here. If the version
    // were 1.2, item 126 would open the help address followed by "?ver=1.2". The tutorial, item
    // 250, is opened without it.
    const std::string ver = "?ver=" + *version->asUTF8();
    struct Case {
        uint16_t item;
        std::string address;
    } cases[] = {{126, "https://daubery.example.org/help/" + ver},
                 {244, "https://daubery.example.org/news/" + ver},
                 {245, "https://daubery.example.org/learn/podcasts/" + ver},
                 {246, "https://daubery.example.org/schools/" + ver},
                 {250, "https://daubery.example.org/learn/"},
                 {320, "https://daubery.example.org/feedback/" + ver}};
    for (const Case& c : cases) {
        spawned.clear();
        window->DoCommand(c.item);
        // The list was emptied before the command, so this also checks that one command launches
        // exactly one address.
        EXPECT_EQ(spawned, std::vector<std::string>{c.address}) << c.item;
    }
    window->DoCommand(124);
    window->DoCommand(237);
    EXPECT_EQ(host.opened, (std::vector<std::string>{"about", "guide"}));
    plat::setSpawner(nullptr);
}

} // namespace
