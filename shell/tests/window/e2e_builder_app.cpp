// A small program for the end-to-end test of the slide-show builder's two
// scrollers: the real main window over a stage built as the application
// builds it, with the builder's archive (Picker.qvk), a test screen that
// hosts the slide strip over a show of 14 slides and the picture-button
// scroller under it, and a trash can beside them to drop things on. It
// prints where the driver should point ("at NAME X Y") and what the screen,
// as the builder, is told:
//   drag started | drag ended
//   move FROM TO NAME | copy FROM TO NAME | dropped slide N
//   dropped picture NAME | selection S top T
// and quits when its window is closed.

#include "framework/events/wkDispatcher.h"
#include "framework/events/wkxTask.h"
#include "framework/global/globals.h"
#include "framework/tests/e2e/E2EApplication.h"
#include "interface/scrollers/RBBitmapScroller.h"
#include "interface/scrollers/RBMOBitmapScroller.h"
#include "interface/tests/BuilderFakes.h"
#include "shell/tests/window/e2e_stage.h"
#include "shell/window/RDisplayWindow.h"
#include "vdriver/vdCore.h"

#include "platform/display/SDLCursors.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Pictorion;
using namespace buildertest;
using e2e::say;

std::string number(int n) {
    return std::to_string(n);
}
void sayAt(const std::string& name, int32_t point) {
    say("at " + name + " " + number(PackedX(point)) + " " + number(PackedY(point)));
}

// The test screen: the builder's part in the scrollers' talk.
class BuilderScreen final : public CListener {
  public:
    BuilderScreen() {
        builder_.show = &show_;
        SetSlideShowBuilderServices(&builder_);
        strip_ = std::make_unique<RBMOBitmapScroller>(this, 0);
        std::vector<void*> thumbnails, icons;
        for (int n = 0; n < kSlides; ++n) {
            thumbnails.push_back(LoadBitmapResource(uint16_t(kThumbnails + n)));
            icons.push_back(LoadBitmapResource(uint16_t(kTransitionIcon)));
        }
        strip_->SetupStrip(kStripLayout, kStripArrows, kCardHovers, kCardMarkers, thumbnails, 0);
        strip_->SetupSlideControls(LoadBitmapResource(kNoteBadge), kNotePlaces, kNoteHovers,
                                   icons);
        strip_->SetupSlideButtons(nullptr, kPlayRegions, kPlayHovers);
        strip_->SetDropTargetType(int32_t(kTargetType));
        strip_->SetKeyboard(true);
        builder_.strip = strip_.get();

        pictures_ = std::make_unique<RBBitmapScroller>(this);
        pictures_->SetupButtons(kPictureArrows, kPictureForward, kPictureBack, kPictureGroup,
                                kArrowRings, 0);
        pictures_->SetDropTargetType(int32_t(kTargetType));
        for (int n = 0; n < 6; ++n)
            entries_.push_back({"Picture " + number(n + 1), &documents_[n]});
        for (size_t n = 0; n < entries_.size(); ++n)
            pictures_->AddEntry(int16_t(kPictures + 3 * (n % 3)), kPictureMarkers, &entries_[n],
                                false);
        pictures_->ActivateVisibleButtons();
        trash_ = voCreate(0x4000000 | kTargetType, kTrash, nullptr);
    }
    ~BuilderScreen() override {
        voDelete(&trash_);
        pictures_.reset();
        strip_.reset();
        SetSlideShowBuilderServices(nullptr);
    }

    void ListenToMessage(RMessage& m, int) override {
        if (m.messageId == RBMOBitmapScroller::kDragStarted) say("drag started");
        if (m.messageId == RBMOBitmapScroller::kDragEnded) say("drag ended");
        if (m.messageId != RScroller::kItemPicked || !m.owned || m.data != m.owned.get()) return;
        const auto* r = static_cast<const DragRecord*>(m.data);
        if (r->kind == DragRecord::kMove)
            say("move " + number(r->sourceIndex) + " " + number(r->destinationIndex) + " " + r->name);
        if (r->kind == DragRecord::kCopy) copy(*r);
        if (r->kind == DragRecord::kDropped && r->origin == DragRecord::kFromStrip)
            say("dropped slide " + number(r->sourceIndex));
        if (r->kind == DragRecord::kDropped && r->origin == DragRecord::kFromPictureButtons)
            say("dropped picture " + r->name);
    }

    // Every pass: the selection and the page, when they changed.
    void Watch() {
        const int32_t selection = strip_->GetSelectedItem(), top = strip_->GetTopIndex();
        if (selection == selection_ && top == top_) return;
        selection_ = selection;
        top_ = top;
        say("selection " + number(selection) + " top " + number(top));
    }

  private:
    // The builder makes the copy: the slide and its thumbnail (the
    // picture's, "Slide n.dpic") go in at the slot.
    void copy(const DragRecord& r) {
        show_.slides.insert(show_.slides.begin() + r.destinationIndex, r.name);
        const int picture = std::atoi(r.name.c_str() + std::strlen("Slide ")) - 1;
        strip_->InsertThumbnail({LoadBitmapResource(uint16_t(kThumbnails + picture))},
                                r.destinationIndex);
        say("copy " + number(r.sourceIndex) + " " + number(r.destinationIndex) + " " + r.name);
    }

    FakeShow show_;
    FakeBuilder builder_;
    int documents_[6] = {};
    std::vector<RPictureEntry> entries_;
    std::unique_ptr<RBMOBitmapScroller> strip_;
    std::unique_ptr<RBBitmapScroller> pictures_;
    int16_t trash_ = 0;
    int32_t selection_ = -2, top_ = -2;
};

class BuilderApplication final : public e2e::Application {
  public:
    BuilderApplication()
        : Application({.title = "Daubery builder e2e",
                       .width = e2e::kStageWidth,
                       .height = e2e::kStageHeight,
                       .archive = DAUBERY_APP_ARCHIVE}) {}
    wkxEventWindow* eventWindow() override { return stage_.window(); }
    wkxEventWindow* mainWindow() override { return stage_.window(); }
    void loopEnded() override {
        screen_.reset();
        if (task_) wkxDisposeTask(task_);
        stage_.close();
    }

  protected:
    int16_t prepare(plat::Display& display) override {
        return stage_.open(display, "Daubery builder e2e", host_, DAUBERY_PICKER_ARCHIVE);
    }

    void runOnce() override {
        if (vdAnimLoad(kStripLayout, 232, 0, false, -1) < 0 ||
            vdAnimLoad(kPictureAnimation, 9, 0, true, -1) < 0)
            say("no builder animation");
        screen_ = std::make_unique<BuilderScreen>();
        vdInvalidateStage();
        vdScreenUpdate(true);
        task_ = wkxNewTask(
            [](wkxTask*, void* screen) {
                wkDispatcher::DispatchPending();
                static_cast<BuilderScreen*>(screen)->Watch();
            },
            screen_.get(), 0);
        for (int n = 0; n < 12; ++n)
            sayAt("card" + number(n), cardPoint(n));
        for (int n = 0; n < 4; ++n)
            sayAt("picture" + number(n), pictureCellPoint(n));
        sayAt("trash", trashPoint());
        say("ready");
    }

  private:
    e2e::StageHost host_;
    e2e::ArchiveStage stage_;
    std::unique_ptr<BuilderScreen> screen_;
    wkxTask* task_ = nullptr;
};

} // namespace

int main(int argc, char** argv) {
    return e2e::run<BuilderApplication>(argc, argv,
                                        {.afterApp = [] { plat::uninstallSDLCursors(); }});
}
