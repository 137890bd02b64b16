// The stamp panel on an opened easel with the bundle's pictures, over small
// library files of the test's own: the order of its library list, which
// stamps it shows (the child's copy before the installed one, never a
// stamp only in the copy), where an edited stamp is kept, and the choices
// a new child starts with.

#include "panels/RStampPanel.h"
#include "panels/ToolPanels.h"

#include "archive/resArchive.h"
#include "documents/tests/FakeUser.h"
#include "framework/events/wkDispatcher.h"
#include "framework/events/wkxEventLoop.h"
#include "framework/files/filePath.h"
#include "framework/memory/memory.h"
#include "interface/tests/FakeScreenParts.h"
#include "painting/manager/RToolMgr.h"
#include "painting/stamps/RSimpleBitmap.h"
#include "paintzone/easel/REasel.h"
#include "panels/tests/OpenedEaselFixture.h"
#include "paintzone/tests/PaintZoneFixture.h"
#include "paintzone/tests/easel/EaselDoubles.h"
#include "platform/core/Collate.h"
#include "platform/core/prefs/PreferencesDomain.h"
#include "vdriver/tests/StageFixture.h"
#include "vdriver/vdCore.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>

namespace {

using namespace paintzonetest;
namespace fs = std::filesystem;

TEST(StampLibraryOrder, SeparatorsLastTheRestCaselessByTheirShownNames) {
    struct Case {
        std::vector<StampLibraryEntry> in;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {{{"zoo", ""}, {"-", ""}, {"apple", ""}, {"Banana", ""}}, {"apple", "Banana", "zoo", "-"}},
        // The shown name, not the file's, decides.
        {{{"a", "Zebras"}, {"b", "Ants"}}, {"Ants", "Zebras"}},
        // A localized "-" is a separator too; letter case alone is no order.
        {{{"x", "-"}, {"Cat", ""}, {"cat", ""}}, {"Cat", "cat", "-"}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        std::vector<StampLibraryEntry> entries = c.in;
        SortStampLibraries(entries);
        std::vector<std::string> shown;
        for (const auto& e : entries) shown.push_back(e.DisplayName());
        EXPECT_EQ(shown, c.shown);
    }
}

// A plain 8 x 8 picture of one colour.
vdtest::Bytes picture(uint32_t rgb) {
    return vdtest::bitmapRecord(8, 8, rgb);
}

// A library archive holding 'tBMP's of the given ids and colours.
void writeLibrary(const fs::path& path, const std::vector<std::pair<uint16_t, uint32_t>>& stamps) {
    fs::create_directories(path.parent_path());
    const fileSpec spec(path.c_str(), fileEncodingPOSIX);
    ASSERT_EQ(resCreateArchive(&spec), 0);
    resArchive a = resOpenArchive(&spec, false);
    ASSERT_NE(a, nullptr);
    const resArchive previous = resUseArchive(a);
    for (const auto& [id, rgb] : stamps) {
        const vdtest::Bytes record = picture(rgb);
        resObject r = resAdd(fourCC("tBMP"), id, "");
        ASSERT_TRUE(resIsValid(r));
        ASSERT_EQ(resWriteData(r, record.data(), uint32_t(record.size()), 0), 0);
        resMarkChanged(r, true);
    }
    ASSERT_EQ(resUpdateArchive(a), 0);
    resUseArchive(previous);
    resCloseArchive(a, false, true);
}

// The colour of a stamp's first pixel.
uint32_t colourOf(memObject* stamp) {
    if (!stamp) return 0;
    const auto* p = static_cast<const uint8_t*>(memLockHandle(stamp));
    uint32_t c = 0;
    for (int i = 0; i < 4; ++i) c = (c << 8) | p[8 + i];
    memUnlockHandle(stamp);
    return c & 0xFFFFFF;
}

// The ids of an archive's 'tBMP's.
std::vector<uint16_t> stampIds(const fs::path& path) {
    std::vector<uint16_t> ids;
    const fileSpec spec(path.c_str(), fileEncodingPOSIX);
    resArchive a = resOpenArchive(&spec, true);
    if (!a) return ids;
    for (uint16_t id = 8000; id < 8010; ++id)
        if (resIsValid(resFind(fourCC("tBMP"), id, a))) ids.push_back(id);
    resCloseArchive(a, false, true);
    return ids;
}

class StampPanel : public OpenedEaselTest {
  protected:
    void SetUp() override {
        OpenedEaselTest::SetUp();
        installed = home / "Library" / "Pets.dlb";
        userFolder = home / "Mine";
        writeLibrary(installed, {{8000, 0xFF0000}, {8001, 0x00FF00}, {8002, 0x0000FF}});
    }
    void TearDown() override {
        panel.reset();
        OpenedEaselTest::TearDown();
    }
    // A panel opened without a library manager, then given the library.
    RStampPanel& openOnLibrary() {
        panel = std::make_unique<RStampPanel>(easel.get(), nullptr);
        panel->AddListener(easel->GetToolManager());
        panel->Open();
        panel->OpenLibraryFile(installed.string(), userFolder.string());
        wkDispatcher::DispatchPending();
        return *panel;
    }
    fs::path userCopy() const { return userFolder / "Pets.dlb"; }

    fs::path installed, userFolder;
    std::unique_ptr<RStampPanel> panel;
};

// Without any stamp library the panel answers 1 and builds no tool.
TEST_F(StampPanel, WithoutLibrariesThereIsNoToolAndNoPopup) {
    RStampPanel p(easel.get(), nullptr);
    EXPECT_EQ(p.Kind(), RToolPanelKind::Stamp);
    EXPECT_EQ(p.Open(), 1);
    EXPECT_EQ(p.StampTool(), nullptr);
    EXPECT_EQ(p.LibraryPopup(), nullptr);
    EXPECT_EQ(p.EditStamp(0), 1) << "no stamp chosen";
}

// The strip shows every installed stamp; the child's copy wins for the
// stamps it holds, and a stamp only in the copy never shows.
TEST_F(StampPanel, TheChildsCopyWinsButAddsNoStamps) {
    writeLibrary(userCopy(), {{8001, 0xFFFF00}, {8005, 0x00FFFF}});
    RStampPanel& p = openOnLibrary();
    ASSERT_EQ(p.StampCount(), 3u);
    EXPECT_EQ(colourOf(p.Stamp(0)), 0xFF0000u);
    EXPECT_EQ(colourOf(p.Stamp(1)), 0xFFFF00u);
    EXPECT_EQ(colourOf(p.Stamp(2)), 0x0000FFu);
    EXPECT_EQ(p.ItemCount(), 3u);
    ASSERT_NE(p.StampTool(), nullptr);
    EXPECT_EQ(p.SelectedStamp(), 0);
}

// An edited stamp goes into a new copy in the child's folder; the
// installed library is not written.
TEST_F(StampPanel, AnEditedStampIsKeptInTheChildsCopy) {
    RStampPanel& p = openOnLibrary();
    p.HandleChoice(2);
    ASSERT_EQ(p.SelectedStamp(), 2);
    const vdtest::Bytes edited = picture(0xFF00FF);
    memObject* h = memAllocHandle(edited.size());
    std::memcpy(memLockHandle(h), edited.data(), edited.size());
    memUnlockHandle(h);
    p.StoreEditedStamp(true, h);
    EXPECT_EQ(colourOf(p.Stamp(2)), 0xFF00FFu) << "the strip shows the edit at once";
    EXPECT_EQ(stampIds(userCopy()), (std::vector<uint16_t>{8002}));
    EXPECT_EQ(stampIds(installed), (std::vector<uint16_t>{8000, 8001, 8002}));
    // Opened again, the library shows the edited stamp from the copy.
    p.OpenLibraryFile(installed.string(), userFolder.string());
    EXPECT_EQ(colourOf(p.Stamp(2)), 0xFF00FFu);
    EXPECT_EQ(colourOf(p.Stamp(1)), 0x00FF00u);
}

// A copy that is there but does not open is put aside, never deleted, and
// a fresh copy takes the stamp.
TEST_F(StampPanel, ADamagedCopyIsPutAside) {
    fs::create_directories(userFolder);
    std::ofstream(userCopy()) << "not an archive";
    RStampPanel& p = openOnLibrary();
    EXPECT_EQ(p.StampCount(), 3u) << "the installed stamps show";
    p.StoreEditedStamp(true, nullptr);
    EXPECT_EQ(stampIds(userCopy()), (std::vector<uint16_t>{8000}));
    bool aside = false;
    for (const auto& e : fs::directory_iterator(userFolder))
        if (e.path().filename().string().find(".damaged") != std::string::npos) {
            aside = true;
            std::ifstream in(e.path());
            std::string text;
            std::getline(in, text);
            EXPECT_EQ(text, "not an archive");
        }
    EXPECT_TRUE(aside);
}

// Nothing is stored without the changed flag.
TEST_F(StampPanel, NothingIsStoredWithoutAChange) {
    RStampPanel& p = openOnLibrary();
    p.StoreEditedStamp(false, nullptr);
    EXPECT_FALSE(fs::exists(userCopy()));
}

// The sizes: 1-3 become the size index and the tool's size; others
// change nothing.
TEST_F(StampPanel, SizesOneToThree) {
    RStampPanel& p = openOnLibrary();
    for (int16_t n : {3, 0, 4, -1, 2}) {
        p.ChooseSize(n);
        const int16_t want = n >= 1 && n <= 3 ? int16_t(n - 1) : p.State().sizeIndex;
        EXPECT_EQ(p.State().sizeIndex, want) << n;
    }
    EXPECT_EQ(p.State().sizeIndex, 1);
    EXPECT_EQ(p.ToolOptions().sizeSelector, 2.0f);
}

// Back on the canvas, the ninth move rebuilds the stamp's preview: not
// the eighth, not the tenth, and a move outside starts the count again.
TEST_F(StampPanel, ThePreviewIsRebuiltOnTheNinthMoveBackOnTheCanvas) {
    RStampPanel& p = openOnLibrary();
    const dcRect canvas = p.CanvasRect();
    ASSERT_LT(canvas.left, canvas.right);
    const auto pack = [](int x, int y) { return int32_t((uint32_t(y) << 16) | uint16_t(x)); };
    const int32_t outside = pack(canvas.right + 20, canvas.top + 10);
    const int32_t inside = pack(canvas.left + 30, canvas.top + 30);
    p.MouseMoved(0, outside);
    for (int move = 1; move <= 8; ++move)
        EXPECT_EQ(p.MouseMoved(0, inside), 0);
    EXPECT_EQ(p.CursorRebuilds(), 0) << "not before the ninth";
    p.MouseMoved(0, inside);
    EXPECT_EQ(p.CursorRebuilds(), 1);
    EXPECT_TRUE(p.StampTool()->HasCursor());
    for (int move = 10; move <= 30; ++move)
        p.MouseMoved(0, inside);
    EXPECT_EQ(p.CursorRebuilds(), 1) << "once for each return";
    p.MouseMoved(0, outside);
    for (int move = 1; move <= 9; ++move)
        p.MouseMoved(0, inside);
    EXPECT_EQ(p.CursorRebuilds(), 2);
    EXPECT_EQ(RStampPanel::MovesInside(), 9);
}

// The preview follows the presses and the window: a press off the canvas
// or the window's leaving takes it away; a press on the canvas or the
// window's return brings it back. Every press goes on (0).
TEST_F(StampPanel, PressesAndTheWindowTakeThePreviewAwayAndBringItBack) {
    RStampPanel& p = openOnLibrary();
    const dcRect canvas = p.CanvasRect();
    const auto pack = [](int x, int y) { return int32_t((uint32_t(y) << 16) | uint16_t(x)); };
    const int32_t outside = pack(canvas.right + 20, canvas.top + 10);
    const int32_t inside = pack(canvas.left + 30, canvas.top + 30);
    ASSERT_GE(p.SelectedStamp(), 0);
    ASSERT_TRUE(p.StampTool()->HasCursor());
    const struct {
        const char* what;
        std::function<void()> step;
        bool cursor;
    } steps[] = {
        {"a press off the canvas", [&] { EXPECT_EQ(p.MouseDown(0, outside, 0, 0), 0); }, false},
        {"a press on the canvas", [&] { EXPECT_EQ(p.MouseDown(0, inside, 0, 0), 0); }, true},
        {"the window left", [&] { p.Activate(0); }, false},
        {"the window back", [&] { p.Activate(1); }, true},
    };
    for (const auto& s : steps) {
        s.step();
        EXPECT_EQ(p.StampTool()->HasCursor(), s.cursor) << s.what;
    }
}

} // namespace
