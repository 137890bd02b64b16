// The canvas's commands: the page's sounds played and stopped, the
// objects' own sounds turned down once while the page's sound plays and
// turned up again at the stop, the list of turned-down sounds emptied at
// every stop and on a page change; the colour and the background's kept
// copy.

#include "paintzone/canvas/RCanvas.h"
#include "paintzone/tests/PaintZoneFixture.h"

#include "documents/pages/RBitMapPageObject.h"
#include "documents/pages/RSoundPageObject.h"
#include "documents/prefs/RGlobalSave.h"
#include "documents/tests/pages/EngineFakes.h"
#include "framework/graphics/dcFixed.h"

#include <filesystem>

namespace {

using namespace paintzonetest;
using enginefakes::FakeSound;

constexpr uint32_t kPlaySounds = 6653, kStopSounds = 6654, kStopPlaying = 6606;

class CanvasCommands : public PaintZoneTest {
  protected:
    void SetUp() override {
        PaintZoneTest::SetUp();
        previousMode = SetModeRecord(&mode);
        previousSounds = SetPageSoundMaker(&sounds);
        zone.page = Page("commands.dbx");
        canvas = std::make_unique<RCanvas>(kCanvas);
        canvas->SetUp(nullptr);
    }
    void TearDown() override {
        canvas.reset();
        zone.page.reset();
        SetPageSoundMaker(previousSounds);
        SetModeRecord(previousMode);
        RCanvas::SetPageSoundsPlaying(false);
        PaintZoneTest::TearDown();
    }
    std::unique_ptr<RPage> Page(const char* name) {
        const std::filesystem::path folder =
            std::filesystem::path(::testing::TempDir()) / "canvas-commands";
        std::filesystem::create_directories(folder);
        return std::make_unique<RPage>(fileSpec((folder / name).c_str(), fileEncodingPOSIX),
                                       nullptr, 0, SlideSettings{}, true, 0);
    }
    // A sound object of the kind on the current page (0: an object's own
    // sound), with its fake sound.
    FakeSound* Sound(int16_t kind) {
        RPageData* data = zone.page->GetPageData();
        const dcRect r{120, 60, 140, 80};
        auto* object = static_cast<RSoundPageObject*>(
            CreatePageObject(data->NextObjectId(kSoundObjectType), kSoundObjectType, &r, 0,
                             nullptr, data));
        object->SetSoundKind(kind);
        data->AppendObject(object);
        object->CreateRuntime(0);
        return static_cast<FakeSound*>(object->GetSound());
    }
    void Send(uint32_t id, void* data = nullptr) {
        RMessage message(id, data, 0);
        canvas->ListenToMessage(message, 0);
    }

    RAppState mode;
    RAppState* previousMode = nullptr;
    enginefakes::FakeSoundMaker sounds;
    RPageSoundMaker* previousSounds = nullptr;
    std::unique_ptr<RCanvas> canvas;
};

TEST_F(CanvasCommands, AnObjectsSoundIsTurnedDownOnceWhileThePagesSoundPlays) {
    FakeSound* own = Sound(0);
    FakeSound* page = Sound(1);
    const int32_t lowered = FixedMul(fixed1, Fixed(0.7 * fixed1));

    Send(kPlaySounds);
    Send(kPlaySounds);
    EXPECT_TRUE(own->playing && page->playing);
    EXPECT_EQ(own->volume, lowered);
    EXPECT_EQ(page->volume, fixed1);
    EXPECT_EQ(canvas->LoweredSounds().size(), 1u);
    EXPECT_TRUE(RCanvas::PageSoundsPlaying());
    EXPECT_TRUE(RCanvas::SomethingStarted());

    Send(kStopSounds);
    EXPECT_FALSE(own->playing || page->playing);
    EXPECT_NEAR(own->volume, fixed1, 2);
    EXPECT_TRUE(canvas->LoweredSounds().empty());
    EXPECT_FALSE(RCanvas::PageSoundsPlaying());
    // A second stop turns nothing up again.
    Send(kStopPlaying);
    EXPECT_NEAR(own->volume, fixed1, 2);
}

TEST_F(CanvasCommands, SoundsPlayAtTheirVolumeAloneAndNotAtAllWhenSwitchedOff) {
    FakeSound* own = Sound(0);
    mode.attachedSounds = 0;
    Send(kPlaySounds);
    EXPECT_FALSE(own->playing);
    EXPECT_FALSE(RCanvas::PageSoundsPlaying());
    mode.attachedSounds = 3;
    Send(kPlaySounds);
    EXPECT_TRUE(own->playing);
    EXPECT_EQ(own->volume, fixed1);
    EXPECT_TRUE(canvas->LoweredSounds().empty());
}

// The page's sounds die with its runtimes: nothing of the old page is kept
// to be turned up later.
TEST_F(CanvasCommands, APageChangeForgetsTheTurnedDownSounds) {
    Sound(0);
    Sound(1);
    Send(kPlaySounds);
    ASSERT_EQ(canvas->LoweredSounds().size(), 1u);
    std::unique_ptr<RPage> other = Page("other.dbx");
    RMessage change(6610, other.get(), 0);
    canvas->ListenToMessage(change, 0);
    EXPECT_TRUE(canvas->LoweredSounds().empty());
    zone.page = std::move(other);
    Send(kStopSounds);
    EXPECT_TRUE(canvas->LoweredSounds().empty());
}

TEST_F(CanvasCommands, TheChosenColourIsKept) {
    dcColor colour = dcColorFromRGB(0, 187, 249);
    Send(17647, &colour);
    EXPECT_EQ(canvas->CurrentColor(), colour);
    Send(17647);
    EXPECT_EQ(canvas->CurrentColor(), colour);
}

} // namespace
