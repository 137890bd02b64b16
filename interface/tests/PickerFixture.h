#pragma once
// The scroller fixture with the pickers' test archive (fixtures/
// pickers.art) in front, a paint screen that writes down what the pickers
// tell it and its tool manager, and a host for the clipboard flag.

#include "interface/tests/FakeScreenParts.h"
#include "interface/tests/ScrollerFixture.h"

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

class PickerTest : public sctest::ScrollerTest {
  protected:
    void SetUp() override {
        sctest::ScrollerTest::SetUp();
        archive = hstest::openArchiveInMemory(DAUBERY_PICKERS_ARCHIVE);
        ASSERT_NE(archive, nullptr) << DAUBERY_PICKERS_ARCHIVE;
        previousHost = Pictorion::SetPickerHost(&pickerHost);
        Pictorion::SetScreenHost(&screenHost);
    }
    void TearDown() override {
        Pictorion::SetScreenHost(nullptr);
        Pictorion::SetPickerHost(previousHost);
        sctest::ScrollerTest::TearDown();
        hstest::closeArchiveInMemory(archive);
    }
    resArchive archive = nullptr;
    FakePickerHost pickerHost;
    Pictorion::RPickerHost* previousHost = nullptr;
    Pictorion::test::ScreenLog log;
    Pictorion::test::FakeScreenHost screenHost{log};
    FakePaintScreen paintScreen{log};
};

} // namespace pktest
