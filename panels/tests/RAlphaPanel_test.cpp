// The alphabet panel and its letter stamp: what the "SmallKidsAlphabet"
// texts give, the letters' sounds and colours, and, on an opened easel with
// the bundle's pictures and fonts, the letter pictures, the letter picked,
// the strip keeping its place when the colour changes, and a letter
// printed.

#include "panels/RAlphaPanel.h"
#include "panels/RAlphaSimpleBitmap.h"
#include "panels/ToolPanels.h"

#include "documents/tests/FakeUser.h"
#include "framework/bitmaps/bmRecord.h"
#include "framework/events/wkDispatcher.h"
#include "framework/events/wkxEventLoop.h"
#include "framework/global/globals.h"
#include "framework/graphics/dcPort.h"
#include "framework/graphics/regions.h"
#include "interface/scrollers/RBitmapScroller.h"
#include "paintzone/easel/REasel.h"
#include "panels/tests/OpenedEaselFixture.h"
#include "paintzone/tests/PaintZoneFixture.h"
#include "interface/tests/FakeScreenParts.h"
#include "paintzone/tests/easel/EaselDoubles.h"
#include "platform/core/prefs/PreferencesDomain.h"
#include "platform/gfx/Surface.h"
#include "vdriver/vdCore.h"

#include <cstdlib>
#include <filesystem>
#include <map>

