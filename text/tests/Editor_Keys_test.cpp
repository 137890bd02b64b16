// The editor's keys and mouse: caret movement by lines, paragraphs and line
// ends, extending by keys and by shift-click, word and paragraph drags, a
// one-line field's automatic scrolling on a virtual clock, the decimal
// check, the scrap's flavours with the styles they carry, and edits taken
// back whole when the text would pass its bounds.

#include "text/editor/Editor.h"

#include "EditorFixture.h"

#include "framework/keys/wkxKeyInfo.h"
#include "platform/textedit/Clipboard.h"
#include "platform/textedit/Scrap.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/Events.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace Pictorion;

using texttest::Described;
using texttest::gNow;
using texttest::gRefusals;

constexpr uint32_t kShift = uint32_t(kwkxModShift) << 8, kOption = uint32_t(kwkxModOption) << 8,
                   kCommand = uint32_t(kwkxModCommand) << 8;
constexpr uint32_t kLeftKey = 37, kUpKey = 38, kRightKey = 39, kDownKey = 40, kHomeKey = 36,
                   kEndKey = 35;

// Three paragraphs of one line each: "one two\r" 0-7, "three four\r" 8-18,
// "five six" 19-26.
const std::u16string kThreeLines = u"one two\rthree four\rfive six";

class EditorKeys : public ::testing::Test, protected texttest::EditorTestBase {
  protected:
    void SetUp() override { startEditors(); }
    void TearDown() override {
        holdShift(false);
        stopEditors();
    }
    std::unique_ptr<Editor> lines(bool canvas = false, bool multi = false) {
        auto e = makeEditor({10, 10, 610, 300}, canvas, multi);
        e->SetBoundsRect({10, 10, 610, 300});
        e->Activate();
        set(*e, kThreeLines);
        return e;
    }
    // A point inside the character after the offset, on its line.
    static dcPoint inside(Editor& e, uint16_t offset) {
        const dcPoint a = e.CaretPointAt(offset), b = e.CaretPointAt(uint16_t(offset + 1));
        return {int16_t(a.x + (b.x - a.x) / 3), int16_t(a.y - 6)};
    }
    // The offset's line.
    static int line(Editor& e, uint16_t offset) {
        int n = 0;
        while (n + 1 < e.LineCount() && e.LineStart(uint16_t(n + 1)) <= offset)
            ++n;
        return n;
    }
    // The character at the offset is bold (a caret after it takes its style).
    static bool bold(Editor& e, uint16_t offset) {
        tTextStyle style;
        e.GetStyleAt(uint16_t(offset + 1), &style);
        return (style.face & 1) != 0;
    }
    static void holdShift(bool down) {
        plat::InputEvent in;
        in.kind = down ? plat::InputEvent::Kind::KeyDown : plat::InputEvent::Kind::KeyUp;
        in.keyCode = plat::kVKShift;
        in.modifiers = down ? plat::kShiftKey : 0;
        plat::events().deliverInput(in);
    }
};

TEST_F(EditorKeys, ArrowsHomeAndEndMoveByLineParagraphAndLineEnd) {
    auto e = lines();
    ASSERT_EQ(3, e->LineCount());
    struct Case {
        uint16_t caret;
        uint32_t keyWord;
        uint16_t to;
    };
    const Case cases[] = {
        {2, kDownKey | kOption, 8},     // the next paragraph's start
        {10, kUpKey | kOption, 8},      // its own paragraph's start
        {8, kUpKey | kOption, 0},       // from a start: the one before
        {20, kDownKey | kOption, 27},   // no paragraph after: the end
        {2, kDownKey | kCommand, 27},   // the text's end
        {20, kUpKey | kCommand, 0},     // the text's start
        {2, kRightKey | kCommand, 7},   // the line's end, before its return
        {10, kLeftKey | kCommand, 8},   // the line's start
        {10, kHomeKey, 8},
        {10, kEndKey, 18},
        {20, kEndKey, 27},              // the last line ends with the text
        {2, kUpKey, 0},                 // above the first line
        {25, kDownKey, 27},             // below the last
    };
    for (const Case& c : cases) {
        e->SetSelection(c.caret, c.caret);
        e->InsertChar(c.keyWord);
        EXPECT_EQ(c.to, e->SelectionStart()) << c.caret << " " << c.keyWord;
        EXPECT_EQ(c.to, e->SelectionEnd()) << c.caret << " " << c.keyWord;
    }
    EXPECT_EQ(0, gRefusals);

    // Down and up by a line keep the caret's place across the line.
    e->SetSelection(2, 2);
    e->InsertChar(kDownKey);
    const uint16_t below = e->SelectionStart();
    EXPECT_EQ(1, line(*e, below));
    EXPECT_NEAR(e->CaretPointAt(2).x, e->CaretPointAt(below).x, 16);
    e->InsertChar(kDownKey);
    EXPECT_EQ(2, line(*e, e->SelectionStart()));
    e->InsertChar(kUpKey);
    e->InsertChar(kUpKey);
    EXPECT_EQ(2, e->SelectionStart());

    // A range collapses towards the key.
    const std::pair<uint32_t, uint16_t> collapses[] = {
        {kLeftKey, 2}, {kRightKey, 10}, {kUpKey, 2}, {kDownKey, 10}};
    for (auto [key, to] : collapses) {
        e->SetSelection(2, 10);
        e->InsertChar(key);
        EXPECT_EQ(to, e->SelectionStart()) << key;
        EXPECT_EQ(to, e->SelectionEnd()) << key;
    }

    // Nowhere to go at the text's ends: the refusal signal.
    e->SetSelection(0, 0);
    e->InsertChar(kLeftKey);
    e->SetSelection(27, 27);
    e->InsertChar(kRightKey);
    EXPECT_EQ(27, e->SelectionStart());
    EXPECT_EQ(2, gRefusals);
}

