// The input device recorder over the headless microphone on a virtual
// clock: the test moves the clock and runs the input's I/O cycles itself,
// the file output unit writes on its own thread. A stereo sound file whose
// samples tell their frame number is the microphone, so what reaches the
// recording, and in which order, can be read back.

#include "audio/AIFileDevice.h"

#include "audio/VoiceInputMonitor.h"
#include "audio/players/audioGlobals.h"
#include "frameworks/extrabase/CANotificationCenter.h"
#include "platform/audio/SoundFile.h"
#include "platform/audio/SoundFileWriter.h"
#include "platform/audio/headless_capture.h"
#include "platform/core/runloop/Clock.h"
#include "platform/core/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <unistd.h>
#include <sys/stat.h>
#include <thread>

namespace {

namespace fs = std::filesystem;

constexpr double kRate = AUDefaultInputDevice::kDeviceRate;
constexpr uint32_t kIO = AUDefaultInputDevice::kIOFrames;

// Frame i of the microphone: left tells i (mod 65536), right its negation;
// both exact in 16-bit samples.
float Left(size_t i) { return (float(i % 65536) - 32768.0f) / 32768.0f; }
float Right(size_t i) { return -Left(i) * 0.5f; }

void WriteSource(const fs::path& path, size_t frames) {
    std::unique_ptr<plat::SoundFileWriter> writer;
    ASSERT_EQ(plat::SoundFileWriter::create(path, int(kRate), 2, plat::AiffEncoding::pcm16, writer),
              plat::kStatusOK);
    std::vector<float> samples(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        samples[i * 2] = Left(i);
        samples[i * 2 + 1] = Right(i);
    }
    ASSERT_EQ(writer->write(samples.data(), frames), plat::kStatusOK);
    ASSERT_EQ(writer->close(), plat::kStatusOK);
}

struct Recording {
    int rate = 0;
    int channels = 0;
    std::vector<float> samples; // interleaved
    size_t frames() const { return channels ? samples.size() / size_t(channels) : 0; }
};

Recording Read(const fs::path& path) {
    Recording r;
    std::unique_ptr<plat::SoundFile> file;
    EXPECT_EQ(plat::SoundFile::open(path, file), plat::kStatusOK) << path;
    if (!file) return r;
    r.rate = file->info().rate;
    r.channels = file->info().channels;
    EXPECT_EQ(file->readFloat(r.samples), plat::kStatusOK);
    return r;
}

// The frames [first, first + count) of the microphone, in order.
void ExpectFrames(const Recording& r, size_t at, size_t first, size_t count) {
    ASSERT_GE(r.frames(), at + count);
    for (size_t i = 0; i < count; ++i) {
        ASSERT_NEAR(r.samples[(at + i) * 2], Left(first + i), 1e-4) << "frame " << at + i;
        ASSERT_NEAR(r.samples[(at + i) * 2 + 1], Right(first + i), 1e-4) << "frame " << at + i;
    }
}

class Recorder : public ::testing::Test {
  protected:
    // Long enough for the fifo's whole capacity and more.
    static constexpr size_t kSourceFrames = 320000;

    void SetUp() override {
        AUDefaultInputDevice::SetCyclesByHand(true);
        source = folder / "microphone.aiff";
        WriteSource(source, kSourceFrames);
        auto device = std::make_unique<plat::HeadlessCaptureDevice>(clock, source);
        microphone = device.get();
        audioSetCaptureDevice(std::move(device));
    }
    void TearDown() override {
        // The input's streams go before the input does.
        files.clear();
        audioSetCaptureDevice(nullptr);
        AUDefaultInputDevice::SetCyclesByHand(false);
    }

    AUInputDeviceFile& Make(const std::string& name = "take.aiff") {
        files.push_back(AUInputDeviceFile::initWithFilename((folder / name).string()));
        EXPECT_TRUE(files.back());
        return *files.back();
    }

