/*
 * Plays one file through a graph and turns the graph's exceptions into quiet results.
 * TGenericPlayer forwards its calls to SAGenericPlayerImp, which waits out an earlier stop and
 * reads ahead before it starts. Stops come back through the Bridge, which looks up the current
 * delegate at that moment. A graph that could not be made leaves _player null, and the forwarding
 * calls test for that.
 */
#include "audio/GenericPlayers.h"

#include <algorithm>

namespace {
constexpr double kPrefillSeconds = 2.0;
} // namespace

bool SAGenericPlayerImp::SetUp() {
    try {
        SetBufferEnabled(true);
        Open();
        Initialize();
        return true;
    } catch (...) {
        // A graph left half set up is not undone here; TearDown closes it if it got as far as
        // opening.
        return false;
    }
}

void SAGenericPlayerImp::TearDown() {
    try {
        if (IsOpen()) Close();
    } catch (...) {
    }
}

void SAGenericPlayerImp::Prefill() {
    // Without a render rate yet, 44100 stands in, and two seconds ask for 88200 frames.
    const double rate = mRenderFormat.mSampleRate > 0 ? mRenderFormat.mSampleRate : 44100.0;
    RequestBufferData(GetCurrentTime(), uint32_t(kPrefillSeconds * rate));
}

void SAGenericPlayerImp::Start() {
    // An earlier stop may still be fading out, and the read-ahead should begin from the position
    // where it came to rest.
    WaitForIdleAfterStop();
    Prefill();
    AUSoundPlayer::Start();
}

void SAGenericPlayerImp::SetFilename(const std::string& path) {
    const bool wasRunning = IsRunning();
    if (wasRunning) {
        // At once, without the fade-out the render thread would finish later:
        // the new file is set on a stopped graph.
        const bool fades = FadesEnabled();
        SetFadesEnabled(false);
        Stop();
        SetFadesEnabled(fades);
    } else {
        WaitForIdleAfterStop();
    }
    // Play goes on from where it was, within the new sound.
    const float position = GetCurrentTime();
    // The position above is read before this line, while the old sound is still the input.
    SetInputProperty(AUFilePathProperty(path));
    // GetEndTime now answers for the new sound. Coming from frame 90000 into a sound of 50000
    // frames, play is set to 50000, its end.
    SetCurrentTime(std::min(position, GetEndTime()));
    Prefill();
    if (wasRunning) Start();
}

template <class Self> TGenericPlayer<Self>::TGenericPlayer() {
    try {
        _player = std::make_unique<SAGenericPlayerImp>();
        // The answer is not kept: after a failed set-up the player object stays, and the getters'
        // IsOpen tests give 0 if it never opened.
        _player->SetUp();
    } catch (...) {
    }
}

template <class Self> TGenericPlayer<Self>::~TGenericPlayer() {
    try {
        if (_player) {
            // Taken off first, so that closing the graph tells the delegate nothing.
            _player->SetDelegate(nullptr);
            _player->TearDown();
        }
    } catch (...) {
    }
    // The graph goes before the bridge it was given a bare pointer to.
    _player.reset();
    _playerCallback.reset();
}

template <class Self> void TGenericPlayer<Self>::setFilename(const std::string& path) {
    try {
        if (_player) _player->SetFilename(path);
    } catch (...) {
    }
}

template <class Self> void TGenericPlayer<Self>::start() {
    try {
        if (_player) _player->Start();
    } catch (...) {
    }
}

template <class Self> void TGenericPlayer<Self>::stop() {
    try {
        if (_player) _player->Stop();
    } catch (...) {
    }
}

template <class Self> bool TGenericPlayer<Self>::isPlaying() {
    try {
        return _player && _player->IsRunning();
    } catch (...) {
        return false;
    }
}

template <class Self> void TGenericPlayer<Self>::setVolume(float volume) {
    try {
        if (_player) _player->SetVolume(volume);
    } catch (...) {
    }
}

template <class Self> float TGenericPlayer<Self>::volume() {
    try {
        return _player && _player->IsOpen() ? _player->GetVolume() : 0.f;
    } catch (...) {
        return 0.f;
    }
}

template <class Self> float TGenericPlayer<Self>::currentSampleTime() {
    try {
        return _player && _player->IsOpen() ? _player->GetCurrentTime() : 0.f;
    } catch (...) {
        return 0.f;
    }
}

template <class Self> void TGenericPlayer<Self>::setCurrentSampleTime(float frames) {
    try {
        if (_player && _player->IsOpen()) _player->SetCurrentTime(frames);
    } catch (...) {
    }
}

template <class Self> float TGenericPlayer<Self>::duration() {
    try {
        return _player && _player->IsOpen() ? _player->GetEndTime() : 0.f;
    } catch (...) {
        return 0.f;
    }
}

template <class Self> void TGenericPlayer<Self>::setDelegate(Delegate* delegate) {
    _delegate = delegate;
    // The bridge is made once and reads _delegate at each stop, so later calls only swap the
    // pointer, and null simply silences the notices.
    if (_playerCallback || !_player) return;
    _playerCallback = std::make_unique<Bridge>(this);
    _player->SetDelegate(_playerCallback.get());
}

template <class Self> void TGenericPlayer<Self>::Bridge::GraphDidStop(AUGraphWrapperBase*, bool) {
    // The flag is true for every stop, so the delegate cannot tell the sound's end from a stop
    // that was asked for.
    if (Delegate* target = mOwner->_delegate)
        target->PlayerDidFinishPlaying(static_cast<Self*>(mOwner), true);
}

// The member bodies are visible only here and the header declares these instances extern, so a
// further player type needs its own line.
template class TGenericPlayer<GenericPlayer>;
template class TGenericPlayer<SAGenericPlayer>;
