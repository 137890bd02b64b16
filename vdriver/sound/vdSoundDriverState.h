#pragma once
// The sound channels joined to the media driver: its state answers for the
// channels' driver (flags, volume level, stage clock, channel table and the
// resource cache), and the channel layer serves the driver's calls at
// start-up, after each screen update, at stops and at shutdown.

#include "vdriver/sound/vdSound.h"
#include "vdriver/vdChannelService.h"

// Installs the channels as the driver's channel service and the driver's
// state as the channels' driver; the previous ones are restored by
// vdRemoveSoundChannels.
void vdInstallSoundChannels();
void vdRemoveSoundChannels();
