/*
 * Drives the large and the small colour picker through fake input and checks the colour they set
 * and what they broadcast. A large picker is loaded, opened, given time for its animation, then
 * pressed, dragged over or sent a key, while ColourLog writes down the broadcasts in order. 17646
 * previews a colour, 17647 sets it, 17645 starts the close and 17650 ends it. The current colour
 * is read through a free function and outlives the pickers, so a test that needs a known start
 * sets it first.
 */
#include "interface/tests/PickerFixture.h"

#include "framework/bitmaps/bmRecord.h"
#include "interface/buttons/RButton.h"
#include "interface/hotspots/RHotSpotItem.h"
#include "interface/pickers/RColorPicker.h"
#include "platform/toolbox/EventManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace pktest;
using Pictorion::RColorPicker;
using Pictorion::RSmallColorPicker;

// The test palette's swatches (fixtures/pickers.art) and the colours the
// stage shows there.
const int32_t kRed = PackPoint(150, 140);
const int32_t kBlue = PackPoint(230, 140);
const int32_t kYellow = PackPoint(150, 200);
const int32_t kPurple = PackPoint(230, 200);
const int32_t kEyedropper = PackPoint(300, 200);
// On the card between the swatches, and beside the card.
const int32_t kOnCard = PackPoint(110, 110);
const int32_t kBesideCard = PackPoint(500, 400);
constexpr dcColor kRedColour = dcColorFromRGB(230, 57, 70);
constexpr dcColor kBlueColour = dcColorFromRGB(0, 187, 249);
constexpr dcColor kYellowColour = dcColorFromRGB(255, 210, 63);

std::string rgb(dcColor c) {
    char s[32];
    std::snprintf(s, sizeof s, "%d,%d,%d", dcColorRed(c), dcColorGreen(c), dcColorBlue(c));
    return s;
}

// What the picker broadcasts: "17646 230,57,70", "17647 0,187,249", "17645".
class ColourLog : public Pictorion::CListener {
  public:
    // Data is read as a colour whenever it is there, so this listener suits only senders whose
    // data points to a dcColor. The message's own value is not written down; the set-colour test
    // uses a Recorder for that.
    void ListenToMessage(Pictorion::RMessage& m, int) override {
        std::string line = std::to_string(m.messageId);
        if (m.data) line += " " + rgb(*static_cast<const dcColor*>(m.data));
        heard.push_back(line);
    }
    std::vector<std::string> heard;
};

// A picker that counts the pick sounds instead of playing them.
template <class Base> class Counting : public Base {
  public:
    void PlaySound(uint16_t id, int32_t) override {
        if (id == RColorPicker::kPickSound) ++sounds;
    }
    int sounds = 0;
};

class ColorPicker : public PickerTest {
  protected:
    void SetUp() override {
        PickerTest::SetUp();
        shell.mainWindow = &mainWindow;
    }
    void TearDown() override {
        // One test hangs a panel from its own body on the paint screen. That panel is gone by now,
        // so the pointer is cleared before the base class tears down.
        shell.paintScreen = nullptr;
        PickerTest::TearDown();
    }
    // A loaded large picker, open with its eyedropper button.
    std::unique_ptr<Counting<RColorPicker>> opened() {
        // The start colour is set before the listener is added, so the reset leaves nothing in the
        // log, and the listener is there before Open. The run outlasts the opening animation,
        // after which the eyedropper button exists.
        auto p = std::make_unique<Counting<RColorPicker>>();
        p->Load();
        p->SetColour(Pictorion::kStartPaintColour, 0);
        p->AddListener(&colours);
        p->Open();
        run(500);
        return p;
    }
    // The shell's pointer is set before the event is offered, so polling the pointer and reading
    // the event give the same place. The event goes through the input list and reaches the picker
    // only while it is registered there.
    void press(int32_t point) {
        shell.mouse = point;
        inputs.OfferMouseDown(0, point, 0, 0);
    }
    void moveTo(int32_t point) {
        shell.mouse = point;
        inputs.OfferMouseMoved(0, point);
    }
    void release(int32_t point) {
        shell.mouse = point;
        inputs.OfferMouseUp(0, point);
    }
    ColourLog colours;
    hstest::Recorder mainWindow;
};

// ---- where a point snaps to ------------------------------------------------------------

