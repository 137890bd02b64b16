#pragma once
// A new page whose canvas is painted white with a red and a blue
// rectangle, for the exports' tests.

#include "documents/tests/pages/SavingFixture.h"

namespace exporttest {

constexpr uint32_t kPaintedRed = 0xD02030, kPaintedBlue = 0x2050E0;

class PaintedPageTest : public pagetest::NewPageTest {
  protected:
    void SetUp() override {
        NewPageTest::SetUp();
        Paint(Canvas(), 0xFFFFFF);
        Paint({40, 30, 240, 130}, kPaintedRed);
        Paint({300, 200, 500, 400}, kPaintedBlue);
        data->MarkModified(1);
    }
};

} // namespace exporttest
