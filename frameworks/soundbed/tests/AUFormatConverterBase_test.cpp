/*
 * Runs the format converter against a provider made in memory, so the expected samples are known.
 * BigEndianVoice hands out short pieces, drain() pulls slices of 512 frames until a non-zero
 * status comes, and the tests compare what was collected with the provider's own counters or with
 * a single resample of the whole sound. Since pieces of 300 and slices of 512 do not line up,
 * frames have to be carried over from call to call. Render quality and refused arguments are
 * checked too.
 */
#include "frameworks/soundbed/AUFormatConverterBase.h"

#include "frameworks/soundbed/AUBufferList.h"
#include "platform/audio/Resampler.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// 22050 Hz mono 16-bit big-endian samples, handed out in pieces of at most
// 300 frames from its own storage; it may fail after some pieces.
struct BigEndianVoice final : AURawDataProviderBase {
    static constexpr size_t kFrames = 5000;
    std::vector<int16_t> values;
    std::vector<uint8_t> stored;
    size_t at = 0;
    // A negative failAfter turns failing off, and then pieces is not counted either, because the
    // && in GetRawData stops early.
    int pieces = 0, failAfter = -1, resets = 0;

    BigEndianVoice() {
        for (size_t i = 0; i < kFrames; ++i) {
            const auto v = int16_t(std::lround(12000 * std::sin(0.07 * double(i))));
            values.push_back(v);
            // High byte first. The cast to uint16_t makes the shift work on the bit pattern of
            // negative values: -2 is 0xFFFE and is stored as FF FE.
            stored.push_back(uint8_t(uint16_t(v) >> 8));
            stored.push_back(uint8_t(v));
        }
    }
    static CAStreamBasicDescription format() {
        return plat::makePCMStreamFormat(22050, 1, 16, false, true, true);
    }
    OSStatus Reset() override {
        at = 0;
        ++resets;
        return 0;
    }
    OSStatus GetRawData(const plat::UnitTimeStamp&, uint32_t& frames, plat::UnitBufferList& list,
                        void*) override {
        // With failAfter 4 the calls that see pieces at 0, 1, 2 and 3 deliver, and the fifth fails
        // with no frames, so at most 4 * 300 = 1200 frames are given.
        if (failAfter >= 0 && pieces++ >= failAfter) {
            frames = 0;
            return -36;
        }
        // Once at reaches kFrames the minimum is 0, and zero frames with status 0 is how this
        // provider tells its end. Asked for 300 or more each time, it gives 16 full pieces and
        // then 200 frames.
        frames = uint32_t(std::min<size_t>({frames, 300, kFrames - at}));
        list.count = 1;
        list.buffers[0] = {1, frames * 2, stored.data() + at * 2};
        at += frames;
        return 0;
    }
};

struct Drained {
    std::vector<float> left, right;
    OSStatus last = 0;
};

Drained drain(AUFormatConverterBase& converter) {
    const CAStreamBasicDescription canonical;
    AUBufferList buffers;
    buffers.Allocate(canonical, 512);
    Drained d;
    bool shortSeen = false;
    for (;;) {
        uint32_t frames = 512;
        plat::UnitBufferList& list = buffers.PrepareBuffer(canonical, 512);
        d.last = converter.FillBufferList(plat::sampleTimeStamp(0), frames, list);
        EXPECT_EQ(list.buffers[0].byteSize, frames * 4);
        const auto* l = static_cast<const float*>(list.buffers[0].data);
        const auto* r = static_cast<const float*>(list.buffers[1].data);
        d.left.insert(d.left.end(), l, l + frames);
        d.right.insert(d.right.end(), r, r + frames);
        if (d.last != 0) {
            // The end or an error comes alone: frames converted before it must already have been
            // returned with status 0.
            EXPECT_EQ(frames, 0u);
            return d;
        }
        // Only the source's last frames come short, just before the end.
        EXPECT_FALSE(shortSeen);
        shortSeen = frames < 512;
    }
}

