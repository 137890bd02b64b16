/*
 * Holds one shared factory pointer that MakePathTool calls through, so callers get a tool without
 * naming its class.
 */
#include "vdriver/paths/RPathTool.h"

namespace Pictorion {

namespace {
RPathToolFactory gFactory = nullptr;
}

RPathToolFactory SetPathToolFactory(RPathToolFactory factory) {
    const RPathToolFactory previous = gFactory;
    gFactory = factory;
    return previous;
}

std::unique_ptr<RPathTool> MakePathTool() {
    return gFactory ? gFactory() : nullptr;
}

} // namespace Pictorion
