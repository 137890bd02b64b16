// Region records from outside: swapped from file order, checked, then put
// through the set operations, which must keep every record valid.

#include "framework/graphics/regions.h"
#include "framework/memory/memPtr.h"
#include "framework/memory/memory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = (memInit(), true);
    (void)started;
    if (size > 1 << 16) return 0;
    std::vector<uint8_t> record(data, data + size);
    if (rgnSwapBytes(record.data(), record.size()) != rgnErrNone) return 0;

    memObject* region = nullptr;
    if (NewHandleFromData(&region, record.data(), static_cast<uint32_t>(record.size())) != 0)
        return 0;
    if (rgnIsValid(region)) {
        memObject* other = rgnNew();
        rgnSetRect(other, dcRect{2, 3, 40, 50});
        rgnUnion(other, region);
        rgnSect(other, region);
        rgnDiffRect(other, dcRect{0, 0, 10, 10});
        rgnOffset(region, 5, -5);
        rgnPtInRgn(region, dcPoint{7, 7});
        uint16_t count = 0;
        const dcRect* rects = rgnRects(other, &count);
        if (rects != nullptr && count > 0) {
            volatile int16_t sink = rects[count - 1].bottom;
            (void)sink;
        }
        if (!rgnIsValid(other)) std::abort(); // an operation broke a record
        rgnDispose(other);
    }
    memFreeHandle(region);
    return 0;
}
