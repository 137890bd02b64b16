/*
 * Checks what controls share whatever their kind: hiding and showing, packed rectangles, the
 * notices of the default handlers, membership in the window's list and hit testing. The window is
 * a probe that logs calls as text, a notice being its code followed by the control's id.
 */
#include "framework/controls/wkxControl.h"
#include "framework/tests/windows/WindowTestSetup.h"
#include "framework/windows/wkxPacked.h"

namespace {

using Controls = WindowFixture;
using Strings = std::vector<std::string>;

TEST_F(Controls, HidingMovesFarAwayByTheControlsSizeAndShowingRestores) {
    ProbeWindow* w = make("w", {20, 40, 220, 200});
    auto* c = new ProbeControl(w, 1, {10, 20, 110, 50});
    c->setVisible(0);
    // Hiding keeps the size and takes 16000 off the right and bottom edges to get the new left and
    // top: 110 - 16000 = -15890 and 50 - 16000 = -15950. savedBounds() keeps the visible place, in
    // the order top, left, bottom, right.
    EXPECT_EQ(c->getBounds(), (dcRect{-15890, -15950, -15790, -15920}));
    EXPECT_EQ(c->isVisible(), 0);
    EXPECT_EQ(c->savedBounds(), (wkxQDRect{20, 10, 50, 110}));
    c->setVisible(0); // the same flag: no second move
    EXPECT_EQ(c->getBounds(), (dcRect{-15890, -15950, -15790, -15920}));
    c->setVisible(1);
    EXPECT_EQ(c->getBounds(), (dcRect{10, 20, 110, 50}));
    c->setVisible(1);
    EXPECT_EQ(c->getBounds(), (dcRect{10, 20, 110, 50}));
}

TEST(PackedRectangles, PointsHoldXLowAndYHighBothSigned) {
    struct Case {
        dcRect rect;
        uint32_t topLeft, bottomRight;
    };
    // The second case is the hidden place from the test above. In the third, -1 must fill just the
    // low 16 bits (0xFFFF); a sign-extended x would overwrite the y half, 0x8000.
    const Case cases[] = {
        {{10, 20, 110, 50}, 0x0014000A, 0x0032006E},
        {{-15890, -15950, -15790, -15920}, 0xC1B2C1EE, 0xC1D0C252},
        {{-1, -32768, 32767, 0}, 0x8000FFFF, 0x00007FFF},
    };
    for (const Case& c : cases) {
        const wkxPackedRect packed = wkxPackRect(c.rect);
        EXPECT_EQ(packed.topLeft, c.topLeft);
        EXPECT_EQ(packed.bottomRight, c.bottomRight);
        EXPECT_EQ(wkxUnpackRect(packed), c.rect);
    }
}

TEST_F(Controls, DefaultsSendTheirNoticeCodes) {
    ProbeWindow* w = make("w", {20, 40, 220, 200});
    auto* c = new ProbeControl(w, 12, {0, 0, 10, 10});
    const plat::EventRecord e{};
    log.clear();
    c->click(e, 0);
    c->mouseMoved(e);
    c->mouseUp(e);
    c->keyDown(e);
    c->keyUp(e);
    // A value other than 0 sends code 3 and is kept as given; 0 sends code 4.
    c->focusChanged(5);
    EXPECT_EQ(c->focusFlag(), 5);
    c->focusChanged(0);
    EXPECT_EQ(log, (Strings{"w.notice 0 12", "w.notice 1 12", "w.notice 2 12", "w.notice 5 12",
                            "w.notice 6 12", "w.notice 3 12", "w.notice 4 12"}));
    EXPECT_TRUE(c->isKindOf(wkxControlClass));
    EXPECT_FALSE(c->isKindOf(wkxWindowClass));
    EXPECT_EQ(c->getWindow(), w);
}

TEST_F(Controls, TheWindowOwnsItsControlsAndAControlLeavesItsWindowWhenDeleted) {
    ProbeWindow* w = make("w", {20, 40, 220, 200});
    auto* a = new ProbeControl(w, 1, {0, 0, 10, 10});
    auto* b = new ProbeControl(w, 2, {0, 0, 10, 10});
    EXPECT_EQ(w->controls(), (std::list<wkxControl*>{b, a}));
    // A deleted control must leave the list, or the window would delete it a second time.
    delete b;
    EXPECT_EQ(w->controls(), (std::list<wkxControl*>{a}));
    delete w; // deletes a with it (the sanitizer build checks the memory)
}

TEST_F(Controls, OnlyControlsInsideTheContentAreHit) {
    ProbeWindow* w = make("w", {20, 40, 120, 140});
    new ProbeControl(w, 1, {90, 90, 150, 150}); // partly outside the content
    // The content is 100 by 100: (95, 95) lies in both the control and the content, (105, 95) in
    // the control alone.
    EXPECT_NE(w->controlAt({20 + 95, 40 + 95}), nullptr);
    EXPECT_EQ(w->controlAt({20 + 105, 40 + 95}), nullptr) << "outside the content";
}

TEST_F(Controls, TheThemeIsThere) {
    EXPECT_TRUE(wkxAppearanceExists());
    EXPECT_TRUE(wkxAppearanceUsable());
}

} // namespace