// A 10 x 10 mask at (50, 50) whose colour areas are the given pixels.
struct Mask {
    // Lays out a header and ten rows of 40 bytes, four to a pixel, all zero but for the areas.
    // Pixel (5, 5) starts 5 * 40 + 5 * 4 = 220 bytes after the header. The value is written high
    // byte first, so 0xFF000000 becomes FF 00 00 00 on any machine.
    explicit Mask(std::vector<std::pair<int, int>> areas, uint32_t value = 0xFF000000) {
        bytes.assign(bmHeaderSize + 10 * 10 * 4, 0);
        bmWriteHeader(bytes.data(), {10, 10, 40, bmDepth32});
        for (auto [x, y] : areas) {
            uint8_t* p = bytes.data() + bmHeaderSize + size_t(y) * 40 + size_t(x) * 4;
            for (int k = 0; k < 4; ++k)
                p[k] = uint8_t(value >> (24 - 8 * k));
        }
    }
    std::vector<uint8_t> bytes;
};

// The search widens by distance and tries eight directions at each: right, left, down, up,
// down-right, up-left, up-right, down-left. The first cases pit neighbours in that order against
// each other, so swapping two directions breaks a case. From (5, 5), an area at (4, 6) is distance
// 1 and beats one at (7, 5), though right comes first.
TEST_F(ColorPicker, APointBesideAColourAreaSnapsToTheNearestInTheSearchOrder) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> areas; // relative to the mask
        int x, y;                               // the press, relative
        bool spot;
        int toX, toY;
    };
    // The misses mark the limits: distance 4 is too far, (6, 7) is one across and two down and so
    // on none of the eight lines, and x 10 is already outside the rectangle. Row 0 and column 0 of
    // the mask do not count even when marked.
    const Case cases[] = {
        {"on an area", {{5, 5}}, 5, 5, true, 5, 5},
        {"right before left", {{6, 5}, {4, 5}}, 5, 5, true, 6, 5},
        {"left before down", {{4, 5}, {5, 6}}, 5, 5, true, 4, 5},
        {"down before up", {{5, 6}, {5, 4}}, 5, 5, true, 5, 6},
        {"up before down-right", {{5, 4}, {6, 6}}, 5, 5, true, 5, 4},
        {"down-right before up-left", {{6, 6}, {4, 4}}, 5, 5, true, 6, 6},
        {"up-left before up-right", {{4, 4}, {6, 4}}, 5, 5, true, 4, 4},
        {"up-right before down-left", {{6, 4}, {4, 6}}, 5, 5, true, 6, 4},
        {"down-left last", {{4, 6}}, 5, 5, true, 4, 6},
        {"distance 1 before distance 2", {{7, 5}, {4, 6}}, 5, 5, true, 4, 6},
        {"distance 2", {{3, 3}}, 5, 5, true, 3, 3},
        {"distance 3", {{5, 2}}, 5, 5, true, 5, 2},
        {"distance 4 misses", {{9, 5}}, 5, 5, false, 5, 5},
        {"off the diagonals misses", {{6, 7}}, 5, 5, false, 5, 5},
        {"the mask's first column is no area", {{0, 5}}, 1, 5, false, 1, 5},
        {"a press on the first row is no spot", {{5, 0}}, 5, 0, false, 5, 0},
        {"beside the rectangle is no spot", {{9, 5}}, 10, 5, false, 10, 5},
    };
    for (const Case& c : cases) {
        Mask mask(c.areas);
        RColorPicker picker;
        picker.UseMask(mask.bytes.data(), {50, 50, 60, 60});
        int32_t point = PackPoint(int16_t(50 + c.x), int16_t(50 + c.y));
        // IsColourSpot moves the point it is given, so the moved point can only be checked after
        // this call.
        EXPECT_EQ(c.spot, picker.IsColourSpot(point)) << c.what;
        EXPECT_EQ(PackPoint(int16_t(50 + c.toX), int16_t(50 + c.toY)), point) << c.what;
    }
}

TEST_F(ColorPicker, OnlyOpaqueBlackMarksAColourArea) {
    // Half-transparent black, an opaque near-black and fully clear black. The last equals the
    // mask's background, so that mask has no marked pixel at all.
    for (uint32_t value : {0x80000000u, 0xFF010101u, 0x00000000u}) {
        Mask mask({{5, 5}}, value);
        RColorPicker picker;
        picker.UseMask(mask.bytes.data(), {50, 50, 60, 60});
        int32_t point = PackPoint(55, 55);
        EXPECT_FALSE(picker.IsColourSpot(point)) << std::hex << value;
    }
}

