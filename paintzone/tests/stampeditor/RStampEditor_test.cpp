// The stamp editor over the bundle's own StampEditor.qvk on a started
// stage, with a stamp panel and the program around it as fakes.
#include "paintzone/stampeditor/RStampEditor.h"

#include "paintzone/stampeditor/IStampPanel.h"
#include "paintzone/stampeditor/StampEditorHost.h"
#include "paintzone/stampeditor/StampGrid.h"
#include "paintzone/tests/PaintZoneFixture.h"

#include "archive/resArchive.h"
#include "documents/undo/UndoManager.h"
#include "framework/bitmaps/bmPalette.h"
#include "framework/events/wkDispatcher.h"
#include "framework/events/wkMessageQueue.h"
#include "framework/memory/memory.h"
#include "interface/hotspots/RHotSpotItem.h"

#include <cstring>

namespace {

using namespace paintzonetest;
using namespace StampEditorMessages;

constexpr uint32_t E = kEmptyStampPixel;

// A record of plain pixels: 32-bit words as the editor keeps them, or
// 16-bit (1-5-5-5) words big-endian.
memObject* record32(int width, int height, const std::vector<uint32_t>& pixels) {
    // The block is an 8-byte header followed by the pixels with no padding between rows, so a 2 x
    // 2 record takes 8 + 16 = 24 bytes. The vector must hold exactly width times height words, as
    // its length alone decides how much is copied.
    memObject* h = memAllocHandle(uint32_t(8 + width * height * 4));
    auto* b = static_cast<uint8_t*>(memDerefHandle(h));
    bmWriteHeader(b, {uint16_t(width), uint16_t(height), uint16_t(width * 4), bmDepth32});
    // The words are copied in the machine's own byte order, unlike those of record16, so that they
    // compare directly with the editor's pixels.
    std::memcpy(b + 8, pixels.data(), pixels.size() * 4);
    return h;
}
memObject* record16(int width, int height, uint16_t word) {
    memObject* h = memAllocHandle(uint32_t(8 + width * height * 2));
    auto* b = static_cast<uint8_t*>(memDerefHandle(h));
    bmWriteHeader(b, {uint16_t(width), uint16_t(height), uint16_t(width * 2), bmDepth16});
    for (int i = 0; i < width * height; ++i)
        bmWrite16(b + 8 + i * 2, word);
    return h;
}
// Reads a record back as row-after-row words. It takes four bytes a pixel and no row padding for
// granted and never looks at the depth, so it must only be given 32-bit records. The handle stays
// with the caller.
std::vector<uint32_t> pixelsOf(memObject* record) {
    const auto* b = static_cast<const uint8_t*>(memDerefHandle(record));
    const bmHeader h = bmReadHeader(b);
    std::vector<uint32_t> out(size_t(h.width) * h.height);
    std::memcpy(out.data(), b + 8, out.size() * 4);
    return out;
}

// Stands for the panel and for its listener at once. The handles in stored belong to the fake,
// which frees them in Clear, while original is only borrowed from the fixture's list and is never
// freed here.
struct FakePanel : IStampPanel, CListener {
    memObject* original = nullptr; // what revert reads back
    std::vector<std::pair<bool, memObject*>> stored;
    std::vector<uint32_t> heard;
    ~FakePanel() override { Clear(); }
    // Forgets what it was given, freeing the handles.
    void Clear() {
        for (auto& s : stored)
            if (s.second) memFreeHandle(s.second);
        stored.clear();
    }
    // Answers a fresh copy each time, so what the editor does with its handle can't touch or free
    // the record the test still holds.
    memObject* GetOriginalStampBitmap() override {
        if (!original) return nullptr;
        const uint32_t size = memGetHandleSize(original);
        memObject* copy = memAllocHandle(size);
        std::memcpy(memDerefHandle(copy), memDerefHandle(original), size);
        return copy;
    }
    // A null bitmap is recorded as well, since a null handle is one of the results the tests check
    // for; Clear skips it when freeing.
    void StoreEditedStamp(bool store, memObject* bitmap) override {
        stored.push_back({store, bitmap});
    }
    CListener* GetStampEditorListener() override { return this; }
    void ListenToMessage(RMessage& m, int) override { heard.push_back(m.messageId); }
};

// Records what the editor asks of the program around it and lets a test set the modifier keys and
// the mouse button before an event. The undo managers form a stack that owns them.
struct FakeHost : IStampEditorHost {
    std::vector<std::unique_ptr<UndoManager>> managers;
    int modal = 0, restored = 0;
    dcColor colour = dcColorFromRGB(1, 2, 3);
    std::vector<int16_t> played, stopped;
    uint8_t modifiers = 0;
    bool mouseDown = false;
    UndoManager* PushUndoManager() override {
        managers.push_back(std::make_unique<UndoManager>(nullptr, 201, 248, false));
        return managers.back().get();
    }
    // Destroys the newest manager, so each call needs an earlier PushUndoManager; on an empty
    // vector pop_back is undefined.
    void PopUndoManager() override { managers.pop_back(); }
    void SetModalMenus() override { ++modal; }
    void RestoreEaselMenus() override { ++restored; }
    void AddMainWindowListener(CListener*) override {}
    void RemoveMainWindowListener(CListener*) override {}
    dcColor GetProgramColour() override { return colour; }
    void SetProgramColour(dcColor c) override { colour = c; }
    void PlaySound(int16_t id, int32_t) override { played.push_back(id); }
    void StopSound(int16_t id) override { stopped.push_back(id); }
    uint8_t Modifiers() override { return modifiers; }
    bool IsMouseButtonDown() override { return mouseDown; }
};

class StampEditorTest : public PaintZoneTest {
  protected:
    // The archive has to be open before an editor is, because the editor's palette comes from it:
    // with the archive closed, Open answers 1.
    void SetUp() override {
        PaintZoneTest::SetUp();
        const fileSpec path(DAUBERY_PAINTING_TEST_BUNDLE "/Contents/Resources/StampEditor.qvk",
                            fileEncodingPOSIX);
        content = resOpenArchive(&path, true);
        ASSERT_NE(content, nullptr);
    }
    // The editor goes first, while the stamps, the panel and the host it was given still exist.
    // The messages left in the queue are then thrown away so that none reaches a listener of a
    // later test, and the archive closes only after its user is gone.
    void TearDown() override {
        editor.reset();
        for (memObject* h : handles)
            memFreeHandle(h);
        RMessage m;
        while (wkMessageQueue::Global().Pop(m)) {
        }
        if (content) resCloseArchive(content, false, false);
        PaintZoneTest::TearDown();
    }
    // An open editor with a 384-pixel grid at (0, 0) on the stamp.
    RStampEditor& Open(memObject* stamp, bool fresh = false) {
        // The assignment builds the new editor before it destroys an earlier one, so tests that
        // open several in a loop reset the old one first. Otherwise two would briefly share the
        // host's undo stack and colour.
        editor = std::make_unique<RStampEditor>(&panel, &host);
        EXPECT_EQ(editor->Open(), 0);
        editor->SetGridRect({0, 0, 384, 384});
        // The fixture takes the stamp over here, and TearDown frees it. Tests rely on
        // handles.back() being the stamp just opened.
        handles.push_back(stamp);
        editor->SetStamp(stamp, fresh);
        return *editor;
    }
    // Calls the listener directly instead of posting, so the effect can be checked on the next
    // line. The packed point travels in the message's tag.
    void Tell(uint32_t id, int32_t point = 0) {
        RMessage m(id, nullptr, 0);
        m.tag = uint32_t(point);
        editor->ListenToMessage(m, 0);
    }
    // A press on the grid's cell.
    void PressCell(int column, int row) {
        // On the 4 x 4 stamp a cell is 96 pixels, so cell (1, 2) is pressed at its middle, (144,
        // 240). The sides used with this helper divide 384 evenly; another side or another grid
        // rectangle would need its own arithmetic.
        const int cell = 384 / editor->Side();
        Tell(kGridPress,
             PackPoint(int16_t(column * cell + cell / 2), int16_t(row * cell + cell / 2)));
    }
    // A copy, so a test can keep the pixels of one moment and compare them after later edits.
    std::vector<uint32_t> Pixels() const {
        auto p = editor->Pixels();
        return {p.begin(), p.end()};
    }

