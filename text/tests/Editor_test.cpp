// The editor's buffer, lines, geometry, growing, blinking, activation and
// styles, on the tests' fonts.

#include "text/editor/Editor.h"

#include "EditorFixture.h"

#include "documents/tests/DocumentFakes.h"
#include "documents/undo/UndoManager.h"
#include "framework/memory/memPtr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Pictorion;

using texttest::Described;
using texttest::FakeHost;
using texttest::gNow;
using texttest::gRefusals;

// googletest builds a new fixture for each test, so startEditors and stopEditors bracket every
// one. Tests that check gRefusals without clearing it count on it being zero when they begin.
class EditorEngine : public ::testing::Test, protected texttest::EditorTestBase {
  protected:
    void SetUp() override { startEditors(); }
    void TearDown() override { stopEditors(); }
    // A multi-line editor in Comic Neue 24.
    std::unique_ptr<Editor> make(dcRect rect = {10, 10, 310, 60}, bool canvas = false,
                                 bool multi = false) {
        return makeEditor(rect, canvas, multi);
    }
};

// ---- lines ----

TEST_F(EditorEngine, ATrailingReturnGivesAnEmptyLastLineWithTheCaretOnIt) {
    auto e = make();
    set(*e, u"ab\r");
    // Lines are numbered from 0. "ab\r" is three units, so the empty line starts at offset 3,
    // which is also the text's length.
    ASSERT_EQ(2, e->LineCount());
    EXPECT_EQ(3, e->LineStart(1));
    const dcPoint end = e->CaretPointAt(3), first = e->CaretPointAt(0);
    EXPECT_EQ(first.x, end.x); // the start of the new line
    EXPECT_GT(end.y, first.y);
    EXPECT_EQ(end, e->CaretPoint()); // the caret went to the end
}

TEST_F(EditorEngine, MoreThan128LinesKeep128Starts) {
    // The loop makes 280 units, "a\r" 140 times over, which would need 141 lines with the empty
    // one at the end.
    auto e = make({10, 10, 310, 30000});
    std::u16string s;
    for (int i = 0; i < 140; ++i)
        s += u"a\r";
    set(*e, s);
    EXPECT_EQ(128, e->LineCount());
    // Each line is two units long, so line n starts at 2n and the last start kept is 254.
    EXPECT_EQ(127 * 2, e->LineStart(127));
    // Characters past the last start belong to the last line.
    EXPECT_EQ(e->LineHeightAt(279), e->LineHeightAt(254));
}

TEST_F(EditorEngine, CanvasLinesAreWiderApartThanFieldsButBaselinesStepAlike) {
    auto field = make(), canvas = make({10, 10, 310, 60}, true);
    set(*field, u"one\rtwo");
    set(*canvas, u"one\rtwo");
    // The cast drops the fraction rather than rounding: a field height of 29 would give 34, not
    // 35. An expectation written with rounding would be one off for some fonts.
    EXPECT_EQ(canvas->LineHeight(0), int16_t(float(field->LineHeight(0)) * 1.2f));
    EXPECT_EQ(field->LineLeading(1), canvas->LineLeading(1));
    // Offset 4 is the "t" of "two", the first character after the return, so the difference in y
    // is one full baseline step.
    const int fieldStep = field->CaretPointAt(4).y - field->CaretPointAt(0).y;
    const int canvasStep = canvas->CaretPointAt(4).y - canvas->CaretPointAt(0).y;
    EXPECT_EQ(fieldStep, canvasStep);
    EXPECT_GT(fieldStep, field->LineHeight(0)); // plus a fifth of the height as leading
}

TEST_F(EditorEngine, AnEmptyEditorPlacesItsCaretByTheJustification) {
    struct Case {
        int16_t justification;
        // With the rectangle's left at 10, centre gives 10 + 148 + 2 = 160 and right gives 10 +
        // 297 + 2 = 309.
        int x;
    };
    // width 300: left 0, centre (300 - 4) / 2, right 300 - 3; then left + 2.
    for (const Case& c : {Case{kJustifyLeft, 12}, Case{kJustifyCentre, 160},
                          Case{kJustifyRight, 309}}) {
        auto e = make();
        // Checked before SetJustification, since the left case would otherwise pass whatever a new
        // editor starts with.
        EXPECT_EQ(kJustifyLeft, e->Justification()); // a new editor is left-aligned
        e->SetJustification(c.justification, false, false);
        EXPECT_EQ(c.x, e->CaretPointAt(0).x) << c.justification;
    }
}

