#pragma once
// Test helpers for the port functions: a fixture that leaves the port table
// as it found it, a window port double and a print session double.

#include "framework/graphics/dcGlobals.h"
#include "framework/graphics/dcPrintJob.h"
#include "framework/graphics/ports.h"
#include "platform/gfx/GraphicsPort.h"

#include <gtest/gtest.h>

#include <vector>

// A window's graphics port with a pending update area; remembers the
// rectangles marked as drawn.
class FakeWindowPort : public plat::GraphicsPort {
  public:
    static std::unique_ptr<FakeWindowPort> make(plat::SurfaceRef screen, plat::Rect area) {
        return std::unique_ptr<FakeWindowPort>(new FakeWindowPort(std::move(screen), area));
    }
    plat::Region updateArea() const override { return pending; }
    void validRect(const plat::Rect& r) override {
        validated.push_back(r);
        pending.diffRect(r);
    }
    plat::Region pending;
    std::vector<plat::Rect> validated;

  private:
    FakeWindowPort(plat::SurfaceRef screen, plat::Rect area)
        : GraphicsPort(std::move(screen), area) {}
};

class FakePrintSession : public dcPrintSessionContext {
  public:
    int32_t sessionError() const override { return error; }
    plat::GraphicsPort* pageContext() override { return page.get(); }
    bool blackAndWhite() const override { return mono; }
    int32_t error = 0;
    bool mono = false;
    std::unique_ptr<plat::GraphicsPort> page = plat::GraphicsPort::createOffscreen(50, 40, 32);
};

class PortTest : public testing::Test {
  protected:
    // Each test starts with an empty port table, as after graphics start-up.
    void SetUp() override {
        dcSetPort(0);
        dcGlobals& g = dcGetGlobals();
        ASSERT_EQ(-1, g.ports.usedHead) << "an earlier test left a port";
        g.ports = dcPortTable{};
    }
    void TearDown() override {
        dcSetPort(0);
        dcGlobals& g = dcGetGlobals();
        for (uint16_t i = 1; i <= uint16_t(g.ports.count); ++i) {
            dcPort* p = dcPortAt(i);
            if (!p) continue;
            while (p->lockCount())
                p->unlock();
            dcDisposePort(i);
        }
        EXPECT_TRUE(g.savedWorlds.empty()) << "a focus was left open";
    }
    // Windows and print sessions outlive the ports over them: members here
    // go after TearDown has disposed of every port.
    FakeWindowPort* makeWindow(int width, int height, plat::Rect area) {
        screen = plat::Surface::create(width, height, 32);
        window = FakeWindowPort::make(screen, area);
        return window.get();
    }
    dcPrintJob* openJob() {
        job.open = 1;
        job.session = &session;
        return &job;
    }
    plat::SurfaceRef screen;
    std::unique_ptr<FakeWindowPort> window;
    FakePrintSession session;
    dcPrintJob job;

    // A locked, current memory port.
    uint16_t current(int16_t w, int16_t h, uint16_t depth) {
        uint16_t i = dcNewMemoryPort(w, h, depth, nullptr, 0);
        EXPECT_NE(0, i);
        EXPECT_EQ(0, dcLockPort(i));
        EXPECT_NE(-1, dcSetPort(i));
        return i;
    }
};
