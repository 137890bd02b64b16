// A movie from outside: read the header and the tags; when that succeeds,
// write it, read the written bytes and write them again. The two writes
// must be equal.

#include "flash/swf/movieDef.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

bool readMovie(const uint8_t* data, size_t size, swf::movieDef& def, swf::mstream*& input) {
    void* block = std::malloc(size ? size : 1);
    if (!block) return false;
    if (size) std::memcpy(block, data, size);
    input = new swf::mstream(block, static_cast<uint32_t>(size), 0);
    return def.readHeader(*input) == swf::errNone && def.readTags() == swf::errNone;
}

std::vector<uint8_t> writeMovie(swf::movieDef& def) {
    swf::mstream out(4096);
    if (def.write(out) != swf::errNone) return {};
    const uint32_t n = out.getPosition();
    const uint8_t* b = out.buffer();
    return std::vector<uint8_t>(b, b + n);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    swf::mstream* input = nullptr;
    swf::movieDef first;
    const bool ok = readMovie(data, size, first, input);
    first.releaseInput();
    delete input;
    if (!ok) return 0;
    const std::vector<uint8_t> once = writeMovie(first);
    if (once.empty()) return 0;
    swf::movieDef second;
    swf::mstream* again = nullptr;
    if (!readMovie(once.data(), once.size(), second, again)) std::abort();
    second.releaseInput();
    delete again;
    if (writeMovie(second) != once) std::abort();
    return 0;
}
