#include "audio/FileSoundChain.h"

#include "audio/engine/BufferUnit.h"
#include "audio/players/QVPlayerGraphs.h"

namespace audiolayer {

std::unique_ptr<FileSoundChain> FileSoundChain::open(const std::string& path) {
    if (path.empty()) return nullptr;
    QVSoundPlayer* player = QVPlayerFactory::GetPlayer(0, 0);
    if (!player) return nullptr;
    std::unique_ptr<FileSoundChain> chain(new FileSoundChain(player));
    try {
        player->SetInputProperty(AUFilePathProperty(path));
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
