// The file output unit, its exporter and its track sources. The exporter
// asks each track for its sound settings, then for blocks of up to 512
// frames until the track ends (the last may be short), and writes them
// through plat::SoundFileWriter.

#include "audio/engine/FileOutputUnit.h"

#include "frameworks/extrabase/CAExceptionStatus.h"
#include "frameworks/soundbed/AUSystem.h"
#include "platform/audio/SoundFileWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

// Codes shared by the settings atoms and the track properties. The four sound codes for channels,
// compression, rate and sample size are looked up as children of a kSound atom; the time scale,
// configured-settings and codec codes are answered by the tracks alone.
constexpr OSType kSound = fourCC("soun");
constexpr OSType kTimeScaleProperty = fourCC("tmsc");
constexpr OSType kUseConfiguredSettings = fourCC("ucfg");
constexpr OSType kSoundChannels = fourCC("sscc");
constexpr OSType kSoundCompression = fourCC("ssct");
constexpr OSType kSoundRate = fourCC("ssrt");
constexpr OSType kSoundSampleSize = fourCC("ssss");
constexpr OSType kCodecSettings = fourCC("cdec");
constexpr OSType kLittleEndianPCM = fourCC("sowt");
constexpr OSType kBigEndianPCM = fourCC("twos");
constexpr OSType kMuLaw = fourCC("ulaw");

// These two steer the export. kEndOfData ends WriteTracks' loop as a normal finish, while
// kNoObject means a missing settings atom or a source that gave no frames, and Run does not try
// again on it.
constexpr OSStatus kNoObject = -114;
constexpr OSStatus kEndOfData = -39;
constexpr OSStatus kIOError = -36;

// Condition waits look again this often for a stop.
constexpr uint64_t kWaitSliceNs = 5'000'000;

// Appends the low `bytes` bytes of the value, highest first: 0x0102 with 2 bytes adds 01, then 02.
void putBigEndian(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(uint8_t(value >> (8 * i)));
}

// The sowt format of a rate, channel count and depth.
plat::StreamFormat littleEndianPCM(double rate, uint32_t channels, uint32_t bits) {
    // One frame is one packet here, so both byte counts are the same: 2 channels of 16 bits make 2
    // * 16 / 8 = 4 bytes.
    plat::StreamFormat f = plat::makePCMStreamFormat(rate, channels, bits, false, true, false);
    f.mBytesPerFrame = f.mBytesPerPacket = channels * bits / 8;
    f.mFramesPerPacket = 1;
    return f;
}

// Looks at the byte order alone, not at depth or sample type. μ-law therefore does not come from
// here; it has to come from the exporter's settings.
OSType compressionOf(const plat::StreamFormat& f) {
    return f.isBigEndian() ? kBigEndianPCM : kLittleEndianPCM;
}

// The frames a rendered float list holds: its smallest buffer's.
uint32_t FramesIn(const plat::UnitBufferList& list, const plat::StreamFormat& format) {
    // An interleaved buffer carries all channels, so its frame is wider: 4096 bytes of stereo
    // floats are 4096 / 8 = 512 frames. Taking the smallest buffer keeps a reader inside every one
    // of them, and an empty list gives 0.
    const uint32_t frameBytes = uint32_t(sizeof(float)) * std::max<uint32_t>(1, format.channelsPerBuffer());
    uint32_t frames = list.count ? UINT32_MAX : 0;
    for (uint32_t b = 0; b < list.count; ++b)
        frames = std::min(frames, list.buffers[b].byteSize / frameBytes);
    return frames;
}

// Copies the value byte by byte, so the caller's storage needs no alignment but must have room for
// a T. Callers spell T out where the width matters, since it decides how many bytes are written.
template <class T> OSStatus answer(void* value, T v) {
    std::memcpy(value, &v, sizeof v);
    return 0;
}

} // namespace

