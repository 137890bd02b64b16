// A movie from outside is loaded and played: resumed, then 300 ticks of
// 40 ms on a fake clock into a context that counts what it is asked to
// draw, its sounds through the program's host and sound objects on the
// null device.

#include "audio/audioLayer.h"
#include "flash/host/host.h"
#include "flash/swf/player.h"
#include "framework/events/wkxTask.h"
#include "framework/events/wkxToolbox.h"
#include "framework/memory/memory.h"
#include "frameworks/extrabase/CANotificationCenter.h"
#include "platform/audio/null_device.h"
#include "flash/swf/renderingContext.h"
#include "flash/swf/sounds.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

class CountingContext final : public swf::swfRenderingContext {
  public:
    int attachGWorld(plat::GraphicsPort*, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t) override { return 0; }
    int attachWindow(void*, int16_t, int16_t, int16_t, int16_t) override { return 0; }
    void detach() override {}
    int makeCurrent() override { return 0; }
    void concatMatrix(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override { ++calls; }
    void concatFloatMatrix(float, float, float, float, float, float) override {}
    void windowToMovie(int32_t*, int32_t*) override {}
    void pushState() override { ++depth; }
    void popState() override {
        if (--depth < 0) std::abort();
    }
    void flush() override {}
    int32_t hitTest(const swf::displayList*, int32_t, int32_t, void*) override { return -1; }
    void setColor(swf::rgba) override {}
    void beginDisplayList() override {}
    void endDisplayList() override {
        if (depth != 0) std::abort();
    }
    void drawShapeOutline(const uint8_t*) override { ++calls; }
    void drawShape(const swf::rect&, const uint8_t*, const uint8_t*, const uint8_t*) override { ++calls; }
    void drawText(const uint8_t*) override { ++calls; }
    long calls = 0;
    int depth = 0;
};

// The program's host over the sound layer on a null device and a fake
// clock, made once.
struct Sound {
    Sound() {
        wkxInitToolbox();
        memInit();
        auto d = std::make_unique<plat::NullAudioDevice>(clock);
        device = d.get();
        // The players' notification center is made first, so that it is
        // still there when the shutdown below removes their observers (a
        // static made after this registration would go before it).
        CANotificationCenter::GetDefaultCenter();
        audioLayerStartupWith(std::move(d));
        // Shut down before the process's statics go.
        std::atexit([] { audioLayerShutdown(); });
        swf::setHost(&Pictorion::theHost());
    }
    void advance() {
        clock.advance(std::chrono::milliseconds(40));
        device->pump();
        wkxRunAllTasks();
    }
    plat::VirtualClock clock;
    plat::NullAudioDevice* device = nullptr;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 18)) return 0;
    // Never destroyed: the sound layer's shutdown at exit still uses its clock.
    static Sound& sound = *new Sound;
    void* block = std::malloc(size ? size : 1);
    if (size) std::memcpy(block, data, size);
    swf::mstream input(block, uint32_t(size), 0);
    swf::movieDef def;
    if (def.readHeader(input) != swf::errNone || def.readTags() != swf::errNone) return 0;
    def.releaseInput();
    CountingContext context;
    {
        swf::player p(&def);
        p.resume(0);
        for (uint32_t i = 1; i <= 300; ++i) {
            if (i == 150) {
                p.pause();
                p.gotoFrame(uint16_t(i % 7));
                p.resume(i * 40);
            }
            p.render(&context, i * 40);
            sound.advance();
        }
    }
    return 0;
}
