// The editor as a child sees it, against golden pictures: styled canvas
// text wrapped left with a selection in the theme's highlight, centred with
// the caret, a right-aligned field with its blue selection and the selected
// text white, and near-white text on its dark grey.

#include "EditorFixture.h"

#include "framework/graphics/dcPort.h"
#include "framework/tests/graphics/PortFixture.h"
#include "platform/display/tests/GoldenImage.h"

#include <string>

namespace {

using namespace Pictorion;
using texttest::Described;
using texttest::FakeHost;

class EditorDrawing : public PortTest, protected texttest::EditorTestBase {
  protected:
    void SetUp() override {
        PortTest::SetUp();
        startEditors();
        SetTextHost(&host);
        port = current(330, 300, 32);
        dcPortAt(port)->fillRect({0, 0, 330, 300}, dcColorWhite, 0);
    }
    void TearDown() override {
        stopEditors();
        PortTest::TearDown();
    }
    // An active editor of the text in rect, its first word bold and red
    // and its last 30 pt, justified as asked.
    std::unique_ptr<Editor> styledText(dcRect rect, bool canvas, int16_t justification,
                                       const std::u16string& s) {
        auto e = makeEditor(rect, canvas, true, port);
        e->SetBoundsRect({rect.left, rect.top, rect.right, 300});
        e->SetTextStyle(Described("Andika", 18), false, false, false);
        set(*e, s);
        const uint16_t firstEnd = uint16_t(s.find(u' '));
        const uint16_t lastStart = uint16_t(s.rfind(u' ') + 1);
        e->SetSelection(0, firstEnd);
        StyleValue v;
        v.on = 1;
        attribute(*e, kStyleBoldCode, v);
        v = {};
        v.rgb[0] = 52000;
        v.rgb[1] = 8000;
        v.rgb[2] = 8000;
        attribute(*e, kStyleColorCode, v);
        e->SetSelection(lastStart, e->Length());
        v = {};
        v.size = 30;
        attribute(*e, kStyleSizeCode, v);
        e->SetJustification(justification, false, false);
        e->Activate();
        return e;
    }
    bool matches(const char* name) {
        return plat::testing::matchesGolden(*dcPortAt(port)->pixMap(),
                                            std::string(DAUBERY_TEXT_GOLDEN) + "/" + name);
    }
    FakeHost host;
    uint16_t port = 0;
};

TEST_F(EditorDrawing, WrappedCentredAndRightTextWithCaretAndSelections) {
    // Canvas text, wrapped left: "cat sat on" selected in the theme's colour.
    auto left = styledText({8, 8, 170, 140}, true, kJustifyLeft, u"Happy cat sat on the big mat");
    ASSERT_GE(left->LineCount(), 2);
    left->SetSelection(6, 16);
    left->Draw(1, true, 0);

    // Canvas text, centred, with the caret inside "sun".
    auto centred = styledText({176, 8, 322, 140}, true, kJustifyCentre, u"Red and the sun");
    centred->SetSelection(13, 13);
    centred->Draw(1, true, 0);
    gBlinkOn = false;
    centred->DrawCaret(false);
    ASSERT_TRUE(centred->CaretDrawn());

    // A field, right-aligned: the selection blue, its text drawn white.
    auto right = styledText({8, 150, 200, 240}, false, kJustifyRight, u"Zo\u00EB's caf\u00E9 opens");
    right->SetSelection(6, 10);
    right->Draw(1, true, 0);

    // Near-white text erases to dark grey.
    auto white = makeEditor({8, 246, 322, 292}, true, true, port);
    set(*white, u"Snow white words");
    white->SetSelection(0, white->Length());
    StyleValue v;
    v.rgb[0] = v.rgb[1] = v.rgb[2] = 65000;
    attribute(*white, kStyleColorCode, v);
    ASSERT_TRUE(white->HasWhiteText());
    white->SetSelection(0, 0);
    white->Draw(1, true, 0);

    EXPECT_TRUE(matches("editor_styled.png"));
}

// A hidden text (its object taken off the page) leaves its port as it was,
// the caret too; a picture of it into a port of its own still draws.
TEST_F(EditorDrawing, AHiddenTextDrawsNothingOnTheScreen) {
    const auto inked = [this] {
        size_t count = 0;
        for (int16_t y = 0; y < 300; ++y)
            for (int16_t x = 0; x < 330; ++x)
                if (dcPortAt(port)->getPixel(x, y) != dcColorWhite) ++count;
        return count;
    };
    auto e = styledText({8, 8, 170, 140}, true, kJustifyLeft, u"Gone away");
    e->SetSelection(4, 4);
    e->SetHidden(true);
    // What the styling drew before it was hidden goes.
    dcPortAt(port)->fillRect({0, 0, 330, 300}, dcColorWhite, 0);
    e->Draw(1, true, 0);
    e->SetJustification(kJustifyRight, true, false);
    gBlinkOn = false;
    e->DrawCaret(false);
    EXPECT_EQ(inked(), 0u);
    EXPECT_FALSE(e->CaretDrawn());
    e->Draw(1, true, port);
    EXPECT_GT(inked(), 100u) << "drawn into the port it was given";
}

// A picture of an edited text (into a port other than its own, as the page
// painted into the picture) shows its words without the selection's
// highlight; on its own port the highlight shows.
TEST_F(EditorDrawing, APictureOfAnEditedTextLeavesTheSelectionOut) {
    const auto highlighted = [this](uint16_t p) {
        size_t count = 0;
        for (int16_t y = 0; y < 140; ++y)
            for (int16_t x = 0; x < 170; ++x)
                if (dcPortAt(p)->getPixel(x, y) == host.ThemeHighlight()) ++count;
        return count;
    };
    auto e = styledText({8, 8, 170, 140}, true, kJustifyLeft, u"Paint me");
    e->SetSelection(0, e->Length());
    dcPortAt(port)->fillRect({0, 0, 330, 300}, dcColorWhite, 0);
    e->Draw(1, true, 0);
    ASSERT_GT(highlighted(port), 100u) << "the selection shows on the editor's own port";
    const uint16_t picture = dcNewMemoryPort(330, 300, 32, nullptr, 0);
    dcPortAt(picture)->fillRect({0, 0, 330, 300}, dcColorWhite, 0);
    e->Draw(1, true, picture);
    EXPECT_EQ(highlighted(picture), 0u);
    dcDisposePort(picture);
}

} // namespace
