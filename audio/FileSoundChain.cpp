#include "audio/FileSoundChain.h"

#include "audio/engine/AUInputUnits.h"
#include "audio/engine/BufferUnit.h"
#include "audio/waveObjProvider.h"
#include "audio/players/QVPlayerGraphs.h"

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

std::unique_ptr<FileSoundChain> FileSoundChain::open(const std::string& path) {
    if (path.empty()) return nullptr;
    return openWith(AUFilePathProperty(path), {});
}

std::unique_ptr<FileSoundChain> FileSoundChain::openContainer(std::vector<uint8_t> container) {
    if (container.empty()) return nullptr;
    // The factory points at the chain's copy, which stays put while the
    // chain lives (the player's input is let go before it).
    AUPropertyData input;
    input.mID = kAUInputPropSourceFactory;
    return openWith(input, std::move(container));
}

std::unique_ptr<FileSoundChain> FileSoundChain::openWith(const AUPropertyData& given,
                                                         std::vector<uint8_t> container) {
    QVSoundPlayer* player = QVPlayerFactory::GetPlayer(0, 0);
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
        // The start (the low mark of it) is read before the first play asks
        // for it; the pull thread reads the rest while it plays.
        player->RequestBufferData(0, RoundBufferListQueue::kLowMark);
    } catch (...) {
        return nullptr;
    }
    player->SetDelegate(chain.get());
    return chain;
}

FileSoundChain::~FileSoundChain() {
    {
        std::lock_guard lock(mEndedLock);
        mEnded = nullptr;
    }
    mPlayer->SetDelegate(nullptr);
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

bool FileSoundChain::play(std::function<void()> ended) {
    {
        std::lock_guard lock(mEndedLock);
        mEnded = std::move(ended);
    }
    try {
        mPlayer->Start();
        return true;
    } catch (...) {
        std::lock_guard lock(mEndedLock);
        mEnded = nullptr;
        return false;
    }
}

void FileSoundChain::stop() {
    {
        std::lock_guard lock(mEndedLock);
        mEnded = nullptr;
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

} // namespace audiolayer