    // Lets `frames` more frames (whole I/O buffers) of the microphone be
    // captured and handed to every recorder, in steps the input's queue
    // holds.
    void Capture(size_t frames) {
        while (frames > 0) {
            const size_t step = std::min<size_t>(frames, 64 * kIO);
            captured += step;
            clock.advanceTo(start + plat::Clock::Micros(int64_t(std::ceil(double(captured) * 1e6 / kRate))));
            for (auto& file : files)
                file->recorder().RunDueCycles();
            frames -= step;
        }
    }
    // Waits until the file output unit has taken every queued frame.
    static void Drain(AUInputDeviceFile& file) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (file.recorder().FramesQueued() > 0) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the unit took no frames";
            std::this_thread::yield();
        }
    }

    plat::testing::TempFolder folder;
    plat::VirtualClock clock;
    // Streams start at the clock's now when the recorder is made.
    const plat::Clock::Micros start = clock.now();
    size_t captured = 0;
    fs::path source;
    plat::HeadlessCaptureDevice* microphone = nullptr;
    std::vector<std::unique_ptr<AUInputDeviceFile>> files;
};

TEST_F(Recorder, RecordsTheCapturedFramesInTheInputsFormat) {
    AUInputDeviceFile& file = Make();
    EXPECT_EQ(file.channelCount(), 2u);
    EXPECT_FALSE(file.hasData());
    // Captured before the start: not recorded.
    Capture(4 * kIO);
    file.start();
    EXPECT_TRUE(file.isRunning());
    Capture(20 * kIO);
    Drain(file);
    file.stop();
    EXPECT_FALSE(file.isRunning());

    ASSERT_TRUE(file.hasData());
    const Recording r = Read(file.filename());
    EXPECT_EQ(r.rate, 44100);
    EXPECT_EQ(r.channels, 2);
    EXPECT_EQ(r.frames(), 20 * kIO);
    ExpectFrames(r, 0, 4 * kIO, 20 * kIO);

    // The levels are the first samples of the last buffer, per channel; a
    // channel at or past the count has none.
    const size_t last = 23 * kIO;
    EXPECT_FLOAT_EQ(file.signalVolumeForChannel(0), Left(last));
    EXPECT_FLOAT_EQ(file.signalVolumeForChannel(1), Right(last));
    EXPECT_EQ(file.signalVolumeForChannel(2), 0.0f);
    EXPECT_EQ(file.signalVolumeForChannel(100), 0.0f);

    // A second take starts the file again.
    file.start();
    Capture(3 * kIO);
    Drain(file);
    file.stop();
    const Recording again = Read(file.filename());
    EXPECT_EQ(again.frames(), 3 * kIO);
    ExpectFrames(again, 0, 24 * kIO, 3 * kIO);
}

TEST_F(Recorder, WhatIsCapturedWhilePausedIsLeftOut) {
    AUInputDeviceFile& file = Make();
    file.start();
    Capture(4 * kIO);
    Drain(file);
    file.pause();
    EXPECT_TRUE(file.isPaused());
    Capture(6 * kIO);
    EXPECT_EQ(file.recorder().FramesQueued(), 0u);
    file.resume();
    EXPECT_FALSE(file.isPaused());
    Capture(4 * kIO);
    Drain(file);
    file.stop();
    EXPECT_FALSE(file.isPaused());

    const Recording r = Read(file.filename());
    ASSERT_EQ(r.frames(), 8 * kIO);
    ExpectFrames(r, 0, 0, 4 * kIO);
    ExpectFrames(r, 4 * kIO, 10 * kIO, 4 * kIO);
}

TEST_F(Recorder, StopWhileTheUnitWaitsForDataEndsTheFile) {
    // Nothing captured: the unit waits for its first request's frames,
    // and Stop lets it go.
    AUInputDeviceFile& file = Make();
    file.start();
    file.stop();
    EXPECT_FALSE(file.isRunning());
    const Recording r = Read(file.filename());
    EXPECT_EQ(r.frames(), 0u);
}

TEST_F(Recorder, FollowsTheInputWhenItDiesAndComesBack) {
    AUInputDeviceFile& file = Make();
    file.start();
    Capture(2 * kIO);
    Drain(file);
    auto post = [](const char* name) {
        CANotificationCenter::GetDefaultCenter().PostNotification(name, std::string(kAUAudioInputDeviceObject));
    };
    // A dead input captures nothing.
    post(kAUAudioDidDieNotification);
    Capture(3 * kIO);
    EXPECT_EQ(file.recorder().FramesQueued(), 0u);
    // Back again it is opened anew (the test microphone starts its sound
    // over), and the take goes on in the same file.
    post(kAUAudioDidReviveNotification);
    Capture(5 * kIO); // one buffer more than checked: the new stream starts between two frames
    Drain(file);
    file.stop();
    EXPECT_FALSE(file.isRunning());
    const Recording r = Read(file.filename());
    ASSERT_GE(r.frames(), 6 * kIO);
    ExpectFrames(r, 0, 0, 2 * kIO);
    ExpectFrames(r, 2 * kIO, 0, 4 * kIO);
}

