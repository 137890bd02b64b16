/*
 * Takes objects off a page in two steps and keeps text editors' states while the page's file is
 * replaced. RemoveObject records an undo and moves the object to the trash, where it stays alive
 * so that RestoreFromTrash can bring it back. EmptyTrash, run once a save is in place, then
 * deletes what is there; DeleteObjectNow skips the trash altogether. SaveTextState and
 * RestoreTextState work as a pair around the file's replacement, sharing one static block.
 */
#include "documents/DocumentServices.h"
#include "documents/pages/PageEngines.h"
#include "documents/pages/RPageData.h"
#include "documents/pages/RSoundPageObject.h"
#include "documents/pages/RTextPageObject.h"
#include "documents/undo/AddRemoveObjectUndoRecord.h"
#include "documents/undo/ChangeSoundUndoRecord.h"
#include "documents/undo/UndoManager.h"
#include "framework/bitmaps/bmRecord.h"
#include "vdriver/paths/RPathAnimationsRegistry.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace Pictorion {

namespace {

// The value some callers give for text instead of its type.
constexpr uint32_t kTextTypeValue = 9;

// The editors' states kept across a replacement of the page's file: per
// text object its id, the state's length (both big-endian) and its bytes.
std::vector<uint8_t>& TextStateBlock() {
    // One block serves every page, so a second SaveTextState replaces the states an earlier one
    // left.
    static std::vector<uint8_t> block;
    return block;
}

} // namespace

// ---- removing objects ----

int32_t RPageData::RemoveObject(uint32_t type, RPageObject* object, int16_t quiet) {
    // The background bitmap cannot be removed this way; the call still reports success.
    if (type == kBitmapObjectType) return 0;
    TellEasel(kEaselObjectRemovalMessage);
    if (!HoldsObject(object)) return kObjectNotOnPage;
    const bool text = type == kTextObjectType || type == kTextTypeValue;
    // A quiet removal of text leaves no undo record; other types get one even when quiet.
    if (UndoManager* undo = GetUndoManager(); undo && !(text && quiet)) {
        if (type == kSoundObjectType) {
            auto* sound = dynamic_cast<RSoundPageObject*>(object);
            undo->AddRecord(std::make_unique<ChangeSoundUndoRecord>(
                this, object, sound ? sound->GetSoundKind() : 0, kRemoveObjectAction));
        } else {
            undo->AddRecord(
                std::make_unique<AddRemoveObjectUndoRecord>(this, object, kRemoveObjectAction));
        }
    }
    // With undoInProgress_ set, the object is neither hidden nor trashed here. A quiet removal
    // trashes it but leaves the modified and fresh flags alone, as does one whose object was
    // already in the trash.
    if (!undoInProgress_) {
        object->Hide();
        if (MoveToTrash(object) == 0 && !quiet) {
            modified_ = 1;
            fresh_ = 0;
        }
    }
    TellEasel(kEaselObjectRemovalMessage);
    TellEasel(kEaselPageChangedMessage);
    placement_->Reset();
    return 0;
}

bool RPageData::IsInTrash(const RPageObject* object) const {
    return std::find(trash_.begin(), trash_.end(), object) != trash_.end();
}

// Returns 1 for an object already in the trash, so that it is never listed twice and EmptyTrash
// deletes it once.
int16_t RPageData::MoveToTrash(RPageObject* object) {
    ForgetObject(object);
    if (IsInTrash(object)) return 1;
    object->Trashed();
    trash_.push_back(object);
    return 0;
}

// Takes the object out of the trash list only; the undo record and the page's flags are left to
// the caller.
int16_t RPageData::RestoreFromTrash(RPageObject* object) {
    auto it = std::find(trash_.begin(), trash_.end(), object);
    if (it == trash_.end()) return kObjectNotOnPage;
    object->Untrashed();
    trash_.erase(it);
    return 0;
}

