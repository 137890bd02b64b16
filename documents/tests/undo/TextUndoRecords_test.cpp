// The text undo records: each exchanges what it keeps with the editor, so
// that applying it twice gives the state before the change, then after.
#include "documents/undo/TextUndoRecords.h"
#include "documents/undo/UndoManager.h"

#include "documents/tests/pages/EngineFakes.h"
#include "documents/tests/pages/PageFixture.h"

#include <functional>

namespace {

using namespace pagetest;
using namespace enginefakes;

const RTextObjectStyle kPlain = Style("Comic Neue", 18, 0, dcColorBlack);
const RTextObjectStyle kBold = Style("Comic Neue", 18, kTextBold, 0x000000C0);

// The easel with a text panel that logs what the records ask of it.
struct TextPanelEasel : FakeEasel {
    bool textPanel = true;
    std::vector<std::string> log;
    // Succeeds, and logs, only with both the easel and its text panel present. The result tells a
    // record whether there is anything to attach again.
    bool DetachTextPanel() override {
        if (!easel || !textPanel) return false;
        log.push_back("detach");
        return true;
    }
    // Logs without looking at the flags: a record that attached a panel it had not detached would
    // leave an "attach" in the log, which the restyle test would catch.
    void ReattachTextPanel() override { log.push_back("attach"); }
    void RefreshTextPanelStyles() override {
        if (easel && textPanel) log.push_back("styles");
    }
};

// What a record exchanges with the editor.
struct Snapshot {
    std::string text;
    uint16_t start = 0, end = 0;
    bool changed = false;
    int16_t justification = 0;
    // Only where a run starts and its flags are kept; font, size and colour take no part in the
    // comparison.
    std::vector<std::pair<uint32_t, uint16_t>> runs; // start, flags
    bool operator==(const Snapshot&) const = default;
};

// The editor's panel updates, seen from the panel's side.
struct LoggingEditor : FakeTextEditor {
    TextPanelEasel* easel = nullptr;
    // The base class runs first so that its panelUpdates count still rises; the log entry then
    // places the update among the easel's own calls, such as between "detach" and "attach".
    void UpdateTextPanel() override {
        FakeTextEditor::UpdateTextPanel();
        if (easel) easel->log.push_back("panel");
    }
};

class TextUndo : public PageTest {
  protected:
    TextPanelEasel panel;
    LoggingEditor editor;
    RDocumentServices* previous = nullptr;

