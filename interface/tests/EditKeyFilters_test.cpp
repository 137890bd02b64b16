/*
 * Tests the edit-key filters on two levels: table-driven tests call the filter functions and
 * string helpers directly, and the FilteredField tests send keys, commands and pastes through an
 * edit-text control. The fixture resets the run loop, events, window server and clipboard before
 * each test and runs on a virtual clock. A refusal shows up as a beep, which type() counts; an
 * accepted edit shows up in the field's text. Change notices go into two file-level vectors, and
 * they come through the event queue, so a test calls drain() before it reads them.
 */
#include "interface/keys/EditKeyFilters.h"

#include "platform/core/runloop/RunLoop.h"
#include "platform/textedit/Clipboard.h"
#include "platform/toolbox/EditTextControl.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/WindowServer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace Pictorion;

// ---- the filters ----

TEST(EditKeyFilters, EachFilterClassifiesEachKind) {
    // The position here is the column in Case::expected, so another filter also needs a value in
    // each row, a larger array bound and a higher loop limit.
    const EditKeyFilter filters[] = {PlainTextKeyFilter, TextObjectKeyFilter, NoControlKeyFilter,
                                     FileNameKeyFilter,  UserNameKeyFilter,   WordKeyFilter,
                                     DigitsKeyFilter};
    struct Case {
        const char* what;
        uint16_t keyCode;
        char16_t c;
        uint32_t modifiers;
        // plain, text object, no control, file name, user name, word, digits
        int16_t expected[7];
    };
    // An answer of 0 lets the key into the text; the others sort it. The full stop is 0 for a file
    // name but 4 for a user name, and a letter is 5 only for the digits filter.
    const Case cases[] = {
        {"tab", 9, 9, 0, {0, 0, 0, 4, 4, 5, 5}},
        {"return", 13, 13, 0, {0, 0, 0, 0, 0, 0, 5}},
        {"/", '/', '/', 0, {0, 0, 0, 4, 4, 5, 5}},
        {":", ':', ':', 0, {0, 0, 0, 4, 4, 5, 5}},
        {",", ',', ',', 0, {0, 0, 0, 0, 4, 5, 5}},
        {".", '.', '.', 0, {0, 0, 0, 0, 4, 5, 5}},
        {"space", ' ', ' ', 0, {0, 0, 0, 0, 0, 5, 5}},
        {"quote", '"', '"', 0, {0, 0, 0, 0, 0, 5, 5}},
        {"letter", 'a', 'a', 0, {0, 0, 0, 0, 0, 0, 5}},
        {"accented letter", 0xE9, 0xE9, 0, {0, 0, 0, 0, 0, 0, 5}},
        {"digit", '7', '7', 0, {0, 0, 0, 0, 0, 0, 0}},
        {"letter with Control", 'a', 'a', 0x1000, {0, 0, 4, 4, 4, 0, 5}},
        {"home", 1, 1, 0, {3, 3, 3, 3, 3, 3, 3}},
        {"code 2", 2, 2, 0, {6, 6, 6, 6, 6, 6, 6}},
        {"enter", 3, 3, 0, {6, 6, 6, 6, 6, 6, 6}},
        {"end", 4, 4, 0, {3, 3, 3, 3, 3, 3, 3}},
        {"backspace", 8, 8, 0, {1, 1, 1, 1, 1, 1, 1}},
        {"page up", 11, 11, 0, {3, 3, 3, 3, 3, 3, 3}},
        {"page down", 12, 12, 0, {3, 3, 3, 3, 3, 3, 3}},
        {"left", 28, 28, 0, {2, 2, 2, 2, 2, 2, 2}},
        {"right", 29, 29, 0, {2, 2, 2, 2, 2, 2, 2}},
        {"up", 30, 30, 0, {2, 2, 2, 2, 2, 2, 2}},
        {"down", 31, 31, 0, {2, 2, 2, 2, 2, 2, 2}},
        {"forward delete", 127, 127, 0, {3, 3, 3, 3, 3, 3, 3}},
        {"escape", 27, 27, 0, {6, 6, 6, 6, 6, 6, 6}},
        // With a high byte the key code says nothing; the character decides.
        {"high key code, backspace character", 0x0108, 8, 0, {6, 6, 6, 6, 6, 6, 6}},
        {"high key code, letter", 0x011C, 'b', 0, {0, 0, 0, 0, 0, 0, 5}},
    };
    for (const Case& c : cases)
        for (size_t f = 0; f < 7; ++f) {
            // The filter takes the character by pointer, so each call gets a fresh copy and cannot
            // disturb the row for the next filter.
            char16_t ch = c.c;
            EXPECT_EQ(c.expected[f], filters[f](nullptr, c.keyCode, &ch, c.modifiers))
                << c.what << ", filter " << f;
        }
}

