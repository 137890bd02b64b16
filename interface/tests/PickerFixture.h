#pragma once
// The hot-spot fixture with the pickers' test archive (fixtures/
// pickers.art) in front, a paint screen that writes down what the pickers
// tell it and its tool manager, and a host for the clipboard flag.

#include "interface/tests/FakeScreenParts.h"
#include "interface/tests/HotSpotFixture.h"

#include "interface/pickers/PickerHost.h"

#include <string>
#include <vector>

namespace pktest {

using Pictorion::PackPoint;

// The paint screen as the pickers see it: what reaches its handler and its
// tool manager goes into the log ("3457 4", "tools 266", "tool stopped").
class FakePaintScreen : public Pictorion::test::FakeEasel {
  public:
    explicit FakePaintScreen(Pictorion::test::ScreenLog& log) : FakeEasel(log), log_(log) {
        handler.log = &log;
    }
    bool HasCurrentPanel() override { return hasPanel; }
    int16_t CurrentImageId() override { return imageId; }
    int16_t TextureEntry(int16_t index) override { return int16_t(100 + index); }
    Pictorion::CListener* MessageTarget() override { return &handler; }
    void TellToolManager(uint32_t message) override {
        log_.add("tools " + std::to_string(message));
    }
    bool IsToolActive() override { return toolActive; }
    void StopCurrentTool() override {
        toolActive = false;
        log_.add("tool stopped");
    }

    struct Handler : Pictorion::CListener {
        void ListenToMessage(Pictorion::RMessage& m, int) override {
            log->add(std::to_string(m.messageId) + " " + std::to_string(m.value) +
                     (m.data == reinterpret_cast<void*>(1) ? "" : " no data"));
        }
        Pictorion::test::ScreenLog* log = nullptr;
    } handler;
    bool hasPanel = false;
    bool toolActive = false;
    int16_t imageId = 0;

  private:
    Pictorion::test::ScreenLog& log_;
};

struct FakePickerHost : Pictorion::RPickerHost {
    void SetClipboardEnabled(bool on) override { clipboard.push_back(on); }
    std::vector<bool> clipboard;
};

class PickerTest : public hstest::HotSpotTest {
  protected:
    void SetUp() override {
        hstest::HotSpotTest::SetUp();
        archive = hstest::openArchiveInMemory(DAUBERY_PICKERS_ARCHIVE);
        ASSERT_NE(archive, nullptr) << DAUBERY_PICKERS_ARCHIVE;
        previousHost = Pictorion::SetPickerHost(&pickerHost);
        Pictorion::SetScreenHost(&screenHost);
        dcSetPort(stagePort);
        shell.mouse = PackPoint(600, 460);
    }
    void TearDown() override {
        Pictorion::SetScreenHost(nullptr);
        Pictorion::SetPickerHost(previousHost);
        hstest::HotSpotTest::TearDown();
        hstest::closeArchiveInMemory(archive);
    }
    // A press and its release at the point, then time for the looks and
    // the queue.
    void click(int32_t point, int16_t doubleClick = 0) {
        shell.mouse = point;
        inputs.OfferMouseDown(0, point, doubleClick, 0);
        inputs.OfferMouseUp(0, point);
        run(300);
    }

    // The stage's pixel (0xRRGGBB) after a screen update.
    uint32_t stagePixel(int x, int y) {
        vdScreenUpdate(false);
        return pixel(x, y) & 0xFFFFFF;
    }

    resArchive archive = nullptr;
    FakePickerHost pickerHost;
    Pictorion::RPickerHost* previousHost = nullptr;
    Pictorion::test::ScreenLog log;
    Pictorion::test::FakeScreenHost screenHost{log};
    FakePaintScreen paintScreen{log};
};

} // namespace pktest
