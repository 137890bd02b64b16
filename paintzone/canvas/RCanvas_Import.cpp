// A picture file brought in as the page's background: drawn into the
// canvas by the placing mode, as one undo step that gives the canvas and
// the background back.
#include "paintzone/canvas/RCanvas.h"
#include "paintzone/PaintZoneServices.h"
#include "paintzone/easel/REasel.h"

#include "documents/DocumentServices.h"
#include "documents/pages/RPage.h"
#include "documents/pictures/PictureFiles.h"
#include "documents/pictures/PictureRecords.h"
#include "documents/undo/ToolUndoRecord.h"
#include "documents/undo/UndoManager.h"
#include "framework/graphics/ports.h"
#include "framework/memory/memory.h"
#include "vdriver/vdCore.h"

#include <memory>

namespace Pictorion {

namespace {

constexpr uint32_t kPlacePictureAction = fourCC("pImG");

// The picture decoded for the canvas by the mode: a raw record of the
// canvas's size with the picture at *placed (a rectangle of the stage).
memObject* Decode(const fileSpec& file, const dcRect& canvas, int16_t mode, dcRect* placed) {
    uint32_t size = 0;
    dcRect natural{};
    return ImportPictureFile(file, &size, mode != kPictureCenter, &natural, canvas, placed, mode, 0,
                             false);
}

// The rectangle of the stage as a rectangle of the canvas-sized record.
dcRect Within(const dcRect& r, const dcRect& canvas) {
    return {int16_t(r.left - canvas.left), int16_t(r.top - canvas.top),
            int16_t(r.right - canvas.left), int16_t(r.bottom - canvas.top)};
}

} // namespace

int32_t RCanvas::ImportBackground(const fileSpec& file, int16_t mode) {
    RPage* page = PaintZoneCurrentPage();
    RPageData* data = page ? page->GetPageData() : nullptr;
    if (!data) return 0;
    dcRect placed{};
    memObject* picture = Decode(file, mCanvasRect, mode, &placed);
    if (!picture) return 0;

    // The canvas as it is now, for undo.
    if (UndoManager* undo = GetUndoManager()) {
        auto record = std::make_unique<ToolUndoRecord>();
        record->SetActionName(kPlacePictureAction);
        record->SetRect(mCanvasRect);
        record->TakeSnapshot(StageCanvasPort());
        undo->AddRecord(std::move(record));
    }

    const int16_t width = int16_t(mCanvasRect.right - mCanvasRect.left);
    const int16_t height = int16_t(mCanvasRect.bottom - mCanvasRect.top);
    EraseCanvas();
    const uint16_t port = StageCanvasPort();
    const int32_t previous = dcSetPort(port);
    dcLockPort(port);
    if (placed.right - placed.left == width || placed.bottom - placed.top == height) {
        // As wide or as tall as the canvas: at its own size where the mode
        // placed it, the rest of the canvas white.
        DecodeImageRecordToPort(memDerefHandle(picture), memGetHandleSize(picture), port, placed,
                                Within(placed, mCanvasRect));
    } else {
        // Anything else is stretched over the whole canvas.
        memFreeHandle(picture);
        picture = Decode(file, mCanvasRect, kPictureStretch, &placed);
        if (picture)
            DecodeImageRecordToPort(memDerefHandle(picture), memGetHandleSize(picture), port,
                                    mCanvasRect, {0, 0, width, height});
    }
    dcUnlockPort(port);
    dcSetPort(uint16_t(previous > 0 ? previous : 0));
    if (picture) memFreeHandle(picture);
    vdInvalidateRect(mCanvasRect);
    data->MarkModified(1);
    data->StoreCanvas(1);
    if (REasel* easel = currentEasel()) {
        RMessage changed(kMsgEaselEditState, nullptr, 0);
        easel->ListenToMessage(changed, 0);
    }
    return 0;
}

} // namespace Pictorion