namespace {

using namespace paintzonetest;
namespace fs = std::filesystem;

// A look-up that answers the entries given and, like the bundle's, the
// composed key for any other.
std::function<std::string(const char*)> table(std::map<std::string, std::string> entries) {
    // The entries are captured by value because the returned function outlives the parameter. A
    // key without an entry, say FontName, answers "SmallKidsAlphabet.FontName" and not an empty
    // text, so the reader has to recognise that form as missing.
    return [entries](const char* key) {
        const auto it = entries.find(key);
        return it != entries.end() ? it->second : std::string("SmallKidsAlphabet.") + key;
    };
}

// Each case spoils the texts in another way, and the three settings fall back independently of
// each other. The second case is the one where all three texts are usable, which shows that the
// defaults don't simply win every time.
TEST(AlphabetSettings, MissingOrUnusableTextsGiveTheDefaults) {
    struct Case {
        std::map<std::string, std::string> entries;
        std::u16string alphabet;
        std::string font;
        int16_t size;
    };
    const std::u16string standard = AlphabetSettings::kDefaultAlphabet;
    const Case cases[] = {
        {{}, standard, "vogel", 36},
        {{{"AlphabetSet", "ÄBC"}, {"FontName", "Andika"}, {"FontSize", "48"}}, u"ÄBC", "Andika", 48},
        // The table's own name, an empty text and sizes that are no size.
        {{{"AlphabetSet", "SmallKidsAlphabet"}, {"FontName", ""}, {"FontSize", "0"}},
         standard, "vogel", 36},
        {{{"AlphabetSet", ""}, {"FontName", "SmallKidsAlphabet"}, {"FontSize", "abc"}},
         standard, "vogel", 36},
        {{{"FontSize", "-12"}}, standard, "vogel", 36},
    };
    for (const Case& c : cases) {
        const AlphabetSettings s = AlphabetSettings::Read(table(c.entries));
        EXPECT_EQ(s.alphabet, c.alphabet);
        EXPECT_EQ(s.fontName, c.font);
        EXPECT_EQ(s.fontSize, c.size);
        // None of the cases gives a width subset, so the composed key that comes back for them
        // must not be taken as a list of letters.
        EXPECT_TRUE(s.width3.empty() && s.width4.empty());
    }
    // Pins the length of the default alphabet; the recolouring test below relies on it when it
    // looks at picture 70 as the last.
    EXPECT_EQ(standard.size(), 71u);
}

// The j stands in both subsets and gets class 1, so the width-3 subset is asked first. The l, in
// the second subset alone, gets 2, and M, in neither, gets 0.
TEST(AlphabetSettings, ALetterInBothSubsetsIsClassOne) {
    const AlphabetSettings s = AlphabetSettings::Read(
        table({{"AlphabetWidth3Subset", "ij"}, {"AlphabetWidth4Subset", "jl"}}));
    const std::pair<char16_t, int16_t> cases[] = {{u'i', 1}, {u'j', 1}, {u'l', 2}, {u'M', 0}};
    for (const auto& [letter, widthClass] : cases)
        EXPECT_EQ(s.WidthClassOf(letter), widthClass) << char(letter);
}

// Keys are the letter's index written in decimal, and a value may be a string or an integer. An
// index without a key gives 22036, while a null dictionary gives 0 for no sound.
TEST(LetterSounds, AMissingKeyChimesAndNoDictionarySaysNothing) {
    plat::Dictionary sounds;
    sounds["0"] = plat::Value::string("22000");
    sounds["2"] = plat::Value::integer(22052);
    EXPECT_EQ(LetterSoundId(&sounds, 0), 22000);
    EXPECT_EQ(LetterSoundId(&sounds, 2), 22052);
    EXPECT_EQ(LetterSoundId(&sounds, 1), 22036);
    EXPECT_EQ(LetterSoundId(&sounds, 36), 22036);
    EXPECT_EQ(LetterSoundId(nullptr, 0), 0);
}

// White is replaced by 254 on a 150 grey, and 254 itself already counts as white. Other colours
// keep their values on a 254 ground. The colour's kind is looked at too: 255 white of kind 3 is
// not treated as white.
TEST(LetterColours, WhiteIsDrawnOnGreyEveryOtherColourOnNearWhite) {
    struct Case {
        dcColor colour;
        LetterColours want;
    };
    const Case cases[] = {
        {dcColorFromRGB(255, 255, 255), {254, 254, 254, 150, 150, 150}},
        {dcColorFromRGB(254, 254, 254), {254, 254, 254, 150, 150, 150}},
        {dcColorFromRGB(200, 30, 40), {200, 30, 40, 254, 254, 254}},
        // A white of another kind (a texture's) stays as it is.
        {dcColorFromRGB(255, 255, 255, 3), {255, 255, 255, 254, 254, 254}},
    };
    for (const Case& c : cases) {
        const LetterColours got = LetterColoursFor(c.colour);
        EXPECT_EQ(std::vector<int>({got.red, got.green, got.blue, got.backRed, got.backGreen,
                                    got.backBlue}),
                  std::vector<int>({c.want.red, c.want.green, c.want.blue, c.want.backRed,
                                    c.want.backGreen, c.want.backBlue}));
    }
}

// Sideways the allowance is a share of the 48-pixel square: a half (24) for class 0, a third (16)
// for class 1, a quarter (12) for class 2. An unknown class such as 7 counts as class 0. Above and
// below it is 12 whatever the class.
TEST(LetterStamp, ThePreviewMayStandOutByTheWidthClassesShare) {
    const dcRect canvas{100, 50, 700, 450}, square{0, 0, 48, 48};
    const std::pair<int16_t, int16_t> cases[] = {{0, 24}, {1, 16}, {2, 12}, {7, 24}};
    for (const auto& [widthClass, dx] : cases) {
        const dcRect r = RAlphaSimpleBitmap::CursorLimitsFor(canvas, square, widthClass);
        EXPECT_EQ(r.left, 100 - dx) << widthClass;
        EXPECT_EQ(r.right, 700 + dx) << widthClass;
        EXPECT_EQ(r.top, 50 - 12);
        EXPECT_EQ(r.bottom, 450 + 12);
    }
}

// The pixel of a plain 32-bit record, as 0xRRGGBB.
uint32_t pixelAt(const void* record, int x, int y) {
    const bmHeader h = bmReadHeader(record);
    // Rows are rowBytes apart, which need not equal width times four. The first byte of each pixel
    // is skipped; red, green and blue follow it.
    const auto* p = static_cast<const uint8_t*>(record) + bmHeaderSize + size_t(y) * h.rowBytes +
                    size_t(x) * 4;
    return (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// How many pixels of the record are of the colour, give or take a little.
int pixelsNear(const void* record, uint32_t rgb) {
    const bmHeader h = bmReadHeader(record);
    int n = 0;
    for (int y = 0; y < h.height; ++y)
        for (int x = 0; x < h.width; ++x) {
            const uint32_t c = pixelAt(record, x, y);
            int off = 0;
            // Takes the largest difference of the three channels, not their sum. With a limit of
            // 8, 0xF8FEFE still counts as near 0xFEFEFE (6 off), but the 0x969696 ground (104 off)
            // does not, nor do strongly blended glyph edges.
            for (int s = 0; s < 24; s += 8)
                off = std::max(off, std::abs(int((c >> s) & 0xFF) - int((rgb >> s) & 0xFF)));
            if (off <= 8) ++n;
        }
    return n;
}

class AlphaPanel : public OpenedEaselTest {
  protected:
    // The panel was built on the easel's raw pointer, so it has to go before the base class
    // destroys the easel.
    void TearDown() override {
        panel.reset();
        OpenedEaselTest::TearDown();
    }
    // Opens a panel on a short alphabet with known widths and sounds. Settings and listener are
    // put in place before Open, since opening already picks a letter and announces its tool.
    // Called again after the panel was reset, it opens on the choice kept for the same user.
    RAlphaPanel& open(const std::u16string& alphabet = u"ABCDEFGHIJ") {
        AlphabetSettings s = AlphabetSettings::Read(table({{"FontName", "Andika"}}));
        s.alphabet = alphabet;
        s.width3 = u"BI";
        s.width4 = u"BJ";
        auto sounds = plat::Value::dictionary();
        // Letter 0 alone has a sound of its own, so any other letter can show the chime.
        sounds->asDictionary()->emplace("0", plat::Value::string("22000"));
        panel = std::make_unique<RAlphaPanel>(easel.get());
        panel->UseSettings(s, sounds);
        panel->AddListener(easel->GetToolManager());
        EXPECT_EQ(panel->Open(), 0);
        // Delivers what opening has queued, so that a test starts from a settled panel.
        wkDispatcher::DispatchPending();
        return *panel;
    }

    // Being a member, it is there before SetUp runs and stays until after TearDown, longer than
    // the panel that draws on it.
    BundleContent strip{"ToolPanelsAlpha.qvk"};
    std::unique_ptr<RAlphaPanel> panel;
};

// Opened for a new child: every letter has its picture, the first is
// picked and in the tool, bold in the letter font.
TEST_F(AlphaPanel, ANewChildStartsOnTheFirstLetter) {
    RAlphaPanel& p = open();
    EXPECT_EQ(p.Kind(), RToolPanelKind::Alphabet);
    EXPECT_EQ(p.LetterCount(), 10);
    ASSERT_EQ(p.Pictures().size(), 10u);
    for (void* picture : p.Pictures()) {
        const bmHeader h = bmReadHeader(picture);
        EXPECT_EQ(h.width, 48);
        EXPECT_EQ(h.height, 48);
    }
    EXPECT_EQ(p.SelectedLetter(), 0);
    ASSERT_NE(p.LetterTool(), nullptr);
    EXPECT_EQ(p.LetterTool(), p.Tool());
    EXPECT_EQ(p.LetterTool()->Letter(), u'A');
    EXPECT_TRUE(p.LetterTool()->HasLayout());
    EXPECT_FALSE(p.LetterTool()->IsEmpty());
    EXPECT_NE(p.FontId(), 0u) << "Andika is in the font list";
    ASSERT_NE(p.Scroller(), nullptr);
    EXPECT_EQ(p.Scroller()->GetSelectedIndex(), 0);
    EXPECT_EQ(p.SayLetter(), 22000);
    p.PickLetter(1);
    EXPECT_EQ(p.SayLetter(), 22036) << "a letter without a sound of its own chimes";
}

// Index 1 is the letter listed in both subsets, and the last case returns to class 0 after a class
// 2, so a width class left over from the letter before would show. The tool's square stays 48 wide
// for all of them.
TEST_F(AlphaPanel, PickingTakesTheLetterAndItsWidthClass) {
    RAlphaPanel& p = open();
    const std::tuple<int16_t, char16_t, int16_t> cases[] = {
        {1, u'B', 1}, {8, u'I', 1}, {9, u'J', 2}, {2, u'C', 0}};
    for (const auto& [index, letter, widthClass] : cases) {
        p.PickLetter(index);
        EXPECT_EQ(p.SelectedLetter(), index);
        EXPECT_EQ(p.LetterTool()->Letter(), letter);
        EXPECT_EQ(p.LetterTool()->WidthClass(), widthClass);
        ASSERT_NE(p.LetterTool()->Copy(), nullptr);
        EXPECT_EQ(p.LetterTool()->ToolRect().right - p.LetterTool()->ToolRect().left, 48);
    }
}

// A letter kept past the end of the alphabet (it was shortened since)
// gives the tool no letter and no picture.
TEST_F(AlphaPanel, AKeptLetterPastTheAlphabetPicksNothing) {
    // The first panel is opened on ten letters, where 7 is valid, and its destruction writes the
    // choice to the test user's preferences. The second has three letters, so 7 lies past its end,
    // yet the saved and selected index stay 7 and are not clamped.
    open();
    panel->PickLetter(7);
    panel.reset(); // keeps 7
    RAlphaPanel& p = open(u"ABC");
    EXPECT_EQ(p.SavedLetter(), 7);
    EXPECT_EQ(p.SelectedLetter(), 7);
    // The second panel's tool is new and has not been given a letter yet, hence 0.
    EXPECT_EQ(p.LetterTool()->Letter(), 0) << "the tool keeps the letter it had";
    EXPECT_TRUE(p.LetterTool()->IsEmpty()) << "and has no picture";
    // Picked from the strip, a letter is taken again.
    p.PickLetter(2);
    EXPECT_EQ(p.LetterTool()->Letter(), u'C');
}

TEST_F(AlphaPanel, WhiteLettersLieOnGreyOtherColoursOnNearWhite) {
    RAlphaPanel& p = open();
    p.BuildLetterPictures(dcColorFromRGB(255, 255, 255));
    // The picture is fetched again after each build, as building replaces the pictures.
    const void* white = p.Pictures()[0];
    // The corner pixel lies outside the glyph and shows the ground: 0x96 is 150, and 0xFE further
    // down is 254.
    EXPECT_EQ(pixelAt(white, 0, 0), 0x969696u);
    EXPECT_GT(pixelsNear(white, 0xFEFEFE), 40) << "the A drawn in 254-white";
    p.BuildLetterPictures(dcColorFromRGB(200, 0, 0));
    const void* red = p.Pictures()[0];
    EXPECT_EQ(pixelAt(red, 0, 0), 0xFEFEFEu);
    EXPECT_GT(pixelsNear(red, 0xC80000), 40) << "the A drawn in red";
    ASSERT_NE(p.LetterTool()->Copy(), nullptr);
    // Rebuilding must also hand the new picture to the tool; otherwise the strip would show red
    // letters while the stamp still held the white one.
    EXPECT_EQ(pixelAt(p.LetterTool()->Copy(), 0, 0), 0xFEFEFEu) << "the tool has the new picture";
}

// The colour picker's choice recolours every letter and keeps the strip
// where it was and the letter picked.
TEST_F(AlphaPanel, ANewColourRecoloursAndKeepsThePlace) {
    RAlphaPanel& p = open(AlphabetSettings::kDefaultAlphabet);
    ASSERT_EQ(p.Pictures().size(), 71u);
    // Scrolls away from the start first. With the top index still 0, a strip rebuilt from the
    // beginning would pass unnoticed, which is why the assertion below demands more than 0.
    p.Scroller()->ScrollToItem(20);
    p.PickLetter(22);
    const int16_t top = p.Scroller()->GetTopIndex();
    ASSERT_GT(top, 0);
    dcColor blue = dcColorFromRGB(0, 0, 220);
    // The message carries a pointer to the local colour, which is enough here because the panel is
    // called directly and nothing waits in the queue.
    RMessage changed(RToolPanel::kColourChanged, &blue, 0);
    p.ListenToMessage(changed, 0);
    EXPECT_EQ(p.Scroller()->GetTopIndex(), top);
    EXPECT_EQ(p.SelectedLetter(), 22);
    // Index 22 is W, counting from A as 0.
    EXPECT_EQ(p.LetterTool()->Letter(), u'W');
    // 0xDC is the 220 of the new blue. Looking at index 70, the last of 71, shows that the
    // recolouring ran through to the end.
    EXPECT_GT(pixelsNear(p.Pictures()[70], 0x0000DC), 10) << "the last letter too";
    EXPECT_EQ(p.LetterTool()->Style().blue, 220);
}

// The letter stamp prints its letter, bold, in the colour, centred on the
// square where the child clicked and nowhere else.
TEST_F(AlphaPanel, TheStampPrintsItsLetterWhereClicked) {
    RAlphaPanel& p = open();
    p.BuildLetterPictures(dcColorFromRGB(0, 160, 0));
    p.PickLetter(1);
    const dcRect page{0, 0, 200, 120};
    // The stamp prints into an offscreen port of its own, so the pixels can be read back without
    // the easel's canvas.
    const uint16_t port = NewOffscreenPortForRect(page, 32, nullptr, 0);
    ASSERT_NE(port, 0);
    const int32_t previous = dcSetPort(port);
    dcFillRect(page, dcColorFromRGB(255, 255, 255), 0);
    // The port is current just for the white fill, then the earlier one is restored. A result of
    // zero or below from dcSetPort is turned into port 0.
    dcSetPort(uint16_t(previous > 0 ? previous : 0));
    RAlphaSimpleBitmap& tool = *p.LetterTool();
    ASSERT_EQ(tool.BeginUseRect(port, -1, page), 888);
    tool.SetBitmap(p.Pictures()[1]);
    memObject* changed = rgnNew();
    // A point packs y into the high 16 bits and x into the low 16; swapped, the click would land
    // at x 60, y 100.
    const int32_t point = (60 << 16) | 100; // x 100, y 60
    tool.MouseDown(point, changed, &p.ToolOptions());
    tool.MoveTo(point, changed);
    tool.MouseUp(point, changed);
    const plat::Surface* pixels = dcPortAt(port)->pixMap();
    int green = 0, outside = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x) {
            const uint32_t c = pixels->pixel(x, y) & 0xFFFFFF;
            const bool ink = c != 0xFFFFFF;
            // The 48-pixel square centred on (100, 60) reaches from 76 to 124 across and from 36
            // to 84 down, right and bottom edges excluded.
            const bool inSquare = x >= 76 && x < 124 && y >= 36 && y < 84;
            if (ink && !inSquare) ++outside;
            // Testing green alone would count the white page as well; its red of 255 rules it out,
            // while the letter's colour (0, 160, 0) passes both limits.
            if (inSquare && ((c >> 8) & 0xFF) > 120 && ((c >> 16) & 0xFF) < 60) ++green;
        }
    EXPECT_GT(green, 80) << "a bold green B";
    EXPECT_EQ(outside, 0);
    EXPECT_FALSE(tool.GlyphRect().left >= tool.GlyphRect().right);
    rgnDispose(changed);
    // The port is unlocked before it is disposed of, and the pixels taken from it are not read
    // after this.
    dcUnlockPort(port);
    dcDisposePort(port);
}

} // namespace
