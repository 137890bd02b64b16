// A movie from outside is loaded and its first three frames drawn by the
// cairo renderer into a 64 x 64 buffer, twice each (the second time from
// the per-character caches), then once more in flat and outline modes.

#include "flash/swf/movieDef.h"
#include "flash/swf/player.h"
#include "flash/swf/quartzRenderingContext.h"
#include "framework/memory/memory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 18)) return 0;
    static const bool ready = memInit() == 0;
    if (!ready) return 0;
    void* block = std::malloc(size ? size : 1);
    if (size) std::memcpy(block, data, size);
    swf::mstream input(block, uint32_t(size), 0);
    swf::movieDef def;
    if (def.readHeader(input) != swf::errNone || def.readTags() != swf::errNone) return 0;
    def.releaseInput();
    std::vector<uint32_t> pixels(64 * 64);
    std::unique_ptr<swf::swfQuartzRenderingContext> context{swf::swfQuartzRenderingContext::create()};
    if (context->attachPixels(pixels.data(), 64, 64, 64 * 4) != 0) return 0;
    const swf::rect& f = def.frameRect;
    swf::player p(&def);
    p.resume(0);
    const uint32_t step = def.frameRate > 0 ? uint32_t(std::min<int64_t>(65536000 / def.frameRate + 1, 100000)) : 100;
    uint32_t now = 0;
    for (int frame = 0; frame < 5; ++frame) {
        context->featureFlags = frame == 3 ? 2 : frame == 4 ? 4 : 0;
        for (int twice = 0; twice < 2; ++twice) {
            if (!context->beginFrame(f.xmin, f.ymin, f.xmax, f.ymax, int16_t(frame & 1))) return 0;
            p.forceRedraw();
            p.render(context.get(), now);
            context->endFrame();
        }
        if (frame < 2) now += step;
    }
    return 0;
}
