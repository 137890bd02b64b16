/*
 * Drives the channel service against a state block on the stack, with a fake sound layer in place.
 * The service puts the channel table into the block, vdSetState makes the block current, and the
 * driver then answers from it. Requests need the table from createChannels, and both the table and
 * the current state are taken down again before the block leaves scope.
 */
#include "vdriver/sound/vdSoundDriverState.h"
#include "vdriver/tests/sound/FakeSoundServices.h"
#include "vdriver/vdCore.h"

#include <gtest/gtest.h>

namespace {

using namespace vdsoundtest;

TEST(SoundChannelService, TheDriverStateHoldsTheChannelsAndAnswersForThem) {
    FakeSoundLayer layer;
    vdInstallSoundChannels();
    vdChannelService* service = vdGetChannelService();
    ASSERT_NE(service, nullptr);
    vdState state{};
    service->createChannels(state);
    ASSERT_NE(state.channels, nullptr);
    state.soundOn = 1;
    state.volumeLevel = 1;
    state.stageClock = 500;
    vdSetState(&state);

    vdSoundDriver* driver = vdGetSoundDriver();
    ASSERT_NE(driver, nullptr);
    EXPECT_TRUE(driver->SoundOn());
    EXPECT_FALSE(driver->UpdatesFrozen());
    EXPECT_EQ(driver->VolumeLevel(), 1);
    EXPECT_EQ(driver->StageClock(), 500u);
    // The driver must hand out the very table the service made, not a copy, or the two would work
    // on different channels.
    EXPECT_EQ(static_cast<void*>(driver->Channels()), state.channels);
    driver->SetMusicStarted(true);
    EXPECT_EQ(state.musicStarted, 1);
    service->resetChannels(state);
    EXPECT_EQ(state.musicStarted, 0);

    // A stage object's request is queued with its placement and done word.
    int16_t done = -1;
    audioPlacement placement;
    placement.mode = 2;
    placement.position = 0x00100020;
    placement.hasPosition = true;
    EXPECT_TRUE(service->play(state, 7, 3, placement, &done));
    const vdSoundChannel& c = static_cast<vdSoundChannelTable*>(state.channels)->channels[0];
    EXPECT_EQ(c.state, kvdChannelQueued);
    EXPECT_EQ(c.soundId, 7);
    EXPECT_EQ(c.owner, 3);
    EXPECT_EQ(c.statusWord, &done);
    EXPECT_EQ(c.placement.mode, 2);
    EXPECT_EQ(c.placement.position, 0x00100020);
    // No archive holds sound 7: the service finds no resource and frees the
    // channel.
    service->service(state);
    EXPECT_EQ(c.soundId, 0);
    EXPECT_EQ(c.state, kvdChannelFree);

    state.soundOn = 0;
    EXPECT_FALSE(service->play(state, 7, 3, placement, &done));
    service->destroyChannels(state);
    EXPECT_EQ(state.channels, nullptr);
    vdSetState(nullptr);
    // The driver pointer fetched earlier is used once more after the state is withdrawn: it must
    // answer false with no state to read.
    EXPECT_FALSE(driver->SoundOn());
    vdRemoveSoundChannels();
    EXPECT_EQ(vdGetChannelService(), nullptr);
}

} // namespace