// ---- pressing and dragging -------------------------------------------------------------

TEST_F(ColorPicker, OpensWithItsAnimationAndThenItsEyedropper) {
    // Made by hand, not with opened(), because the checks fall between the steps: the palette's
    // rectangle is known after Load, the sprite after Open, the button only once the animation has
    // ended.
    Counting<RColorPicker> picker;
    picker.Load();
    EXPECT_EQ(120, picker.PaletteRect().left);
    EXPECT_EQ(220, picker.PaletteRect().bottom);
    picker.Open();
    EXPECT_TRUE(picker.IsOpen());
    EXPECT_NE(0, picker.PaletteSprite());
    EXPECT_EQ(nullptr, picker.EyedropperButton());
    EXPECT_TRUE(inputs.Contains(&picker));
    // Till its buttons are there a press on it is lost: the program is busy.
    EXPECT_FALSE(plat::events().inputFenceSettled(1));
    run(500);
    ASSERT_NE(nullptr, picker.EyedropperButton());
    EXPECT_TRUE(plat::events().inputFenceSettled(1));
    EXPECT_EQ(RColorPicker::kEyedropperImages, picker.EyedropperButton()->GetBitmapID(0));
    EXPECT_EQ(RColorPicker::kEyedropperHelp,
              static_cast<Pictorion::RAutoHelpItem*>(picker.EyedropperButton()->HotSpot())->helpId);
    EXPECT_EQ(0xE63946u, stagePixel(150, 140));
    // The host hears false when the palette opens and true when it closes, so a single false means
    // the clipboard is still held back.
    EXPECT_EQ(std::vector<bool>{false}, pickerHost.clipboard);
}

// A pick sets the colour and closes the palette, which covers the picture.
TEST_F(ColorPicker, APickSetsTheColourClosesAndTellsThePaintScreen) {
    shell.paintScreen = &paintScreen;
    auto picker = opened();
    click(kRed);
    EXPECT_EQ(kRedColour, Pictorion::GetCurrentColour());
    // The press previews, the release sets the colour and starts the close, and 17650 reports the
    // close finished. No further run is needed here.
    EXPECT_EQ((std::vector<std::string>{"17646 230,57,70", "17647 230,57,70", "17645", "17650"}),
              colours.heard);
    EXPECT_EQ(1, picker->sounds);
    EXPECT_EQ("open ColorPicker, 244 0 no data", log.joined());
    EXPECT_FALSE(inputs.Contains(picker.get()));
    EXPECT_FALSE(picker->IsOpen());
    // Just beside the blue swatch (2 to its left) the press takes blue,
    // though the stage shows the card there.
    picker->Open();
    run(500);
    // White proves that the stage shows the card here. The mask has blue at x 200, two to the
    // right of 198, so the snap turns the press into a pick.
    EXPECT_EQ(0xFFFFFFu, stagePixel(198, 130));
    click(PackPoint(198, 130));
    EXPECT_EQ(kBlueColour, Pictorion::GetCurrentColour());
    EXPECT_EQ(2, picker->sounds);
}

// The sound goes with a change of colour: the second pick, on another point of the red swatch,
// sets red again and the count stays 1.
TEST_F(ColorPicker, TheSameColourTwicePlaysOneSound) {
    auto picker = opened();
    click(kRed);
    run(500);
    picker->Open();
    run(500);
    click(PackPoint(160, 150));
    EXPECT_EQ(1, picker->sounds);
    EXPECT_EQ(kRedColour, Pictorion::GetCurrentColour());
}

// Each swatch the drag enters sends one 17646. The release on yellow, where the pointer already
// stands, adds no second preview, only the 17647 that sets the colour and the 17645 that starts
// the close.
TEST_F(ColorPicker, ADragPreviewsEachColourAndSetsOnlyOnRelease) {
    auto picker = opened();
    press(kRed);
    moveTo(kBlue);
    moveTo(kPurple);
    moveTo(kYellow);
    EXPECT_EQ(Pictorion::kStartPaintColour, Pictorion::GetCurrentColour());
    release(kYellow);
    EXPECT_EQ((std::vector<std::string>{"17646 230,57,70", "17646 0,187,249", "17646 155,93,229",
                                        "17646 255,210,63", "17647 255,210,63", "17645"}),
              colours.heard);
    EXPECT_EQ(kYellowColour, Pictorion::GetCurrentColour());
    EXPECT_FALSE(picker->IsPressing());
}

