/*
 * Keeps a block of stamp pixels and swaps it with the target's at each application, through a
 * scratch block that becomes the new saved one. The target, marks and words are plain pointers set
 * separately, and those left null are skipped, except that Apply needs a target.
 */
#include "documents/undo/StampEditorUndoRecord.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace Pictorion {

// Negative sizes count as 0. The block is zeroed and at least one byte long, so a null saved_
// means that memory ran out.
StampEditorUndoRecord::StampEditorUndoRecord(int16_t width, int16_t height, int16_t rowBytes)
    : width_(std::max<int16_t>(width, 0)), height_(std::max<int16_t>(height, 0)),
      rowBytes_(std::max<int16_t>(rowBytes, 0)) {
    saved_.reset(new (std::nothrow) uint8_t[std::max<size_t>(PixelBytes(), 1)]());
}

StampEditorUndoRecord::~StampEditorUndoRecord() = default;

size_t StampEditorUndoRecord::PixelBytes() const {
    return size_t(width_) * size_t(height_) * 4;
}

// Rows of the stamp as the editor lays them out, never more than the block.
size_t StampEditorUndoRecord::CopyBytes() const {
    return std::min(size_t(rowBytes_) * size_t(height_), PixelBytes());
}

void StampEditorUndoRecord::SaveFrom(const uint8_t* pixels) {
    if (pixels && saved_) std::memcpy(saved_.get(), pixels, CopyBytes());
}

int16_t StampEditorUndoRecord::Apply() {
    if (!target_ || !saved_) return 0;
    std::unique_ptr<uint8_t[]> scratch(new (std::nothrow)
                                           uint8_t[std::max<size_t>(PixelBytes(), 1)]());
    // Checked before the first write, so a failed allocation leaves pixels, marks and words
    // untouched.
    if (!scratch) return 0;
    const size_t bytes = CopyBytes();
    std::memcpy(scratch.get(), target_, bytes);
    std::memcpy(target_, saved_.get(), bytes);
    if (firstMark_) *firstMark_ = 1;
    if (secondMark_) *secondMark_ = 1;
    saved_ = std::move(scratch);
    if (valueWord_) *valueWord_ = storedValue_;
    // Uses the toggle before it is turned: mode 2 with toggle 1 gives 3, then the toggle becomes
    // 0.
    if (resultWord_) *resultWord_ = int16_t(mode_ | (toggleWord_ ? *toggleWord_ : 0));
    if (toggleWord_) *toggleWord_ = int16_t(*toggleWord_ ? 0 : 1);
    return 0;
}

} // namespace Pictorion
