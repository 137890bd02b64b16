// A cursor record as a resource would bring it, in a locked handle: copied
// into a colour cursor handle and set as the cursor over a window, as a
// colour, black-and-white or image cursor by what its first word says.

#include "framework/cursors/dcCursor.h"
#include "framework/graphics/dcStartup.h"
#include "framework/memory/memPtr.h"
#include "framework/memory/memory.h"
#include "platform/toolbox/WindowServer.h"

#include <cstddef>
#include <cstdint>

namespace {

plat::WindowRef window() {
    static plat::WindowRef w = [] {
        dcInitGraphics(nullptr, 0);
        plat::WindowSpec spec;
        spec.content = {0, 20, 200, 150};
        plat::WindowRef made = plat::windowServer().createWindow(spec);
        plat::windowServer().show(made);
        return made;
    }();
    return w;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    plat::WindowRef w = window();
    dcColorCursor handle;
    dcFillColorCursor(handle, data, size);
    memObject* h = nullptr;
    if (NewHandleFromData(&h, data, uint32_t(size)) != 0) return 0;
    const void* record = memLockHandle(h);
    const dcColor tint = dcColorFromRGB(size & 0xFF, 0x40, 0x80);
    dcSetCursor(record, &tint, w, 33);
    // The record goes: the arrow becomes current before it does.
    dcSetCursor(dcCursorNumber(dcCursorArrow), nullptr, nullptr, 33);
    memUnlockHandle(h);
    memFreeHandle(h);
    return 0;
}
