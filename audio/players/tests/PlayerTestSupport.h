#pragma once
// Players on the null device's WAV sink through the output hub, with the
// virtual clock pumped from a second thread (the render thread is never
// the test's own), the ticks of the self-deleting objects run by hand,
// and small sound files written for each test.

#include "audio/engine/AUComplexGraph.h"
#include "audio/engine/tests/EngineTestSupport.h"
#include "audio/players/QVPlayerGraphs.h"
#include "framework/events/wkxTask.h"
#include "framework/events/wkxToolbox.h"
#include "frameworks/extrabase/CAAutoRemovableObject.h"
#include "platform/audio/AudioOutputHub.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace playertest {

// One thread that runs the jobs it is given, one at a time, as a device's
// thread does: the render thread of a test.
class RenderThread {
  public:
    RenderThread() : mThread([this] { serve(); }) {}
    ~RenderThread() {
        {
            std::lock_guard lock(mMutex);
            mQuit = true;
        }
        mWake.notify_all();
        mThread.join();
    }
    void run(std::function<void()> job) {
        std::unique_lock lock(mMutex);
        mJob = std::move(job);
        mWake.notify_all();
        mWake.wait(lock, [this] { return !mJob; });
    }

  private:
    void serve() {
        std::unique_lock lock(mMutex);
        for (;;) {
            mWake.wait(lock, [this] { return mQuit || mJob; });
            if (mQuit) return;
            mJob();
            mJob = nullptr;
            mWake.notify_all();
        }
    }
    std::mutex mMutex;
    std::condition_variable mWake;
    std::function<void()> mJob;
    bool mQuit = false;
    std::thread mThread;
};

struct CountingDelegate : AUGraphDelegate {
    std::atomic<int> started{0}, stopped{0};
    std::vector<char> order; // 's' started, 'e' stopped, in turn
    void GraphDidStart(AUGraphWrapperBase*) override {
        ++started;
        order.push_back('s');
    }
    void GraphDidStop(AUGraphWrapperBase*, bool) override {
        ++stopped;
        order.push_back('e');
    }
};

struct HubFixture : enginetest::SinkFixture {
    RenderThread renderer;
    plat::AudioOutputHub hub{sink};
    uint32_t startMs = 0;
    uint32_t tickedMs = 0;

    HubFixture() {
        plat::setDefaultOutputDevice(&hub);
        wkxEnableTasks(true);
        CAAutoRemovableObject::Initialize(CAAutoRemovableObject::kDefaultDeleteInterval);
        startMs = wkxMilliseconds();
    }
    ~HubFixture() override {
        QVPlayerFactory::DestroyPools();
        CAAutoRemovableObject::Terminate();
        wkxShutdownTasks();
        plat::setDefaultOutputDevice(&sink);
    }
    // Plays `ms` milliseconds of the clock, rendered on another thread.
    void playMs(int ms) {
        renderer.run([&] {
            clock.advance(std::chrono::milliseconds(ms));
            sink.pump();
        });
    }
    // One tick of the self-deleting objects (every 0.5 s).
    void tick() {
        tickedMs += 500;
        wkxRunTasks(startMs + tickedMs, false);
    }
    std::string writeSound(const std::string& name, const std::vector<float>& samples,
                           int rate = 44100) {
        const std::string path = (folder / name).string();
        EXPECT_TRUE(plat::testing::writeSoundFile(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, rate, 1,
                                                  samples));
        return path;
    }
    std::string writeLevel(const std::string& name, size_t frames, float level = 0.25f) {
        return writeSound(name, std::vector<float>(frames, level));
    }
};

// The source connected to a mixer's input bus (0: none).
inline plat::UnitHandle busSource(AudioUnit mixer, uint32_t bus) {
    plat::UnitConnection c;
    uint32_t size = sizeof c;
    if (mixer->getProperty(plat::kUnitPropMakeConnection, plat::kUnitScopeInput, bus, &c, size))
        return 0;
    return c.sourceUnit;
}

} // namespace playertest