TEST_F(Recorder, AnInputThatCannotBeOpenedRecordsNothing) {
    for (const plat::DeviceState state : {plat::DeviceState::missing, plat::DeviceState::busy}) {
        SCOPED_TRACE(int(state));
        microphone->simulate(state);
        AUInputDeviceFile& file = Make("nothing.aiff");
        EXPECT_EQ(file.channelCount(), 0u);
        EXPECT_EQ(file.signalVolumeForChannel(0), 0.0f);
        file.start();
        EXPECT_TRUE(file.isRunning());
        Capture(8 * kIO);
        EXPECT_EQ(file.recorder().FramesQueued(), 0u);
        file.stop(); // returns: nothing waits for the missing input
        EXPECT_FALSE(file.isRunning());
        files.clear();
        microphone->simulate(plat::DeviceState::ready);
    }
}

TEST_F(Recorder, EveryRecorderHasAFileOfItsOwn) {
    AUInputDeviceFile& first = Make("same.aiff");
    AUInputDeviceFile& second = Make("same.aiff");
    EXPECT_EQ(first.filename(), (folder / "same.aiff").string());
    EXPECT_EQ(second.filename(), (folder / "same 2.aiff").string());
    EXPECT_TRUE(fs::exists(first.filename()));
    EXPECT_TRUE(fs::exists(second.filename()));

    // Both record the same microphone into their own files.
    first.start();
    second.start();
    Capture(2 * kIO);
    Drain(first);
    Drain(second);
    first.stop();
    second.stop();
    EXPECT_EQ(Read(first.filename()).frames(), 2 * kIO);
    EXPECT_EQ(Read(second.filename()).frames(), 2 * kIO);

    // A recorder's file goes with it.
    const std::string name = first.filename();
    files.erase(files.begin());
    EXPECT_FALSE(fs::exists(name));

    // No folder, no name, no recorder.
    EXPECT_EQ(AUInputDeviceFile::initWithFilename((folder / "missing" / "x.aiff").string()), nullptr);
    EXPECT_EQ(AUInputDeviceFile::initWithFilename(""), nullptr);
}

TEST_F(Recorder, TheDefaultNameIsInTheTemporaryFolder) {
    std::unique_ptr<AUInputDeviceFile> file = AUInputDeviceFile::init();
    ASSERT_TRUE(file);
    const fs::path name = file->filename();
    EXPECT_EQ(name.parent_path(), fs::temp_directory_path());
    EXPECT_EQ(name.extension(), ".aiff");
    EXPECT_EQ(name.stem().string().rfind("AUInputDeviceFile", 0), 0u);
    EXPECT_TRUE(fs::exists(name));
    file.reset();
    EXPECT_FALSE(fs::exists(name));
}

TEST_F(Recorder, WriteToFileMovesTheRecordingWholeOrNotAtAll) {
    AUInputDeviceFile& file = Make();
    file.start();
    Capture(6 * kIO);
    Drain(file);
    file.stop();
    const uintmax_t size = fs::file_size(file.filename());

    // Where it cannot go, nothing is made and the recording stays.
    fs::create_directory(folder / "a folder");
    const std::vector<fs::path> refused = {folder / "missing" / "out.aiff", folder / "a folder"};
    for (const fs::path& to : refused) {
        SCOPED_TRACE(to.string());
        EXPECT_FALSE(file.writeToFile(to.string(), true));
        EXPECT_EQ(fs::file_size(file.filename()), size);
    }
    EXPECT_TRUE(fs::is_empty(folder / "a folder"));
    EXPECT_FALSE(fs::exists(folder / "missing"));

    const fs::path kept = folder / "kept.aiff";
    ASSERT_TRUE(file.writeToFile(kept.string(), true));
    EXPECT_EQ(fs::file_size(kept), size);
    ExpectFrames(Read(kept), 0, 0, 6 * kIO);
    // The recorder's own file is there again, empty.
    EXPECT_TRUE(fs::exists(file.filename()));
    EXPECT_FALSE(file.hasData());

    // invalidate answers whether there was a file to remove.
    EXPECT_TRUE(file.invalidate());
    EXPECT_TRUE(fs::exists(file.filename()));
    fs::remove(file.filename());
    EXPECT_FALSE(file.invalidate());
    EXPECT_FALSE(fs::exists(file.filename()));
    EXPECT_TRUE(file.createEmptyFile());
    EXPECT_FALSE(file.hasData());
}

