// Text objects: the text record and style table they store, the editor they
// borrow while shown (with its stage object), their change flag, and the
// reader of records from outside.
#include "daubery_build/SourcePath.h"
#include "documents/pages/RTextEditorService.h"
#include "documents/pages/RTextPageObject.h"
#include "documents/tests/pages/EngineFakes.h"
#include "documents/tests/pages/PageFixture.h"

#include "framework/drawing/dcDraw.h"
#include "framework/memory/memPtr.h"
#include "interface/editor/Editor.h"
#include "interface/keys/EditKeyFilters.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using namespace pagetest;
using namespace enginefakes;

constexpr dcColor kRed = 0x000000E0;  // red 0xE0, kind 0
constexpr dcColor kBlue = 0x00C04010; // red 0x10, green 0x40, blue 0xC0

// The two styles share font and size and differ in face and colour, so a mix-up of runs shows in
// those two fields.
const RTextObjectStyle kBold = Style("Comic Neue", 24, kTextBold, kRed);
const RTextObjectStyle kItalic = Style("Comic Neue", 24, kTextItalic, kBlue);

// A file that cannot be opened yields empty bytes and no error here; the comparison in
// ExpectGolden then fails for any non-empty result.
Bytes Golden(const char* name) {
    const auto path = daubery_build::sourcePathOf(__FILE__).parent_path() / "golden" / name;
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}
// Compares with the golden bytes; a mismatch is written beside them.
void ExpectGolden(const Bytes& actual, const char* name) {
    const Bytes expected = Golden(name);
    // EXPECT_EQ does not stop the test, so after a mismatch control goes on to write the actual
    // bytes to a file with ".actual" added to the name.
    EXPECT_EQ(actual, expected) << name;
    if (actual == expected) return;
    const auto path =
        daubery_build::sourcePathOf(__FILE__).parent_path() / "golden" / (std::string(name) + ".actual");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(actual.data()), std::streamsize(actual.size()));
}

// Copies the record out, so the result stays valid when the object later rebuilds or drops it. An
// object without a record gives empty bytes.
Bytes RecordOf(RTextPageObject& text) {
    const auto* b = static_cast<const uint8_t*>(text.GetContent());
    return b ? Bytes(b, b + text.GetContentSize()) : Bytes();
}

class TextObjects : public PageTest {
  protected:
    // Installs the fake engines for the length of each test; the editors that CreateRuntime hands
    // out come from engines.editors.
    InstalledEngines engines;
    FakeOwner owner;

    // Reads (type, id) with its entry from a picture file: the data, and
    // the entry's rectangle.
    static Bytes Entry(RPcnFile& file, int16_t id, uint32_t type, dcRect* rect = nullptr) {
        dcRect r;
        int32_t value = 0;
        void* buffer = nullptr;
        uint32_t length = 0;
        if (file.ReadResourceWithHeader(id, type, &r, &value, &buffer, &length) != 0) {
            // Empty bytes stand for a failed read, so a test that expects no entry checks for an
            // empty result. The rectangle is then left as it was.
            std::free(buffer);
            return {};
        }
        Bytes out(static_cast<uint8_t*>(buffer), static_cast<uint8_t*>(buffer) + length);
        std::free(buffer);
        if (rect) *rect = r;
        return out;
    }
    // A text object in two styles saved into a new picture file on the
    // canvas: "Sun ☀ Moon" with the sun and what follows in italic blue.
    std::unique_ptr<RPcnFile> SaveTwoStyleText(const char* name, const dcRect& rect) {
        auto file = std::make_unique<RPcnFile>(spec(name), false);
        EXPECT_EQ(file->Create(), 0);
        // The editor lives on this function's stack, so the text has to let go of it before the
        // function returns.
        FakeTextEditor editor;
        RTextPageObject text(kTextObjectType, 3);
        text.SetEditor(&editor);
        text.SetBounds(rect);
        const std::string words = "Sun \xE2\x98\x80 Moon";
        // The font name comes from kBold, while colour, face and size are also passed on their
        // own. The 7 is the font id handed to the editor.
        EXPECT_EQ(text.CreateFromStyle(&editor, rect, kRed, kBold, kTextBold, 24, kJustifyCentre,
                                       words.data(), words.size(), 7, true, false),
                  0);
        // Run starts count UTF-16 units: S, u, n and the space take 0 to 3, so the sun is at 4.
        // The sun is three bytes in UTF-8 but a single unit here. The run goes straight into the
        // fake's list, which does not raise its changed flag, so that is set by hand below.
        editor.styles.runs.push_back({4, kItalic});
        editor.SetSelection(0, 0);
        editor.changed = true;
        EXPECT_EQ(text.Save(*file), 0);
        text.SetEditor(nullptr);
        return file;
    }
    // The two-style text saved, then read back by a new object with an
    // editor on the same canvas.
    std::unique_ptr<RTextPageObject> ReadTwoStyleText(const char* name) {
        // A canvas of 800 by 600 whose corner is not at the origin, so that forgetting to subtract
        // the offset would show in the rectangles.
        canvas.canvas = {20, 30, 820, 630};
        files.push_back(SaveTwoStyleText(name, {220, 130, 520, 230}));
        // The owner gets only a plain pointer; the files member keeps the archive alive until the
        // end of the test, after this function has returned.
        owner.archive = files.back().get();
        auto text = std::make_unique<RTextPageObject>(kTextObjectType, 3);
        text->SetOwner(&owner);
        EXPECT_EQ(text->CreateRuntime(0), 0);
        return text;
    }
    std::vector<std::unique_ptr<RPcnFile>> files;
};

