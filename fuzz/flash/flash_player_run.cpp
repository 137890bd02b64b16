// A movie from outside is loaded and played: resumed, then 300 ticks of
// 40 ms on a fake clock into a context that counts what it is asked to
// draw, with sounds made by a host that plays nothing.

#include "flash/swf/player.h"
#include "flash/swf/renderingContext.h"
#include "flash/swf/sounds.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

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

// Players that pull a few samples, as the sound layer would, and play nothing.
class QuietHost final : public swf::i_host {
  public:
    struct Player final : swf::i_waveplay {
        explicit Player(swf::i_wavedata* d) : data(d) {}
        int32_t addRef() override { return ++refs; }
        int32_t release() override {
            if (--refs > 0) return refs;
            delete this;
            return 0;
        }
        int queryInterface(const char*, void** out) override {
            *out = nullptr;
            return swf::errNoInterface;
        }
        int play(int32_t, int32_t) override {
            uint16_t channels = 0, bits = 0;
            int32_t rate = 0, samples = 0;
            if (data->getFormat(&channels, &bits, &rate, &samples) != 0) return 1;
            int16_t buffer[2 * 64];
            const int32_t n = samples < 64 ? samples : 64;
            if (n > 0) data->readSamples(samples - n, n, buffer);
            return 0;
        }
        int stop() override { return 0; }
        swf::i_wavedata* data;
        int32_t refs = 1;
    };
    int32_t addRef() override { return 0; }
    int32_t release() override { return 0; }
    int queryInterface(const char*, void** out) override {
        *out = nullptr;
        return swf::errNoInterface;
    }
    int createWavePlay(swf::i_waveplay** p, swf::i_wavedata* data) override {
        *p = new Player(data);
        return 0;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 18)) return 0;
    static QuietHost host;
    *swf::hostCell() = &host;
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
        }
    }
    return 0;
}
