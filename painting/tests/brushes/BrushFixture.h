#pragma once
// The real-media brushes on the small white canvas of the round tools:
// pads and textures as 8-bit coverage records in the stage's archive, the
// loads of each 'tBMP' counted, a brush section written into the test's
// "DBSX.cfg", and a brush bound to the canvas and handed to the tool
// manager at a size choice.

#include "painting/tests/tools/RoundToolFixture.h"

#include "painting/brushes/RRealMedia.h"

#include "framework/bitmaps/bmRecord.h"
#include "framework/global/RandomSource.h"
#include "framework/graphics/regions.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/Events.h"

#include <functional>
#include <map>
#include <string>

namespace painttest {

// An 8-bit coverage record w x h with the bytes the function gives.
inline vdtest::Bytes coverageRecord(int w, int h, const std::function<uint8_t(int, int)>& byte) {
    vdtest::Bytes b;
    vdtest::put16(b, uint16_t(w));
    vdtest::put16(b, uint16_t(h));
    vdtest::put16(b, uint16_t(w));
    vdtest::put16(b, bmDepth8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.push_back(byte(x, y));
    return b;
}

// The 'tBMP' and 'tCUR' loads of each id since the fixture began.
inline std::map<uint16_t, int>& bitmapLoads() {
    static std::map<uint16_t, int> loads;
    return loads;
}
inline std::map<uint16_t, int>& cursorLoads() {
    static std::map<uint16_t, int> loads;
    return loads;
}

class BrushTest : public RoundToolTest {
  protected:
    void SetUp() override {
        RoundToolTest::SetUp();
        bitmapLoads().clear();
        cursorLoads().clear();
        forward = SetResourceHandleSource(countingSource);
        GetRandomSource().Seed(7);
    }
    void TearDown() override {
        SetResourceHandleSource(forward);
        RoundToolTest::TearDown();
    }
    static memObject* countingSource(uint32_t type, uint16_t id) {
        if (type == kBitmapResourceType) ++bitmapLoads()[id];
        if (type == RTool::kCursorType) ++cursorLoads()[id];
        return resLoadDetached(type, id);
    }
    // A square pad of the side, every byte the same.
    void pad(int16_t id, int side, uint8_t coverage = 255) {
        add(kBitmapResourceType, id, coverageRecord(side, side, [=](int, int) { return coverage; }));
    }
    // The brush's section of "DBSX.cfg", key=value lines.
    void section(const std::string& name, const std::string& lines) {
        config += "[" + name + "]\n" + lines + "\n";
        writeSettings("DBSX.cfg", config);
        // The profile layer reads a file once: the new text is read anew.
        profileShutdown();
        profileStartup();
    }
    // The brush bound to the canvas and current at the size choice.
    void useBrush(RTool& brush, float choice = 1) { use(brush, choice); }
    dcRect updateBounds() const { return vdRegionBounds(driver.manager.UpdateRegion()); }
    uint8_t red(int x, int y) const { return uint8_t(canvasPixel(x, y) >> 16); }
    // The option key held or let go on the headless keyboard.
    static void holdOption(bool down) {
        plat::InputEvent e;
        e.kind = down ? plat::InputEvent::Kind::KeyDown : plat::InputEvent::Kind::KeyUp;
        e.keyCode = plat::kVKOption;
        plat::events().deliverInput(e);
    }
    // The size choice the tool manager hands the tool at each press.
    void choose(float choice) {
        params.sizeSelector = choice;
        driver.tell(RToolMgr::kChangeMessage, &params);
    }

    std::string config;
    ResourceHandleSource forward = nullptr;
    tToolParams params;
};

} // namespace painttest
