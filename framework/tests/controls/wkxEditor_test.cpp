/*
 * Feeds keys, text and clicks to the one-line and many-line editors and checks the stored text,
 * the selection, the beeps and the notices. Text is kept as UTF-8, and lengths, offsets and limits
 * count bytes, while deleting and placing the caret respect whole characters. Typed keys must fit
 * the length limit and report code 20 to the window; setText() passes by the limit, and
 * insertText() sends no such notice.
 */
#include "framework/controls/wkxControlFactory.h"
#include "framework/controls/wkxEditor.h"
#include "framework/cursors/CMCursorManager.h"
#include "framework/tests/windows/WindowTestSetup.h"

#include "platform/gfx/GraphicsPort.h"
#include "platform/textedit/Clipboard.h"
#include "platform/toolbox/Cursors.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/Theme.h"

namespace {

struct Editors : WindowFixture {
    ProbeWindow* w = nullptr;
    void SetUp() override {
        WindowFixture::SetUp();
        w = shown("w", {20, 40, 300, 220});
        log.clear();
    }
    // A press at a point of the window's content.
    plat::EventRecord pressAt(int16_t x, int16_t y, uint16_t mods = 0) const {
        const dcPoint g = w->localToGlobal({x, y});
        return record(plat::kMouseDown, g.x, g.y, mods);
    }
    int beeps() const { return plat::events().beepCount(); }
    size_t notices(const std::string& code) const {
        // Counts notices from controls with id 7 alone, so an editor whose notices matter needs
        // that id.
        return size_t(std::count(log.begin(), log.end(), "w.notice " + code + " 7"));
    }
};

TEST_F(Editors, TheLimitBindsTypedKeysOnly) {
    wkxLineEditor e(w, 7, {10, 10, 200, 30}, nullptr);
    const std::string full(32767, 'x');
    e.setText(full.c_str()); // setText is not limited
    ASSERT_EQ(e.getTextLength(), 32767);
    const int before = beeps();
    e.keyDown(key('a'));
    e.typeText("\xC3\xA9");
    EXPECT_EQ(beeps(), before + 2);
    EXPECT_EQ(e.getTextLength(), 32767);
    EXPECT_EQ(notices("20"), 0u);
    // Backspace frees one byte, so the next letter fits again.
    e.keyDown(key(8));
    e.keyDown(key('a'));
    EXPECT_EQ(e.getTextLength(), 32767);
    EXPECT_EQ(beeps(), before + 2);
    // A selection's bytes are freed first.
    e.setValue(100);
    e.setSelectionEnd(105);
    e.keyDown(key('b'));
    // Five selected bytes go and one comes: 32767 - 5 + 1 = 32763.
    EXPECT_EQ(e.getTextLength(), 32763);
    EXPECT_EQ(beeps(), before + 2);
    // A two-byte character needs room for both bytes.
    e.setMaximum(32764);
    e.typeText("\xC3\xA9");
    EXPECT_EQ(beeps(), before + 3);
    // Two characters refused in one call give one beep, not two.
    e.typeText("\xC3\xA9" "\xC3\xA9"); // four bytes: 32767 > 32764
    EXPECT_EQ(beeps(), before + 4);
}

// A key byte from 0x80 up types a Latin-1 letter, two bytes in UTF-8: one
// free byte is not enough for it, in either kind of editor.
TEST_F(Editors, ALatinOneKeyNeedsRoomForBothOfItsBytes) {
    wkxLineEditor line(w, 7, {10, 10, 200, 30}, "abc");
    wkxTextEditor text(w, 7, {10, 40, 200, 120}, "abc");
    for (wkxEditor* e : {static_cast<wkxEditor*>(&line), static_cast<wkxEditor*>(&text)}) {
        SCOPED_TRACE(e == &line ? "line" : "text");
        e->setMaximum(4);
        const int before = beeps();
        // 3 + 2 bytes exceed 4, so the letter is refused whole rather than cut to its first byte.
        // With the limit of 6 further down it fits exactly: 4 + 2.
        e->keyDown(key(0xE9));
        EXPECT_EQ(beeps(), before + 1);
        EXPECT_EQ(e->getTextLength(), 3);
        e->keyDown(key('d')); // one byte still fits
        EXPECT_EQ(e->getTextLength(), 4);
        e->setMaximum(6);
        e->keyDown(key(0xE9));
        EXPECT_EQ(beeps(), before + 1);
        EXPECT_EQ(e->getText().cString(), std::string("abcd\xC3\xA9"));
    }
}

TEST_F(Editors, ReturnAndCommandKeysByEditorKind) {
    wkxLineEditor line(w, 7, {10, 10, 200, 30}, "ab");
    wkxTextEditor text(w, 7, {10, 40, 200, 120}, "ab");
    // A line editor drops Return without a change or a notice. The text editor stores it as a
    // carriage return at the caret, which starts after the given text.
    line.keyDown(key(13));
    EXPECT_EQ(line.getText().cString(), std::string("ab"));
    EXPECT_EQ(notices("20"), 0u);
    text.keyDown(key(13));
    EXPECT_EQ(text.getText().cString(), std::string("ab\r"));
    EXPECT_EQ(text.getLineCount(), 2);
    EXPECT_EQ(notices("20"), 1u);
    // Every handled key reports, the arrows too; Command keys change nothing.
    text.keyDown(key(28));
    // Code 20 tells that a key was handled, not that the text changed: the arrow leaves the text
    // alone and still reports.
    EXPECT_EQ(notices("20"), 2u);
    text.keyDown(key('z', 0, plat::kCmdKey));
    line.keyDown(key('z', 0, plat::kCmdKey));
    EXPECT_EQ(notices("20"), 2u);
    EXPECT_EQ(text.getTextLength(), 3);
    EXPECT_EQ(line.getTextLength(), 2);
    line.keyUp(key('z'));
    // An editor keeps key releases to itself, where the default handler of a control sends code 6.
    EXPECT_EQ(notices("6"), 0u);
}

TEST_F(Editors, SetTextStoresCarriageReturnsForLineFeedsAndBellBytes) {
    // A line feed or a lone bell byte becomes a carriage return, and a bell right after a line
    // feed is swallowed with it. A carriage return already there stays, so a CR LF pair gives two
    // line ends.
    const std::pair<const char*, const char*> cases[] = {
        {"one\ntwo", "one\rtwo"},   {"one\n\x07two", "one\rtwo"}, {"one\x07two", "one\rtwo"},
        {"one\r\ntwo", "one\r\rtwo"}, {"\n\n", "\r\r"},           {"plain", "plain"},
    };
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(in);
        EXPECT_EQ(wkxEditor::convertLineEnds(in), out);
    }
    // The literal is split because the c would otherwise be read as part of the hex escape.
    wkxTextEditor e(w, 7, {10, 10, 200, 120}, "a\nb\n\x07" "c");
    EXPECT_EQ(e.getText().cString(), std::string("a\rb\rc"));
    EXPECT_EQ(e.getLineCount(), 3);
    // The lines start at 0, 2 and 4. A line's length includes its carriage return, hence 2 for
    // "a".
    EXPECT_EQ(e.getLineStart(2), 4);
    EXPECT_EQ(e.getLineLength(0), 2);
    e.setText(nullptr); // nothing
    EXPECT_EQ(e.getTextLength(), 5);
}