TEST_F(TextObjects, TheRecordHoldsTheFieldsAfterAFixedPart) {
    // Pairs a colour with its four stored bytes. They are written lowest byte first: red, green,
    // blue, then the kind from the top byte, so 0x10332211 becomes 11 22 33 10.
    struct Case {
        dcColor color;
        Bytes colorBytes;
    };
    const Case cases[] = {
        {0x00332211, {0x11, 0x22, 0x33, 0x00}},
        {0x10332211, {0x11, 0x22, 0x33, 0x10}},
        {0x80332211, {0x00, 0x00, 0x00, 0xFF}}, // kinds 128 and 255: no colour
        {0xFF332211, {0x00, 0x00, 0x00, 0xFF}},
    };
    for (const Case& c : cases) {
        RTextPageObject text(kTextObjectType, 1);
        // The style passes size, face and colour as 0, while the separate arguments carry the real
        // values. The bytes checked below therefore show that only the font name is taken from the
        // style.
        text.BuildRecord({200, 100, 300, 140}, c.color, Style("Comic Neue", 0, 0, 0), kTextItalic,
                         18, kJustifyRight, "Hello", 5);
        const Bytes r = RecordOf(text);
        // The fixed part is 56 bytes and the text follows without a terminator: 56 + 5 for "Hello"
        // makes 61.
        ASSERT_EQ(r.size(), 61u);
        // Numbers are stored high byte first, so the length 5 is 0, 0, 0, 5 and the right edge 300
        // is 1, 44 (1 * 256 + 44).
        EXPECT_EQ(Bytes(r.begin(), r.begin() + 4), (Bytes{0, 0, 0, 5}));
        // Top, left, bottom, right: the document rectangle is the canvas.
        EXPECT_EQ(Bytes(r.begin() + 4, r.begin() + 12), (Bytes{0, 100, 0, 200, 0, 140, 1, 44}));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[12])), "Comic Neue");
        // The middle pair is the size, 18, which came from the argument and not from the style's
        // 0.
        EXPECT_EQ(Bytes(r.begin() + 44, r.begin() + 50), (Bytes{0, 2, 0, 18, 0, 2}));
        EXPECT_EQ(Bytes(r.begin() + 50, r.begin() + 54), c.colorBytes);
        EXPECT_EQ(Bytes(r.begin() + 54, r.begin() + 56), (Bytes{0, 1}));
        EXPECT_EQ(std::string(r.begin() + 56, r.end()), "Hello");
        // Without an editor the new record does not count as a change.
        EXPECT_EQ(text.IsChanged(), 0);
    }
}

