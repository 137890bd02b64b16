/*
 * Checks a texture palette that opens beside a button of the paint screen. Open reads the texture
 * frames at once, but the scroller with its cells is built only when the animation ends. From then
 * on the picker reports to the paint screen: 3457 with the chosen index, 3456 when it should
 * close. It does not close itself; whoever holds it destroys it, and that gives back the
 * clipboard, the sprite and the place in the input list.
 */
#include "interface/tests/PickerFixture.h"

#include "interface/pickers/RTexturePicker.h"
#include "interface/scrollers/RBitmapScroller.h"
#include "platform/toolbox/EventManager.h"
#include "vdriver/vObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace pktest;
using Pictorion::RTexturePicker;

// The button the picker opens beside (fixtures/pickers.art) and the
// middle of texture cell n.
const dcRect kButton{560, 300, 600, 340};
// Cells are 64 wide, and y 320 is halfway between the palette's top, 292, and its bottom, 348.
// Cell 3 has its middle at 108 + 192 = 300.
int32_t cellPoint(int n) {
    return PackPoint(int16_t(108 + 64 * n), 320);
}

class TexturePicker : public PickerTest {
  protected:
    void SetUp() override {
        PickerTest::SetUp();
        ASSERT_GE(vdAnimLoad(RTexturePicker::kPaletteImage, 23, 0, false, -1), 0);
        paintScreen.imageId = 1077;
    }
    // Open on the index and built.
    std::unique_ptr<RTexturePicker> opened(int16_t index) {
        auto p = std::make_unique<RTexturePicker>(&paintScreen);
        p->Open(kButton, index);
        run(500);
        return p;
    }
};

TEST_F(TexturePicker, OpeningReadsTheToolsFramesAndStopsTheTool) {
    paintScreen.toolActive = true;
    RTexturePicker picker(&paintScreen);
    picker.Open(kButton, 8);
    EXPECT_TRUE(picker.IsOpening());
    EXPECT_EQ((std::vector<int16_t>{4, 5, 6}), picker.TextureFrames());
    EXPECT_EQ(108, picker.ShownFrames()[0]); // the paint screen's entry for 8
    // A row holds seven textures: 8 / 7 is 1, so the second of the frames 4, 5, 6 is shown.
    EXPECT_EQ(5, picker.ShownFrames()[1]);   // the frame of row 8 / 7
    EXPECT_EQ("tools 266, tool stopped", log.joined());
    EXPECT_EQ(std::vector<bool>{false}, pickerHost.clipboard);
    // The palette starts at the button's left edge, 560, and once built reaches from 80 to 560.
    EXPECT_EQ(kButton.left, picker.Bounds().left);
    EXPECT_EQ(nullptr, picker.Textures());
    EXPECT_NE(0, picker.PaletteSprite());
    // A press on the palette is lost while it opens: the program is busy.
    EXPECT_FALSE(plat::events().inputFenceSettled(1));
    run(500);
    ASSERT_NE(nullptr, picker.Textures());
    EXPECT_TRUE(plat::events().inputFenceSettled(1));
}

TEST_F(TexturePicker, WithoutAPaintScreenTheFramesAreTheDefaults) {
    RTexturePicker picker(nullptr);
    picker.Open(kButton, 0);
    EXPECT_EQ((std::vector<int16_t>{200, 201, 202}), picker.TextureFrames());
    EXPECT_EQ(0, picker.ShownFrames()[0]);
    EXPECT_EQ(200, picker.ShownFrames()[1]);
}

TEST_F(TexturePicker, ATextureRecordThatDoesNotHoldTogetherGivesNoFrames) {
    paintScreen.imageId = 4321; // no such image
    RTexturePicker picker(&paintScreen);
    picker.Open(kButton, 0);
    EXPECT_TRUE(picker.TextureFrames().empty());
    // With no frames to choose from, the shown frame falls back to 0.
    EXPECT_EQ(0, picker.ShownFrames()[1]);
}

