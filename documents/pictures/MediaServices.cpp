/*
 * Sends world erasing and export checks to one replaceable services object. The global functions
 * look it up on every call, so a newly installed object takes effect at once.
 */
#include "documents/pictures/MediaServices.h"

#include "framework/saving/safeSaving.h"

#include <utility>

namespace Pictorion {

namespace {
RPictureMediaServices gBuiltIn;
RPictureMediaServices* gInstalled = nullptr;
} // namespace

void RPictureMediaServices::EraseGWorldToWhite(plat::GraphicsPort* world, const dcRect& r) {
    if (!world) return;
    const plat::RGB back = world->backColor();
    world->setBackColor(plat::kWhite);
    // eraseRect paints with the back colour, hence the change around it.
    world->eraseRect(rectToPlat(r));
    world->setBackColor(back);
}

int32_t RPictureMediaServices::exportCheckOutputFile(const fileSpec& spec) {
    return CanWriteFile(spec) ? 0 : 1;
}

RPictureMediaServices* SetPictureMediaServices(RPictureMediaServices* services) {
    // After the swap the parameter holds the previous pointer, null for the built-in services.
    std::swap(gInstalled, services);
    return services;
}

RPictureMediaServices& GetPictureMediaServices() {
    return gInstalled ? *gInstalled : gBuiltIn;
}

} // namespace Pictorion

void EraseGWorldToWhite(plat::GraphicsPort* world, const dcRect& r) {
    Pictorion::GetPictureMediaServices().EraseGWorldToWhite(world, r);
}

int32_t exportCheckOutputFile(const fileSpec& spec) {
    return Pictorion::GetPictureMediaServices().exportCheckOutputFile(spec);
}
