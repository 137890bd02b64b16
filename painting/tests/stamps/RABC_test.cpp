// The letter trail on a 320 x 240 canvas: the letters of the alphabet text
// along the stroke, one letter box apart, in the drawing colour; every
// stroke starting at the first letter; a text of one letter; letters
// outside the clip that still advance and sound; the wider box of Hebrew
// and Arabic letters; and an empty text.

#include "painting/stamps/RABC.h"
#include "painting/tests/tools/RoundToolFixture.h"

#include "documents/prefs/RAppState.h"
#include "documents/prefs/RGlobalSave.h"

#include <algorithm>

namespace {

using namespace painttest;

constexpr dcRect kBig{0, 0, 320, 240};
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr int16_t kLetterSound = 7400;

class LetterTrail : public RoundToolTest {
  protected:
    void SetUp() override {
        RoundToolTest::SetUp();
        SetCanvasRect(kBig);
        clear();
        driver.use(nullptr);
        writeSettings("DBSX.cfg", "[ABCSnd]\nspecialFxID=" + std::to_string(kLetterSound) + "\n");
        previousRecord = SetModeRecord(&mode);
        services.color = dcColorFromRGB(220, 0, 0);
    }
    void TearDown() override {
        SetModeRecord(previousRecord);
        RoundToolTest::TearDown();
    }
    void clear() {
        const int32_t previous = dcSetPort(state.backdropPort);
        dcFillRect(kBig, dcColorWhite, 0);
        dcSetPort(previous > 0 ? uint16_t(previous) : 0);
    }
    void ready(RABC& tool, const std::string& text) {
        mode.alphabetText = text;
        tool.BeginUseRect(state.backdropPort, -1, kBig);
        driver.tell(RToolMgr::kBornMessage, &tool);
        tToolParams params;
        params.sizeSelector = 2;
        driver.tell(RToolMgr::kChangeMessage, &params);
    }
    // The canvas pixels of a box with its top-left at (x, y).
    std::vector<uint32_t> box(int x, int y, int w, int h) const {
        std::vector<uint32_t> out;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
                out.push_back(canvasPixel(x + i, y + j));
        return out;
    }
    static bool inked(const std::vector<uint32_t>& pixels) {
        return std::any_of(pixels.begin(), pixels.end(), [](uint32_t p) { return p != kWhite; });
    }
    // What the first letter of the text looks like printed at (10, 10).
    std::vector<uint32_t> letterAlone(const std::string& text, int w, int h) {
        clear();
        RABC tool;
        ready(tool, text);
        driver.press(at(10, 10));
        driver.release(at(10, 10));
        driver.tell(RToolMgr::kKildMessage);
        std::vector<uint32_t> out = box(10, 10, w, h);
        clear();
        return out;
    }
    size_t plays(size_t mark) const {
        const Log log = FakeSounds::get().since(mark);
        return size_t(std::count(log.begin(), log.end(), "play " + std::to_string(kLetterSound)));
    }

