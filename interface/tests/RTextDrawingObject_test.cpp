/*
 * Tests how styled texts are read from the fixture's property list, drawn into a port and attached
 * to stage objects. An RTextDrawerOwner looks itself up by name, supplies a default font and
 * alignment, and hands out item dictionaries. RTextDrawingObject builds its text, font, colours
 * and alignment from such a dictionary and falls back on the owner for a missing font. The drawing
 * tests use white memory ports from the fixture, and the last tests cover who ends the stage
 * objects and how the installed factory shapes new ones.
 */
#include "interface/text/RTextDrawingObject.h"

#include "StageTextFixture.h"
#include "framework/drawing/dcDraw.h"
#include "platform/display/tests/GoldenImage.h"

namespace {

using namespace Pictorion;

using TextObjectsTest = itest::StageTextTest;

// The default style does not depend on the owner's name, so an unknown owner still gets a font and
// an alignment but no items. A lookup answers null both for a missing key and for an entry of
// another kind.
TEST_F(TextObjectsTest, TheOwnerReadsItsDictionaryAndTheDefaultStyle) {
    RTextDrawerOwner owner("Golden");
    EXPECT_STREQ("Golden", owner.GetName().cString());
    ASSERT_NE(0u, owner.GetDefaultFont());
    EXPECT_EQ(16, dcFontAt(owner.GetDefaultFont())->size);
    EXPECT_EQ(36, owner.GetDefaultAlignment());
    EXPECT_NE(nullptr, owner.GetItemDictionary("1"));
    EXPECT_EQ(nullptr, owner.GetItemDictionary("7")); // not a dictionary
    EXPECT_EQ(nullptr, owner.GetItemDictionary("99"));

    // An owner the file does not name still has the default style.
    RTextDrawerOwner stranger("Nobody");
    EXPECT_NE(0u, stranger.GetDefaultFont());
    EXPECT_EQ(36, stranger.GetDefaultAlignment());
    EXPECT_EQ(nullptr, stranger.GetItemDictionary("1"));
}

TEST_F(TextObjectsTest, WithoutTheFileTextsAreCentredAndHaveNoFont) {
    // SetUp has already chosen the bundle with the file, so the switch must come before the owner
    // is built. Font 0 stands for no font.
    useBundle(false);
    RTextDrawerOwner owner("Golden");
    EXPECT_EQ(0u, owner.GetDefaultFont());
    EXPECT_EQ(kTextAlignCentred, owner.GetDefaultAlignment());
    EXPECT_EQ(nullptr, owner.GetItemDictionary("1"));
    EXPECT_EQ(nullptr, owner.CreateTextObject(1));
}

// A partly described font is ignored as a whole and the owner's default font is taken. Alignment
// behaves differently: when it is missing the item is centred and does not inherit the owner's 36.
TEST_F(TextObjectsTest, ItemsTakeTheirFontOnlyWhenAllThreePartsAreGiven) {
    RTextDrawerOwner owner("Golden");
    const RTextDrawingObject full(owner.GetItemDictionary("2"), &owner);
    ASSERT_NE(0u, full.GetFont());
    EXPECT_NE(owner.GetDefaultFont(), full.GetFont());
    EXPECT_EQ(20, dcFontAt(full.GetFont())->size);
    EXPECT_EQ(1, full.GetAlignment());

    const RTextDrawingObject half(owner.GetItemDictionary("4"), &owner);
    EXPECT_EQ(owner.GetDefaultFont(), half.GetFont());
    EXPECT_EQ(kTextAlignCentred, half.GetAlignment()); // no "textAlignment"
    EXPECT_STREQ("Half a font", half.GetText().cString());
}

// With fewer than three entries the given colours are dropped too, so no item mixes its own
// colours with defaults. An object built without a dictionary is different again: its colour is
// dcColorNone, not black.
TEST_F(TextObjectsTest, ColoursNeedThreeEntriesOrAllAreBlack) {
    RTextDrawerOwner owner("Golden");
    RTextDrawingObject three(owner.GetItemDictionary("1"), &owner);
    EXPECT_EQ(dcColorFromRGB(210, 40, 40), three.GetNormalColor());
    EXPECT_EQ(dcColorFromRGB(40, 150, 40), three.GetSecondColor());
    EXPECT_EQ(dcColorFromRGB(40, 60, 210), three.GetThirdColor());
    EXPECT_EQ(three.GetNormalColor(), three.GetCurrentColor());
    three.SetColorState(2);
    EXPECT_EQ(three.GetThirdColor(), three.GetCurrentColor());
    // A state past the last colour keeps showing the third one.
    three.SetColorState(3);
    EXPECT_EQ(three.GetThirdColor(), three.GetCurrentColor());

    const RTextDrawingObject two(owner.GetItemDictionary("5"), &owner);
    for (dcColor c : {two.GetNormalColor(), two.GetSecondColor(), two.GetThirdColor()})
        EXPECT_EQ(dcColorBlack, c);

    const RTextDrawingObject empty;
    EXPECT_EQ(dcColorNone, empty.GetCurrentColor());
    EXPECT_EQ(kTextAlignCentred, empty.GetAlignment());
    EXPECT_EQ(nullptr, empty.GetOwner());
    EXPECT_TRUE(empty.HasNoText());
}

// Nothing is drawn without a text, a colour or a font, and the port keeps
// its font and pen colour.
TEST_F(TextObjectsTest, DrawingNeedsTextColourAndFont) {
    RTextDrawerOwner owner("Golden");
    const uint16_t port = whitePort(120, 40);
    const dcColor pen = dcColorFromRGB(1, 2, 3);
    dcSetPenColor(pen);
    const int32_t font = dcGetFont();
    // The mask drops the top byte, so just the red, green and blue of each pixel decide whether
    // the port is still white.
    const auto blank = [&] {
        const plat::Surface& s = *dcPortAt(port)->pixMap();
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 120; ++x)
                if ((s.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) return false;
        return true;
    };
    // Two of these objects are built by hand so that each lacks one thing: the first has a text
    // and a font but no colour, the second a text and colours but no font.
    RTextDrawingObject emptyText(owner.GetItemDictionary("6"), &owner);
    RTextDrawingObject noColour;
    noColour.SetText(tString("Hello", 0));
    noColour.SetFont(owner.GetDefaultFont());
    RTextDrawingObject noFont;
    noFont.SetText(tString("Hello", 0));
    noFont.SetColors(dcColorBlack, dcColorBlack, dcColorBlack);
    for (RTextDrawingObject* o : {&emptyText, &noColour, &noFont}) {
        o->SetTextRect({0, 0, 120, 40});
        o->Draw();
    }
    EXPECT_TRUE(blank());
    // This one has all it needs and must leave marks. Without it the blank check above would also
    // pass if drawing never worked.
    RTextDrawingObject drawn(owner.GetItemDictionary("5"), &owner);
    drawn.SetTextRect({0, 0, 120, 40});
    drawn.Draw();
    EXPECT_FALSE(blank());
    // dcSetPenColor returns the colour it replaces, so setting the same pen again reads it without
    // changing it.
    EXPECT_EQ(pen, dcSetPenColor(pen));
    EXPECT_EQ(font, dcGetFont());
    dispose(port);
}

// Three items in their three states and alignments, and one moved by its
// offset, against the picture kept beside the test.
TEST_F(TextObjectsTest, GoldenPictureOfTheFixtureTexts) {
    RTextDrawerOwner owner("Golden");
    const uint16_t port = whitePort(200, 132);
    for (int i = 1; i <= 3; ++i) {
        RTextDrawingObject o(owner.GetItemDictionary(std::to_string(i).c_str()), &owner);
        const auto top = int16_t((i - 1) * 32 + 4);
        o.SetTextRect({8, top, 192, int16_t(top + 28)});
        o.SetColorState(int16_t(i - 1));
        dcFrameRect({8, top, 192, int16_t(top + 28)}, nullptr);
        o.Draw();
    }
    RTextDrawingObject moved(owner.GetItemDictionary("5"), &owner);
    moved.SetTextRect({8, 100, 192, 128});
    moved.SetTextOffset(30, 2);
    moved.Draw();
    EXPECT_TRUE(plat::testing::matchesGolden(*dcPortAt(port)->pixMap(),
                                             std::string(DAUBERY_TEST_FIXTURES) +
                                                 "/golden/text_objects.png"));
    dispose(port);
}

// The owner's destructor ends the stage objects it created. The id is therefore kept outside the
// block: afterwards the pointer must not be used, while a lookup by id can still show that the
// object is gone.
TEST_F(TextObjectsTest, TextObjectsAreStageObjectsTheOwnerEnds) {
    int16_t id = 0;
    {
        RTextDrawerOwner owner("Golden");
        // Nothing is created for an item without a script id or for one that does not exist. The
        // one success below leaves a single entry in the owner's list.
        EXPECT_EQ(nullptr, owner.CreateTextObject(2)); // no "scriptId"
        EXPECT_EQ(nullptr, owner.CreateTextObject(42));
        vObject* o = owner.CreateTextObject(1);
        ASSERT_NE(nullptr, o);
        EXPECT_EQ(300, o->imageId);
        EXPECT_TRUE(o->flags & kTextObjectFlags);
        const auto* text = dynamic_cast<const RTextDrawingObject*>(o->text.get());
        ASSERT_NE(nullptr, text);
        EXPECT_STREQ("Paint!", text->GetText().cString());
        EXPECT_EQ(&owner, text->GetOwner());
        ASSERT_EQ(1u, owner.StageObjects().size());
        id = owner.StageObjects()[0];
        EXPECT_EQ(o, voFindById(id));
    }
    EXPECT_EQ(nullptr, voFindById(id));
}

TEST_F(TextObjectsTest, TheFactoryMakesTextDrawingObjects) {
    // The factory is global to the process, so it is taken out again at the end and later tests
    // start without it.
    InstallTextDrawingFactory();
    RTextDrawerOwner owner("Golden");
    RTextDrawingObject style(owner.GetItemDictionary("1"), &owner);
    style.SetTextRect({1, 2, 3, 4});
    const int16_t id = voCreate(kvoText, 301, nullptr);
    vObject* o = voFindById(id);
    ASSERT_NE(nullptr, o);
    ASSERT_NE(nullptr, dynamic_cast<RTextDrawingObject*>(o->text.get()));
    voSetTextStyle(o, style);
    // The text is fetched again because setting a style may replace the object. The voSetText call
    // that follows must change it in place, since the same pointer is read afterwards.
    const auto* copy = dynamic_cast<const RTextDrawingObject*>(o->text.get());
    EXPECT_STREQ("Paint!", copy->GetText().cString());
    EXPECT_EQ(style.GetNormalColor(), copy->GetNormalColor());
    voSetText(o, tString("Again", 0), &owner);
    EXPECT_STREQ("Again", copy->GetText().cString());
    // A label given to a bare object takes the owner's default style.
    const int16_t bare = voCreate(0, 302, nullptr);
    voSetText(voFindById(bare), tString("Label", 0), &owner);
    const auto* label = dynamic_cast<const RTextDrawingObject*>(voFindById(bare)->text.get());
    ASSERT_NE(nullptr, label);
    EXPECT_EQ(owner.GetDefaultFont(), label->GetFont());
    EXPECT_EQ(36, label->GetAlignment());
    SetTextDrawingFactory(nullptr);
}

} // namespace
