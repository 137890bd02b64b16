// The slide dialogs' answers written into the builder's show: for the
// slide the dialog was opened for or for every slide (and the new
// slides), and the one undo step that gives every slide its own values
// back.

#include "app/ProgramSlideDialogs.h"

#include "slideshow/builder/tests/BuilderFilesFixture.h"

#include "documents/undo/SlideShowUndoRecords.h"
#include "documents/undo/UndoManager.h"

namespace {

using namespace builderfiles;
using Kind = SlideDialogAnswer::Kind;

class SlideDialogAnswers : public BuilderFiles {
  protected:
    // Three slides, each with its own transition, time and switches.
    void threeSlides() {
        std::vector<SlideSettings> own(3);
        for (int k = 0; k < 3; ++k) {
            own[size_t(k)].transitionEffect = int16_t(5 + k);
            own[size_t(k)].transitionSound = int16_t(1 + k);
            own[size_t(k)].interval = 2.0f + float(k);
            own[size_t(k)].advanceFlag = uint8_t(k);
            own[size_t(k)].flagA = 1;
            own[size_t(k)].flagB = uint16_t(k % 2);
        }
        show({1, 2, 3}, own);
        before = settingsNow();
    }
    std::vector<SlideSettings> settingsNow() {
        std::vector<SlideSettings> now;
        for (int16_t n = 1; n <= 3; ++n) now.push_back(document().FindSlide(n)->settings);
        return now;
    }
    // The fields of the kind alike in both.
    static bool same(Kind kind, const SlideSettings& a, const SlideSettings& b) {
        switch (kind) {
        case Kind::Timing:
            return a.interval == b.interval && a.advanceFlag == b.advanceFlag;
        case Kind::Transition:
            return a.transitionEffect == b.transitionEffect && a.transitionSound == b.transitionSound;
        case Kind::Options:
            return a.flagA == b.flagA && a.flagB == b.flagB;
        }
        return false;
    }
    void undo(uint32_t id = RPicker::kMsgUndo) {
        say(id);
        run(50); // the step's messages reach the builder
    }
    std::vector<SlideSettings> before;
};

SlideDialogAnswer answerOf(Kind kind, bool all) {
    SlideDialogAnswer answer;
    answer.kind = kind;
    answer.all = all;
    answer.chosen.transitionEffect = 12;
    answer.chosen.transitionSound = 9;
    answer.chosen.interval = 4.5f;
    answer.chosen.advanceFlag = 3;
    answer.chosen.flagA = 0;
    answer.chosen.flagB = 0;
    return answer;
}

TEST_F(SlideDialogAnswers, ForEverySlideEachSlideChangesAndOneUndoGivesEachItsOwnBack) {
    struct Case {
        Kind kind;
        bool step;       // an undo step is made
        bool customised; // the new slides' settings are marked customised
    };
    const Case cases[] = {{Kind::Transition, true, true}, {Kind::Timing, true, false}, {Kind::Options, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        RPicker::ResetNewSlideDefaults();
        threeSlides();
        const size_t steps = documents.undo.RecordCount();
        const SlideDialogAnswer answer = answerOf(c.kind, true);
        ApplySlideDialogAnswer(*picker, 2, answer);
        for (const SlideSettings& s : settingsNow()) EXPECT_TRUE(same(c.kind, s, answer.chosen));
        EXPECT_TRUE(same(c.kind, RPicker::NewSlideDefaults(), answer.chosen)) << "the new slides take it";
        EXPECT_EQ(RPicker::NewSlideDefaultsCustomised(), c.customised);
        // The fields of the other kinds are left as they were.
        for (Kind other : {Kind::Timing, Kind::Transition, Kind::Options}) {
            if (other == c.kind) continue;
            for (int k = 0; k < 3; ++k) {
                EXPECT_TRUE(same(other, settingsNow()[size_t(k)], before[size_t(k)])) << int(other) << " " << k;
            }
        }
        ASSERT_EQ(documents.undo.RecordCount(), steps + (c.step ? 1 : 0)) << "one step for all";
        if (!c.step) continue;
        // The step holds every slide and is named for its kind.
        const auto* step = dynamic_cast<const CompositeUndoRecord*>(documents.undo.RecordAt(steps));
        ASSERT_TRUE(step);
        EXPECT_EQ(step->PartCount(), 3u);
        CompositeUndoRecord named;
        named.SetActionName(c.kind == Kind::Timing ? kSlideDurationAction : kSlideTransitionAction);
        ASSERT_TRUE(step->GetActionName());
        EXPECT_STREQ(step->GetActionName()->c_str(), named.GetActionName()->c_str());
        undo();
        const std::vector<SlideSettings> undone = settingsNow();
        for (int k = 0; k < 3; ++k) EXPECT_TRUE(same(c.kind, undone[size_t(k)], before[size_t(k)])) << k;
        undo(RPicker::kMsgRedo);
        for (const SlideSettings& s : settingsNow()) EXPECT_TRUE(same(c.kind, s, answer.chosen));
    }
}

TEST_F(SlideDialogAnswers, ForOneSlideOnlyThatSlideChangesAndTheNewSlidesDoNot) {
    for (Kind kind : {Kind::Transition, Kind::Timing, Kind::Options}) {
        SCOPED_TRACE(int(kind));
        RPicker::ResetNewSlideDefaults();
        const SlideSettings defaults = RPicker::NewSlideDefaults();
        threeSlides();
        const SlideDialogAnswer answer = answerOf(kind, false);
        ApplySlideDialogAnswer(*picker, 2, answer);
        const std::vector<SlideSettings> now = settingsNow();
        EXPECT_TRUE(same(kind, now[0], before[0]));
        EXPECT_TRUE(same(kind, now[1], answer.chosen));
        EXPECT_TRUE(same(kind, now[2], before[2]));
        EXPECT_TRUE(same(kind, RPicker::NewSlideDefaults(), defaults));
        EXPECT_FALSE(RPicker::NewSlideDefaultsCustomised());
        if (kind == Kind::Options) continue;
        undo();
        EXPECT_TRUE(same(kind, settingsNow()[1], before[1]));
    }
}

// A transition chosen for all slides is what the show's first slide takes
// next, in place of coming on plainly.
TEST_F(SlideDialogAnswers, AfterATransitionForAllTheFirstNewSlideKeepsIt) {
    show({});
    ApplySlideDialogAnswer(*picker, 1, answerOf(Kind::Transition, true));
    chosen = picture("first.dbx");
    say(RPicker::kMsgAddPicture);
    ASSERT_TRUE(document().FindSlide(1));
    EXPECT_EQ(document().FindSlide(1)->settings.transitionEffect, 12);
    EXPECT_EQ(document().FindSlide(1)->settings.transitionSound, 9);
}

} // namespace
