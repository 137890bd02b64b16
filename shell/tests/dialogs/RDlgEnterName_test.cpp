/*
 * Checks the dialog that asks for a name: what the field lets in, what OK accepts and which alert
 * a refused name brings up. Keys and pastes are filtered as they enter the field, but an initial
 * text is not, so OK tests the name again as a whole. The name is trimmed and composed, and where
 * the owner has set a check, only its answer of 0 lets the reply go out. After a refusal the
 * dialog stays and keeps its text.
 */
#include "shell/tests/dialogs/TextDialogFixture.h"

#include "shell/dialogs/RDlgEnterName.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace dlgtest;

constexpr uint32_t kReply = 4402;

class PageName : public TextDialogTest {
  protected:
    std::unique_ptr<RDlgEnterName> open(const char* initial, int16_t textBox = 7210) {
        auto dialog = std::make_unique<RDlgEnterName>(&owner, kReply);
        EXPECT_EQ(0, dialog->Open(textBox, initial));
        return dialog;
    }
    static std::string shown(const RDlgEnterName& dialog) { return dialog.Field()->TextUTF8(); }
};

// What OK makes of a name: the accepted name, or the alert that refuses it
// while the dialog stays.
TEST_F(PageName, OKAcceptsANameOrRefusesItWithItsAlert) {
    struct Case {
        const char* initial; // shown all selected
        const char* typed;   // typed over it, nullptr: nothing typed
        const char* pasted;  // pasted after typing, nullptr: nothing pasted
        const char* accepted; // nullptr: refused
        const char* alert;    // part of the refusing alert's text, nullptr: none
    };
    // The last case leaves only blanks, which trim to nothing: it is refused without an alert.
    // When "a/b" is pasted after "pic", the paste is dropped whole and "pic" is accepted; the
    // legal letters are not picked out of it.
    const Case cases[] = {
        {"My picture", nullptr, nullptr, "My picture", nullptr},
        {"x", "  Sun  ", nullptr, "Sun", nullptr},
        // The blanks are trimmed before the full stop is looked for.
        {" .name", nullptr, nullptr, nullptr, "can't begin with a full stop"},
        {".name", nullptr, nullptr, nullptr, "can't begin with a full stop"},
        {"..", nullptr, nullptr, nullptr, "can't begin with a full stop"},
        // What the keys never let in, but a name given to the dialog may hold.
        {"a/b", nullptr, nullptr, nullptr, "That name can't be used"},
        {"a:b", nullptr, nullptr, nullptr, "That name can't be used"},
        // A paste goes through the dialog's filter whole.
        {"x", "pic", "a/b", "pic", nullptr},
        {"x", "pic", " two", "pic two", nullptr},
        // Typed letters with their marks apart are saved precomposed.
        {"x", "Zoe\xCC\x88", nullptr, "Zo\xC3\xAB", nullptr},
        {"x", "\xC3\x89t\xC3\xA9", nullptr, "\xC3\x89t\xC3\xA9", nullptr},
        {"x", "   ", nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        owner.clear();
        // The recorders outlive each dialog, so what the case before left is cleared first.
        alerts.texts.clear();
        auto dialog = open(c.initial);
        if (c.typed) type(*dialog, c.typed);
        if (c.pasted) {
            plat::clipboard().setText(c.pasted);
            // With the caret at the end the paste is added to the typed text: "pic" and " two"
            // give "pic two".
            dialog->Field()->SetSelection(dialog->Field()->Length(), dialog->Field()->Length());
            DispatchPaste(1);
        }
        clickButton(*dialog, kDlgOK);
        run(100);
        const std::string label = std::string(c.initial) + " / " + (c.typed ? c.typed : "-");
        if (c.accepted) {
            EXPECT_EQ(kDlgOK, replied()) << label;
            EXPECT_EQ(c.accepted, dialog->Name()) << label;
            EXPECT_TRUE(alerts.texts.empty()) << label;
            continue;
        }
        EXPECT_EQ(0, owner.count(kReply)) << label << ": the dialog stays";
        if (!c.alert) {
            EXPECT_TRUE(alerts.texts.empty()) << label;
            continue;
        }
        ASSERT_EQ(1u, alerts.texts.size()) << label;
        EXPECT_NE(std::string::npos, alerts.texts[0].find(c.alert)) << label << ": " << alerts.texts[0];
        EXPECT_EQ(4, alerts.kinds[0]) << label;
    }
}

TEST_F(PageName, TheFieldSitsInsideTheTextAreaAndStopsAtFiftyNineCharacters) {
    auto dialog = open("x");
    dcRect area{};
    vdGetImageRects(RDlgNameEntry::kTextAreaImage, &area, 1);
    EXPECT_EQ(356, area.right - area.left);
    // 2 is taken off every side, so the area's width of 356 leaves 352 for the field.
    EXPECT_EQ((dcRect{int16_t(area.left + 2), int16_t(area.top + 2), int16_t(area.right - 2),
                      int16_t(area.bottom - 2)}),
              dialog->Field()->TextRect());
    // The first letter replaces the selected "x", so the old text uses up none of the 59 places.
    type(*dialog, std::string(60, 'a').c_str());
    EXPECT_EQ(std::string(59, 'a'), shown(*dialog));
    EXPECT_EQ(1, text.beeps) << "the sixtieth is refused";
    clickButton(*dialog, kDlgOK);
    run(100);
    EXPECT_EQ(std::string(59, 'a'), dialog->Name());
}

TEST_F(PageName, KeysOutsideTheLegalAlphabetAreRefused) {
    text.toolSounds = true;
    auto dialog = open("ab");
    ASSERT_FALSE(dialog->LegalAlphabet().empty());
    dialog->Field()->SetSelection(2, 2);
    struct Case {
        uint8_t code, character;
        const char* after;
        size_t sounds;
    };
    // The cases work on one field in turn and the sounds add up. "!" and "&" are refused with a
    // sound each, code 8 deletes the "c", code 37 moves the caret between "a" and "b", and "d"
    // goes in there to give "adb".
    const Case cases[] = {
        {'C', 'c', "abc", 0},  {'1', '!', "abc", 1}, {'7', '&', "abc", 2},
        {8, 0, "ab", 2},       {37, 0, "ab", 2},     {'D', 'd', "adb", 2},
    };
    for (const Case& c : cases) {
        dialog->KeyDown(keyWord(c.code, c.character));
        EXPECT_EQ(c.after, shown(*dialog)) << int(c.code);
        EXPECT_EQ(c.sounds, text.sounds.size()) << int(c.code);
    }
    // Typed text: the field's own filter refuses what a file name may
    // hold but a name here may not, with the dialog's sound too.
    type(*dialog, ".,\t");
    EXPECT_EQ("adb", shown(*dialog));
    // The two sounds of the keys before, plus one for each of the three characters just typed.
    EXPECT_EQ(5u, text.sounds.size());
    for (int16_t id : text.sounds)
        EXPECT_EQ(31503, id);
}

TEST_F(PageName, TheOwnersNameCheckDecidesAfterTheNameIsWhole) {
    struct Case {
        int16_t check;
        int16_t result;
        const char* alert; // part of the alert's text
    };
    // A check of 1 brings up the warning set with SetWarningId, while 2 and -1 both end in the
    // alert about writing. A result of 0 means that no reply came.
    const Case cases[] = {
        {0, kDlgOK, nullptr},
        {1, 0, "already"}, // the warning for a name in use, with the name
        {2, 0, "isn't allowed to write"},
        {-1, 0, "isn't allowed to write"},
    };
    for (const Case& c : cases) {
        owner.clear();
        alerts.texts.clear();
        alerts.files.clear();
        // The accent stands apart from its letter here. The name made from it is composed to C3 A9
        // even when the check refuses it, but the field keeps the text as it was given.
        auto dialog = open("Cafe\xCC\x81");
        dialog->SetWarningId(RDlgWarnings::kNameAlreadyUsed);
        // Capturing by reference is enough, as the dialog and its check end with this pass of the
        // loop.
        dialog->SetNameCheck([&](const char*) { return c.check; });
        clickButton(*dialog, kDlgOK);
        run(100);
        EXPECT_EQ(c.result, replied()) << c.check;
        EXPECT_EQ("Caf\xC3\xA9", dialog->Name()) << c.check;
        if (!c.alert) {
            EXPECT_TRUE(alerts.texts.empty());
            continue;
        }
        ASSERT_EQ(1u, alerts.texts.size()) << c.check;
        EXPECT_NE(std::string::npos, alerts.texts[0].find(c.alert)) << alerts.texts[0];
        EXPECT_EQ("Caf\xC3\xA9", alerts.files[0]) << "the \"file\" parameter while it is up";
        EXPECT_EQ("Cafe\xCC\x81", shown(*dialog)) << "the text stays for another try";
    }
}

TEST_F(PageName, SavableNamesAreOneFileNameAsAWhole) {
    struct Case {
        std::string name;
        bool savable;
    };
    // The length given with "a\0b" keeps the zero byte in the string. C3 opens a two-byte UTF-8
    // sequence that 28 cannot complete. The limit lies between 251 bytes, which pass, and 252.
    const Case cases[] = {
        {"Picture 1", true},         {"a/b", false},          {"a:b", false},
        {std::string("a\0b", 3), false}, {".", false},       {"..", false},
        {".hidden", false},          {std::string(251, 'a'), true},
        {std::string(252, 'a'), false}, {"\xC3\x28", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.savable, IsSavableName(c.name)) << c.name.substr(0, 20);
}

TEST_F(PageName, OnlyTheTwoTextBoxesAreShown) {
    // Open succeeds with the other two ids as well; they just put no text box on the screen.
    for (int16_t box : {int16_t(7210), int16_t(7211), int16_t(0), int16_t(7300)}) {
        auto dialog = open("x", box);
        const bool shownBox = box == 7210 || box == 7211;
        bool found = false;
        // The test for 0 keeps objects whose imageId is 0 from counting as a box.
        for (vObject* o = vdGetState()->firstObject; o; o = o->next)
            found = found || (o->imageId == box && box != 0);
        EXPECT_EQ(shownBox, found) << box;
    }
}

} // namespace