TEST(EditKeyFilters, WordSeparatorsAreTheWordFiltersRefusals) {
    // Runs through the 256 one-byte characters, so a separator added to one of the two functions
    // but not to the other fails with its code printed.
    for (char16_t c = 0; c < 256; ++c) {
        char16_t copy = c;
        const bool refused = WordKeyFilter(nullptr, 0, &copy, 0) == kKeyOutsideSet;
        EXPECT_EQ(refused, IsWordSeparator(c)) << int(c);
    }
    // The loop proves only that the two functions agree; these lines pin down an actual answer of
    // each kind.
    EXPECT_TRUE(IsWordSeparator(u'?'));
    EXPECT_FALSE(IsWordSeparator(u'!'));
}

TEST(EditKeyFilters, TrimBlanksCutsOnlyTheOuterSpaces) {
    struct Case {
        const char* in;
        bool answer;
        const char* out;
    };
    // Inner spaces stay. A string with nothing but spaces answers false and is left as it was, not
    // cut to an empty one.
    const Case cases[] = {
        {"  Zoe  ", true, "Zoe"}, {"Ann Lee", true, "Ann Lee"}, {" x", true, "x"},
        {"   ", false, "   "},     {"", false, ""},
    };
    for (const Case& c : cases) {
        char buffer[32];
        // TrimBlanks works in place, so the literal is copied to a writable buffer first.
        std::strcpy(buffer, c.in);
        EXPECT_EQ(c.answer, TrimBlanks(buffer)) << "'" << c.in << "'";
        EXPECT_STREQ(c.out, buffer) << "'" << c.in << "'";
    }
    EXPECT_FALSE(TrimBlanks(nullptr));
}

TEST(EditKeyFilters, ScopedBlocksAreClearedWhenAsked) {
    StPtr block(64, true);
    ASSERT_TRUE(block);
    const auto* bytes = static_cast<const uint8_t*>(block.get());
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(0, bytes[i]);
}

// ---- filters installed on an edit-text control ----

std::vector<std::string> gChanges;
std::vector<uint32_t> gWords;
// Entry i of gChanges and entry i of gWords belong to the same notice, because both are pushed
// here together.
void recordChange(const plat::StringRef& text, uint32_t word) {
    gChanges.push_back(text->utf8());
    gWords.push_back(word);
}

class FilteredField : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::RunLoop::resetMain(clock);
        plat::resetEvents();
        plat::resetWindowServer(320, 240);
        plat::setClipboard(plat::makeMemoryClipboard());
        plat::WindowSpec spec;
        spec.windowClass = plat::WindowClass::Modal;
        spec.content = {20, 40, 300, 200};
        window = plat::windowServer().createWindow(spec);
        plat::windowServer().show(window);
        gChanges.clear();
        gWords.clear();
    }
    // The field goes first, while its window still exists; then any other controls, such as the OK
    // button of the Return test. Clearing the window manager last leaves none installed for the
    // next test, whatever the reset did.
    void TearDown() override {
        field.reset();
        plat::killControls(window);
        plat::setClipboard(nullptr);
        plat::setWindowManager(nullptr);
        plat::resetWindowServer();
        plat::setWindowManager(nullptr);
    }
    // Pass -1 for no length limit. With min and max left at 0, text such as "Hi" is not held to a
    // range. A second call destroys the control made by the first, and with it the reference that
    // call returned.
    plat::EditTextControl& make(int16_t maxLength, EditKeyFilter filter, int32_t min = 0,
                                int32_t max = 0, bool noClipboard = false) {
        field = std::make_unique<plat::EditTextControl>(window, plat::Rect{10, 10, 200, 30}, "");
        // This local is gone when make() returns, yet notices delivered later still carry
        // 0xC0FFEE, so the value has to be copied during installation.
        const uint32_t word = 0xC0FFEE;
        InstallEditKeyFilter(field.get(), maxLength, filter, false, recordChange, &word,
                             sizeof word, noClipboard, min, max);
        plat::setKeyboardFocus(window, field.get());
        return *field;
    }
    // Types each character as a key; the beeps it took.
    int type(const std::string& keys, uint32_t modifiers = 0) {
        const int before = plat::events().beepCount();
        // The cast keeps bytes above 127 from going negative where char is signed. Control
        // characters act as keys: \x08 is backspace and \x1C is the left arrow (28). Each byte is
        // a key of its own, so accented text goes through typeText instead.
        for (char c : keys)
            field->keyDown(uint8_t(c), 0, modifiers);
        return plat::events().beepCount() - before;
    }
    // The classic records left after the queue ran (update events aside).
    std::vector<plat::EventRecord> drain() {
        std::vector<plat::EventRecord> records;
        plat::EventRecord r;
        const uint16_t mask = plat::kEveryEvent & ~(1u << plat::kUpdateEvent);
        // Stops when no event is waiting; the bound of 100 keeps a queue that refills itself from
        // hanging the test.
        for (int i = 0; i < 100 && plat::events().waitNextEvent(mask, 0, &r); ++i)
            if (r.what != plat::kNullEvent) records.push_back(r);
        return records;
    }
    std::shared_ptr<plat::VirtualClock> clock = std::make_shared<plat::VirtualClock>();
    plat::WindowRef window = nullptr;
    std::unique_ptr<plat::EditTextControl> field;
};

