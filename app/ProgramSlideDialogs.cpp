/*
 * Runs the settings dialogs of a slide over the builder and writes what they choose into the show.
 * The opener installed in RPicker leads to one SlideDialogs object, which holds the open dialog
 * and its slide number until the dialog's reply message arrives. An OK reply becomes a
 * SlideDialogAnswer; ApplySlideDialogAnswer then records the old values, rewrites the slides and
 * hands the undo step to the builder. Install and remove go in pairs, since just one earlier
 * opener is kept to be put back.
 */
#include "app/ProgramSlideDialogs.h"

#include "shell/dialogs/RDlgTiming.h"
#include "shell/dialogs/RDlgToggle.h"
#include "shell/dialogs/RTransDialogue.h"

#include "documents/undo/SlideShowUndoRecords.h"
#include "documents/undo/UndoRecord.h"
#include "interface/scrollers/RBMOBitmapScroller.h"
#include "platform/core/Log.h"
#include "slideshow/builder/RPicker.h"
#include "slideshow/document/ProjectConfigFile.h"
#include "slideshow/document/RDocument.h"

#include <memory>
#include <vector>

namespace Pictorion {

namespace {

// Each dialog replies with its own message id. ListenToMessage uses the ids only to let replies
// through and tells the dialogs apart by their type.
constexpr uint32_t kTimingReply = 1420;
constexpr uint32_t kToggleReply = 1422;
constexpr uint32_t kTransitionReply = 1418;
// The timing's and the transition's undo steps; the switches make none.
constexpr uint32_t kTimingAction = kSlideDurationAction;
constexpr uint32_t kTransitionAction = kSlideTransitionAction;

// The one dialog open over the builder, and what its answer goes to.
class SlideDialogs final : public CListener {
  public:
    // True means the command is dealt with, which includes a dialog already open, no slide to work
    // on and a dialog that fails to open. False comes back only for a command that is none of the
    // three, and only after a slide has been found.
    bool Open(uint32_t command, RPicker& builder) {
        if (dialog_) return true;
        RDocument* document = builder.Document();
        // The strip selects the card whose button was pressed.
        int16_t number = document ? document->SelectedSlide() : int16_t(0);
        // The strip counts from 0 and slides from 1, so item 4 is slide 5. Without a strip, or
        // with a negative selection, the document's own selected slide stands.
        if (RBMOBitmapScroller* strip = builder.Strip(); strip && strip->GetSelectedItem() >= 0)
            number = int16_t(strip->GetSelectedItem() + 1);
        const RDocument::SlideEntry* slide =
            number > 0 && document ? document->FindSlide(number) : nullptr;
        if (!slide) return true;
        // Kept for the reply, because the selection may have moved by the time the dialog closes.
        number_ = number;
        if (command == RPicker::kMsgTimingDialog) {
            auto dialog = std::make_unique<RDlgTiming>(this, kTimingReply);
            // The dialog reaches dialog_ only once its Open has returned 0. On failure the local
            // pointer destroys it and dialog_ stays empty, so the next command can try again.
            if (dialog->Open(&slide->settings) != 0) return true;
            dialog_ = std::move(dialog);
        } else if (command == RPicker::kMsgTransitionDialog) {
            auto dialog = std::make_unique<RTransDialogue>(this, kTransitionReply);
            if (dialog->Open(&slide->settings, number) != 0) return true;
            dialog_ = std::move(dialog);
        } else if (command == RPicker::kMsgOptionsDialog) {
            auto dialog = std::make_unique<RDlgToggle>(this, kToggleReply);
            if (dialog->Open(&slide->settings) != 0) return true;
            dialog_ = std::move(dialog);
        } else {
            return false;
        }
        plat::logf(plat::LogLevel::Info, "builder: slide dialog %u open for slide %d",
                   unsigned(command), int(number));
        return true;
    }

    void ListenToMessage(RMessage& message, int) override {
        if (message.messageId != kTimingReply && message.messageId != kToggleReply &&
            message.messageId != kTransitionReply)
            return;
        // A reply counts only when it comes from the dialog held now; one from a dialog already
        // dropped is ignored.
        if (!dialog_ || message.data != dialog_.get()) return;
        // Moving the pointer out empties dialog_, so Open can make a new dialog, and the local
        // owner destroys this one whichever way the method returns.
        std::unique_ptr<RDlgBase> dialog = std::move(dialog_);
        RPicker* builder = RPicker::Current();
        if (dialog->Result() != kDlgOK || !builder || !builder->Document()) {
            plat::logf(plat::LogLevel::Info, "builder: slide dialog closed, nothing changed");
            return;
        }
        SlideDialogAnswer answer;
        // Only the two fields of the dialog's kind are filled. takeChosen reads just that pair, so
        // the rest of chosen can stay at its defaults.
        if (auto* timing = dynamic_cast<RDlgTiming*>(dialog.get())) {
            answer.kind = SlideDialogAnswer::Kind::Timing;
            answer.all = timing->ApplyToAll();
            answer.chosen.interval = timing->Interval();
            answer.chosen.advanceFlag = timing->AdvanceMode();
            plat::logf(plat::LogLevel::Info, "builder: timing %.1f s, advance %d%s",
                       double(timing->Interval()), int(timing->AdvanceMode()),
                       answer.all ? " for every slide" : "");
        } else if (auto* transition = dynamic_cast<RTransDialogue*>(dialog.get())) {
            answer.kind = SlideDialogAnswer::Kind::Transition;
            answer.all = transition->ApplyToAll();
            answer.chosen.transitionEffect = transition->Effect();
            answer.chosen.transitionSound = transition->Sound();
            plat::logf(plat::LogLevel::Info, "builder: transition %d, sound %d%s",
                       int(transition->Effect()), int(transition->Sound()),
                       answer.all ? " for every slide" : "");
        } else if (auto* toggle = dynamic_cast<RDlgToggle*>(dialog.get())) {
            answer.kind = SlideDialogAnswer::Kind::Options;
            answer.all = toggle->ApplyToAll();
            answer.chosen.flagA = toggle->PlaySounds() ? 1 : 0;
            answer.chosen.flagB = toggle->ReadAloud() ? 1 : 0;
            plat::logf(plat::LogLevel::Info, "builder: sounds %d, read aloud %d%s",
                       int(toggle->PlaySounds()), int(toggle->ReadAloud()),
                       answer.all ? " for every slide" : "");
        }
        // The values are already copied into answer, so the dialog can go before the slides are
        // rewritten.
        dialog.reset();
        ApplySlideDialogAnswer(*builder, number_, answer);
    }

