#pragma once
// The voice brushes on the brushes' small canvas: the headless microphone
// on the test's virtual clock (silence, or one of the test sounds), the main
// run loop turned so that the monitor's timer ticks, and a brush whose
// analysis a test scripts.

#include "painting/tests/brushes/BrushFixture.h"

#include "painting/brushes/RVoiceBrush.h"

#include "audio/VoiceInputMonitor.h"
#include "platform/audio/headless_capture.h"
#include "platform/core/runloop/RunLoop.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace painttest {

// A brush that hears what the test says instead of its monitor's
// analysis: the loudest band, its level and the spectrum.
template <class Brush> struct ScriptedVoice : Brush {
    void AnalyseVoice(uint16_t* band, uint16_t* level) override {
        std::fill(std::begin(this->mSpectrum), std::end(this->mSpectrum), 0);
        for (size_t i = 0; i < spectrum.size() && i < Pictorion::RVoiceBrush::kBands; ++i)
            this->mSpectrum[i] = spectrum[i];
        *band = heardBand;
        *level = heardLevel;
    }
    void hear(uint16_t band, uint16_t level) {
        heardBand = band;
        heardLevel = level;
        spectrum.assign(size_t(band) + 1, 0);
        spectrum[band] = level;
    }
    uint16_t heardBand = 0, heardLevel = 0;
    std::vector<uint16_t> spectrum;
};

class VoiceTest : public BrushTest {
  protected:
    void SetUp() override {
        BrushTest::SetUp();
        hear(nullptr);
        std::srand(11);
        ::srandom(11);
    }
    void TearDown() override {
        BrushTest::TearDown();
        audioSetCaptureDevice(nullptr);
    }
    // The microphone hears the named test sound from the start of each
    // stroke; none: silence.
    plat::HeadlessCaptureDevice& hear(const char* sound) {
        auto device = sound ? std::make_unique<plat::HeadlessCaptureDevice>(
                                  *clock, std::string(DAUBERY_VOICE_SOUNDS) + "/" + sound + ".wav")
                            : std::make_unique<plat::HeadlessCaptureDevice>(*clock);
        plat::HeadlessCaptureDevice& kept = *device;
        audioSetCaptureDevice(std::move(device));
        return kept;
    }
    // The main run loop turned for the time: the monitor's ticks run.
    void turn(int ms) {
        plat::RunLoop& loop = plat::RunLoop::main();
        loop.runUntil(plat::kDefaultMode, loop.now() + std::chrono::milliseconds(ms),
                      [] { return false; });
    }
    // A press, moves every 20 ms of turned time over the points, a release.
    void voiceStroke(const std::vector<int32_t>& points, int restMs = 0) {
        driver.press(points.front());
        for (size_t i = 1; i < points.size(); ++i) {
            turn(20);
            driver.move(points[i]);
        }
        for (int t = 0; t < restMs; t += 20) {
            turn(20);
            driver.move(points.back());
        }
        driver.release(points.back());
    }
    // The canvas pixels that are no longer white.
    int painted() const {
        int n = 0;
        for (uint32_t p : canvasPixels())
            n += (p & 0xFFFFFF) != 0xFFFFFF;
        return n;
    }
    // The bounds of the painted pixels (empty when none).
    dcRect paintedBounds() const {
        dcRect b{32767, 32767, -32768, -32768};
        for (int y = canvasArea.top; y < canvasArea.bottom; ++y)
            for (int x = canvasArea.left; x < canvasArea.right; ++x)
                if ((canvasPixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                    b = {std::min<int16_t>(b.left, int16_t(x)), std::min<int16_t>(b.top, int16_t(y)),
                         std::max<int16_t>(b.right, int16_t(x + 1)),
                         std::max<int16_t>(b.bottom, int16_t(y + 1))};
        return b.left > b.right ? dcRect{} : b;
    }
    // A horizontal path across the canvas, a point every `step` pixels.
    std::vector<int32_t> across(int y, int from, int to, int step) {
        std::vector<int32_t> points;
        for (int x = from; x <= to; x += step)
            points.push_back(at(x, y));
        return points;
    }
};

} // namespace painttest
