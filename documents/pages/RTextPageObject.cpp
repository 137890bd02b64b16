// RTextPageObject: copies, the change flag, the runtime (the editor lent by
// the editor service), showing and hiding, and saving.

#include "documents/pages/RTextPageObject.h"

#include "documents/file/RPcnFile.h"
#include "documents/pages/PageHandles.h"
#include "documents/pages/RTextEditorService.h"
#include "framework/memory/memPtr.h"
#include "framework/memory/memory.h"
#include "interface/keys/EditKeyFilters.h"
#include "vdriver/vObject.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace Pictorion {

RTextPageObject::RTextPageObject(uint32_t type, int16_t id, memObject* source)
    : RPageObject(type, id), source_(source) {
    playable_ = 0;
    // recordSize_ describes the source as long as no record exists. A source of 120 bytes gives
    // 120 here, and GetContent returns early when it is 0.
    if (source_) recordSize_ = memGetHandleSize(source_);
}

RTextPageObject::RTextPageObject(const RTextPageObject& source) : RPageObject(source) {
    CopyFrom(source);
}

RTextPageObject::~RTextPageObject() {
    // No sync here, since a record built now would be freed two lines later. DetachEditor frees
    // the source as well, so the FreeSource that follows finds null and returns.
    DetachEditor(false);
    FreeSource();
    FreeRecord();
    styleTable_.Clear();
}

// Both the record and the source are duplicated, so each object frees its own blocks. The editor
// is left alone: a copy gets the data but not the attachment.
void RTextPageObject::CopyFrom(const RTextPageObject& source) {
    FreeRecord();
    if (source.record_ && source.recordSize_) {
        record_ = memAllocPtr(source.recordSize_);
        if (record_) std::memcpy(record_, source.record_, source.recordSize_);
    }
    FreeSource();
    source_ = CopyOfHandle(source.source_);
    // Taken over even when only the source was copied, because GetContent needs this size to make
    // the record later.
    recordSize_ = source.recordSize_;
    if (source.styleTable_.HasRecords()) {
        styleTable_.SetData(source.styleTable_.GetData(), source.styleTable_.GetDataSize());
        styleSize_ = styleTable_.GetDataSize();
    } else {
        styleTable_.Clear();
        styleSize_ = 0;
    }
}

RTextPageObject& RTextPageObject::Assign(const RTextPageObject& source) {
    RPageObject::Assign(source);
    CopyFrom(source);
    return *this;
}

void RTextPageObject::FreeSource() {
    if (!source_) return;
    // Locks are counted, so the handle is unlocked until the count is 0 before it is freed. The
    // loop also ends when an unlock reports an error, so it cannot spin on a handle that will not
    // unlock.
    while (memGetLockCount(source_) > 0 && memUnlockHandle(source_) == 0) {
    }
    memFreeHandle(source_);
    source_ = nullptr;
}

// recordSize_ is left as it is, because it may still describe the source. Callers that put in a
// new record set it themselves.
void RTextPageObject::FreeRecord() {
    if (record_) memFreePtr(record_);
    record_ = nullptr;
}

void RTextPageObject::SetBounds(const dcRect& r) {
    bounds_ = r;
    if (editor_) editor_->SetViewRect(r, true);
}

int32_t RTextPageObject::SetContent(void* record, uint32_t size) {
    // Handing back the pointer that GetContent gave keeps the block; only a different pointer
    // frees the old one.
    if (record != record_) FreeRecord();
    record_ = record;
    // A null record keeps the old size, so that GetContent can still build a record from the
    // source.
    recordSize_ = record ? size : recordSize_;
    return 0;
}

void* RTextPageObject::GetContent() {
    if (record_ || !source_ || !recordSize_) return record_;
    const void* bytes = memLockHandle(source_);
    if (!bytes) return nullptr;
    // The two sizes can differ after SetContent, so the smaller one is copied: recordSize_ 200
    // with a handle of 150 bytes copies 150, and recordSize_ then becomes 150.
    const uint32_t size = std::min(recordSize_, memGetHandleSize(source_));
    record_ = memAllocPtr(size);
    if (record_) {
        std::memcpy(record_, bytes, size);
        recordSize_ = size;
    }
    // Reached when the allocation failed too, so the lock is given back on both paths; the result
    // is then null.
    memUnlockHandle(source_);
    return record_;
}

int16_t RTextPageObject::SetChanged(int16_t value, int16_t mark) {
    const int16_t previous = changed_;
    if (editor_ && value == 0) editor_->SetChanged(false);
    // The old mark is cleared before a new one is set. With a previous flag of 1, no restore
    // running and mark 1, changeMark_ goes to 0 and then ends as 1.
    if (previous && !restoring_) changeMark_ = 0;
    if (mark) changeMark_ = 1;
    // Without an editor any value is stored as 0, so a record built then does not flag the object
    // as changed.
    changed_ = editor_ ? value : 0;
    return previous;
}

int16_t RTextPageObject::IsChanged() {
    if (changed_) return 1;
    return editor_ && editor_->IsChanged() ? 1 : 0;
}

