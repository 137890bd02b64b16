// The tools' sounds with fake sounds: what plays at the press, while the
// pointer moves or rests, and at the release, read from the tool's sound
// section.

#include "painting/tests/ToolTestSupport.h"

namespace {

using namespace painttest;

// The sound ids of the sections below.
enum : int16_t {
    kStart = 1,
    kStop = 2,
    kLoop = 3,
    kFx = 4,
    kNorth = 5,
    kEast = 6,
    kSouth = 7,
    kWest = 8
};

class ToolSounds : public ToolTest {
  protected:
    // A tool (the pencil, id 99) with the sound section's text.
    std::unique_ptr<RTool> toolWith(const std::string& section) {
        writeSettings("DBSX.cfg", "[CircleSnd]\n" + section);
        auto tool = std::make_unique<RTool>(99);
        tool->BeginUseRect(0, -1, {0, 0, 640, 480});
        return tool;
    }
    // Press, then the sounds' update and a move for each point, as the tool
    // manager does; the log from the press on.
    Log stroke(RTool& tool, std::initializer_list<int32_t> points, bool release = true) {
        const size_t mark = FakeSounds::get().log.size();
        tool.MouseDown(at(100, 100), nullptr, nullptr);
        tool.StartSounds(at(100, 100));
        for (int32_t p : points) {
            advanceMs(20);
            tool.UpdateSounds(p);
            tool.MoveTo(p, nullptr);
        }
        if (release) {
            tool.MouseUp(tool.LastPoint(), nullptr);
            tool.StopSounds(tool.LastPoint());
        }
        return FakeSounds::get().since(mark);
    }
    FakeSound* sound(int16_t id) { return FakeSounds::get().find(id); }
};

const char* kDirections = "directionNorth=5\ndirectionEast=6\ndirectionSouth=7\ndirectionWest=8\n";

TEST_F(ToolSounds, TheSectionNamesTheSoundsAndEachIsPreparedOnce) {
    auto tool = toolWith("startSoundID=1\nloopSoundID=3\nspecialFxID=0\nsmallSound=-9\n"
                         "continuous=yes\n");
    EXPECT_EQ(FakeSounds::get().log, (Log{"prepare 1", "prepare 3", "prepare -9"}));
    EXPECT_TRUE(tool->IsContinuous());
    EXPECT_FALSE(tool->Lingers());
    EXPECT_EQ(tool->Sound(kSoundSpecialFx), nullptr);
    EXPECT_EQ(tool->SoundId(kSoundSmall), -9);
}

TEST_F(ToolSounds, WithoutALoopSoundDirectionsPlayWhileTheStartSoundStillPlays) {
    auto tool = toolWith(std::string("startSoundID=1\n") + kDirections);
    EXPECT_EQ(stroke(*tool, {at(110, 100)}, false), (Log{"play 1", "play 6"}));
}

TEST_F(ToolSounds, WithALoopSoundNothingMoreStartsUntilTheStartSoundHasPlayed) {
    auto tool = toolWith(std::string("startSoundID=1\nloopSoundID=3\n") + kDirections);
    EXPECT_EQ(stroke(*tool, {at(110, 100)}, false), (Log{"play 1"}));
    sound(kStart)->End();
    const size_t mark = FakeSounds::get().log.size();
    tool->UpdateSounds(at(120, 100));
    tool->MoveTo(at(120, 100), nullptr);
    EXPECT_EQ(FakeSounds::get().since(mark), (Log{"play 3", "play 6"}));
}

TEST_F(ToolSounds, EastThenNorthThenEastPlaysTheEastSoundOnce) {
    auto tool = toolWith(kDirections);
    // Right, then down (the north sound: down the canvas), then right again.
    EXPECT_EQ(stroke(*tool, {at(110, 100), at(110, 110), at(120, 110)}, false),
              (Log{"play 6", "stop 6", "play 5"}));
    // West and then east again starts the east sound once more.
    const size_t mark = FakeSounds::get().log.size();
    tool->UpdateSounds(at(100, 110));
    tool->MoveTo(at(100, 110), nullptr);
    tool->UpdateSounds(at(130, 110));
    EXPECT_EQ(FakeSounds::get().since(mark), (Log{"stop 5", "play 8", "stop 8", "play 6"}));
}

TEST_F(ToolSounds, APointerRestingMoreThanFiftyMsPausesTheLoopAndAMoveResumesIt) {
    auto tool = toolWith("loopSoundID=3\n");
    stroke(*tool, {at(110, 100)}, false);
    ASSERT_TRUE(sound(kLoop)->playing);
    const size_t mark = FakeSounds::get().log.size();
    for (int i = 0; i < 2; ++i) { // 40 ms at rest: still playing
        advanceMs(20);
        tool->UpdateSounds(at(110, 100));
    }
    EXPECT_FALSE(tool->LoopPaused());
    advanceMs(20); // 60 ms at rest
    tool->UpdateSounds(at(110, 100));
    EXPECT_TRUE(tool->LoopPaused());
    advanceMs(20);
    tool->UpdateSounds(at(115, 100));
    EXPECT_FALSE(tool->LoopPaused());
    EXPECT_EQ(FakeSounds::get().since(mark), (Log{"stop 3", "play 3"}));
}

TEST_F(ToolSounds, AContinuousLoopPlaysThroughRests) {
    auto tool = toolWith("loopSoundID=3\ncontinuous=1\n");
    stroke(*tool, {at(110, 100)}, false);
    sound(kLoop)->End();
    for (int i = 0; i < 5; ++i) {
        advanceMs(30);
        tool->UpdateSounds(at(110, 100));
    }
    EXPECT_TRUE(sound(kLoop)->playing);
    EXPECT_FALSE(tool->LoopPaused());
}

TEST_F(ToolSounds, TheReleaseStopsTheStrokesSoundsAndPlaysTheStopSound) {
    auto tool = toolWith("startSoundID=1\nstopSoundID=2\nloopSoundID=3\nspecialFxID=4\n");
    stroke(*tool, {}, false);
    sound(kFx)->Play(0);
    const size_t mark = FakeSounds::get().log.size();
    tool->StopSounds(at(100, 100));
    EXPECT_EQ(FakeSounds::get().since(mark), (Log{"stop 1", "stop 4", "play 2"}));
    // The next press stops the stop sound and plays the start sound.
    sound(kFx)->Play(0);
    EXPECT_EQ(stroke(*tool, {}, false), (Log{"stop 2", "stop 4", "play 1"}));
}

TEST_F(ToolSounds, WithLingersTheReleaseLeavesTheSoundsGoing) {
    auto tool = toolWith("startSoundID=1\nstopSoundID=2\nloopSoundID=3\nlingers=true\n");
    EXPECT_EQ(stroke(*tool, {}), (Log{"play 1"}));
    EXPECT_TRUE(sound(kStart)->playing);
}

TEST_F(ToolSounds, WithSoundsOffNothingPlaysButTheStartSoundPlaysWithoutAModeRecord) {
    const std::string all =
        std::string("startSoundID=1\nstopSoundID=2\nloopSoundID=3\n") + kDirections;
    services.sounds = RToolSoundSetting::Off;
    auto off = toolWith(all);
    EXPECT_EQ(stroke(*off, {at(110, 100), at(110, 120)}), Log{});

    services.sounds = RToolSoundSetting::NoModeRecord;
    auto none = toolWith(all);
    // The stop sound needs sounds on.
    EXPECT_EQ(stroke(*none, {at(110, 100)}), (Log{"play 1", "stop 1"}));
}

TEST_F(ToolSounds, TheToolsSoundsStopWhenTheToolGoes) {
    auto tool = toolWith("startSoundID=1\n");
    stroke(*tool, {}, false);
    const size_t mark = FakeSounds::get().log.size();
    tool.reset();
    EXPECT_EQ(FakeSounds::get().since(mark), (Log{"stop 1"}));
    EXPECT_EQ(FakeSounds::get().find(kStart), nullptr);
}

} // namespace
