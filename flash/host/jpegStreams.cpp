/*
 * Finds positions in a JPEG stream by stepping over its marker segments, then joins or cuts byte
 * ranges at those positions without decoding anything. The merge and the split both rest on the
 * same walk, which ends at the scan data.
 */
#include "flash/host/jpegStreams.h"

namespace swf {

namespace {

constexpr uint8_t kSOI = 0xD8, kEOI = 0xD9, kSOF0 = 0xC0, kSOS = 0xDA, kDQT = 0xDB;

bool startsAsJpeg(std::span<const uint8_t> b) { return b.size() >= 2 && b[0] == 0xFF && b[1] == kSOI; }

} // namespace

int64_t findJpegMarker(std::span<const uint8_t> jpeg, uint8_t code) {
    if (!startsAsJpeg(jpeg)) return -1;
    size_t at = 2;
    while (at + 1 < jpeg.size()) {
        if (jpeg[at] != 0xFF) return -1;
        if (jpeg[at + 1] == 0xFF) { // fill byte
            ++at;
            continue;
        }
        const uint8_t m = jpeg[at + 1];
        if (m == code) return int64_t(at);
        if (m == kSOS || m == kEOI) return -1;
        // These markers stand alone, with no length field to skip by.
        if (m == kSOI || m == 0x01 || (m >= 0xD0 && m <= 0xD7)) {
            at += 2;
            continue;
        }
        if (at + 3 >= jpeg.size()) return -1;
        // The length is big-endian and counts its own two bytes but not the marker: 00 43 is 67,
        // so the next marker is 69 bytes on. Below 2 it could not even cover itself.
        const size_t length = size_t(jpeg[at + 2]) << 8 | jpeg[at + 3];
        if (length < 2) return -1;
        at += 2 + length;
    }
    return -1;
}

std::vector<uint8_t> mergeJpeg(std::span<const uint8_t> tables, std::span<const uint8_t> image) {
    if (!startsAsJpeg(tables) || !startsAsJpeg(image)) return {};
    const int64_t end = findJpegMarker(tables, kEOI);
    const size_t tablesEnd = end < 0 ? tables.size() : size_t(end);
    const int64_t frame = findJpegMarker(image, kSOF0);
    const size_t split = frame < 0 ? 2 : size_t(frame);
    std::vector<uint8_t> out;
    out.reserve(image.size() + tablesEnd);
    out.insert(out.end(), image.begin(), image.begin() + split);
    // The tables' own SOI and EOI are left out, since a second SOI or an early EOI would break up
    // the merged stream.
    out.insert(out.end(), tables.begin() + 2, tables.begin() + tablesEnd);
    out.insert(out.end(), image.begin() + split, image.end());
    return out;
}

std::vector<uint8_t> splitJpegTables(std::span<const uint8_t> jpeg, uint32_t* tablesLength) {
    const int64_t first = findJpegMarker(jpeg, kDQT);
    const int64_t frame = findJpegMarker(jpeg, kSOF0);
    // A missing frame is -1 and so also falls below first.
    if (first < 0 || frame < first) return {};
    const auto from = jpeg.begin() + first, to = jpeg.begin() + frame;
    std::vector<uint8_t> out = {0xFF, kSOI};
    out.insert(out.end(), from, to);
    out.push_back(0xFF);
    out.push_back(kEOI);
    // Taken before the image is appended, so it counts the tables block alone.
    if (tablesLength) *tablesLength = uint32_t(out.size());
    out.insert(out.end(), jpeg.begin(), from);
    out.insert(out.end(), to, jpeg.end());
    return out;
}

} // namespace swf