// ---- hit testing ----

TEST_F(EditorEngine, AClickRightOfAWrappedLineStaysOnThatLine) {
    auto e = make({10, 10, 130, 200});
    set(*e, u"one two three four");
    ASSERT_GE(e->LineCount(), 2);
    const uint16_t next = e->LineStart(1);
    const dcPoint firstLine = e->CaretPointAt(0);
    dcPoint caret{};
    // The offset at a wrap has two places, the end of one line and the start of the next. The
    // returned offset can't tell them apart, so the caret point carries the choice. Taking 4 from
    // the baseline puts the click inside the first line, and x 128 is just within the right edge
    // of 130.
    const uint16_t at = e->HitTest({128, int16_t(firstLine.y - 4)}, &caret, 2);
    EXPECT_EQ(next, at);
    EXPECT_EQ(firstLine.y, caret.y); // drawn at the end of the first line
    // The minus 1 lets the caret stand exactly at the x of the line's last character as well as to
    // the right of it.
    EXPECT_GT(caret.x, e->CaretPointAt(next - 1).x - 1);
    // Without the flag the caret point is the next line's start.
    e->HitTest({128, int16_t(firstLine.y - 4)}, &caret, 0);
    EXPECT_EQ(e->CaretPointAt(next), caret);
}

TEST_F(EditorEngine, FlagOneMovesAClickAfterAReturnBeforeIt) {
    auto e = make({10, 10, 310, 200});
    set(*e, u"ab\rcd\r");
    // In "ab\rcd\r" the first return is at offset 2 and "c" at 3. A click at the second line's
    // left edge hits 3, which flag 1 turns into 2, with the caret back on the first line.
    const dcPoint second = e->CaretPointAt(3);
    dcPoint caret{};
    EXPECT_EQ(2, e->HitTest({12, int16_t(second.y - 4)}, &caret, 1));
    EXPECT_EQ(e->CaretPointAt(2), caret);
    EXPECT_EQ(3, e->HitTest({12, int16_t(second.y - 4)}, &caret, 0));
    // Outside the rectangle: the end.
    EXPECT_EQ(6, e->HitTest({400, 20}, &caret, 1));
    // With no text there is no return to step back over, so flag 1 must still answer 0.
    auto empty = make();
    EXPECT_EQ(0, empty->HitTest({20, 20}, &caret, 1));
}

// ---- growing ----

TEST_F(EditorEngine, TheRectangleGrowsWithTheTextUntilTheBoundsRefuse) {
    auto e = make({10, 10, 130, 40}, true);
    e->SetBoundsRect({10, 10, 130, 400});
    e->Activate();
    bool grew = false;
    // The u16string matters: looping over the bare literal would also send its terminating zero as
    // a key.
    for (char16_t c : std::u16string(u"one two three")) {
        e->KeyDown(&c, 1);
        // Gathered after each key, because a later key that fits on the same line may leave Grew()
        // false again.
        grew = grew || e->Grew(); // the edit that made it taller
    }
    EXPECT_TRUE(grew);
    EXPECT_GT(e->TextRect().bottom, 40);
    EXPECT_EQ(0, gRefusals);

    auto tight = make({10, 10, 130, 40}, true);
    // The bounds leave 5 units below the rectangle, less than another line needs.
    tight->SetBoundsRect({10, 10, 130, 45});
    tight->Activate();
    for (char16_t c : std::u16string(u"one two three"))
        tight->KeyDown(&c, 1);
    EXPECT_FALSE(tight->Grew());
    // Growth is all or nothing: the bottom stays at 40 and does not move part of the way to 45.
    EXPECT_EQ(40, tight->TextRect().bottom);
    // The count was still 0 after the first editor, so these refusals come from the tight one.
    EXPECT_GT(gRefusals, 0);
}

// ---- the caret and activation ----

TEST_F(EditorEngine, TheCaretBlinksEvery600Milliseconds) {
    auto e = make();
    e->Activate();
    e->SetSelection(0, 0);
    // Starts from a known phase, so the draw at 1000 turns the caret on and the interval runs from
    // there: 1600 is exactly 600 later and changes nothing, 1601 is 601 later and flips it.
    gBlinkOn = false;
    gNow = 1000;
    e->DrawCaret(true);
    EXPECT_TRUE(gBlinkOn);
    EXPECT_TRUE(e->CaretDrawn());
    gNow = 1600; // not more than 600 ms
    e->DrawCaret(true);
    EXPECT_TRUE(gBlinkOn);
    gNow = 1601;
    e->DrawCaret(true);
    EXPECT_FALSE(gBlinkOn);
    EXPECT_FALSE(e->CaretDrawn());
}