    // The records reach the easel through the installed document services, so the panel goes in
    // before any record is applied. What was installed before is kept, for TearDown to put back
    // before the panel is destroyed.
    void SetUp() override {
        PageTest::SetUp();
        panel.undo = &undo;
        panel.easel = true;
        previous = SetDocumentServices(&panel);
        editor.easel = &panel;
        ResetEditor();
    }
    // Also called for each case of the first test, so that no case starts from what the one before
    // it left: "Hello" with the caret behind it, one plain run, unchanged, justification -1.
    void ResetEditor() {
        editor.text = U16("Hello");
        editor.SetSelection(5, 5);
        editor.styles.runs = {{0, kPlain}};
        editor.changed = false;
        editor.justification = -1;
    }
    void TearDown() override {
        SetDocumentServices(previous);
        PageTest::TearDown();
    }
    Snapshot Take() const {
        Snapshot s{U8(editor.text), editor.selStart,      editor.selEnd,
                   editor.changed,  editor.justification, {}};
        for (const auto& run : editor.styles.runs)
            s.runs.emplace_back(run.start, run.style.flags);
        return s;
    }
};

TEST_F(TextUndo, EachRecordAppliedTwiceGivesBeforeThenAfter) {
    struct Case {
        const char* name;
        // Makes the record from the editor as it is, then changes the editor.
        std::function<std::unique_ptr<UndoRecord>(LoggingEditor&)> change;
    };
    // Each record keeps the changed flag from before and exchanges it along with the rest. Type
    // sets the flag itself; the justification and style cases have to set it by hand.
    const Case cases[] = {
        {"typing",
         [](LoggingEditor& e) {
             auto styles = e.CopyStyles();
             // The record is made first, while the editor still holds "Hello" with the caret at 5.
             // Selecting 0 to 5 afterwards makes Type replace the word, and undoing must bring
             // back the caret, not that selection.
             auto r = std::make_unique<TextUndoRecord>(&e, e.changed, kTypingAction, styles.get(),
                                                       e.GetTextString(), e.selStart, e.selEnd);
             e.SetSelection(0, 5);
             e.Type("Bye");
             e.styles.runs = {{0, kBold}};
             return r;
         }},
        {"pasting",
         [](LoggingEditor& e) {
             // No styles are given here: the record takes the editor's at its first application.
             // That still gives the old state, as pasting leaves the single plain run alone.
             auto r = std::make_unique<TextUndoRecord>(&e, e.changed, kPastingAction, nullptr,
                                                       e.GetTextString(), e.selStart, e.selEnd);
             e.Type(", world");
             return r;
         }},
        {"justification",
         [](LoggingEditor& e) {
             auto r = std::make_unique<TextJustificationUndoRecord>(&e, e.changed, e.justification);
             e.justification = 1;
             e.changed = true;
             return r;
         }},
        {"styles",
         [](LoggingEditor& e) {
             auto styles = e.CopyStyles();
             auto r = std::make_unique<TextStylesUndoRecord>(&e, e.changed, styles.get());
             e.styles.runs = {{0, kPlain}, {2, kBold}};
             e.changed = true;
             return r;
         }},
    };
    for (const Case& c : cases) {
        ResetEditor();
        const Snapshot before = Take();
        std::unique_ptr<UndoRecord> record = c.change(editor);
        const Snapshot after = Take();
        // A change that altered nothing would let the checks below pass with a record that does
        // nothing.
        ASSERT_FALSE(after == before) << c.name;
        record->Apply();
        EXPECT_TRUE(Take() == before) << c.name;
        record->Apply();
        EXPECT_TRUE(Take() == after) << c.name;
        // The third application shows that the second one stored the earlier state again, and did
        // not only give back the later one.
        record->Apply();
        EXPECT_TRUE(Take() == before) << c.name;
    }
}

TEST_F(TextUndo, RecordsAreNamedByTheirAction) {
    const tString text;
    TextUndoRecord typing(&editor, 0, kTypingAction, nullptr, text, 0, 0);
    TextUndoRecord pasting(&editor, 0, kPastingAction, nullptr, text, 0, 0);
    TextJustificationUndoRecord justification(&editor, 0, 0);
    TextStylesUndoRecord styles(&editor, 0, nullptr);
    EXPECT_STREQ(typing.GetActionName()->cString(), "Typing");
    EXPECT_STREQ(pasting.GetActionName()->cString(), "Pasting");
    EXPECT_STREQ(justification.GetActionName()->cString(), "Lining Up Text");
    EXPECT_STREQ(styles.GetActionName()->cString(), "Text Style");
    EXPECT_EQ(pasting.GetActionCode(), kPastingAction);
}

// A record made without styles gives the editor the styles it has when the
// record is first applied, and keeps them for the next application.
TEST_F(TextUndo, ATextRecordWithoutStylesAppliesTheEditorsOwn) {
    editor.styles.runs = {{0, kPlain}, {3, kBold}};
    TextUndoRecord record(&editor, 0, kTypingAction, nullptr, tString("Help", 4), 4, 4);
    EXPECT_EQ(record.GetStyles(), nullptr);
    record.Apply();
    EXPECT_EQ(U8(editor.text), "Help");
    ASSERT_EQ(editor.styles.runs.size(), 2u);
    EXPECT_EQ(editor.styles.runs[1].start, 3u);
    ASSERT_NE(RunsOf(record.GetStyles()), nullptr);
    EXPECT_EQ(RunsOf(record.GetStyles())->runs.size(), 2u);
    EXPECT_EQ(panel.log, (std::vector<std::string>{"panel"}));
}

// Outside the easel (a dialog's field) only the text and selection change,
// and only an undone or redone paste asks the text panel for its styles.
TEST_F(TextUndo, TheEaselAndTheTextPanelAreToldOnlyWhenTheyAreThere) {
    struct Case {
        bool easel;
        uint32_t code;
        std::vector<std::string> log;
        size_t runsAfter;
    };
    // With the easel, the record's one run replaces the editor's two. Without it the styles are
    // left alone, so two runs remain, and the log stays empty even for a paste.
    const Case cases[] = {
        {true, kTypingAction, {"panel"}, 1},
        {true, kPastingAction, {"panel", "styles"}, 1},
        {false, kPastingAction, {}, 2},
    };
    for (const Case& c : cases) {
        panel.easel = c.easel;
        panel.log.clear();
        editor.styles.runs = {{0, kPlain}, {2, kBold}};
        FakeRuns one;
        one.runs = {{0, kPlain}};
        TextUndoRecord record(&editor, 0, c.code, &one, tString("x", 1), 1, 1);
        record.Apply();
        EXPECT_EQ(panel.log, c.log);
        EXPECT_EQ(editor.styles.runs.size(), c.runsAfter);
        EXPECT_EQ(U8(editor.text), "x");
    }
}

TEST_F(TextUndo, AJustificationRecordRedrawsEvenWhenNothingChanged) {
    // The editor and the record both hold 0, so the exchange alters nothing, yet one panel update
    // and one draw are still expected.
    editor.justification = 0;
    TextJustificationUndoRecord record(&editor, 0, 0);
    record.Apply();
    EXPECT_EQ(editor.justification, 0);
    EXPECT_EQ(editor.panelUpdates, 1);
    ASSERT_EQ(editor.draws.size(), 1u);
    EXPECT_EQ(editor.draws[0], std::make_pair(false, true));
}

TEST_F(TextUndo, TheTextPanelIsOutOfTheEaselsListenersWhileARestyleIsShown) {
    struct Case {
        bool easel, textPanel;
        std::vector<std::string> log;
    };
    // "attach" follows only where detaching succeeded. The bold run is applied in all three cases,
    // unlike the styles of a text record, which need the easel.
    const Case cases[] = {
        {true, true, {"detach", "panel", "attach"}},
        {true, false, {"panel"}},
        {false, true, {"panel"}},
    };
    for (const Case& c : cases) {
        panel.easel = c.easel;
        panel.textPanel = c.textPanel;
        panel.log.clear();
        FakeRuns bold;
        bold.runs = {{0, kBold}};
        TextStylesUndoRecord record(&editor, 0, &bold);
        record.Apply();
        EXPECT_EQ(panel.log, c.log);
        EXPECT_EQ(editor.styles.runs[0].style.flags, kTextBold);
    }
}

// Typing undone by the undo manager and redone gives back the text and the
// selection of both moments.
TEST_F(TextUndo, TypingUndoneAndRedoneGivesBackTheTextAndTheSelection) {
    editor.SetSelection(5, 5);
    auto styles = editor.CopyStyles();
    // The record is added before the typing because it must hold the old text and caret. Undo
    // exchanges them for "Hello there" and the caret at 11 (5 plus the 6 typed characters), which
    // is what Redo then gives back. The manager takes over the record; the copied styles stay the
    // test's.
    undo.AddRecord(std::make_unique<TextUndoRecord>(&editor, editor.changed, kTypingAction,
                                                    styles.get(), editor.GetTextString(),
                                                    editor.selStart, editor.selEnd));
    editor.Type(" there");
    ASSERT_EQ(U8(editor.text), "Hello there");
    ASSERT_TRUE(undo.CanUndo());
    undo.Undo();
    EXPECT_EQ(U8(editor.text), "Hello");
    EXPECT_EQ(editor.selStart, 5);
    EXPECT_EQ(editor.selEnd, 5);
    EXPECT_FALSE(editor.changed);
    undo.Redo();
    EXPECT_EQ(U8(editor.text), "Hello there");
    EXPECT_EQ(editor.selStart, 11);
    EXPECT_EQ(editor.selEnd, 11);
    EXPECT_TRUE(editor.changed);
}

} // namespace
