// QuickTime atoms from outside: every level walked, and the chunk offsets of
// a movie atom's tracks patched, in a copy of the input.

#include "framework/media/movieAtoms.h"

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    std::span<uint8_t> all(bytes);
    std::function<void(std::span<uint8_t>, int)> walk = [&](std::span<uint8_t> level, int depth) {
        WalkAtoms(level, [&](MovieAtom& atom) -> int32_t {
            if (atom.bytes.data() < all.data() ||
                atom.bytes.data() + atom.bytes.size() > all.data() + all.size() ||
                atom.headerSize > atom.bytes.size())
                std::abort();
            if (depth < 8) walk(atom.bytes.subspan(atom.headerSize), depth + 1);
            return 0;
        });
    };
    walk(all, 0);
    PatchChunkOffsets(all, 12345);
    return 0;
}