TEST_F(EditorEngine, ActivatingSelectsTheWholeText) {
    auto e = make();
    set(*e, u"Zo\u00EB");
    // Moved off the ends first, so the 0 to 3 seen below must come from Activate. Offsets count
    // UTF-16 units: the last letter is one unit here, though two bytes in UTF-8.
    e->SetSelection(1, 1);
    e->Activate();
    EXPECT_EQ(0, e->SelectionStart());
    EXPECT_EQ(3, e->SelectionEnd());
}

TEST_F(EditorEngine, EaselAndPanelHearOnlyWhenTheTextBecomesEmptyOrNot) {
    // Declared before the editors so that it is destroyed after them.
    FakeHost host;
    SetTextHost(&host);
    auto e = make({10, 10, 310, 60}, true);
    e->Activate();
    // Drops whatever activation told the panel. The easel's list is not cleared, so activation
    // must tell the easel nothing.
    host.toPanel.clear();
    for (char16_t c : std::u16string(u"ab"))
        e->KeyDown(&c, 1);
    const char16_t backspace = 8;
    e->KeyDown(&backspace, 1);
    e->KeyDown(&backspace, 1);
    using Told = std::vector<std::pair<uint32_t, int32_t>>;
    // Of the four keys, the first makes the text non-empty and the last makes it empty again. The
    // "b" and the first backspace leave it non-empty, so they add no entry.
    EXPECT_EQ((Told{{280, 1}, {280, 0}}), host.toEasel);
    EXPECT_EQ((Told{{253, 1}, {253, 0}}), host.toPanel);
    // Fields never tell.
    host.toEasel.clear();
    auto field = make();
    set(*field, u"x");
    EXPECT_TRUE(host.toEasel.empty());
}

// ---- text conversions ----

TEST_F(EditorEngine, BytesThatDoNotConvertBecomeQuestionMarks) {
    auto e = make();
    EXPECT_EQ(4, e->SetTextUTF8("caf\xE9", 4, false, false, "us-ascii"));
    EXPECT_EQ("caf?", e->TextUTF8());
    // Byte 8E is an e with an acute accent in the Macintosh set, so it converts and comes back as
    // the two UTF-8 bytes C3 A9.
    EXPECT_EQ(4, e->SetTextUTF8("caf\x8E", 4, false, false, "macintosh"));
    EXPECT_EQ("caf\xC3\xA9", e->TextUTF8());
    // An unpaired surrogate: the exact copy fails, the selection copy says "?".
    const char16_t lone[] = {u'a', char16_t(0xD800)};
    // D800 is a high surrogate with no low one after it, which has no valid UTF-8 form.
    e->SetTextUTF16(reinterpret_cast<const uint16_t*>(lone), 2, false, false);
    size_t n = 0;
    EXPECT_EQ(nullptr, e->CopyTextUTF8(0, &n));
    e->SetSelection(0, 2);
    char* selected = e->CopySelectionUTF8(&n);
    ASSERT_NE(nullptr, selected);
    EXPECT_STREQ("a?", selected);
    // The copied selection belongs to the caller, who frees it with memFreePtr.
    memFreePtr(selected);
}

// ---- styles ----

class EditorStyles : public EditorEngine {
  protected:
    std::unique_ptr<Editor> styled(const std::u16string& s) {
        auto e = make({10, 10, 610, 200}, true, true);
        // Leaves 270 units below the rectangle's bottom of 200 for larger styles to grow into.
        e->SetBoundsRect({10, 10, 610, 470});
        set(*e, s);
        return e;
    }
};

TEST_F(EditorStyles, TheSelectionStyleKeepsOnlyWhatItsRunsShare) {
    auto e = styled(u"abcdef");
    e->SetSelection(3, 6);
    StyleValue v;
    v.size = 18;
    attribute(*e, kStyleSizeCode, v);
    // Cleared between attributes so that a value set for the last one is not carried into the
    // next.
    v = {};
    v.on = 1;
    attribute(*e, kStyleBoldCode, v);
    v = {};
    v.rgb[0] = 65535;
    attribute(*e, kStyleColorCode, v);
    tTextStyle s;
    e->SetSelection(0, 6);
    e->GetSelectionStyle(&s);
    // The runs are 24 and 18 high, so no size is shared and 0 stands for mixed. Bold is on in the
    // second run alone, so its bit is cleared too.
    EXPECT_EQ(0, s.size);
    EXPECT_EQ(0, s.face & 1);
    EXPECT_EQ(dcColorBlack, s.color);
    EXPECT_STREQ("Comic Neue", s.fontName);
    e->SetSelection(3, 6);
    e->GetSelectionStyle(&s);
    EXPECT_EQ(18, s.size);
    EXPECT_EQ(1, s.face & 1);
    // Channels go in as 16 bits and are read back as 8, so 65535 becomes 255.
    EXPECT_EQ(255, dcColorRed(s.color));
}