TEST_F(Editors, AFirstClickTakesTheFocusThenPlacesTheCaret) {
    wkxLineEditor first(w, 7, {10, 10, 200, 30}, "first");
    wkxLineEditor second(w, 8, {10, 50, 200, 70}, "second field");
    w->setFocusControl(&first);
    log.clear();
    // Asks the text record where offset 6 is drawn, so the test doesn't depend on letter widths;
    // the 3 pixels added below put the press inside the line.
    const plat::Point at = second.record().pointOfOffset(6);
    second.click(pressAt(at.h, int16_t(at.v + 3)), 0);
    // The press is reported first, then the old field loses the focus (4) before the new one gains
    // it (3).
    EXPECT_EQ(log, (Log{"w.notice 0 8", "w.notice 4 7", "w.notice 3 8"}));
    EXPECT_EQ(w->focusControl(), &second);
    EXPECT_EQ(second.getValue(), 6);
    EXPECT_EQ(second.getSelectionLength(), 0);
    // Clicks while focused only move the caret; Shift stretches.
    log.clear();
    const plat::Point end = second.record().pointOfOffset(12);
    // A press 20 pixels past the last letter counts as the end, offset 12, and Shift stretches the
    // selection from the caret at 6.
    second.click(pressAt(int16_t(end.h + 20), int16_t(end.v + 3), plat::kShiftKey), 0);
    EXPECT_EQ(log, (Log{"w.notice 0 8"}));
    EXPECT_EQ(second.getValue(), 6);
    EXPECT_EQ(second.getSelectionLength(), 6);
    EXPECT_EQ(second.getTextRange(6, -1).cString(), std::string(" field"));
}

