/*
 * Checks and translates stream formats field by field. The three conversions test before they
 * write, so a false return leaves the caller's output as it was. Going to the classic description
 * and back keeps the sound layout but not always the code, since some layouts have two codes and
 * one of them is picked.
 */
#include "frameworks/soundbed/AUFormats.h"

#include <cmath>

namespace AU {

using namespace plat;

bool StreamFormatIsCanonical(const CAStreamBasicDescription& f) {
    // The aligned-high flag is ignored because a 32-bit sample fills its 4 bytes and leaves
    // nothing to align. Four bytes per frame holds for any channel count, as each channel has its
    // own buffer.
    return f.mFormatID == kStreamLinearPCM &&
           (f.mFormatFlags & ~kStreamFlagAlignedHigh) == kStreamCanonicalFlags &&
           f.mBitsPerChannel == 32 && f.mBytesPerFrame == 4 && f.mBytesPerPacket == 4 &&
           f.mFramesPerPacket == 1 && f.mChannelsPerFrame > 0;
}

namespace {

// One in 16.16 fixed point: 44100 Hz is stored as 2890137600, which needs the field to be
// unsigned.
constexpr double kFixedOne = 65536.0;

} // namespace

bool SoundComponentDataToStreamFormat(const SoundComponentData& d, CAStreamBasicDescription& out) {
    if (d.numChannels <= 0 || d.sampleRate == 0) return false;
    const double rate = d.sampleRate / kFixedOne;
    const auto channels = uint32_t(d.numChannels);
    const auto bits = uint32_t(d.sampleSize);
    switch (d.format) {
    case kSoundFormatRaw:
        if (bits != 8) return false;
        out = makePCMStreamFormat(rate, channels, 8, false, true);
        out.mFormatFlags &= ~kStreamFlagSignedInteger; // offset binary
        return true;
    case kSoundFormatTwos:
    case kSoundFormatSowt:
        if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
        // Byte order means nothing for one byte, so 8-bit 'twos' and 'sowt' give the same format.
        out = makePCMStreamFormat(rate, channels, bits, false, true,
                                  d.format == kSoundFormatTwos && bits > 8);
        return true;
    // The code alone fixes the width for these and the floats; sampleSize is not looked at.
    case kSoundFormatInt24:
    case kSoundFormatInt32:
        out = makePCMStreamFormat(rate, channels, d.format == kSoundFormatInt24 ? 24 : 32, false,
                                  true, true);
        return true;
    case kSoundFormatFloat32:
    case kSoundFormatFloat64:
        out = makePCMStreamFormat(rate, channels, d.format == kSoundFormatFloat32 ? 32 : 64, true,
                                  true, true);
        return true;
    default:
        return false;
    }
}

bool StreamFormatToSoundComponentData(const CAStreamBasicDescription& f, SoundComponentData& out) {
    if (!f.isPCM() || f.mChannelsPerFrame == 0 || f.mChannelsPerFrame > 0x7FFF) return false;
    // The classic description has only interleaved samples; a single channel is the same either
    // way.
    if (!f.isInterleaved() && f.mChannelsPerFrame > 1) return false;
    const double fixed = std::round(f.mSampleRate * kFixedOne);
    // The rate must stay below 65536 Hz: 48000 becomes 3145728000 and fits, 96000 becomes
    // 6291456000 and is refused. NaN fails the first test.
    if (!(fixed > 0) || fixed > double(UINT32_MAX)) return false;
    const uint32_t bits = f.mBitsPerChannel;
    const bool signedInt = (f.mFormatFlags & kStreamFlagSignedInteger) != 0;
    uint32_t code = 0;
    if (f.isFloat()) {
        if (!f.isBigEndian() || (bits != 32 && bits != 64)) return false;
        code = bits == 32 ? kSoundFormatFloat32 : kSoundFormatFloat64;
    } else if (bits == 8) {
        code = signedInt ? kSoundFormatTwos : kSoundFormatRaw;
    } else if (!signedInt || (bits != 16 && bits != 24 && bits != 32)) {
        return false;
    } else if (!f.isBigEndian()) {
        code = kSoundFormatSowt;
    } else {
        // A 'twos' description with 24 or 32 bits comes back from here as 'in24' or 'in32'.
        code = bits == 16 ? kSoundFormatTwos : bits == 24 ? kSoundFormatInt24 : kSoundFormatInt32;
    }
    out = SoundComponentData{};
    out.format = code;
    out.numChannels = int16_t(f.mChannelsPerFrame);
    out.sampleSize = int16_t(bits);
    out.sampleRate = uint32_t(fixed);
    return true;
}

bool StreamFormatsEqual(const CAStreamBasicDescription& a, const CAStreamBasicDescription& b) {
    // The flag is dropped on each side by its own channel count; differing counts are still told
    // apart below.
    auto flags = [](const CAStreamBasicDescription& f) {
        return f.mChannelsPerFrame == 1 ? f.mFormatFlags & ~kStreamFlagNonInterleaved
                                        : f.mFormatFlags;
    };
    return a.mSampleRate == b.mSampleRate && a.mFormatID == b.mFormatID && flags(a) == flags(b) &&
           a.mBytesPerPacket == b.mBytesPerPacket && a.mFramesPerPacket == b.mFramesPerPacket &&
           a.mBytesPerFrame == b.mBytesPerFrame && a.mChannelsPerFrame == b.mChannelsPerFrame &&
           a.mBitsPerChannel == b.mBitsPerChannel;
}

bool PcmFormatOf(const CAStreamBasicDescription& f, PcmFormat& out) {
    if (!f.isPCM() || f.mFramesPerPacket != 1 || f.mChannelsPerFrame == 0) return false;
    PcmFormat p;
    p.rate = f.mSampleRate;
    p.channels = int(std::min<uint32_t>(f.mChannelsPerFrame, 0x7FFF));
    p.bigEndian = f.isBigEndian();
    p.interleaved = f.isInterleaved();
    const bool signedInt = (f.mFormatFlags & kStreamFlagSignedInteger) != 0;
    switch (f.mBitsPerChannel) {
    case 8:
        if (f.isFloat()) return false;
        p.sample = signedInt ? PcmSample::int8 : PcmSample::uint8;
        break;
    case 16:
        if (f.isFloat() || !signedInt) return false;
        p.sample = PcmSample::int16;
        break;
    // A 24-bit sample stored in 4 bytes passes here and is turned away at the end, since packed it
    // takes 3.
    case 24:
        if (f.isFloat() || !signedInt) return false;
        p.sample = PcmSample::int24;
        break;
    case 32:
        if (!f.isFloat() && !signedInt) return false;
        p.sample = f.isFloat() ? PcmSample::float32 : PcmSample::int32;
        break;
    case 64:
        if (!f.isFloat()) return false;
        p.sample = PcmSample::float64;
        break;
    default:
        return false;
    }
    // The stored frame must be exactly the packed samples.
    if (f.mBytesPerFrame != p.planeFrameBytes() || !p.valid()) return false;
    out = p;
    return true;
}

} // namespace AU