TEST_F(Recorder, WriteToFileCopiesAcrossFileSystems) {
    // /dev/shm is another file system than the temporary folder on most
    // machines; where it is not, this is the plain move again.
    struct stat shm {}, tmp {};
    if (::stat("/dev/shm", &shm) != 0 || ::stat(folder.path().c_str(), &tmp) != 0 ||
        shm.st_dev == tmp.st_dev)
        GTEST_SKIP() << "no second file system to move to";
    const fs::path away = fs::path("/dev/shm") / ("daubery-recording-" + std::to_string(::getpid()));
    fs::create_directory(away);
    AUInputDeviceFile& file = Make();
    file.start();
    Capture(2 * kIO);
    Drain(file);
    file.stop();
    const uintmax_t size = fs::file_size(file.filename());
    const bool moved = file.writeToFile((away / "take.aiff").string(), false);
    const uintmax_t there = moved ? fs::file_size(away / "take.aiff") : 0;
    size_t names = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(away))
        ++names;
    fs::remove_all(away);
    EXPECT_TRUE(moved);
    EXPECT_EQ(there, size);
    EXPECT_EQ(names, 1u); // no copy left under a name of its own
    EXPECT_FALSE(file.hasData());
}

// ---- the fifo

plat::StreamFormat StereoFormat() {
    return plat::makePCMStreamFormat(kRate, 2, 32, true, false);
}

// Lists of frames numbered from `first`, one buffer per channel.
struct Block {
    std::vector<float> left, right;
    plat::UnitBufferList list;
    Block(size_t first, size_t frames) : left(frames), right(frames) {
        for (size_t i = 0; i < frames; ++i) {
            left[i] = float(first + i);
            right[i] = -float(first + i);
        }
        list.count = 2;
        list.buffers[0] = {1, uint32_t(frames * 4), left.data()};
        list.buffers[1] = {1, uint32_t(frames * 4), right.data()};
    }
};

// The first frame number a take of `frames` frames answers (-1: refused).
float TakeFirst(AIBufferFifo& fifo, uint32_t frames, float* lastRight = nullptr) {
    std::vector<float> left(frames), right(frames);
    plat::UnitBufferList out;
    out.count = 2;
    out.buffers[0] = {1, frames * 4, left.data()};
    out.buffers[1] = {1, frames * 4, right.data()};
    if (!fifo.Take(frames, out)) return -1;
    // Frames come in order across buffers.
    for (uint32_t i = 1; i < frames; ++i) {
        EXPECT_EQ(left[i], left[0] + float(i));
        EXPECT_EQ(right[i], -left[i]);
    }
    if (lastRight && frames) *lastRight = right[frames - 1];
    return left[0];
}

