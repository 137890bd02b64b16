// The toolbox's label as static text: the style given as control data
// places and weighs its text (bold flush right, small centred).

#include "platform/hitoolbox/CustomControls.h"
#include "platform/hitoolbox/PopupButton.h"
#include "platform/hitoolbox/StandardControls.h"
#include "platform/hitoolbox/tests/FreshWindowServer.h"

#include "platform/gfx/GraphicsPort.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/Theme.h"
#include "platform/toolbox/WindowServer.h"

#include <gtest/gtest.h>

namespace plat {
namespace {

// The columns of a control's bounds that hold ink, and how much ink.
struct Ink {
    // Both stay -1 while no ink is found, so a blank area reads as count 0 with no valid columns.
    int left = -1, right = -1;
    int count = 0;
};

// Scans column by column from the left, so the first dark pixel fixes `left` and each later one
// moves `right`; the columns between them may hold gaps.
Ink inkOf(WindowRef w, const Rect& b) {
    Ink ink;
    GraphicsPort& port = w->port();
    for (int x = b.left; x < b.right; ++x)
        for (int y = b.top; y < b.bottom; ++y) {
            const RGB c = port.getPixel(x, y);
            // The channel sum is the measure of darkness: a grey of 160 sums to 480 and counts as
            // ink, a grey of 161 sums to 483 and is passed over.
            if (c.r + c.g + c.b > 3 * 160) continue;
            ++ink.count;
            if (ink.left < 0) ink.left = x;
            ink.right = x;
        }
    return ink;
}

// A window of one control of a standard class.
struct OneControl : ::testing::Test {
    WindowRef w = nullptr;
    // The classes must be registered before a test calls make(), which looks its class up by ID.
    void SetUp() override {
        testing::freshWindowServer(400, 200);
        ASSERT_TRUE(registerStandardControlClasses());
        WindowSpec spec;
        spec.windowClass = WindowClass::Plain;
        spec.content = {0, 0, 400, 200};
        w = windowServer().createWindow(spec);
        ASSERT_NE(w, nullptr);
    }
    void TearDown() override {
        // The controls go first, while the window they are found through still exists.
        disposeCustomControls(w);
        windowServer().disposeWindow(w);
    }
    // The result is passed on unchecked, so each test asserts that it is not null.
    HIControlRef make(const char* classID, const Rect& bounds) {
        return createCustomControl(w, bounds, findToolboxObjectClass(classID));
    }
};

TEST_F(OneControl, ALabelsStyleGivenAsDataPlacesAndWeighsItsText) {
    const Rect bounds{20, 20, 320, 44};
    HIControlRef label = make(kLabelClassID, bounds);
    ASSERT_NE(label, nullptr);
    setControlTitle(label, "Song length");

    // Redraws before measuring. The later checks need a draw to replace the earlier text: plain
    // ink left at column 20 would pull small.left away from the centred text.
    const auto drawn = [&] {
        EXPECT_EQ(drawCustomControl(label), kNoErr);
        return inkOf(w, bounds);
    };
    const Ink plain = drawn();
    ASSERT_GT(plain.count, 0) << "no text drawn";
    EXPECT_LT(plain.left, bounds.left + 6) << "plain text starts at the left";

    using S = ControlFontStyle;
    const struct {
        const char* what;
        // The flags name the fields that are given; the second row leaves out kFace, so its face
        // of 0 is not marked as set.
        uint16_t flags;
        int16_t font;
        uint8_t face;
        int16_t justification;
    } styles[] = {
        {"bold, flush right", S::kFont | S::kFace | S::kJustification, 0, 1, -1},
        {"small, centred", S::kFont | S::kJustification, -2, 0, 1},
    };
    Ink seen[2];
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(styles[i].what);
        S style;
        style.flags = styles[i].flags;
        style.font = styles[i].font;
        style.face = styles[i].face;
        style.justification = styles[i].justification;
        ASSERT_EQ(setCustomControlData(label, 0, kControlFontStyleTag, &style, int32_t(sizeof style)), kNoErr);
        EXPECT_EQ(label->fontStyle(), style);
        seen[i] = drawn();
    }
    const Ink bold = seen[0], small = seen[1];
    // With a right edge of 320, the last inked column must be 315 or more.
    EXPECT_GT(bold.right, bounds.right - 6) << "bold text ends at the right";
    EXPECT_GT(bold.count, plain.count) << "bold text carries more ink";
    const int middle = (bounds.left + bounds.right) / 2;
    // The middle of 20 and 320 is 170, so the ink's centre may lie from 167 to 173.
    EXPECT_NEAR((small.left + small.right) / 2, middle, 3) << "small text is centred";
    EXPECT_LT(small.right - small.left, plain.right - plain.left) << "small text is narrower";

    // Other data is not a label's.
    int32_t nothing = 0;
    EXPECT_EQ(setCustomControlData(label, 0, osType("what"), &nothing, 4), kControlDataNotFound);
}

// A round button: a click turns it on and sends its command, on stays on;
// the dot shows only while on.
TEST_F(OneControl, ARoundButtonClickedIsOnAndTellsItsCommand) {
    const Rect bounds{20, 20, 200, 40};
    HIControlRef radio = make(kRadioButtonClassID, bounds);
    ASSERT_NE(radio, nullptr);
    setControlTitle(radio, "All of it");
    radio->setCommandID(osType("RNG1"));
    int commands = 0;
    // The handler sits on the window, not on the button, so the count shows that the button's
    // command reaches its window's target.
    w->target().install({{kClassCommand, kCommandKindProcess}}, [&](EventHandlerCall&, CarbonEvent&) {
        ++commands;
        return kNoErr;
    });
    // The dot's centre: the ring's middle.
    const int cx = bounds.left + 1 + theme::kCheckBoxSize / 2, cy = bounds.top + bounds.height() / 2;
    // Draws first, so that the pixel read reflects the value the button has now.
    const auto dotShown = [&] {
        drawCustomControl(radio);
        const RGB c = w->port().getPixel(cx, cy);
        return c.r + c.g + c.b < 3 * 160;
    };
    EXPECT_EQ(radio->value(), 0);
    EXPECT_FALSE(dotShown());
    // A Point takes the vertical coordinate first, hence cy before cx.
    EXPECT_EQ(hitTestCustomControl(radio, {int16_t(cy), int16_t(cx)}), kControlRadioButtonPart);
    // The second round clicks a button that is already on: the value stays 1, yet the command is
    // sent again, taking the count to 2.
    for (int round = 0; round < 2; ++round) {
        handleCustomControlClick(radio, {int16_t(cy), int16_t(cx)}, 0);
        EXPECT_EQ(radio->value(), 1) << round;
        EXPECT_EQ(commands, round + 1);
        EXPECT_TRUE(dotShown()) << round;
    }
    setCustomControlValue(radio, 0); // its owner turns it off
    EXPECT_FALSE(dotShown());
}

} // namespace
} // namespace plat