// A text made from a style and a string, restyled in part, saves as the
// golden record and style table; on a canvas of another size it loads into
// an editor with the same text and styles, its rectangle scaled.
TEST_F(TextObjects, ASavedTextLoadsOnAnotherCanvasWithItsTextAndStyles) {
    canvas.canvas = {20, 30, 820, 630};
    const dcRect placed{220, 130, 520, 230};
    auto file = SaveTwoStyleText("two-styles.dbx", placed);
    dcRect entryRect;
    ExpectGolden(Entry(*file, 3, kTextObjectType, &entryRect), "text_two_styles.tTXT");
    ExpectGolden(Entry(*file, 3, kTextStyleTableType), "text_two_styles.tSTL");
    EXPECT_EQ(entryRect, placed);
    // The header is written and the file closed before a second object opens the same path, so the
    // load below depends on what reached the disk and not on anything the first object still held.
    ASSERT_EQ(file->WriteHeader(), 0);
    ASSERT_EQ(file->Close(true), 0);

    // Changing the canvas between saving and loading is what makes the load scale the rectangle:
    // from 800 by 600 to 640 by 480.
    canvas.canvas = {0, 0, 640, 480};
    RPcnFile reopened(file->Path(), true);
    ASSERT_EQ(reopened.Open(), 0);
    owner.archive = &reopened;
    RTextPageObject loaded(kTextObjectType, 3);
    loaded.SetOwner(&owner);
    ASSERT_EQ(loaded.CreateRuntime(0), 0);
    auto* editor = static_cast<FakeTextEditor*>(loaded.GetEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(U8(editor->text), "Sun \xE2\x98\x80 Moon");
    ASSERT_EQ(editor->styles.runs.size(), 2u);
    EXPECT_EQ(editor->styles.runs[0].start, 0u);
    EXPECT_TRUE(SameStyle(editor->styles.runs[0].style, kBold));
    EXPECT_EQ(editor->styles.runs[1].start, 4u);
    EXPECT_TRUE(SameStyle(editor->styles.runs[1].style, kItalic));
    EXPECT_EQ(editor->justification, kJustifyCentre);
    EXPECT_TRUE(SameStyle(editor->initStyle, kBold));
    EXPECT_EQ(editor->initStyle.fontId, 0); // the font id went with the first load only
    // Both factors are 0.8. The saved canvas offset is taken off first: left (220 - 20) * 0.8 =
    // 160, top (130 - 30) * 0.8 = 80, right 400 and bottom 160. The checks allow a difference of 1
    // for rounding.
    const float sx = 640.0f / 800, sy = 480.0f / 600;
    const dcRect expected{int16_t((placed.left - 20) * sx), int16_t((placed.top - 30) * sy),
                          int16_t((placed.right - 20) * sx), int16_t((placed.bottom - 30) * sy)};
    const dcRect got = editor->GetViewRect();
    EXPECT_NEAR(got.left, expected.left, 1);
    EXPECT_NEAR(got.top, expected.top, 1);
    EXPECT_NEAR(got.right, expected.right, 1);
    EXPECT_NEAR(got.bottom, expected.bottom, 1);
    // The editor's bounds cover the whole canvas, while its view rectangle is the box of the text.
    // The object's own bounds must follow the scaled box too, as the next checks show.
    EXPECT_EQ(editor->bounds, canvas.canvas);
    EXPECT_NEAR(loaded.GetBounds().left, expected.left, 1);
    EXPECT_NEAR(loaded.GetBounds().bottom, expected.bottom, 1);
}

TEST_F(TextObjects, ATextOfOneStyleWritesNoStyleTable) {
    auto file = std::make_unique<RPcnFile>(spec("one-style.dbx"), false);
    ASSERT_EQ(file->Create(), 0);
    FakeTextEditor editor;
    RTextPageObject text(kTextObjectType, 2);
    text.SetEditor(&editor);
    ASSERT_EQ(text.CreateFromStyle(&editor, {150, 100, 250, 140}, kRed, kBold, kTextBold, 24,
                                   kJustifyLeft, "One", 3, 11, true, false),
              0);
    // The 11 passed to CreateFromStyle reaches the editor as the font id of its first style.
    EXPECT_EQ(editor.initStyle.fontId, 11);
    editor.changed = true;
    ASSERT_EQ(text.Save(*file), 0);
    EXPECT_FALSE(text.GetStyleTable().HasRecords());
    // 56 bytes of fixed part plus the three letters of "One". A single style fits in the record's
    // own fields, so no second entry is needed.
    EXPECT_EQ(Entry(*file, 2, kTextObjectType).size(), 59u);
    EXPECT_TRUE(Entry(*file, 2, kTextStyleTableType).empty());
    text.SetEditor(nullptr);
}

TEST_F(TextObjects, AnEmptyTextClearsTheStyleTable) {
    auto read = ReadTwoStyleText("styles.dbx");
    RTextPageObject& text = *read;
    // The object must start with a table, or finding none after the load would prove nothing.
    EXPECT_TRUE(text.GetStyleTable().HasRecords());
    text.BuildRecord({220, 130, 520, 230}, kRed, kBold, kTextBold, 24, kJustifyLeft, "", 0);
    FakeTextEditor editor;
    // Loading the empty text drops the table read from the file, whose runs belonged to the old
    // words. The editor still gets one run, built from the style in the record, so that typing has
    // a style to start from.
    ASSERT_EQ(text.LoadIntoEditor(&editor, false, false), 0);
    EXPECT_FALSE(text.GetStyleTable().HasRecords());
    EXPECT_EQ(text.GetStyleSize(), 0u);
    ASSERT_EQ(editor.styles.runs.size(), 1u);
    EXPECT_TRUE(SameStyle(editor.styles.runs[0].style, kBold));
}

TEST_F(TextObjects, NothingToLoadOrSaveWithoutARecordOrASource) {
    RTextPageObject text(kTextObjectType, 1);
    // The editor starts with text of its own, so a load that failed but had already cleared or
    // initialised it would be noticed.
    FakeTextEditor editor(U16("untouched"), {1, 2, 3, 4});
    EXPECT_EQ(text.LoadIntoEditor(&editor, true, true), -1);
    EXPECT_EQ(U8(editor.text), "untouched");
    EXPECT_EQ(editor.inits, 0);
    RPcnFile file(spec("nothing.dbx"), false);
    ASSERT_EQ(file.Create(), 0);
    // Having nothing to save answers 1, which differs from the -1 of a load without a record.
    EXPECT_EQ(text.Save(file), 1);
    // A record too short for its fixed part is not read either.
    void* shortRecord = memAllocPtr(40);
    // 40 bytes are 16 short of the fixed part of 56, so even the size and colour fields would lie
    // past the end.
    std::memset(shortRecord, 0, 40);
    text.SetContent(shortRecord, 40);
    EXPECT_EQ(text.LoadIntoEditor(&editor, true, true), -1);
    EXPECT_EQ(editor.inits, 0);
}

TEST_F(TextObjects, OnlyAPictureFileGivesATextItsRecord) {
    // The same resources in a plain archive and in a picture file.
    RTextPageObject source(kTextObjectType, 1);
    source.BuildRecord({130, 60, 330, 100}, kBlue, kItalic, kTextItalic, 12, kJustifyLeft, "plain",
                       5);
    const Bytes record = RecordOf(source);
    RQVKFile plain(spec("plain.qvk"), true, false);
    ASSERT_EQ(plain.Create(), 0);
    ASSERT_EQ(plain.WriteResource(1, kTextObjectType, record.data(), uint32_t(record.size())), 0);
    RPcnFile picture(spec("picture.dbx"), false);
    ASSERT_EQ(picture.Create(), 0);
    // Stores the same bytes as the plain archive, but with a rectangle and a value in the header
    // entry.
    ASSERT_EQ(picture.WriteResourceWithHeader(1, kTextObjectType, {130, 60, 330, 100}, 0,
                                              record.data(), uint32_t(record.size()), false),
              0);
    struct Case {
        RQVKFile* archive;
        std::string text;
    };
    const Case cases[] = {{&plain, ""}, {&picture, "plain"}};
    for (const Case& c : cases) {
        owner.archive = c.archive;
        RTextPageObject text(kTextObjectType, 1);
        text.SetOwner(&owner);
        // Both archives give success and a working editor. From the plain archive the editor is
        // simply empty and the object still has no record, so callers cannot tell the two apart by
        // the return value.
        ASSERT_EQ(text.CreateRuntime(0), 0);
        ASSERT_NE(text.GetEditor(), nullptr);
        EXPECT_EQ(U8(static_cast<FakeTextEditor*>(text.GetEditor())->text), c.text);
        EXPECT_EQ(text.GetContent() != nullptr, !c.text.empty());
    }
}

TEST_F(TextObjects, TheChangeFlagIsSetOnlyWithAnEditor) {
    RTextPageObject text(kTextObjectType, 1);
    // Without an editor the request is dropped: the flag stays 0 even though a change was asked
    // for.
    EXPECT_EQ(text.SetChanged(1, 0), 0);
    EXPECT_EQ(text.IsChanged(), 0);
    FakeTextEditor editor;
    text.SetEditor(&editor);
    // The answer is the state before the call, hence 0 here, although the flag is 1 afterwards.
    EXPECT_EQ(text.SetChanged(1, 0), 0);
    EXPECT_EQ(text.IsChanged(), 1);
    // A change of the editor's own counts too; clearing clears both.
    EXPECT_EQ(text.SetChanged(0, 0), 1);
    EXPECT_EQ(text.IsChanged(), 0);
    editor.changed = true;
    EXPECT_EQ(text.IsChanged(), 1);
    // Clearing has to reach the editor's own flag, because IsChanged reports either one; otherwise
    // the object would still count as changed.
    text.SetChanged(0, 1);
    EXPECT_FALSE(editor.changed);
    EXPECT_EQ(text.GetChangeMark(), 1);
    text.SetEditor(nullptr);
}

TEST_F(TextObjects, TheServiceLendsAnEditorThatIsGivenBackWithTheText) {
    StartStage();
    RPcnFile picture(spec("lent.dbx"), false);
    ASSERT_EQ(picture.Create(), 0);
    owner.archive = &picture;
    auto text = std::make_unique<RTextPageObject>(kTextObjectType, 4);
    text->SetOwner(&owner);
    text->BuildRecord({130, 60, 330, 100}, kRed, kBold, kTextBold, 24, kJustifyLeft, "Hi", 2);
    // Creating the runtime borrows an editor from the service, loads the record into it and puts
    // its stage object on the stage.
    ASSERT_EQ(text->CreateRuntime(1), 0);
    ASSERT_EQ(engines.editors.made.size(), 1u);
    auto* editor = engines.editors.made[0];
    EXPECT_EQ(text->GetEditor(), editor);
    EXPECT_EQ(engines.editors.windowPort, windowPort);
    EXPECT_EQ(engines.editors.drawPort, stagePort);
    EXPECT_TRUE(editor->multiStyle);
    EXPECT_TRUE(editor->windowFlag);
    EXPECT_EQ(editor->filter, &TextObjectKeyFilter);
    // Loading the record into the editor must not count as an edit, or merely showing a page would
    // mark its texts as changed.
    EXPECT_FALSE(editor->changed);
    EXPECT_EQ(text->IsRuntimeLoaded(), 1);
    vObject* sprite = editor->GetSprite();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->flags, kTextEditorSpriteKind);
    EXPECT_EQ(text->GetStageSprite(), sprite);
    // The link works in both directions: the text knows its stage object, and the service finds
    // the text from it.
    EXPECT_EQ(RTextEditorService::TextOfSprite(sprite), text.get());
    EXPECT_EQ(U8(editor->text), "Hi");
    EXPECT_EQ(text->IsPlaying(), 1);
    // Idempotent.
    ASSERT_EQ(text->CreateRuntime(1), 0);
    EXPECT_EQ(engines.editors.made.size(), 1u);

    // Typing, then the page stops being shown: the record takes the text.
    editor->Type("!");
    // The id is noted now because the stage object is gone after the release; the lookup by id
    // below can then show that without touching the old pointer.
    const int16_t spriteId = sprite->id;
    text->ReleaseRuntime();
    EXPECT_EQ(text->GetEditor(), nullptr);
    EXPECT_EQ(FakeEditorFactory::alive, 0);
    EXPECT_EQ(voFindById(spriteId), nullptr);
    // The typing stays recorded as a change after the editor has been given back, although a text
    // without an editor ignores new requests to be marked.
    EXPECT_EQ(text->IsChanged(), 1);
    EXPECT_EQ(text->IsPlaying(), 0);
    RTextRecordFields fields;
    ASSERT_TRUE(ReadTextRecord(text->GetContent(), text->GetContentSize(), &fields));
    EXPECT_EQ(std::string(fields.text, fields.textLength), "Hi!");
}