// Resources go before the object, since RemoveResources needs its id, type and archive. The trash
// list is cleared only after the loop that walks it.
void RPageData::EmptyTrash() {
    for (RPageObject* object : trash_) {
        if (pathAnimations_) pathAnimations_->Remove(object);
        objects_.erase(std::remove(objects_.begin(), objects_.end(), object), objects_.end());
        object->ReleaseRuntime();
        object->RemoveResources();
        ForgetObject(object);
        delete object;
    }
    trash_.clear();
}

void RPageData::DeleteObjectNow(uint32_t type, RPageObject* object) {
    if (type == kBitmapObjectType || !HoldsObject(object)) return;
    if (pathAnimations_) pathAnimations_->Remove(object);
    object->ReleaseRuntime();
    object->RemoveResources();
    ForgetObject(object);
    // The object may be in the trash as well as on the page; it leaves both lists before the
    // delete so that neither keeps a dead pointer.
    trash_.erase(std::remove(trash_.begin(), trash_.end(), object), trash_.end());
    objects_.erase(std::remove(objects_.begin(), objects_.end(), object), objects_.end());
    delete object;
}

// ---- queries ----

int16_t RPageData::IsAnyObjectPlaying(bool ignoreText, bool ignoreObjectSounds) const {
    for (RPageObject* object : objects_) {
        if (object->IsRemoved()) continue;
        if (ignoreText && object->GetType() == kTextObjectType) continue;
        if (ignoreObjectSounds && object->GetType() == kSoundObjectType) {
            auto* sound = dynamic_cast<RSoundPageObject*>(object);
            // Only sounds of kind 0 are passed over; a sound of another kind still counts as
            // playing.
            if (sound && sound->GetSoundKind() == 0) continue;
        }
        if (object->IsPlaying()) return 1;
    }
    return 0;
}

int32_t RPageData::SaveTextState() const {
    std::vector<uint8_t> block;
    int32_t status = 0;
    for (RPageObject* object : objects_) {
        auto* text = dynamic_cast<RTextPageObject*>(object);
        if (!text || object->GetType() != kTextObjectType || !text->GetEditor()) continue;
        std::vector<uint8_t> state;
        status = text->GetEditor()->CopyState(&state);
        // A failed copy ends the loop, but the states gathered before it are still kept for the
        // restore.
        if (status != 0) break;
        uint8_t head[6];
        bmWrite16(head, uint16_t(object->GetId()));
        bmWrite32(head + 2, uint32_t(state.size()));
        block.insert(block.end(), head, head + 6);
        block.insert(block.end(), state.begin(), state.end());
    }
    TextStateBlock() = std::move(block);
    return status;
}

// Each record goes to the next text object with its id and an editor,
// searching on after the object the previous record went to.
int32_t RPageData::RestoreTextState() {
    // The states are moved out and the block cleared, so a second restore finds nothing to do.
    std::vector<uint8_t> block = std::move(TextStateBlock());
    TextStateBlock().clear();
    int32_t status = 0;
    size_t from = 0;
    for (size_t at = 0; at + 6 <= block.size();) {
        const int16_t id = int16_t(bmRead16(&block[at]));
        const uint32_t length = bmRead32(&block[at + 2]);
        // The loop's condition ensures six bytes are left, so the subtraction cannot wrap. In a
        // 20-byte block at offset 0, a length up to 14 passes.
        if (length > block.size() - at - 6) break;
        const uint8_t* state = block.data() + at + 6;
        // Stepping on before the search lets a record without a matching object be skipped. A
        // 10-byte state at offset 0 puts the next record at 16.
        at += 6 + length;
        for (size_t i = from; i < objects_.size(); ++i) {
            auto* text = dynamic_cast<RTextPageObject*>(objects_[i]);
            if (!text || text->GetType() != kTextObjectType || text->GetId() != id ||
                !text->GetEditor())
                continue;
            status = text->GetEditor()->SetState(state, length);
            from = i + 1;
            break;
        }
        if (status != 0) break;
    }
    return status;
}

} // namespace Pictorion
