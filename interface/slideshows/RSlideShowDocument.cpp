/*
 * Holds the builder's answers by a pointer it does not own and asks them for the current show on
 * every call, so the result is never cached here.
 */
#include "interface/slideshows/RSlideShowDocument.h"

namespace Pictorion {

namespace {
RSlideShowBuilderServices* gServices = nullptr;
} // namespace

RSlideShowBuilderServices* SetSlideShowBuilderServices(RSlideShowBuilderServices* services) {
    RSlideShowBuilderServices* previous = gServices;
    gServices = services;
    return previous;
}

RSlideShowBuilderServices* GetSlideShowBuilderServices() {
    return gServices;
}

RSlideShowDocument* CurrentSlideShowDocument() {
    return gServices ? gServices->CurrentSlideShow() : nullptr;
}

} // namespace Pictorion