TEST_F(FilteredField, ARangeOfOneTo96RefusesWhatWouldLeaveIt) {
    plat::EditTextControl& f = make(2, DigitsKeyFilter, 1, 96);
    EXPECT_EQ(1, type("0")); // 0 is below 1
    EXPECT_EQ("", f.text());
    EXPECT_EQ(0, type("9"));
    EXPECT_EQ(1, type("7")); // 97 is above 96
    EXPECT_EQ("9", f.text());
    EXPECT_EQ(0, type("6"));
    EXPECT_EQ("96", f.text());
    EXPECT_EQ(1, type("1")); // three characters in a field of two
    EXPECT_EQ(1, type("a"));
    EXPECT_EQ("96", f.text());
    // Deleting back to 9 stays in range; cutting all of it would not.
    EXPECT_EQ(0, type("\x08"));
    EXPECT_EQ("9", f.text());
    field->record().setSelection(0, -1);
    const int before = plat::events().beepCount();
    // The command returns kNoErr even though the cut is refused; only the beep and the unchanged
    // text tell.
    EXPECT_EQ(plat::kNoErr, f.processCommand(plat::kHICommandCut));
    EXPECT_EQ(before + 1, plat::events().beepCount());
    EXPECT_EQ("9", f.text());
}

TEST_F(FilteredField, TheLengthLimitCountsWhatTheSelectionGivesBack) {
    // The top of the range is the largest 32-bit signed value, so 12345 is within it and only the
    // length can refuse the fifth digit. With all four selected, typing 5 leaves 4 - 4 + 1 = 1
    // character, which fits.
    plat::EditTextControl& f = make(4, DigitsKeyFilter, 1, 2147483647);
    EXPECT_EQ(0, type("1234"));
    EXPECT_EQ(1, type("5"));
    f.record().setSelection(0, -1);
    EXPECT_EQ(0, type("5"));
    EXPECT_EQ("5", f.text());
}

TEST_F(FilteredField, AnAccentedLetterIsOneCharacter) {
    plat::EditTextControl& f = make(4, UserNameKeyFilter);
    f.typeText("Zo\xC3\xA9"); // three characters, four bytes
    EXPECT_EQ("Zo\xC3\xA9", f.text());
    // The limit counts characters, not bytes: this makes four characters in five bytes and still
    // fits, and the next key is one too many.
    EXPECT_EQ(0, type("!"));
    EXPECT_EQ(1, type("?"));
    EXPECT_EQ("Zo\xC3\xA9!", f.text());
    EXPECT_EQ(0, type("\x08"));
    EXPECT_EQ(0, type("\x08"));
    EXPECT_EQ("Zo", f.text()); // the é went whole
    // Two of the four places are free by now, so it is the filter that refuses, not the length.
    EXPECT_EQ(1, type(".")); // a user name takes no full stop
}

TEST_F(FilteredField, APasteIsRefusedWhole) {
    plat::EditTextControl& f = make(4, DigitsKeyFilter, 1, 9999);
    plat::clipboard().setText("12a");
    // Two of the three characters would pass the digits filter, but none of them goes in.
    EXPECT_EQ(1, type("v", plat::kCmdKey));
    const int before = plat::events().beepCount();
    EXPECT_EQ(plat::kNoErr, f.processCommand(plat::kHICommandPaste));
    EXPECT_EQ(before + 1, plat::events().beepCount());
    EXPECT_EQ("", f.text());
    // Too long, or out of range, is refused as well.
    plat::clipboard().setText("12345");
    // Five characters against a limit of four; the "0" after it is short enough but below the
    // minimum of 1.
    EXPECT_EQ(1, type("v", plat::kCmdKey));
    plat::clipboard().setText("0");
    EXPECT_EQ(1, type("v", plat::kCmdKey));
    plat::clipboard().setText("12");
    EXPECT_EQ(0, type("v", plat::kCmdKey));
    EXPECT_EQ("12", f.text());
    drain();
    // A single notice, from the paste that went in; the refused ones left none behind.
    EXPECT_EQ((std::vector<std::string>{"12"}), gChanges);
}

