// Bitmap tag bodies from outside. The first byte picks the kind: a JPEG2
// body (image offset, the merge of its tables, the host's decode), a
// lossless body (inflate, pixels) or a whole JPEG stream (the table split,
// then the merge back, which must give the stream again).

#include "flash/host/host.h"
#include "flash/host/jpegStreams.h"
#include "flash/swf/tagDefineBits.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Kept small so that a run stays quick: the engine's own limit is larger.
constexpr uint64_t kMaxFuzzPixels = 1 << 20;

swf::mstream streamOver(const uint8_t* data, size_t size) {
    void* block = std::malloc(size ? size : 1);
    if (size) std::memcpy(block, data, size);
    return swf::mstream(block, uint32_t(size), 0);
}

void jpeg2(const uint8_t* data, size_t size) {
    swf::mstream s = streamOver(data, size);
    swf::tagDefineBitsJPEG2 bits;
    if (bits.read(s, uint32_t(size)) != swf::errNone) return;
    if (bits.imageOffset() == swf::tagDefineBitsJPEG2::kNoImage) return;
    const std::vector<uint8_t>& d = bits.encodedData();
    swf::i_jpeg::dimensions dims;
    Pictorion::host& h = Pictorion::theHost();
    const uint8_t* image = d.data() + bits.imageOffset();
    const uint32_t imageLength = uint32_t(d.size()) - bits.imageOffset();
    if (h.size(&dims, image, imageLength) != 0 || dims.width <= 0 || dims.height <= 0 ||
        uint64_t(dims.width) * uint64_t(dims.height) > kMaxFuzzPixels)
        return;
    bits.pixels();
}

void lossless(const uint8_t* data, size_t size) {
    if (size >= 7 && uint64_t(data[3] | data[4] << 8) * uint64_t(data[5] | data[6] << 8) > kMaxFuzzPixels) return;
    swf::mstream s = streamOver(data, size);
    swf::tagDefineBitsLossLess bits;
    if (bits.read(s, uint32_t(size)) != swf::errNone) return;
    const uint8_t* pixels = bits.pixels();
    if (pixels && bits.rowBytes() < int32_t(bits.width() * 4)) std::abort();
}

void split(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> jpeg(data, size);
    uint32_t tablesLength = 0;
    const std::vector<uint8_t> parts = swf::splitJpegTables(jpeg, &tablesLength);
    if (parts.empty()) return;
    const std::span<const uint8_t> all(parts);
    const std::vector<uint8_t> merged = swf::mergeJpeg(all.first(tablesLength), all.subspan(tablesLength));
    if (merged != std::vector<uint8_t>(data, data + size)) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    swf::setHost(&Pictorion::theHost());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    switch (data[0] % 3) {
    case 0: jpeg2(data + 1, size - 1); break;
    case 1: lossless(data + 1, size - 1); break;
    default: split(data + 1, size - 1); break;
    }
    return 0;
}
