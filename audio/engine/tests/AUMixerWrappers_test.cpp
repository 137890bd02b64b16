/*
 * Checks how pan and volume settings reach a stereo mixer's input buses, and how the paners turn a
 * pan into a gain for each channel. The mixer tests set a wrapper's fields or a page position,
 * then read the bus back from the mixer itself. The paner tests render all-ones sound in place, so
 * an output sample equals the gain applied to it. A paner gets its quality first, then its ramp
 * buffer, then a pan; the next render carries the change and the one after it holds the new pan.
 */
#include "audio/engine/AUMixerWrappers.h"
#include "audio/engine/AUPaner.h"

#include "platform/audiounit/StereoMixerUnit.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Starts from -1, a value no pan or volume here takes, so a read that leaves v alone also fails
// the caller's comparison. The check in here is non-fatal and the test goes on.
float busParameter(plat::UnitBase& mixer, uint32_t id, uint32_t bus) {
    float v = -1;
    EXPECT_EQ(mixer.getParameter(id, plat::kUnitScopeInput, bus, v), plat::kUnitOK);
    return v;
}

TEST(AUMixerWrapper, SetsItsBusAndStartsCentredAtFullVolume) {
    plat::StereoMixerUnit mixer;
    // A pan already on the bus shows that the wrapper's fields start at fixed values and are not
    // read from the mixer.
    mixer.setParameter(plat::kMixerParamPan, plat::kUnitScopeInput, 5, 0.9f);
    AUMixerWrapper w(&mixer, 5);
    EXPECT_EQ(w.mPan, 0.5f);
    EXPECT_EQ(w.mVolume, 1.f);
    w.mPan = 0.25f;
    w.ApplyPan();
    w.mVolume = 0.5f;
    w.ApplyVolume();
    EXPECT_EQ(busParameter(mixer, plat::kMixerParamPan, 5), 0.25f);
    EXPECT_EQ(busParameter(mixer, plat::kMixerParamVolume, 5), 0.5f);
    EXPECT_EQ(busParameter(mixer, plat::kMixerParamPan, 4), 0.5f);
    // Making a wrapper for a bus the mixer lacks does not throw, which is why this stands outside
    // the try block. The mixer's error comes out of ApplyPan as an exception.
    AUMixerWrapper outside(&mixer, 64);
    try {
        outside.ApplyPan();
        ADD_FAILURE() << "bus 64 taken";
    } catch (const CAException& e) {
        EXPECT_EQ(e.status(), plat::kUnitErrInvalidElement);
    }
}

TEST(AUPseudo2DHalfMixer, PagePointsGiveHalfTheMixersRange) {
    plat::StereoMixerUnit mixer;
    std::unique_ptr<AUPseudo2DHalfMixer> m(CreatePseudo2DHalfMixer(&mixer, 2));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->mMode, 1);
    struct Case {
        double x, y;
        float pan;
    };
    // The pans fit 0.25 + 0.5 * x / 800 with x held to 0..800: x = 200 gives 0.25 + 0.125 = 0.375,
    // and 5000 counts as 800, giving 0.75. The y values vary without moving the pan.
    const Case cases[] = {{-300, 50, 0.25f}, {0, 300, 0.25f},  {200, 700, 0.375f},
                          {400, 300, 0.5f},  {800, 0, 0.75f}, {5000, -20, 0.75f}};
    for (const Case& c : cases) {
        m->SetPosition(c.x, c.y);
        EXPECT_FLOAT_EQ(busParameter(mixer, plat::kMixerParamPan, 2), c.pan) << c.x;
    }
    try {
        m->SetMode(3);
        ADD_FAILURE() << "mode 3 taken";
    } catch (const CAException& e) {
        EXPECT_EQ(e.status(), -222222);
    }
}

// --- paners ---

constexpr uint32_t kFrames = 32;

// Runs a paner over all-ones stereo of `frames` frames; channel c of frame i
// is at [c][i].
struct Rendered {
    std::vector<float> left, right;
};

Rendered process(AUPaner& p, bool interleaved, uint32_t frames) {
    Rendered r;
    std::vector<float> storage(frames * 2, 1.f);
    plat::UnitBufferList list;
    if (interleaved) {
        list.count = 1;
        // Eight bytes a frame: two channels of 4-byte floats in a single buffer.
        list.buffers[0] = {2, frames * 8, storage.data()};
    } else {
        list.count = 2;
        list.buffers[0] = {1, frames * 4, storage.data()};
        // The right channel is the second half of the same storage, so frame i lies at
        // storage[frames + i].
        list.buffers[1] = {1, frames * 4, storage.data() + frames};
    }
    // Input and output are the same list, so the paner must work in place.
    p.Process(list, list, frames);
    for (uint32_t i = 0; i < frames; ++i) {
        r.left.push_back(interleaved ? storage[2 * i] : storage[i]);
        r.right.push_back(interleaved ? storage[2 * i + 1] : storage[frames + i]);
    }
    return r;
}

struct Expect {
    uint32_t frame;
    float left, right;
};
// The pan itself moves in equal steps and the gains follow from it: left is min(1, 2 * (1 - pan)),
// right is min(1, 2 * pan). From 0.2 to 0.8 in 8 steps, each adds 0.075, so frame 10 (step 5) has
// pan 0.575 and left gain 0.85. A render shorter than the ramp drops the rest of it, and the next
// one starts at the final pan.
struct PanCase {
    const char* what;
    float from, to;
    uint32_t frames; // of the render after the change
    std::vector<Expect> expect;
    std::vector<Expect> next; // of a further render of kFrames
};

