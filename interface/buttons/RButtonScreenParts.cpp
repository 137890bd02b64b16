/*
 * Supplies screens with hot-spot lists and loaded buttons by forwarding to the code that builds
 * them, through one shared object.
 */
#include "interface/buttons/RButtonScreenParts.h"

#include "interface/hotspots/RHotSpotList.h"

namespace Pictorion {

std::unique_ptr<RHotSpotList> RButtonScreenParts::NewHotSpotList(CListener* owner) {
    return std::make_unique<RHotSpotList>(owner);
}

RButtonArray RButtonScreenParts::LoadButtonsFromQVK(CListener* listener, RHotSpotList* list,
                                                    int16_t* count, int16_t id,
                                                    uint32_t spriteFlags) {
    // The namespace qualifier is needed: the bare name would find this member first and call
    // itself without end.
    return Pictorion::LoadButtonsFromQVK(listener, list, count, id, spriteFlags);
}

RButtonScreenParts& ButtonScreenParts() {
    static RButtonScreenParts parts;
    return parts;
}

} // namespace Pictorion
