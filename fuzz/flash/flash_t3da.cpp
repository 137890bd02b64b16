// Multi-frame image containers from outside become movies, whose frames
// are then drawn by the cairo renderer into a 64 x 64 buffer.

#include "flash/container/multiFrameContainer.h"
#include "flash/swf/player.h"
#include "flash/swf/quartzRenderingContext.h"
#include "framework/memory/memory.h"

#include <cstdint>
#include <memory>
#include <vector>

// Turns the input into a movie and, if that works, plays it through one player into a 64 x 64
// pixel buffer; inputs over 256 KiB, refused containers and a failed attach end the run early.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 18)) return 0;
    static const bool ready = memInit() == 0;
    if (!ready) return 0;
    std::unique_ptr<swf::movieDef> def = swf::ConvertMultiFrameContainer(data, size);
    if (!def) return 0;
    std::vector<uint32_t> pixels(64 * 64);
    std::unique_ptr<swf::swfQuartzRenderingContext> context{swf::swfQuartzRenderingContext::create()};
    if (context->attachPixels(pixels.data(), 64, 64, 64 * 4) != 0) return 0;
    const swf::rect& f = def->frameRect;
    // The player holds a raw pointer and f refers into the movie, so def is declared first and
    // destroyed last.
    swf::player p(def.get());
    p.resume(0);
    // Three passes, at 0, 1000 and 2000 ms.
    for (uint32_t now = 0; now < 3000; now += 1000) {
        if (!context->beginFrame(f.xmin, f.ymin, f.xmax, f.ymax, 1)) return 0;
        p.render(context.get(), now);
        context->endFrame();
    }
    return 0;
}
