// How a new object reaches the picture: the placing mode entered and left,
// the object committed or cancelled by its kind, and the canvas's cut,
// copy and paste, with the moving graphic clip of a pasted bitmap.
#include "paintzone/PaintZoneServices.h"
#include "paintzone/canvas/RCanvas.h"
#include "paintzone/canvas/RCanvasMedia.h"
#include "paintzone/canvas/RGraphicClip.h"
#include "paintzone/easel/REasel.h"
#include "paintzone/frames/RBMP.h"
#include "paintzone/frames/REditFrame.h"
#include "paintzone/frames/REditFrameMaker.h"
#include "paintzone/frames/RMBitmapEditFrame.h"
#include "paintzone/frames/RMovieEditFrame.h"
#include "painting/effects/RPuffEffect.h"

#include "documents/DocumentServices.h"
#include "documents/clipboard/ClipList.h"
#include "documents/clipboard/PageClip.h"
#include "documents/pages/PageEngines.h"
#include "documents/pages/RBitMapPageObject.h"
#include "documents/pages/RMoviePageObject.h"
#include "documents/pages/RPage.h"
#include "documents/pages/RVectorGraphicPageObject.h"
#include "documents/pictures/PictureFiles.h"
#include "documents/pictures/PictureRecords.h"
#include "documents/prefs/RGlobalSave.h"
#include "documents/undo/ToolUndoRecord.h"
#include "documents/undo/UndoManager.h"
#include "framework/bitmaps/bmRecord.h"
#include "framework/cursors/dcCursor.h"
#include "framework/global/globals.h"
#include "framework/graphics/regions.h"
#include "framework/memory/memPtr.h"
#include "framework/memory/memory.h"
#include "framework/text/RParamText.h"
#include "interface/panels/RPanel.h"
#include "platform/core/Log.h"
#include "platform/textedit/Scrap.h"
#include "vdriver/paths/RPathAnimationsRegistry.h"
#include "vdriver/vdCore.h"

#include <algorithm>

namespace Pictorion {

namespace {

dcPoint gPastePosition{-1, -1};

// The help system's switches: coaching (5595) and automatic help (5594).
constexpr uint32_t kMsgCoaching = 5595;
constexpr uint32_t kMsgAutoHelp = 5594;
constexpr uint32_t kMsgPlaySelected = 6608;
constexpr uint32_t kMsgPlayPageSounds = 6653;
constexpr uint32_t kMsgObjectGone = 1251;
// A library panel opens the frame of an object it gave the page.
constexpr uint32_t kMsgAddFrame = 1250;
constexpr int16_t kEaselMenuSet = 128;
// Kind 3 asks for a movie too.
constexpr uint32_t kMovieKind = 3;
// The system picture the scrap may hold.
constexpr uint32_t kTiffFlavour = fourCC("TIFF");
// What a bitmap placed on the canvas is recorded as.
constexpr uint32_t kPlacePictureAction = fourCC("pImG");
// The page's refusals and their texts.
constexpr int32_t kNoMemory = 1;
constexpr int32_t kNotCompressed = 10103;
constexpr int32_t kDiskFull = 10313;
constexpr int32_t kVolumeFull = -34;
constexpr int32_t kMovieTooBig = 10450;
constexpr const char* kFileStrings = "FileStrings";
constexpr int16_t kAlertOK = 4;
constexpr int32_t kAlertLarge = 0x8000;
// A pasted picture keeps this far from the canvas's left and top edges.
constexpr int16_t kPictureMargin = 20;
constexpr int16_t kPasteStep = 20;

bool isFlashKind(uint32_t kind) {
    return kind == k3DAnimationObjectType || kind == kFlashObjectType;
}

RPageData* currentPageData() {
    RPage* page = PaintZoneCurrentPage();
    return page ? page->GetPageData() : nullptr;
}

int16_t width(const dcRect& r) {
    return int16_t(r.right - r.left);
}

int16_t height(const dcRect& r) {
    return int16_t(r.bottom - r.top);
}

// A bitmap record's size from its big-endian header.
dcRect recordSize(memObject* record) {
    const auto* bytes = static_cast<const uint8_t*>(memDerefHandle(record));
    if (!bytes || memGetHandleSize(record) < bmHeaderSize) return {};
    const bmHeader h = bmReadHeader(bytes);
    return {0, 0, int16_t(h.width), int16_t(h.height)};
}

// The watch while an object is committed or cancelled; the cursor before
// it comes back on every way out.
class WatchCursor {
  public:
    WatchCursor() : saved_(dcGetCursor()) {
        dcSetCursor(dcCursorNumber(dcCursorWatch), nullptr, nullptr, 0);
    }
    ~WatchCursor() { dcSetCursor(saved_, nullptr, nullptr, 0); }
    WatchCursor(const WatchCursor&) = delete;
    WatchCursor& operator=(const WatchCursor&) = delete;