TEST_F(EditorKeys, ShiftExtendsTheMovingEndByLinesAndComesBack) {
    auto e = lines();
    e->SetSelection(2, 2);
    e->InsertChar(kDownKey | kShift);
    EXPECT_EQ(2, e->SelectionStart());
    EXPECT_EQ(1, line(*e, e->SelectionEnd()));
    e->InsertChar(kUpKey | kShift); // back to the insertion point
    EXPECT_EQ(2, e->SelectionStart());
    EXPECT_EQ(2, e->SelectionEnd());

    e->InsertChar(kDownKey | kShift | kOption);
    EXPECT_EQ(2, e->SelectionStart());
    EXPECT_EQ(8, e->SelectionEnd());

    // Extended upwards, the start moves, and the ends never cross.
    e->SetSelection(20, 20);
    e->InsertChar(kUpKey | kShift | kCommand);
    EXPECT_EQ(0, e->SelectionStart());
    EXPECT_EQ(20, e->SelectionEnd());
    e->InsertChar(kDownKey | kShift | kCommand);
    EXPECT_EQ(20, e->SelectionStart());
    EXPECT_EQ(20, e->SelectionEnd());
    e->SetSelection(10, 10);
    e->InsertChar(kLeftKey | kShift);
    e->InsertChar(kRightKey | kShift | kCommand);
    EXPECT_EQ(10, e->SelectionStart());
    EXPECT_EQ(10, e->SelectionEnd());
}

TEST_F(EditorKeys, ShiftClickFollowsTheDirectionItLastExtended) {
    auto e = lines();
    struct Case {
        const char* name;
        uint16_t start, end;
        int16_t direction; // how the selection was made
        uint16_t click;
        uint16_t wantStart, wantEnd;
    };
    const Case cases[] = {
        {"point, before", 5, 5, 0, 2, 2, 5},
        {"point, after", 5, 5, 0, 14, 5, 14},
        {"leftwards, inside", 3, 6, -1, 4, 4, 6},
        {"leftwards, past the end", 3, 6, -1, 12, 6, 12},
        {"rightwards, before the start", 3, 6, 1, 1, 1, 3},
        {"rightwards, inside", 3, 6, 1, 4, 3, 4},
    };
    for (const Case& c : cases) {
        if (c.direction < 0) {
            e->SetSelection(c.end, c.end);
            for (uint16_t i = c.start; i < c.end; ++i)
                e->InsertChar(kLeftKey | kShift);
        } else {
            e->SetSelection(c.start, c.end);
        }
        holdShift(true);
        e->Click(inside(*e, c.click));
        e->MouseUp();
        holdShift(false);
        EXPECT_EQ(c.wantStart, e->SelectionStart()) << c.name;
        EXPECT_EQ(c.wantEnd, e->SelectionEnd()) << c.name;
    }
    // A plain click is an insertion point that a drag extends from.
    e->Click(inside(*e, 9));
    e->MouseDrag(inside(*e, 3));
    e->MouseUp();
    EXPECT_EQ(3, e->SelectionStart());
    EXPECT_EQ(9, e->SelectionEnd());
}

