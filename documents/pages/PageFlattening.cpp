// Page objects stamped into the painted picture: the object is drawn into
// the canvas's picture port, which is then stored into the background, and
// the object goes into the trash. The undo step holds the object's removal
// and a copy of the whole canvas, so that undo gives back both.
#include "documents/pages/PageFlattening.h"

#include "documents/DocumentServices.h"
#include "documents/pages/RBitMapPageObject.h"
#include "documents/pages/RPageData.h"
#include "documents/pages/RTextPageObject.h"
#include "documents/undo/AddRemoveObjectUndoRecord.h"
#include "documents/undo/BitmapPageObjectUndoRecord.h"
#include "documents/undo/RemoveObjectsUndoRecord.h"
#include "documents/undo/ToolUndoRecord.h"
#include "documents/undo/UndoManager.h"
#include "framework/drawing/dcDraw.h"
#include "framework/graphics/ports.h"
#include "framework/graphics/rects.h"
#include "vdriver/ShellServices.h"
#include "vdriver/vdCore.h"

#include <algorithm>
#include <memory>

namespace Pictorion {

namespace {

constexpr uint16_t kCopyMode = 0;

RTextPageObject* AsText(RPageObject* object) {
    return object->GetType() == kTextObjectType ? dynamic_cast<RTextPageObject*>(object)
                                                : nullptr;
}

// A text whose editor holds nothing has nothing to stamp.
bool HasNothingToDraw(RPageObject* object) {
    RTextPageObject* text = AsText(object);
    if (!text) return false;
    RPageTextEditor* editor = text->GetEditor();
    return !editor || editor->CopyTextUTF8().empty();
}

bool Overlaps(const RPageObject* object, const dcRect& bounds) {
    dcRect r = object->GetBounds();
    return rectSect(r, bounds) != 0;
}

// The whole canvas of the picture port, kept for undo.
std::unique_ptr<ToolUndoRecord> CanvasRecord() {
    auto record = std::make_unique<ToolUndoRecord>();
    record->SetRect(GetAppCanvasRect());
    record->TakeSnapshot(GetCanvasPicturePort());
    return record;
}

void Push(std::unique_ptr<UndoRecord> first, std::unique_ptr<UndoRecord> second, uint32_t action) {
    UndoManager* undo = GetUndoManager();
    if (!undo) return;
    auto group = std::make_unique<CompositeUndoRecord>();
    group->SetActionName(action);
    group->AddRecord(std::move(first));
    group->AddRecord(std::move(second));
    undo->AddRecord(std::move(group));
}

// Draws the object into the picture port at its bounds.
void DrawIntoPicture(RPageObject* object) {
    const uint16_t port = GetCanvasPicturePort();
    if (RTextPageObject* text = AsText(object)) {
        if (RPageTextEditor* editor = text->GetEditor()) editor->Draw(1, false, port);
    } else {
        object->DrawToPort(object->GetBounds(), port);
    }
}

// The object's bounds, clipped to the canvas, copied from the picture port
// into the composition port, so that the stage shows the stamped pixels.
void ShowStampedPixels(const RPageObject* object) {
    dcRect r = object->GetBounds();
    if (!rectSect(r, GetAppCanvasRect())) return;
    const uint16_t composition = GetCanvasCompositionPort();
    const uint16_t picture = GetCanvasPicturePort();
    if (composition == picture) return;
    dcLockPort(composition);
    dcCopyBits(composition, picture, r, r, kCopyMode);
    dcUnlockPort(composition);
    vdInvalidateRect(r);
}

// The frame maker goes while objects are stamped, and comes back after.
struct FrameMakerAside {
    RDocumentServices* services = GetDocumentServices();
    bool active = services && IsEaselCurrent();
    FrameMakerAside() {
        if (active) services->DeleteFrameMaker();
    }
    ~FrameMakerAside() {
        if (active) services->MakeFrameMaker();
    }
};

// Objects hidden while others are drawn over them; shown again after.
class HiddenObjects {
  public:
    void HideOverlapping(RPageData& page, const RPageObject* object,
                         const std::vector<uint32_t>* spared) {
        const dcRect bounds = object->GetBounds();
        RBitMapPageObject* background = page.GetBackground();
        for (size_t k = 0; k < page.ObjectCount(); ++k) {
            RPageObject* other = page.ObjectAt(k);
            if (other == object || other == background || other->IsRemoved()) continue;
            if (spared && std::find(spared->begin(), spared->end(), other->GetType()) !=
                              spared->end())
                continue;
            if (!Overlaps(other, bounds)) continue;
            other->Hide();
            hidden_.push_back(other);
        }
    }
    void Forget(const RPageObject* object) {
        hidden_.erase(std::remove(hidden_.begin(), hidden_.end(), object), hidden_.end());
    }
    ~HiddenObjects() {
        for (RPageObject* object : hidden_)
            object->Show();
    }

