// The two small players of one sound file: start, stop, position, volume,
// the end of play told to the delegate, a file change while playing, and a
// file that cannot be read.

#include "audio/GenericPlayers.h"

#include "audio/players/tests/PlayerTestSupport.h"

#include <gtest/gtest.h>

namespace {

template <class Player> struct Finishes : TGenericPlayerDelegate<Player> {
    std::vector<std::pair<Player*, bool>> told;
    void PlayerDidFinishPlaying(Player* player, bool finished) override {
        told.emplace_back(player, finished);
    }
};

template <class Player> struct GenericPlayers : playertest::HubFixture {
    Player player;
    Finishes<Player> finishes;

    // Plays until the player has stopped by itself (at most `ms`).
    void playUntilStopped(int ms) {
        for (int t = 0; t < ms && player.isPlaying(); t += 10) playMs(10);
    }
    // The last samples the sink heard (mono from the left channel).
    float lastHeard() {
        const std::vector<float> all = heard();
        return all.size() >= 2 ? all[all.size() - 2] : 0.f;
    }
};

using Kinds = ::testing::Types<GenericPlayer, SAGenericPlayer>;
TYPED_TEST_SUITE(GenericPlayers, Kinds);

TYPED_TEST(GenericPlayers, PlaysAFileKeepingItsPositionAndStopsWhenAsked) {
    auto& p = this->player;
    p.setFilename(this->writeLevel("level.wav", 44100 * 3, 0.25f));
    EXPECT_NEAR(p.duration(), 44100 * 3, 16);
    EXPECT_FALSE(p.isPlaying());
    p.setVolume(0.5f);
    EXPECT_FLOAT_EQ(p.volume(), 0.5f);

    p.start();
    EXPECT_TRUE(p.isPlaying());
    this->playMs(500);
    EXPECT_NEAR(p.currentSampleTime(), 22050, 1024);
    EXPECT_NEAR(this->lastHeard(), 0.25f * 0.5f, 0.01f);

    p.setCurrentSampleTime(88192); // whole 16 frames
    EXPECT_EQ(p.currentSampleTime(), 88192.f);
    this->playMs(100);
    EXPECT_NEAR(p.currentSampleTime(), 88192 + 4410, 1024);

    p.stop();
    this->playUntilStopped(1000);
    EXPECT_FALSE(p.isPlaying());
}

TYPED_TEST(GenericPlayers, EveryEndOfPlayIsToldWithYesAlsoAfterAStop) {
    auto& p = this->player;
    p.setDelegate(&this->finishes);
    EXPECT_EQ(p.delegate(), &this->finishes);

    // The first file plays to its end.
    p.setFilename(this->writeLevel("short.wav", 4410));
    p.start();
    this->playUntilStopped(2000);
    EXPECT_FALSE(p.isPlaying());
    ASSERT_EQ(this->finishes.told.size(), 1u);
    EXPECT_EQ(this->finishes.told[0].first, &p);
    EXPECT_TRUE(this->finishes.told[0].second);

    // The next is stopped by hand.
    p.setFilename(this->writeLevel("long.wav", 44100 * 5));
    p.start();
    this->playMs(200);
    p.stop();
    this->playUntilStopped(1000);
    ASSERT_EQ(this->finishes.told.size(), 2u);
    EXPECT_TRUE(this->finishes.told[1].second);
}

TYPED_TEST(GenericPlayers, ANewFileWhilePlayingGoesOnFromTheSamePosition) {
    auto& p = this->player;
    p.setFilename(this->writeLevel("quiet.wav", 44100 * 4, 0.1f));
    p.start();
    this->playMs(1000);
    const float before = p.currentSampleTime();
    ASSERT_GT(before, 40000.f);

    p.setFilename(this->writeLevel("loud.wav", 44100 * 4, 0.4f));
    EXPECT_TRUE(p.isPlaying());
    EXPECT_NEAR(p.currentSampleTime(), before, 1024);
    this->playMs(300);
    EXPECT_NEAR(p.currentSampleTime(), before + 13230, 2048);
    EXPECT_NEAR(this->lastHeard(), 0.4f, 0.01f);
}

TYPED_TEST(GenericPlayers, AFileThatCannotBeReadPlaysNothing) {
    auto& p = this->player;
    p.setDelegate(&this->finishes);
    p.setFilename((this->folder / "missing.wav").string());
    EXPECT_EQ(p.duration(), 0.f);
    p.start();
    this->playMs(100);
    EXPECT_EQ(p.currentSampleTime(), 0.f);
    p.stop();
    this->playUntilStopped(500);
    EXPECT_FALSE(p.isPlaying());
}

} // namespace