TEST_F(EditorStyles, BoldAtACaretStylesOnlyTheNextCharacter) {
    FakeHost host;
    host.panelStyle = Described("Comic Neue", 24, 1);
    SetTextHost(&host);
    auto e = styled(u"ab");
    e->Activate();
    e->SetSelection(1, 1);
    StyleValue v;
    v.on = 1;
    EXPECT_EQ(0, attribute(*e, kStyleBoldCode, v));
    // A caret has no characters to restyle, so the style waits in this flag until the next KeyDown
    // uses it up.
    EXPECT_EQ(1, gPendingTypingStyle);
    tTextStyle s;
    e->GetStyleAt(0, &s);
    EXPECT_EQ(0, s.face); // nothing changed yet
    const char16_t x = u'x';
    e->KeyDown(&x, 1);
    EXPECT_EQ(0, gPendingTypingStyle);
    // The text is now "axb": the bold "x" lies at 1 to 2 and the old "b" has moved to 2 to 3,
    // still plain.
    e->SetSelection(1, 2);
    e->GetSelectionStyle(&s);
    EXPECT_EQ(1, s.face & 1);
    e->SetSelection(2, 3);
    e->GetSelectionStyle(&s);
    EXPECT_EQ(0, s.face & 1);
}

TEST_F(EditorStyles, AnEmptyLineTakesTheReturnBeforeIt) {
    auto e = styled(u"ab\r\rcd");
    // The returns are at offsets 2 and 3, and 3 to 4 is the empty line. Making it bold also
    // reaches the return at 2, but not the "b" at 1.
    e->SetSelection(3, 4);
    StyleValue v;
    v.on = 1;
    attribute(*e, kStyleBoldCode, v);
    tTextStyle s;
    e->GetStyleAt(2, &s);
    e->SetSelection(2, 3);
    e->GetSelectionStyle(&s);
    EXPECT_EQ(1, s.face & 1);
    e->SetSelection(1, 2);
    e->GetSelectionStyle(&s);
    EXPECT_EQ(0, s.face & 1);
}

TEST_F(EditorStyles, NearWhiteTextIsTold) {
    struct Case {
        uint16_t channel;
        bool white;
    };
    // The limit lies between 62976, which still counts as white, and 62975, which does not. The
    // other two channels stay full, so the middle one decides.
    for (const Case& c : {Case{65535, true}, Case{65535 - 2559, true}, Case{65535 - 2560, false}}) {
        auto e = styled(u"ab");
        e->SetSelection(0, 2);
        StyleValue v;
        v.rgb[0] = 65535;
        v.rgb[1] = c.channel;
        v.rgb[2] = 65535;
        attribute(*e, kStyleColorCode, v);
        EXPECT_EQ(c.white, e->HasWhiteText()) << c.channel;
    }
}

TEST_F(EditorStyles, TheWholeTextStyleFallsBackThroughTheFontNames) {
    struct Case {
        const char* name;
        const char* family;
    };
    for (const Case& c : {Case{"Andika", "Andika"}, Case{"Comic Neue", "Comic Neue"},
                          Case{"No Such Face", nullptr}}) {
        auto e = styled(u"ab");
        e->SetTextStyle(Described(c.name, 20), false, false, false);
        tTextStyle s;
        e->GetStyleAt(0, &s);
        if (c.family) {
            EXPECT_STREQ(c.family, s.fontName);
        } else {
            // A name that matches no face falls back to the system font, and the size asked for is
            // still kept.
            EXPECT_EQ(SystemFontID(), s.fontID);
        }
        EXPECT_EQ(20, s.size);
    }
}

