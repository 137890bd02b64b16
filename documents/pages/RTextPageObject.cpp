#include "documents/pages/RTextPageObject.h"

#include "documents/pages/PageEngines.h"

namespace Pictorion {

RTextPageObject::RTextPageObject(uint32_t type, int16_t id) : RPageObject(type, id) {
    playable_ = 0;
}

RTextPageObject::RTextPageObject(const RTextPageObject& source) : RPageObject(source) {}

RTextPageObject::~RTextPageObject() {
    if (runtimeLoaded_) ReleaseRuntime();
}

vObject* RTextPageObject::GetStageSprite() const {
    return editor_ ? editor_->GetSprite() : nullptr;
}

} // namespace Pictorion
