/*
 * Takes ownership of a sound's data handle and lends the object a player while its page is shown.
 * The player is built from the resource in the archive, not from the handle, so the two live and
 * are freed separately. Loading goes through the archive lookup below, and releasing drops only
 * the player.
 */
#include "documents/pages/RSoundPageObject.h"

#include "archive/objects/RQVKFile.h"
#include "documents/pages/PageHandles.h"
#include "documents/pages/RPageData.h"

namespace Pictorion {

namespace {

// The open resource map of the archive the object reads from.
resArchive ArchiveHandleOf(RPageObject& object) {
    // Page data picks the archive per object; with other owners an own archive wins and is opened
    // on demand.
    if (auto* page = dynamic_cast<RPageData*>(object.GetOwner()))
        return page->GetObjectArchiveHandle(&object);
    RQVKFile* own = object.GetOwnArchive();
    if (!own) return object.GetOwner() ? object.GetOwner()->GetArchiveHandle() : nullptr;
    if (!own->IsOpen() && own->Open() != 0) return nullptr;
    return own->Archive();
}

} // namespace

RSoundPageObject::RSoundPageObject(uint32_t type, int16_t id, memObject* data)
    : RPageObject(type, id), data_(data) {}

RSoundPageObject::RSoundPageObject(const RSoundPageObject& source)
    : RPageObject(source), sound_(source.sound_ ? source.sound_->Clone() : nullptr),
      data_(memIsValidHandle(source.data_) ? CopyOfHandle(source.data_) : nullptr),
      soundKind_(source.soundKind_) {}

// Passing the handle already held only refreshes the size; dropping it first would leave data_
// dangling.
int32_t RSoundPageObject::SetContent(void* handle, uint32_t size) {
    auto* data = static_cast<memObject*>(handle);
    if (data != data_) {
        DropHandle(data_);
        data_ = data;
    }
    rawSize_ = data ? size : 0;
    return 0;
}

RSoundPageObject::~RSoundPageObject() {
    if (runtimeLoaded_) ReleaseRuntime();
    DropHandle(data_);
}

void RSoundPageObject::Hide() {
    removed_ = 1;
    if (sound_) sound_->Stop();
}

void RSoundPageObject::ReleaseRuntime() {
    sound_.reset();
    runtimeLoaded_ = 0;
}

// Always answers 0, even without a maker or a sound; runtimeLoaded_ tells whether one was made.
int32_t RSoundPageObject::CreateRuntime(int16_t) {
    if (sound_) return 0;
    RPageSoundMaker* maker = GetPageSoundMaker();
    if (!maker) return 0;
    sound_ = maker->MakeSound(uint16_t(id_), 0, ArchiveHandleOf(*this));
    runtimeLoaded_ = sound_ ? 1 : 0;
    return 0;
}

RSoundPageObject& RSoundPageObject::Assign(const RSoundPageObject& source) {
    RPageObject::Assign(source);
    soundKind_ = source.soundKind_;
    return *this;
}

} // namespace Pictorion
