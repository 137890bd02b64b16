/*
 * Checks the AU helpers that judge, translate and compare stream formats. The central test takes
 * each row of a table from a SoundComponentData to a stream format and back, starting the return
 * trip from the produced format alone, so a detail lost on the way shows up as a difference. The
 * others pin down which layouts count as canonical, which descriptions are refused and which
 * differences equality ignores.
 */
#include "frameworks/soundbed/AUFormats.h"

#include <gtest/gtest.h>

namespace {

using plat::makePCMStreamFormat;

uint32_t codeOf(const char* text) {
    // First character in the highest byte, so "sowt" becomes 0x736F7774. Going through uint8_t
    // keeps a char above 127 from spreading its sign over the other bytes. The text needs four
    // characters, the blank in "raw " included.
    return uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 |
           uint32_t(uint8_t(text[2])) << 8 | uint32_t(uint8_t(text[3]));
}

TEST(AUFormats, OnlyFloatOneBufferPerChannelIsCanonical) {
    EXPECT_TRUE(AU::StreamFormatIsCanonical(CAStreamBasicDescription{}));
    // Rate and channel count do not matter; the refused formats below differ in interleaving,
    // sample type, width or byte order.
    EXPECT_TRUE(AU::StreamFormatIsCanonical(makePCMStreamFormat(22050, 1, 32, true, false)));
    EXPECT_FALSE(AU::StreamFormatIsCanonical(makePCMStreamFormat(44100, 2, 32, true, true)));
    EXPECT_FALSE(AU::StreamFormatIsCanonical(makePCMStreamFormat(44100, 2, 16, false, false)));
    EXPECT_FALSE(AU::StreamFormatIsCanonical(makePCMStreamFormat(44100, 2, 64, true, false)));
    EXPECT_FALSE(AU::StreamFormatIsCanonical(makePCMStreamFormat(44100, 2, 32, true, false, true)));
}

// One table drives both directions of the classic description.
TEST(AUFormats, SoundComponentDataGoesToAStreamFormatAndBack) {
    struct Case {
        const char* code;
        int16_t channels, bits;
        double rate;
        bool isFloat, bigEndian, signedInt;
        // Channels times bytes per sample, as the samples are packed: in24 in stereo gives 2 * 3 =
        // 6.
        uint32_t bytesPerFrame;
    };
    // One code can give different flags by width: twos is big-endian at 16 bits but is not flagged
    // so at 8, where a sample has no byte order.
    const Case cases[] = {
        {"sowt", 2, 16, 44100, false, false, true, 4}, {"twos", 1, 16, 22050, false, true, true, 2},
        {"raw ", 1, 8, 11025, false, false, false, 1}, {"twos", 2, 8, 8000, false, false, true, 2},
        {"in24", 2, 24, 48000, false, true, true, 6},  {"in32", 1, 32, 32000, false, true, true, 4},
        {"fl32", 2, 32, 44100, true, true, false, 8},  {"fl64", 1, 64, 22050, true, true, false, 8},
        {"sowt", 2, 24, 44100, false, false, true, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " " << c.bits);
        SoundComponentData data;
        data.format = codeOf(c.code);
        data.numChannels = c.channels;
        data.sampleSize = c.bits;
        // Rates are 16.16 fixed point. 44100 * 65536 = 2890137600 fits an unsigned 32-bit value
        // but not a signed one, and 96000 * 65536 = 6291456000 fits neither.
        data.sampleRate = uint32_t(c.rate * 65536);
        CAStreamBasicDescription format;
        ASSERT_TRUE(AU::SoundComponentDataToStreamFormat(data, format));
        EXPECT_EQ(format.mSampleRate, c.rate);
        EXPECT_TRUE(format.isPCM());
        EXPECT_TRUE(format.isInterleaved());
        EXPECT_EQ(format.isFloat(), c.isFloat);
        EXPECT_EQ(format.isBigEndian(), c.bigEndian);
        EXPECT_EQ((format.mFormatFlags & plat::kStreamFlagSignedInteger) != 0, c.signedInt);
        EXPECT_EQ(format.mChannelsPerFrame, uint32_t(c.channels));
        EXPECT_EQ(format.mBitsPerChannel, uint32_t(c.bits));
        EXPECT_EQ(format.mBytesPerFrame, c.bytesPerFrame);

        SoundComponentData back;
        ASSERT_TRUE(AU::StreamFormatToSoundComponentData(format, back));
        EXPECT_EQ(back.format, data.format);
        EXPECT_EQ(back.numChannels, data.numChannels);
        EXPECT_EQ(back.sampleSize, data.sampleSize);
        EXPECT_EQ(back.sampleRate, data.sampleRate);
    }
}

TEST(AUFormats, WhatTheClassicDescriptionCannotSay) {
    SoundComponentData out;
    EXPECT_FALSE(AU::StreamFormatToSoundComponentData(CAStreamBasicDescription{}, out));
    EXPECT_FALSE(AU::StreamFormatToSoundComponentData(
        makePCMStreamFormat(96000, 2, 16, false, true), out)); // beyond 16.16
    EXPECT_FALSE(AU::StreamFormatToSoundComponentData(
        makePCMStreamFormat(44100, 2, 32, true, true), out)); // little-endian float
    CAStreamBasicDescription format;
    SoundComponentData unknown;
    // The remaining fields are set to usable values, so that the refusal comes from the code.
    unknown.format = plat::unitCode("abcd");
    unknown.numChannels = 1;
    unknown.sampleSize = 16;
    unknown.sampleRate = 44100u << 16;
    EXPECT_FALSE(AU::SoundComponentDataToStreamFormat(unknown, format));
    unknown.format = kSoundFormatRaw; // 16-bit offset binary does not exist
    EXPECT_FALSE(AU::SoundComponentDataToStreamFormat(unknown, format));
}

TEST(AUFormats, EqualFormatsHaveTheSameLayout) {
    const CAStreamBasicDescription canonical;
    CAStreamBasicDescription other = canonical;
    // Reserved content is no part of the layout, so it must not break equality; the rate changed
    // below does.
    other.mReserved = 7;
    EXPECT_TRUE(AU::StreamFormatsEqual(canonical, other));
    other.mSampleRate = 22050;
    EXPECT_FALSE(AU::StreamFormatsEqual(canonical, other));
    // One channel: in one buffer or "one per channel" is the same.
    EXPECT_TRUE(AU::StreamFormatsEqual(makePCMStreamFormat(44100, 1, 32, true, true),
                                       makePCMStreamFormat(44100, 1, 32, true, false)));
    EXPECT_FALSE(AU::StreamFormatsEqual(makePCMStreamFormat(44100, 2, 32, true, true),
                                        makePCMStreamFormat(44100, 2, 32, true, false)));
}

} // namespace
