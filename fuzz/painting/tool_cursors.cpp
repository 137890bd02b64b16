// A tool cursor record as an archive would bring it: read and, when it
// holds together, its picture made as a tool's cursor makes it (the
// bitmap drawn into a port of its size, the colour layer tinted over it).
// What is made must be a 32-bit picture of the record's own size.

#include "painting/tools/ToolCursorRecord.h"

#include "framework/bitmaps/bmDraw.h"
#include "framework/bitmaps/bmRecord.h"
#include "framework/graphics/dcGlobals.h"
#include "framework/graphics/dcStartup.h"
#include "framework/memory/memory.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

bool started() {
    static const bool once = [] {
        dcInitGraphics(nullptr, 0);
        dcGetGlobals().defaultDepth = 32;
        bmInstallPortDrawing();
        return true;
    }();
    return once;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20) || !started()) return 0;
    Pictorion::RToolCursorRecord record;
    const bool read = Pictorion::ReadToolCursorRecord(data, size, &record);
    if (read && (record.imageOffset + record.imageSize > size ||
                 (record.hasColorLayer && record.colorOffset + record.colorSize > size)))
        std::abort();
    memObject* picture = Pictorion::MakeToolCursorImage(data, size, 0x00FF8040, &record);
    if (!picture) return 0;
    if (!read) std::abort();
    const bmHeader made = bmReadHeader(memDerefHandle(picture));
    const bmHeader image = bmReadHeader(data + record.imageOffset);
    if (made.width != image.width || made.height != image.height ||
        bmDepthCode(made.format) != bmDepth32 ||
        memGetHandleSize(picture) != bmHeaderSize + size_t(made.rowBytes) * made.height)
        std::abort();
    memFreeHandle(picture);
    return 0;
}
