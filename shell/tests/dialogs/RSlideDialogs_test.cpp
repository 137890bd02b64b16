#include "shell/tests/dialogs/TextDialogFixture.h"

#include "shell/dialogs/RDlgTiming.h"
#include "shell/dialogs/RDlgToggle.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace dlgtest;

constexpr uint32_t kReply = 1420;

class SlideTiming : public TextDialogTest {
  protected:
    std::unique_ptr<RDlgTiming> open(float interval, uint8_t mode) {
        slide.interval = interval;
        slide.advanceFlag = mode;
        auto dialog = std::make_unique<RDlgTiming>(&owner, kReply);
        EXPECT_EQ(0, dialog->Open(&slide));
        return dialog;
    }
    static std::string shown(const RDlgTiming& dialog) {
        return dialog.Field() ? dialog.Field()->TextUTF8() : "-";
    }
    // The field emptied, then the text typed into it.
    void retype(RDlgTiming& dialog, const char* typed) {
        dialog.Field()->SelectAll();
        type(dialog, u"\b");
        type(dialog, typed);
    }
    // Which choice's button is on, -1 for none or more than one.
    static int chosen(const RDlgTiming& dialog) {
        int on = -1;
        for (int mode = 0; mode <= 5; ++mode)
            if (dialog.Buttons()[size_t(mode + 2)]->State() == RButton::kSelected) {
                if (on != -1) return -1;
                on = mode;
            }
        return on;
    }
    SlideSettings slide;
};

TEST_F(SlideTiming, OpensWithTheSlidesTimeAndChoiceAndATooLargeChoiceAsWaiting) {
    struct Case {
        float interval;
        uint8_t mode;
        const char* field;
        int chosen;
    };
    const Case cases[] = {{7.0f, 0, "7.0", 0}, {2.5f, 1, "2.5", 1}, {12.0f, 4, "12.0", 4},
                          {3.0f, 9, "3.0", 0}};
    for (const Case& c : cases) {
        auto dialog = open(c.interval, c.mode);
        EXPECT_EQ(11, dialog->ButtonCount());
        EXPECT_EQ(c.field, shown(*dialog)) << int(c.mode);
        EXPECT_EQ(c.chosen, chosen(*dialog)) << int(c.mode);
        EXPECT_EQ(c.chosen, dialog->AdvanceMode());
        EXPECT_TRUE(inputs.Contains(dialog.get()));
    }
    RDlgTiming none(&owner, kReply);
    EXPECT_EQ(1, none.Open(nullptr));
}

TEST_F(SlideTiming, OKReadsTheFieldIntoTheShortestToTheLongestTime) {
    struct Case {
        const char* typed;
        float interval;
        uint8_t mode;
        const char* field;
    };
    // The slide waits 4.5 s after a key (mode 2) when it opens; "Wait" is
    // chosen before typing.
    const Case cases[] = {
        {"3.5", 3.5f, 0, "3.5"},
        {"", 7.0f, 0, ""},
        {"0", 0.1f, 0, "0"},
        {"0.05", 0.1f, 0, "0.05"},
        {"99.9", 99.9f, 0, "99.9"},
        // Too long to say: the slide's own time and choice come back.
        {"150", 4.5f, 2, "4.5"},
    };
    for (const Case& c : cases) {
        owner.clear();
        auto dialog = open(4.5f, 2);
        clickButton(*dialog, RDlgTiming::kMsgAfterInterval);
        ASSERT_TRUE(dialog->SecondsChosen());
        retype(*dialog, c.typed);
        clickButton(*dialog, kDlgOK);
        EXPECT_EQ(kDlgOK, replied()) << c.typed;
        EXPECT_EQ(1, owner.count(kReply));
        EXPECT_FLOAT_EQ(c.interval, dialog->Interval()) << c.typed;
        EXPECT_EQ(c.mode, dialog->AdvanceMode()) << c.typed;
        EXPECT_EQ(c.field, shown(*dialog)) << c.typed;
    }
}

TEST_F(SlideTiming, UpAndDownStepATenthAndGoRoundAtTheEnds) {
    struct Case {
        float start;
        uint32_t button;
        const char* field;
    };
    const Case cases[] = {{7.0f, RDlgTiming::kMsgUp, "7.1"},     {7.0f, RDlgTiming::kMsgDown, "6.9"},
                          {99.9f, RDlgTiming::kMsgUp, "0.1"},    {0.1f, RDlgTiming::kMsgDown, "99.9"},
                          {99.8f, RDlgTiming::kMsgUp, "99.9"},   {0.2f, RDlgTiming::kMsgDown, "0.1"}};
    for (const Case& c : cases) {
        auto dialog = open(c.start, 0);
        clickButton(*dialog, int32_t(c.button));
        EXPECT_EQ(c.field, shown(*dialog)) << c.start << " " << c.button;
    }
}

TEST_F(SlideTiming, TheChoicesAreOneAtATimeAndCancelKeepsNothing) {
    auto dialog = open(7.0f, 0);
    const uint32_t messages[] = {RDlgTiming::kMsgOnClick,    RDlgTiming::kMsgOnKey,
                                 RDlgTiming::kMsgAfterSpeech, RDlgTiming::kMsgAfterSounds,
                                 RDlgTiming::kMsgAtOnce,      RDlgTiming::kMsgAfterInterval};
    const int modes[] = {1, 2, 3, 4, 5, 0};
    for (size_t i = 0; i < std::size(messages); ++i) {
        clickButton(*dialog, int32_t(messages[i]));
        EXPECT_EQ(modes[i], dialog->AdvanceMode());
        EXPECT_EQ(modes[i], chosen(*dialog));
        EXPECT_EQ(modes[i] == 0, dialog->SecondsChosen());
    }
    EXPECT_FALSE(dialog->ApplyToAll());
    clickButton(*dialog, RDlgTiming::kMsgApplyToAll);
    EXPECT_TRUE(dialog->ApplyToAll());
    clickButton(*dialog, kDlgCancel);
    EXPECT_EQ(kDlgCancel, replied());
}