// Once read from the file, a text stays with the object when its editor
// goes, so that a copy or a save without the editor still has it.
TEST_F(TextObjects, ATextReadFromTheFileOutlivesItsEditor) {
    RPcnFile picture(spec("kept.dbx"), false);
    ASSERT_EQ(picture.Create(), 0);
    RTextPageObject made(kTextObjectType, 5);
    made.BuildRecord({130, 60, 330, 100}, kRed, kBold, kTextBold, 24, kJustifyLeft, "kept", 4);
    // Saving works from the built record alone; no editor has been attached to this object.
    ASSERT_EQ(made.Save(picture), 0);
    owner.archive = &picture;
    RTextPageObject text(kTextObjectType, 5);
    text.SetOwner(&owner);
    ASSERT_EQ(text.CreateRuntime(0), 0);
    EXPECT_NE(text.GetSource(), nullptr);
    // The source goes with the runtime, but the record must stay, since the copy below is made
    // when there is no editor left to ask for the text.
    text.ReleaseRuntime();
    EXPECT_EQ(text.GetSource(), nullptr);
    std::unique_ptr<RPageObject> copy(
        CreatePageObject(5, kTextObjectType, nullptr, 0, &text, &owner));
    RPcnFile other(spec("other.dbx"), false);
    ASSERT_EQ(other.Create(), 0);
    ASSERT_EQ(copy->Save(other), 0);
    RTextRecordFields fields;
    const Bytes saved = Entry(other, 5, kTextObjectType);
    ASSERT_TRUE(ReadTextRecord(saved.data(), saved.size(), &fields));
    EXPECT_EQ(std::string(fields.text, fields.textLength), "kept");
}

