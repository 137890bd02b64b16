#include "painting/tools/RText.h"

#include "framework/graphics/regions.h"
#include "vdriver/packedPoint.h"

#include <cstdint>

namespace Pictorion {

RText::RText() : RTool(kNoToolId), CBroadcaster(kSenderId) {
    // The text tool has no content file of its own.
    mContentFileOpen = 1;
}

RText::~RText() {
    if (mRegion) rgnDispose(mRegion);
}

int32_t RText::MouseDown(int32_t point, memObject*, const tToolParams*) {
    const uintptr_t data = PackClick(PackedX(point), PackedY(point));
    RMessage message(kClickedMessage, reinterpret_cast<void*>(data), 0);
    BroadcastMessage(message, 0);
    return 0;
}

} // namespace Pictorion
