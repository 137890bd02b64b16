/*
 * Checks the read-ahead queue behind the buffer unit, first alone and then in a chain fed by a
 * file input. The queue tests use a source whose samples equal their own time, so a frame from the
 * wrong place shows at once, and they run the puller's passes by hand to fix when filling happens.
 * The chain tests compare buffered sound with what a separate file input plays directly. The last
 * two let the process's pull thread, a render thread and property calls or stops run at the same
 * time.
 */
#include "audio/engine/BufferUnit.h"

#include "audio/engine/AUInputUnits.h"
#include "audio/engine/tests/UnitFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using enginetest::StereoSlice;
using Queue = RoundBufferListQueue;

// A source whose frame at time t holds t on the left and -t on the right;
// from `endAt` on it says silence, as a file input does past its end.
struct RampSource : Queue::SourceElement {
    double endAt = 1e12;
    std::atomic<int> pulls{0};
    OSStatus PullSource(AudioUnitRenderActionFlags& flags, const AudioTimeStamp& time, uint32_t,
                        uint32_t frames, AudioBufferList& list) override {
        ++pulls;
        auto* l = static_cast<float*>(list.buffers[0].data);
        auto* r = static_cast<float*>(list.buffers[1].data);
        for (uint32_t i = 0; i < frames; ++i) {
            const double t = time.sampleTime + i;
            l[i] = t < endAt ? float(t) : 0.f;
            r[i] = t < endAt ? -float(t) : 0.f;
        }
        // The flag depends on where the slice starts. A slice that begins before endAt and runs
        // past it has zeros at its tail but does not report silence.
        if (time.sampleTime >= endAt) flags |= plat::kRenderOutputIsSilence;
        return 0;
    }
    CAStreamBasicDescription SourceFormat() const override { return {}; }
};

// A queue over a ramp, served by a puller whose passes the test runs.
struct QueueFixture : ::testing::Test {
    // Passing false leaves the passes to PassWaiting. The puller and the source are declared
    // before the queue, so they outlive it: members are destroyed in reverse order.
    Puller<Queue> puller{false};
    RampSource source;
    Queue queue{&puller};

    void make(uint32_t capacity) {
        queue.SetCapacity(capacity);
        queue.Bind(&source, 0);
        queue.Reallocate();
    }
    // Reads and checks the ramp (zero from `silentFrom` on).
    void readRamp(double time, uint32_t frames, double silentFrom = 1e12) {
        // The ASSERTs below leave only this helper; a failed one marks the test as failed but does
        // not stop its later steps.
        uint32_t flags = 0;
        const AudioBufferList& got = queue.Read(time, frames, flags);
        ASSERT_EQ(got.count, 2u);
        const auto* l = static_cast<const float*>(got.buffers[0].data);
        const auto* r = static_cast<const float*>(got.buffers[1].data);
        for (uint32_t i = 0; i < frames; ++i) {
            const double t = time + i;
            const float want = t < silentFrom ? float(t) : 0.f;
            ASSERT_EQ(l[i], want) << "at " << t;
            ASSERT_EQ(r[i], -want) << "at " << t;
        }
    }
};

TEST_F(QueueFixture, ReadsFollowTheRingRoundItsEndAndAMissFillsAtOnce) {
    make(1024);
    ASSERT_EQ(queue.RingSize(), 1024u + Queue::kMaxSliceFrames);
    // The first read misses and primes on the calling thread.
    readRamp(0, 500);
    // One read of 500 frames takes at least two pulls, as the miss also reads ahead.
    EXPECT_GE(source.pulls.load(), 2);
    // After the read the queue either waits at the puller for more or still has 512 frames beyond
    // the 500 taken.
    EXPECT_TRUE(puller.Holds(&queue) || queue.GetRange().end - 500 >= 512);
    // Reads of 500 cross the ring's physical end again and again.
    for (double t = 500; t < 20000; t += 500) {
        // A pass runs at every third read only (1500, 3000 and so on), so some reads must cope
        // without fresh help from the puller.
        if (int(t) % 1500 == 0) puller.PassWaiting();
        readRamp(t, 500);
    }
    // A read far behind the range starts it anew.
    readRamp(3000, 333);
    // The new range begins at the very time asked for.
    EXPECT_EQ(queue.GetRange().start, 3000);
}

