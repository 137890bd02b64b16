// Any bytes as UTF-8 text, laid out to a width and truncated to another in
// the bundle's font. The first byte picks the font size and the truncation
// place, the next two the wrap width and the two after the truncation width
// (signed, little-endian); the rest is the text. The lines must cover the
// text in order, and a truncated text must fit its width.

#include "platform/text/FontLibrary.h"
#include "platform/text/TextLayout.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

constexpr std::array<double, 4> kSizes = {7, 12, 24, 60};

const plat::Font* fontOfSize(size_t pick) {
    static const auto fonts = [] {
        // The headless library over the bundle's fonts, never the system's.
        setenv("DAUBERY_TESTING", "1", 1);
        std::array<std::shared_ptr<plat::Font>, kSizes.size()> opened;
        auto library = plat::FontLibrary::shared();
        if (!library) std::abort();
        for (size_t i = 0; i < kSizes.size(); ++i) {
            opened[i] = library->font(library->systemFamily(), kSizes[i]);
            if (!opened[i]) std::abort();
        }
        return opened;
    }();
    return fonts[pick % fonts.size()].get();
}

int16_t read16(const uint8_t* p) {
    return int16_t(uint16_t(p[0] | p[1] << 8));
}

void checkLayout(const plat::Font& font, std::string_view text, int wrapWidth) {
    const plat::TextBlock block = plat::layoutText(font, text, wrapWidth);
    size_t next = 0;
    int widest = 0;
    for (const plat::TextLine& line : block.lines) {
        if (line.start != next || line.length == 0 || line.drawnLength > line.length)
            std::abort();
        next += line.length;
        widest = std::max(widest, line.width);
    }
    if (next != std::min(text.size(), plat::Font::kMaxTextBytes)) std::abort();
    if (block.width != widest || block.height != int(block.lines.size()) * block.lineHeight)
        std::abort();
}

void checkTruncate(const plat::Font& font, std::string_view text, int width,
                   plat::TruncatePlace place) {
    bool changed = true;
    const std::string shown = plat::truncateText(font, text, width, place, &changed);
    if (!changed) {
        if (shown != text) std::abort();
        return;
    }
    if (!shown.empty() && font.width(shown) > width) std::abort();
    if (shown.size() > text.size() + plat::kEllipsis.size()) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) return 0;
    const plat::Font& font = *fontOfSize(data[0] & 0x03);
    const plat::TruncatePlace place =
        data[0] & 0x04 ? plat::TruncatePlace::Middle : plat::TruncatePlace::End;
    const int wrapWidth = read16(data + 1);
    const int truncateWidth = read16(data + 3);
    const std::string_view text(reinterpret_cast<const char*>(data + 5), size - 5);
    checkLayout(font, text, wrapWidth);
    checkTruncate(font, text, truncateWidth, place);
    return 0;
}