TEST_F(TexturePicker, ThePaletteIsBuiltWhenTheAnimationEndsAndItsSelectionIsNotReported) {
    auto picker = opened(9);
    ASSERT_NE(nullptr, picker->Textures());
    auto* textures = picker->Textures();
    EXPECT_EQ(RTexturePicker::kTextureCount, textures->GetItemCount());
    for (int16_t n = 0; n < RTexturePicker::kTextureCount; ++n)
        EXPECT_NE(nullptr, textures->GetItemBitmap(n)) << n;
    EXPECT_EQ(7, textures->CellCount());
    EXPECT_TRUE(textures->IsPageStep());
    EXPECT_TRUE(textures->Wraps());
    EXPECT_EQ(RTexturePicker::kMarkerImages, textures->MarkerImageBase());
    // Pages hold seven: index 9 lies on the second page, which starts at 7, and stays selected
    // there.
    EXPECT_EQ(7, textures->GetTopIndex());
    EXPECT_EQ(9, textures->GetSelectedIndex());
    EXPECT_NE(0, textures->MarkerId());
    EXPECT_EQ(80, picker->Bounds().left);
    EXPECT_EQ(292, picker->Bounds().top);
    EXPECT_EQ(kButton.left, picker->Bounds().right);
    EXPECT_EQ(348, picker->Bounds().bottom);
    EXPECT_EQ(picker.get(), inputs.Objects().front());
    EXPECT_FALSE(picker->IsOpening());
    // Selecting index 9 while building adds no 3457, so the paint screen does not take the opening
    // for a choice.
    EXPECT_EQ("tools 266, tools 1333", log.joined());
}

TEST_F(TexturePicker, AClickAndADoubleClickSendTheSameChoice) {
    auto picker = opened(0);
    click(cellPoint(3));
    click(cellPoint(5), 1);
    EXPECT_EQ("tools 266, tools 1333, 3457 3, 3457 5", log.joined());
}

TEST_F(TexturePicker, EscapeAndAPressBesideThePaletteCloseIt) {
    auto picker = opened(4);
    EXPECT_EQ(1, inputs.OfferKeyDown(27));
    // Beside the palette the press is left to what lies under it.
    EXPECT_EQ(0, picker->MouseDown(0, PackPoint(620, 320), 0, 0));
    EXPECT_EQ(0, picker->MouseDown(0, PackPoint(300, 360), 0, 0));
    Pictorion::RMessage close(Pictorion::IEaselView::kTexturePickerClose, nullptr, 0);
    picker->ListenToMessage(close, 0);
    deliver();
    // One 3456 for each of the four causes: Escape, the two presses and the message. The picker
    // still works afterwards, as it leaves the closing to its owner.
    EXPECT_EQ("tools 266, tools 1333, 3456 4, 3456 4, 3456 4, 3456 4", log.joined());
    // Other keys go to the scroller: Return reports the selection.
    EXPECT_EQ(1, picker->KeyDown(13));
    deliver();
    EXPECT_EQ("3457 4", log.lines.back());
    EXPECT_EQ(0, picker->TextInput('a', nullptr, 0));
    EXPECT_EQ(0, picker->KeyUp(13));
}

TEST_F(TexturePicker, ClosingGivesTheClipboardBackAndLeavesTheStage) {
    // Kept outside the block, so the sprite can still be looked up after the picker is destroyed.
    int16_t sprite = 0;
    {
        auto picker = opened(2);
        EXPECT_TRUE(inputs.Contains(picker.get()));
        sprite = picker->PaletteSprite();
        EXPECT_NE(nullptr, voFindById(sprite));
    }
    EXPECT_EQ((std::vector<bool>{false, true}), pickerHost.clipboard);
    EXPECT_EQ(nullptr, voFindById(sprite));
    EXPECT_TRUE(inputs.Objects().empty());
}

} // namespace
