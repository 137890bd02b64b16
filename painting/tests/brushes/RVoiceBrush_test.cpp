// The voice brushes: the voice read into amplitude, frequency and colour,
// the members' shapes in silence, their sizes, member 9's growth, member
// 10's joined lines, the microphone open only during a stroke, a microphone
// that cannot open, and the twenty members' pictures of the rising sweep.

#include "painting/tests/brushes/VoiceFixture.h"

#include "painting/brushes/BrushMaker.h"
#include "painting/brushes/RCustomVoiceBrush.h"
#include "painting/brushes/RTouchless.h"

#include <cmath>
#include <fstream>
#include <queue>
#include <set>

namespace painttest {
namespace {

using namespace Pictorion;

class VoiceBrush : public VoiceTest {
  protected:
    void SetUp() override {
        VoiceTest::SetUp();
        pad(1001, 5);
        services.color = dcColorFromRGB(200, 40, 40, 2);
    }
};

TEST_F(VoiceBrush, TheVoiceBecomesAmplitudeFrequencyAndColour) {
    section("CustomVoiceBrush1", "frequencyBias=100\namplitudeBias=100\noscillation=0");
    struct Case {
        const char* what;
        uint16_t band, level;
        float amplitude, frequency;
        int hueShift; // of the base colour; -1: the colour before the move
    };
    const Case cases[] = {
        {"loud and high", 20, 60, 60, 200, 200},
        {"below 5 is silence, pitch and all", 30, 4, 0, 0, 0},
        {"a frequency of 10 keeps the base colour", 1, 60, 60, 10, 0},
        {"370 wraps to 10 degrees", 37, 60, 60, 370, 10},
        {"no band: silence, the colour stays", 0, 60, 0, 0, -1},
        {"no level: silence, the colour stays", 25, 0, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedVoice<RCustomVoiceBrush1> brush;
        useBrush(brush);
        driver.press(at(120, 70));
        // A first move in a high voice, so that "stays" can be told apart.
        brush.hear(20, 60);
        driver.move(at(121, 70));
        const tRGB8 before = brush.CurrentColor();
        brush.hear(c.band, c.level);
        driver.move(at(122, 70));
        EXPECT_FLOAT_EQ(c.amplitude, brush.Amplitude());
        EXPECT_FLOAT_EQ(c.frequency, brush.Frequency());
        const tHSV base = RGBToHSV(200, 40, 40);
        const tRGB8 expected =
            c.hueShift < 0 ? before
                           : HSVToRGB({int16_t((base.hue + c.hueShift) % 360), base.saturation, base.value});
        EXPECT_EQ(expected, brush.CurrentColor());
        driver.release(at(122, 70));
        driver.tell(RToolMgr::kKildMessage);
    }
}

TEST_F(VoiceBrush, NegativeBiasesReadAsZero) {
    section("CustomVoiceBrush3", "frequencyBias=-40\namplitudeBias=-2");
    ScriptedVoice<RCustomVoiceBrush3> brush;
    useBrush(brush);
    EXPECT_EQ(0, brush.FrequencyBias());
    EXPECT_EQ(0, brush.AmplitudeBias());
    brush.hear(30, 500);
    voiceStroke(across(70, 110, 150, 4));
    EXPECT_EQ(0, painted());
}

// In silence members 1 to 4 draw nothing and 5 to 10 draw at every step
// without jitter or growth: inside the stroke's path grown by half a size.
TEST_F(VoiceBrush, InSilenceOnlyMembersFiveToTenDrawAndNeitherJitterNorGrow) {
    for (int16_t id = 45; id <= 54; ++id) {
        SCOPED_TRACE(id);
        fillCanvas(dcColorWhite);
        section(RTool::ToolName(uint32_t(id)), "oscillation=20\namplitudeBias=100\nfrequencyBias=100");
        std::unique_ptr<RTool> tool = MakeRealMediaBrush(id);
        ASSERT_NE(nullptr, tool);
        auto* brush = static_cast<RVoiceBrush*>(tool.get());
        useBrush(*brush);
        voiceStroke(across(72, 112, 150, 3));
        const int member = id - 44;
        if (member <= 4) {
            EXPECT_EQ(0, painted());
        } else {
            EXPECT_GT(painted(), 0);
            const int half = brush->Size() / 2 + 2;
            const dcRect b = paintedBounds();
            EXPECT_GE(b.left, 112 - half);
            EXPECT_LE(b.right, 150 + half + 1);
            EXPECT_GE(b.top, 72 - half);
            EXPECT_LE(b.bottom, 72 + half + 1);
        }
        driver.tell(RToolMgr::kKildMessage);
    }
}

TEST_F(VoiceBrush, BrushIDGivesTheSizeOfMembersOneToNine) {
    struct Case {
        int16_t brushID;
        bool itself;
    };
    const Case cases[] = {{0, false}, {128, false}, {-1, false}, {1001, false}, {7, true}, {127, true}};
    const int16_t defaults[9] = {5, 5, 1, 1, 1, 1, 3, 1, 1};
    for (const Case& c : cases)
        for (int16_t id = 45; id <= 53; ++id) {
            SCOPED_TRACE(std::to_string(c.brushID) + " " + std::to_string(id));
            config.clear();
            section(RTool::ToolName(uint32_t(id)), "brushID=" + std::to_string(c.brushID));
            std::unique_ptr<RTool> tool = MakeRealMediaBrush(id);
            useBrush(*tool);
            driver.press(at(120, 70));
            EXPECT_EQ(c.itself ? c.brushID : defaults[id - 45], tool->Size());
            driver.release(at(120, 70));
            driver.tell(RToolMgr::kKildMessage);
        }
    // Member 10 takes the pad's side.
    pad(1002, 9);
    section("CustomVoiceBrush10", "brushID=1002");
    RCustomVoiceBrush10 lines;
    useBrush(lines);
    driver.press(at(120, 70));
    EXPECT_EQ(9, lines.Size());
    driver.release(at(120, 70));
}

TEST_F(VoiceBrush, MemberNineAboveSizeSixDoesNotGrow) {
    section("CustomVoiceBrush9", "brushID=4\noscillation=0\namplitudeBias=100");
    for (float choice : {3.0f, 7.0f}) {
        SCOPED_TRACE(choice);
        fillCanvas(dcColorWhite);
        ScriptedVoice<RCustomVoiceBrush9> brush;
        useBrush(brush, choice);
        brush.hear(10, 12); // amplitude 12
        driver.press(at(130, 74));
        driver.move(at(134, 74));
        driver.release(at(134, 74));
        const dcRect b = paintedBounds();
        // Size choice 3: grown by 12 / (6 / 3) = 6 on every side.
        const int expectedWidth = choice < 6 ? 4 + 12 : 4;
        EXPECT_EQ(expectedWidth, b.bottom - b.top);
        driver.tell(RToolMgr::kKildMessage);
    }
}

// Member 10's line starts at the press and each piece begins where the
// last ended: the painted pixels are one 8-connected piece holding the
// press's point.
TEST_F(VoiceBrush, MemberTenJoinsItsPreviousEnd) {
    section("CustomVoiceBrush10", "oscillation=6\namplitudeBias=100\nfrequencyBias=100");
    ScriptedVoice<RCustomVoiceBrush10> brush;
    useBrush(brush);
    brush.hear(12, 3);
    driver.press(at(110, 60));
    for (int k = 1; k <= 12; ++k) {
        brush.hear(uint16_t(5 + k), 40);
        driver.move(at(110 + 3 * k, 60 + (k % 4) * 5));
    }
    driver.release(at(146, 60));
    EXPECT_NE(0xFFFFFFu, canvasPixel(110, 60) & 0xFFFFFF);
    std::set<std::pair<int, int>> ink;
    for (int y = canvasArea.top; y < canvasArea.bottom; ++y)
        for (int x = canvasArea.left; x < canvasArea.right; ++x)
            if ((canvasPixel(x, y) & 0xFFFFFF) != 0xFFFFFF) ink.insert({x, y});
    ASSERT_GT(ink.size(), 20u);
    std::set<std::pair<int, int>> seen{{110, 60}};
    std::queue<std::pair<int, int>> next;
    next.push({110, 60});
    while (!next.empty()) {
        auto [x, y] = next.front();
        next.pop();
        for (int v = -1; v <= 1; ++v)
            for (int h = -1; h <= 1; ++h)
                if (ink.count({x + h, y + v}) && seen.insert({x + h, y + v}).second)
                    next.push({x + h, y + v});
    }
    EXPECT_EQ(ink.size(), seen.size());
}

TEST_F(VoiceBrush, TheMicrophoneIsOpenOnlyDuringAStroke) {
    hear("tone1k");
    RCustomVoiceBrush1 brush;
    EXPECT_EQ(nullptr, brush.Monitor());
    useBrush(brush);
    ASSERT_NE(nullptr, brush.Monitor());
    EXPECT_TRUE(brush.Monitor()->TimerRunning());
    EXPECT_FALSE(brush.Monitor()->IsRunning());
    driver.press(at(120, 70));
    EXPECT_TRUE(brush.Monitor()->IsRunning());
    EXPECT_TRUE(brush.Active());
    for (int k = 0; k < 20; ++k) {
        turn(20);
        driver.move(at(120 + k, 70));
    }
    driver.release(at(140, 70));
    EXPECT_FALSE(brush.Monitor()->IsRunning());
    EXPECT_FALSE(brush.Active());
    // The 1 kHz tone: band 46 or 47 at bias 1 gives 4.6 or 4.7.
    EXPECT_TRUE(brush.HighestBand() == 46 || brush.HighestBand() == 47) << brush.HighestBand();
}

TEST_F(VoiceBrush, AMicrophoneThatCannotOpenPaintsNothing) {
    section("CustomVoiceBrush5", "oscillation=0");
    hear(nullptr).simulate(plat::DeviceState::missing);
    RCustomVoiceBrush5 brush;
    useBrush(brush);
    voiceStroke(across(70, 110, 150, 3), 200);
    EXPECT_TRUE(brush.Monitor() && !brush.Monitor()->IsRunning());
    EXPECT_EQ(0, painted());
}

// The twenty members on the canvas of the round tools, each a stroke of
// two seconds through the rising sweep with the bundle's own settings,
// rand and random seeded.
class VoiceGoldens : public VoiceTest {
  protected:
    void SetUp() override {
        canvasArea = {100, 50, 260, 170};
        VoiceTest::SetUp();
        pad(1001, 5);
        pad(1002, 9);
        pad(1003, 15);
        std::ifstream bundled(std::string(DAUBERY_PAINTING_TEST_BUNDLE) + "/Contents/Resources/DBSX.cfg");
        config.assign(std::istreambuf_iterator<char>(bundled), {});
        writeSettings("DBSX.cfg", config);
        profileShutdown();
        profileStartup();
        services.color = dcColorFromRGB(30, 90, 220, 2);
        hear("sweep");
    }
};

TEST_F(VoiceGoldens, EveryMemberDrivenByTheSweep) {
    for (int16_t id = 45; id <= 64; ++id) {
        SCOPED_TRACE(id);
        fillCanvas(dcColorWhite);
        std::srand(uint32_t(id));
        ::srandom(uint32_t(id));
        std::unique_ptr<RTool> tool = MakeRealMediaBrush(id);
        ASSERT_NE(nullptr, tool);
        if (id <= 54) {
            useBrush(*tool);
            std::vector<int32_t> path;
            for (int k = 0; k <= 100; ++k)
                path.push_back(at(115 + k * 130 / 100, 110 + int(35 * std::sin(k * 0.12))));
            voiceStroke(path);
        } else {
            // Hands-free: it starts at the middle and moves on the idle passes.
            useBrush(*tool);
            for (int t = 0; t < 2000; t += 20) {
                turn(20);
                inputs.IdleAll(wkxMilliseconds());
            }
        }
        driver.tell(RToolMgr::kKildMessage);
        tool.reset();
        EXPECT_TRUE(matchesGolden("voice_member_" + std::to_string(id)));
    }
}

} // namespace
} // namespace painttest