std::vector<uint8_t> CreateEndianAtomsList(bool littleEndian) {
    std::vector<uint8_t> list;
    // The size counts the atom's own header: 4 bytes of size, 4 of type and 2 of data make 10.
    // With the 8-byte terminator the list is 18 bytes long.
    putBigEndian(list, 10, 4);
    putBigEndian(list, fourCC("enda"), 4);
    putBigEndian(list, littleEndian ? 1 : 0, 2);
    putBigEndian(list, 8, 4); // the terminating atom
    putBigEndian(list, 0, 4);
    return list;
}

OSStatus QT_MovieExporterSettingsGetSoundParameter(const QTAtomContainer& settings,
                                                   OSType parameter, int32_t size, void* value) {
    if (!value || (size != 2 && size != 4)) return -50;
    const QTAtomContainer::Atom* sound = QTAtomContainer::findChild(settings.root(), kSound);
    const QTAtomContainer::Atom* atom =
        sound ? QTAtomContainer::findChild(*sound, parameter) : nullptr;
    // A missing sound atom and a missing parameter inside it give the same status.
    if (!atom) return kNoObject;
    // The stored width must equal the one asked for; a 2-byte atom is not widened to 4.
    if (atom->data.size() != size_t(size)) return -50;
    // Atoms hold big-endian values; the caller gets the host's.
    uint32_t v = 0;
    // The first byte ends up highest whatever the host's order: 00 18 gives 0x0018, which is 24.
    for (const uint8_t byte : atom->data)
        v = v << 8 | byte;
    if (size == 2) return answer<uint16_t>(value, uint16_t(v));
    return answer<uint32_t>(value, v);
}

// ---- track sources

OSStatus TrackSource::GetProperty(int32_t, OSType property, void* value) {
    // Asks through the virtual GetTimeScale, so a subclass changes the answer by overriding that
    // alone. An unknown property leaves the value untouched.
    if (property == kTimeScaleProperty) return answer<TimeScale>(value, GetTimeScale());
    if (property == kUseConfiguredSettings) return answer<uint8_t>(value, 0);
    return -50;
}

AudioTrackSource::AudioTrackSource(FileOutputUnit& unit, uint32_t element)
    : mUnit(unit), mElement(element) {
    const plat::StreamFormat& f = unit.FileFormat();
    mDescription.dataFormat = compressionOf(f);
    mDescription.numChannels = int16_t(f.mChannelsPerFrame);
    mDescription.sampleSize = int16_t(f.mBitsPerChannel);
    // The rate is kept in 16.16 fixed point: 44100 * 65536 = 2890137600, or 0xAC440000.
    mDescription.sampleRate = uint32_t(f.mSampleRate * 65536.0);
    mEndianAtoms = CreateEndianAtomsList(!f.isBigEndian());
    // Room for one full request of interleaved floats in the file's channel count, the layout
    // RenderForTrack writes. The size is fixed here, but tracks are made anew for each export, so
    // a changed file format gets a buffer to match.
    mBuffer.resize(size_t(kFileOutputFramesPerRequest) * std::max<uint32_t>(1, f.mChannelsPerFrame));
}

TimeScale AudioTrackSource::GetTimeScale() {
    // Drops the fraction of the 16.16 rate, leaving whole samples per second; one time unit is
    // then one sample, which agrees with the duration of 1 that GetData reports.
    return TimeScale(mDescription.sampleRate >> 16);
}

OSStatus AudioTrackSource::GetProperty(int32_t trackID, OSType property, void* value) {
    return TrackSource::GetProperty(trackID, property, value);
}