    // Drops an open dialog without applying its values; does nothing when none is open.
    void Close() { dialog_.reset(); }

  private:
    std::unique_ptr<RDlgBase> dialog_;
    int16_t number_ = 0;
};

// The chosen values of the answer's kind put into a slide's settings.
void takeChosen(const SlideDialogAnswer& answer, SlideSettings& settings) {
    const SlideSettings& chosen = answer.chosen;
    // Fields outside the answer's kind are left alone, so a slide given a new interval keeps its
    // own transition and switches.
    switch (answer.kind) {
    case SlideDialogAnswer::Kind::Timing:
        settings.interval = chosen.interval;
        settings.advanceFlag = chosen.advanceFlag;
        break;
    case SlideDialogAnswer::Kind::Transition:
        settings.transitionEffect = chosen.transitionEffect;
        settings.transitionSound = chosen.transitionSound;
        break;
    case SlideDialogAnswer::Kind::Options:
        settings.flagA = chosen.flagA;
        settings.flagB = chosen.flagB;
        break;
    }
}

// One undo step holding every slide's time or transition as it is now,
// from the lowest slide up; none for the switches.
std::unique_ptr<UndoRecord> stepBefore(const RDocument& document, SlideDialogAnswer::Kind kind) {
    if (kind == SlideDialogAnswer::Kind::Options) return nullptr;
    const bool timing = kind == SlideDialogAnswer::Kind::Timing;
    // Every slide with a positive number gets a record, even when one slide changes: with slides 1
    // to 3 and an answer for slide 2, the step holds three records.
    auto step = std::make_unique<CompositeUndoRecord>();
    step->SetActionName(timing ? kTimingAction : kTransitionAction);
    for (const RDocument::SlideEntry& e : document.Slides()) {
        if (e.number <= 0) continue;
        const SlideSettings& s = e.settings;
        if (timing)
            step->AddRecord(std::make_unique<DurationToNextSlideUndoRecord>(s.interval, s.advanceFlag, e.number));
        else
            step->AddRecord(
                std::make_unique<TransitionSlideUndoRecord>(s.transitionEffect, s.transitionSound, e.number));
    }
    return step;
}

} // namespace

void ApplySlideDialogAnswer(RPicker& builder, int16_t number, const SlideDialogAnswer& answer) {
    RDocument* document = builder.Document();
    if (!document) return;
    // Must come before the writes below, or the step would hold the new values instead of the old.
    std::unique_ptr<UndoRecord> step = stepBefore(*document, answer.kind);
    if (answer.all) {
        // The new slides take it too; a transition for all marks them
        // customised (the show's first slide then keeps it).
        SlideSettings defaults = RPicker::NewSlideDefaults();
        takeChosen(answer, defaults);
        RPicker::SetNewSlideDefaults(defaults, answer.kind == SlideDialogAnswer::Kind::Transition ||
                                                   RPicker::NewSlideDefaultsCustomised());
    }
    // The numbers are gathered first so that Slides() is not being walked while AddSlidePage
    // changes the document. With slides 1 to 3 and number 2 this gives {2}, or {1, 2, 3} when all
    // is set.
    std::vector<int16_t> numbers;
    for (const RDocument::SlideEntry& e : document->Slides())
        if (e.number > 0 && (answer.all || e.number == number)) numbers.push_back(e.number);
    for (int16_t n : numbers) {
        const RDocument::SlideEntry* slide = document->FindSlide(n);
        if (!slide) continue;
        // Settings and file are copied out, because slide points into the document that
        // AddSlidePage is about to change.
        SlideSettings settings = slide->settings;
        takeChosen(answer, settings);
        const fileSpec file = slide->file;
        document->AddSlidePage(file, n, settings);
    }
    // The step is null for the switches, and the call is made all the same.
    builder.PushSlidesStep(std::move(step));
}

namespace {

std::unique_ptr<SlideDialogs> gDialogs;
RPicker::SlideDialogOpener gBefore;

} // namespace

void InstallSlideDialogs() {
    gDialogs = std::make_unique<SlideDialogs>();
    // gDialogs is checked on each call, so the opener returns false once the object is gone.
    gBefore = RPicker::SetSlideDialogOpener([](uint32_t command, RPicker& builder) {
        return gDialogs && gDialogs->Open(command, builder);
    });
}

void RemoveSlideDialogs() {
    // The earlier opener goes back first, so no command can reach the dialogs while they are being
    // taken down.
    RPicker::SetSlideDialogOpener(std::move(gBefore));
    // A move does not promise to leave its source empty, so the pointer to the earlier opener is
    // cleared outright.
    gBefore = nullptr;
    if (gDialogs) gDialogs->Close();
    gDialogs.reset();
}

} // namespace Pictorion
