// Spelling as you type in the editor over a fixture dictionary: the word
// being typed is left alone until the caret leaves it, misspelled words are
// marked and drawn in red (a word broken over two lines from the first
// line's start to the clip's right edge, then from its left edge), and the
// binding of the bridge by name. Typing undoes in runs.

#include "EditorFixture.h"

#include "text/spelling/SpellingService.h"

#include "documents/tests/DocumentFakes.h"
#include "documents/undo/UndoManager.h"
#include "framework/graphics/dcPort.h"
#include "framework/keys/wkxKeyInfo.h"
#include "framework/tests/graphics/PortFixture.h"
#include "platform/display/tests/GoldenImage.h"
#include "platform/spell/SpellChecker.h"
#include "platform/textedit/Clipboard.h"
#include "platform/toolbox/Menus.h"

#include <string>

namespace {

using namespace Pictorion;
using texttest::Described;
using texttest::FakeHost;

struct SpellingHost : FakeHost {
    bool spelling = true;
    int switched = 0;
    void SwitchSpellingAsYouType() override { ++switched; }
    std::unique_ptr<UndoRecord> firstStep;
    bool CheckSpellingAsYouType() const override { return spelling; }
    void TakeFirstTextStep(std::unique_ptr<UndoRecord> step) override {
        firstStep = std::move(step);
    }
};

class EditorSpelling : public PortTest, protected texttest::EditorTestBase {
  protected:
    void SetUp() override {
        PortTest::SetUp();
        startEditors();
        SetTextHost(&host);
        plat::SpellChecker::setShared(
            plat::SpellChecker::open(DAUBERY_SPELL_FIXTURES, "xx_TEST", {}));
        RegisterSpellingBridge(plat::HunspellBridgeTable());
        ResetSpellingBridge();
    }
    void TearDown() override {
        RegisterSpellingBridge({});
        ResetSpellingBridge();
        plat::SpellChecker::setShared(nullptr);
        stopEditors();
        PortTest::TearDown();
    }
    // An active canvas text with spelling as the host says.
    std::unique_ptr<Editor> canvasText(dcRect rect = {10, 10, 310, 200}, uint16_t port = 0) {
        auto e = std::make_unique<Editor>(port, port);
        e->SetMultiStyle(true);
        e->Init(rect, Described("Andika", 20), 128, 0, false);
        e->SetCanvasText(true);
        e->SetBoundsRect({rect.left, rect.top, rect.right, 400});
        e->Activate();
        return e;
    }
    static void type(Editor& e, const std::u16string& s) {
        for (char16_t c : s)
            e.KeyDown(&c, 1);
    }
    static std::vector<std::u16string> marked(Editor& e) {
        std::vector<std::u16string> out;
        for (size_t n = 1; n <= e.Spelling().CountWords(); ++n)
            out.push_back(e.Spelling().GetWord(n)->word);
        return out;
    }
    SpellingHost host;
};

using Words = std::vector<std::u16string>;

TEST_F(EditorSpelling, TheWordBeingTypedIsCheckedOnceTheCaretLeavesIt) {
    auto e = canvasText();
    ASSERT_TRUE(e->SpellingEnabled());
    type(*e, u"A happy teh");
    EXPECT_EQ(Words{}, marked(*e)); // "teh" is still being typed
    type(*e, u" ");
    EXPECT_EQ(Words{u"teh"}, marked(*e));
    type(*e, u"cat");
    EXPECT_EQ(Words{u"teh"}, marked(*e));
    EXPECT_EQ(8, e->Spelling().GetWord(1)->start);
    // Corrected: the mark goes once the word is checked again.
    e->SetSelection(8, 11);
    type(*e, u"the");
    e->SetSelection(e->Length(), e->Length());
    type(*e, u" ");
    EXPECT_EQ(Words{}, marked(*e));
    // A comma ends the word as a space does; moving the caret away too.
    // without it under the underline.
    type(*e, u"(teh,");
    EXPECT_EQ(Words{u"teh"}, marked(*e));
    EXPECT_EQ(e->Length() - 4, e->Spelling().GetWord(1)->start);
    type(*e, u" xqz");
    EXPECT_EQ(Words{u"teh"}, marked(*e));
    e->InsertChar(37); // left, still inside it
    EXPECT_EQ(Words{u"teh"}, marked(*e));
    e->InsertChar(37 | uint32_t(kwkxModOption) << 8); // to its start: out of it
    EXPECT_EQ((Words{u"teh", u"xqz"}), marked(*e));
}

TEST_F(EditorSpelling, SwitchedOffOrWithoutABridgeNothingIsMarked) {
    auto e = canvasText();
    type(*e, u"teh cat ");
    ASSERT_EQ(Words{u"teh"}, marked(*e));
    e->SetSpellingEnabled(false, false);
    EXPECT_EQ(Words{}, marked(*e));
    e->SetSpellingEnabled(true, false);
    EXPECT_EQ(Words{u"teh"}, marked(*e));

    RegisterSpellingBridge({});
    ResetSpellingBridge();
    auto unbound = canvasText();
    type(*unbound, u"teh cat ");
    EXPECT_EQ(Words{}, marked(*unbound));
    host.spelling = false;
    auto off = canvasText();
    EXPECT_FALSE(off->SpellingEnabled());
}

TEST_F(EditorSpelling, AWordBrokenOverTwoLinesIsUnderlinedOnBoth) {
    const uint16_t port = current(200, 150, 32);
    dcPortAt(port)->fillRect({0, 0, 200, 150}, dcColorWhite, 0);
    auto e = canvasText({10, 10, 150, 140}, port);
    type(*e, u"cat sat on xqzwvbnmkpljxqzwvb mat ");
    ASSERT_EQ(Words{u"xqzwvbnmkpljxqzwvb"}, marked(*e));
    const WordSpellInfo* w = e->Spelling().GetWord(1);
    EXPECT_EQ(2u, w->lineYs.size());
    e->SetSelection(0, 0);
    e->Draw(1, true, 0);
    EXPECT_TRUE(plat::testing::matchesGolden(*dcPortAt(port)->pixMap(),
                                             std::string(DAUBERY_TEXT_GOLDEN) + "/spelling_two_lines.png"));
}

TEST_F(EditorSpelling, MarksKeptApartComeBackPlacedOnTheTextAsItIs) {
    auto e = canvasText();
    type(*e, u"teh cat sat xqz mat ");
    ASSERT_EQ((Words{u"teh", u"xqz"}), marked(*e));
    const WordSpellInfo first = *e->Spelling().GetWord(1);
    const std::vector<uint8_t> snapshot = e->CopySpellingMarks();
    ASSERT_EQ(2 * 276u + 2 * 3 * 2u, snapshot.size());

    e->Spelling().ClearWords();
    ASSERT_EQ(0, e->RestoreSpellingMarks(snapshot));
    EXPECT_EQ((Words{u"teh", u"xqz"}), marked(*e));
    const WordSpellInfo* back = e->Spelling().GetWord(1);
    EXPECT_EQ(first.start, back->start);
    EXPECT_EQ(first.startX, back->startX);
    EXPECT_EQ(first.endX, back->endX);
    EXPECT_EQ(first.lineYs, back->lineYs);

    // A mark whose word is no longer where it was goes.
    e->SetSelection(0, 3);
    type(*e, u"the");
    ASSERT_EQ(Words{u"xqz"}, marked(*e));
    ASSERT_EQ(0, e->RestoreSpellingMarks(snapshot));
    EXPECT_EQ(Words{u"xqz"}, marked(*e));

    // Bounded: an empty snapshot, one cut short or one whose word length
    // runs past its end stops at that entry; the entries before it stay.
    EXPECT_EQ(-50, e->RestoreSpellingMarks({}));
    std::vector<uint8_t> cut(snapshot.begin(), snapshot.end() - 1);
    EXPECT_EQ(-50, e->Spelling().RestoreWords(cut));
    EXPECT_EQ(Words{u"teh"}, marked(*e));
    std::vector<uint8_t> longWord = snapshot;
    longWord[272] = 0xFF; // the first word's length, in the machine's order
    longWord[273] = 0xFF;
    EXPECT_EQ(-50, e->Spelling().RestoreWords(longWord));
    EXPECT_EQ(Words{}, marked(*e));
}

TEST_F(EditorSpelling, ARunOfTypingIsOneStepAndUndoStartsANewOne) {
    UndoManager history(nullptr, UndoManager::kUndoItem, UndoManager::kRedoItem, false);
    documenttest::InstalledServices services;
    services.documents.undo = &history;
    auto e = canvasText();
    type(*e, u"a");
    // The first step of an empty text goes to the text panel.
    ASSERT_NE(nullptr, host.firstStep);
    EXPECT_FALSE(history.CanUndo());
    type(*e, u" cat");
    EXPECT_FALSE(history.CanUndo()); // the same run
    e->SetSelection(2, 5);
    type(*e, u"dog"); // a key over a selection starts a step
    ASSERT_TRUE(history.CanUndo());
    history.Undo();
    EXPECT_EQ("a cat", e->TextUTF8());
    history.Redo();
    EXPECT_EQ("a dog", e->TextUTF8());
    type(*e, u"s"); // after a redo: a new step
    history.Undo();
    EXPECT_EQ("a dog", e->TextUTF8());
}

TEST_F(EditorSpelling, CutAndPasteAreStepsOfTheirOwnAndARefusedPasteIsNone) {
    plat::setClipboard(plat::makeMemoryClipboard());
    UndoManager history(nullptr, UndoManager::kUndoItem, UndoManager::kRedoItem, false);
    documenttest::InstalledServices services;
    services.documents.undo = &history;
    auto e = canvasText();
    type(*e, u"a big cat");
    e->SetSelection(2, 6);
    e->Cut();
    EXPECT_EQ("a cat", e->TextUTF8());
    e->SetSelection(5, 5);
    e->Paste();
    type(*e, u"!");
    EXPECT_EQ("a catbig !", e->TextUTF8());
    history.Undo(); // the "!"
    EXPECT_EQ("a catbig ", e->TextUTF8());
    history.Undo(); // the paste
    EXPECT_EQ("a cat", e->TextUTF8());
    history.Undo(); // the cut
    EXPECT_EQ("a big cat", e->TextUTF8());
    // A paste past the 32,000 units changes nothing and records nothing.
    history.Redo();
    history.Redo();
    history.Redo();
    const bool couldRedo = history.CanRedo();
    plat::clipboard().setText(std::string(40000, 'x'));
    texttest::gRefusals = 0;
    e->Paste();
    EXPECT_EQ(1, texttest::gRefusals);
    EXPECT_EQ("a catbig !", e->TextUTF8());
    history.Undo();
    EXPECT_EQ("a catbig ", e->TextUTF8()); // the "!" step, not a paste
    EXPECT_FALSE(couldRedo);
    plat::setClipboard(nullptr);
}

// The spelling menu as shown, and the item the test chooses.
plat::Menu gShown(0, "");
uint16_t gPick = 0;
int32_t scripted(plat::Menu& menu, int, int) {
    gShown = menu;
    return gPick ? int32_t(kSpellingMenuId) << 16 | gPick : 0;
}

struct ShownItem {
    std::string text;
    bool bold, enabled;
    bool operator==(const ShownItem&) const = default;
};
std::vector<ShownItem> shownItems() {
    std::vector<ShownItem> out;
    for (uint16_t n = 1; n <= gShown.count(); ++n)
        out.push_back({gShown.item(n)->text, gShown.item(n)->bold, gShown.item(n)->enabled});
    return out;
}

class SpellingMenu : public EditorSpelling {
  protected:
    void SetUp() override {
        EditorSpelling::SetUp();
        if (!plat::getMenu(kSpellingMenuId)) {
            plat::MenuRef m = plat::newMenu(kSpellingMenuId, "Spelling");
            for (const char* t : {"Ignore", "Learn", "-", "Cut", "Copy", "Paste", "-", "Check",
                                  "As You Type"})
                m->appendItem({.text = t});
        }
        ChSpAsYouType::SetMenuChooser(scripted);
        gPick = 0;
    }
    void TearDown() override {
        ChSpAsYouType::SetMenuChooser(nullptr);
        EditorSpelling::TearDown();
    }
    // A point inside the character at offset.
    static dcPoint at(Editor& e, uint16_t offset) {
        const dcPoint p = e.CaretPointAt(offset);
        return {int16_t(p.x + 2), int16_t(p.y - 4)};
    }
};

TEST_F(SpellingMenu, AGuessInBoldReplacesTheWordAsOneUndoableStep) {
    UndoManager history(nullptr, UndoManager::kUndoItem, UndoManager::kRedoItem, false);
    documenttest::InstalledServices services;
    services.documents.undo = &history;
    auto e = canvasText();
    type(*e, u"A happy teh cat");
    gPick = 1;
    e->ContextClick(at(*e, 9));
    ASSERT_GE(gShown.count(), 11);
    EXPECT_EQ((ShownItem{"the", true, true}), shownItems()[0]);
    EXPECT_TRUE(shownItems()[gShown.count() - 9].enabled); // ignore
    EXPECT_EQ("A happy the cat", e->TextUTF8());
    history.Undo();
    EXPECT_EQ("A happy teh cat", e->TextUTF8());
}

TEST_F(SpellingMenu, ACorrectWordOrASpacedSelectionOffersNoGuessesNorIgnore) {
    auto e = canvasText();
    type(*e, u"A happy teh cat");
    struct Case {
        uint16_t from, to; // the selection before the click (equal: none)
        uint16_t click;
    };
    for (const Case& c : {Case{0, 0, 13}, Case{2, 11, 4}}) {
        e->SetSelection(c.from, c.to);
        e->ContextClick(at(*e, c.click));
        const auto items = shownItems();
        ASSERT_EQ(9u, items.size()) << c.click;
        EXPECT_FALSE(items[0].enabled);
        EXPECT_FALSE(items[1].enabled);
        EXPECT_TRUE(items[3].enabled);
    }
    EXPECT_EQ("A happy teh cat", e->TextUTF8());
    // Ignore takes the mark away.
    e->SetSelection(0, 0);
    gPick = 1 + 2; // past the guess and its separator
    e->ContextClick(at(*e, 9));
    EXPECT_EQ(Words{}, marked(*e));
}

TEST_F(SpellingMenu, EachChoiceBelowTheGuessesDoesItsOwnThing) {
    // Counted from the menu's end: ignore, learn, -, cut, copy, paste, -,
    // the spelling dialog, the switch.
    struct Case {
        const char* name;
        uint16_t fromEnd;
        const char* text;
        const char* clipboard;
        size_t marks;
        size_t toPanel;
        int switched;
    };
    const Case cases[] = {
        {"cut", 5, "A happy  cat", "teh", 0, 0, 0},
        {"copy", 4, "A happy teh cat", "teh", 1, 0, 0},
        {"paste", 3, "A happy before cat", "before", 0, 0, 0},
        {"the dialog", 1, "A happy teh cat", "before", 1, 1, 0},
        {"the switch", 0, "A happy teh cat", "before", 1, 0, 1},
        {"ignore", 8, "A happy teh cat", "before", 0, 0, 0}, // for the process: last
    };
    for (const Case& c : cases) {
        auto e = canvasText();
        type(*e, u"A happy teh cat");
        plat::clipboard().setText("before");
        host.toPanel.clear();
        host.switched = 0;
        gPick = 0;
        e->ContextClick(at(*e, 9));
        gPick = uint16_t(gShown.count() - c.fromEnd);
        e->ContextClick(at(*e, 9));
        EXPECT_EQ(c.text, e->TextUTF8()) << c.name;
        EXPECT_EQ(c.clipboard, plat::clipboard().text()) << c.name;
        EXPECT_EQ(c.marks, e->Spelling().CountWords()) << c.name;
        EXPECT_EQ(c.toPanel, host.toPanel.size()) << c.name;
        if (c.toPanel) {
            EXPECT_EQ(6621u, host.toPanel[0].first) << c.name;
        }
        EXPECT_EQ(c.switched, host.switched) << c.name;
    }
    plat::setClipboard(nullptr);
}

TEST(SpellingBridge, BindsByNameAndTriesAgainUntilItHolds) {
    ResetSpellingBridge();
    RegisterSpellingBridge({});
    SpellingService service;
    EXPECT_FALSE(service.IsAvailable());
    EXPECT_EQ((plat::SpellRange{}), service.CheckString(plat::String::fromUTF8("teh"), 0));
    EXPECT_EQ(nullptr, service.Guesses(plat::String::fromUTF8("teh")));

    // A table without the learning functions: bound, learning off.
    static int checks = 0;
    static int32_t tags = 0;
    plat::SpellBridgeTable table = {
        {"InitializeCocoa", reinterpret_cast<void (*)()>(+[] {})},
        {"UniqueSpellDocumentTag", reinterpret_cast<void (*)()>(+[]() -> int32_t { return ++tags; })},
        {"CheckSpellingOfStringWithOptions",
         reinterpret_cast<void (*)()>(+[](const plat::String& t, int32_t, const plat::String*, bool,
                                          int32_t, int32_t*) -> plat::SpellRange {
             ++checks;
             return {0, int32_t(t.length())};
         })},
    };
    RegisterSpellingBridge(table);
    EXPECT_TRUE(service.IsAvailable()); // tried again
    EXPECT_FALSE(service.IsLearnAvailable());
    service.Learn(plat::String::fromUTF8("word"));
    EXPECT_EQ((plat::SpellRange{0, 4}),
              service.CheckStringWithOptions(plat::String::fromUTF8("word"), 0, nullptr, false,
                                             SpellingService::DocumentTag(), nullptr));
    // Every service shares the one document.
    SpellingService other;
    EXPECT_TRUE(other.IsAvailable());
    EXPECT_EQ(1, tags);
    EXPECT_EQ(1, SpellingService::DocumentTag());
    EXPECT_EQ(1, checks);
    RegisterSpellingBridge({});
    ResetSpellingBridge();
}

} // namespace