    // A test that closes the archive itself must set this to null, or TearDown closes it a second
    // time.
    resArchive content = nullptr;
    FakePanel panel;
    FakeHost host;
    std::unique_ptr<RStampEditor> editor;
    // The stamps the fixture owns, oldest first.
    std::vector<memObject*> handles;
};

constexpr uint32_t R = 0x0000FFFF; // bytes FF FF 00 00: opaque red
constexpr uint32_t B = 0xFF0000FF; // opaque blue

// Covers both ends of an editor's life: what opening takes from the host and destruction gives
// back, then an Open that fails because its resource can't be found.
TEST_F(StampEditorTest, OpeningBuildsTheScreenAndAMissingPaletteLeavesItInactive) {
    RStampEditor& e = Open(record32(2, 2, {R, R, R, R}));
    EXPECT_TRUE(e.IsEditingActive());
    EXPECT_TRUE(e.IsPaintMode());
    EXPECT_EQ(host.managers.size(), 1u);
    EXPECT_EQ(host.modal, 1);
    EXPECT_EQ(e.Buttons().size(), 9u);
    // A new editor sets the program's colour to pale yellow until it goes.
    EXPECT_EQ(host.colour, dcColorFromRGB(255, 255, 205));
    // Only destruction ends the session here, so the colour, the undo manager and the menus must
    // all be restored without a Done or Cancel.
    editor.reset();
    EXPECT_EQ(host.colour, dcColorFromRGB(1, 2, 3));
    EXPECT_TRUE(host.managers.empty());
    EXPECT_EQ(host.restored, 1);

    // With the archive closed the palette can't be loaded, which is the failure wanted below.
    resCloseArchive(content, false, false);
    content = nullptr;
    RStampEditor bare(&panel, &host);
    EXPECT_EQ(bare.Open(), 1);
    EXPECT_FALSE(bare.IsEditingActive());
    // This stamp is not in the fixture's list and is freed at the end of the test. The inactive
    // editor must ignore it and make no working picture.
    memObject* stamp = record32(2, 2, {R, R, R, R});
    bare.SetStamp(stamp, false);
    EXPECT_EQ(bare.WorkingPicture(), nullptr);
    memFreeHandle(stamp);
}

// Follows one 4 x 4 stamp through a press, drags, a fill, a recolour and the undo steps. Each part
// starts from the pixels the last one left, so the order of the blocks matters.
TEST_F(StampEditorTest, PaintingFillingAndUndoingOnTheGrid) {
    RStampEditor& e = Open(record32(4, 4, std::vector<uint32_t>(16, E)));
    EXPECT_EQ(e.DirtyState(), -1);
    e.SetCurrentColour(R);
    PressCell(1, 2);
    // Pixels lie row after row, so column 1 of row 2 is index 2 * 4 + 1 = 9.
    EXPECT_EQ(Pixels()[2 * 4 + 1], R);
    EXPECT_TRUE(e.IsChanged());
    EXPECT_EQ(e.DirtyState(), 1);
    // A drag with the button held paints on; with control it erases.
    host.mouseDown = true;
    // The point (293, 197) divided by the cell size of 96 gives column 3, row 2.
    e.MouseMoved(0, PackPoint(3 * 96 + 5, 2 * 96 + 5));
    EXPECT_EQ(Pixels()[2 * 4 + 3], R);
    // The fake's modifier value 1 is what the editor takes for the control key.
    host.modifiers = 1;
    e.MouseMoved(0, PackPoint(1 * 96 + 5, 2 * 96 + 5));
    EXPECT_EQ(Pixels()[2 * 4 + 1], E);
    // Not on the grid's right edge, which lies outside it.
    host.modifiers = 0;
    // An x of 384 would be column 4. The last cell of the top row staying empty shows that the
    // point is dropped and not pulled back into column 3.
    e.MouseMoved(0, PackPoint(384, 0));
    EXPECT_EQ(Pixels()[3], E);
    host.mouseDown = false;

    // Fill the empty area blue; control recolours every red pixel.
    ASSERT_NE(e.GridHotSpot(), nullptr);
    EXPECT_EQ(e.GridHotSpot()->HoverCursor(), RStampEditor::kPaintCursor);
    Tell(kFillMode);
    EXPECT_TRUE(e.IsFillMode());
    EXPECT_FALSE(e.IsPaintMode());
    EXPECT_EQ(e.GridHotSpot()->HoverCursor(), RStampEditor::kFillCursor);
    EXPECT_EQ(*e.GridHotSpot()->GetBounds(), (dcRect{0, 0, 384, 384}));
    e.SetCurrentColour(B);
    PressCell(0, 0);
    // Only cell (3, 2) is still red, since the drag with control emptied (1, 2) again. The other
    // fifteen cells touch one another along their sides, so a single fill reaches them all.
    std::vector<uint32_t> want(16, B);
    want[2 * 4 + 3] = R;
    EXPECT_EQ(Pixels(), want);
    host.modifiers = 1;
    e.SetCurrentColour(E);
    PressCell(3, 2);
    EXPECT_EQ(Pixels()[2 * 4 + 3], E);

    // Each press was one step back.
    host.modifiers = 0;
    // The first undo takes back the recolour and returns the red cell; the second takes back the
    // fill.
    Tell(kUndo);
    EXPECT_EQ(Pixels(), want);
    Tell(kUndo);
    std::vector<uint32_t> painted(16, E);
    painted[2 * 4 + 3] = R;
    EXPECT_EQ(Pixels(), painted);
    EXPECT_EQ(host.played.back(), RStampEditor::kUndoSound);

    // Filling with the colour under the cell changes nothing, yet the step
    // is recorded.
    const size_t steps = e.GetUndoManager()->Position();
    e.SetCurrentColour(R);
    PressCell(3, 2);
    EXPECT_EQ(Pixels(), painted);
    EXPECT_EQ(e.GetUndoManager()->Position(), steps + 1);
}

// Uses an uneven picture, red and blue side by side in the top row, so that a wrong direction of
// the mirror or the turn shows.
TEST_F(StampEditorTest, MirrorRotateAndRevert) {
    const std::vector<uint32_t> start = {R, B, E, E, E, E, E, E, E};
    RStampEditor& e = Open(record32(3, 3, start));
    // The panel lends the very record the editor was opened on. Expecting the starting pixels
    // after the revert therefore also shows that the mirror and the turn did not write into that
    // record.
    panel.original = handles.back();
    Tell(kMirror);
    EXPECT_EQ(Pixels(), (std::vector<uint32_t>{E, B, R, E, E, E, E, E, E}));
    Tell(kRotate);
    // The mirrored top row E, B, R becomes the right column read downwards, at indexes 2, 5 and 8,
    // which is a clockwise turn.
    EXPECT_EQ(Pixels(), (std::vector<uint32_t>{E, E, E, E, E, B, E, E, R}));
    EXPECT_TRUE(e.IsChanged());
    Tell(kRevert);
    EXPECT_EQ(Pixels(), start);
    // The two answers differ on purpose: state 0 says that the grid shows the original, while
    // IsChanged still reports that the stamp was edited.
    EXPECT_EQ(e.DirtyState(), 0);
    EXPECT_TRUE(e.IsChanged());
    // A second revert does nothing.
    const size_t records = e.GetUndoManager()->RecordCount();
    Tell(kRevert);
    EXPECT_EQ(e.GetUndoManager()->RecordCount(), records);
    // Right after a stamp is set, revert draws the original again.
    memObject* other = record32(3, 3, std::vector<uint32_t>(9, B));
    handles.push_back(other);
    // The panel still points at the first record, so the revert below must bring back the red and
    // blue start and not the blue of the stamp just set. It also shows that state -1 lets a revert
    // through where 0 does not.
    e.SetStamp(other, false);
    EXPECT_EQ(e.DirtyState(), -1);
    Tell(kRevert);
    EXPECT_EQ(Pixels(), start);
}

// The clear runs over several dispatches. While it runs, the grid shows a separate picture and the
// working pixels stay whole.
TEST_F(StampEditorTest, TheClearGrowsAnOvalInTheBackupThenEmptiesTheStamp) {
    RStampEditor& e = Open(record32(32, 32, std::vector<uint32_t>(32 * 32, R)));
    Tell(kClear);
    ASSERT_TRUE(e.IsClearRunning());
    ASSERT_NE(e.GridPicture(), e.WorkingPicture());
    // The first oval is in the backup only.
    EXPECT_EQ(Pixels(), std::vector<uint32_t>(32 * 32, R));
    const std::vector<uint32_t> backup = pixelsOf(e.GridPicture());
    // Column 17 of row 16 lies in the starting oval for side 32, which covers columns 17 and 18
    // and rows 15 and 16. The corner is far outside it and still red.
    EXPECT_EQ(backup[16 * 32 + 17], E);
    EXPECT_EQ(backup[0], R);
    wkDispatcher::DispatchPending();
    // Each pass delivers the waiting messages, which move the clear on. The limit of 20 makes a
    // clear that never ends fail the check below and not hang the run.
    for (int i = 0; i < 20 && e.IsClearRunning(); ++i)
        wkDispatcher::DispatchPending();
    EXPECT_FALSE(e.IsClearRunning());
    EXPECT_EQ(Pixels(), std::vector<uint32_t>(32 * 32, E));
    EXPECT_EQ(host.stopped.back(), RStampEditor::kClearSound);
    // One step takes it all back.
    Tell(kUndo);
    EXPECT_EQ(Pixels(), std::vector<uint32_t>(32 * 32, R));
}

// Only a square 32-bit stamp can take the result in its own record. Other shapes and depths give
// the panel a new square 32-bit handle, and cancel gives it null with store false.
TEST_F(StampEditorTest, DoneAndCancelGiveThePanelTheRightResult) {
    struct Case {
        const char* what;
        // A function pointer and not a finished record, so a stamp is allocated only when its case
        // runs and goes straight to Open, which hands it to the fixture.
        memObject* (*make)();
        bool cancel;
        bool store;
        bool newHandle;
    } cases[] = {
        {"a 32-bit square changes in place",
         [] {
             return record32(2, 2, {E, E, E, E});
         },
         false, true, false},
        {"a 16-bit stamp gives a new handle", [] { return record16(2, 2, 0xFFFF); }, false, true,
         true},
        {"a 64 x 32 stamp gives a new handle",
         [] { return record32(64, 32, std::vector<uint32_t>(64 * 32, B)); }, false, true, true},
        {"cancel gives nothing",
         [] {
             return record32(2, 2, {E, E, E, E});
         },
         true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Frees the handle the case before may have left, so that the size and index checks below
        // concern this case alone.
        panel.Clear();
        panel.heard.clear();
        RStampEditor& e = Open(c.make());
        e.SetCurrentColour(R);
        PressCell(0, 0);
        Tell(c.cancel ? kCancel : kDone);
        // The panel is told exactly once in every case, a cancel included; only the arguments
        // differ.
        ASSERT_EQ(panel.stored.size(), 1u);
        EXPECT_EQ(panel.stored[0].first, c.store);
        EXPECT_EQ(panel.stored[0].second != nullptr, c.newHandle);
        // The waiting messages are delivered before the count, so a second closing message would
        // show up here too.
        wkDispatcher::DispatchPending();
        EXPECT_EQ(panel.heard, std::vector<uint32_t>{kMsgStampEditorDone});
        if (c.store && !c.newHandle) {
            // Reads the record the editor was opened on, which must now hold the painted pixel
            // itself.
            const std::vector<uint32_t> source = pixelsOf(handles.back());
            EXPECT_EQ(source[0], R);
        }
        if (c.newHandle) {
            const std::vector<uint32_t> result = pixelsOf(panel.stored[0].second);
            // The side is the longer edge: the 64 x 32 picture gives 64 and the 2 x 2 one stays 2.
            // The result must be a full square of that side.
            const int32_t n = e.Side();
            ASSERT_EQ(result.size(), size_t(n * n));
            EXPECT_EQ(result[0], R);
            // Next to the painted pixel the old picture must survive: blue for the wide stamp, and
            // for the 16-bit one the word 0xFFFF widened to opaque white.
            EXPECT_EQ(result[1], n == 64 ? B : StampPixel(255, 255, 255, 255));
            if (n == 64) {
                // The top 32 rows are the picture's, the rest stays empty.
                EXPECT_EQ(result[31 * 64 + 63], B);
                EXPECT_EQ(result[32 * 64], E);
                EXPECT_EQ(result[63 * 64 + 63], E);
            }
        }
        // Ends this editor before the next Open builds another; the reference e is dead from here
        // on.
        editor.reset();
    }
}

// The keys reach the editor either as a key press or as typed text, and both ways must end in the
// same store or cancel. Code 13 is Return, 3 is Enter and 27 is Escape.
TEST_F(StampEditorTest, ReturnFinishesAndEscapeCancels) {
    struct Case {
        const char* what;
        bool text;
        uint8_t key;
        bool store;
    } cases[] = {{"Return", false, 13, true},
                 {"Escape", false, 27, false},
                 {"Enter typed", true, 3, true},
                 {"Escape typed", true, 27, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        panel.Clear();
        RStampEditor& e = Open(record16(2, 2, 0xFFFF));
        PressCell(1, 1);
        if (c.text)
            e.TextInput(int8_t(c.key), nullptr, 0);
        else
            e.KeyDown(c.key);
        ASSERT_EQ(panel.stored.size(), 1u);
        EXPECT_EQ(panel.stored[0].first, c.store);
        editor.reset();
    }
}

// Opening with fresh set ignores the red pixels of the record: the grid begins empty and counts as
// changed before anything is painted.
TEST_F(StampEditorTest, ANewStampStartsEmptyAndItsUndoStepsDoNotReachTheNextStamp) {
    RStampEditor& e = Open(record32(2, 2, {R, R, R, R}), true);
    EXPECT_EQ(Pixels(), (std::vector<uint32_t>{E, E, E, E}));
    EXPECT_EQ(e.DirtyState(), 1);
    e.SetCurrentColour(B);
    PressCell(0, 0);
    // The changed stamp goes to the panel before the next one comes.
    memObject* next = record32(3, 3, std::vector<uint32_t>(9, R));
    handles.push_back(next);
    // Setting the next stamp is what stores the changed one; no Done is sent.
    e.SetStamp(next, false);
    ASSERT_EQ(panel.stored.size(), 1u);
    EXPECT_TRUE(panel.stored[0].first);
    // The first stamp is 32-bit and square, so the blue pixel was written into its own record,
    // which the fixture still holds at the front of its list.
    EXPECT_EQ(pixelsOf(handles.front())[0], B);
    // The first stamp's step is gone with it.
    Tell(kUndo);
    EXPECT_EQ(Pixels(), std::vector<uint32_t>(9, R));
}

// Takes the expected colour from the palette picture itself, so the test holds no fixed colour
// that a change of the art would break.
TEST_F(StampEditorTest, APalettePressPicksItsPixelAndTintsTheProgram) {
    RStampEditor& e = Open(record32(2, 2, {E, E, E, E}));
    e.SetPaletteRect({510, 227, 760, 377});
    void* palette = LoadBitmapResource(RStampEditor::kPaletteBitmap);
    ASSERT_NE(palette, nullptr);
    // A pot, then the tray's gap between two pots, which picks nothing.
    const int32_t raw = bmGetPixel(palette, 5 + 30 * 3 + 10, 17 + 29 * 2 + 10);
    DisposeBitmapData(palette);
    const std::optional<uint32_t> want = StampPaletteColour(bmDepth32, uint32_t(raw));
    ASSERT_TRUE(want);
    // The same pot on the stage is (615, 300). The picture begins 12 pixels above the palette
    // rectangle's top, hence the 227 - 12; leaving that out would read 12 rows too low.
    Tell(kPalettePress, PackPoint(510 + 5 + 90 + 10, 227 - 12 + 17 + 58 + 10));
    EXPECT_EQ(e.CurrentColour(), *want);
    EXPECT_EQ(host.colour,
              dcColorFromRGB(StampPixelRed(*want), StampPixelGreen(*want), StampPixelBlue(*want)));
    EXPECT_EQ(host.played.back(), RStampEditor::kPickSound);
    // Picture point (33, 27) is 28 pixels into the first pot's step of 30, past the pot itself, so
    // the colour picked before must stay.
    Tell(kPalettePress, PackPoint(510 + 5 + 28, 227 - 12 + 17 + 10));
    EXPECT_EQ(e.CurrentColour(), *want);
}

// A 300-pixel grid doesn't divide evenly into 128 cells. Offset 299 gives 299 * 128 / 300 = 127,
// while a cell size rounded down to 2 pixels would give 149, outside the stamp. PressCell can't be
// used, as it assumes a 384-pixel grid at the origin.
TEST_F(StampEditorTest, TheRightOfAWideGridAtOneHundredAndTwentyEight) {
    RStampEditor& e = Open(record32(128, 128, std::vector<uint32_t>(128 * 128, E)));
    e.SetGridRect({100, 40, 400, 340});
    int32_t column, row;
    e.CellAt(PackPoint(399, 339), &column, &row);
    EXPECT_EQ(column, 127);
    EXPECT_EQ(row, 127);
    e.SetCurrentColour(R);
    Tell(kGridPress, PackPoint(399, 339));
    EXPECT_EQ(Pixels()[127 * 128 + 127], R);
}

} // namespace