// Leaving a swatch for the bare card previews the current colour again, here the start colour
// 0,255,0. The move and the release both lie there, yet the revert is sent once, and nothing is
// set or closed.
TEST_F(ColorPicker, ReleasingBesideTheSwatchesRevertsThePreview) {
    auto picker = opened();
    press(kBlue);
    moveTo(kOnCard);
    release(kOnCard);
    EXPECT_EQ((std::vector<std::string>{"17646 0,187,249", "17646 0,255,0"}), colours.heard);
    EXPECT_EQ(Pictorion::kStartPaintColour, Pictorion::GetCurrentColour());
    EXPECT_TRUE(picker->IsOpen());
}

TEST_F(ColorPicker, APressBesideTheCardClosesIt) {
    auto picker = opened();
    // The press alone starts the close. The palette leaves the input list, drops its button and
    // returns the clipboard at once, while IsOpen holds until the animation has ended and 17650 is
    // sent.
    press(kBesideCard);
    EXPECT_EQ((std::vector<std::string>{"17645"}), colours.heard);
    EXPECT_FALSE(inputs.Contains(picker.get()));
    EXPECT_EQ(nullptr, picker->EyedropperButton());
    EXPECT_EQ((std::vector<bool>{false, true}), pickerHost.clipboard);
    EXPECT_TRUE(picker->IsOpen()); // until the closing animation ends
    EXPECT_FALSE(plat::events().inputFenceSettled(1));
    run(500);
    EXPECT_FALSE(picker->IsOpen());
    EXPECT_TRUE(plat::events().inputFenceSettled(1));
    EXPECT_EQ((std::vector<std::string>{"17645", "17650"}), colours.heard);
    EXPECT_EQ(0, picker->PaletteSprite());
    // It opens again.
    picker->Open();
    EXPECT_TRUE(picker->IsOpen());
    EXPECT_TRUE(inputs.Contains(picker.get()));
}

// Escape closes the palette and goes no further; other keys change
// nothing.
TEST_F(ColorPicker, EscapeClosesItAndOtherKeysAreSwallowed) {
    auto picker = opened();
    mainWindow.clear();
    EXPECT_EQ(1, inputs.OfferKeyDown('a'));
    EXPECT_TRUE(colours.heard.empty());
    EXPECT_EQ(1, inputs.OfferKeyDown(27));
    EXPECT_EQ((std::vector<std::string>{"17645"}), colours.heard);
    EXPECT_FALSE(inputs.Contains(picker.get()));
    EXPECT_EQ(Pictorion::kStartPaintColour, Pictorion::GetCurrentColour());
    EXPECT_TRUE(mainWindow.heard.empty());
}

// A press on the paint screen's colour button, which lies in the way from
// it to the palette, closes the open palette without a pick; the press
// that opened it, which comes here too while it opens, does not.
TEST_F(ColorPicker, APressOnTheColourButtonClosesItOnceOpen) {
    // Inside the card's region, beside the palette and the eyedropper.
    const dcRect button{270, 105, 300, 135};
    // The first press has to fall while the animation runs, which opened() would already have
    // waited out.
    Counting<RColorPicker> picker;
    picker.Load();
    picker.AddListener(&colours);
    picker.SetColourButtonRect(button);
    picker.Open();
    press(PackPoint(285, 120));
    release(PackPoint(285, 120));
    run(500);
    EXPECT_TRUE(inputs.Contains(&picker));
    // The rectangle's bottom edge is exclusive: y 135 is outside, while (285, 120) lies inside
    // 270-300 by 105-135.
    press(PackPoint(270, 135)); // just below the button: nothing
    release(PackPoint(270, 135));
    EXPECT_TRUE(inputs.Contains(&picker));
    EXPECT_TRUE(colours.heard.empty());
    press(PackPoint(285, 120));
    EXPECT_EQ((std::vector<std::string>{"17645"}), colours.heard);
    EXPECT_FALSE(inputs.Contains(&picker));
    EXPECT_EQ(Pictorion::kStartPaintColour, Pictorion::GetCurrentColour());
}

