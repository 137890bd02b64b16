#include "app/ProgramSlideDialogs.h"

#include "shell/dialogs/RDlgTiming.h"
#include "shell/dialogs/RDlgToggle.h"
#include "shell/dialogs/RTransDialogue.h"

#include "interface/scrollers/RBMOBitmapScroller.h"
#include "platform/core/Log.h"
#include "slideshow/builder/RPicker.h"
#include "slideshow/document/ProjectConfigFile.h"
#include "slideshow/document/RDocument.h"

#include <memory>
#include <vector>

namespace Pictorion {

namespace {

constexpr uint32_t kTimingReply = 1420;
constexpr uint32_t kToggleReply = 1422;
constexpr uint32_t kTransitionReply = 1418;
// The timing's and the transition's undo steps; the switches make none.
constexpr uint32_t kTimingAction = 0x70445552;     // 'pDUR'
constexpr uint32_t kTransitionAction = 0x70545241; // 'pTRA'

// The one dialog open over the builder, and what its answer goes to.
class SlideDialogs final : public CListener {
  public:
    bool Open(uint32_t command, RPicker& builder) {
        if (dialog_) return true;
        RDocument* document = builder.Document();
        // The strip selects the card whose button was pressed.
        int16_t number = document ? document->SelectedSlide() : int16_t(0);
        if (RBMOBitmapScroller* strip = builder.Strip(); strip && strip->GetSelectedItem() >= 0)
            number = int16_t(strip->GetSelectedItem() + 1);
        const RDocument::SlideEntry* slide =
            number > 0 && document ? document->FindSlide(number) : nullptr;
        if (!slide) return true;
        number_ = number;
        if (command == RPicker::kMsgTimingDialog) {
            auto dialog = std::make_unique<RDlgTiming>(this, kTimingReply);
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
        if (!dialog_ || message.data != dialog_.get()) return;
        std::unique_ptr<RDlgBase> dialog = std::move(dialog_);
        RPicker* builder = RPicker::Current();
        RDocument* document = builder ? builder->Document() : nullptr;
        if (dialog->Result() != kDlgOK || !document) {
            plat::logf(plat::LogLevel::Info, "builder: slide dialog closed, nothing changed");
            return;
        }
        std::unique_ptr<ProjectConfigFile> before = document->CopyConfig();
        uint32_t action = 0;
        if (auto* timing = dynamic_cast<RDlgTiming*>(dialog.get())) {
            action = kTimingAction;
            change(*document, timing->ApplyToAll(), [&](SlideSettings& s) {
                s.interval = timing->Interval();
                s.advanceFlag = timing->AdvanceMode();
            });
            plat::logf(plat::LogLevel::Info, "builder: timing %.1f s, advance %d%s",
                       double(timing->Interval()), int(timing->AdvanceMode()),
                       timing->ApplyToAll() ? " for every slide" : "");
        } else if (auto* transition = dynamic_cast<RTransDialogue*>(dialog.get())) {
            action = kTransitionAction;
            change(
                *document, transition->ApplyToAll(),
                [&](SlideSettings& s) {
                    s.transitionEffect = transition->Effect();
                    s.transitionSound = transition->Sound();
                },
                true);
            plat::logf(plat::LogLevel::Info, "builder: transition %d, sound %d%s",
                       int(transition->Effect()), int(transition->Sound()),
                       transition->ApplyToAll() ? " for every slide" : "");
        } else if (auto* toggle = dynamic_cast<RDlgToggle*>(dialog.get())) {
            change(*document, toggle->ApplyToAll(), [&](SlideSettings& s) {
                s.flagA = toggle->PlaySounds() ? 1 : 0;
                s.flagB = toggle->ReadAloud() ? 1 : 0;
            });
            plat::logf(plat::LogLevel::Info, "builder: sounds %d, read aloud %d%s",
                       int(toggle->PlaySounds()), int(toggle->ReadAloud()),
                       toggle->ApplyToAll() ? " for every slide" : "");
        }
        dialog.reset();
        builder->SlidesChanged(action, std::move(before));
    }

    void Close() { dialog_.reset(); }

  private:
    // The slide the dialog was opened for, or every slide, takes the change;
    // for every slide, the new slides take it too (a transition for all
    // marks them customised).
    template <class Change>
    void change(RDocument& document, bool all, Change&& apply, bool transition = false) {
        if (all) {
            SlideSettings defaults = RPicker::NewSlideDefaults();
            apply(defaults);
            RPicker::SetNewSlideDefaults(defaults,
                                         transition || RPicker::NewSlideDefaultsCustomised());
        }
        std::vector<int16_t> numbers;
        for (const RDocument::SlideEntry& e : document.Slides())
            if (e.number > 0 && (all || e.number == number_)) numbers.push_back(e.number);
        for (int16_t n : numbers) {
            const RDocument::SlideEntry* slide = document.FindSlide(n);
            if (!slide) continue;
            SlideSettings settings = slide->settings;
            apply(settings);
            const fileSpec file = slide->file;
            document.AddSlidePage(file, n, settings);
        }
    }

    std::unique_ptr<RDlgBase> dialog_;
    int16_t number_ = 0;
};

std::unique_ptr<SlideDialogs> gDialogs;
RPicker::SlideDialogOpener gBefore;

} // namespace

void InstallSlideDialogs() {
    gDialogs = std::make_unique<SlideDialogs>();
    gBefore = RPicker::SetSlideDialogOpener([](uint32_t command, RPicker& builder) {
        return gDialogs && gDialogs->Open(command, builder);
    });
}

void RemoveSlideDialogs() {
    RPicker::SetSlideDialogOpener(std::move(gBefore));
    gBefore = nullptr;
    if (gDialogs) gDialogs->Close();
    gDialogs.reset();
}

} // namespace Pictorion