int16_t RTextPageObject::SyncFromEditor() {
    if (!editor_ || !editor_->IsChanged()) return 0;
    BuildFromEditor(editor_);
    // BuildFromEditor has cleared the editor's flag, so the change is kept in the object's own
    // flag from here on. A second sync with no new typing returns 0 at the top.
    SetChanged(1, 0);
    return record_ ? 0 : 1;
}

// The text and its table come only from a picture file's entries.
void RTextPageObject::ReadFromArchive() {
    auto* file = dynamic_cast<RPcnFile*>(GetReadArchive());
    if (!file) return;
    // The text and the table are checked separately, so one that is already held is not read again
    // and a missing table does not stop the text from loading.
    if (!source_) {
        dcRect r;
        int32_t value = 0;
        void* buffer = nullptr;
        uint32_t size = 0;
        if (file->ReadResourceWithHeader(id_, kTextObjectType, &r, &value, &buffer, &size) == 0) {
            memObject* handle = nullptr;
            if (NewHandleFromData(&handle, buffer, size) == 0) {
                bounds_ = r;
                source_ = handle;
                recordSize_ = size;
            }
        }
        // The buffer starts as null, so this does nothing when the read failed before giving one.
        std::free(buffer);
    }
    if (!styleTable_.HasRecords()) {
        dcRect r;
        int32_t value = 0;
        void* buffer = nullptr;
        uint32_t size = 0;
        if (file->ReadResourceWithHeader(id_, kTextStyleTableType, &r, &value, &buffer, &size) ==
                0 &&
            styleTable_.SetData(buffer, size))
            styleSize_ = styleTable_.GetDataSize();
        std::free(buffer);
    }
}

int32_t RTextPageObject::CreateRuntime(int16_t withStageObject) {
    // Done before the early return below, so the text is read even when there is no editor
    // service.
    ReadFromArchive();
    RTextEditorService* service = GetTextEditorService();
    if (!service || runtimeLoaded_) return 0;
    RPageTextEditor* editor = service->AttachEditor(this, withStageObject != 0);
    if (!editor) return 0;
    editor->SetMultiStyle(true);
    editor->SetWindowFlag(true);
    LoadIntoEditor(editor, false, false);
    runtimeLoaded_ = 1;
    editor->SetKeyFilter(TextObjectKeyFilter);
    // Cleared last, so that filling the editor does not count as typing. Otherwise the next sync
    // would rebuild the record from an unedited text.
    editor->SetChanged(false);
    return 0;
}

void RTextPageObject::DetachEditor(bool sync) {
    RTextEditorService* service = GetTextEditorService();
    if (service && runtimeLoaded_) {
        // Must come before DestroyEditor, because the text, styles and rectangle are read from the
        // live editor.
        if (sync) SyncFromEditor();
        service->DestroyEditor(editor_);
        editor_ = nullptr;
        runtimeLoaded_ = 0;
    }
    // The text read from the file stays with the object as its record, so
    // that a copy or a save without the editor still has it.
    if (sync) GetContent();
    // Freed only after GetContent has copied its bytes. With sync false, text held only by the
    // source goes with it.
    FreeSource();
}

vObject* RTextPageObject::GetStageSprite() const {
    return editor_ ? editor_->GetSprite() : nullptr;
}

void RTextPageObject::Hide() {
    if (editor_) {
        editor_->SetHidden(true);
        if (vObject* sprite = editor_->GetSprite()) voHide(sprite, true, false);
    }
    // Set with or without an editor, so the state holds for an object that has no runtime.
    removed_ = 1;
}

void RTextPageObject::Show() {
    if (editor_) {
        editor_->SetHidden(false);
        if (vObject* sprite = editor_->GetSprite()) voShow(sprite, false);
        editor_->Draw(1, true, 0);
    }
    removed_ = 0;
}

int16_t RTextPageObject::IsPlaying() {
    return editor_ && !editor_->CopyTextUTF16().empty() ? 1 : 0;
}

int32_t RTextPageObject::Save(RPcnFile& file) {
    // Brings typing still held by the editor into the record and the style table before either is
    // written.
    SyncFromEditor();
    const void* data = record_;
    uint32_t size = recordSize_;
    const bool fromSource = !data && source_;
    // The source is used only when there is no record, and stays locked just for the write.
    if (fromSource) {
        data = memLockHandle(source_);
        if (!data) return memGetLastError();
        size = std::min(recordSize_, memGetHandleSize(source_));
    }
    if (!data) return 1;
    int32_t status =
        file.WriteResourceWithHeader(id_, kTextObjectType, bounds_, 0, data, size, false);
    // Runs before the status is looked at, so a failed write gives the lock back too. The style
    // table follows only when the text was written.
    if (fromSource) memUnlockHandle(source_);
    if (status == 0 && styleTable_.HasRecords())
        status =
            file.WriteResourceWithHeader(id_, kTextStyleTableType, bounds_, 0,
                                         styleTable_.GetData(), styleTable_.GetDataSize(), false);
    return status;
}

} // namespace Pictorion