TEST(AIBufferFifo, KeepsTheNewestFramesItHasRoomFor) {
    struct Case {
        const char* what;
        uint32_t capacity;
        std::vector<size_t> pushes; // frames of each list, numbered on
        uint32_t take;
        uint32_t queued;   // before the take
        float firstTaken;  // -1: the take is refused
    };
    const Case cases[] = {
        {"within the capacity", 4096, {512, 512, 300}, 1000, 1324, 0},
        {"across the head buffer", 4096, {100, 512}, 300, 612, 0},
        {"one frame over drops the oldest", 1024, {512, 512, 1}, 1024, 1024, 1},
        {"a whole buffer dropped and part of the next", 1000, {512, 512, 512}, 1000, 1000, 536},
        {"a list bigger than the fifo keeps its newest", 1000, {200, 1500}, 1000, 1000, 700},
        {"more than queued is refused", 4096, {512}, 513, 512, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AIBufferFifo fifo;
        fifo.Reset(StereoFormat(), c.capacity);
        size_t next = 0;
        for (const size_t frames : c.pushes) {
            Block block(next, frames);
            ASSERT_EQ(fifo.Push(block.list), 0);
            next += frames;
        }
        EXPECT_EQ(fifo.FramesQueued(), c.queued);
        EXPECT_EQ(TakeFirst(fifo, c.take), c.firstTaken);
        EXPECT_EQ(fifo.FramesQueued(), c.firstTaken < 0 ? c.queued : c.queued - c.take);
    }
}

TEST(AIBufferFifo, HandsItsOwnListToACallerWithoutMemory) {
    AIBufferFifo fifo;
    fifo.Reset(StereoFormat());
    Block a(0, 300), b(300, 300);
    ASSERT_EQ(fifo.Push(a.list), 0);
    ASSERT_EQ(fifo.Push(b.list), 0);
    plat::UnitBufferList out;
    out.count = 2; // buffers without data
    ASSERT_TRUE(fifo.Take(400, out));
    ASSERT_EQ(out.count, 2u);
    ASSERT_NE(out.buffers[0].data, nullptr);
    EXPECT_EQ(out.buffers[0].byteSize, 400u * 4);
    const auto* left = static_cast<const float*>(out.buffers[0].data);
    const auto* right = static_cast<const float*>(out.buffers[1].data);
    EXPECT_EQ(left[0], 0.0f);
    EXPECT_EQ(left[399], 399.0f);
    EXPECT_EQ(right[350], -350.0f);
    EXPECT_EQ(fifo.FramesQueued(), 200u);
}

TEST(AIBufferFifo, RefusesListsItCannotCopy) {
    AIBufferFifo fifo;
    fifo.Reset(StereoFormat());
    Block block(0, 64);
    plat::UnitBufferList oneBuffer = block.list;
    oneBuffer.count = 1;
    EXPECT_EQ(fifo.Push(oneBuffer), -50);
    plat::UnitBufferList noData = block.list;
    noData.buffers[1].data = nullptr;
    EXPECT_EQ(fifo.Push(noData), -10863);
    EXPECT_EQ(fifo.FramesQueued(), 0u);
}

// The input as the recorder's base hands it over, straight into a fifo.
class FifoInput : public AUDefaultInputDevice {
  public:
    FifoInput() {
        EXPECT_EQ(Initialize(), 0);
        plat::StreamFormat format;
        EXPECT_EQ(GetInputFormat(format), 0);
        fifo.Reset(format);
        EXPECT_EQ(Start(), 0);
    }
    ~FifoInput() override { Teardown(); }
    AIBufferFifo fifo;

  protected:
    void InputProc(const plat::UnitBufferList& input) override { ASSERT_EQ(fifo.Push(input), 0); }
};

TEST_F(Recorder, MoreThanTheFifoHoldsFromTheMicrophoneDropsTheOldest) {
    FifoInput input;
    // 300032 frames captured, nothing taken: the newest 262144 stay.
    constexpr size_t kCaptured = 586 * kIO;
    size_t made = 0;
    while (made < kCaptured) {
        made += std::min<size_t>(64 * kIO, kCaptured - made);
        clock.advanceTo(start + plat::Clock::Micros(int64_t(std::ceil(double(made) * 1e6 / kRate))));
        input.RunDueCycles();
    }
    ASSERT_EQ(input.fifo.FramesQueued(), AIBufferFifo::kCapacityFrames);
    std::vector<float> left(AIBufferFifo::kCapacityFrames), right(AIBufferFifo::kCapacityFrames);
    plat::UnitBufferList out;
    out.count = 2;
    out.buffers[0] = {1, uint32_t(left.size() * 4), left.data()};
    out.buffers[1] = {1, uint32_t(right.size() * 4), right.data()};
    ASSERT_TRUE(input.fifo.Take(AIBufferFifo::kCapacityFrames, out));
    const size_t oldest = kCaptured - AIBufferFifo::kCapacityFrames;
    for (size_t i = 0; i < left.size(); ++i) {
        ASSERT_NEAR(left[i], Left(oldest + i), 1e-4) << i;
        ASSERT_NEAR(right[i], Right(oldest + i), 1e-4) << i;
    }
}

} // namespace