TEST_F(ColorPicker, TheCloseMessageClosesAtOnceAndItOpensAgain) {
    auto picker = opened();
    Pictorion::RMessage close(RColorPicker::kClose, nullptr, 0);
    // Both 17645 and 17650 come before the call returns: the message skips the animation that a
    // press beside the card goes through.
    picker->ListenToMessage(close, 0);
    EXPECT_FALSE(picker->IsOpen());
    EXPECT_EQ((std::vector<std::string>{"17645", "17650"}), colours.heard);
    picker->Open();
    run(500);
    EXPECT_NE(nullptr, picker->EyedropperButton());
}

// The picker is neither loaded nor open, so setting a colour needs no palette. The data points to
// the colour, and the value 7 is passed on with 17647.
TEST_F(ColorPicker, TheSetColourMessageSetsTheColourWithItsValue) {
    RColorPicker picker;
    hstest::Recorder heard;
    picker.AddListener(&heard);
    dcColor colour = dcColorFromRGB(1, 2, 3);
    Pictorion::RMessage set(RColorPicker::kSetColour, &colour, 7);
    picker.ListenToMessage(set, 0);
    EXPECT_EQ(colour, Pictorion::GetCurrentColour());
    EXPECT_EQ(std::vector<std::string>{"17647 7"}, heard.heard);
    // The current colour outlives this picker, so the start colour is put back for the tests that
    // follow.
    picker.SetColour(Pictorion::kStartPaintColour, 0);
}

// ---- the eyedropper ----------------------------------------------------------------------

TEST_F(ColorPicker, TheEyedropperPicksFromAnywhereOnTheStage) {
    auto picker = opened();
    click(kEyedropper);
    EXPECT_TRUE(picker->IsEyedropperOn());
    ASSERT_NE(nullptr, picker->ScreenHotSpot());
    EXPECT_EQ(RColorPicker::kEyedropperCursor, picker->ScreenHotSpot()->HoverCursor());
    // Turning the eyedropper on sends the shell 5584; a pick or a second click on its button turns
    // it off with 5585.
    EXPECT_EQ(std::vector<uint32_t>{5584}, shell.notices);
    // Read before the press, which closes the palette. The pixel holds red in bits 16 to 23, green
    // in 8 to 15 and blue in the lowest byte.
    const uint32_t there = stagePixel(500, 400);
    const dcColor expected = dcColorFromRGB(uint8_t(there >> 16), uint8_t(there >> 8), uint8_t(there));
    press(kBesideCard);
    EXPECT_EQ(expected, Pictorion::GetCurrentColour());
    EXPECT_FALSE(picker->IsEyedropperOn());
    EXPECT_EQ((std::vector<uint32_t>{5584, 5585}), shell.notices);
    EXPECT_FALSE(inputs.Contains(picker.get()));
    EXPECT_EQ("17647 " + rgb(expected), colours.heard.at(1));
}

TEST_F(ColorPicker, TheEyedropperButtonTurnsItOffAgain) {
    auto picker = opened();
    click(kEyedropper);
    click(kEyedropper);
    EXPECT_FALSE(picker->IsEyedropperOn());
    EXPECT_EQ(nullptr, picker->ScreenHotSpot());
    EXPECT_EQ((std::vector<uint32_t>{5584, 5585}), shell.notices);
    EXPECT_EQ((std::vector<std::string>{"17646 0,255,0"}), colours.heard);
    EXPECT_TRUE(picker->IsOpen());
}

TEST_F(ColorPicker, EscapeOrTheCommandKeyLeaveTheEyedropperAndTellTheMainWindow) {
    // Both ways out must have the same effect. The notices and logs belong to the fixture and
    // carry over to the second pass, so they are cleared inside the loop.
    for (bool byCommandKey : {false, true}) {
        shell.notices.clear();
        auto picker = opened();
        click(kEyedropper);
        mainWindow.clear();
        colours.heard.clear();
        shell.mouse = PackPoint(320, 240);
        if (byCommandKey) {
            // No key event is offered here: the picker finds the key held when it idles. The key
            // must be down during Idle and is let go right after.
            hold(plat::kVKCommand, true);
            picker->Idle(now());
            hold(plat::kVKCommand, false);
        } else {
            EXPECT_EQ(1, inputs.OfferKeyDown(27));
        }
        deliver();
        EXPECT_FALSE(picker->IsEyedropperOn()) << byCommandKey;
        EXPECT_EQ(std::vector<uint32_t>{5584}, shell.notices); // no 5585 for a key
        EXPECT_EQ((std::vector<std::string>{"17646 0,255,0"}), colours.heard);
        EXPECT_EQ(std::vector<std::string>{"55 0"}, mainWindow.heard);
        ASSERT_FALSE(mainWindow.tags.empty());
        EXPECT_EQ(uint32_t(PackPoint(320, 240)), mainWindow.tags.at(0));
        EXPECT_TRUE(picker->IsOpen());
    }
}

