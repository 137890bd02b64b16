#pragma once
// The hot-spot fixture with the scroller test archive (built from
// fixtures/scrollers.art) in front and its animation 800 loaded, the
// shell's answers for the wheel, and helpers to press a cell, hold the
// modifier keys and read the stage's pixels.

#include "interface/tests/HotSpotFixture.h"

#include "interface/buttons/RButton.h"
#include "interface/hotspots/RHotSpotItem.h"
#include "interface/hotspots/RHotSpotList.h"
#include "interface/hotspots/RSpriteLinks.h"
#include "interface/scrollers/RScroller.h"
#include "interface/scrollers/ScrollerShell.h"

#include "framework/graphics/dcText.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/Events.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace sctest {

using Pictorion::PackPoint;

// The archive's images.
constexpr int16_t kLayout = 800;
constexpr int16_t kArrows = 802;
constexpr int16_t kCellHovers = 808;
constexpr int16_t kMarkers = 812;
constexpr int kCells = 4;
// Cell n of the layout.
inline dcRect cellRect(int n) {
    return {40, int16_t(40 + 30 * n), 160, int16_t(64 + 30 * n)};
}
inline int32_t cellPoint(int n) {
    return PackPoint(60, int16_t(52 + 30 * n));
}
inline int32_t backArrowPoint() {
    return PackPoint(182, 52);
}
inline int32_t forwardArrowPoint() {
    return PackPoint(182, 142);
}

// The shell's answers for the wheel, as fields.
struct FakeScrollerShell : Pictorion::RScrollerShell {
    bool HasMainWindow() override { return mainWindow; }
    uint16_t ModalDepth() override { return depth; }
    bool SaveDialogRunning() override { return saving; }
    bool IsDrawnDialog(const Pictorion::CListener* owner) override {
        return owner && owner == dialog;
    }
    bool mainWindow = true;
    uint16_t depth = 0;
    bool saving = false;
    const Pictorion::CListener* dialog = nullptr;
};

// Listens to a scroller's broadcasts.
class Broadcasts : public Pictorion::CListener {
  public:
    void ListenToMessage(Pictorion::RMessage& m, int) override {
        heard.push_back(std::to_string(m.messageId == Pictorion::RScroller::kScrolled ? 1 : 0) +
                        " " + std::to_string(m.value));
    }
    std::vector<std::string> heard;
};

class ScrollerTest : public hstest::HotSpotTest {
  protected:
    void SetUp() override {
        hstest::HotSpotTest::SetUp();
        scrollerArchive = hstest::openArchiveInMemory(DAUBERY_SCROLLERS_ARCHIVE);
        ASSERT_NE(scrollerArchive, nullptr) << DAUBERY_SCROLLERS_ARCHIVE;
        ASSERT_GE(vdAnimLoad(800, 16, 0, false, -1), 0);
        previousShell = Pictorion::SetScrollerShell(&scrollerShell);
        // Text in the system font, as graphics start-up leaves it.
        dcDisposeFontTable();
        dcInstallFontLayer();
        dcGetGlobals().defaultFont = int32_t(dcNewFont(nullptr, 12, 0));
        dcSetPort(stagePort);
        shell.mouse = PackPoint(600, 460);
    }
    void TearDown() override {
        for (uint8_t key : {plat::kVKCommand, plat::kVKShift})
            hold(key, false);
        Pictorion::SetScrollerShell(previousShell);
        hstest::HotSpotTest::TearDown();
        dcDisposeFontTable();
        dcGetGlobals().fontUse = nullptr;
        hstest::closeArchiveInMemory(scrollerArchive);
    }
    // A click: press and release at the point, then time for the buttons'
    // looks to play and the queue to be delivered.
    void click(int32_t point, int16_t doubleClick = 0) {
        shell.mouse = point;
        inputs.OfferMouseDown(0, point, doubleClick, 0);
        inputs.OfferMouseUp(0, point);
        run(300);
    }
    // A modifier key held down or let go, as the display reports it.
    static void hold(uint8_t key, bool down) {
        plat::InputEvent key_event;
        key_event.kind = down ? plat::InputEvent::Kind::KeyDown : plat::InputEvent::Kind::KeyUp;
        key_event.keyCode = key;
        plat::events().deliverInput(key_event);
    }
    // The stage's pixel (0xRRGGBB) after a screen update.
    uint32_t stagePixel(int x, int y) {
        vdScreenUpdate(false);
        return pixel(x, y) & 0xFFFFFF;
    }

    resArchive scrollerArchive = nullptr;
    FakeScrollerShell scrollerShell;
    Pictorion::RScrollerShell* previousShell = nullptr;
};

} // namespace sctest