TEST_F(EditorStyles, ARestyleTooTallIsRefusedButKept) {
    auto e = make({10, 10, 300, 60}, true, true);
    e->SetBoundsRect({10, 10, 300, 80});
    set(*e, u"one two three four five");
    e->SetSelection(0, e->Length());
    StyleValue v;
    v.size = 72;
    // A result of 1 does not mean nothing changed: the rectangle stays as it was, yet the text
    // keeps the new size.
    EXPECT_EQ(1, attribute(*e, kStyleSizeCode, v));
    EXPECT_GT(gRefusals, 0);
    EXPECT_EQ(60, e->TextRect().bottom);
    tTextStyle s;
    e->GetStyleAt(0, &s);
    EXPECT_EQ(72, s.size);
}

TEST_F(EditorStyles, GreekTypedIntoComicNeueGetsAFaceThatShowsIt) {
    auto e = styled(u"");
    e->Activate();
    const std::u16string greek = u"\u03B1\u03B2";
    e->KeyDown(greek.data(), greek.size());
    tTextStyle s;
    e->GetStyleAt(0, &s);
    EXPECT_STRNE("Comic Neue", s.fontName);
    // An empty name would also differ from "Comic Neue", so the check above is not enough alone.
    // Which face is chosen is left open.
    EXPECT_NE(0, s.fontName[0]);
}

TEST_F(EditorStyles, UndoRestoresTheRunsAndRedoTakesThemAgain) {
    UndoManager history(nullptr, UndoManager::kUndoItem, UndoManager::kRedoItem, false);
    documenttest::InstalledServices services;
    services.documents.undo = &history;
    auto e = styled(u"a happy cat");
    // Taken before any styling, so that undoing both steps can be compared with the runs as they
    // began.
    const auto before = texttest::Ranges(*e->GetStyles());
    e->SetSelection(2, 7);
    StyleValue v;
    v.on = 1;
    uint16_t code = kStyleBoldCode;
    ASSERT_EQ(0, e->SetStyleAttributes(&code, &v, 1, false, true, true, nullptr));
    e->SetSelection(8, 11);
    v = {};
    v.size = 36;
    code = kStyleSizeCode;
    ASSERT_EQ(0, e->SetStyleAttributes(&code, &v, 1, false, true, true, nullptr));
    const auto styledRuns = texttest::Ranges(*e->GetStyles());
    ASSERT_NE(before, styledRuns);
    ASSERT_TRUE(history.CanUndo());

    history.Undo(); // the size
    tTextStyle s;
    e->GetStyleAt(9, &s);
    EXPECT_EQ(24, s.size);
    e->GetStyleAt(3, &s);
    EXPECT_EQ(1, s.face & 1); // the bold stays
    history.Undo(); // the bold
    EXPECT_EQ(before, texttest::Ranges(*e->GetStyles()));
    e->GetStyleAt(3, &s);
    EXPECT_EQ(0, s.face & 1);
    // Two style calls gave exactly two steps, and setting the text in styled() added none,
    // although the history was already installed.
    EXPECT_FALSE(history.CanUndo());

    history.Redo();
    history.Redo();
    // Both steps must be redone before comparing, as the saved runs hold the bold and the size
    // together.
    EXPECT_EQ(styledRuns, texttest::Ranges(*e->GetStyles()));
    e->GetStyleAt(9, &s);
    EXPECT_EQ(36, s.size);
}

TEST_F(EditorStyles, TheStoredTableComesBackRunForRun) {
    auto e = styled(u"red big plain");
    e->SetSelection(0, 3);
    StyleValue v;
    v.rgb[0] = 65535;
    attribute(*e, kStyleColorCode, v);
    e->SetSelection(4, 7);
    v = {};
    v.size = 36;
    attribute(*e, kStyleSizeCode, v);
    uint32_t size = 0;
    // The size comes first because the caller supplies the buffer that WriteStyleTable fills.
    ASSERT_EQ(0, e->MeasureStyleTable(&size));
    std::vector<uint8_t> table(size);
    ASSERT_EQ(0, e->WriteStyleTable(table.data(), size));
    // The text's length is passed along with the table, so the runs are rebuilt for a text of that
    // length.
    auto runs = e->StylesFromTable(table.data(), size, e->Length());
    ASSERT_NE(nullptr, runs);
    auto back = styled(u"red big plain");
    back->SetStyles(runs.get(), false, false, false);
    // Uses the first table's size, so the second editor's table has to fit the same space and then
    // match it byte for byte.
    std::vector<uint8_t> again(size);
    ASSERT_EQ(0, back->WriteStyleTable(again.data(), size));
    EXPECT_EQ(table, again);
}

} // namespace