TEST_F(Editors, AccentedAndNonLatinTextKeepsEveryByteAndEditsByCharacter) {
    wkxTextEditor e(w, 7, {10, 10, 200, 120}, "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e");
    EXPECT_EQ(e.getTextLength(), 15); // bytes, not characters
    // The string from getText() counts characters: three of the 12 take two bytes, so 9 + 6 = 15.
    EXPECT_EQ(e.getText().length(), 12u);
    w->setFocusControl(&e);
    e.setValue(15);
    e.keyDown(key(8));
    e.keyDown(key(8)); // takes é whole
    EXPECT_EQ(e.getText().cString(), std::string("Cr\xC3\xA8me br\xC3\xBBl"));
    // The text goes to the window's focus control, which is why setFocusControl() came first.
    ASSERT_TRUE(wkxEditorTypeText(w, " \xD0\xB4\xD0\xB0 \xE6\x97\xA5"));
    EXPECT_EQ(e.getText().cString(), std::string("Cr\xC3\xA8me br\xC3\xBBl \xD0\xB4\xD0\xB0 \xE6\x97\xA5"));
    EXPECT_EQ(e.getValue(), e.getTextLength());
    e.setValue(3); // inside è: back to its start
    EXPECT_EQ(e.getValue(), 2);
    e.keyDown(key(0xE8)); // a key byte is a whole Latin-1 letter
    // The caret at 2 puts the new letter before the old one; six bytes are "Cr" and two letters of
    // two bytes.
    EXPECT_EQ(e.getTextRange(0, 6).cString(), std::string("Cr\xC3\xA8\xC3\xA8"));
}

TEST_F(Editors, SelectionEndMinusOneIsTheEndOfTheText) {
    wkxLineEditor e(w, 7, {10, 10, 200, 30}, "hello world");
    e.setValue(6);
    e.setSelectionEnd(-1);
    EXPECT_EQ(e.getValue(), 6);
    EXPECT_EQ(e.getSelectionLength(), 5);
    EXPECT_EQ(e.getTextRange(20, 1).cString(), std::string(""));
    EXPECT_EQ(e.getTextRange(6, 100).cString(), std::string("world"));
    // The text goes in before the selected "world" and doesn't replace it, unlike a typed key.
    e.insertText(">");
    EXPECT_EQ(e.getText().cString(), std::string("hello >world"));
    EXPECT_EQ(notices("20"), 0u);
    e.insertText(nullptr);
    EXPECT_EQ(e.getTextLength(), 12);
}

