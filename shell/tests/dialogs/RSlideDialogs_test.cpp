/*
 * Tests the three dialogs that change a slide's settings: its timing, its sound and reading
 * switches, and its transition with the sound that goes with it. Each fixture fills a
 * SlideSettings, opens the dialog on it and then works it by clicks, messages or keys. The tests
 * read the choice from the dialog's own getters and the closing button from the reply sent to the
 * owner under kReply. The transition dialog also needs the "Picker" archive open beforehand,
 * because its row of sounds is built from the names in there.
 */
#include "shell/tests/dialogs/TextDialogFixture.h"

#include "shell/dialogs/RDlgTiming.h"
#include "shell/dialogs/RDlgToggle.h"
#include "shell/dialogs/RTransDialogue.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <memory>
#include <string>

namespace {

using namespace dlgtest;

constexpr uint32_t kReply = 1420;

class SlideTiming : public TextDialogTest {
  protected:
    std::unique_ptr<RDlgTiming> open(float interval, uint8_t mode) {
        // The dialog reads the slide when it opens, so the settings must be in place before Open
        // is called.
        slide.interval = interval;
        slide.advanceFlag = mode;
        auto dialog = std::make_unique<RDlgTiming>(&owner, kReply);
        EXPECT_EQ(0, dialog->Open(&slide));
        return dialog;
    }
    static std::string shown(const RDlgTiming& dialog) {
        // A dash marks a dialog without a field, which is not the same as a field that is empty.
        return dialog.Field() ? dialog.Field()->TextUTF8() : "-";
    }
    // The field emptied, then the text typed into it.
    void retype(RDlgTiming& dialog, const char* typed) {
        dialog.Field()->SelectAll();
        // The backspace removes the selected text by itself, so that typing "" really leaves an
        // empty field. Typing over the selection would not do for that case.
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
    // The choices run from 0 to 5. The 9 in the last row is out of range and opens as 0, while its
    // time of 3.0 is kept.
    const Case cases[] = {{7.0f, 0, "7.0", 0}, {2.5f, 1, "2.5", 1}, {12.0f, 4, "12.0", 4},
                          {3.0f, 9, "3.0", 0}};
    for (const Case& c : cases) {
        auto dialog = open(c.interval, c.mode);
        EXPECT_EQ(11, dialog->ButtonCount());
        EXPECT_EQ(c.field, shown(*dialog)) << int(c.mode);
        EXPECT_EQ(c.chosen, chosen(*dialog)) << int(c.mode);
        EXPECT_EQ(c.chosen, dialog->AdvanceMode());
        // An open dialog is in the input list, which is how keys reach it in the tests below.
        EXPECT_TRUE(inputs.Contains(dialog.get()));
    }
    RDlgTiming none(&owner, kReply);
    // Without a slide Open fails with 1, where success is 0.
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
        // This has to come before the typing: with another choice the field takes no characters.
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
    // The times form a ring from 0.1 to 99.9, so neither 0 nor 100 ever shows. The last two rows
    // stop just short of the turn, to catch a step that wraps too early.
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
    // The modes that belong to the messages above, place by place. Mode 0 comes last because the
    // dialog opens in it, so the last click has a real change to make.
    const int modes[] = {1, 2, 3, 4, 5, 0};
    for (size_t i = 0; i < std::size(messages); ++i) {
        clickButton(*dialog, int32_t(messages[i]));
        EXPECT_EQ(modes[i], dialog->AdvanceMode());
        EXPECT_EQ(modes[i], chosen(*dialog));
        // The seconds count for mode 0 alone.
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
        // The first full stop goes in and the second is refused, which leaves "1.2".
        retype(*dialog, "1.2.");
        EXPECT_EQ("1.2", shown(*dialog));
        type(*dialog, "a");
        type(*dialog, "O");
        EXPECT_EQ("1.2O", shown(*dialog)) << "the capital O goes in, as a nought would";
        const int refusals = 2; // the second "." and "a"
        if (toolSounds) {
            // A refused character plays the tool sound when tool sounds are on and beeps when they
            // are off, never both. The vector here holds the same sound number twice, once for
            // each refusal.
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
    // Enter, 3, is tried as a character, Return and Escape in both ways.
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
        // The first flag is the slide's sounds and the second is reading aloud; both are numbers
        // that the dialog turns into on or off.
        slide.flagA = a;
        slide.flagB = b;
        auto dialog = std::make_unique<RDlgToggle>(&owner, kReply);
        EXPECT_EQ(0, dialog->Open(&slide));
        return dialog;
    }
    static bool on(const RDlgToggle& dialog, int16_t bitmap) {
        // The button is looked up by its bitmap, so the test does not depend on the order of the
        // buttons. A negative index means there is none, which counts as off.
        const int16_t n = dialog.FindButtonIndex(bitmap);
        return n >= 0 && dialog.Buttons()[size_t(n)]->State() == RButton::kSelected;
    }
    SlideSettings slide;
};

TEST_F(SlideSwitches, OpenAsTheSlideHasThemAndClicksTurnThemOver) {
    // All four pairs are tried, so a switch that moved the other one along with it would show.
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
    // The last two rows are keys without a meaning here. They are reported as taken but bring no
    // answer, so replied() stays 0.
    const Case cases[] = {{true, 13, kDlgOK},   {true, 27, kDlgCancel}, {false, 3, kDlgOK},
                          {false, 13, kDlgOK},  {false, 27, kDlgCancel}, {false, 'q', 0},
                          {true, 'Q', 0}};
    for (const Case& c : cases) {
        owner.clear();
        auto dialog = open(1, 1);
        const uint16_t unit = c.key;
        // Both calls return whether some listener took the key, and with anything but 0 it goes no
        // further.
        const int16_t taken = c.keyDown ? inputs.OfferKeyDown(keyWord(c.key, c.key))
                                        : inputs.OfferTextInput(int8_t(c.key), &unit, 1, 0);
        run(400);
        EXPECT_NE(0, taken) << int(c.key);
        EXPECT_EQ(c.result, replied()) << int(c.key);
    }
}

class SlideTransition : public TextDialogTest {
  protected:
    std::unique_ptr<RTransDialogue> open(int16_t effect, int16_t sound) {
        slide.transitionEffect = effect;
        slide.transitionSound = sound;
        // The builder's archive, with the sound row's names, is open below.
        if (!kit.open.count("Picker")) {
            EXPECT_EQ(0, kit.OpenContentFile("Picker", 0));
        }
        auto dialog = std::make_unique<RTransDialogue>(&owner, kReply);
        EXPECT_EQ(0, dialog->Open(&slide, 3));
        return dialog;
    }
    SlideSettings slide;
};

TEST_F(SlideTransition, RowsAndSoundsConvertBothWays) {
    // Row 0 is "No Sound", number 30. Rows 1 to 30 hold sounds 0 to 29, so a row is one more than
    // its sound: row 6 is sound 5. The surprise is 31 on both sides.
    const std::pair<int16_t, int16_t> rowsAndSounds[] = {{0, 30}, {1, 0}, {6, 5}, {30, 29}, {31, 31}};
    for (auto [row, sound] : rowsAndSounds) {
        EXPECT_EQ(sound, RTransDialogue::SoundOfRow(row)) << row;
        EXPECT_EQ(row, RTransDialogue::RowOfSound(sound)) << sound;
    }
}

TEST_F(SlideTransition, OpensAtTheSlidesChoiceWithThePreviewOnlyForATransition) {
    struct Case {
        int16_t effect, sound;
        bool preview;
        int16_t effectTop, soundTop;
        const char* effectLabel;
        const char* soundLabel;
    };
    // Effects come seven to a page and sounds four, and the top is the first row of the page that
    // holds the choice. Effect 12 is on the page from 7. Sound 4 sits in row 5, so its page starts
    // at 4, while sound 2 in row 3 is on the first page. Effect 30 is no transition, so there is
    // nothing to preview.
    const Case cases[] = {{30, 30, false, 28, 0, "None", "No Sound"},
                          {4, 4, true, 0, 4, "Dissolve", "Swoosh"},
                          {31, 31, true, 28, 28, "Surprise", "Surprise"},
                          {12, 2, true, 7, 0, "Barn Doors", "Pop"}};
    for (const Case& c : cases) {
        text.sounds.clear();
        auto dialog = open(c.effect, c.sound);
        EXPECT_EQ(32, dialog->EffectCount());
        EXPECT_EQ(32, dialog->SoundRowCount());
        EXPECT_EQ(c.preview, dialog->PreviewActive()) << c.effect;
        EXPECT_EQ(c.effectTop, dialog->EffectTop()) << c.effect;
        EXPECT_EQ(c.soundTop, dialog->SoundTop()) << c.sound;
        EXPECT_EQ(c.effectLabel, dialog->EffectLabel());
        EXPECT_EQ(c.soundLabel, dialog->SoundLabel());
        // Exactly one pick sound is heard when the dialog opens, whatever the slide's choice.
        EXPECT_EQ(std::vector<int16_t>{RTransDialogue::kPickSound}, text.sounds);
    }
}

TEST_F(SlideTransition, ATransitionPicksItsOwnSoundAndARowWithoutANameNothing) {
    struct Case {
        int16_t row;
        int16_t effect, sound, soundTop;
        bool preview;
    };
    // The sound takes the number of the effect and its page follows: effect 5 gives sound 5 in row
    // 6, so the top is 4. Effect 30 brings "No Sound" and the first page. 32 and -1 lie outside
    // the list of 32 and leave the opening choice of 4 as it was.
    const Case cases[] = {{5, 5, 5, 4, true},      {30, 30, 30, 0, false}, {31, 31, 31, 28, true},
                          {32, 4, 4, 4, true},      {-1, 4, 4, 4, true}};
    for (const Case& c : cases) {
        auto dialog = open(4, 4);
        RMessage pick(RTransDialogue::kMsgEffect, nullptr, c.row);
        dialog->ListenToMessage(pick, 0);
        EXPECT_EQ(c.effect, dialog->Effect()) << c.row;
        EXPECT_EQ(c.sound, dialog->Sound()) << c.row;
        EXPECT_EQ(c.soundTop, dialog->SoundTop()) << c.row;
        EXPECT_EQ(c.preview, dialog->PreviewActive()) << c.row;
    }
    // A sound alone leaves the transition as it is.
    auto dialog = open(4, 4);
    // The value sent is a row and not a sound number, so 0 comes out as sound 30.
    RMessage pick(RTransDialogue::kMsgSound, nullptr, 0);
    dialog->ListenToMessage(pick, 0);
    EXPECT_EQ(4, dialog->Effect());
    EXPECT_EQ(30, dialog->Sound());
    EXPECT_EQ("No Sound", dialog->SoundLabel());
}

TEST_F(SlideTransition, ClicksOnTheRowsPickAndTheArrowsTurnThePages) {
    auto dialog = open(4, 4);
    clickButton(*dialog, RTransDialogue::kMsgEffectsOn);
    // The effects move on by a page of seven, from 0 to 7, and the sounds by a page of four, from
    // 4 to 8. Two steps back then take the sounds through 4 to 0.
    EXPECT_EQ(7, dialog->EffectTop());
    clickButton(*dialog, RTransDialogue::kMsgSoundsOn);
    EXPECT_EQ(8, dialog->SoundTop());
    clickButton(*dialog, RTransDialogue::kMsgSoundsBack);
    clickButton(*dialog, RTransDialogue::kMsgSoundsBack);
    EXPECT_EQ(0, dialog->SoundTop()) << "no page before the first";
    // The third cell of the effects' row: transition 9.
    dcRect cells[RDlgBase::kMaxParts] = {};
    ASSERT_EQ(7, vdGetImageRects(RTransDialogue::kEffectCells, cells, RDlgBase::kMaxParts));
    click(PackPoint(int16_t((cells[2].left + cells[2].right) / 2), int16_t((cells[2].top + cells[2].bottom) / 2)));
    // The page starts at 7 and the cells count from 0, so the third one is 7 + 2 = 9.
    EXPECT_EQ(9, dialog->Effect());
    EXPECT_EQ(9, dialog->Sound());
    ASSERT_EQ(4, vdGetImageRects(RTransDialogue::kSoundCells, cells, RDlgBase::kMaxParts));
    click(PackPoint(int16_t((cells[0].left + cells[0].right) / 2), int16_t((cells[0].top + cells[0].bottom) / 2)));
    EXPECT_EQ(9, dialog->Effect());
    // Picking effect 9 also picked sound 9, which is in row 10 and turned the sounds to the page
    // from 8. The first cell is then row 8, which holds sound 7.
    EXPECT_EQ(7, dialog->Sound()) << "the page of sound 9 starts at row 8";
    clickButton(*dialog, RTransDialogue::kMsgApplyToAll);
    EXPECT_TRUE(dialog->ApplyToAll());
    clickButton(*dialog, kDlgOK);
    EXPECT_EQ(kDlgOK, replied());
}

TEST_F(SlideTransition, PreviewPlaysTheChoiceThroughTheProgramsPreviewer) {
    std::vector<std::pair<int16_t, int16_t>> previews;
    // The previewer is shared by all dialogs and this one writes to a local vector, so the former
    // one is kept and put back before the test ends.
    RTransDialogue::Previewer before = RTransDialogue::SetPreviewer(
        [&](const RTransDialogue& d) { previews.emplace_back(d.Effect(), d.Sound()); });
    auto dialog = open(31, 31);
    clickButton(*dialog, RTransDialogue::kMsgPreview);
    // Effect 30 is no transition, so this pick switches the preview button off while the dialog
    // stays open.
    RMessage pick(RTransDialogue::kMsgEffect, nullptr, 30);
    dialog->ListenToMessage(pick, 0);
    // Off for no transition: a click does nothing.
    for (const auto& b : dialog->Buttons())
        if (b->HotSpot() && b->HotSpot()->Message() == RTransDialogue::kMsgPreview) {
            // The click is aimed at the hot spot's rectangle directly, since the button is off and
            // is meant to ignore it. Buttons without a hot spot are passed over above.
            const dcRect& r = b->HotSpot()->Rect();
            click(PackPoint(int16_t((r.left + r.right) / 2), int16_t((r.top + r.bottom) / 2)));
        }
    RTransDialogue::SetPreviewer(std::move(before));
    // One entry, from the first click; the second click must not have added a 30.
    EXPECT_EQ((std::vector<std::pair<int16_t, int16_t>>{{31, 31}}), previews);
}

// The sound row has a button for each name of the builder's list: without
// the list there is none to pick.
TEST_F(SlideTransition, TheSoundRowIsAsLongAsTheSoundNamesList) {
    slide.transitionEffect = slide.transitionSound = 4;
    {
        // Built by hand because open() would load the archive, and this part needs the names to be
        // absent.
        RTransDialogue dialog(&owner, kReply);
        ASSERT_EQ(0, dialog.Open(&slide, 3));
        EXPECT_EQ(0, dialog.SoundRowCount());
        dialog.SelectSound(1);
        // With no rows there is nothing to select, so the slide's own sound stays.
        EXPECT_EQ(4, dialog.Sound());
    }
    // The helper opens the archive first, and the same slide now gets the full row.
    EXPECT_EQ(32, open(4, 4)->SoundRowCount());
}

// A surprise is drawn for the effect and again for the sound; a chosen
// number takes no draw.
TEST_F(SlideTransition, APreviewDrawsASurpriseApartForTheEffectAndTheSound) {
    // Foretells the numbers the dialog will draw: the same seed gives the same sequence. The
    // remainder is 0 to 29, so neither no transition, 30, nor another surprise, 31, can come out.
    const auto draws = [](unsigned seed, int n) {
        std::srand(seed);
        std::vector<int16_t> drawn;
        for (int i = 0; i < n; ++i)
            drawn.push_back(int16_t(std::rand() % 30));
        return drawn;
    };
    // A seed whose first two draws differ, so one draw for both shows.
    unsigned seed = 1;
    while (draws(seed, 2)[0] == draws(seed, 2)[1])
        ++seed;
    const std::vector<int16_t> first = draws(seed, 2);
    struct Case {
        int16_t effect, sound;
        std::pair<int16_t, int16_t> played;
    };
    // The effect draws before the sound. With effect 5 fixed nothing is drawn for it, so the sound
    // gets the first number of the sequence and not the second.
    const Case cases[] = {{31, 31, {first[0], first[1]}},
                          {5, 31, {5, first[0]}},
                          {31, 30, {first[0], 30}},
                          {30, 30, {30, 30}}};
    for (const Case& c : cases) {
        auto dialog = open(c.effect, c.sound);
        // Seeded after the dialog has opened, so that a draw made during opening could not shift
        // the sequence.
        std::srand(seed);
        EXPECT_EQ(c.played, dialog->PreviewChoice()) << c.effect << "/" << c.sound;
    }
}

TEST_F(SlideTransition, ReturnEnterAndEscapeAnswer) {
    // Return and Enter both confirm and Escape cancels, here sent as typed characters.
    const std::pair<uint8_t, int16_t> keys[] = {{13, kDlgOK}, {3, kDlgOK}, {27, kDlgCancel}};
    for (auto [key, result] : keys) {
        owner.clear();
        auto dialog = open(4, 4);
        const uint16_t unit = key;
        inputs.OfferTextInput(int8_t(key), &unit, 1, 0);
        run(400);
        EXPECT_EQ(result, replied()) << int(key);
    }
}

} // namespace