TEST_F(QueueFixture, PastTheEndReadsAreSilentAndTheQueueAsksNoMore) {
    make(4096);
    // The end lies inside the third read: of frames 2048 to 3071, the first 512 are sound and the
    // rest zeros.
    source.endAt = 2560;
    readRamp(0, 1024);
    puller.PassWaiting();
    readRamp(1024, 1024);
    // The read that crosses the end: sound, then silence.
    readRamp(2048, 1024, 2560);
    double endTime = 0;
    ASSERT_TRUE(queue.InputEnded(&endTime));
    EXPECT_EQ(endTime, 2560);
    // Counted once the queue knows the end. The five reads that follow must be answered without
    // pulling the source or queueing at the puller.
    const int pulls = source.pulls.load();
    for (double t = 3072; t < 8192; t += 1024) {
        uint32_t flags = 0;
        const AudioBufferList& got = queue.Read(t, 1024, flags);
        EXPECT_NE(flags & plat::kRenderOutputIsSilence, 0u);
        // The silence flag does not excuse stale samples: the buffer must hold zeros too.
        EXPECT_EQ(static_cast<const float*>(got.buffers[0].data)[1023], 0.f);
        EXPECT_FALSE(puller.Holds(&queue));
    }
    EXPECT_EQ(source.pulls.load(), pulls);
}

TEST_F(QueueFixture, APrefillIsRefusedWhileTheQueueIsActive) {
    make(8192);
    ASSERT_EQ(queue.Prefill(4096, 1000), 0);
    // Prefilling loads frames but does not activate the queue; that takes SetActive.
    EXPECT_FALSE(queue.IsActive());
    const Queue::Range range = queue.GetRange();
    EXPECT_EQ(range.start, 4096);
    EXPECT_EQ(range.end, 4096 + 8192); // the larger of the low mark and 1024, within the capacity
    queue.SetActive(true);
    EXPECT_EQ(queue.Prefill(0, 512), -10863);
}

TEST(Puller, TheLastQueueRemovedPutsTheThreadToSleep) {
    Puller<Queue> puller(false);
    Queue a(&puller), b(&puller);
    EXPECT_EQ(puller.Condition(), 0u);
    puller.AddObject(&a);
    puller.AddObject(&b);
    // Adding a again must not make a second entry. If it did, the single removal below would leave
    // one behind and the condition would stay 1 after b is gone.
    puller.AddObject(&a);
    EXPECT_EQ(puller.Condition(), 1u);
    puller.RemoveObject(&a);
    EXPECT_EQ(puller.Condition(), 1u);
    puller.RemoveObject(&b);
    EXPECT_EQ(puller.Condition(), 0u);
    EXPECT_EQ(Puller<Queue>::GetInstance().GetPriority(), 31);
}

// The chain file input -> buffer unit over a file fixture.
struct BufferChain : ::testing::Test {
    plat::testing::AudioTempFolder folder;
    std::string path;
    // At 44100 Hz these 60000 frames last for 120000, which is why positions such as 70000 still
    // fall within the sound.
    std::vector<float> sound = enginetest::chirp(60000, 22050);
    FileInputUnit input;