  private:
    dcCursorRef saved_;
};

} // namespace

void RCanvas::reportRefusal(int32_t failure, bool onlyDiskCodes, const std::string* movieName) {
    if (failure == 0) return;
    if (failure == kNoMemory || failure == kNotCompressed) {
        CanvasAlert(kFileStrings, "PictureFullMemErr", kAlertOK, kAlertLarge);
    } else if (!onlyDiskCodes || failure == kDiskFull || failure == kVolumeFull) {
        CanvasAlert(kFileStrings, "CantPerformOperation_SystemDiskFull", kAlertOK, kAlertLarge);
    } else if (movieName && failure == kMovieTooBig) {
        RParamText file("file", movieName->empty() ? " " : movieName->c_str());
        CanvasAlert(kFileStrings, "CantImportFile_TooBigResource", kAlertOK, kAlertLarge);
    } else {
        plat::logf(plat::LogLevel::Error, "canvas: the page refused the object (%d)", int(failure));
    }
}

RPanel* RCanvas::CurrentPanel() const {
    REasel* easel = currentEasel();
    return easel ? easel->GetCurrentPanel() : nullptr;
}

RPageObject* RCanvas::AddToPage(RPageData& data, RPageObject* object, const dcRect& position,
                                int32_t* failure) {
    int16_t appended = 0;
    return data.AddObject(object->GetType(), nullptr, 0, object, &position, 1, true, 1, &appended,
                          failure);
}

// ---- the placing mode ----

void RCanvas::tellApplication(uint32_t message, int16_t value) {
    RPaintZoneServices* services = GetPaintZoneServices();
    if (!services) return;
    RMessage m(message, nullptr, value);
    services->TellApplication(m);
}

void RCanvas::tellEasel(uint32_t message) {
    if (REasel* easel = currentEasel()) {
        RMessage m(message, nullptr, 0);
        easel->ListenToMessage(m, 0);
    }
}

void RCanvas::SetPlacing(int16_t on) {
    const int16_t was = mPlacing;
    mPlacing = on ? 1 : 0;
    RPaintZoneServices* services = GetPaintZoneServices();
    const int16_t help = mPlacing ? 0 : 1;
    tellApplication(kMsgCoaching, help);
    tellApplication(kMsgAutoHelp, help);
    if (mPlacing) {
        if (services) {
            services->SetModalMenus(true);
            if (services->IsSmallKidsMode()) services->ShowRestrictedMenus();
            services->UpdateCursor();
        }
    } else if (REasel* easel = currentEasel()) {
        if (services) {
            services->SetModalMenus(false);
            if (services->IsSmallKidsMode()) {
                services->ShowRestrictedMenus();
            } else {
                services->UpdateMenus(kEaselMenuSet);
            }
        }
        RMessage changed(kMsgEaselEditState, nullptr, 0);
        easel->ListenToMessage(changed, 0);
    }
    if (was != mPlacing) {
        RMessage changed(kMsgPlacingChanged, nullptr, mPlacing);
        BroadcastMessage(changed, mPlacing);
    }
}

REditFrameMaker* RCanvas::PlacingFrameMaker() const {
    if (REasel* easel = currentEasel())
        if (RPanel* panel = easel->GetCurrentPanel())
            if (auto* maker = dynamic_cast<REditFrameMaker*>(panel->FrameMaker())) return maker;
    return dynamic_cast<REditFrameMaker*>(GetFrameMaker());
}

int16_t RCanvas::CanAddObject(uint32_t kind) {
    REasel* easel = currentEasel();
    return easel ? easel->CanAddPageObject(kind) : 0;
}

void RCanvas::BeginPlacing(uint32_t kind, RPageObject* object) {
    if (kind == kMoviePageObjectType || kind == kMovieKind) {
        // Only a movie the importer marked for placing goes on, one at a
        // time; the mark is looked at before anything changes, so that an
        // unmarked movie leaves no placement behind.
        auto* movie = dynamic_cast<RMoviePageObject*>(object);
        if (mMoviePlacing || !movie || !movie->IsPlacingMarked()) return;
        if (RDocumentServices* documents = GetDocumentServices()) documents->PushUndoManager();
        mMoviePlacing = 1;
        mMovieBeingPlaced = movie;
    } else if (kind != kBitmapObjectType && kind != k3DAnimationObjectType &&
               kind != kFlashObjectType && kind != kMoveableBitmapObjectType) {
        object = nullptr;
    }
    REditFrameMaker* maker = PlacingFrameMaker();
    if (!maker) {
        REasel* easel = currentEasel();
        if (RPanel* panel = easel ? easel->GetCurrentPanel() : nullptr) {
            panel->CreateFrameMaker();
            maker = PlacingFrameMaker();
        }
    }
    if (!maker) return;
    if (object) maker->AddFrame(object, true);
    tellEasel(kMsgPlaySelected);
    SetPlacing(1);
}

void RCanvas::FinishPlacing(uint32_t kind, int16_t cancel) {
    plat::logf(plat::LogLevel::Info, "canvas: placing ends (%s)",
               cancel ? "cancelled" : "committed");
    REditFrameMaker* maker = PlacingFrameMaker();
    if (!currentPageData() || !maker) {
        RefreshHotSpot();
        return;
    }
    DeactivateHotSpot();
    {
        const WatchCursor watch;
        if (isFlashKind(kind)) {
            finishFlash(*maker, cancel);
        } else if (kind == kBitmapObjectType || kind == kMoveableBitmapObjectType) {
            finishBitmap(*maker, kind, cancel);
        } else if (kind == kMoviePageObjectType) {
            finishMovie(*maker, cancel);
        }
        SetPlacing(0);
    }
    RefreshHotSpot();
}

void RCanvas::StopObject(RPageObject* object) {
    if (auto* vector = dynamic_cast<RVectorGraphicPageObject*>(object)) {
        RFlashMovieLayer* flash = GetFlashMovieLayer();
        if (flash && vector->GetMovie()) flash->Stop(vector->GetMovie());
    } else if (auto* movie = dynamic_cast<RMoviePageObject*>(object)) {
        RPageMovieLayer* movies = GetPageMovieLayer();
        if (movies && movie->GetPlayer()) movies->Stop(movie->GetPlayer());
    }
}

// A Flash or 3-D object: committed, it goes on the page with its data and
// is selected; cancelled, or refused by the page, it goes with a puff.
void RCanvas::finishFlash(REditFrameMaker& maker, int16_t cancel) {
    REditFrame* frame = maker.GetEditFrame();
    RPageObject* object = frame ? frame->GetPageObject() : nullptr;
    RPageData* data = currentPageData();
    if (!object || !isFlashKind(object->GetType())) return;
    StopObject(object);
    tellEasel(kMsgEaselEditState);
    const dcRect where = frame->GetFrameRect();
    RPageObject* added = nullptr;
    if (cancel) {
        object->ReleaseRuntime();
    } else if (data->HoldsObject(object)) {
        added = object;
    } else {
        int32_t failure = 0;
        added = AddToPage(*data, object, object->GetBounds(), &failure);
        if (added) {
            data->SetSelectedObject(added);
        } else {
            reportRefusal(failure, true);
        }
    }
    maker.RemoveFrameOf(object);
    mMoviePlacing = 0;
    if (added == object) return;
    // Refused, or the page took a copy: the object goes, with a puff when
    // nothing of it joined the page.
    if (!added) RPuffEffect::Get()->Play(where);
    if (!data->HoldsObject(object)) delete object;
}

int16_t RCanvas::PlaceObject(RPageObject* object) {
    RPage* page = PaintZoneCurrentPage();
    RPageData* data = page ? page->GetPageData() : nullptr;
    if (!object || !data) return 1;
    const uint32_t kind = object->GetType();
    if (kind == kBitmapObjectType) data->StoreCanvas(1);
    // A library's object (one no page owns) whose frame its panel opens.
    const RPageObjectOwner* owner = object->GetOwner();
    const bool fromLibrary = !owner || owner->GetOwnerKind() != kOwnerIsPage;
    int32_t failure = 0;
    RPageObject* added = AddToPage(*data, object, object->GetBounds(), &failure);
    const bool plays =
        kind == kFlashObjectType || kind == k3DAnimationObjectType || kind == kMoviePageObjectType;
    if (added) {
        data->SetSelectedObject(added);
        if (!plays && kind != kSoundObjectType && kind != kTextObjectType) RedrawPage(page, 1);
        if (fromLibrary && (plays || kind == kTextObjectType))
            if (RPanel* panel = CurrentPanel(); panel && panel->IsLibraryPanel()) {
                RMessage frame(kMsgAddFrame, added, 1);
                panel->ListenToMessage(frame, 0);
            }
        if (plays)
            tellEasel(kMsgPlaySelected);
        else if (kind == kSoundObjectType)
            tellEasel(kMsgPlayPageSounds);
    } else {
        reportRefusal(failure, false);
    }
    page->SetModified(1);
    return added ? 0 : int16_t(failure ? failure : 1);
}

// A movable bitmap, or the background edited in a bitmap frame: committed,
// its pixels are stamped into the canvas as one undo step ("pImG") that
// takes them away again, and the background stores the canvas. A movable
// bitmap then leaves the page either way: it lives on only as pixels.
void RCanvas::finishBitmap(REditFrameMaker& maker, uint32_t kind, int16_t cancel) {
    auto* frame = dynamic_cast<RMBitmapEditFrame*>(maker.GetEditFrame());
    RPageObject* object = frame ? frame->GetPageObject() : nullptr;
    RPageData* data = currentPageData();
    const bool movable = object && object->GetType() == kMoveableBitmapObjectType;
    const bool background = object && object->GetType() == kBitmapObjectType;
    if (!cancel && frame && (kind == kMoveableBitmapObjectType ? movable : background)) {
        data->StoreCanvas(1);
        auto record = std::make_unique<ToolUndoRecord>();
        record->SetActionName(kPlacePictureAction);
        record->SetRect(mCanvasRect);
        record->TakeSnapshot(StageCanvasPort());
        // Stamping gives back the undo manager of the placement: the step
        // goes to the one under it.
        frame->StampBitmap(StageCanvasPort());
        if (UndoManager* undo = GetUndoManager()) undo->AddRecord(std::move(record));
        vdInvalidateRect(mCanvasRect);
        data->MarkModified(1);
        reportRefusal(data->StoreCanvas(1), false);
    } else if (cancel && frame && kind == kMoveableBitmapObjectType) {
        RPuffEffect::Get()->Play(frame->GetFrameRect());
    }
    if (kind == kBitmapObjectType) {
        REasel* easel = currentEasel();
        if (RPanel* panel = easel ? easel->GetCurrentPanel() : nullptr;
            panel && panel->Kind() == RToolPanelKind::CutMove)
            panel->CancelPendingCut(1);
    }
    if (kind != kMoveableBitmapObjectType || !movable) return;
    maker.RemoveFrameOf(object);
    // Its sprite goes with it, whoever gave it the drag record.
    auto* bitmap = static_cast<RMoveableBMPPageObject*>(object);
    if (RBitmapDragRecord* record = bitmap->GetDragObject()) {
        bitmap->SetDragObject(nullptr);
        RBMP::Get()->Detach(record);
    }
    data->DeleteObjectNow(kMoveableBitmapObjectType, object);
}

// A movie: its own undo manager goes and its frame lets go of its player;
// committed, it goes on the page (once) and is selected; cancelled, or
// refused, it goes with a puff. The panel's frames are made anew.
void RCanvas::finishMovie(REditFrameMaker& maker, int16_t cancel) {
    PopUndoManager();
    auto* frame = dynamic_cast<RMovieEditFrame*>(maker.GetEditFrame());
    auto* movie = dynamic_cast<RMoviePageObject*>(frame ? frame->GetPageObject() : nullptr);
    RPageData* data = currentPageData();
    if (!movie) return;
    frame->LetGoOfMovie();
    RPageObject* added = movie->IsFirstUse() != 0 && data->HoldsObject(movie) ? movie : nullptr;
    if (!added) {
        StopObject(movie);
        tellEasel(kMsgEaselEditState);
        if (cancel) {
            movie->ReleaseRuntime();
            mMovieBeingPlaced = nullptr;
        } else {
            movie->SetFirstUse(1);
            movie->SetPlacingMarked(false);
            int32_t failure = 0;
            added = data->HoldsObject(movie)
                        ? movie
                        : AddToPage(*data, movie, movie->GetBounds(), &failure);
            if (!added) reportRefusal(failure, true, &mLastMovieName);
        }
    }
    movie->RestoreEditMenuState();
    const dcRect where = movie->GetBounds();
    maker.RemoveFrameOf(movie);
    mMoviePlacing = 0;
    mMovieBeingPlaced = nullptr;
    // The easel closes its current panel's frames (the maker goes with
    // them), and the panel makes a new maker once the selection is set.
    RPanel* panel = CurrentPanel();
    if (panel) {
        panel->EndObjectEdit();
        panel->DeleteFrameMaker();
    }
    if (added) data->SetSelectedObject(added);
    if (panel) panel->CreateFrameMaker();
    if (data->HoldsObject(movie)) return;
    if (!added) RPuffEffect::Get()->Play(where);
    delete movie;
}

// ---- the paste position ----

dcPoint RCanvas::PastePosition() {
    return gPastePosition;
}

void RCanvas::SetPastePosition(dcPoint position) {
    gPastePosition = position;
}

void RCanvas::ResetPastePosition() {
    gPastePosition = {-1, -1};
}

void RCanvas::NextPastePosition(dcPoint& position, int16_t w, int16_t h) {
    const dcRect c = ::GetCanvasRect();
    if (position.x == -1 && position.y == -1) {
        position = {int16_t((c.left + c.right) / 2 - w / 2),
                    int16_t((c.top + c.bottom) / 2 - h / 2)};
        return;
    }
    position.x = int16_t(position.x + kPasteStep);
    position.y = int16_t(position.y + kPasteStep);
    if (w >= c.right - position.x || h >= c.bottom - position.y) position = {c.left, c.top};
}

// ---- the clipboard ----

void RCanvas::NotifyObjectGone(RPageObject* object) {
    REasel* easel = currentEasel();
    if (RPanel* panel = easel ? easel->GetCurrentPanel() : nullptr) {
        RMessage gone(kMsgObjectGone, object, 0);
        panel->ListenToMessage(gone, 0);
    }
}

void RCanvas::Copy() {
    RPageData* data = currentPageData();
    RPageObject* selected = data ? data->GetSelectedObject() : nullptr;
    if (!selected) return;
    RPathAnimationsRegistry* paths = data->PathAnimationsIfAny();
    ClipPageObject(selected, paths ? paths->Find(selected) : nullptr);
    ResetPastePosition();
}

void RCanvas::Cut() {
    RPageData* data = currentPageData();
    RPageObject* selected = data ? data->GetSelectedObject() : nullptr;
    if (!selected) return;
    Copy();
    data->RemoveObject(selected->GetType(), selected, 0);
    NotifyObjectGone(selected);
}

int16_t RCanvas::CanPaste() {
    const vdState* stage = vdGetState();
    if (stage && stage->dragCount != 0) return 0;
    RPaintZoneServices* services = GetPaintZoneServices();
    if (services && services->IsAutoHelpActive()) return 0;
    const plat::Scrap& scrap = plat::scrap();
    if (scrap.size(kClipWaitingFlavor) > 0) return GetClipList().FindClipFor(this) ? 1 : 0;
    // Pictures other programs copy never reach this scrap as PICT: TIFF is
    // the one system picture it takes.
    return scrap.size(kTiffFlavour) > 0 ? 1 : 0;
}

void RCanvas::Paste() {
    if (plat::scrap().size(kClipWaitingFlavor) > 0) {
        ClipObject* clip = GetClipList().FindClipFor(this);
        if (!clip || !currentPageData() || !CanAddObject(clip->GetType())) return;
        if (clip->GetType() == kBitmapObjectType) {
            pasteBitmapClip();
        } else {
            pastePageClip(clip->GetType());
        }
        return;
    }
    pastePicture();
}

// A Flash, 3-D or text clip: a copy of its object, placed at once when the
// easel's tool of its kind is current, else put on the page at the next
// paste position.
void RCanvas::pastePageClip(uint32_t type) {
    auto* clip = dynamic_cast<PageClip*>(GetClipList().FindClipOfType(type));
    RPageObject* source = clip ? clip->GetPageObject() : nullptr;
    RPageData* data = currentPageData();
    if (!source || !data) return;
    if (type != k3DAnimationObjectType && type != fourCC("tSWA") && type != kFlashObjectType &&
        type != kTextObjectType)
        return;
    const dcRect c = mCanvasRect;
    const dcRect size = source->GetBounds();
    const int16_t w = width(size), h = height(size);
    const int16_t left = int16_t(c.left + (width(c) - w) / 2);
    const int16_t top = int16_t(c.top + (height(c) - h) / 2);
    const dcRect centred{left, top, int16_t(left + w), int16_t(top + h)};
    RPageObject* copy = CreatePageObject(source->GetId(), type, &centred, 0, source, data);
    if (!copy) return;
    if (type != kTextObjectType) {
        // A Flash or 3-D copy plays a copy of the clip's movie; without one
        // it is not placed.
        memObject* movie = source->GetSaveData();
        memObject* bytes = nullptr;
        void* runtime = nullptr;
        if (!movie || !memDerefHandle(movie) ||
            NewHandleFromData(&bytes, memDerefHandle(movie), memGetHandleSize(movie)) != 0 ||
            data->PrepareObjectData(&runtime, copy, nullptr, 0, bytes, 1, nullptr, 1) != 0) {
            delete copy;
            return;
        }
    }
    REasel* easel = currentEasel();
    const uint16_t tool = easel ? easel->CurrentTool() : 0;
    const bool toolMatches =
        type == kTextObjectType ? tool == 229 : tool == 222 || tool == 223 || tool == 227;
    if (toolMatches) {
        BeginPlacing(type, copy);
        ResetPastePosition();
    } else {
        NextPastePosition(gPastePosition, w, h);
        copy->SetBounds({gPastePosition.x, gPastePosition.y, int16_t(gPastePosition.x + w),
                         int16_t(gPastePosition.y + h)});
        RMessage place(kMsgPlaceObject, copy, 0);
        ListenToMessage(place, 0);
    }
    StopObject(copy);
    if (const RPathAnimationData* path = clip->GetPathAnimation())
        data->GetPathAnimations()->Set(copy, path);
}

// A bitmap clip floats over the canvas, centred, until a press elsewhere
// stamps it. An earlier clip that still floats is stamped first, as such a
// press would.
void RCanvas::pasteBitmapClip() {
    auto* clip = dynamic_cast<PageClip*>(GetClipList().FindClipOfType(kBitmapObjectType));
    auto* bitmap = dynamic_cast<RBitMapPageObject*>(clip ? clip->GetPageObject() : nullptr);
    memObject* record = bitmap ? bitmap->GetWorkingBitmap() : nullptr;
    if (!record) return;
    if (mGraphicClip) {
        mGraphicClip->End(false);
        mGraphicClip.reset();
    }
    // The clip's shape is its object's rectangle.
    memObject* shape = rgnNew();
    const dcRect r = recordSize(record);
    if (shape) rgnSetRect(shape, r);
    auto floating = std::make_unique<RGraphicClip>(this, 1);
    const int32_t failure = floating->Prepare(record, shape, mCanvasRect, nullptr, true);
    if (shape) rgnDispose(shape);
    if (failure) {
        plat::logf(plat::LogLevel::Error, "canvas: the pasted bitmap cannot float (%d)",
                   int(failure));
        return;
    }
    floating->MoveCentreTo({int16_t((mCanvasRect.left + mCanvasRect.right) / 2),
                            int16_t((mCanvasRect.top + mCanvasRect.bottom) / 2)});
    mGraphicClip = std::move(floating);
}

// A TIFF picture of the scrap becomes a movable bitmap, centred but at
// least 20 pixels from the canvas's left and top edges, and is placed.
void RCanvas::pastePicture() {
    const std::vector<uint8_t>& tiff = plat::scrap().bytes(kTiffFlavour);
    RPageData* data = currentPageData();
    if (tiff.empty() || !data) return;
    memObject* handle = memAllocHandle(uint32_t(tiff.size()));
    if (!handle) return;
    std::copy(tiff.begin(), tiff.end(), static_cast<uint8_t*>(memDerefHandle(handle)));
    std::unique_ptr<plat::GraphicsPort> world;
    const int32_t status = ImportTIFFHandle(&world, handle);
    memFreeHandle(handle);
    memObject* picture = nullptr;
    if (status == 0 && world)
        picture = CompressPixMapToJPEG(world->surface(), nullptr, kPictureRawQuality);
    if (!picture) {
        plat::logf(plat::LogLevel::Error, "canvas: the pasted picture cannot be read (%d)",
                   int(status));
        return;
    }
    const dcRect size = recordSize(picture);
    data->StoreCanvas(1);
    RMessage endCut(kMsgEndCutAndMove, nullptr, 0);
    ListenToMessage(endCut, 0);
    const dcRect c = mCanvasRect;
    auto offset = [](int16_t room, int16_t side) {
        return room < side + kPictureMargin ? kPictureMargin : int16_t((room - side) / 2);
    };
    const int16_t left = int16_t(c.left + offset(width(c), width(size)));
    const int16_t top = int16_t(c.top + offset(height(c), height(size)));
    PlaceMovableBitmap(picture,
                       {left, top, int16_t(left + width(size)), int16_t(top + height(size))});
}

RMoveableBMPPageObject* RCanvas::PlaceMovableBitmap(memObject* record, const dcRect& r) {
    RPageData* data = currentPageData();
    if (!data || !record) {
        if (record) memFreeHandle(record);
        return nullptr;
    }
    auto* object = new RMoveableBMPPageObject(kMoveableBitmapObjectType,
                                              data->NextObjectId(kMoveableBitmapObjectType));
    object->SetBounds(r);
    object->SetOwner(data);
    object->ReplaceDataHandle(record);
    data->AppendObject(object);
    RBMP::Get()->SetCanvasRect(mCanvasRect);
    RBMP::Get()->Attach(object->GetWorkingBitmap(), object);
    data->SetSelectedObject(object);
    BeginPlacing(kMoveableBitmapObjectType, object);
    return object;
}

void RCanvas::ImportPictureAsObject(const fileSpec& file, int16_t mode) {
    if (!currentPageData()) return;
    dcRect target = mCanvasRect;
    if (mode == kPictureCenter)
        target = {int16_t(target.left + kPictureMargin), int16_t(target.top + kPictureMargin),
                  int16_t(target.right - kPictureMargin), int16_t(target.bottom - kPictureMargin)};
    uint32_t size = 0;
    dcRect natural{}, placed{};
    memObject* picture = ImportPictureFile(file, &size, mode != kPictureCenter, &natural, target,
                                           &placed, mode, 0, false);
    if (!picture) return;
    // The picture by itself: its part of the decoded record, which covers
    // the target; the decoder placed it in stage coordinates.
    const dcRect within{int16_t(placed.left - target.left), int16_t(placed.top - target.top),
                        int16_t(placed.right - target.left), int16_t(placed.bottom - target.top)};
    memObject* own = DecodeImageRecordToPort(memDerefHandle(picture), memGetHandleSize(picture), 0,
                                             {0, 0, width(within), height(within)}, within);
    memFreeHandle(picture);
    if (!own) return;
    dcRect r = placed;
    if (r.right > target.right || r.bottom > target.bottom) {
        // Scaled to fit the target and centred on the canvas.
        const double scale = std::min(double(width(target)) / std::max<int>(1, width(r)),
                                      double(height(target)) / std::max<int>(1, height(r)));
        const int16_t w = int16_t(width(r) * scale), h = int16_t(height(r) * scale);
        const int16_t left = int16_t((mCanvasRect.left + mCanvasRect.right - w) / 2);
        const int16_t top = int16_t((mCanvasRect.top + mCanvasRect.bottom - h) / 2);
        r = {left, top, int16_t(left + w), int16_t(top + h)};
    }
    PlaceMovableBitmap(own, r);
}

// ---- the moving graphic clip ----

void RCanvas::EndGraphicClip() {
    if (!mGraphicClip) return;
    mGraphicClip->EraseSource(true);
    mGraphicClip.reset();
}

void RCanvas::EndCutAndMove() {
    EndGraphicClip();
    REasel* easel = currentEasel();
    if (RPanel* panel = easel ? easel->GetCurrentPanel() : nullptr;
        panel && panel->Kind() == RToolPanelKind::CutMove) {
        RMessage end(kMsgEndCutAndMove, nullptr, 0);
        panel->ListenToMessage(end, 0);
    }
}

} // namespace Pictorion
