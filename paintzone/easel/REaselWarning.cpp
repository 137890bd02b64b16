/*
 * Keeps the one installed maker of warning dialogs and builds each new dialog through it,
 * answering null while none is installed.
 */
#include "paintzone/easel/REaselWarning.h"

namespace Pictorion {

namespace {

REaselWarningMaker& maker() {
    // Made at the first call, so a maker can be installed during static initialisation.
    static REaselWarningMaker installed;
    return installed;
}

} // namespace

REaselWarningMaker SetEaselWarningMaker(REaselWarningMaker next) {
    REaselWarningMaker previous = std::move(maker());
    maker() = std::move(next);
    return previous;
}

std::unique_ptr<REaselWarning> NewEaselWarning(CListener* owner, uint32_t reply) {
    return maker() ? maker()(owner, reply) : nullptr;
}

} // namespace Pictorion
