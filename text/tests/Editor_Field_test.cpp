#include "text/editor/Editor.h"
#include "text/editor/voTextEdit.h"

#include "interface/tests/StageTextFixture.h"
#include "framework/keys/wkxKeyInfo.h"
#include "framework/memory/memPtr.h"

#include <string>

namespace {

using namespace Pictorion;

int gRefusals = 0;
void countRefusal() {
    ++gRefusals;
}

class EditorTest : public itest::StageTextTest {
  protected:
    void SetUp() override {
        StageTextTest::SetUp();
        gRefusals = 0;
        Editor::SetRefusalSignal(countRefusal);
    }
    void TearDown() override {
        Editor::SetRefusalSignal(nullptr);
        StageTextTest::TearDown();
    }
    // An active one-line editor on the stage port.
    std::unique_ptr<Editor> make(uint16_t maxLength = 0) {
        auto e = std::make_unique<Editor>(stagePort, stagePort);
        RTextStyle style;
        style.size = 16;
        e->Init({20, 20, 220, 44}, style, 1, maxLength, false);
        e->Activate();
        return e;
    }
    std::string copied(const Editor& e, size_t limit) {
        size_t n = 99;
        char* block = e.CopyTextUTF8(limit, &n);
        if (!block) return "<none>";
        std::string s(block);
        EXPECT_EQ(s.size(), n);
        memFreePtr(block);
        return s;
    }
    void key(Editor& e, const std::u16string& text) { e.KeyDown(text.data(), text.size()); }
};

TEST_F(EditorTest, TextInAndOutAsUTF8) {
    auto e = make();
    EXPECT_EQ(3, e->SetTextUTF8("Zo\xC3\xA9", 4, false, true));
    EXPECT_TRUE(e->Changed());
    EXPECT_EQ("Zo\xC3\xA9", copied(*e, 0));
    EXPECT_EQ("Zo\xC3\xA9", copied(*e, 5));
    EXPECT_EQ("Zo", copied(*e, 4)); // the é and the zero would not fit: cut before the é
    EXPECT_STREQ("Zo\xC3\xA9", e->GetTextString().cString());
    EXPECT_EQ(3, e->SelectionStart()); // the caret at the end
    // Bytes that are not UTF-8 are read in the named encoding, or refused.
    EXPECT_EQ(3, e->SetTextUTF8("caf\x8E!", 5, false, false));
    EXPECT_EQ("Zo\xC3\xA9", copied(*e, 0));
    EXPECT_EQ(5, e->SetTextUTF8("caf\x8E!", 5, false, false, "macintosh"));
    EXPECT_EQ("caf\xC3\xA9!", copied(*e, 0));
    EXPECT_EQ(5, e->SetTextUTF8(nullptr, 0, false, false));
}

TEST_F(EditorTest, FileNamesArePrecomposed) {
    auto e = make();
    e->SetTextUTF8("Zoe\xCC\x81.dbx", 9, false, false); // e + combining acute
    size_t n = 0;
    char* name = e->CopyTextAsFileName(0, &n);
    ASSERT_NE(nullptr, name);
    EXPECT_STREQ("Zo\xC3\xA9.dbx", name);
    EXPECT_EQ(8u, n);
    memFreePtr(name);
}

TEST_F(EditorTest, SelectionCountsUTF16Units) {
    auto e = make();
    e->SetTextUTF8("\xC3\xA9t\xC3\xA9", 5, false, false); // été: three units
    e->SetSelection(1, 3);
    EXPECT_EQ(1, e->SelectionStart());
    EXPECT_EQ(3, e->SelectionEnd());
    e->SetSelection(2, 4); // past the end: ignored
    e->SetSelection(2, 1); // backwards: ignored
    EXPECT_EQ(1, e->SelectionStart());
    key(*e, u"x");
    EXPECT_EQ("\xC3\xA9x", e->TextUTF8());
    e->SelectAll();
    EXPECT_EQ(0, e->SelectionStart());
    EXPECT_EQ(2, e->SelectionEnd());
}

TEST_F(EditorTest, KeysGoThroughTheFilterAndTheLimit) {
    auto e = make(4);
    e->SetKeyFilter(FileNameKeyFilter);
    key(*e, u"A/"); // one character refused refuses the key's whole text
    EXPECT_EQ("", e->TextUTF8());
    EXPECT_EQ(1, gRefusals);
    key(*e, u"Ab");
    key(*e, u"/");
    EXPECT_EQ(2, gRefusals);
    key(*e, u"\u00E9c");
    EXPECT_EQ("Ab\xC3\xA9" "c", e->TextUTF8()); // é counts one
    key(*e, u"d");
    EXPECT_EQ(3, gRefusals);
    e->SetSelection(3, 4); // the same size replaced: allowed when full
    key(*e, u"d");
    EXPECT_EQ("Ab\xC3\xA9" "d", e->TextUTF8());
    EXPECT_EQ(3, gRefusals);
    key(*e, u"\x08");
    key(*e, u"\x08");
    EXPECT_EQ("Ab", e->TextUTF8());
    key(*e, u"\r"); // a one-line field leaves return to its dialog
    EXPECT_EQ("Ab", e->TextUTF8());
    EXPECT_EQ(3, gRefusals);
    // Key words: the arrows and forward delete by their key codes.
    e->InsertChar(37); // left
    e->InsertChar(46); // forward delete
    EXPECT_EQ("A", e->TextUTF8());
    // Shift in the key word extends.
    e->InsertChar(37 | uint32_t(kwkxModShift) << 8);
    EXPECT_EQ(0, e->SelectionStart());
    EXPECT_EQ(1, e->SelectionEnd());
    e->InsertChar(39);
    e->InsertChar(uint32_t('z') << 16 | 6);
    EXPECT_EQ("Az", e->TextUTF8());
    // An inactive editor takes nothing.
    e->Deactivate();
    key(*e, u"q");
    EXPECT_EQ("Az", e->TextUTF8());
}

TEST_F(EditorTest, ShiftAndOptionArrowsByCharacterAndWord) {
    auto e = make();
    e->SetTextUTF8("say hi, Zo\xC3\xAB now", 15, false, false);
    const uint32_t shift = uint32_t(kwkxModShift) << 8, option = uint32_t(kwkxModOption) << 8;
    struct Case {
        uint16_t caret;
        uint32_t keyWord;
        uint16_t start, end;
    };
    const Case cases[] = {
        {5, 39 | option, 8, 8},          // right from inside "hi": past ", " to "Zoë"
        {0, 39 | option, 4, 4},          // from the start: after the space
        {11, 37 | option, 8, 8},         // left from inside "Zoë": its start
        {8, 37 | option, 4, 4},          // from a word's start: the word before
        {5, 37 | shift, 4, 5},           // shift-left extends
        {5, 39 | shift | option, 5, 8},  // by a word, extended
    };
    for (const Case& c : cases) {
        e->SetSelection(c.caret, c.caret);
        e->InsertChar(c.keyWord);
        EXPECT_EQ(c.start, e->SelectionStart()) << c.caret << " " << c.keyWord;
        EXPECT_EQ(c.end, e->SelectionEnd()) << c.caret << " " << c.keyWord;
    }
    // Shift-left then shift-right comes back to the insertion point.
    e->SetSelection(5, 5);
    e->InsertChar(37 | shift);
    e->InsertChar(39 | shift);
    EXPECT_EQ(5, e->SelectionStart());
    EXPECT_EQ(5, e->SelectionEnd());
}

TEST_F(EditorTest, APasteThatTheFilterRefusesPastesNothing) {
    auto e = make(4);
    e->SetKeyFilter(DigitsKeyFilter);
    plat::clipboard().setText("12a");
    e->Paste();
    EXPECT_EQ("", e->TextUTF8());
    EXPECT_EQ(1, gRefusals);
    plat::clipboard().setText("12");
    e->Paste();
    e->Paste();
    EXPECT_EQ("1212", e->TextUTF8());
    e->Paste(); // six digits in a field of four
    EXPECT_EQ(2, gRefusals);
    e->SetSelection(1, 3);
    e->Cut();
    EXPECT_EQ("12", e->TextUTF8());
    EXPECT_EQ("21", plat::clipboard().text());
}

TEST_F(EditorTest, ChangesAreToldToTheOwner) {
    auto e = make();
    int calls = 0;
    e->SetChangeCallback([](Editor*, void* data) { ++*static_cast<int*>(data); }, &calls);
    key(*e, u"ab");
    key(*e, u"\x1C"); // an arrow changes no text
    EXPECT_EQ(1, calls);
    EXPECT_TRUE(e->SetChanged(false));
    EXPECT_FALSE(e->Changed());
}

TEST_F(EditorTest, JustifiedOneLineTextSitsInItsRectangle) {
    const uint16_t port = whitePort(240, 64);
    auto inkLeft = [&](int16_t justification) {
        Editor e(port, port);
        RTextStyle style;
        style.size = 16;
        e.Init({20, 20, 220, 44}, style, 1, 0, false);
        e.SetTextUTF8("Hi", 2, false, false);
        e.SetJustification(justification, false, false);
        dcFillRect({0, 0, 240, 64}, dcColorWhite, 0);
        e.Draw(1, true, 0);
        const plat::Surface& s = *dcPortAt(port)->pixMap();
        for (int x = 0; x < 240; ++x)
            for (int y = 20; y < 44; ++y)
                if ((s.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) return x;
        return -1;
    };
    const int left = inkLeft(kJustifyLeft), centre = inkLeft(kJustifyCentre),
              right = inkLeft(kJustifyRight);
    EXPECT_GE(left, 20);
    EXPECT_LT(left, 30);
    EXPECT_GT(centre, 100);
    EXPECT_LT(centre, 120);
    EXPECT_GT(right, 190);
    dispose(port);
}

// ---- the one-line field on the stage ----

TEST_F(EditorTest, TheFieldDrawsThroughItsStageObjectWhenItAsks) {
    testing::internal::CaptureStderr();
    voTextEdit early;
    early.Activate(); // before Setup: refused
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("mInitialized"));
    EXPECT_FALSE(early.IsActive());

    int16_t id = 0;
    {
        voTextEdit field;
        RTextStyle style;
        style.size = 20;
        style.color = dcColorFromRGB(200, 0, 0);
        field.Setup({100, 100, 300, 130}, style, 1, 20);
        id = field.StageObject();
        vObject* o = voFindById(id);
        ASSERT_NE(nullptr, o);
        EXPECT_EQ(kTextFieldObjectFlags, o->flags);
        EXPECT_EQ(o, field.OwnerSprite());
        field.Activate();
        field.Activate();
        EXPECT_TRUE(field.IsActive());
        field.SetTextUTF8("Max", 3, true, false);
        EXPECT_EQ(0u, o->nextStepTime); // due at the next update
        vdScreenUpdate(false);
        EXPECT_GT(o->nextStepTime, 1000000u); // quiet until asked again
        EXPECT_EQ(field.TextRect(), o->bounds);
        auto red = [&] {
            int n = 0;
            for (int y = 100; y < 130; ++y)
                for (int x = 100; x < 300; ++x)
                    if (const uint32_t p = pixel(x, y); (p >> 16 & 0xFF) > 150 && (p & 0xFF) < 80)
                        ++n; // the text's red, blended with the stage at its edges
            return n;
        };
        EXPECT_GT(red(), 20);
        // Typed over the whole text selected: the new text keeps the
        // field's style and shows.
        field.SelectAll();
        field.Draw(1, false, 0); // drawn white on the selection's blue
        key(field, u"Mi");
        key(field, u"\u00E9");
        // What the stage drew before is gone: the field draws it again.
        dcPortAt(stagePort)->fillRect({100, 100, 300, 130}, dcColorWhite, 0);
        field.Draw(0, false, 0);
        vdScreenUpdate(false);
        EXPECT_EQ("Mi\xC3\xA9", field.TextUTF8());
        EXPECT_GT(red(), 20);
    }
    EXPECT_EQ(nullptr, voFindById(id));
}

int gFilterCalls = 0;
int16_t refusesX(plat::EditTextControl*, uint16_t, char16_t* c, uint32_t) {
    ++gFilterCalls;
    return *c == u'x' ? kKeyRefused : kKeyAccepted;
}

TEST(TextField, FilterCharactersStopsAtTheFirstRefusal) {
    voTextEdit field;
    gFilterCalls = 0;
    EXPECT_EQ(0, field.FilterCharacters(u"abxcd", 5, refusesX));
    EXPECT_EQ(3, gFilterCalls);
    EXPECT_EQ(1, field.FilterCharacters(u"abcd", 4, refusesX));
    EXPECT_EQ(1, field.FilterCharacters(u"Zo\u00E9 Lee", 6, FileNameKeyFilter));
    EXPECT_EQ(0, field.FilterCharacters(u"a/b", 3, FileNameKeyFilter));
    EXPECT_EQ(0, field.FilterCharacters(u"a:b", 3, FileNameKeyFilter));
}

} // namespace
