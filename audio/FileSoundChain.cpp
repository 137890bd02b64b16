#include "audio/FileSoundChain.h"

#include "audio/engine/AUInputUnits.h"
#include "audio/engine/BufferUnit.h"
#include "audio/waveObjProvider.h"
#include "audio/players/QVPlayerGraphs.h"
#include "audio/engine/TimeManagerUnit.h"

#include <cmath>

namespace audiolayer {

namespace {

// A container of a chain read through its decoder, in the container's own
// rate and channels (the input converts).
class ContainerSource final : public AULimitedSource {
  public:
    ContainerSource(AUInputBase* unit, const std::vector<uint8_t>& container)
        : AULimitedSource(unit), mContainer(container) {}
    AULimitedDataProvider* CreateDataProvider() override {
        return waveObjMakeProvider(mContainer).release();
    }

  private:
    const std::vector<uint8_t>& mContainer;
};

AUSourceBase* MakeContainerSource(void* refCon, AUInputBase* unit) {
    return new ContainerSource(unit, *static_cast<const std::vector<uint8_t>*>(refCon));
}

// The input property that makes the input's sources by a factory.
AUPropertyData SourceFactoryProperty(const AUSourceFactory& factory) {
    AUPropertyData p;
    p.mID = kAUInputPropSourceFactory;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&factory);
    p.mData.assign(bytes, bytes + sizeof factory);
    return p;
}

} // namespace

std::unique_ptr<FileSoundChain> FileSoundChain::open(const std::string& path, int32_t kind) {
    if (path.empty()) return nullptr;
    return openWith(AUFilePathProperty(path), {}, kind);
}

std::unique_ptr<FileSoundChain> FileSoundChain::openContainer(std::vector<uint8_t> container,
                                                              int32_t kind) {
    if (container.empty()) return nullptr;
    // The factory points at the chain's copy, which stays put while the
    // chain lives (the player's input is let go before it).
    AUPropertyData input;
    input.mID = kAUInputPropSourceFactory;
    return openWith(input, std::move(container), kind);
}

std::unique_ptr<FileSoundChain> FileSoundChain::openWith(const AUPropertyData& given,
                                                         std::vector<uint8_t> container,
                                                         int32_t kind) {
    QVSoundPlayer* player = QVPlayerFactory::GetPlayer(kind, 0);
    if (!player) return nullptr;
    std::unique_ptr<FileSoundChain> chain(new FileSoundChain(player));
    chain->mContainer = std::move(container);
    const AUPropertyData input =
        given.mID == kAUInputPropSourceFactory
            ? SourceFactoryProperty({&MakeContainerSource, &chain->mContainer})
            : given;
    try {
        player->SetInputProperty(input);
        player->SetBufferEnabled(true);
        if (!player->IsOpen()) player->Open();
        if (!player->IsInitialized()) player->Initialize();
        chain->mFrames = player->GetEndTime();
        if (!(chain->mFrames > 0)) return nullptr;
        // A player handed out again may still hold an earlier sound's loop.
        player->SetLooped(false);
        // The start (the low mark of it) is read before the first play asks
        // for it; the pull thread reads the rest while it plays.
        player->RequestBufferData(0, RoundBufferListQueue::kLowMark);
    } catch (...) {
        return nullptr;
    }
    player->SetDelegate(chain.get());
    player->SetTimeDelegate(chain.get());
    return chain;
}

FileSoundChain::~FileSoundChain() {
    {
        std::lock_guard lock(mEndedLock);
        mEnded = nullptr;
    }
    mPlayer->SetDelegate(nullptr);
    try {
        mPlayer->SetTimeDelegate(nullptr);
    } catch (...) {
    }
    if (!mContainer.empty()) {
        // The input lets go of the source that reads the container, so a
        // player reused from the pool never makes one over freed bytes.
        try {
            mPlayer->Stop();
            mPlayer->SetInputProperty(SourceFactoryProperty({}));
        } catch (...) {
        }
    }
    QVPlayerFactory::ReleasePlayer(mPlayer);
}

void FileSoundChain::moveTo(double frame) {
    try {
        mPlayer->SetCurrentTime(float(frame));
    } catch (...) {
    }
}

double FileSoundChain::position() const {
    try {
        return mPlayer->GetCurrentTime();
    } catch (...) {
        return 0;
    }
}

void FileSoundChain::setVolume(float gain) {
    mPlayer->SetVolume(gain);
}

void FileSoundChain::setLoop(double start, double end) {
    try {
        mPlayer->SetLoopStartTime(float(start));
        mPlayer->SetLoopEndTime(float(end));
        mPlayer->SetLoopCount(kTimeManagerEndless);
        mPlayer->SetLooped(true);
    } catch (...) {
    }
}

void FileSoundChain::armLoop(bool armed) {
    try {
        mPlayer->SetLooped(armed);
    } catch (...) {
    }
}

bool FileSoundChain::loopArmed() const {
    try {
        return mPlayer->IsLooped();
    } catch (...) {
        return false;
    }
}

bool FileSoundChain::play(std::function<void()> ended, MarkerPassed passed) {
    {
        std::lock_guard lock(mEndedLock);
        mEnded = std::move(ended);
        mPassed = std::move(passed);
    }
    try {
        mPlayer->Start();
        return true;
    } catch (...) {
        std::lock_guard lock(mEndedLock);
        mEnded = nullptr;
        mPassed = nullptr;
        return false;
    }
}

void FileSoundChain::stop() {
    {
        std::lock_guard lock(mEndedLock);
        mEnded = nullptr;
        mPassed = nullptr;
    }
    try {
        mPlayer->Stop();
    } catch (...) {
    }
}

bool FileSoundChain::playing() const {
    return mPlayer->IsStartRequested() || mPlayer->IsRunning();
}

void FileSoundChain::GraphDidStop(AUGraphWrapperBase*, bool stoppedOnRequest) {
    if (stoppedOnRequest) return;
    std::function<void()> ended;
    {
        std::lock_guard lock(mEndedLock);
        ended.swap(mEnded);
    }
    if (ended) ended();
}

int FileSoundChain::markerInSlice(const std::vector<Marker>& markers, double sliceStart,
                                  uint32_t frames, double dataRate) {
    const double toData = dataRate / double(kRate);
    const double first = std::floor(std::max(0.0, sliceStart) * toData);
    const double count = std::max(0.0, std::floor(double(frames) * toData));
    for (size_t i = 0; i < markers.size(); ++i) {
        const double p = double(markers[i].frame);
        if (p >= first && p < first + count) return int(i);
    }
    return -1;
}

void FileSoundChain::TimeNotification(AUPlayerBase*, const AudioTimeStamp& timeStamp,
                                      const AudioTimeStamp&, uint32_t frames, uint32_t flags) {
    if (!(flags & kTimeEventRendered)) return;
    const int passed = markerInSlice(mMarkers, timeStamp.sampleTime, frames, mDataRate);
    if (passed >= 0) {
        std::lock_guard lock(mEndedLock);
        if (mPassed) mPassed(mMarkers[size_t(passed)]);
    }
    try {
        mPlayer->StepSpatial(timeStamp.sampleTime, frames);
    } catch (...) {
    }
}

} // namespace audiolayer