  private:
    std::vector<RPageObject*> hidden_;
};

// Stamps one object: into the picture, out of the page, onto the stage.
void Stamp(RPageData& page, RPageObject* object) {
    DrawIntoPicture(object);
    object->Hide();
    page.MoveToTrash(object);
    ShowStampedPixels(object);
}

// The background's runtime goes while the canvas changes under it.
void ReleaseBackground(RPageData& page) {
    if (RBitMapPageObject* background = page.GetBackground()) {
        background->ReleaseRuntime();
        vdScreenUpdate(false);
    }
}

// The stamped canvas becomes the background's picture.
void Finish(RPageData& page) {
    page.StoreCanvas(1);
    if (RBitMapPageObject* background = page.GetBackground()) background->CreateRuntime(1);
    page.MarkModified(1);
    TellEasel(kEaselPageChangedMessage);
    page.Placement().Reset();
}

} // namespace

int32_t FlattenObject(RPageData& page, RPageObject* object) {
    if (object && object->GetType() == kBitmapObjectType) return 0;
    if (!object || !page.HoldsObject(object)) return kObjectNotOnPage;
    // Checked before anything is recorded: an undo step for an empty text
    // would hide and trash the live text when taken back.
    if (HasNothingToDraw(object)) return 0;

    Push(std::make_unique<AddRemoveObjectUndoRecord>(&page, object, kFlattenObjectAction),
         CanvasRecord(), kFlattenObjectAction);
    if (RDocumentServices* services = GetDocumentServices(); services && IsEaselCurrent())
        services->ForgetFrameObject(object);
    FrameMakerAside frames;
    {
        HiddenObjects hidden;
        hidden.HideOverlapping(page, object, nullptr);
        ReleaseBackground(page);
        Stamp(page, object);
        Finish(page);
    }
    return 0;
}

int32_t FlattenObjects(RPageData& page, const std::vector<uint32_t>& types) {
    // The objects to stamp, in the order of the list's types. A text with
    // nothing typed stays on the page, so the undo step holds only the
    // objects stamped: one record of all the kinds' objects would hide the
    // text left behind when taken back.
    std::vector<RPageObject*> stamped;
    for (uint32_t type : types) {
        RIterator it;
        RPageObject* object = nullptr;
        while (page.GetNextActiveObject(it, &object, type) && object) {
            if (object->GetType() == kBitmapObjectType || HasNothingToDraw(object)) continue;
            stamped.push_back(object);
        }
    }
    if (stamped.empty()) return 0;
    if (UndoManager* undo = GetUndoManager()) {
        auto group = std::make_unique<CompositeUndoRecord>();
        group->SetActionName(kFlattenObjectsAction);
        for (RPageObject* object : stamped)
            group->AddRecord(
                std::make_unique<AddRemoveObjectUndoRecord>(&page, object, kFlattenObjectsAction));
        group->AddRecord(CanvasRecord());
        undo->AddRecord(std::move(group));
    }
    FrameMakerAside frames;
    HiddenObjects hidden;
    for (RPageObject* object : stamped)
        hidden.HideOverlapping(page, object, &types);
    ReleaseBackground(page);
    for (RPageObject* object : stamped) {
        hidden.Forget(object);
        Stamp(page, object);
    }
    Finish(page);
    return 0;
}

int32_t ClearBackground(RPageData& page, bool recordUndo) {
    RBitMapPageObject* background = page.GetBackground();
    if (recordUndo && background) {
        page.StoreCanvas(0);
        if (UndoManager* undo = GetUndoManager())
            undo->AddRecord(
                std::make_unique<BitmapPageObjectUndoRecord>(background, kClearBackgroundAction));
    }
    if (background) {
        background->ReleaseRuntime();
        background->ReplaceDataHandle(nullptr);
        background->DropStoredRecord();
        background->SetPartsHandle(nullptr);
        background->SetScriptHandle(nullptr);
        background->SetHasComposite(false);
        background->SetPartsId(0);
        background->SetScriptId(0);
    }
    page.MarkModified(1);
    return 0;
}

int32_t DeleteBackgroundAndObjects(RPageData& page) {
    page.StoreCanvas(0);
    RBitMapPageObject* background = page.GetBackground();
    auto removal = std::make_unique<RemoveObjectsUndoRecord>(&page, nullptr);
    if (background)
        Push(std::move(removal),
             std::make_unique<BitmapPageObjectUndoRecord>(background, kClearPageAction),
             kClearPageAction);
    else if (UndoManager* undo = GetUndoManager())
        undo->AddRecord(std::move(removal));
    const int32_t error = ClearBackground(page, false);
    std::vector<RPageObject*> objects;
    page.ForEachObject([&](RPageObject* object) { objects.push_back(object); });
    // The background stays on the page, emptied; its removed flag would
    // keep it out of the picture after undo.
    for (RPageObject* object : objects) {
        if (object == background) continue;
        object->Hide();
        page.MoveToTrash(object);
    }
    if (IsEaselCurrent()) CloseCurrentPanel();
    TellEasel(kEaselPageChangedMessage);
    page.Placement().Reset();
    return error;
}

} // namespace Pictorion
