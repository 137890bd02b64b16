/*
 * Builds the two standard colour tables and finds the closest entry for a colour by trying the
 * entries in turn. The tables are made once, on first request, and then shared as constants.
 */
#include "platform/gfx/ColorTable.h"

namespace plat {

namespace {

std::vector<RGB> systemPalette() {
    std::vector<RGB> e;
    e.reserve(256);
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) {
                // Entry numbers are 36r + 6g + b, so black would have been 215. Skipping it leaves
                // 215 colours; four ramps of ten and the final black make 256.
                if (r == 5 && g == 5 && b == 5) continue; // black goes last
                e.push_back({uint8_t(255 - 51 * r), uint8_t(255 - 51 * g), uint8_t(255 - 51 * b)});
            }
    static const uint8_t kRamp[10] = {238, 221, 187, 170, 136, 119, 85, 68, 34, 17};
    for (uint8_t v : kRamp)
        e.push_back({v, 0, 0});
    for (uint8_t v : kRamp)
        e.push_back({0, v, 0});
    for (uint8_t v : kRamp)
        e.push_back({0, 0, v});
    for (uint8_t v : kRamp)
        e.push_back({v, v, v});
    e.push_back(kBlack);
    return e;
}

} // namespace

std::shared_ptr<const ColorTable> ColorTable::standard(int depth) {
    static const auto kOneBit =
        std::make_shared<const ColorTable>(std::vector<RGB>{kWhite, kBlack});
    static const auto kEightBit = std::make_shared<const ColorTable>(systemPalette());
    if (depth == 1) return kOneBit;
    if (depth == 8) return kEightBit;
    return nullptr;
}

uint32_t ColorTable::nearest(RGB c) const {
    uint32_t best = 0;
    int bestDistance = 1 << 30;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const RGB& e = entries_[i];
        int dr = int(e.r) - c.r, dg = int(e.g) - c.g, db = int(e.b) - c.b;
        int d = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the lowest index among equals. In the 8-bit table, (128,
        // 128, 128) gives 249, the grey 136 at distance 192, ahead of 119 at 243.
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<uint32_t>(i);
            if (d == 0) break;
        }
    }
    return best;
}

} // namespace plat
