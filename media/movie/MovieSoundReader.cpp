/*
 * Decodes a whole song into memory and serves it to the sound layer piece by piece.
 * ReadMovieSoundFile does the decoding and turns the samples into floats, which the reader it
 * returns then owns. Registration hands that function to the file data providers, so they can call
 * it for each matching file.
 */
#include "media/movie/MovieSoundReader.h"

#include "frameworks/soundbed/AUFileDataProvider.h"
#include "platform/audiounit/StreamFormat.h"
#include "platform/movie/Movie.h"

#include <algorithm>
#include <vector>

namespace Pictorion {

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
// About 25 minutes: a longer song is cut there.
constexpr size_t kMostFrames = size_t(1) << 26;

// The decoded song, handed out in pieces from the time asked for.
class MovieSoundReader final : public AULimitedDataProvider {
  public:
    // The base is built first, so it reads the size of frames before the vector is moved into
    // mFrames.
    explicit MovieSoundReader(std::vector<float> frames)
        : AULimitedDataProvider(plat::makePCMStreamFormat(kRate, kChannels, 32, true, true),
                                double(frames.size() / kChannels)),
          mFrames(std::move(frames)) {}

    OSStatus Reset() override {
        mPosition = 0;
        return 0;
    }

    // A valid time of zero or more seeks, clamped to the end; otherwise reading goes on from
    // mPosition. With 1000 frames in all, asking for 512 at 900 gives 100 frames, 800 bytes; past
    // the end it gives 0 and still returns 0. The buffer points into mFrames, so it lives only as
    // long as the reader.
    OSStatus GetRawData(const plat::UnitTimeStamp& time, uint32_t& frames, plat::UnitBufferList& list,
                        void*) override {
        const size_t total = mFrames.size() / kChannels;
        if ((time.flags & plat::kTimeStampSampleTimeValid) && time.sampleTime >= 0)
            mPosition = std::min(size_t(time.sampleTime), total);
        const size_t got = std::min<size_t>(std::min<size_t>(frames, mPiece), total - mPosition);
        frames = uint32_t(got);
        list.count = 1;
        list.buffers[0].channels = kChannels;
        list.buffers[0].byteSize = uint32_t(got * kChannels * sizeof(float));
        list.buffers[0].data = mFrames.data() + mPosition * kChannels;
        mPosition += got;
        return 0;
    }

    // Only ever raises the largest piece one call hands out.
    void ApplyMinFrameCount(uint32_t frames) override {
        mPiece = std::max<size_t>(mPiece, frames);
    }

  private:
    std::vector<float> mFrames; // interleaved
    size_t mPiece = kDefaultInputBufferFrameSize;
    size_t mPosition = 0;
};

} // namespace

std::unique_ptr<AULimitedDataProvider> ReadMovieSoundFile(const std::filesystem::path& path) {
    std::vector<int16_t> samples;
    if (plat::readSoundFile(path.string(), kRate, kChannels, kMostFrames, &samples) != plat::kStatusOK ||
        samples.empty())
        return nullptr;
    std::vector<float> frames(samples.size());
    // Scales to -1 up to just under 1: -32768 becomes -1.0 and 16384 becomes 0.5.
    std::transform(samples.begin(), samples.end(), frames.begin(),
                   [](int16_t s) { return float(s) / 32768.f; });
    return std::make_unique<MovieSoundReader>(std::move(frames));
}

void RegisterMovieSoundReader() {
    // The static's initialiser runs on the first call only, which keeps the registration single.
    static const bool registered = [] {
        AUFileDataProvider::RegisterReader({plat::unitCode("M4A ")}, &ReadMovieSoundFile);
        return true;
    }();
    (void)registered;
}

} // namespace Pictorion