TEST_F(TextObjects, ShowingAndHidingReachTheEditorAndItsStageObject) {
    // A text that has not been given an editor must still accept both calls and keep its removed
    // flag.
    RTextPageObject bare(kTextObjectType, 1);
    bare.Show();
    bare.Hide();
    EXPECT_EQ(bare.IsRemoved(), 1);

    StartStage();
    RTextPageObject text(kTextObjectType, 1);
    text.SetOwner(&owner);
    text.BuildRecord({130, 60, 330, 100}, kRed, kBold, 0, 24, kJustifyLeft, "Hi", 2);
    ASSERT_EQ(text.CreateRuntime(1), 0);
    auto* editor = static_cast<FakeTextEditor*>(text.GetEditor());
    vObject* sprite = editor->GetSprite();
    text.Show();
    EXPECT_FALSE(editor->hidden);
    ASSERT_FALSE(editor->draws.empty());
    EXPECT_EQ(editor->draws.back(), std::make_pair(true, true));
    text.Hide();
    EXPECT_EQ(text.IsRemoved(), 1);
    EXPECT_TRUE(editor->hidden);
    EXPECT_EQ(sprite->hidden, 1);
    // The hidden flag is set without raising the hide count, so a single Show is enough to bring
    // the stage object back, however often Hide was called.
    EXPECT_EQ(sprite->hideCount, 0); // not counted
    text.Show();
    EXPECT_EQ(text.IsRemoved(), 0);
    EXPECT_FALSE(editor->hidden);
    EXPECT_EQ(sprite->hidden, 0);
}