TEST_F(FilteredField, ChangeNoticesFollowEditsButNotArrows) {
    plat::EditTextControl& f = make(-1, FileNameKeyFilter);
    type("C");
    drain(); // the notice comes once the key is in the text
    type("at");
    type("\x1C\x1C"); // left twice
    type("/");         // refused: no notice
    drain();
    EXPECT_EQ("Cat", f.text());
    // A notice carries the text as it stands on delivery. "a" and "t" were both typed before the
    // queue ran, so both of their notices say "Cat"; the arrows and the refused slash add nothing.
    EXPECT_EQ((std::vector<std::string>{"C", "Cat", "Cat"}), gChanges);
    EXPECT_EQ(0xC0FFEEu, gWords[0]);
}

TEST_F(FilteredField, ReturnPressesTheDefaultButtonOrBeepsWhenItIsOff) {
    make(-1, PlainTextKeyFilter);
    type("Hi");
    // Return is not put into the text, although PlainTextKeyFilter itself answers 0 for it.
    EXPECT_EQ(plat::kNoErr, field->keyDown(13, 36, 0));
    EXPECT_EQ("Hi", field->text());
    // The enter key it posted reaches the dialog as a key record.
    std::vector<plat::EventRecord> records = drain();
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ(plat::kKeyDown, records[0].what);
    EXPECT_EQ(plat::kEnterCharCode, records[0].message & 0xFF);

    plat::ControlRef ok =
        plat::newControl(window, {200, 120, 260, 140}, "OK", true, 0, 0, 1, plat::kPushButtonProc, 0);
    // Marks the button as the window's default. While it is inactive, Return posts nothing and
    // beeps; once active again, it posts the enter key as it did when there was no button.
    const uint8_t on = 1;
    plat::setControlData(ok, 0, plat::kControlPushButtonDefaultTag, {&on, 1});
    plat::hiliteControl(ok, plat::kControlInactivePart);
    const int before = plat::events().beepCount();
    field->keyDown(13, 36, 0);
    EXPECT_TRUE(drain().empty());
    EXPECT_EQ(before + 1, plat::events().beepCount());
    plat::hiliteControl(ok, 0);
    field->keyDown(13, 36, 0);
    EXPECT_EQ(1u, drain().size());
}

TEST_F(FilteredField, WithoutTheClipboardCopyCutAndPasteAreOff) {
    plat::EditTextControl& f = make(-1, PlainTextKeyFilter, 0, 0, true);
    type("abc");
    f.record().setSelection(0, -1);
    plat::clipboard().setText("zz");
    EXPECT_EQ(1, type("v", plat::kCmdKey));
    EXPECT_EQ(0, type("c", plat::kCmdKey)); // swallowed without a sound
    EXPECT_EQ(0, type("x", plat::kCmdKey));
    EXPECT_EQ("abc", f.text());
    // Still the text set before the keys were typed, which shows that neither copy nor cut wrote
    // to the clipboard.
    EXPECT_EQ("zz", plat::clipboard().text());
    EXPECT_FALSE(f.isCommandEnabled(plat::kHICommandCopy));
    EXPECT_FALSE(f.isCommandEnabled(plat::kHICommandPaste));
    EXPECT_TRUE(f.isCommandEnabled(plat::kHICommandSelectAll));
    // Cut is silent as a key but beeps as a command.
    const int before = plat::events().beepCount();
    f.processCommand(plat::kHICommandCut);
    EXPECT_EQ(before + 1, plat::events().beepCount());
    EXPECT_EQ("abc", f.text());
}

TEST_F(FilteredField, HeldCommandKeysDoNotRepeatAndControlKeysAreRefused) {
    plat::EditTextControl& f = make(-1, NoControlKeyFilter);
    type("ab");
    // The last argument marks the key as a repeat of one held down.
    EXPECT_EQ(plat::kNoErr, f.keyDown('a', 0, plat::kCmdKey, true)); // swallowed
    EXPECT_EQ(1, type("c", plat::kControlKey));
    EXPECT_EQ("ab", f.text());
}

TEST_F(FilteredField, MissingPartsAreReportedAndNothingIsInstalled) {
    testing::internal::CaptureStderr();
    InstallEditKeyFilter(nullptr, 2, DigitsKeyFilter, false, nullptr, nullptr, 0, false, 1, 2);
    // Built directly, because make() would install a filter on it.
    plat::EditTextControl plain(window, {10, 40, 100, 60}, "");
    InstallEditKeyFilter(&plain, 2, nullptr, false, nullptr, nullptr, 0, false, 1, 2);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, err.find("inControl != NULL"));
    EXPECT_NE(std::string::npos, err.find("inKeyFilterProc != NULL"));
    plain.keyDown('x', 0, 0);
    EXPECT_EQ("x", plain.text()); // no filter: everything passes
}

} // namespace
