/*
 * Tests the slide show's background colour picker together with the colour table behind it. A pick
 * changes the index held by the dialog and the swatch on the stage, and the show itself is written
 * to when OK is pressed. The fake show keeps its index and a count of writes, which is how a test
 * tells an untouched background from one set again to the same colour. Swatch checks read a real
 * pixel from the stage after a redraw.
 */
#include "shell/tests/dialogs/TextDialogFixture.h"

#include "shell/dialogs/RPickBgColorDlg.h"
#include "shell/dialogs/SlideShowBackgroundColors.h"

#include "framework/graphics/dcPort.h"
#include "framework/graphics/ports.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using namespace dlgtest;

constexpr uint32_t kReply = 6635;

class BackgroundColour : public TextDialogTest {
  protected:
    void SetUp() override {
        TextDialogTest::SetUp();
        // Index 3 is the table's Yellow, the colour the dialog should start from.
        show.index = 3;
        text.slideShow = &show;
    }
    // The stage's pixel in the middle of the swatch, after a redraw.
    dcColor swatchMiddle(const RPickBgColorDlg& dialog) {
        run(50);
        // The whole stage is marked as changed and drawn at once; without this the pixel read
        // could still be from before the pick.
        vdInvalidateStage();
        vdScreenUpdate(false);
        const dcRect& r = dialog.SwatchRect();
        dcPort* port = dcPortAt(vdGetState()->stagePort);
        return port ? port->getPixel(int16_t((r.left + r.right) / 2),
                                     int16_t((r.top + r.bottom) / 2))
                    : dcColorNone;
    }
    FakeSlideShow show;
};

TEST_F(BackgroundColour, TheTableHoldsTwentyOneNamedColoursInOrder) {
    const char* names[] = {"White",   "Pink",    "Orange", "Yellow", "Green",  "Blue",  "Purple",
                           "Grey",    "Red",     "Orange2", "Yellow2", "Green2", "Blue2", "Blue3",
                           "Black",   "Red",     "Brown",  "Brown2", "Green3", "Blue4", "Blue5"};
    // Names cannot identify a colour, as "Red" stands at both 8 and 15, so the values themselves
    // are gathered in a set. It reaches 21 entries only if no two are equal.
    std::set<uint32_t> distinct;
    for (int16_t i = 0; i < kSlideShowBackgroundColorCount; ++i) {
        EXPECT_STREQ(names[i], SlideShowBackgroundColors[size_t(i)].name) << i;
        dcColor c = 0;
        ASSERT_TRUE(SlideShowBackgroundColorAt(i, &c));
        distinct.insert(c);
    }
    EXPECT_EQ(21u, distinct.size()) << "each colour can be told from the others";
    // The valid indexes are 0 to 20. One step outside at either end gives false, and the null
    // pointer is then not written through.
    EXPECT_FALSE(SlideShowBackgroundColorAt(21, nullptr));
    EXPECT_FALSE(SlideShowBackgroundColorAt(-1, nullptr));
}

TEST_F(BackgroundColour, OKSetsThePickedColourAndCancelLeavesTheBackground) {
    for (int32_t button : {int32_t(kDlgOK), int32_t(kDlgCancel)}) {
        owner.clear();
        show.index = 3;
        show.sets = 0;
        RPickBgColorDlg dialog(&owner, kReply);
        ASSERT_EQ(0, dialog.Open(&show));
        // The 21 colours, plus OK and Cancel.
        EXPECT_EQ(23, dialog.ButtonCount());
        EXPECT_EQ(3, dialog.ColorIndex());
        // The colour buttons send 1000 with their index.
        clickButton(dialog, 1000);
        const int16_t first = dialog.ColorIndex();
        // Sends what a colour button would send, with the index as the message's value, so no
        // button position is needed.
        RMessage pick(RPickBgColorDlg::kMsgColorPicked, nullptr, 12);
        dialog.ListenToMessage(pick, 0);
        EXPECT_EQ(12, dialog.ColorIndex());
        clickButton(dialog, button);
        EXPECT_EQ(button, replied());
        EXPECT_EQ(button, dialog.Answer());
        if (button == kDlgOK) {
            EXPECT_EQ(12, show.index);
            // Two picks were made but the show was written to once: picking alone does not touch
            // it.
            EXPECT_EQ(1, show.sets);
        } else {
            EXPECT_EQ(3, show.index) << "after picking " << first << " and 12";
            EXPECT_EQ(0, show.sets);
        }
    }
}

TEST_F(BackgroundColour, TheSwatchShowsThePickedColourAndNothingPastTheTable) {
    RPickBgColorDlg dialog(&owner, kReply);
    ASSERT_EQ(0, dialog.Open(&show));
    ASSERT_NE(0, dialog.SwatchId());
    dcColor yellow = 0, black = 0;
    SlideShowBackgroundColorAt(3, &yellow);
    SlideShowBackgroundColorAt(14, &black);
    // The mask leaves the three colour bytes and drops the top byte, which need not agree between
    // the table and the screen.
    EXPECT_EQ(yellow & 0xFFFFFF, swatchMiddle(dialog) & 0xFFFFFF);
    RMessage pick(RPickBgColorDlg::kMsgColorPicked, nullptr, 14);
    dialog.ListenToMessage(pick, 0);
    EXPECT_EQ(black & 0xFFFFFF, swatchMiddle(dialog) & 0xFFFFFF);
    RMessage past(RPickBgColorDlg::kMsgColorPicked, nullptr, 21);
    dialog.ListenToMessage(past, 0);
    // An index past the table is kept as it is; it is the painting that has to leave it out.
    EXPECT_EQ(21, dialog.ColorIndex());
    EXPECT_NE(black & 0xFFFFFF, swatchMiddle(dialog) & 0xFFFFFF) << "index 21 paints nothing";
}

TEST_F(BackgroundColour, KeysPressOKAndCancel) {
    struct Case {
        bool keyDown;
        uint8_t key;
        int16_t result;
    };
    // Return and Escape work both as key presses and as characters, while Enter, 3, is tried as a
    // character.
    const Case cases[] = {{true, 13, kDlgOK},  {true, 27, kDlgCancel}, {false, 3, kDlgOK},
                          {false, 13, kDlgOK}, {false, 27, kDlgCancel}};
    for (const Case& c : cases) {
        owner.clear();
        RPickBgColorDlg dialog(&owner, kReply);
        ASSERT_EQ(0, dialog.Open(&show));
        const uint16_t unit = c.key;
        if (c.keyDown)
            inputs.OfferKeyDown(keyWord(c.key, c.key));
        else
            inputs.OfferTextInput(int8_t(c.key), &unit, 1, 0);
        run(400);
        EXPECT_EQ(c.result, replied()) << int(c.key);
    }
}

} // namespace