TEST_F(EditorKeys, WordAndParagraphDragsTakeWholeWordsAndParagraphs) {
    auto e = lines();
    e->SelectWordAt(inside(*e, 10));
    EXPECT_EQ(8, e->SelectionStart());
    EXPECT_EQ(13, e->SelectionEnd());
    e->MouseDrag(inside(*e, 20)); // into "five"
    EXPECT_EQ(8, e->SelectionStart());
    EXPECT_EQ(23, e->SelectionEnd());
    e->MouseDrag(inside(*e, 1)); // back up into "one"
    EXPECT_EQ(0, e->SelectionStart());
    EXPECT_EQ(13, e->SelectionEnd());
    e->MouseUp();

    e->SelectParagraphAt(inside(*e, 10));
    EXPECT_EQ(8, e->SelectionStart());
    EXPECT_EQ(19, e->SelectionEnd()); // with its return
    e->MouseDrag(inside(*e, 24));
    EXPECT_EQ(8, e->SelectionStart());
    EXPECT_EQ(27, e->SelectionEnd());
    e->MouseDrag(inside(*e, 2));
    EXPECT_EQ(0, e->SelectionStart());
    EXPECT_EQ(19, e->SelectionEnd());
    e->MouseUp();
    // After the release a move selects nothing more.
    e->MouseDrag(inside(*e, 24));
    EXPECT_EQ(19, e->SelectionEnd());
}

TEST_F(EditorKeys, AOneLineFieldScrollsEverySixthOfASecondWhileTheDragIsHeldPast) {
    Editor e(0, 0);
    e.Init({20, 20, 220, 60}, Described("Comic Neue", 24), 1, 0, false);
    e.Activate();
    set(e, u"the quick brown fox jumps over the lazy dog");
    e.SetSelection(0, 0); // scrolled to the start
    const float start = e.ScrollX();
    e.Click({30, 40});
    const uint16_t anchor = e.SelectionStart();
    e.MouseDrag({260, 40}); // past the right end
    ASSERT_TRUE(e.AutoScrolling());
    const uint16_t reached = e.SelectionEnd();
    gNow += Editor::kAutoScrollPeriod - 1;
    e.Idle();
    EXPECT_EQ(start, e.ScrollX()); // not yet
    gNow += 1;
    e.Idle();
    EXPECT_EQ(start - 10, e.ScrollX());
    EXPECT_GE(e.SelectionEnd(), reached);
    for (int i = 0; i < 200 && e.AutoScrolling(); ++i) {
        gNow += Editor::kAutoScrollPeriod;
        e.Idle();
    }
    EXPECT_FALSE(e.AutoScrolling()); // stopped at the text's end
    EXPECT_EQ(anchor, e.SelectionStart());
    EXPECT_EQ(e.Length(), e.SelectionEnd());
    EXPECT_LE(e.CaretPointAt(e.Length()).x, 220 - 3);

    // Back inside, it stops at once; leftwards it runs back to the start.
    e.MouseDrag({60, 40});
    e.MouseDrag({0, 40});
    ASSERT_TRUE(e.AutoScrolling());
    for (int i = 0; i < 200 && e.AutoScrolling(); ++i) {
        gNow += Editor::kAutoScrollPeriod;
        e.Idle();
    }
    EXPECT_EQ(0, e.SelectionStart());
    EXPECT_GE(e.CaretPointAt(0).x, 20 + 3); // the start a little inside
    e.MouseDrag({100, 40});
    EXPECT_FALSE(e.AutoScrolling());
    e.MouseUp();

    // A text that shows whole never scrolls.
    set(e, u"hi");
    e.Click({25, 40});
    e.MouseDrag({260, 40});
    EXPECT_FALSE(e.AutoScrolling());
    e.MouseUp();
}

TEST_F(EditorKeys, ADecimalFieldKeepsItsValueFrom0To99Point9) {
    struct Case {
        const char* text;
        uint16_t start, end;
        uint16_t maxLength;
        char16_t key; // 8 backspace, 127 forward delete
        bool accepted;
    };
    const Case cases[] = {
        {"", 0, 0, 4, u'.', false},       // a full stop first
        {"", 0, 0, 4, u'7', true},
        {"9", 1, 1, 4, u'9', true},
        {"99", 2, 2, 4, u'9', false},     // a third digit before the separator
        {"99", 2, 2, 4, u'.', true},
        {"99.", 3, 3, 4, u'9', true},
        {"9.9", 0, 0, 4, u'1', true},     // 19.9
        {"0.5", 2, 3, 4, u'0', false},    // "0.0" over a selection
        {"0.", 2, 2, 4, u'0', true},
        {"5.25", 4, 4, 0, u'1', false},   // two decimals follow already
        {"99", 2, 2, 0, u'9', false},     // 999
        {"9.99", 2, 2, 0, 8, false},      // backspace leaves 999
        {"9.9", 1, 1, 0, 8, true},        // .9
        {"9.9", 0, 0, 0, 127, true},      // .9
        {"a", 1, 1, 0, u'b', false},      // the filter's letters
    };
    for (const Case& c : cases) {
        Editor e(0, 0);
        e.Init({20, 20, 220, 60}, Described("Comic Neue", 24), 1, c.maxLength, false);
        e.SetKeyFilter(DecimalNumberKeyFilter);
        e.Activate();
        e.SetTextUTF8(c.text, std::strlen(c.text), false, false);
        e.SetSelection(c.start, c.end);
        gRefusals = 0;
        const std::string before = e.TextUTF8();
        e.KeyDown(&c.key, 1);
        EXPECT_EQ(c.accepted, e.TextUTF8() != before) << c.text << " + " << int(c.key);
        EXPECT_EQ(c.accepted ? 0 : 1, gRefusals) << c.text << " + " << int(c.key);
    }
}

