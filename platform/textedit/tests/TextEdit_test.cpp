/*
 * Checks the edit record from character boundaries up to drawn pixels. The boundary table tests
 * the free functions alone; the Edit tests drive a TextEdit as a user would, with keys, clicks and
 * the clipboard, and read back text and offsets. Expected offsets count bytes, so an accented
 * letter is 2 and a CJK letter 3.
 */
#include "platform/textedit/Clipboard.h"
#include "platform/textedit/TextEdit.h"

#include "platform/gfx/GraphicsPort.h"

#include <gtest/gtest.h>

namespace {

using plat::TextEdit;

// One input offset and the answers of the three boundary functions for it.
struct Boundary {
    std::string text;
    size_t at, boundary, next, previous;
};

TEST(Utf8Boundaries, WholeCharactersAndStrayBytes) {
    const Boundary cases[] = {
        {"a\xC3\xA9z", 2, 1, 3, 0},             // inside é
        {"a\xC3\xA9z", 3, 3, 4, 1},             // after é
        {"\xE6\x97\xA5\xE6\x9C\xAC", 4, 3, 6, 0}, // inside the second of two CJK letters
        {"\xF0\x9F\x98\x80!", 2, 0, 4, 0},      // an emoji of four bytes
        {"a\x80\x80" "b", 2, 2, 3, 1},          // stray continuation bytes stand alone
        {"\xC3" "b", 1, 1, 2, 0},               // a lead byte without its continuation
    };
    for (const Boundary& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(plat::utf8Boundary(c.text, c.at), c.boundary);
        EXPECT_EQ(plat::utf8NextBoundary(c.text, c.at), c.next);
        EXPECT_EQ(plat::utf8PreviousBoundary(c.text, c.at), c.previous);
    }
}

struct Edit : ::testing::Test {
    TextEdit te{{10, 10, 210, 100}, {10, 10, 210, 100}};
    // A fresh clipboard for each test keeps copied text from reaching the next one.
    void SetUp() override { plat::setClipboard(plat::makeMemoryClipboard()); }
    void TearDown() override { plat::setClipboard(nullptr); }
};

TEST_F(Edit, TypingAndDeletingWorkOnWholeCharacters) {
    te.replaceSelection("Caf\xC3\xA9 ");
    te.replaceSelection("\xE6\x97\xA5\xE6\x9C\xAC"); // two CJK letters
    // "Caf" is 3 bytes, é 2, the space 1 and the two letters 6.
    EXPECT_EQ(te.length(), 12u);
    te.key(TextEdit::kBackspace);
    EXPECT_EQ(te.text(), "Caf\xC3\xA9 \xE6\x97\xA5");
    // The caret steps from 9 over the CJK letter to 6, over the space to 5 and over é to 3.
    for (int i = 0; i < 3; ++i)
        te.key(TextEdit::kLeftArrow);
    EXPECT_EQ(te.selectionStart(), 3u); // before é
    te.key(TextEdit::kForwardDelete);
    EXPECT_EQ(te.text(), "Caf \xE6\x97\xA5");
    // Two steps, 3 to 4 and then 4 to 7, reach the end.
    te.key(TextEdit::kRightArrow);
    te.key(TextEdit::kRightArrow);
    EXPECT_EQ(te.selectionStart(), te.length());
    // A key byte from 0x80 up is that Latin-1 letter, never a lone byte.
    te.key(0xE9);
    EXPECT_EQ(te.text(), "Caf \xE6\x97\xA5\xC3\xA9");
    // Control characters other than the editing keys do nothing.
    te.key(0);
    te.key(9);
    te.key(27);
    // Seven bytes plus the two of é; the three control keys added none.
    EXPECT_EQ(te.length(), 9u);
}

TEST_F(Edit, SelectionsClampToTheTextAndItsCharacters) {
    te.setText("a\xC3\xA9" "bc");
    // The text is 5 bytes long, and -1 stands for its end.
    te.setSelection(0, -1);
    EXPECT_EQ(te.selectionEnd(), 5u);
    te.setSelection(2, 99); // inside é: back to its start
    EXPECT_EQ(te.selectionStart(), 1u);
    EXPECT_EQ(te.selectionEnd(), 5u);
    te.setSelection(4, 0); // an end before the start is the start
    EXPECT_EQ(te.selectionStart(), 4u);
    EXPECT_EQ(te.selectionEnd(), 4u);
    // Bytes 1 and 2 are é, so the replacement swaps one whole character and leaves the caret at 2.
    te.setSelection(1, 3);
    te.replaceSelection("E");
    EXPECT_EQ(te.text(), "aEbc");
    EXPECT_EQ(te.selectionStart(), 2u);
}

TEST_F(Edit, InsertKeepsTheSelectionAfterTheText) {
    te.setText("world");
    te.setSelection(0, 5);
    te.insert("hello ");
    EXPECT_EQ(te.text(), "hello world");
    // Both ends move by the 6 inserted bytes, so "world" stays selected.
    EXPECT_EQ(te.selectionStart(), 6u);
    EXPECT_EQ(te.selectionEnd(), 11u);
}

TEST_F(Edit, CutCopyAndPasteGoThroughTheClipboard) {
    te.setText("red \xC3\xA9t\xC3\xA9 blue");
    // Bytes 4 to 8 hold é, t and é, which is 2 + 1 + 2 = 5 bytes.
    te.setSelection(4, 9);
    te.copy();
    EXPECT_EQ(plat::clipboard().text(), "\xC3\xA9t\xC3\xA9");
    te.cut();
    EXPECT_EQ(te.text(), "red  blue");
    // The empty selection makes the paste a plain insertion at the front, with the caret after its
    // 5 bytes.
    te.setSelection(0, 0);
    te.paste();
    EXPECT_EQ(te.text(), "\xC3\xA9t\xC3\xA9red  blue");
    EXPECT_EQ(te.selectionStart(), 5u);
}

TEST_F(Edit, LinesBreakAtCarriageReturnsAndWrapToTheWidth) {
    te.setText("one\rtwo\r");
    EXPECT_EQ(te.lineCount(), 3); // the caret's line after the last return
    EXPECT_EQ(te.lineStart(1), 4u);
    EXPECT_EQ(te.lineStart(2), 8u);
    // The caret sits at 8 on the empty last line, at the left edge, so moving up lands on the
    // start of "two".
    te.key(TextEdit::kUpArrow);
    EXPECT_EQ(te.selectionStart(), 4u);

    TextEdit narrow({0, 0, 60, 200}, {0, 0, 60, 200});
    // The exact breaks depend on the font, so only the number of lines and their rising starts are
    // checked.
    narrow.setText("many little words wrap in a narrow box");
    EXPECT_GT(narrow.lineCount(), 3);
    for (int i = 1; i < narrow.lineCount(); ++i)
        EXPECT_GT(narrow.lineStart(i), narrow.lineStart(i - 1));
}

TEST_F(Edit, ClicksPlaceTheCaretAndDoubleClicksSelectAWord) {
    te.setText("apple pie\rcherry");
    const plat::Point pie = te.pointOfOffset(7);
    // Two pixels below the caret's top keeps the press inside that line.
    te.click({int16_t(pie.v + 2), pie.h}, false, false);
    EXPECT_EQ(te.selectionStart(), 7u);
    const plat::Point cherry = te.pointOfOffset(13);
    // The extending press keeps 7 as the anchor, so the selection spans the return into the second
    // line.
    te.click({int16_t(cherry.v + 2), cherry.h}, true, false);
    EXPECT_EQ(te.selectionStart(), 7u);
    EXPECT_EQ(te.selectionEnd(), 13u);
    te.click({int16_t(cherry.v + 2), cherry.h}, false, true);
    EXPECT_EQ(te.selectionStart(), 10u);
    EXPECT_EQ(te.selectionEnd(), 16u);
    // Below the last line: the nearest point of the last line.
    te.click({500, 0}, false, false);
    // h 0 lies left of the text, so the nearest point is the start of "cherry".
    EXPECT_EQ(te.selectionStart(), 10u);
}

TEST_F(Edit, AutoViewScrollsALongLineToKeepTheCaretInView) {
    // The wide destination keeps the letters on one line, so only sideways scrolling can bring the
    // caret into the 50-pixel view.
    TextEdit line({0, 0, 4000, 20}, {0, 0, 50, 20});
    line.setAutoView(true);
    for (int i = 0; i < 40; ++i)
        line.key('m');
    const plat::Point caret = line.pointOfOffset(line.selectionStart());
    EXPECT_LT(caret.h, 50);
    EXPECT_GE(caret.h, 0);
    EXPECT_LT(line.dest().left, 0);
    line.setSelection(0, 0);
    // setSelection() does not scroll by itself, so the test asks for it.
    line.showSelection();
    EXPECT_EQ(line.dest().left, 0);
}

TEST_F(Edit, TheCaretBlinksOnlyWhileActive) {
    EXPECT_FALSE(te.idle(100));
    te.activate();
    EXPECT_TRUE(te.caretShown());
    // The last blink starts at 0, so 100 ticks are enough to hide the caret. At 110 only 10 have
    // passed since, and at 130 the full 30.
    EXPECT_TRUE(te.idle(100));
    EXPECT_FALSE(te.caretShown());
    EXPECT_FALSE(te.idle(110));
    EXPECT_TRUE(te.idle(130));
    EXPECT_TRUE(te.caretShown());
}

TEST_F(Edit, DrawingPutsTextSelectionAndCaretInsideTheViewOnly) {
    auto port = plat::GraphicsPort::createOffscreen(240, 120, 32);
    port->eraseRect({0, 0, 240, 120});
    te.setText("Hello");
    te.activate();
    // A range hides the caret, so the pixels below come from the highlight and the text.
    te.setSelection(0, 2);
    const plat::RGB ink{0, 0, 0}, hilite{255, 206, 84};
    te.draw(*port, {0, 0, 240, 120}, ink, hilite);
    EXPECT_EQ(port->getPixel(11, 12), hilite);
    EXPECT_EQ(port->getPixel(5, 12), plat::kWhite);    // left of the view
    EXPECT_EQ(port->getPixel(100, 50), plat::kWhite);  // past the text
    // Counts pixels that are neither background nor highlight, which leaves the letters and their
    // smoothed edges.
    int inked = 0;
    for (int x = 10; x < 100; ++x)
        for (int y = 10; y < 30; ++y)
            inked += port->getPixel(x, y) != plat::kWhite && port->getPixel(x, y) != hilite;
    EXPECT_GT(inked, 10);
}

} // namespace