    BufferChain() {
        path = (folder / "chirp.wav").string();
        EXPECT_TRUE(plat::testing::writeSoundFile(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 22050, 1,
                                                  sound));
        // The path goes in as bytes with their count, without a closing null.
        EXPECT_EQ(input.setProperty(kAUInputPropFilePath, plat::kUnitScopeInput, 0, path.data(),
                                    uint32_t(path.size())),
                  0);
        EXPECT_EQ(input.initialize(), 0);
    }
    void join(BufferUnit& buffer, uint32_t queueSize) {
        const plat::UnitConnection c{input.handle(), 0, 0};
        ASSERT_EQ(buffer.setProperty(plat::kUnitPropMakeConnection, plat::kUnitScopeInput, 0, &c,
                                     sizeof c),
                  0);
        ASSERT_EQ(buffer.setProperty(kBufferPropQueueSize, plat::kUnitScopeGlobal, 0, &queueSize,
                                     sizeof queueSize),
                  0);
        ASSERT_EQ(buffer.initialize(), 0);
    }
    static void writePosition(BufferUnit& buffer, double time) {
        const AudioTimeStamp stamp = plat::sampleTimeStamp(time);
        ASSERT_EQ(buffer.setProperty(kBufferPropStartTime, plat::kUnitScopeInput, 0, &stamp,
                                     sizeof stamp),
                  0);
    }
    static Queue::Range range(BufferUnit& buffer) {
        // Starts at -1 so that a property call that writes nothing cannot pass for an empty range
        // at 0.
        double both[2] = {-1, -1};
        uint32_t size = sizeof both;
        EXPECT_EQ(buffer.getProperty(kBufferPropRange, plat::kUnitScopeGlobal, 0, both, size), 0);
        return {both[0], both[1], 0};
    }
    // What a file input of its own plays at `time`.
    std::vector<float> direct(double time, size_t frames) {
        // A fresh input keeps this playback from disturbing the state of the one the buffer unit
        // pulls.
        FileInputUnit fresh;
        EXPECT_EQ(fresh.setProperty(kAUInputPropFilePath, plat::kUnitScopeInput, 0, path.data(),
                                    uint32_t(path.size())),
                  0);
        EXPECT_EQ(fresh.initialize(), 0);
        return enginetest::playFrom(fresh, time, frames);
    }
};

TEST_F(BufferChain, TheQueueSizeIsRoundedUpAndOneChunkMore) {
    // The size is rounded up to a multiple of 512, then 512 is added: 513 becomes 1024 + 512 =
    // 1536, and 0 becomes 512.
    const struct {
        uint32_t asked, stored;
    } cases[] = {{1000, 1536}, {0, 512}, {512, 1024}, {513, 1536}, {1, 1024}};
    BufferUnit buffer;
    for (const auto& c : cases) {
        ASSERT_EQ(buffer.setProperty(kBufferPropQueueSize, plat::kUnitScopeGlobal, 0, &c.asked,
                                     sizeof c.asked),
                  0);
        uint32_t stored = 0, size = sizeof stored;
        ASSERT_EQ(buffer.getProperty(kBufferPropQueueSize, plat::kUnitScopeGlobal, 0, &stored, size),
                  0);
        EXPECT_EQ(stored, c.stored) << c.asked;
    }
}

TEST_F(BufferChain, ARenderAfterAPositionWritePlaysWhatTheFileHoldsThere) {
    Puller<Queue> puller(false);
    BufferUnit buffer(&puller);
    join(buffer, 44100);
    ASSERT_EQ(buffer.dispatch(plat::kUnitSelectorStart), 0);
    // Fills the queue with frames from near the start, so the position written next lies outside
    // its range and the old frames must not be heard.
    enginetest::playFrom(buffer, 0, 4096);
    puller.PassWaiting();
    writePosition(buffer, 70007); // stored 70000
    EXPECT_EQ(range(buffer).start, 70000);
    EXPECT_EQ(enginetest::playFrom(buffer, 70000, 8192), direct(70000, 8192));
    // A position the range holds leaves it as it is.
    writePosition(buffer, 71000);
    EXPECT_EQ(range(buffer).start, 70000);
}

TEST_F(BufferChain, HoldOnResetKeepsTheFramesAndTooManyFramesIsAnError) {
    Puller<Queue> puller(false);
    BufferUnit buffer(&puller);
    join(buffer, 8192);
    const AudioTimeStamp at = plat::sampleTimeStamp(0);
    // A prefill of 0 frames fills the whole queue: 8192 is stored as 8192 + 512 = 8704, the
    // range's end.
    AUBufferPrefillRequest request{&at, 0, 0};
    ASSERT_EQ(buffer.dispatch(kBufferSelectorPrefill, &request), 0);
    EXPECT_EQ(range(buffer).end, 8704);
    request.timeStamp = nullptr;
    EXPECT_EQ(buffer.dispatch(kBufferSelectorPrefill, &request), -50);

    // With hold set, a reset leaves the range alone; with it cleared, the same reset empties the
    // queue.
    const uint8_t hold = 1;
    ASSERT_EQ(buffer.setProperty(kBufferPropHoldOnReset, 0, 0, &hold, 1), 0);
    ASSERT_EQ(buffer.reset(plat::kUnitScopeGlobal, 0), 0);
    EXPECT_EQ(range(buffer).end, 8704);
    const uint8_t drop = 0;
    ASSERT_EQ(buffer.setProperty(kBufferPropHoldOnReset, 0, 0, &drop, 1), 0);
    ASSERT_EQ(buffer.reset(plat::kUnitScopeGlobal, 0), 0);
    EXPECT_EQ(range(buffer).end, 0);

    const uint32_t small = 1; // 1024 frames
    ASSERT_EQ(buffer.setProperty(kBufferPropQueueSize, 0, 0, &small, sizeof small), 0);
    // One frame more than the queue can hold is refused with an error.
    StereoSlice slice(1025);
    EXPECT_EQ(enginetest::renderAt(buffer, 0, slice), -10874);
}