// Quality 0: 16-frame ramps, gains stepping every second frame.
const PanCase kPanCases[] = {
    {"centre stays untouched", 0.5f, 0.5f, kFrames, {{0, 1, 1}, {31, 1, 1}}, {}},
    {"back to centre ramps the right side up", 0.2f, 0.5f, kFrames,
     {{0, 1, 0.4f}, {1, 1, 0.4f}, {2, 1, 0.475f}, {14, 1, 0.925f}, {15, 1, 0.925f}, {16, 1, 1}},
     {{0, 1, 1}}},
    {"pan 0 silences the right", 0.5f, 0.f, kFrames,
     {{0, 1, 1}, {2, 1, 0.875f}, {15, 1, 0.125f}, {16, 1, 0}, {31, 1, 0}},
     {{0, 1, 0}}},
    {"pan 1 silences the left", 0.5f, 1.f, kFrames, {{15, 0.125f, 1}, {16, 0, 1}}, {{0, 0, 1}}},
    {"0.2 to 0.8 ramps across", 0.2f, 0.8f, kFrames,
     {{0, 1, 0.4f}, {2, 1, 0.55f}, {7, 1, 0.85f}, {8, 1, 1}, {10, 0.85f, 1}, {15, 0.55f, 1},
      {16, 0.4f, 1}, {31, 0.4f, 1}},
     {{0, 0.4f, 1}}},
    {"a short render cuts the ramp", 0.5f, 0.f, 8,
     {{0, 1, 1}, {6, 1, 0.625f}, {7, 1, 0.625f}},
     {{0, 1, 0}, {31, 1, 0}}},
};

TEST(AUPaner, PanChangesAndTheirRamps) {
    for (const PanCase& c : kPanCases) {
        for (bool interleaved : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (interleaved ? ", interleaved" : ", one per channel"));
            std::unique_ptr<AUPaner> p;
            if (interleaved)
                p = std::make_unique<AUInterleavedScalarPaner>();
            else
                p = std::make_unique<AUNonInterleavedScalarPaner>();
            p->mRenderQuality = 0;
            // Settle at the first pan.
            p->AllocateRamp(kFrames);
            p->SetPan(c.from);
            // This render's result is dropped. Its 32 frames outlast the 16-frame ramp, so the
            // change measured below starts exactly from c.from.
            process(*p, interleaved, kFrames);
            p->SetPan(c.to);
            const Rendered r = process(*p, interleaved, c.frames);
            for (const Expect& e : c.expect) {
                EXPECT_NEAR(r.left[e.frame], e.left, 1e-6) << "frame " << e.frame;
                EXPECT_NEAR(r.right[e.frame], e.right, 1e-6) << "frame " << e.frame;
            }
            const Rendered n = process(*p, interleaved, kFrames);
            for (const Expect& e : c.next) {
                EXPECT_NEAR(n.left[e.frame], e.left, 1e-6) << "next, frame " << e.frame;
                EXPECT_NEAR(n.right[e.frame], e.right, 1e-6) << "next, frame " << e.frame;
            }
        }
    }
}

TEST(AUPaner, RampLengthsByQualityLimitedToTheBuffer) {
    struct Case {
        uint32_t quality, frames, length;
    };
    // Five qualities (0, 32, 64, 96, 127) have a ramp, doubling from 16 to 512 frames; the values
    // 1 and 126 in between get none. A render size too small for the ramp cuts it, here to a
    // multiple of 8: 100 gives 96 and 12 gives 8.
    const Case cases[] = {{0, 512, 16},   {32, 512, 64},  {64, 512, 128}, {96, 512, 256},
                          {127, 1024, 512}, {127, 100, 96}, {1, 512, 0},    {126, 512, 0},
                          {0, 12, 8}};
    for (const Case& c : cases) {
        AUNonInterleavedScalarPaner p;
        p.mRenderQuality = c.quality;
        p.AllocateRamp(c.frames);
        EXPECT_EQ(p.mRampLength, c.length) << "quality " << c.quality << ", " << c.frames;
        // The ramp buffer holds one entry for each frame of the ramp.
        EXPECT_EQ(p.mRamp.size(), c.length);
    }
}

TEST(AUPaner, OnlyCanonicalStereoGetsAPaner) {
    const auto stereo = plat::makePCMStreamFormat(44100, 2, 32, true, false);
    // The caller owns the paner it gets, hence the unique_ptr.
    std::unique_ptr<AUPaner> p(CreatePaner(stereo));
    EXPECT_NE(dynamic_cast<AUNonInterleavedScalarPaner*>(p.get()), nullptr);
    // Refused formats give null, not an exception: one channel, 16-bit samples that are not
    // floats, and a format that differs from the accepted one in the last flag alone.
    for (const auto& f : {plat::makePCMStreamFormat(44100, 1, 32, true, false),
                          plat::makePCMStreamFormat(44100, 2, 16, false, false),
                          plat::makePCMStreamFormat(44100, 2, 32, true, true)})
        EXPECT_EQ(CreatePaner(f), nullptr);
    DeletePaner(nullptr);
}

TEST(AUPaner, ScaleChannelTouchesOneChannel) {
    std::vector<float> s(8, 1.f);
    // Starting at the second sample with a stride of 2, four frames cover indices 1, 3, 5 and 7,
    // the right channel.
    AUInterleavedScalarPaner::ScaleChannel(4, 0.5f, s.data() + 1, 2);
    EXPECT_EQ(s, (std::vector<float>{1, 0.5f, 1, 0.5f, 1, 0.5f, 1, 0.5f}));
}

} // namespace
