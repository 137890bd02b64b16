// The background's 3-D version: the second image appended to its stored
// record, made again from the painted picture, and the frames of 3-D
// animations drawn into both of its images.
#include "documents/pages/PageHandles.h"
#include "documents/pages/RBitMapPageObject.h"
#include "documents/pages/RVectorGraphicPageObject.h"
#include "documents/pictures/PictureRecords.h"
#include "vdriver/ShellServices.h"
#include "vdriver/paths/bitmapImages.h"
#include "vdriver/t3da.h"

namespace Pictorion {

namespace {

// Frees the handles it holds when it goes.
struct Handles {
    memObject* first = nullptr;
    memObject* second = nullptr;
    ~Handles() {
        DropHandle(first);
        DropHandle(second);
    }
};

// The record's own first record and its appended one.
bool Split(memObject* record, Handles& out) {
    return GetBitmapImageServices().CopyBitmapHandle(record, &out.first, &out.second, false) == 0 &&
           out.first && out.second;
}

} // namespace

// The generated image is the difference of the working bitmap and the
// stored picture; drawn over the stored second image (or over a copy of
// the whole record when it carries none), it becomes the new second image.
int32_t RBitMapPageObject::RebuildSecondImage() {
    memObject* plain = nullptr;
    const int32_t status =
        GetBitmapImageServices().CopyBitmapHandle(stored_, &plain, nullptr, true);
    if (status != 0) return status;
    memObject* difference = DifferenceImage(working_, plain, -1);
    DropHandle(plain);
    if (!difference) return 0;
    Handles parts;
    GetBitmapImageServices().CopyBitmapHandle(stored_, nullptr, &parts.second, false);
    if (!parts.second)
        GetBitmapImageServices().CopyBitmapHandle(stored_, &parts.second, nullptr, true);
    memObject* composed = nullptr;
    if (parts.second) {
        const bmHeader h = bmReadHeader(memDerefHandle(parts.second));
        composed = ComposeFlippedImages(parts.second, difference,
                                        {0, 0, int16_t(h.width), int16_t(h.height)}, {});
    }
    DropHandle(difference);
    if (!composed) return 0;
    if (memObject* compressed = RecompressBitmapAsJPEG(composed)) {
        DropHandle(composed);
        composed = compressed;
    }
    memObject* joined = AttachBitmap(working_, composed);
    DropHandle(composed);
    if (joined) {
        DropHandle(stored_);
        stored_ = joined;
    }
    return 0;
}

// Each image of the frame goes onto the matching image of the stored
// record at x = object left - canvas left, y = canvas bottom - object
// bottom (from the picture's bottom), at the object's size, mirrored by
// bits 8 and 9 of its packed word.
void RBitMapPageObject::FlattenAnimationFrame(RVectorGraphicPageObject* animation) {
    if (!animation || animation->GetType() != k3DAnimationObjectType || !animation->GetData() ||
        !stored_)
        return;
    Handles picture, frame;
    if (!Split(stored_, picture)) return;
    memObject* frameRecord = t3da::ExtractFrame(
        animation->GetData(),
        uint16_t(animation->CurrentFrame() > 0 ? animation->CurrentFrame() - 1 : 0));
    if (!frameRecord) return;
    const bool split = Split(frameRecord, frame);
    DropHandle(frameRecord);
    if (!split) return;

    const dcRect canvas = GetAppCanvasRect();
    const dcRect& b = animation->GetBounds();
    const bmHeader h = bmReadHeader(memDerefHandle(picture.first));
    // The place from the bottom, turned into rows from the top.
    const int32_t fromBottom = canvas.bottom - b.bottom;
    const int16_t width = int16_t(b.right - b.left), height = int16_t(b.bottom - b.top);
    const int16_t x = int16_t(b.left - canvas.left);
    const int16_t y = int16_t(int32_t(h.height) - fromBottom - height);
    const dcRect place{x, y, int16_t(x + width), int16_t(y + height)};
    RPackedInfo info;
    animation->GetPackedInfo(&info);
    const ImageFlips flips{(info.twoBit & 1) != 0, (info.twoBit & 2) != 0};

    Handles drawn;
    drawn.first = ComposeFlippedImages(picture.first, frame.first, place, flips);
    drawn.second = ComposeFlippedImages(picture.second, frame.second, place, flips);
    if (!drawn.first || !drawn.second) return;
    memObject* joined = AttachBitmap(drawn.first, drawn.second);
    if (!joined) return;
    DropHandle(stored_);
    stored_ = joined;
}

} // namespace Pictorion