TEST_F(Editors, CutAndPasteThroughTheClipboard) {
    // A clipboard in memory keeps the test off the system's own; the nullptr at the end takes it
    // away again, so later tests don't share it.
    plat::setClipboard(plat::makeMemoryClipboard());
    wkxLineEditor e(w, 7, {10, 10, 200, 30}, "copy me");
    e.setValue(0);
    e.setSelectionEnd(4);
    plat::TextEdit& te = const_cast<plat::TextEdit&>(e.record());
    te.cut();
    EXPECT_EQ(plat::clipboard().text(), "copy");
    // -1 for both ends puts the caret after the last byte, so "copy" lands behind " me".
    te.setSelection(-1, -1);
    te.paste();
    EXPECT_EQ(e.getText().cString(), std::string(" mecopy"));
    plat::setClipboard(nullptr);
}

TEST_F(Editors, ThePointerOverAnEditorShowsTheIBeamAndReports) {
    wkxLineEditor e(w, 7, {10, 10, 200, 30}, "x");
    e.mouseMoved(pressAt(20, 20));
    EXPECT_EQ(notices("1"), 1u);
    plat::SystemCursor shape = plat::SystemCursor::Arrow;
    ASSERT_TRUE(plat::cursors().systemShape(&shape));
    EXPECT_EQ(shape, plat::SystemCursor::IBeam);
}

// The frame lies one pixel outside the bounds, grey while the editor is
// disabled; the text is drawn inside.
TEST_F(Editors, TheFrameGoesGreyWhenDisabled) {
    wkxLineEditor e(w, 7, {10, 10, 200, 30}, "Wide words");
    plat::GraphicsPort* port = w->port();
    e.draw(wkxToQD(e.getBounds()));
    EXPECT_EQ(port->getPixel(9, 20), plat::kBlack);
    EXPECT_EQ(port->getPixel(100, 9), plat::kBlack);
    int inked = 0;
    for (int x = 11; x < 120; ++x)
        for (int y = 11; y < 29; ++y)
            inked += port->getPixel(x, y) != plat::kWhite;
    EXPECT_GT(inked, 10);
    e.setEnabled(0);
    EXPECT_FALSE(e.record().isActive());
    // Read without a draw() in between: setEnabled() has to repaint the frame itself.
    EXPECT_EQ(port->getPixel(9, 20), plat::theme::kControlTextDisabled);
    e.setEnabled(1);
    EXPECT_TRUE(e.record().isActive());
    EXPECT_EQ(port->getPixel(9, 20), plat::kBlack);
}

TEST_F(Editors, FactoriesKindsAndFocusDrawing) {
    wkxControl* line = wkxMakeLineEditor(w, 3, {10, 10, 200, 30}, "L");
    wkxControl* text = wkxMakeTextEditor(w, 4, {10, 40, 200, 120}, "T");
    EXPECT_TRUE(line->isKindOf(wkxLineEditorClass));
    EXPECT_TRUE(line->isKindOf(wkxEditorClass));
    EXPECT_TRUE(line->isKindOf(wkxControlClass));
    EXPECT_FALSE(line->isKindOf(wkxTextEditorClass));
    EXPECT_TRUE(text->isKindOf(wkxTextEditorClass));
    EXPECT_TRUE(line->acceptsFocus());
    EXPECT_EQ(line->getBounds(), (dcRect{10, 10, 200, 30}));
    // Moving keeps the text with the field.
    line->setBounds({20, 140}, {210, 160});
    EXPECT_EQ(line->getBounds(), (dcRect{20, 140, 210, 160}));
    const auto* le = static_cast<wkxLineEditor*>(line);
    // The text's own rectangle has to follow the bounds, or the words would stay at the old place.
    EXPECT_EQ(le->record().dest().left, 20);
    EXPECT_EQ(le->record().dest().top, 140);
    // Only the focus editor blinks.
    w->setFocusControl(line);
    EXPECT_TRUE(le->record().isActive());
    EXPECT_FALSE(static_cast<wkxEditor*>(text)->record().isActive());
    EXPECT_FALSE(wkxEditorTypeText(nullptr, "x"));
    delete line;
    delete text;
}

} // namespace
