/*
 * Plays a Flash movie off screen and captures chosen frames as pictures, singly or side by side in
 * one strip. The bytes are parsed into a definition, a player steps through it without drawing,
 * and each wanted frame is then drawn into a shared pixel buffer and copied out. Movie time and
 * the fake sound clock advance together by one period a step. The sound set-up is made at the
 * first drawing and serves the whole process, while counting frames needs only the parse.
 */
#include "tools/swfc/MovieFrames.h"

#include "tools/common/SourceLine.h"

#include "audio/audioLayer.h"
#include "flash/host/host.h"
#include "flash/swf/movieDef.h"
#include "flash/swf/player.h"
#include "flash/swf/quartzRenderingContext.h"
#include "framework/events/wkxTask.h"
#include "framework/events/wkxToolbox.h"
#include "framework/memory/memory.h"
#include "platform/audio/null_device.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace swfc {

namespace {

// Sounds go through the program's host to a silent device on a fake clock:
// the movie's timeline runs as it does in the program.
struct QuietSound {
    QuietSound() {
        wkxInitToolbox();
        memInit();
        auto d = std::make_unique<plat::NullAudioDevice>(clock);
        // The sound layer takes ownership of the device, so a plain pointer is kept for pumping
        // it.
        device = d.get();
        audioLayerStartupWith(std::move(d));
        std::atexit([] { audioLayerShutdown(); });
        swf::setHost(&Pictorion::theHost());
    }
    // The clock moves first, so the device and then the tasks see the new time.
    void advance(uint32_t ms) {
        clock.advance(std::chrono::milliseconds(ms));
        device->pump();
        wkxRunAllTasks();
    }
    plat::VirtualClock clock;
    plat::NullAudioDevice* device = nullptr;
};

// Never destroyed: the sound layer's shutdown at exit still uses its clock.
QuietSound& quietSound() {
    static QuietSound* const sound = new QuietSound;
    return *sound;
}

// A parsed movie with its input. Members are destroyed in reverse order, so def goes before the
// stream it was read from. Check ok before using def.
struct LoadedMovie {
    explicit LoadedMovie(const std::vector<uint8_t>& bytes) {
        // An empty movie still gets a one-byte block, as malloc(0) may return null.
        void* block = std::malloc(bytes.empty() ? 1 : bytes.size());
        if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
        input = std::make_unique<swf::mstream>(block, uint32_t(bytes.size()), 0);
        ok = def.readHeader(*input) == swf::errNone && def.readTags() == swf::errNone;
        def.releaseInput();
    }
    std::unique_ptr<swf::mstream> input;
    swf::movieDef def;
    bool ok = false;
};

} // namespace

// Gives 0 for a movie that cannot be read, where drawMovieFrames throws.
int movieFrameCount(const std::vector<uint8_t>& movie) {
    LoadedMovie m(movie);
    return m.ok ? m.def.frameCount : 0;
}

// Gives one picture per entry of `frames`, in that order. The player is only stepped forward, so
// the numbers should ascend; one already passed yields the frame the player is on.
std::vector<artc::Picture> drawMovieFrames(const std::vector<uint8_t>& movie, const std::vector<int>& frames,
                                           int width, int height) {
    QuietSound& sound = quietSound();
    LoadedMovie m(movie);
    if (!m.ok) throw tools::Failure{"the movie cannot be read"};
    std::vector<uint32_t> px(size_t(width) * size_t(height));
    std::unique_ptr<swf::swfQuartzRenderingContext> ctx(swf::swfQuartzRenderingContext::create());
    if (ctx->attachPixels(px.data(), int16_t(width), int16_t(height), width * 4) != 0)
        throw tools::Failure{"no drawing target"};
    std::vector<artc::Picture> out;
    {
        swf::player p(&m.def);
        p.resume(0);
        const uint32_t period = std::max<uint32_t>(1, p.period());
        uint32_t now = 0;
        // A stopped movie stays on its frame: give up after a few periods without a step.
        for (int want : frames) {
            // Counts steps in a row that left the frame unchanged. Four end the wait, and whatever
            // frame the movie stopped on is drawn for this entry.
            int idle = 0;
            while (p.frameCounter() < want && idle < 4) {
                const uint16_t before = p.frameCounter();
                now += period;
                p.render(nullptr, now);
                sound.advance(period);
                idle = p.frameCounter() == before ? idle + 1 : 0;
            }
            // Clears the previous picture to opaque white, which is also what remains if
            // beginFrame refuses.
            std::fill(px.begin(), px.end(), 0xFFFFFFFFu);
            const swf::rect& f = m.def.frameRect;
            if (ctx->beginFrame(f.xmin, f.ymin, f.xmax, f.ymax, 1)) {
                p.forceRedraw();
                p.render(ctx.get(), now);
                ctx->endFrame();
            }
            artc::Picture pic;
            pic.width = width;
            pic.height = height;
            pic.argb.resize(px.size() * 4);
            for (size_t i = 0; i < px.size(); ++i) {
                const uint32_t v = px[i];
                // Shifts give the order A, R, G, B on any machine: 0xFF336699 is stored as FF 33
                // 66 99.
                pic.argb[4 * i] = uint8_t(v >> 24);
                pic.argb[4 * i + 1] = uint8_t(v >> 16);
                pic.argb[4 * i + 2] = uint8_t(v >> 8);
                pic.argb[4 * i + 3] = uint8_t(v);
            }
            out.push_back(std::move(pic));
        }
    }
    return out;
}

artc::Picture filmStrip(const std::vector<uint8_t>& movie, int width, int height) {
    const int n = std::max(1, movieFrameCount(movie));
    // First, one third, two thirds and last: 30 frames give 1, 10, 20, 30. A two-frame movie gives
    // 1, 1, 1, 2, so there are always four pictures in ascending order.
    std::vector<int> frames{1, std::max(1, n / 3), std::max(1, 2 * n / 3), n};
    const std::vector<artc::Picture> pictures = drawMovieFrames(movie, frames, width, height);
    const int gap = 4;
    artc::Picture strip;
    // Four pictures with a gap before, between and after them: a width of 100 gives 420.
    strip.width = 4 * width + 5 * gap;
    strip.height = height + 2 * gap;
    strip.argb.assign(size_t(strip.width) * strip.height * 4, 0);
    for (size_t i = 0; i < strip.argb.size(); i += 4) strip.argb[i] = 255, strip.argb[i + 1] = strip.argb[i + 2] = strip.argb[i + 3] = 128;
    for (size_t k = 0; k < pictures.size(); ++k)
        for (int y = 0; y < height; ++y)
            std::memcpy(&strip.argb[(size_t(y + gap) * strip.width + size_t(gap + int(k) * (width + gap))) * 4],
                        &pictures[k].argb[size_t(y) * width * 4], size_t(width) * 4);
    return strip;
}

} // namespace swfc
