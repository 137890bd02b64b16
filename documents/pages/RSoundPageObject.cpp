#include "documents/pages/RSoundPageObject.h"

#include "documents/pages/PageHandles.h"

namespace Pictorion {

RSoundPageObject::RSoundPageObject(uint32_t type, int16_t id, memObject* data)
    : RPageObject(type, id), data_(data) {}

RSoundPageObject::RSoundPageObject(const RSoundPageObject& source)
    : RPageObject(source), data_(CopyOfHandle(source.data_)), soundKind_(source.soundKind_) {}

RSoundPageObject::~RSoundPageObject() {
    if (runtimeLoaded_) ReleaseRuntime();
    DropHandle(data_);
}

} // namespace Pictorion
