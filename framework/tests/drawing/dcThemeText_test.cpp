#include "framework/drawing/dcDraw.h"

#include "framework/tests/graphics/TextFixture.h"

#include <string>

namespace {

class ThemeTextTest : public TextTest {
  protected:
    static constexpr int16_t kWidth = 120;
    static constexpr int16_t kHeight = 60;
    const std::u16string text = u"Hello painters";

    // The port's pixels after drawing the text wrapped into `box` with
    // dcDrawThemeTextBox (theme) or dcDrawText (in the port's font).
    std::string drawn(uint16_t port, const dcRect& box, bool theme) {
        dcPortAt(port)->fillRect({0, 0, kWidth, kHeight}, dcColorWhite, 0);
        if (theme) {
            EXPECT_EQ(0, dcDrawThemeTextBox(text.data(), uint32_t(text.size()), box, dcJustLeft));
        } else {
            EXPECT_EQ(0, dcDrawText(box, 0, "Hello painters", -1, 0));
        }
        return art(port, {0, 0, kWidth, kHeight});
    }
};

// Theme font 200 is the port's own font: the text looks as the port's font
// draws it, and a font set with dcSetFont changes it.
TEST_F(ThemeTextTest, DrawsInThePortsFont) {
    const uint16_t port = white(kWidth, kHeight);
    const dcRect box{0, 0, kWidth, kHeight};
    const std::string defaultFont = drawn(port, box, true);
    EXPECT_EQ(defaultFont, drawn(port, box, false));
    ASSERT_NE(-1, dcSetFont(dcNewFont(nullptr, 24, 0)));
    const std::string large = drawn(port, box, true);
    EXPECT_EQ(large, drawn(port, box, false));
    EXPECT_NE(large, defaultFont);
    EXPECT_GT(ink(port).height(), 12);
}

// A vertical scale of 2 draws a 12-point port font as the 24-point one.
TEST_F(ThemeTextTest, FontSizeFollowsTheVerticalScale) {
    const uint16_t port = white(kWidth, kHeight);
    ASSERT_NE(-1, dcSetFont(dcNewFont(nullptr, 24, 0)));
    const std::string large = drawn(port, {0, 0, kWidth, kHeight}, true);
    ASSERT_NE(-1, dcSetFont(0));
    ASSERT_EQ(0, dcSetLogicalSize(kWidth, kHeight / 2));
    EXPECT_EQ(drawn(port, {0, 0, kWidth, kHeight / 2}, true), large);
}

} // namespace
