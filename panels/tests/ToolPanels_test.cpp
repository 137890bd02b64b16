// The program's table of tool panels on an opened easel: each tool button
// gets the panel the table installs, library panels keep their content
// type and the library they were opened on, and the table goes again.

#include "panels/RLibPanel.h"
#include "panels/RTextPanel.h"
#include "panels/ToolPanels.h"

#include "painting/manager/RToolMgr.h"
#include "painting/tools/RText.h"
#include "paintzone/canvas/RCanvas.h"
#include "paintzone/easel/REasel.h"
#include "panels/RToolPanel.h"
#include "framework/events/wkDispatcher.h"
#include "paintzone/easel/RToolPanelMakers.h"
#include "paintzone/tests/PaintZoneFixture.h"

#include "framework/events/wkxEventLoop.h"
#include "interface/tests/FakeScreenParts.h"

#include <cstring>
#include <cstdio>
#include <array>
#include <set>

namespace {

using namespace paintzonetest;

// Checks the installed panel table through an opened easel, and the text panel's static helpers
// without one. The fixture installs the table, then builds the easel on fake screen parts and a
// fake library manager that finds a library for any type in the user's location. A fixture test
// makes a panel by its tool number and examines whatever the easel then reports as current. The
// panel belongs to the easel, so the pointers taken here are only borrowed. The last two tests
// call static functions and need no fixture.
struct Libraries : RLibraryMgr {
    Libraries() : RLibraryMgr(nullptr) {}
    int16_t GetFirstLibraryFile(uint32_t type, std::string* path, int32_t* location) override {
        if (path) *path = "/libs/" + std::to_string(type);
        if (location) *location = kLibUser;
        return 0;
    }
};

class ToolPanels : public PaintZoneTest {
  protected:
    void SetUp() override {
        PaintZoneTest::SetUp();
        InstallToolPanels();
        screens = std::make_unique<test::ScreenServices>();
        screens->parts.resources[REasel::kButtonRecord] = {1020, 1024};
        easel = std::make_unique<REasel>();
        // The zone gets a bare pointer while the fixture keeps ownership, so TearDown has to clear
        // it before the easel is destroyed.
        zone.module = easel.get();
        easel->UseLibraryManager(std::make_unique<Libraries>());
        // A fatal failure here makes GoogleTest skip the test body but still run TearDown, so no
        // test works on an easel that did not open.
        ASSERT_EQ(easel->Open(), 0);
    }
    // Undoes SetUp roughly backwards: the zone lets go of the easel first, the easel goes while
    // its screen parts and the table still exist, and the base fixture comes last.
    void TearDown() override {
        zone.module = nullptr;
        easel.reset();
        screens.reset();
        RemoveToolPanels();
        wkxResetLoopState();
        PaintZoneTest::TearDown();
    }
    std::unique_ptr<test::ScreenServices> screens;
    std::unique_ptr<REasel> easel;
};

TEST_F(ToolPanels, EachButtonGetsItsPanel) {
    struct Case {
        uint16_t tool;
        RToolPanelKind kind;
        // Tool 225 also has 0 here although its panel is a library panel, so the checks below name
        // it separately.
        uint32_t type; // 0: a tool panel
    };
    const Case cases[] = {
        {222, RToolPanelKind::Library, fourCC("tSWF")}, {223, RToolPanelKind::Library, fourCC("tSWA")},
        {224, RToolPanelKind::Library, fourCC("tBMP")}, {225, RToolPanelKind::Sound, 0},
        {235, RToolPanelKind::Library, fourCC("tBMP")}, {228, RToolPanelKind::Eraser, 0},
        {232, RToolPanelKind::Pencil, 0},               {234, RToolPanelKind::Fill, 0},
        {229, RToolPanelKind::Text, 0},
    };
    // All rows share one easel, so each panel is made while the previous row's panel is the
    // current one.
    for (const Case& c : cases) {
        easel->CreateToolPanel(c.tool);
        RPanel* panel = easel->GetCurrentPanel();
        ASSERT_NE(panel, nullptr) << c.tool;
        EXPECT_EQ(panel->Kind(), c.kind) << c.tool;
        auto* library = dynamic_cast<RLibPanel*>(panel);
        // For 222 the type is set and for 225 the tool number matches, so both must cast to a
        // library panel; 228 meets neither condition, so its cast must give null.
        EXPECT_EQ(library != nullptr, c.type != 0 || c.tool == 225) << c.tool;
        if (library) {
            // The sound panel opens itself; the others are given their type.
            EXPECT_EQ(library->ContentType(), c.tool == 225 ? fourCC("tWAV") : c.type) << c.tool;
            EXPECT_EQ(library->LibraryEntry(), kLibUser);
            EXPECT_EQ(library->SwitchState(), -1);
            EXPECT_EQ(library->Canvas(), static_cast<CListener*>(easel->GetCanvas()));
        } else if (c.tool == 229) {
            // The text panel hands the text tool over and listens to it.
            auto* text = dynamic_cast<RTextPanel*>(panel);
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(RTextPanel::Current(), text);
            ASSERT_NE(text->TextTool(), nullptr);
            EXPECT_EQ(easel->GetToolManager()->CurrentTool(), text->TextTool());
        } else {
            // The drawing buttons' panels hand their tool over through the
            // queue.
            auto* tools = dynamic_cast<RToolPanel*>(panel);
            ASSERT_NE(tools, nullptr) << c.tool;
            // No event loop runs in this test, so the queued handover is delivered by hand; the
            // tool checks below depend on it. The text panel's branch needs no such step.
            wkDispatcher::DispatchPending();
            ASSERT_NE(tools->Tool(), nullptr) << c.tool;
            EXPECT_EQ(easel->GetToolManager()->CurrentTool(), tools->Tool()) << c.tool;
        }
    }
}

// A pronunciation dialog that opens or fails as told, and hears 250.
struct FakePronounceDlg : IPronounceDlg {
    // The count goes up here and down in the destructor, so it tells how many dialogs exist. The
    // caller's integer must outlive the dialog.
    explicit FakePronounceDlg(int16_t opens, int* alive) : opens_(opens), alive_(alive) { ++*alive_; }
    ~FakePronounceDlg() override { --*alive_; }
    int16_t Open() override { return opens_; }
    void Tell(uint32_t message) override { heard.push_back(message); }
    int16_t opens_;
    int* alive_;
    std::vector<uint32_t> heard;
};

TEST_F(ToolPanels, TheTextPanelsPronunciationDialogLivesUntilItCloses) {
    easel->CreateToolPanel(229);
    auto* panel = dynamic_cast<RTextPanel*>(easel->GetCurrentPanel());
    ASSERT_NE(panel, nullptr);
    // No maker: nothing opens.
    SetPronounceDlgMaker({});
    RMessage open(RTextPanel::kPronounceMessage, nullptr, 0);
    panel->ListenToMessage(open, 0);
    EXPECT_EQ(panel->PronounceDialog(), nullptr);

    struct Case {
        int16_t opens;
        bool kept;
    };
    // An Open result of 0 means the dialog is kept, and -1 means it is dropped.
    for (const Case c : {Case{0, true}, Case{-1, false}}) {
        int alive = 0;
        uint32_t closing = 0;
        // The maker captures this round's locals by reference, so it must not be called after the
        // round ends. The next round replaces it, and the empty maker at the end of the test
        // clears the last one.
        SetPronounceDlgMaker([&](CListener* owner, uint32_t message) {
            EXPECT_EQ(owner, static_cast<CListener*>(panel));
            closing = message;
            return std::unique_ptr<IPronounceDlg>(std::make_unique<FakePronounceDlg>(c.opens, &alive));
        });
        panel->ListenToMessage(open, 0);
        EXPECT_EQ(closing, RTextPanel::kPronounceClosedMessage);
        EXPECT_EQ(panel->PronounceDialog() != nullptr, c.kept) << c.opens;
        // After a failed Open the count must be back at 0, which shows that the dialog was
        // destroyed and not just hidden from PronounceDialog.
        EXPECT_EQ(alive, c.kept ? 1 : 0) << c.opens;
        if (c.kept) {
            // A second press opens no second dialog; its closing deletes it.
            panel->ListenToMessage(open, 0);
            EXPECT_EQ(alive, 1);
            RMessage closed(RTextPanel::kPronounceClosedMessage, nullptr, 0);
            panel->ListenToMessage(closed, 0);
            EXPECT_EQ(panel->PronounceDialog(), nullptr);
            EXPECT_EQ(alive, 0);
        }
    }
    SetPronounceDlgMaker({});
}

TEST_F(ToolPanels, TheTextPanelsSpellingChangeWithoutATextIsNoChange) {
    easel->CreateToolPanel(229);
    auto* panel = dynamic_cast<RTextPanel*>(easel->GetCurrentPanel());
    ASSERT_NE(panel, nullptr);
    // Nothing checked: the change is refused, not taken as made.
    EXPECT_EQ(panel->SpellingChange(u"Hello", u"Hello", 0, 4), -1);
    EXPECT_EQ(panel->SpellingChange(u"", u"", 0, 0), -1);
    std::u16string next;
    EXPECT_FALSE(panel->SpellingNextText(&next));
}

TEST(TextPanel, SizesOffTheListShowTwelvePoints) {
    struct Case {
        int32_t size;
        int16_t index;
    };
    // 7, 12, 36, 48 and 336 have places of their own; 11, 400 and 0 fall back to index 3, the
    // place of 12, not to the nearest size.
    const Case cases[] = {{7, 0}, {12, 3}, {11, 3}, {36, 12}, {48, 13}, {336, 22}, {400, 3}, {0, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(RTextPanel::SizeIndexOf(c.size), c.index) << c.size;
}

TEST(TextPanel, SettingsKeepTheFontNameAndTheColourWordInTheirKeys) {
    RTextPanel::tTextPanelSaveData data;
    data.voiceIndex = 2;
    std::snprintf(data.fontName, sizeof data.fontName, "%s", "Comic Neue");
    data.fontSize = 72;
    data.face = 5;
    // The colour 0x00123456 is split into two 16-bit words, the low one here and the high one
    // below.
    data.colorLow = int16_t(0x3456);
    data.colorHigh = int16_t(0x0012);
    data.justification = 1;
    // The 32-byte name takes two bytes per value, so it fills v[1] to v[16] and the size lands in
    // v[17]. The first pair, 'C' and 'o', packs to 0x436F.
    const auto v = RTextPanel::PackSaveData(data);
    EXPECT_EQ(v[0], 2);
    // "Co" in the first key, high byte first.
    EXPECT_EQ(uint16_t(v[1]), uint16_t('C' << 8 | 'o'));
    EXPECT_EQ(v[17], 72);
    EXPECT_EQ(v[18], 5);
    EXPECT_EQ(v[19], int16_t(0x3456));
    EXPECT_EQ(v[20], 0x0012);
    EXPECT_EQ(v[21], 1);
    const RTextPanel::tTextPanelSaveData back = RTextPanel::UnpackSaveData(v);
    EXPECT_STREQ(back.fontName, "Comic Neue");
    EXPECT_EQ(back.fontSize, 72);
    // A name filling all 32 bytes is cut to end within them; an out of
    // range justification is kept to the three.
    std::array<int16_t, RTextPanel::kSaveValueCount> full{};
    // Each value holds two 'A' bytes, so the name has no terminating zero of its own. Unpacking
    // must leave 31 letters and a terminator.
    full.fill(int16_t(0x4141));
    // Set after the fill, which would otherwise overwrite it; index 21 is the justification, and 9
    // must come back as 1.
    full[21] = 9;
    const RTextPanel::tTextPanelSaveData cut = RTextPanel::UnpackSaveData(full);
    EXPECT_EQ(std::strlen(cut.fontName), 31u);
    EXPECT_EQ(cut.justification, 1);
}

} // namespace

