// The export's progress: stages nest as shares of one bar of 0 ... 100 %.
#include "media/export/ExportProgress.h"

#include "framework/cursors/CMCursorManager.h"
#include "framework/cursors/dcCursor.h"

#include <algorithm>

namespace Pictorion {

namespace {

// The constructor copies these pointers, so a dialog set while an instance exists is used from the
// next instance on, and the destructor closes the same dialog that was opened.
MovieExportProgress gDialog = nullptr;
VideoEditorExportProgress gEditorDialog = nullptr;
ExportProgress* gInstance = nullptr;

// The video editor's dialog told the notification.
bool Notify(VideoEditorExportProgress dialog, int32_t notification, int32_t doneBy) {
    int16_t state = 0;
    return dialog(nullptr, 1, nullptr, nullptr, notification, doneBy, &state);
}

} // namespace

MovieExportProgress SetMovieExportProgress(MovieExportProgress progress) {
    const MovieExportProgress previous = gDialog;
    gDialog = progress;
    return previous;
}

VideoEditorExportProgress SetVideoEditorExportProgress(VideoEditorExportProgress progress) {
    const VideoEditorExportProgress previous = gEditorDialog;
    gEditorDialog = progress;
    return previous;
}

ExportProgress::ExportProgress(int16_t mode) : mode_(mode) {
    if (mode_ == kVideoEditorMode) {
        editorDialog_ = gEditorDialog;
        if (editorDialog_) Notify(editorDialog_, 0, 0);
    } else {
        dialog_ = gDialog;
        if (dialog_) dialog_(0, 0);
    }
}

ExportProgress::~ExportProgress() {
    // 0x10000 is 1.0 in 16.16, so the dialog closes on a full bar.
    if (editorDialog_) Notify(editorDialog_, 4, 0x10000);
    if (dialog_) dialog_(2, 0x10000);
}

ExportProgress* ExportProgress::Get(int16_t mode) {
    if (!gInstance) gInstance = new ExportProgress(mode);
    return gInstance;
}

ExportProgress* ExportProgress::Current() { return gInstance; }

void ExportProgress::ReleaseIfIdle() {
    // An export running inside another one's stage can call this freely: the open stage keeps the
    // instance.
    if (gInstance && gInstance->stages_.empty()) {
        delete gInstance;
        gInstance = nullptr;
    }
}

double ExportProgress::Value() const {
    return std::clamp(base_ + scale_ * progress_, 0.0, 100.0);
}

// The bar's position is taken before scale and progress change, because Value reads both. With the
// outer progress at 20, a share of 50 gives base 20 and scale 0.5, so the new stage runs from 20
// to 70.
void ExportProgress::PushStage(double share) {
    stages_.push_back({base_, scale_});
    base_ = Value();
    scale_ *= std::max(share, 0.0) / 100.0;
    progress_ = 0;
}

void ExportProgress::PopStage() {
    if (stages_.empty()) return;
    // The bar stands at the stage's end; the stage around it goes on from
    // there.
    const double end = base_ + scale_ * 100.0;
    const Stage outer = stages_.back();
    stages_.pop_back();
    base_ = outer.base;
    scale_ = outer.scale;
    // Turns the bar's position back into the outer stage's own percent: an end of 70 with base 0
    // and scale 1 gives 70. A stage with no share has scale 0 and must not be divided by.
    progress_ = scale_ > 0 ? (end - base_) / scale_ : 0;
}

int32_t ExportProgress::show() {
    if (!dialog_ && !editorDialog_) return kNoDialog;
    const int32_t fraction = int32_t(Value() / 100.0 * 65536.0);
    // Cancel is remembered: once chosen, the dialog is not called again and each later report
    // answers kCancelled.
    if (!cancelled_) {
        cancelled_ = editorDialog_ ? Notify(editorDialog_, 1, fraction) : dialog_(1, fraction) != 0;
    }
    return cancelled_ ? kCancelled : 0;
}

int32_t ExportProgress::SetStageProgress(double percent) {
    progress_ = std::clamp(percent, 0.0, 100.0);
    return show();
}

int32_t ExportProgress::Advance(double percent) {
    // Adds to the value already clamped, so 90 advanced by 20 ends at 100.
    return SetStageProgress(progress_ + percent);
}

WatchCursor::WatchCursor() {
    dcSetCursor(dcCursorNumber(dcCursorWatch), nullptr, nullptr, kCMContentRegion);
}

// Sets the arrow whatever the cursor was before the watch; the earlier one is not kept.
WatchCursor::~WatchCursor() {
    dcSetCursor(dcCursorNumber(dcCursorArrow), nullptr, nullptr, kCMContentRegion);
}

} // namespace Pictorion
