/*
 * Opens a sound from a path or from bytes in memory on a borrowed player and passes play, loop and
 * volume calls on to it. Both ways of opening meet in openWith, which sets the input, makes the
 * player ready, notes the length and then installs the chain as the player's delegate. The end
 * callback is shared by the thread that plays or stops and the thread that reports the graph's
 * stop, so mEndedLock guards it. The destructor lets go in a fixed order: callback, delegates,
 * input, player, reader.
 */
#include "audio/FileSoundChain.h"

#include "audio/engine/AUInputUnits.h"
#include "audio/engine/BufferUnit.h"
#include "audio/QVSource.h"
#include "audio/players/audioGlobals.h"
#include "audio/waveObj.h"
#include "audio/players/QVPlayerGraphs.h"
#include "audio/engine/TimeManagerUnit.h"


namespace audiolayer {

std::unique_ptr<FileSoundChain> FileSoundChain::open(const std::string& path, int32_t kind) {
    if (path.empty()) return nullptr;
    return openWith(AUFilePathProperty(path), {}, kind);
}

std::unique_ptr<FileSoundChain> FileSoundChain::openContainer(std::vector<uint8_t> container,
                                                              int32_t kind) {
    if (container.empty()) return nullptr;
    // The reader reads the chain's copy, which stays put while the chain
    // lives (the player's input is let go before it).
    waveObj* reader = waveObjReadBlock(container);
    if (!reader) return nullptr;
    std::unique_ptr<FileSoundChain> chain =
        openWith(QVSource::FactoryProperty(reader), std::move(container), kind);
    if (!chain) {
        waveObjRelease(reader);
        return nullptr;
    }
    // From here the chain's destructor releases the reader; a failure before this point leaves
    // that to the branch above.
    chain->mReader = reader;
    return chain;
}

void FileSoundChain::PreparePlayer(QVSoundPlayer& player) {
    // A player from the pool may be open or initialised already, so each step runs only where it
    // is still needed.
    if (!player.IsOpen()) player.Open();
    if (!player.IsInitialized()) player.Initialize();
    // Written as a negated test so that a NaN length is refused too. openWith catches the throw
    // and answers null.
    if (!(player.GetEndTime() > 0)) throw int32_t(audioCodeNotContainer);
    // A player handed out again may still hold an earlier sound's loop.
    player.SetLooped(false);
    // The start (the low mark of it) is read before the first play asks
    // for it; the pull thread reads the rest while it plays.
    player.RequestBufferData(0, RoundBufferListQueue::kLowMark);
}

std::unique_ptr<FileSoundChain> FileSoundChain::openWith(const AUPropertyData& input,
                                                         std::vector<uint8_t> container,
                                                         int32_t kind) {
    QVSoundPlayer* player = QVPlayerFactory::GetPlayer(kind, 0);
    if (!player) return nullptr;
    std::unique_ptr<FileSoundChain> chain(new FileSoundChain(player));
    chain->mContainer = std::move(container);
    try {
        player->SetInputProperty(input);
        player->SetBufferEnabled(true);
        PreparePlayer(*player);
        chain->mFrames = player->GetEndTime();
    } catch (...) {
        // Leaving drops the chain, and its destructor hands the player back to the pool.
        return nullptr;
    }
    // The delegates go in last, so no stop or slice notice reaches a chain that is still being set
    // up.
    player->SetDelegate(chain.get());
    player->SetTimeDelegate(chain.get());
    return chain;
}

FileSoundChain::~FileSoundChain() {
    {
        // A stop reported during the teardown below then finds no callback to call.
        std::lock_guard lock(mEndedLock);
        mEnded = nullptr;
    }
    mPlayer->SetDelegate(nullptr);
    try {
        mPlayer->SetTimeDelegate(nullptr);
    } catch (...) {
    }
    if (mReader) {
        // The input lets go of the source that reads the container, so a
        // player reused from the pool never makes one over freed bytes.
        try {
            mPlayer->Stop();
            mPlayer->SetInputProperty(QVSource::FactoryProperty(nullptr));
        } catch (...) {
        }
    }
    QVPlayerFactory::ReleasePlayer(mPlayer);
    // Released after the player, whose source may read through it until then. mContainer is
    // destroyed only after this body, so the reader has its bytes to the end.
    if (mReader) waveObjRelease(mReader);
}

void FileSoundChain::moveTo(double frame) {
    try {
        // A float holds whole frames exactly up to 16777216, about 380 seconds at kRate; later
        // positions are rounded.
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
        // The bounds and the count come before the arming: if one of them throws, the loop is not
        // armed over half-set values.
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

bool FileSoundChain::play(std::function<void()> ended) {
    {
        // Stored before Start, because a very short sound could end before Start has returned.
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
        // Cleared before the player is stopped, so a sound that reaches its end in the meantime
        // does not report it.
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
        // Swapped out under the lock and called outside it: the callback runs at most once for a
        // play, and may itself call play or stop, which take the same non-recursive lock.
        std::lock_guard lock(mEndedLock);
        ended.swap(mEnded);
    }
    if (ended) ended();
}

void FileSoundChain::TimeNotification(AUPlayerBase*, const AudioTimeStamp& timeStamp,
                                      const AudioTimeStamp&, uint32_t frames, uint32_t flags) {
    if (!(flags & kTimeEventRendered)) return;
    // An exception from the step ends here and does not unwind into the engine's render thread.
    try {
        mPlayer->StepSpatial(timeStamp.sampleTime, frames);
    } catch (...) {
    }
}

} // namespace audiolayer