// The pull thread of the process reads ahead while a render thread plays.
TEST_F(BufferChain, ThePullThreadKeepsAPlayingQueueFilled) {
    BufferUnit buffer;
    // 44100 is stored as 44544 + 512 = 45056, so half the queue is 22528, the mark waited for
    // below. The prefill of 2048 frames stays well under it.
    join(buffer, 44100);
    const AudioTimeStamp at = plat::sampleTimeStamp(0);
    AUBufferPrefillRequest request{&at, 0, 2048};
    ASSERT_EQ(buffer.dispatch(kBufferSelectorPrefill, &request), 0);
    ASSERT_EQ(buffer.dispatch(plat::kUnitSelectorStart), 0);
    // Started with less than half its size, the queue is topped up.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // No render runs yet, so only the pull thread can move the end. The deadline turns a thread
    // that never fills into a failure instead of a hang.
    while (range(buffer).end < 22528 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_GE(range(buffer).end, 22528);

    // A render thread plays the whole file while the owner moves the play
    // position now and then, as a player seeking does.
    std::atomic<bool> done{false};
    std::vector<float> heard;
    std::thread render([&] {
        heard = enginetest::playFrom(buffer, 0, 120000);
        done = true;
    });
    // Reads the stored size and the range over and over until the render is done, so that property
    // reads overlap with renders and passes.
    std::thread owner([&] {
        while (!done.load()) {
            uint32_t stored = 0, size = sizeof stored;
            buffer.getProperty(kBufferPropQueueSize, 0, 0, &stored, size);
            range(buffer);
            std::this_thread::yield();
        }
    });
    render.join();
    owner.join();
    // The join above makes heard readable here. Equality is exact: neither the queue nor the
    // timing of the passes may change a sample.
    EXPECT_EQ(heard, direct(0, 120000));
    ASSERT_EQ(buffer.dispatch(plat::kUnitSelectorStop), 0);
    EXPECT_FALSE(buffer.Queue().IsActive());
}

TEST_F(BufferChain, StopsAndPositionWritesMeetPassesSafely) {
    BufferUnit buffer;
    join(buffer, 30000);
    ASSERT_EQ(buffer.dispatch(plat::kUnitSelectorStart), 0);
    std::atomic<bool> done{false};
    std::atomic<int> moves{0};
    std::thread render([&] {
        // The passes begin once the owner has moved the position, so that the
        // two meet even when this thread would otherwise finish first.
        while (moves.load() == 0) std::this_thread::yield();
        double t = 0;
        for (int i = 0; i < 400; ++i, t += 512) {
            StereoSlice slice(512);
            // Only the status is checked, since the position may move and the unit may stop at any
            // moment; a render must succeed even then.
            EXPECT_EQ(enginetest::renderAt(buffer, t, slice), 0);
            // The loop's own step still follows, so after the render at 100352 the next one is at
            // 512, not 0.
            if (t > 100000) t = 0;
        }
        done = true;
    });
    while (!done.load()) {
        // Multiplying by 7919 scatters the positions (0, 7919, 15838 and so on), so many writes
        // land outside the range and make the queue start anew while renders run.
        writePosition(buffer, double((moves.load() * 7919) % 100000));
        buffer.dispatch(plat::kUnitSelectorStop);
        buffer.dispatch(plat::kUnitSelectorStart);
        // Counted after the restart, so the render thread's first pass finds the unit started at
        // least once.
        ++moves;
        std::this_thread::yield();
    }
    render.join();
    buffer.dispatch(plat::kUnitSelectorStop);
    EXPECT_GT(moves.load(), 0);
}

} // namespace