TEST_F(EditorKeys, CopiesCarryUTF16AndTheirStylesAndOthersPastesArePlain) {
    auto from = lines(true, true);
    from->SetSelection(8, 13); // "three"
    attribute(*from, kStyleBoldCode, StyleValue{1});
    from->SetSelection(6, 13); // "o\rthree"
    from->Copy();
    const plat::Scrap& scrap = plat::scrap();
    EXPECT_EQ(std::string("o\rthree"), plat::clipboard().text());
    ASSERT_EQ(14u, scrap.size(fourCC("utxt")));
    EXPECT_EQ(u'\r', reinterpret_cast<const char16_t*>(scrap.bytes(fourCC("utxt")).data())[1]);
    EXPECT_EQ(plat::kScrapSenderOnly, scrap.flags(fourCC("DBFT")));
    EXPECT_TRUE(scrap.has(fourCC("ustl")));

    auto to = makeEditor({10, 10, 610, 300}, true, true);
    to->SetBoundsRect({10, 10, 610, 300});
    to->Activate();
    set(*to, u"ab");
    to->SetSelection(1, 1);
    to->Paste();
    EXPECT_EQ("ao\rthreeb", to->TextUTF8());
    EXPECT_FALSE(bold(*to, 2)); // the "o"
    EXPECT_TRUE(bold(*to, 5));  // inside "three"
    EXPECT_FALSE(bold(*to, 8)); // the "b" after it

    // Another program's text on the clipboard wins over our scrap, plain.
    plat::clipboard().setText("zo\xC3\xAB");
    to->SetSelection(1, 1);
    to->Paste();
    EXPECT_EQ("azo\xC3\xAB" "o\rthreeb", to->TextUTF8());
    EXPECT_FALSE(bold(*to, 3)); // the "ë"
}

TEST_F(EditorKeys, EditsThatWouldPassTheBoundsAreTakenBackWhole) {
    auto e = makeEditor({10, 10, 130, 60}, true, true); // room for one line
    e->SetBoundsRect({10, 10, 130, 65});
    e->Activate();
    set(*e, u"one");
    e->SetSelection(0, 3);
    attribute(*e, kStyleBoldCode, StyleValue{1});
    e->SetSelection(1, 2);
    // A paste too tall keeps text, selection and styles.
    plat::scrap().clear();
    plat::clipboard().setText("many words that need more lines than the bounds allow");
    e->Paste();
    EXPECT_EQ("one", e->TextUTF8());
    EXPECT_EQ(1, e->SelectionStart());
    EXPECT_EQ(2, e->SelectionEnd());
    EXPECT_TRUE(bold(*e, 1));
    EXPECT_EQ(1, gRefusals);
    // Typing past the last line that fits: those characters are refused and
    // the text stays inside its rectangle.
    e->SetSelection(3, 3);
    for (char16_t c : std::u16string(u" two three four five"))
        e->KeyDown(&c, 1);
    EXPECT_GT(gRefusals, 1);
    EXPECT_LE(e->TextHeight(e->TextRect()), e->TextRect().bottom - e->TextRect().top);
    EXPECT_LE(e->TextRect().bottom, 65);
    const std::string kept = e->TextUTF8();
    EXPECT_EQ(0u, kept.find("one two"));
    EXPECT_LT(kept.size(), std::string("one two three four five").size());
    // A return on the last line that fits is taken back; with room it grows.
    const int refused = gRefusals;
    const char16_t ret = u'\r';
    e->KeyDown(&ret, 1);
    EXPECT_EQ(kept, e->TextUTF8());
    EXPECT_EQ(refused + 1, gRefusals);
    e->SetBoundsRect({10, 10, 130, 300});
    e->KeyDown(&ret, 1);
    EXPECT_EQ(kept + "\r", e->TextUTF8());
    EXPECT_TRUE(e->Grew());
    EXPECT_GT(e->TextRect().bottom, 65);
}

} // namespace