TEST_F(SlideTiming, OnlyDigitsOneFullStopAndEditingKeysReachTheField) {
    for (bool toolSounds : {true, false}) {
        text.toolSounds = toolSounds;
        text.sounds.clear();
        text.beeps = 0;
        auto dialog = open(7.0f, 0);
        retype(*dialog, "1.2.");
        EXPECT_EQ("1.2", shown(*dialog));
        type(*dialog, "a");
        type(*dialog, "O");
        EXPECT_EQ("1.2O", shown(*dialog)) << "the capital O goes in, as a nought would";
        const int refusals = 2; // the second "." and "a"
        if (toolSounds) {
            EXPECT_EQ(std::vector<int16_t>(refusals, 31503), text.sounds);
            EXPECT_EQ(0, text.beeps);
        } else {
            EXPECT_TRUE(text.sounds.empty());
            EXPECT_EQ(refusals, text.beeps);
        }
    }
    // With another choice the field takes nothing.
    auto dialog = open(7.0f, 1);
    EXPECT_FALSE(dialog->SecondsChosen());
    type(*dialog, "5");
    EXPECT_EQ("7.0", shown(*dialog));
}

TEST_F(SlideTiming, ReturnEnterAndEscapeAnswer) {
    struct Case {
        bool keyDown;
        uint8_t key;
        int16_t result;
    };
    const Case cases[] = {{true, 13, kDlgOK}, {true, 27, kDlgCancel}, {false, 3, kDlgOK},
                          {false, 13, kDlgOK}, {false, 27, kDlgCancel}};
    for (const Case& c : cases) {
        owner.clear();
        auto dialog = open(7.0f, 0);
        const uint16_t unit = c.key;
        if (c.keyDown)
            inputs.OfferKeyDown(keyWord(c.key, c.key));
        else
            inputs.OfferTextInput(int8_t(c.key), &unit, 1, 0);
        run(400);
        EXPECT_EQ(c.result, replied()) << int(c.key);
    }
}

class SlideSwitches : public TextDialogTest {
  protected:
    std::unique_ptr<RDlgToggle> open(uint16_t a, uint16_t b) {
        slide.flagA = a;
        slide.flagB = b;
        auto dialog = std::make_unique<RDlgToggle>(&owner, kReply);
        EXPECT_EQ(0, dialog->Open(&slide));
        return dialog;
    }
    static bool on(const RDlgToggle& dialog, int16_t bitmap) {
        const int16_t n = dialog.FindButtonIndex(bitmap);
        return n >= 0 && dialog.Buttons()[size_t(n)]->State() == RButton::kSelected;
    }
    SlideSettings slide;
};

TEST_F(SlideSwitches, OpenAsTheSlideHasThemAndClicksTurnThemOver) {
    for (uint16_t a : {0, 1})
        for (uint16_t b : {0, 1}) {
            owner.clear();
            auto dialog = open(a, b);
            EXPECT_EQ(a != 0, dialog->PlaySounds());
            EXPECT_EQ(b != 0, dialog->ReadAloud());
            EXPECT_EQ(a != 0, on(*dialog, RDlgToggle::kSoundsButton));
            EXPECT_EQ(b != 0, on(*dialog, RDlgToggle::kReadAloudButton));
            clickButton(*dialog, RDlgToggle::kMsgSounds);
            clickButton(*dialog, RDlgToggle::kMsgReadAloud);
            clickButton(*dialog, RDlgToggle::kMsgApplyToAll);
            EXPECT_EQ(a == 0, dialog->PlaySounds());
            EXPECT_EQ(b == 0, dialog->ReadAloud());
            EXPECT_EQ(a == 0, on(*dialog, RDlgToggle::kSoundsButton));
            EXPECT_TRUE(dialog->ApplyToAll());
            clickButton(*dialog, kDlgOK);
            EXPECT_EQ(kDlgOK, replied());
        }
}

TEST_F(SlideSwitches, ReturnEnterAndEscapeAnswerAndOtherKeysAreTaken) {
    struct Case {
        bool keyDown;
        uint8_t key;
        int16_t result; // 0: no answer
    };
    const Case cases[] = {{true, 13, kDlgOK},   {true, 27, kDlgCancel}, {false, 3, kDlgOK},
                          {false, 13, kDlgOK},  {false, 27, kDlgCancel}, {false, 'q', 0},
                          {true, 'Q', 0}};
    for (const Case& c : cases) {
        owner.clear();
        auto dialog = open(1, 1);
        const uint16_t unit = c.key;
        const int16_t taken = c.keyDown ? inputs.OfferKeyDown(keyWord(c.key, c.key))
                                        : inputs.OfferTextInput(int8_t(c.key), &unit, 1, 0);
        run(400);
        EXPECT_NE(0, taken) << int(c.key);
        EXPECT_EQ(c.result, replied()) << int(c.key);
    }
}

} // namespace
