/*
 * Checks that the audio calls go to whichever services object is installed and give fixed refusals
 * when there is none. Each test that swaps the services keeps the previous pointer and puts it
 * back, since the setting is global and the fake lives on the test's stack.
 */
#include "vdriver/audioObj.h"
#include "vdriver/tests/FakeAudio.h"

#include "framework/memory/memObject.h"

#include <gtest/gtest.h>

namespace {

TEST(audioObj, WithoutTheSoundLayerEverySoundIsRefused) {
    AudioObjectServices* previous = audioSetServices(nullptr);
    memObject container(16);
    EXPECT_EQ(audioObjNewFromMemory(&container, 2, nullptr), nullptr);
    EXPECT_EQ(audioObjGetState(nullptr), audioStateError);
    EXPECT_EQ(audioObjOpen(nullptr, -1), audioErrNoDevice);
    EXPECT_FALSE(audioDeviceIsHogged());
    EXPECT_STREQ(audioDeviceHogName(), "");
    audioSetServices(previous);
}

// Walks one sound through its states. A second open, closing while it plays and disposing while it
// is open are refused, so the order that works is stop, close, dispose.
TEST(audioObj, CallsReachTheInstalledServices) {
    FakeAudioServices fake;
    AudioObjectServices* previous = audioSetServices(&fake);
    memObject container(16);
    const int32_t where = 0x00200010;
    audioObject* s = audioObjNewFromMemory(&container, 2, &where);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->placement.mode, 2);
    EXPECT_EQ(audioObjOpen(s, -1), 0);
    EXPECT_EQ(audioObjOpen(s, -1), audioErrAlreadyOpen);
    // Static because the callback is a lambda without captures. It is reset by hand so that a
    // repeated run starts from 0.
    static int ended;
    ended = 0;
    EXPECT_EQ(
        audioObjPlay(
            s, [](audioObject*, const audioEvent& e, void*) { ended += e.kind == 1; }, nullptr),
        0);
    EXPECT_EQ(audioObjGetState(s), audioStateOpen | audioStatePlaying);
    EXPECT_EQ(audioObjClose(s), audioErrPlaying);
    ASSERT_NE(audioObjGetPlayer(s), nullptr);
    EXPECT_EQ(audioPlayerSetPosition(audioObjGetPlayer(s), nullptr), 0);
    EXPECT_FALSE(s->placement.hasPosition);
    EXPECT_EQ(audioObjStop(s), 0);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(audioObjDispose(s), audioErrAlreadyOpen);
    EXPECT_EQ(audioObjClose(s), 0);
    EXPECT_EQ(audioObjDispose(s), 0);
    EXPECT_TRUE(fake.objects.empty());
    fake.hogName = "Other";
    EXPECT_TRUE(audioDeviceIsHogged());
    audioSetServices(previous);
}

TEST(audioObj, PlacementInitClearsTheRecord) {
    // Every field starts with a non-default value, so one that the init skips would show.
    audioPlacement p{2, 7, true};
    audioPlacementInit(&p);
    EXPECT_EQ(p.mode, 0);
    EXPECT_EQ(p.position, 0);
    EXPECT_FALSE(p.hasPosition);
}

} // namespace
