#pragma once
// A port fixture whose ports draw bitmaps as graphics start-up sets them to.

#include "framework/bitmaps/bmDraw.h"
#include "framework/graphics/dcGlobals.h"
#include "framework/tests/graphics/PortFixture.h"

class BitmapPortTest : public PortTest {
  protected:
    void SetUp() override {
        PortTest::SetUp();
        bmInstallPortDrawing();
    }
    void TearDown() override {
        PortTest::TearDown();
        dcGetGlobals().drawBitmap = nullptr;
        dcGetGlobals().drawBitmapOffscreen = nullptr;
    }
};
