/*
 * Runs a pull chain: FillBufferList asks the streaming converter for target frames, and the
 * converter calls back into Pull, which asks the provider for source frames at mPullTime. The
 * callback can return only a count, so Pull leaves a failure in mProviderStatus and gives nothing
 * more until Reset or Seek clears it. Seek only sets the pull time and mDiscard; the dropping
 * itself waits for the next fill.
 */
#include "frameworks/soundbed/AUFormatConverterBase.h"

#include "platform/audiounit/UnitStatus.h"

#include <algorithm>
#include <cmath>

AUFormatConverterBase* AUFormatConverterBase::Create(AURawDataProviderBase* provider,
                                                     const CAStreamBasicDescription& source,
                                                     const CAStreamBasicDescription& target) {
    plat::PcmFormat from, to;
    if (!provider || !AU::PcmFormatOf(source, from) || !AU::PcmFormatOf(target, to))
        return nullptr;
    std::unique_ptr<AUFormatConverterBase> made(new AUFormatConverterBase(provider, source, target));
    // The callback keeps a plain pointer to the object; that holds because the object owns the
    // converter and is neither copied nor moved.
    if (plat::StreamConverter::create(
            from, to, int(kDefaultRenderQuality),
            [self = made.get()](size_t frames, const void** planes) {
                return self->Pull(frames, planes);
            },
            made->mConverter) != plat::kAudioOK)
        return nullptr;
    provider->ApplyMinFrameCount(AURawDataProviderBase::kDefaultInputBufferFrameSize);
    return made.release();
}

void AUFormatConverterBase::Dispose(AUFormatConverterBase* converter) {
    delete converter;
}

AUFormatConverterBase::AUFormatConverterBase(AURawDataProviderBase* provider,
                                             const CAStreamBasicDescription& source,
                                             const CAStreamBasicDescription& target)
    : mProvider(provider), mSource(source), mTarget(target) {}

AUFormatConverterBase::~AUFormatConverterBase() = default;

// The provider's next piece; a failure or a list of the wrong shape ends
// the sound (the failure is answered by the fill).
size_t AUFormatConverterBase::Pull(size_t frames, const void** planes) {
    if (mProviderStatus != 0) return 0;
    uint32_t count = uint32_t(frames);
    mPulled = {};
    const OSStatus status = mProvider->GetRawData(mPullTime, count, mPulled, nullptr);
    if (status != 0) {
        // Running out is not a failure, so it leaves no status behind and the fill answers with
        // the converter's own.
        if (status != plat::kUnitEndOfData) mProviderStatus = status;
        return 0;
    }
    if (count == 0) return 0;
    const uint32_t buffers = mSource.bufferCount();
    if (mPulled.count != buffers) {
        mProviderStatus = plat::kUnitParam;
        return 0;
    }
    for (uint32_t i = 0; i < buffers; ++i) {
        const plat::UnitBuffer& b = mPulled.buffers[i];
        // The product is taken in 64 bits so a large count cannot wrap and let a short buffer
        // pass; 512 frames of 4 bytes need 2048.
        if (!b.data || uint64_t(b.byteSize) < uint64_t(count) * mSource.mBytesPerFrame) {
            mProviderStatus = plat::kUnitParam;
            return 0;
        }
        planes[i] = b.data;
    }
    // Moves on by what came, not by what was asked, so a short piece leaves no gap.
    mPullTime.sampleTime += count;
    return count;
}

OSStatus AUFormatConverterBase::FillBufferList(const plat::UnitTimeStamp&, uint32_t& frames,
                                               plat::UnitBufferList& list) {
    const uint32_t asked = frames;
    frames = 0;
    const uint32_t buffers = mTarget.bufferCount();
    if (list.count != buffers) return plat::kUnitParam;
    void* planes[plat::kMaxUnitBuffers] = {};
    for (uint32_t i = 0; i < buffers; ++i) {
        plat::UnitBuffer& b = list.buffers[i];
        // On entry byteSize is the room, on return what was delivered. A list used again needs its
        // sizes set back: after 300 frames of 4 bytes it says 1200, too little for a fill of 512.
        if (!b.data || uint64_t(b.byteSize) < uint64_t(asked) * mTarget.mBytesPerFrame)
            return plat::kUnitParam;
        planes[i] = b.data;
    }
    if (OSStatus status = DropDiscarded()) return status;
    size_t got = 0;
    const plat::Status status = mConverter->fill(planes, asked, got);
    frames = uint32_t(got);
    for (uint32_t i = 0; i < buffers; ++i)
        list.buffers[i].byteSize = frames * mTarget.mBytesPerFrame;
    if (status == plat::kAudioEndOfData && mProviderStatus != 0) return mProviderStatus;
    return status;
}

OSStatus AUFormatConverterBase::Reset() {
    mConverter->reset();
    mPullTime = plat::sampleTimeStamp(0);
    mProviderStatus = 0;
    mDiscard = 0;
    return mProvider->Reset();
}

namespace {
// Source frames read before a seek's position when the rate changes: more
// than half the longest filter.
constexpr double kSeekLeadFrames = 64;
} // namespace

OSStatus AUFormatConverterBase::Seek(double targetFrame) {
    // Written this way round so that NaN also goes to the start.
    if (!(targetFrame > 0)) return Reset();
    const double ratio = mSource.mSampleRate / mTarget.mSampleRate;
    const double sourceFrame = targetFrame * ratio;
    const double lead = mSource.mSampleRate == mTarget.mSampleRate ? 0 : kSeekLeadFrames;
    const double first = std::max(0.0, std::floor(sourceFrame) - lead);
    mConverter->reset();
    mProviderStatus = 0;
    mPullTime = plat::sampleTimeStamp(first);
    // From 22050 to 44100 Hz, target frame 1000 lies at source frame 500; reading starts at 436,
    // and the 64 lead frames make 128 target frames to drop.
    mDiscard = uint64_t(std::llround((sourceFrame - first) / ratio));
    return 0;
}

// Converts and drops the frames before a seek's position.
OSStatus AUFormatConverterBase::DropDiscarded() {
    if (mDiscard == 0) return 0;
    const size_t planesCount = mTarget.bufferCount();
    const size_t piece = 512;
    const size_t frameBytes = mTarget.mBytesPerFrame;
    mDropped.resize(piece * frameBytes * planesCount);
    void* planes[plat::kMaxUnitBuffers] = {};
    for (size_t i = 0; i < planesCount; ++i)
        planes[i] = mDropped.data() + i * piece * frameBytes;
    while (mDiscard > 0) {
        size_t got = 0;
        const plat::Status status =
            mConverter->fill(planes, size_t(std::min<uint64_t>(mDiscard, piece)), got);
        // A seek past the end stops dropping here and leaves it to the fill that follows to report
        // the end or the provider's failure.
        if (status == plat::kAudioEndOfData || got == 0) {
            mDiscard = 0;
            break;
        }
        // mDiscard keeps what is left, so the next fill goes on dropping.
        if (status != 0) return status;
        mDiscard -= got;
    }
    return 0;
}

OSStatus AUFormatConverterBase::SetRenderQuality(uint32_t quality) {
    if (quality > uint32_t(plat::StreamConverter::kHighestQuality)) return plat::kUnitParam;
    // Leaves early so that frames held by the converter are not dropped for nothing.
    if (quality == mQuality) return 0;
    mQuality = quality;
    return mConverter->setQuality(int(quality));
}
