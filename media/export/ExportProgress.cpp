// The export's progress: stages nest as shares of one bar of 0 ... 100 %.
#include "media/export/ExportProgress.h"

#include "framework/cursors/CMCursorManager.h"
#include "framework/cursors/dcCursor.h"

#include <algorithm>

namespace Pictorion {

namespace {

MovieExportProgress gDialog = nullptr;
ExportProgress* gInstance = nullptr;

} // namespace

MovieExportProgress SetMovieExportProgress(MovieExportProgress progress) {
    const MovieExportProgress previous = gDialog;
    gDialog = progress;
    return previous;
}

ExportProgress::ExportProgress(int16_t mode) : mode_(mode), dialog_(gDialog) {
    if (dialog_) dialog_(0, 0);
}

ExportProgress::~ExportProgress() {
    if (dialog_) dialog_(2, 0x10000);
}

ExportProgress* ExportProgress::Get(int16_t mode) {
    if (!gInstance) gInstance = new ExportProgress(mode);
    return gInstance;
}

ExportProgress* ExportProgress::Current() { return gInstance; }

void ExportProgress::ReleaseIfIdle() {
    if (gInstance && gInstance->stages_.empty()) {
        delete gInstance;
        gInstance = nullptr;
    }
}

double ExportProgress::Value() const {
    return std::clamp(base_ + scale_ * progress_, 0.0, 100.0);
}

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
    progress_ = scale_ > 0 ? (end - base_) / scale_ : 0;
}

int32_t ExportProgress::show() {
    if (!dialog_) return kNoDialog;
    if (!cancelled_ && dialog_(1, int32_t(Value() / 100.0 * 65536.0)) != 0) cancelled_ = true;
    return cancelled_ ? kCancelled : 0;
}

int32_t ExportProgress::SetStageProgress(double percent) {
    progress_ = std::clamp(percent, 0.0, 100.0);
    return show();
}

int32_t ExportProgress::Advance(double percent) {
    return SetStageProgress(progress_ + percent);
}

WatchCursor::WatchCursor() {
    dcSetCursor(dcCursorNumber(dcCursorWatch), nullptr, nullptr, kCMContentRegion);
}

WatchCursor::~WatchCursor() {
    dcSetCursor(dcCursorNumber(dcCursorArrow), nullptr, nullptr, kCMContentRegion);
}

} // namespace Pictorion