TEST_F(ColorPicker, ThePointerLeavingTheCardClosesIt) {
    auto picker = opened();
    // On the card beside the swatches, and on the eyedropper, it stays.
    for (int32_t point : {kOnCard, kEyedropper, PackPoint(290, 250)})
        moveTo(point);
    EXPECT_TRUE(inputs.Contains(picker.get()));
    moveTo(kBesideCard);
    EXPECT_FALSE(inputs.Contains(picker.get()));
    EXPECT_EQ((std::vector<std::string>{"17645"}), colours.heard);
}

// ---- what the paint screen may hold back --------------------------------------------------

TEST_F(ColorPicker, ItDoesNotOpenWhileTheCurrentPanelHoldsAPress) {
    Pictorion::RHotSpotList panel(nullptr);
    Pictorion::HSInfo info;
    info.rect = {10, 10, 50, 50};
    info.message = 9;
    panel.NewItem(info, true);
    paintScreen.hasPanel = true;
    paintScreen.panelList = &panel;
    shell.paintScreen = &paintScreen;
    RColorPicker picker;
    picker.Load();
    // The press lands in the item at (10, 10)-(50, 50) and is not released, so the panel holds it.
    // Open then neither registers for input nor touches the clipboard; after the release the same
    // call works.
    panel.MouseDown(0, PackPoint(20, 20), 0, 0);
    picker.Open();
    EXPECT_FALSE(picker.IsOpen());
    EXPECT_FALSE(inputs.Contains(&picker));
    EXPECT_TRUE(pickerHost.clipboard.empty());
    panel.MouseUp(0, PackPoint(20, 20));
    picker.Open();
    EXPECT_TRUE(picker.IsOpen());
    EXPECT_EQ("open ColorPicker, 17651 0 no data, 17651 0 no data", log.joined());
}

// ---- the small picker ------------------------------------------------------------------------

TEST_F(ColorPicker, TheSmallPickerLetsEventsGoOnAndNeverClosesByAPressBeside) {
    Counting<RSmallColorPicker> picker;
    picker.Load();
    EXPECT_EQ("SmallPicker", picker.ContentName());
    EXPECT_NE(0, picker.SmallPaletteSprite());
    picker.AddListener(&colours);
    picker.Open();
    run(500);
    EXPECT_TRUE(inputs.Contains(&picker));
    EXPECT_EQ(nullptr, picker.HotSpots());
    // Without buttons of its own to wait for, it keeps the program ready
    // for input.
    EXPECT_TRUE(plat::events().inputFenceSettled(1));
    // What the stage shows on the palette's first swatch is picked.
    const int32_t swatch = PackPoint(165, 155);
    const uint32_t there = stagePixel(165, 155);
    const dcColor shown = dcColorFromRGB(uint8_t(there >> 16), uint8_t(there >> 8), uint8_t(there));
    // Called directly, not through the input list, since the return value is what counts: 0 leaves
    // the event for others to handle.
    EXPECT_EQ(0, picker.MouseDown(0, swatch, 0, 0));
    EXPECT_EQ(0, picker.MouseUp(0, swatch));
    EXPECT_EQ(shown, Pictorion::GetCurrentColour());
    // The press and the move beside the palette would each close the large picker. Here the log
    // gets no 17645, and the pick before did not close it either.
    EXPECT_EQ(0, picker.MouseDown(0, kBesideCard, 0, 0));
    EXPECT_EQ(0, picker.MouseMoved(0, kBesideCard));
    EXPECT_EQ(0, picker.KeyUp(27));
    EXPECT_TRUE(inputs.Contains(&picker));
    EXPECT_TRUE(plat::events().inputFenceSettled(1));
    EXPECT_EQ((std::vector<std::string>{"17646 " + rgb(shown), "17647 " + rgb(shown)}),
              colours.heard);
    picker.SetColour(Pictorion::kStartPaintColour, 0);
}

} // namespace