TEST_F(TextObjects, TheStageObjectDrawsTheEditorAsTheSelectionAndTheEditorAsk) {
    StartStage();
    canvas.canvas = {100, 50, 540, 430};
    RPageData page(spec("drawn.dbx"), true, false);
    auto* text = new RTextPageObject(kTextObjectType, 1);
    page.AppendObject(text);
    text->SetOwner(&page);
    text->BuildRecord({200, 100, 300, 140}, kRed, kBold, 0, 24, kJustifyLeft, "Hi", 2);
    ASSERT_EQ(text->CreateRuntime(1), 0);
    auto* editor = static_cast<FakeTextEditor*>(text->GetEditor());
    vObject* sprite = editor->GetSprite();
    ASSERT_NE(sprite, nullptr);
    // The draw callback is called directly below, so the stage port has to be made current by
    // hand; the port is set back to 0 at the end.
    ASSERT_EQ(dcSetPort(stagePort), 0);

    // The caret is drawn, and the second draw value is true, only when the text is both selected
    // and active. The first draw value is true in that case and also whenever the editor's second
    // flag is set, as the third and fourth rows show.
    struct Case {
        bool selected, active, second;
        std::pair<bool, bool> draw;
        int carets;
    };
    const Case cases[] = {
        {false, true, true, {true, false}, 0},
        {true, true, false, {true, true}, 1},
        {true, false, true, {true, false}, 0},
        {true, false, false, {false, false}, 0},
    };
    for (const Case& c : cases) {
        page.SetSelectedObject(c.selected ? text : nullptr);
        editor->active = c.active;
        editor->second = c.second;
        editor->draws.clear();
        editor->caretDraws = 0;
        sprite->bounds = {200, 100, 300, 140};
        sprite->onDraw(sprite);
        ASSERT_EQ(editor->draws.size(), 1u);
        EXPECT_EQ(editor->draws[0], c.draw);
        EXPECT_EQ(editor->caretDraws, c.carets);
    }
    // Bounds off the canvas draw nothing.
    editor->draws.clear();
    // The canvas ends at 540 and 430, so a box starting at 600 and 440 lies wholly outside it and
    // the editor is not asked to draw.
    sprite->bounds = {600, 440, 630, 470};
    sprite->onDraw(sprite);
    EXPECT_TRUE(editor->draws.empty());

    // When due, the stage object takes the text rectangle and waits.
    editor->view = {210, 110, 320, 150};
    // A time of 0 makes the step due at once. After it has run, the time is kWaitUntilRearmed, so
    // the second step ignores the new view and the bounds stay as they were.
    sprite->nextStepTime = 0;
    sprite->onStep(sprite, nullptr);
    EXPECT_EQ(sprite->bounds, (dcRect{210, 110, 320, 150}));
    EXPECT_EQ(sprite->nextStepTime, kWaitUntilRearmed);
    editor->view = {0, 0, 10, 10};
    sprite->onStep(sprite, nullptr);
    EXPECT_EQ(sprite->bounds, (dcRect{210, 110, 320, 150}));
    dcSetPort(0);
}