    RAppState mode;
    RAppState* previousRecord = nullptr;
};

TEST_F(LetterTrail, LettersFollowTheStrokeOneBoxApartInTheDrawingColour) {
    RABC tool;
    ready(tool, "ABC");
    const size_t mark = FakeSounds::get().log.size();
    driver.press(at(20, 20));
    // The box is the font's at the size chosen by the press.
    const int w = tool.BoxWidth(), h = tool.BoxHeight();
    ASSERT_GT(w, 10);
    ASSERT_GT(h, 20);
    // Within a box of the last letter nothing more is printed.
    advanceMs(20);
    driver.move(at(20 + w, 20));
    EXPECT_FALSE(inked(box(20 + w + 1, 20, w, h)));
    advanceMs(20);
    driver.move(at(21 + w, 20));
    advanceMs(20);
    driver.move(at(22 + 2 * w, 20));
    driver.release(at(22 + 2 * w, 20));
    const auto a = box(20, 20, w, h), b = box(21 + w, 20, w, h), c = box(22 + 2 * w, 20, w, h);
    for (const auto* letter : {&a, &b, &c})
        EXPECT_TRUE(inked(*letter));
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    // The ink is the drawing colour: red, no green or blue.
    for (uint32_t p : a)
        if (p != kWhite) {
            EXPECT_GE((p >> 16) & 0xFF, (p >> 8) & 0xFF);
        }
    const auto darkest = *std::min_element(a.begin(), a.end(), [](uint32_t l, uint32_t r) {
        return (l & 0xFF) < (r & 0xFF);
    });
    EXPECT_GT((darkest >> 16) & 0xFF, 150u);
    EXPECT_LT(darkest & 0xFF, 60u);
    EXPECT_GE(plays(mark), 3u) << "every letter sounds";
    EXPECT_EQ(a, letterAlone("A", w, h));
    EXPECT_EQ(b, letterAlone("B", w, h));
}

TEST_F(LetterTrail, EveryStrokeStartsAgainAtTheFirstLetter) {
    RABC tool;
    ready(tool, "XYZ");
    driver.press(at(10, 10));
    const int w = tool.BoxWidth(), h = tool.BoxHeight();
    advanceMs(20);
    driver.move(at(10 + 2 * w, 10));
    driver.release(at(10 + 2 * w, 10));
    EXPECT_EQ(tool.CurrentLetter(), u'Z');
    driver.press(at(10, 100));
    driver.release(at(10, 100));
    EXPECT_EQ(box(10, 100, w, h), box(10, 10, w, h));
    EXPECT_EQ(tool.CurrentLetter(), u'Y');
}

TEST_F(LetterTrail, ATextOfOneLetterPrintsItAtEveryStep) {
    RABC tool;
    ready(tool, "Q");
    driver.press(at(10, 10));
    const int w = tool.BoxWidth(), h = tool.BoxHeight();
    for (int k = 1; k <= 4; ++k) {
        advanceMs(20);
        driver.move(at(10 + k * (w + 1), 10));
        EXPECT_EQ(tool.CurrentLetter(), u'Q');
    }
    driver.release(at(10 + 4 * (w + 1), 10));
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(box(10 + k * (w + 1), 10, w, h), box(10, 10, w, h)) << k;
}

TEST_F(LetterTrail, ALetterOutsideTheClipIsSkippedButAdvancesAndSounds) {
    RABC tool;
    ready(tool, "ABC");
    driver.press(at(10, 10));
    const int w = tool.BoxWidth(), h = tool.BoxHeight();
    const std::vector<uint32_t> before = box(0, 0, 320, 240);
    const size_t mark = FakeSounds::get().log.size();
    memObject* update = rgnNew();
    tool.Draw(-200, -200, update);
    EXPECT_TRUE(rgnIsValid(update) && vdRegionBounds(update).right <= vdRegionBounds(update).left);
    rgnDispose(update);
    EXPECT_EQ(box(0, 0, 320, 240), before) << "B lies outside";
    EXPECT_EQ(plays(mark), 1u);
    EXPECT_EQ(tool.CurrentLetter(), u'C');
    advanceMs(20);
    driver.move(at(20 + w, 10));
    driver.release(at(20 + w, 10));
    // Read before letterAlone clears the canvas.
    const auto printed = box(20 + w, 10, w, h);
    EXPECT_EQ(printed, letterAlone("C", w, h));
}

TEST_F(LetterTrail, HebrewAndArabicLettersHaveAWiderTallerBox) {
    struct Case {
        const char* text; // the second letter is the one measured
        int extraW, extraH;
    };
    const Case cases[] = {{"AB", 0, 0}, {"A\u05D0", 10, 3}, {"A\u0628", 10, 3}, {"A\u0700", 0, 0}};
    RABC latin;
    ready(latin, "AB");
    driver.press(at(10, 10));
    const int w = latin.BoxWidth(), h = latin.BoxHeight();
    driver.release(at(10, 10));
    driver.tell(RToolMgr::kKildMessage);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RABC tool;
        ready(tool, c.text);
        driver.press(at(10, 10));
        EXPECT_EQ(tool.BoxWidth(), w + c.extraW);
        EXPECT_EQ(tool.BoxHeight(), h + c.extraH);
        // A move of a Latin box and 5 more prints the next letter only
        // when its box is not wider.
        const size_t mark = FakeSounds::get().log.size();
        advanceMs(20);
        driver.move(at(10 + w + 5, 10));
        EXPECT_EQ(plays(mark), c.extraW ? 0u : 1u);
        driver.release(at(10 + w + 5, 10));
        driver.tell(RToolMgr::kKildMessage);
    }
}

TEST_F(LetterTrail, AnEmptyTextPrintsNothing) {
    RABC tool;
    ready(tool, "");
    const size_t mark = FakeSounds::get().log.size();
    driver.press(at(10, 10));
    for (int k = 1; k <= 3; ++k) {
        advanceMs(20);
        driver.move(at(10 + 40 * k, 10 + 20 * k));
    }
    driver.release(at(130, 70));
    EXPECT_FALSE(inked(box(0, 0, 320, 240)));
    EXPECT_EQ(tool.LetterCount(), 0u);
    EXPECT_EQ(plays(mark), 0u);
}

} // namespace