// Renders the next block into the track's own buffer and describes it in `params`. The sample time
// comes from the track's running count, not from the requested time. RenderForTrack returns frames
// together with status 0 and sets them to 0 with any other status, and the branches below rest on
// that.
OSStatus AudioTrackSource::GetData(MovieExportGetDataParams& params) {
    uint32_t frames = kFileOutputFramesPerRequest;
    OSStatus status = kEndOfData;
    if (mUnit.IsRunning()) {
        status = mUnit.RenderForTrack(mElement, mSampleTime, frames, mBuffer.data());
        // Advances by what was really rendered, which may be less than the 512 asked for, so the
        // next pull continues where this one ended.
        mSampleTime += frames;
    } else {
        frames = 0;
    }
    // Until a block has arrived, any failure or early end counts as a lost source. After that, an
    // end or an error skips this branch and is returned as it is.
    if (mFirstCall || status == 0) {
        if (frames > 0) {
            mFirstCall = false;
            if (status == 0) {
                params.actualTime = params.requestedTime;
                // Points into the track's buffer, so the samples must be used before the next
                // GetData overwrites them. For 512 stereo frames the size is 512 * 4 * 2 = 4096
                // bytes.
                params.dataPtr = mBuffer.data();
                params.dataSize = int32_t(frames * sizeof(float) * std::max<int16_t>(1, mDescription.numChannels));
                params.actualSampleCount = int32_t(frames);
                params.trackID = mTrackID;
                params.desc = &mDescription;
                params.descType = kSound;
                params.descSeed = 1;
                params.durationPerSample = 1;
                params.sampleFlags = 0;
                return 0;
            }
        } else {
            // Makes Export report 0 in place of this status, so an input with nothing to give does
            // not count as a failed export.
            mUnit.mSourceLost = true;
            return kNoObject;
        }
    }
    // Clears the request so that no pointer or count from it can be taken for data.
    params = MovieExportGetDataParams{};
    return status;
}

// Answers from the exporter's settings. Every lookup failure becomes -50, on which WriteTracks
// falls back to the file format's own value.
OSStatus CustomAudioTrackSource::GetProperty(int32_t trackID, OSType property, void* value) {
    if (property == kTimeScaleProperty || property == kUseConfiguredSettings)
        return TrackSource::GetProperty(trackID, property, value);
    const QTAtomContainer settings = mUnit.Exporter().Settings();
    if (property == kSoundCompression || property == kSoundRate)
        return QT_MovieExporterSettingsGetSoundParameter(settings, property, 4, value) ? -50 : 0;
    if (property == kSoundChannels || property == kSoundSampleSize)
        return QT_MovieExporterSettingsGetSoundParameter(settings, property, 2, value) ? -50 : 0;
    // Reports success without writing to the value.
    if (property == kCodecSettings) return 0;
    return -50;
}

OSStatus HostAudioTrackSource::GetProperty(int32_t trackID, OSType property, void* value) {
    if (property == kTimeScaleProperty || property == kUseConfiguredSettings)
        return TrackSource::GetProperty(trackID, property, value);
    // Describes the sound by the stream format of this track's output element, so applied exporter
    // settings have no effect on tracks of this kind.
    const plat::StreamFormat& f = mUnit.streamFormat(plat::kUnitScopeOutput, mElement);
    if (property == kSoundChannels) return answer<int16_t>(value, int16_t(f.mChannelsPerFrame));
    if (property == kSoundCompression) return answer<OSType>(value, compressionOf(f));
    if (property == kSoundRate) return answer<uint32_t>(value, uint32_t(f.mSampleRate * 65536.0));
    if (property == kSoundSampleSize) return answer<int16_t>(value, int16_t(f.mBitsPerChannel));
    if (property == kCodecSettings) return 0;
    return -50;
}

// ---- exporter

QTExporter::QTExporter(FileOutputUnit& owner) : mOwner(owner) {}
QTExporter::~QTExporter() = default;

// Returns the applied settings, or builds a set from the current file format when none were
// applied. A built set is not stored, so it follows later format changes, including the one Run
// makes before its second try.
QTAtomContainer QTExporter::Settings() const {
    if (mSettings) return *mSettings;
    QTAtomContainer settings;
    const plat::StreamFormat& f = mOwner.FileFormat();
    QTAtomContainer::Atom& sound = QTAtomContainer::insertChild(settings.root(), kSound, 1);
    const auto put = [&](OSType type, uint32_t value, size_t size) {
        const std::vector<uint8_t> bytes = QTAtomContainer::bigEndian(value, size);
        QTAtomContainer::insertChild(sound, type, 1, bytes);
    };
    // The widths must match those CustomAudioTrackSource asks for, 4 bytes for compression and
    // rate and 2 for channels and depth, because the lookup refuses any other size.
    put(kSoundCompression, compressionOf(f), 4);
    put(kSoundRate, uint32_t(f.mSampleRate * 65536.0), 4);
    put(kSoundChannels, f.mChannelsPerFrame, 2);
    put(kSoundSampleSize, f.mBitsPerChannel, 2);
    return settings;
}