TEST_F(TextObjects, WithoutAFactoryThereIsNoEditor) {
    SetTextEditorFactory(nullptr);
    EXPECT_EQ(GetTextEditorService(), nullptr);
    RTextPageObject text(kTextObjectType, 1);
    text.BuildRecord({130, 60, 330, 100}, kRed, kBold, 0, 24, kJustifyLeft, "Hi", 2);
    // Having no editor is not an error: the call answers 0, and callers must look at GetEditor or
    // IsRuntimeLoaded to learn whether there is one.
    EXPECT_EQ(text.CreateRuntime(1), 0);
    EXPECT_EQ(text.GetEditor(), nullptr);
    EXPECT_EQ(text.IsRuntimeLoaded(), 0);
    SetTextEditorFactory(&engines.editors);
    // Now the factory is installed but declines to make an editor; the outcome must be the same as
    // with no factory.
    engines.editors.refuse = true;
    EXPECT_EQ(text.CreateRuntime(1), 0);
    EXPECT_EQ(text.GetEditor(), nullptr);
}

TEST_F(TextObjects, CopiesHaveTheirOwnRecordAndStyleTable) {
    auto read = ReadTwoStyleText("copied.dbx");
    RTextPageObject& text = *read;
    text.GetContent();
    std::unique_ptr<RPageObject> made(
        CreatePageObject(3, kTextObjectType, nullptr, 0, &text, &owner));
    auto* copy = static_cast<RTextPageObject*>(made.get());
    EXPECT_EQ(copy->GetEditor(), nullptr);
    // Different pointers with equal bytes, for the record and the source alike: the copy shares no
    // storage with the original, so either can be edited or destroyed alone.
    EXPECT_NE(copy->GetContent(), text.GetContent());
    EXPECT_EQ(RecordOf(*copy), RecordOf(text));
    EXPECT_NE(copy->GetSource(), text.GetSource());
    EXPECT_EQ(BytesOf(copy->GetSource()), BytesOf(text.GetSource()));
    // 98 bytes are a two-byte count and two entries of 48 bytes, one for each style run.
    EXPECT_EQ(copy->GetStyleSize(), 98u);
    EXPECT_EQ(Bytes(copy->GetStyleTable().GetData(), copy->GetStyleTable().GetData() + 98),
              Bytes(text.GetStyleTable().GetData(), text.GetStyleTable().GetData() + 98));
    RTextPageObject assigned(kTextObjectType, 8);
    // Assign takes over the identity as well as the data: the object made with id 8 has id 3
    // afterwards.
    assigned.Assign(text);
    EXPECT_EQ(assigned.GetId(), 3);
    EXPECT_EQ(RecordOf(assigned), RecordOf(text));
    EXPECT_EQ(assigned.GetStyleSize(), 98u);
}

