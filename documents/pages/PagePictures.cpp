// A page turned into pixels: drawn into a port or onto the stage, the whole
// picture with its cache, the painted canvas stored into the background.
#include "documents/DocumentServices.h"
#include "documents/pages/PageFileTypes.h"
#include "documents/pages/PageHandles.h"
#include "documents/pages/RBitMapPageObject.h"
#include "documents/pages/RPage.h"
#include "documents/pages/RPageData.h"
#include "documents/pages/RSoundPageObject.h"
#include "documents/pages/RTextPageObject.h"
#include "documents/pictures/PictureRecords.h"
#include "documents/pictures/PictureSurfaces.h"
#include "framework/bitmaps/bmRecord.h"
#include "framework/drawing/dcDraw.h"
#include "framework/global/globals.h"
#include "framework/graphics/ports.h"
#include "vdriver/ShellServices.h"
#include "vdriver/vdCore.h"

namespace Pictorion {

namespace {

constexpr int32_t kCannotCompress = 10103;

// The canvas's colour where no background is drawn: white, kind 2.
constexpr dcColor kCanvasBackgroundColor = dcColorFromRGB(255, 255, 255, 2);

// Draws the record's whole picture into the rectangle of the port.
bool DrawRecord(memObject* record, uint16_t port, const dcRect& r) {
    // A record shorter than a header counts as no picture, so that bmReadHeader does not read past
    // its end.
    if (!record || memGetHandleSize(record) < bmHeaderSize) return false;
    const void* bytes = memLockHandle(record);
    if (!bytes) return false;
    const bmHeader h = bmReadHeader(bytes);
    const bool drawn =
        pictures::decodeToPort(bytes, memGetHandleSize(record), port, r,
                               {0, 0, int16_t(h.width), int16_t(h.height)}, nullptr) == 0;
    memUnlockHandle(record);
    return drawn;
}

// The width and height of a bitmap record.
bool RecordSize(memObject* record, int16_t* width, int16_t* height) {
    if (!record || memGetHandleSize(record) < bmHeaderSize) return false;
    // The header is copied out at once, so the handle is not locked here.
    const bmHeader h = bmReadHeader(memDerefHandle(record));
    *width = int16_t(h.width);
    *height = int16_t(h.height);
    return true;
}

// Whether the application's sound setting lets page sounds play now: 1
// always, 2 only in the slide-show builder, 3 only outside it.
bool SoundsPlayHere() {
    // Without the services, or with a setting other than 1 to 3, page sounds stay silent.
    RDocumentServices* services = GetDocumentServices();
    if (!services) return false;
    switch (services->GetPageSoundSetting()) {
    case 1:
        return true;
    case 2:
        return services->IsSlideShowBuilderCurrent();
    case 3:
        return !services->IsSlideShowBuilderCurrent();
    default:
        return false;
    }
}

} // namespace

// Paints the background first, then goes through the objects in list order, and puts the former
// port back at the end. On the stage the objects get their runtimes and their areas are
// invalidated, but movies, animations and texts are drawn into the port only when onStage is
// false. The result is 0 even when a picture cannot be decoded.
int32_t RPageData::DrawPage(uint16_t port, bool onStage, bool playSounds, uint16_t backgroundFrom) {
    const int32_t previous = dcGetPort();
    dcLockPort(port);
    dcSetPort(port);
    const dcRect canvas = GetAppCanvasRect();

    RBitMapPageObject* background = GetBackground();
    bool drawn = false;
    if (background) {
        // With 0 the background loads its picture but makes no part sprites.
        background->CreateRuntime(0);
        memObject* picture = background->GetWorkingBitmap();
        // A port given in backgroundFrom is copied instead of the picture being decoded, but only
        // when the page has a background object.
        drawn = backgroundFrom
                    ? pictures::drawPortOver(backgroundFrom, canvas, port, canvas) == 0
                    : DrawRecord(picture ? picture : background->GetSaveData(), port, canvas);
        dcSetPort(port);
    }
    // This also covers a background whose picture is missing or cannot be decoded; otherwise the
    // port's old pixels would show through.
    if (!drawn) dcFillRect(canvas, kCanvasBackgroundColor, 0);
    if (onStage) vdInvalidateRect(canvas);

    for (RPageObject* object : objects_) {
        if (object == background || object->IsRemoved()) continue;
        CreatePageObjectRuntime(object, onStage ? 1 : 0);
        if (onStage) vdInvalidateRect(object->GetBounds());
        switch (object->GetType()) {
        case k3DAnimationObjectType:
        case kMoviePageObjectType:
        case kFlashObjectType:
            if (!onStage) object->DrawToPort(object->GetBounds(), port);
            break;
        case kTextObjectType:
            // A text without editor or text is left out; the rest is drawn.
            if (auto* text = dynamic_cast<RTextPageObject*>(object); !onStage && text) {
                RPageTextEditor* editor = text->GetEditor();
                if (editor && !editor->CopyTextUTF16().empty()) editor->Draw(false, false, port);
            }
            break;
        case kSoundObjectType:
            if (auto* sound = dynamic_cast<RSoundPageObject*>(object);
                playSounds && sound && sound->GetSound()) {
                // Stopped even when the setting then forbids playing, so a sound already running
                // either ends or starts afresh.
                sound->GetSound()->Stop();
                if (SoundsPlayHere()) sound->GetSound()->Play(false);
            }
            break;
        default:
            break;
        }
        dcSetPort(port);
    }
    dcUnlockPort(port);
    if (previous != port) dcSetPort(uint16_t(previous > 0 ? previous : 0));
    return 0;
}

// With rendered 0 the caller gets the stored picture whatever its size. Otherwise the cached
// picture comes first, then a stored one of exactly the canvas's size, and last a fresh drawing,
// which is cached for the next call. The caller gets a copy of the cached picture, not the cache's
// own handle.
int32_t RPageData::GetPictureHandle(memObject** outHandle, int16_t rendered) {
    if (!outHandle) return 1;
    *outHandle = nullptr;
    const bool wasOpen = file_.IsOpen();
    if (!wasOpen)
        if (int32_t status = file_.Open()) return status;
    struct CloseAfter {
        // Closes the file on every return below, but only if this call opened it.
        RPcnFile& file;
        bool close;
        ~CloseAfter() {
            if (close) file.Close(false);
        }
    } closeAfter{file_, !wasOpen};

    if (rendered && cachedPicture_) {
        *outHandle = CopyOfHandle(cachedPicture_);
        return *outHandle ? 0 : 1;
    }
    memObject* stored = nullptr;
    if (int32_t status =
            file_.ReadResource(uint16_t(kWholePictureId), kBitmapObjectType, &stored, nullptr))
        return status;
    const dcRect canvas = GetAppCanvasRect();
    int16_t width = 0, height = 0;
    // On a 640 by 480 canvas a stored 640 by 480 picture is returned as it is, while one of 320 by
    // 240, or one too short for a header, is dropped and the page is drawn again.
    if (!rendered || (RecordSize(stored, &width, &height) && width == canvas.right - canvas.left &&
                      height == canvas.bottom - canvas.top)) {
        *outHandle = stored;
        return 0;
    }
    DropHandle(stored);

    // Drawn afresh on a port of the canvas's own, from the objects as
    // loaded here when they were not loaded.
    const uint16_t port = NewOffscreenPortForRect(canvas, 32, nullptr, 0);
    if (!port) return 1;
    // Objects loaded just for this drawing are unloaded afterwards; those the page already held
    // must stay.
    const bool loadedHere = !objectsLoaded_;
    int32_t status = loadedHere ? LoadObjects() : 0;
    if (status == 0) {
        for (RPageObject* object : objects_)
            if (!object->IsRemoved()) object->CreateRuntime(1);
        status = DrawPage(port, false, false);
    }
    if (loadedHere) UnloadObjects();
    if (status == 0) {
        memObject* picture = CompressPortToJPEG(port, canvas, AtOrigin(canvas), nullptr,
                                                kPictureLosslessQuality, 32);
        if (picture) {
            SetCachedPicture(picture);
            *outHandle = CopyOfHandle(picture);
        }
        // A failed compression and a failed copy both end here, as status 1.
        if (!*outHandle) status = 1;
    }
    DisposeLockedPort(port);
    return status;
}

// Without force an unmodified page returns 1 and nothing is stored, so 1 does not always mean a
// failure.
int32_t RPageData::StoreCanvas(int16_t force) {
    if (!force && !modified_) return 1;
    const dcRect canvas = GetAppCanvasRect();
    RBitMapPageObject* background = MakeBackground(canvas, true, 1);
    if (!background) return 1;
    memObject* image = CompressPortToJPEG(GetCanvasPicturePort(), canvas, AtOrigin(canvas), nullptr,
                                          kPictureLosslessQuality, 32);
    // Leaving here keeps the background's former data handle, since it is replaced only once the
    // new image exists.
    if (!image) return kCannotCompress;
    background->ReplaceDataHandle(image);
    // Must follow the replacement, because it works on the handle just set.
    background->PrepareBitmap(0);
    return 0;
}

int32_t RPageData::ReadPreview(memObject** outHandle, int16_t kind) {
    if (outHandle) *outHandle = nullptr;
    // Kind 1 reads the thumbnail and every other kind the title, both under id 1.
    return file_.ReadResource(1, kind == 1 ? kThumbnailResourceType : kTitleResourceType, outHandle,
                              nullptr);
}

// Null when the page has no data, there is no composition port, or the compression fails.
memObject* RenderPageToJPEG(RPage& page) {
    RPageData* data = page.GetPageData();
    const uint16_t port = GetCanvasCompositionPort();
    if (!data || !port || data->DrawPage(port, false, false) != 0) return nullptr;
    const dcRect canvas = GetAppCanvasRect();
    // Taken before the screen update below, while the port still holds the page as drawn here.
    memObject* image =
        CompressPortToJPEG(port, canvas, AtOrigin(canvas), nullptr, kPictureLosslessQuality, 32);
    // The composition port was drawn over.
    vdInvalidateStage();
    vdScreenUpdate(true);
    return image;
}

} // namespace Pictorion