void QTExporter::ApplySettings(const QTAtomContainer& settings) {
    // Settings are applied under the process's one QuickTime lock.
    CAMutex& guard = AUGetGlobalQTGuard();
    // Lock tells whether there is a matching Unlock to do; the guard is released only in that
    // case.
    const bool locked = guard.Lock();
    mSettings = std::make_unique<QTAtomContainer>(settings);
    if (locked) guard.Unlock();
}

// Makes one track for each output element. Track mode 1 is tested first and so wins over the file
// type.
OSStatus QTExporter::AddTracks() {
    const uint32_t outputs = mOwner.elementCount(plat::kUnitScopeOutput);
    for (uint32_t element = 0; element < outputs; ++element) {
        if (mTrackMode == 1)
            mTracks.push_back(std::make_unique<HostAudioTrackSource>(mOwner, element));
        else if (mFileType == kFileOutputMovie)
            mTracks.push_back(std::make_unique<AudioTrackSource>(mOwner, element));
        else
            mTracks.push_back(std::make_unique<CustomAudioTrackSource>(mOwner, element));
        // Taken after the push, so IDs start at 1: element 0 gets track 1.
        mTracks.back()->mTrackID = int32_t(mTracks.size());
    }
    // Failing on an empty list is what lets WriteTracks use the first track without a check.
    return mTracks.empty() ? -10877 : 0;
}

void QTExporter::RemoveTracks() {
    mTracks.clear();
}

