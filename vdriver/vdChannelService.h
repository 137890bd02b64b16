#pragma once
// How the driver reaches its sound channels: the channel layer implements
// this and installs it; without one the driver plays no sound. The driver
// calls it at start-up (make the 16 channel records), at each screen update
// (the channel service), when it stops or shuts down, and when stage
// objects start and stop their sounds.

#include "vdriver/audioObj.h"

#include <cstdint>

struct vdState;

// The owner bit of a stage object's second voice.
constexpr uint16_t kvdSecondVoice = 0x8000;

class vdChannelService {
  public:
    virtual ~vdChannelService() = default;
    // Makes the channel table and keeps it in state.channels.
    virtual void createChannels(vdState& state) = 0;
    virtual void destroyChannels(vdState& state) = 0;
    // Resets the channel bookkeeping (clears musicStarted too).
    virtual void resetChannels(vdState& state) = 0;
    // The per-update service: finished sounds, queues.
    virtual void service(vdState& state) = 0;
    virtual void stopAll(vdState& state) = 0;
    // Stops every sound whose owner is this id (voice 2 owners carry kvdSecondVoice).
    virtual void stopOwner(vdState& state, int16_t owner) = 0;
    // Plays sound `soundId` for `owner`, placed as given; the channel sets
    // *done (when given) to non-zero when the sound ends. False when refused.
    virtual bool play(vdState& state, int16_t soundId, int16_t owner,
                      const audioPlacement& placement, int16_t* done) = 0;
};

// The previous service.
vdChannelService* vdSetChannelService(vdChannelService* service);
vdChannelService* vdGetChannelService();