TEST_F(TextObjects, AStyleTableIsTakenOnlyWhole) {
    struct Case {
        Bytes bytes;
        bool taken;
    };
    // The count is stored high byte first, so setting byte 1 gives a count of 2, and 2 + 2 * 48 =
    // 98 bytes hold both entries.
    Bytes two(98, 0);
    two[1] = 2;
    Bytes short2(50, 0);
    short2[1] = 2;
    Bytes none(50, 0);
    // Refused are a table that promises one entry but holds none, one that promises two in room
    // for one, and one whose count is 0. Only the table whose size covers its count is taken.
    const Case cases[] = {{Bytes{0, 1}, false}, {short2, false}, {none, false}, {two, true}};
    for (const Case& c : cases) {
        RStoredStyleTable table;
        EXPECT_EQ(table.SetData(c.bytes.data(), c.bytes.size()), c.taken) << c.bytes.size();
        // A refused table leaves the object empty, with size and count both 0, and no part of the
        // bytes is kept.
        EXPECT_EQ(table.GetDataSize(), c.taken ? c.bytes.size() : 0u);
        EXPECT_EQ(table.GetCount(), c.taken ? 2 : 0);
    }
}

// ---- the reader of records from outside ----

TEST_F(TextObjects, TheReaderStaysWithinTheRecord) {
    // 56 bytes of fixed part and room for three bytes of text.
    Bytes record(59, 0);
    std::memset(&record[12], 'W', 32); // a name with no end in its field
    record[3] = 200;                   // a length past the end
    std::memcpy(&record[56], "abc", 3);
    record[50] = 1;
    record[53] = 0x85; // a kind with bit 7 loses it
    RTextRecordFields f;
    ASSERT_TRUE(ReadTextRecord(record.data(), record.size(), &f));
    // The name fills all 32 bytes of its field, so the reader keeps 31 characters and uses the
    // last place for the terminator.
    EXPECT_EQ(std::strlen(f.fontName), 31u);
    // The claimed length is reported as stored, while textLength is cut to what is really there:
    // 59 - 56 = 3. Code that reads the text must use textLength.
    EXPECT_EQ(f.length, 200u);
    EXPECT_EQ(f.textLength, 3u);
    EXPECT_EQ(std::string(f.text, f.textLength), "abc");
    // The kind 0x85 loses its top bit and becomes 0x05; the red byte 1 ends up lowest, which gives
    // 0x05000001.
    EXPECT_EQ(f.color, 0x05000001u);
    // 55 bytes are one short of the fixed part, so nothing is read. A null record is refused
    // whatever size is given with it.
    EXPECT_FALSE(ReadTextRecord(record.data(), 55, &f));
    EXPECT_FALSE(ReadTextRecord(nullptr, 100, &f));
}

} // namespace