TEST(AUFormatConverterBase, BigEndianMonoAt22050BecomesCanonicalStereoAt44100) {
    BigEndianVoice voice;
    std::unique_ptr<AUFormatConverterBase> converter(
        AUFormatConverterBase::Create(&voice, BigEndianVoice::format(), CAStreamBasicDescription{}));
    ASSERT_TRUE(converter);
    const Drained out = drain(*converter);
    EXPECT_EQ(out.last, -39);
    // Twice the frames, give or take the filter's delay.
    EXPECT_NEAR(double(out.left.size()), 2.0 * BigEndianVoice::kFrames, 64);
    EXPECT_EQ(out.left, out.right);

    // None lost: what one whole resample of the same sound gives.
    std::vector<float> floats, whole;
    for (int16_t v : voice.values)
        floats.push_back(v / 32768.0f);
    ASSERT_EQ(plat::resample(floats, 1, 22050, 44100, whole), plat::kAudioOK);
    ASSERT_EQ(out.left.size(), whole.size());
    for (size_t i = 0; i < whole.size(); ++i)
        ASSERT_NEAR(out.left[i], whole[i], 1e-3) << "frame " << i;

    // And again from the start.
    EXPECT_EQ(converter->Reset(), 0);
    // The converter's Reset has to reach the provider exactly once; without the rewind the second
    // drain would find the voice at its end.
    EXPECT_EQ(voice.resets, 1);
    EXPECT_EQ(drain(*converter).left.size(), whole.size());
}

TEST(AUFormatConverterBase, AProvidersFailureIsAnsweredAfterWhatItGave) {
    BigEndianVoice voice;
    voice.failAfter = 4;
    std::unique_ptr<AUFormatConverterBase> converter(
        AUFormatConverterBase::Create(&voice, BigEndianVoice::format(), CAStreamBasicDescription{}));
    ASSERT_TRUE(converter);
    const Drained out = drain(*converter);
    EXPECT_EQ(out.last, -36);
    EXPECT_GT(voice.at, 0u);
    // voice.at counts the source frames really given, so the expected length follows from it and
    // not from kFrames.
    EXPECT_NEAR(double(out.left.size()), 2.0 * double(voice.at), 64);
}

TEST(AUFormatConverterBase, QualityIsAppliedAtOnce) {
    BigEndianVoice voice;
    std::unique_ptr<AUFormatConverterBase> converter(
        AUFormatConverterBase::Create(&voice, BigEndianVoice::format(), CAStreamBasicDescription{}));
    ASSERT_TRUE(converter);
    EXPECT_EQ(converter->GetRenderQuality(), 127u);
    EXPECT_EQ(converter->SetRenderQuality(0), 0);
    EXPECT_EQ(converter->GetRenderQuality(), 0u);
    EXPECT_EQ(converter->SetRenderQuality(128), -50);
    EXPECT_EQ(converter->GetRenderQuality(), 0u);
    EXPECT_NEAR(double(drain(*converter).left.size()), 2.0 * BigEndianVoice::kFrames, 64);
}

TEST(AUFormatConverterBase, RefusesListsAndFormatsThatDoNotFit) {
    BigEndianVoice voice;
    CAStreamBasicDescription notPCM;
    notPCM.mFormatID = plat::unitCode("aac ");
    EXPECT_EQ(AUFormatConverterBase::Create(&voice, notPCM, CAStreamBasicDescription{}), nullptr);
    EXPECT_EQ(AUFormatConverterBase::Create(nullptr, BigEndianVoice::format(),
                                            CAStreamBasicDescription{}),
              nullptr);

    std::unique_ptr<AUFormatConverterBase> converter(
        AUFormatConverterBase::Create(&voice, BigEndianVoice::format(), CAStreamBasicDescription{}));
    ASSERT_TRUE(converter);
    float one[512], two[512];
    // One buffer where the stereo output needs two; the refusal also has to set frames to 0.
    plat::UnitBufferList single{1, {{1, sizeof one, one}}};
    uint32_t frames = 512;
    EXPECT_EQ(converter->FillBufferList(plat::sampleTimeStamp(0), frames, single), -50);
    EXPECT_EQ(frames, 0u);
    // The buffer count fits here, but 100 bytes hold only 25 floats while 512 frames need 2048
    // bytes.
    plat::UnitBufferList small{2, {{1, 100, one}, {1, 100, two}}};
    frames = 512;
    EXPECT_EQ(converter->FillBufferList(plat::sampleTimeStamp(0), frames, small), -50);
}

} // namespace
