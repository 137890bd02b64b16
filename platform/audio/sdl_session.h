#pragma once
// Holds SDL's audio subsystem open while an SDL device or any of its
// streams lives (SDL counts the holds); the termination signals stay the
// program's own, as with the display.

#include "platform/core/Log.h"

#include <SDL.h>

namespace plat {

class SdlAudioSession {
  public:
    SdlAudioSession() : ok_(initAudio()) {
        if (!ok_) logf(LogLevel::Warning, "audio: SDL audio unavailable: %s", SDL_GetError());
    }
    ~SdlAudioSession() {
        if (ok_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    SdlAudioSession(const SdlAudioSession&) = delete;
    SdlAudioSession& operator=(const SdlAudioSession&) = delete;
    bool ok() const { return ok_; }

  private:
    static bool initAudio() {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    }

    bool ok_;
};

} // namespace plat
