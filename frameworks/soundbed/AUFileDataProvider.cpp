/*
 * Turns a sound file into a provider of interleaved float frames and keeps the process-wide list
 * of readers that open such files. Create copies the reader functions while it holds the list's
 * lock, then calls them in turn without it, and the first provider made goes to the caller. The
 * built-in reader opens the file, describes its frames and wraps it in an object whose one buffer
 * is refilled by each read, so the data handed out lasts only until the next read.
 */
#include "frameworks/soundbed/AUFileDataProvider.h"

#include "platform/audio/SoundFile.h"

#include <algorithm>
#include <mutex>

namespace {

// A sound file read in pieces of the frames asked for (at least the
// converter's minimum), into a buffer of its own. A piece asked for at
// another time than where the last one ended is read from that time.
class SoundFileReader final : public AULimitedDataProvider {
  public:
    // The base part is built before mFile takes the pointer, so file->info() can still be read
    // here.
    SoundFileReader(std::unique_ptr<plat::SoundFile> file, const CAStreamBasicDescription& format)
        : AULimitedDataProvider(format, double(file->info().frames)), mFile(std::move(file)) {
        // Gives mPiece its first size; with an empty buffer GetRawData would want 0 frames.
        ApplyMinFrameCount(kDefaultInputBufferFrameSize);
    }

    OSStatus Reset() override {
        mPosition = 0;
        return mFile->seek(0);
    }

    OSStatus GetRawData(const plat::UnitTimeStamp& time, uint32_t& frames,
                        plat::UnitBufferList& list, void*) override {
        const size_t channels = size_t(mFile->info().channels);
        // A request larger than the buffer is cut short: with 2 channels and 8192 samples of room,
        // 5000 frames asked become 4096.
        const size_t want = std::min<size_t>(frames, mPiece.size() / channels);
        size_t got = 0;
        frames = 0;
        if ((time.flags & plat::kTimeStampSampleTimeValid) && time.sampleTime >= 0 &&
            int64_t(time.sampleTime) != mPosition) {
            const int64_t to = std::min<int64_t>(int64_t(time.sampleTime), mFile->info().frames);
            // mPosition changes only after the seek succeeds, so a failed one is tried again when
            // the same time is asked for.
            if (const plat::Status status = mFile->seek(to)) return status;
            mPosition = to;
        }
        if (const plat::Status status = mFile->read(mPiece.data(), want, got)) return status;
        mPosition += int64_t(got);
        frames = uint32_t(got);
        list.count = 1;
        list.buffers[0].channels = uint32_t(channels);
        list.buffers[0].byteSize = uint32_t(got * channels * sizeof(float));
        list.buffers[0].data = mPiece.data();
        return 0;
    }

    void ApplyMinFrameCount(uint32_t frames) override {
        const size_t samples = size_t(std::max(frames, kDefaultInputBufferFrameSize)) *
                               size_t(mFile->info().channels);
        // Only grows, and growing may move the samples, so a list filled earlier must not be used
        // after this.
        if (samples > mPiece.size()) mPiece.resize(samples);
    }

  private:
    std::unique_ptr<plat::SoundFile> mFile;
    std::vector<float> mPiece;
    int64_t mPosition = 0; // the frame the next read starts at
};

std::unique_ptr<AULimitedDataProvider> readSoundFile(const std::filesystem::path& path) {
    std::unique_ptr<plat::SoundFile> file;
    if (plat::SoundFile::open(path, file) != plat::kAudioOK) return nullptr;
    const plat::SoundInfo& info = file->info();
    const CAStreamBasicDescription format =
        plat::makePCMStreamFormat(info.rate, uint32_t(info.channels), 32, true, true);
    return std::make_unique<SoundFileReader>(std::move(file), format);
}

struct Registered {
    std::vector<uint32_t> types;
    AUFileDataProvider::Reader reader;
};

struct Readers {
    std::mutex mutex;
    std::vector<Registered> list;
};

Readers& readers() {
    // Made once, on first use, and left on the heap for good, so it can still be used while other
    // statics are being destroyed.
    static Readers* r = [] {
        auto* made = new Readers();
        made->list.push_back({{plat::unitCode("WAVE"), plat::unitCode("AIFF"),
                               plat::unitCode("AIFC"), plat::unitCode("FLAC"),
                               plat::unitCode("OggS"), plat::unitCode("Mp3 "),
                               plat::unitCode("MPG3")},
                              &readSoundFile});
        return made;
    }();
    return *r;
}

} // namespace

AULimitedDataProvider* AUFileDataProvider::Create(const plat::String& path) {
    if (path.empty()) return nullptr;
    const std::filesystem::path file(path.utf8());
    // Copies, since another thread may grow the list and move its entries while a reader runs.
    std::vector<Reader> tried;
    {
        std::lock_guard lock(readers().mutex);
        for (const Registered& r : readers().list)
            tried.push_back(r.reader);
    }
    for (const Reader& reader : tried)
        if (std::unique_ptr<AULimitedDataProvider> provider = reader(file))
            return provider.release();
    return nullptr;
}

void AUFileDataProvider::Dispose(AULimitedDataProvider* provider) {
    delete provider;
}

std::vector<uint32_t> AUFileDataProvider::GetSupportedFileTypes() {
    std::lock_guard lock(readers().mutex);
    std::vector<uint32_t> types;
    for (const Registered& r : readers().list)
        for (uint32_t type : r.types)
            if (std::find(types.begin(), types.end(), type) == types.end()) types.push_back(type);
    return types;
}

void AUFileDataProvider::RegisterReader(std::vector<uint32_t> fileTypes, Reader reader) {
    // An empty function would throw when Create came to call it.
    if (!reader) return;
    std::lock_guard lock(readers().mutex);
    readers().list.push_back({std::move(fileTypes), std::move(reader)});
}
