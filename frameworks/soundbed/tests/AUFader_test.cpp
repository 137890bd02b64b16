/*
 * Checks the gains of a fade by running it over constant samples, so the buffer afterwards shows
 * the ramp itself.
 */
#include "frameworks/soundbed/AUFader.h"

#include <gtest/gtest.h>

namespace {

TEST(AUFader, RampsStartAndEndOnTheirSilence) {
    AUFader fader;
    const CAStreamBasicDescription canonical; // two float buffers
    fader.Allocate(canonical, 8);
    float left[6], right[6];
    plat::UnitBufferList list{2, {{1, sizeof left, left}, {1, sizeof right, right}}};
    auto fill = [&] {
        std::fill(std::begin(left), std::end(left), 1.0f);
        std::fill(std::begin(right), std::end(right), -1.0f);
    };

    fill();
    // From frame 1 the gain is i / 4 for i from 0 to 3; frames 0 and 5 lie outside and keep their
    // 1.
    ASSERT_EQ(fader.Fade(list, 1, 4, true), 0);
    EXPECT_EQ(std::vector<float>(left, left + 6), (std::vector<float>{1, 0, 0.25f, 0.5f, 0.75f, 1}));
    EXPECT_EQ(right[1], -0.0f);
    EXPECT_EQ(right[4], -0.75f);

    fill();
    // The way out mirrors it, (3 - i) / 4, so the last frame is silent.
    ASSERT_EQ(fader.Fade(list, 2, 4, false), 0);
    EXPECT_EQ(std::vector<float>(left, left + 6), (std::vector<float>{1, 1, 0.75f, 0.5f, 0.25f, 0}));

    // Start 3 and length 4 reach frame 7, but the list has 6.
    EXPECT_EQ(fader.Fade(list, 3, 4, false), -50); // past the list
    EXPECT_EQ(fader.Fade(list, 0, 9, false), -50); // longer than allocated
    AUFader integers;
    integers.Allocate(plat::makePCMStreamFormat(44100, 2, 16, false, true), 8);
    EXPECT_EQ(integers.Fade(list, 0, 4, true), -10868);
}

TEST(AUFader, InterleavedChannelsFadeTogether) {
    AUFader fader;
    fader.Allocate(plat::makePCMStreamFormat(44100, 2, 32, true, true), 2);
    float frames[4] = {1, 1, 1, 1};
    plat::UnitBufferList list{1, {{2, sizeof frames, frames}}};
    ASSERT_EQ(fader.Fade(list, 0, 2, true), 0);
    // Both samples of a frame get the same gain, 0 and then 1 / 2.
    EXPECT_EQ(std::vector<float>(frames, frames + 4), (std::vector<float>{0, 0, 0.5f, 0.5f}));
}

} // namespace
