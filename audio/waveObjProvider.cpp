#include "audio/waveObjProvider.h"

#include "audio/waveObj.h"
#include "frameworks/soundbed/AUFileDataProvider.h"

#include <algorithm>

namespace {

class waveObjProvider final : public AULimitedDataProvider {
  public:
    waveObjProvider(waveObj* reader, std::vector<uint8_t> bytes)
        : AULimitedDataProvider(plat::makePCMStreamFormat(reader->rate, uint32_t(reader->channels), 16, false, true),
                                double(reader->frames)),
          mBytes(std::move(bytes)), mReader(reader, waveObjRelease) {
        ApplyMinFrameCount(kDefaultInputBufferFrameSize);
    }

    OSStatus Reset() override {
        mPosition = 0;
        return 0;
    }

    OSStatus GetRawData(const plat::UnitTimeStamp& time, uint32_t& frames, plat::UnitBufferList& list,
                        void*) override {
        const size_t channels = size_t(mReader->channels);
        if ((time.flags & plat::kTimeStampSampleTimeValid) && time.sampleTime >= 0)
            mPosition = uint32_t(std::min<double>(time.sampleTime, mReader->frames));
        const uint32_t want =
            std::min<uint32_t>({frames, uint32_t(mPiece.size() / channels), mReader->frames - mPosition});
        // Frames the samples do not hold are silence.
        if (want && waveObjDecode(mReader.get(), mPiece.data(), int32_t(want), int32_t(mPosition)) != 0)
            std::fill(mPiece.begin(), mPiece.begin() + std::ptrdiff_t(want * channels), int16_t(0));
        mPosition += want;
        frames = want;
        list.count = 1;
        list.buffers[0].channels = uint32_t(channels);
        list.buffers[0].byteSize = uint32_t(want * channels * sizeof(int16_t));
        list.buffers[0].data = mPiece.data();
        return 0;
    }

    void ApplyMinFrameCount(uint32_t frames) override {
        const size_t samples = size_t(std::max(frames, kDefaultInputBufferFrameSize)) * size_t(mReader->channels);
        if (samples > mPiece.size()) mPiece.resize(samples);
    }

  private:
    std::vector<uint8_t> mBytes; // before the reader: it reads from them
    std::unique_ptr<waveObj, void (*)(waveObj*)> mReader;
    std::vector<int16_t> mPiece;
    uint32_t mPosition = 0;
};

} // namespace

std::unique_ptr<AULimitedDataProvider> waveObjMakeProvider(std::vector<uint8_t> container) {
    waveObj* reader = waveObjReadBlock(container);
    if (!reader) return nullptr;
    // The vector's buffer does not move when the vector does.
    return std::make_unique<waveObjProvider>(reader, std::move(container));
}

std::unique_ptr<AULimitedDataProvider> waveObjMakeFileProvider(const std::filesystem::path& path) {
    waveObj* reader = waveObjReadPath(path.c_str());
    if (!reader) return nullptr;
    return std::make_unique<waveObjProvider>(reader, std::vector<uint8_t>());
}

void waveObjRegisterFileReader() {
    static const bool registered = [] {
        AUFileDataProvider::RegisterReader({0x5152564B}, &waveObjMakeFileProvider);
        return true;
    }();
    (void)registered;
}