OSStatus QTExporter::WriteTracks() {
    // One sound track: the file takes the first track's settings.
    AudioTrackSource& track = *mTracks.front();
    int16_t channels = 0, bits = 0;
    uint32_t rate = 0;
    OSType compression = 0;
    const plat::StreamFormat& f = mOwner.FileFormat();
    // A nonzero status means the track has no answer, and the file format's value stands in. Each
    // setting falls back by itself, so applied settings may hold just some of the four.
    if (track.GetProperty(track.mTrackID, kSoundChannels, &channels)) channels = int16_t(f.mChannelsPerFrame);
    if (track.GetProperty(track.mTrackID, kSoundSampleSize, &bits)) bits = int16_t(f.mBitsPerChannel);
    if (track.GetProperty(track.mTrackID, kSoundRate, &rate)) rate = uint32_t(f.mSampleRate * 65536.0);
    if (track.GetProperty(track.mTrackID, kSoundCompression, &compression))
        compression = compressionOf(f);
    // Integer PCM or μ-law only: floating-point samples are not written.
    if (f.isFloat() || (bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return plat::kUnitErrFormatNotSupported;
    // The order matters: μ-law wins whatever the depth, then 8 bits, and byte order decides the
    // rest. Depths of 16, 24 and 32 all take a 16-bit encoding, so little-endian PCM at 24 bits
    // becomes pcm16Little.
    const plat::AiffEncoding encoding = compression == kMuLaw ? plat::AiffEncoding::ulaw
                                        : bits == 8           ? plat::AiffEncoding::pcm8
                                        : compression == kBigEndianPCM
                                            ? plat::AiffEncoding::pcm16
                                            : plat::AiffEncoding::pcm16Little;
    std::unique_ptr<plat::SoundFileWriter> writer;
    if (plat::SoundFileWriter::create(mPath, int(rate >> 16), channels, encoding, writer) !=
        plat::kStatusOK)
        return kIOError;
    // The stride of the track's samples. It may differ from `channels`, the count the file is
    // opened with, when settings or the host's format name another number.
    const uint32_t fileChannels = std::max<uint32_t>(1, f.mChannelsPerFrame);
    for (TimeValue at = 0;;) {
        MovieExportGetDataParams params;
        params.trackID = track.mTrackID;
        params.requestedTime = at;
        params.requestedSampleCount = kFileOutputFramesPerRequest;
        const OSStatus status = track.GetData(params);
        // The normal way out, on to closing the file; any other status is handed to Export as a
        // failure.
        if (status == kEndOfData) break;
        if (status) return status;
        const auto* samples = static_cast<const float*>(params.dataPtr);
        // The file keeps the channels it was opened with.
        std::vector<float> frames(size_t(params.actualSampleCount) * size_t(channels));
        // Fits the track's channels to the file's. From stereo samples, a mono file takes channel
        // 0, and a 3-channel file gets channels 0, 1 and 1 again.
        for (int32_t i = 0; i < params.actualSampleCount; ++i)
            for (int16_t c = 0; c < channels; ++c)
                frames[size_t(i) * size_t(channels) + size_t(c)] =
                    samples[size_t(i) * fileChannels + std::min<uint32_t>(uint32_t(c), fileChannels - 1)];
        if (writer->write(frames.data(), size_t(params.actualSampleCount)) != plat::kStatusOK)
            return kIOError;
        at += params.actualSampleCount;
    }
    return writer->close() == plat::kStatusOK ? 0 : kIOError;
}

OSStatus QTExporter::Export() {
    if (mPath.empty()) return plat::kUnitErrFileNotSpecified;
    // The one exporter writes AIFF.
    if (mFileType != kFileOutputAIFF) return plat::kUnitErrUnknownFileType;
    // A second export is refused while one is under way. The checks above come first, so their
    // early returns have no flag to put back.
    if (mBusy.exchange(true)) return plat::kUnitErrCannotDoNow;
    // Exceptions are turned into a status here, so the busy flag is cleared and the tracks are
    // removed on failure too.
    OSStatus status = CACatchStatus([&] {
        if (OSStatus added = AddTracks()) return added;
        return WriteTracks();
    });
    mBusy = false;
    RemoveTracks();
    // A lost source outranks the status: Run then sees 0 and makes no second try.
    return mOwner.mSourceLost ? 0 : status;
}

// ---- the unit

FileOutputUnit::FileOutputUnit()
    : AUOutputBase(1, 1), mThread(ThreadEntry, this, CAPThread::kLowestPriority, false),
      mFileFormat(littleEndianPCM(44100, 2, 16)), mExporter(*this) {
    mRenderQuality = 127;
    // The initialiser set just the member; this also puts the default format on the output
    // element.
    SetFileFormat(mFileFormat);
}

FileOutputUnit::~FileOutputUnit() {
    // A running export is stopped and its thread let go first.
    if (mIsRunning) Stop();
    // Stop returns once the guard is back at 0, but the thread may still be on its way out of Run.
    // It uses this object's members, so they must not go before it has ended.
    while (mThread.IsRunning())
        std::this_thread::yield();
}

std::unique_ptr<plat::UnitBase> FileOutputUnit::Make() {
    return std::make_unique<FileOutputUnit>();
}

plat::ComponentId FileOutputUnit::Register() {
    return RegisterComponentInProcess(TSYFileOutputDescription(), Make);
}

// Keeps the exporter's format and the stream format of output 0 in step. Setting the output's
// format does not come back to the member, since changeStreamFormat acts on the input scope.
void FileOutputUnit::SetFileFormat(const plat::StreamFormat& format) {
    mFileFormat = format;
    setProperty(plat::kUnitPropStreamFormat, plat::kUnitScopeOutput, 0, &format, sizeof format);
}

bool FileOutputUnit::IsRunning() {
    mRunGuard.Lock();
    const bool running = mIsRunning;
    mRunGuard.Unlock();
    return running;
}

// The pause guard's condition is 1 while paused and 0 otherwise. Setting it to 0 releases a
// RenderForTrack that waits there.
void FileOutputUnit::SetPaused(bool paused) {
    mPauseGuard.Lock();
    mPauseGuard.UnlockWithCondition(paused ? 1 : 0);
}

// The run guard's condition is the state: 0 idle, 1 start asked, 2 running, 3 stop asked. A
// threaded Start returns 0 once the thread is running, and Stop gives the export's result;
// otherwise the whole export runs inside this call. An export that reaches its end leaves
// mIsRunning set either way, so Stop must come before the next Start.
OSStatus FileOutputUnit::Start() {
    if (mIsRunning) return plat::kUnitErrCannotDoNow;
    SetPaused(false);
    mResult = 0;
    // Each export tells its own lost source.
    mSourceLost = false;
    if (mThreaded) {
        // The last export's thread hands the guard back before it ends;
        // until it has ended no new thread can start.
        while (mThread.IsRunning())
            std::this_thread::yield();
        mRunGuard.LockWhenCondition(0);
        mIsRunning = true;
        mRunGuard.UnlockWithCondition(1);
        mThread.Start();
        // Waits for the thread to take up the start, so a Stop right after this call finds the
        // state 2 it waits for.
        mRunGuard.LockWhenCondition(2);
        mRunGuard.Unlock();
        return 0;
    }
    mRunGuard.Lock();
    mIsRunning = true;
    mRunGuard.UnlockWithCondition(2);
    Run();
    return mResult;
}

OSStatus FileOutputUnit::Stop() {
    if (!mIsRunning) return plat::kUnitErrCannotDoNow;
    // Must come before the wait below: an export thread held in a pause would not see the stop and
    // could not bring the guard back to 0.
    SetPaused(false);
    if (!mThreaded) {
        // Without a thread there is nothing to wait for. An export still running inside Start sees
        // the change at its next block and ends its data.
        mRunGuard.Lock();
        mIsRunning = false;
        mRunGuard.UnlockWithCondition(0);
        return 0;
    }
    mRunGuard.LockWhenCondition(2);
    mIsRunning = false;
    mRunGuard.UnlockWithCondition(3);
    // Run sets 0 after the export has finished, so the result read below is final.
    mRunGuard.LockWhenCondition(0);
    mRunGuard.Unlock();
    return mResult;
}

void* FileOutputUnit::ThreadEntry(void* unit) {
    static_cast<FileOutputUnit*>(unit)->Run();
    return nullptr;
}

void FileOutputUnit::Run() {
    if (mThreaded) {
        mRunGuard.LockWhenCondition(1);
        mRunGuard.UnlockWithCondition(2);
    }
    mResult = mExporter.Export();
    // A float input shows the case: changeStreamFormat makes the file format float, and
    // WriteTracks refuses it. With 44100 Hz stereo at 32 bits, the second try uses 32-bit integer
    // PCM of the same rate and channels, which is accepted.
    if (mResult != 0 && mResult != kNoObject) {
        // Once more in integer PCM of the input's own rate, channels, depth.
        const plat::StreamFormat& in = streamFormat(plat::kUnitScopeInput, 0);
        const uint32_t bits = in.mBitsPerChannel ? in.mBitsPerChannel : 16;
        SetFileFormat(littleEndianPCM(in.mSampleRate, in.mChannelsPerFrame, bits));
        mResult = mExporter.Export();
    }
    if (mThreaded) {
        // An export that ends by itself waits here until Stop asks, so the state stays 2 and the
        // result is kept for Stop to return.
        mRunGuard.LockWhenCondition(3);
        mRunGuard.UnlockWithCondition(0);
    }
}

// Renders one block from input 0 as interleaved floats in the file's channel count. `frames` holds
// the wanted count on entry and the delivered count on return; `out` must have room for the wanted
// count times the file's channels.
OSStatus FileOutputUnit::RenderForTrack(uint32_t element, double sampleTime, uint32_t& frames,
                                        float* out) {
    // Wait until running; a stop requested or done ends the data at once.
    // The guard is only held to look: the input may wait for its data
    // (a recorder waits for its microphone), and a threaded Start or Stop
    // must not wait for that.
    for (;;) {
        const uint32_t condition = mRunGuard.mCondition.load();
        if (condition == 3 || condition == 0 || !mIsRunning) {
            frames = 0;
            return kEndOfData;
        }
        bool mustUnlock = false;
        // Waits one slice at most, then the loop looks at the state again; a wait without limit
        // for 2 could miss a change to 3 or 0.
        if (mRunGuard.LockWhenConditionFor(2, kWaitSliceNs, mustUnlock)) {
            const bool running = mIsRunning;
            if (mustUnlock) mRunGuard.Unlock();
            if (running) break;
        }
    }
    uint32_t flags = 0;
    plat::UnitBufferList* in = nullptr;
    const plat::UnitStatus pulled =
        pullInput(0, flags, plat::sampleTimeStamp(sampleTime), frames, in);
    const plat::StreamFormat& inFormat = streamFormat(plat::kUnitScopeInput, 0);
    const uint32_t channels = std::max<uint32_t>(1, mFileFormat.mChannelsPerFrame);
    OSStatus status = 0;
    // A silent input is taken as its end, not as a quiet passage to be written.
    if (pulled != 0 || !in || (flags & plat::kRenderOutputIsSilence) || !inFormat.isFloat()) {
        std::fill(out, out + size_t(frames) * channels, 0.0f);
        frames = 0;
        // An input's own end of data passes as a normal end, and other errors go up unchanged. A
        // good pull in a format other than float becomes a format error just below, unless it was
        // silent.
        status = pulled == 0 || pulled == kEndOfData ? kEndOfData : pulled;
        if (pulled == 0 && in && !inFormat.isFloat() && !(flags & plat::kRenderOutputIsSilence))
            status = plat::kUnitErrFormatNotSupported;
    } else {
        // A render that filled less than asked (its buffers' sizes say how
        // much) gives a short slice: the last of its data.
        frames = std::min(frames, FramesIn(*in, inFormat));
        if (frames == 0) status = kEndOfData;
        // The input's channels, interleaved into the file's (the last one
        // repeated when the file has more).
        const uint32_t inChannels = std::max<uint32_t>(1, inFormat.mChannelsPerFrame);
        for (uint32_t c = 0; c < channels; ++c) {
            // With a mono input and a stereo file, c = 1 gives min(1, 0) = 0, so both file
            // channels carry the input's one. Input channels beyond the file's count are left out.
            const uint32_t from = std::min(c, inChannels - 1);
            for (uint32_t i = 0; i < frames; ++i) {
                float v = 0;
                if (inFormat.isInterleaved()) {
                    v = static_cast<const float*>(in->buffers[0].data)[size_t(i) * inChannels + from];
                } else if (from < in->count) {
                    v = static_cast<const float*>(in->buffers[from].data)[i];
                }
                out[size_t(i) * channels + c] = v;
            }
        }
    }
    (void)element;
    // Paused: wait here until the pause ends (Stop ends it too).
    if (mPauseGuard.mCondition.load() == 1) {
        mPauseGuard.LockWhenCondition(0);
        mPauseGuard.Unlock();
    }
    return status;
}

plat::UnitStatus FileOutputUnit::renderBus(uint32_t& actionFlags, const plat::UnitTimeStamp& stamp,
                                           uint32_t bus, uint32_t frames,
                                           plat::UnitBufferList& io) {
    // The unit is driven by its exporter, not pulled: silence.
    (void)stamp;
    (void)bus;
    for (uint32_t b = 0; b < io.count; ++b)
        if (io.buffers[b].data) std::memset(io.buffers[b].data, 0, io.buffers[b].byteSize);
    (void)frames;
    // The buffers are zeroed as well as flagged, so a caller that ignores the flag still gets
    // silence.
    actionFlags |= plat::kRenderOutputIsSilence;
    return 0;
}

plat::UnitStatus FileOutputUnit::getUnitPropertyInfo(uint32_t id, uint32_t, uint32_t,
                                                     uint32_t& outSize, bool& outWritable) {
    switch (id) {
    case kFileOutputPropRunning:
        outSize = 1;
        outWritable = false;
        return 0;
    case kFileOutputPropPath:
    case kFileOutputPropSettings:
        // Both values are passed as pointers: a C string for the path, a settings container for
        // the settings.
        outSize = sizeof(void*);
        outWritable = true;
        return 0;
    case kFileOutputPropFileType:
    case kFileOutputPropTrackMode:
        outSize = 4;
        outWritable = true;
        return 0;
    case kFileOutputPropThreaded:
        outSize = 1;
        outWritable = true;
        return 0;
    case kFileOutputPropPaused:
        // A pause exists only during a run; the getter and setter refuse it in the same way.
        if (!mIsRunning) return plat::kUnitErrCannotDoNow;
        outSize = 1;
        outWritable = true;
        return 0;
    default:
        return plat::kUnitErrInvalidProperty;
    }
}

plat::UnitStatus FileOutputUnit::getUnitProperty(uint32_t id, uint32_t, uint32_t, void* data,
                                                 uint32_t&) {
    switch (id) {
    case kFileOutputPropRunning:
        // Reads the guard's state, so it is still 1 after the export has ended by itself, until
        // Stop is called.
        return answer<uint8_t>(data, mRunGuard.mCondition.load() == 2 ? 1 : 0);
    case kFileOutputPropPath:
        // The pointer leads into the exporter's own string and holds until the path is next set.
        return answer<const char*>(data, mExporter.mPath.empty() ? nullptr : mExporter.mPath.c_str());
    case kFileOutputPropFileType:
        return answer<OSType>(data, mExporter.mFileType);
    case kFileOutputPropTrackMode:
        return answer<uint32_t>(data, mExporter.mTrackMode);
    case kFileOutputPropSettings: {
        // A new container for each call. The unit keeps no pointer to it, so the caller owns it
        // and must delete it.
        auto* settings = new (std::nothrow) QTAtomContainer(mExporter.Settings());
        if (!settings) return plat::kUnitMemory;
        return answer<QTAtomContainer*>(data, settings);
    }
    case kFileOutputPropThreaded:
        return answer<uint8_t>(data, mThreaded ? 1 : 0);
    case kFileOutputPropPaused:
        if (!mIsRunning) return plat::kUnitErrCannotDoNow;
        return answer<uint8_t>(data, mPauseGuard.mCondition.load() == 1 ? 1 : 0);
    default:
        return plat::kUnitErrInvalidProperty;
    }
}

plat::UnitStatus FileOutputUnit::setUnitProperty(uint32_t id, uint32_t, uint32_t, const void* data,
                                                 uint32_t) {
    switch (id) {
    case kFileOutputPropPath: {
        const char* path = nullptr;
        std::memcpy(&path, data, sizeof path);
        // A null path is accepted and changes nothing.
        if (!path) return 0;
        // An empty file is made there now, so a path that cannot take
        // one fails here.
        std::FILE* file = std::fopen(path, "wb");
        if (!file) return plat::kUnitErrInvalidFile;
        std::fclose(file);
        mExporter.mPath = path;
        return 0;
    }
    case kFileOutputPropFileType:
        // Any value is taken here; Export is where an unsupported type is refused.
        std::memcpy(&mExporter.mFileType, data, 4);
        return 0;
    case kFileOutputPropTrackMode:
        std::memcpy(&mExporter.mTrackMode, data, 4);
        return 0;
    case kFileOutputPropSettings: {
        const QTAtomContainer* settings = nullptr;
        std::memcpy(&settings, data, sizeof settings);
        if (!settings) return plat::kUnitParam;
        // Applied settings stay in force for later exports until others replace them.
        mExporter.ApplySettings(*settings);
        return 0;
    }
    case kFileOutputPropThreaded:
        mThreaded = *static_cast<const uint8_t*>(data) != 0;
        return 0;
    case kFileOutputPropPaused:
        if (!mIsRunning) return plat::kUnitErrCannotDoNow;
        SetPaused(*static_cast<const uint8_t*>(data) != 0);
        return 0;
    default:
        return plat::kUnitErrInvalidProperty;
    }
}

plat::UnitStatus FileOutputUnit::changeStreamFormat(uint32_t scope, uint32_t element,
                                                    const plat::StreamFormat&,
                                                    const plat::StreamFormat& newFormat) {
    // The file follows the input: a new input format replaces one set earlier through
    // SetFileFormat. Changes on the output scope leave the file format alone.
    if (scope == plat::kUnitScopeInput && element == 0) mFileFormat = newFormat;
    return 0;
}
