// A small framework program for the end-to-end test of text and cursors:
// starts the graphics layer with its display mode and font table, draws a
// line of text into a window's port, and sets a tinted image cursor over
// the window's content, shown as the display's own cursor. Keys change the
// cursor: n the next tint, h hides it, s shows it, a the arrow. It reports
// on standard output and quits when its window is closed.

#include "framework/bitmaps/bmRecord.h"
#include "framework/cursors/dcCursor.h"
#include "framework/events/wkxToolbox.h"
#include "framework/graphics/dcStartup.h"
#include "framework/graphics/dcText.h"
#include "framework/graphics/ports.h"
#include "framework/tests/cursors/CursorRecords.h"
#include "framework/tests/e2e/E2EApplication.h"
#include "framework/windows/wkxWindow.h"

#include "platform/display/DisplayModes.h"
#include "platform/display/SDLCursors.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using e2e::say;

constexpr int kScreenWidth = 320, kScreenHeight = 240;
constexpr dcRect kContent{20, 40, 300, 220}; // global
constexpr dcRect kTextBox{0, 0, 280, 60};    // in the content
constexpr uint16_t kCursorSide = 24;

// An image cursor: a white square with a tint mask that gives every pixel
// the cursor colour; the hot spot at its centre.
std::vector<uint8_t> imageCursor() {
    const auto picture = cursortest::bitmap32(kCursorSide, kCursorSide, 0xFFFFFFFF);
    const auto tint = cursortest::bitmap32(kCursorSide, kCursorSide, 0x0000FFFF);
    return cursortest::imageCursor(kCursorSide / 2, kCursorSide / 2, picture, &tint, 2);
}

const dcColor kTints[] = {dcColorFromRGB(255, 0, 0), dcColorFromRGB(0, 0, 255)};

class TextWindow final : public wkxWindow {
  public:
    TextWindow() : wkxWindow(nullptr) {}
    void open() {
        createWindow(kContent, nullptr, kwkxInFront);
        port_ = dcNewWindowPort({0, 0, 280, 180}, port());
        font_ = dcNewFont(nullptr, 18, 0);
        show();
    }
    void drawContent(const dcRect&) override {
        if (!port_ || dcLockPort(port_) != 0) return;
        const uint16_t previous = dcGetPort();
        dcSetPort(port_);
        dcSetFont(font_);
        dcPortAt(port_)->fillRect({0, 0, 280, 180}, dcColorWhite, 0);
        dcPortAt(port_)->setForeColor(dcColorBlack);
        dcDrawText(kTextBox, dcAlignCenter | dcAlignMiddle, "Hello, Daubery!", -1, 0);
        dcSetPort(previous);
        dcUnlockPort(port_);
    }

  private:
    uint16_t port_ = 0;
    uint32_t font_ = 0;
};

class CursorApplication final : public e2e::Application {
  public:
    CursorApplication()
        : Application(
              {.title = "Daubery cursor e2e", .width = kScreenWidth, .height = kScreenHeight}) {}
    wkxEventWindow* mainWindow() override { return window_; }
    int32_t preFilterEvent(plat::EventRecord& e) override {
        if (e.what != plat::kKeyDown) return 0;
        switch (char(e.message & 0xFF)) {
        case 'n':
            tint_ ^= 1;
            dcSetCursorColor(kTints[tint_]);
            say("cursor next");
            break;
        case 'h':
            dcHideCursor();
            say("cursor hidden");
            break;
        case 's':
            dcShowCursor();
            say("cursor shown");
            break;
        case 'a':
            dcSetCursor(dcCursorNumber(dcCursorArrow), nullptr, nullptr, 33);
            say("cursor arrow");
            break;
        default:
            break;
        }
        return 0;
    }
    void loopEnded() override { dcShutdownGraphics(); }

  protected:
    int16_t prepare(plat::Display&) override {
        if (!plat::installSDLCursors()) return 3;
        if (auto source = plat::makeSDLModeSource())
            plat::installDisplayModes(std::make_unique<plat::DisplayModes>(std::move(source)));
        dcDisplayMode request;
        request.width = kScreenWidth;
        request.height = kScreenHeight;
        request.depth = 32;
        if (int32_t e = dcInitGraphics(&request, 0)) {
            say("graphics start-up failed " + std::to_string(e));
            return 4;
        }
        window_ = new TextWindow();
        window_->open();
        wkxSetMainWindowRef(window_->windowRef()); // the window cursor calls default to
        cursor_ = imageCursor();
        dcSetCursor(cursor_.data(), &kTints[0], window_->windowRef(), 33);
        std::printf("text %d %d %d %d\n", kContent.left + kTextBox.left,
                    kContent.top + kTextBox.top, kContent.left + kTextBox.right,
                    kContent.top + kTextBox.bottom);
        std::printf("content %d %d %d %d\n", kContent.left, kContent.top, kContent.right,
                    kContent.bottom);
        say("ready");
        return 0;
    }

  private:
    TextWindow* window_ = nullptr;
    std::vector<uint8_t> cursor_;
    int tint_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    return e2e::run<CursorApplication>(argc, argv,
                                       {.afterApp = [] { plat::uninstallSDLCursors(); }});
}
