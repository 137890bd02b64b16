// The alert front end: the text steps, the kinds, what each key answers,
// the modal brackets, the check box alert and the standard alert that
// stands in when no alert window can be made.

#include "shell/tests/AlertFixture.h"

#include "shell/alerts/VDriverAlert.h"

#include "framework/text/RParamText.h"
#include "shell/window/RDisplayWindow.h"

#include <map>

namespace Pictorion::testing {
namespace {

using plat::kCmdKey;
using plat::kShiftKey;

// Key codes and characters of the keys the alerts answer.
enum : uint8_t { kVKReturn = 36, kVKEscape = 53, kVKSpace = 49, kVKD = 2, kVKPeriod = 47 };

// The lookup reads params at the moment of the call, so a test may fill the map after SetUp. No
// value means the name is unknown, which differs from a known name with an empty value.
struct Texts : AlertFixture {
    std::map<std::string, std::string> params;
    void SetUp() override {
        AlertFixture::SetUp();
        AlertSeams().findParam = [this](const std::string& name) -> std::optional<std::string> {
            auto it = params.find(name);
            if (it == params.end()) return std::nullopt;
            return it->second;
        };
    }
};

TEST_F(Texts, TheTextIsCutAtItsFirstBlankLine) {
    // A message that is absent and one that is empty are different results: "Hello" has no blank
    // line and gives no message, while "Hello\n\n" has one and gives "". Later blank lines stay in
    // the message, and a second text given by the caller switches the cutting off altogether.
    const struct {
        const char* text;
        const char* second;
        const char* title;
        std::optional<std::string> message;
    } cases[] = {
        {"Hello\n\nWorld", nullptr, "Hello", "World"},
        {"Hello\n\n", nullptr, "Hello", ""},
        {"Hello", nullptr, "Hello", std::nullopt},
        {"Hello\nthere", nullptr, "Hello\nthere", std::nullopt},
        {"A\n\nB\n\nC", nullptr, "A", "B\n\nC"},
        {"Title\n\nnot this", "Second", "Title\n\nnot this", "Second"},
    };
    for (const auto& c : cases) {
        std::string title;
        std::optional<std::string> message;
        // A std::string cannot be built from a null pointer, so null becomes "" here, and the
        // pointer passed below tells the function whether a second text was given.
        const std::string second = c.second ? c.second : "";
        VDriverSplitAlertText(c.text, c.second ? &second : nullptr, &title, &message);
        EXPECT_EQ(title, c.title) << c.text;
        EXPECT_EQ(message, c.message) << c.text;
    }
}

TEST_F(Texts, NamedParametersBetweenDollarSignsTakeTheirValues) {
    params = {{"username", "Ann"}, {"x", "X"}, {"a", "1"}, {"b", "2"},
              {"file", "Zoe\xCC\x81.dbx"}}; // e and a combining acute accent
    // These names sit on both sides of the length limit, which counts bytes and not characters: 98
    // bytes are accepted and 99 are not. An accented e takes 2 bytes, so 49 of them make 98 and
    // pass, while 50 make 100 and fail.
    const std::string ascii98(98, 'n'), ascii99(99, 'n');
    std::string accents49, accents50; // 2 bytes each
    for (int i = 0; i < 49; ++i) accents49 += "\xC3\xA9";
    accents50 = accents49 + "\xC3\xA9";
    // All four names have a value, so a text that comes back unchanged can only be due to the
    // length of its name.
    for (const std::string& name : {ascii98, ascii99, accents49, accents50}) params[name] = "V";
    // A name that is unknown, empty or left without its closing dollar sign stays in the text with
    // its signs. In "$a$$b$" the two signs in the middle close one name and open the next, which
    // gives "12". An unknown name does not end the search: $x$ after $nobody$ is still replaced.
    const struct {
        std::string text, shown;
    } cases[] = {
        {"Hi $username$!", "Hi Ann!"},
        {"Hi $nobody$!", "Hi $nobody$!"},
        {"a$b", "a$b"},
        {"$x$ and $y", "X and $y"},
        {"$a$$b$", "12"},
        {"$$ stays", "$$ stays"},
        {"Open $file$?", "Open Zo\xC3\xA9.dbx?"}, // the accent joined to its letter
        {"[$" + ascii98 + "$]", "[V]"},
        {"[$" + ascii99 + "$]", "[$" + ascii99 + "$]"},      // 99 bytes
        {"[$" + accents49 + "$]", "[V]"},                     // 49 characters, 98 bytes
        {"[$" + accents50 + "$]", "[$" + accents50 + "$]"},   // 100 bytes
        {"$nobody$ $x$", "$nobody$ X"},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        VDriverSubstituteParams(text);
        EXPECT_EQ(text, c.shown) << c.text;
    }
    // Both halves of an alert's text take them.
    std::string title;
    std::optional<std::string> message;
    // The split does the substitution itself, so a caller need not call VDriverSubstituteParams on
    // either half.
    VDriverSplitAlertText("Hi $username$\n\nBye $username$", nullptr, &title, &message);
    EXPECT_EQ(title, "Hi Ann");
    EXPECT_EQ(message, "Bye Ann");
}

TEST_F(Texts, TheLiveTextParametersFillTheAlertsText) {
    // This puts the real lookup back in place of the one from SetUp, which would search the empty
    // params map and find none of the names below.
    ResetAlertSeams();
    std::string text = "Hi $username$, $file$ is $gone$";
    {
        // A parameter can be found for as long as its object lives, so the inner block sets how
        // long the names are known. A parameter whose value is null counts as known and shows as
        // "(NULL)".
        RParamText user("username", "Ann");
        RParamText outer("file", "old.dbx");
        RParamText inner("file", "new.dbx"); // the newest of a name wins
        RParamText none("gone", nullptr);
        VDriverSubstituteParams(text);
    }
    EXPECT_EQ(text, "Hi Ann, new.dbx is (NULL)");
    text = "Hi $username$";
    VDriverSubstituteParams(text); // none lives any more
    EXPECT_EQ(text, "Hi $username$");
}

TEST(AlertKinds, TheTableGivesLabelsCodesCancelButtonAndWindow) {
    using W = RAlertWindowKind;
    // codes holds the answers of buttons 1 to 3 in order, and an answer is never the button's
    // number as such: in kind 19 button 3 is Cancel and answers 1. A code may stand without a
    // label, as the third one of 4096 does. A cancel of 0 means no cancel button.
    const struct {
        int16_t kind;
        std::array<const char*, 3> labels;
        std::array<int16_t, 3> codes;
        int16_t cancel; // with default button 1
        W window;
        // This is the answer when no alert can be shown at all. It need not belong to a button:
        // kind 4100 has the codes 16 and 2, yet fails with 1, so a failure is not taken for QUIT.
        int16_t failure;
    } cases[] = {
        {4, {"OK", nullptr, nullptr}, {4, 0, 0}, 0, W::Plain, 1},
        {0, {"OK", nullptr, nullptr}, {4, 0, 0}, 0, W::Plain, 1},
        {5, {"OK", "Cancel", nullptr}, {4, 1, 0}, 2, W::Plain, 1},
        {19, {"YES", "NO", "Cancel"}, {16, 2, 1}, 3, W::Plain, 1},
        {4095, {"SAVE", "Cancel", "Don't Save"}, {1, 2, 3}, 2, W::AskSave, 2},
        {4096, {"SAVE", "Don't Save", nullptr}, {1, 2, 3}, 2, W::AskSave, 0},
        {4097, {"Cancel", "ADD ITEM", nullptr}, {2, 16, 0}, 2, W::Plain, 1},
        {4099, {"DELETE", "Cancel", nullptr}, {1, 2, 3}, 2, W::Plain, 2},
        {4100, {"CHANGE", "QUIT", nullptr}, {16, 2, 0}, 2, W::Plain, 1},
        {4104, {"SAVE", "Cancel", "Don't Save"}, {16, 1, 2}, 2, W::Plain, 1},
        {4106, {"REMOVE", "FIND", nullptr}, {1, 2, 3}, 0, W::Plain, 0},
        {4108, {"FIND", "REMOVE", "REMOVE ALL MISSING"}, {1, 2, 3}, 0, W::Plain, 0},
        {4109, {"QUIT", nullptr, nullptr}, {4, 0, 0}, 0, W::Plain, 1},
        {4114, {"Update Now", "Update Later", nullptr}, {4, 1, 0}, 2, W::Plain, 1},
        {4116, {"TRY AGAIN", "QUIT", nullptr}, {8, 2, 0}, 2, W::InsertDisc, 1},
        {4117, {"TRY AGAIN", "Cancel", nullptr}, {8, 1, 0}, 2, W::InsertDisc, 1},
        {4120, {"TRY AGAIN", "QUIT", nullptr}, {8, 2, 0}, 2, W::SilentButtons, 1},
        {4122, {"Open GarageBand", "Cancel", nullptr}, {16, 1, 0}, 2, W::Plain, 1},
    };
    for (const auto& c : cases) {
        const RAlertKind& k = AlertKindOf(c.kind);
        // A missing label is compared as "-", so a label where none belongs, or none where one
        // does, shows up as a mismatch.
        for (int i = 0; i < 3; ++i)
            EXPECT_STREQ(k.labels[i] ? k.labels[i] : "-", c.labels[i] ? c.labels[i] : "-")
                << c.kind << " button " << i + 1;
        EXPECT_EQ(k.codes, c.codes) << c.kind;
        EXPECT_EQ(AlertCancelButton(c.kind, 1), c.cancel) << c.kind;
        EXPECT_EQ(AlertWindowKindOf(c.kind), c.window) << c.kind;
        EXPECT_EQ(AlertFailureAnswer(c.kind), c.failure) << c.kind;
    }
    // With the default button 2 the cancel button goes, but for 4095 and 4096.
    EXPECT_EQ(AlertCancelButton(5, 2), 0);
    EXPECT_EQ(AlertCancelButton(4095, 2), 2);
    EXPECT_EQ(AlertCancelButton(4096, 2), 2);
}

// run keeps the remaining arguments fixed, so a result depends on the kind, the text and the
// scripted input. What it returns is the code of the button pressed, not its number.
struct Answers : AlertFixture {
    int16_t run(int16_t kind, const char* text = "Title\n\nMessage") {
        return VDriverRunAlert(tString(text, 0), kind, 0, nullptr, 1, 1);
    }
};

TEST_F(Answers, KeysPressTheButtonsOfTheirKind) {
    // Where a key is expected to do nothing, a Return follows it to end the alert, and the answer
    // shows that the Return did so: Command-D in 4104 would have given 2 for Don't Save, but the
    // result is 16. Kind 4097 has Cancel as its first button, so Return answers 2 there.
    const struct {
        const char* what;
        int16_t kind;
        std::vector<std::array<uint16_t, 3>> keys; // code, character, modifiers
        int16_t answer;
    } cases[] = {
        {"Return", 4, {{kVKReturn, 13, 0}}, 4},
        {"Escape does nothing without a cancel button", 4,
         {{kVKEscape, 27, 0}, {kVKReturn, 13, 0}}, 4},
        {"space on the focused default button", 4, {{kVKSpace, ' ', 0}}, 4},
        {"Return presses Cancel first in 4097", 4097, {{kVKReturn, 13, 0}}, 2},
        {"Escape: Cancel", 5, {{kVKEscape, 27, 0}}, 1},
        {"Command-period: Cancel", 5, {{kVKPeriod, '.', kCmdKey}}, 1},
        {"Escape: button 3 in 19", 19, {{kVKEscape, 27, 0}}, 1},
        {"Return: Save in 4104", 4104, {{kVKReturn, 13, 0}}, 16},
        {"Escape: Cancel in 4104", 4104, {{kVKEscape, 27, 0}}, 1},
        {"Command-D: Don't Save in 4095", 4095, {{kVKD, 'd', kCmdKey}}, 3},
        {"Command-D is no key of 4104", 4104, {{kVKD, 'd', kCmdKey}, {kVKReturn, 13, 0}}, 16},
        {"Tab moves the focus on to Cancel", 4095,
         {{48, 9, 0}, {48, 9, 0}, {kVKSpace, ' ', 0}}, 2},
    };
    for (const auto& c : cases) {
        startScript();
        // The rows store all three values as uint16_t for the sake of the modifiers, and the code
        // and character are narrowed back to bytes for key.
        for (const auto& k : c.keys)
            key(uint8_t(k[0]), uint8_t(k[1]), k[2]);
        EXPECT_EQ(run(c.kind), c.answer) << c.what;
        // No window may be left behind, or the next row would start with an old alert still on the
        // screen.
        EXPECT_EQ(plat::windowServer().windowCount(), 0u) << c.what;
    }
}

TEST_F(Answers, EveryAlertIsBracketedByTheModalStateAndTheLimitedMenus) {
    startScript();
    key(kVKReturn, 13);
    // This takes the place of the fixture's recorder, so it has to go on filling told for the
    // comparison below.
    AlertSeams().tellApplication = [this](uint32_t m, int16_t v) {
        told.push_back({m, v});
        // While it is up, the alert is the modal window.
        if (m == kMsgModalBegins) {
            // By the time the modal state is announced the menus have already been limited, with
            // one entry of true. The false that lifts the limit comes later.
            EXPECT_TRUE(menus.size() == 1 && menus[0]);
        }
    };
    EXPECT_EQ(run(4), 4);
    EXPECT_EQ(told, (std::vector<std::pair<uint32_t, int16_t>>{{5578, 0}, {5573, 0}}));
    EXPECT_EQ(menus, (std::vector<bool>{true, false}));
    // An empty list shows that the alert's own window gave the answer and the standard alert was
    // not called in.
    EXPECT_TRUE(notices.empty());
}

TEST_F(Answers, AButtonClickedWithTheMouseAnswersItsCode) {
    installSkin(true);
    startScript();
    // The buttons have no position until the window is up, so the click is scripted from inside
    // the modal loop. The control is found by its signature and the button's number.
    whenModal([this] {
        plat::WindowRef w = plat::windowServer().modalWindow();
        ASSERT_NE(w, nullptr);
        click(middleOf(plat::findControlByID(w, {plat::osType("brim"), 2}))); // "NO"
    });
    EXPECT_EQ(run(18), 2);
    EXPECT_GE(sounds->plays, 1); // the button clicked
}

TEST_F(Answers, TheCheckBoxAnswersInTheUpperHalf) {
    installSkin(true);
    for (const bool tick : {true, false}) {
        startScript();
        whenModal([this, tick] {
            plat::WindowRef w = plat::windowServer().modalWindow();
            ASSERT_NE(w, nullptr);
            // The tick has to come before the button, because pressing the button ends the alert.
            if (tick) click(middleOf(plat::findControlByID(w, {plat::osType("CHBX"), 10})));
            click(middleOf(plat::findControlByID(w, {plat::osType("brim"), 1})));
        });
        const int32_t answer =
            VDriverRunAlertWithCheckBox(nullptr, tString("Update?", 0), 4114, 0, nullptr, 1, 1);
        // The low 16 bits hold the button's code and the high 16 bits the check box. Button 1 of
        // kind 4114 answers 4, so a ticked box gives 1 * 65536 + 4 = 0x00010004, and an unticked
        // one plain 4.
        EXPECT_EQ(answer, tick ? 0x00010004 : 0x00000004);
    }
}

TEST_F(Answers, WithoutItsWindowTheAlertGoesToTheStandardAlert) {
    // Without this file the alert window cannot be made, which forces the standard alert.
    fs::remove(resources / "Pictorion.plist");
    // The index counts in the order of the standard alert's buttons, which is the reverse of the
    // kind's own order. Position 1 is Cancel in both, and the result is its code from the table,
    // 2.
    noticeAnswer.index = 1; // the middle of Don't Save, Cancel, Save
    EXPECT_EQ(run(4095, "Save your work?\n\nIt will be lost."), 2);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].title, "Save your work?");
    EXPECT_EQ(notices[0].message, "It will be lost.");
    EXPECT_EQ(notices[0].buttons, (std::vector<std::string>{"Don't Save", "Cancel", "Save"}));
    EXPECT_EQ(notices[0].defaultIndex, 2);
    EXPECT_EQ(notices[0].cancelIndex, 1);
    // The two modal messages are sent around the standard alert as well.
    EXPECT_EQ(told.size(), 2u);

    // When that cannot be shown either: cancel, never button 2's code.
    noticeAnswer = {};
    noticeAnswer.shown = false;
    EXPECT_EQ(run(4095), 2);
    EXPECT_EQ(run(4096), 0);
    EXPECT_EQ(run(4097), 1);
    EXPECT_EQ(run(4100), 1);
    EXPECT_EQ(run(4), 1);
}

TEST_F(Answers, WithoutTheProgramsScreenTheAlertGoesToTheStandardAlert) {
    screen->close();
    // With two buttons, the one that is not the default is QUIT, and its code in kind 4100 is 2.
    // The default button stands last in the list of buttons.
    noticeAnswer.button = plat::NoticeAnswer::Other; // told only "the other one"
    EXPECT_EQ(run(4100), 2);                          // QUIT
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].buttons, (std::vector<std::string>{"Quit", "Change"}));
}

// A headless run whose scripted input is all played has nobody to answer a
// window: the alert goes to the standard alert instead of waiting for ever.
TEST_F(Answers, AHeadlessRunWithoutInputLeftShowsTheStandardAlert) {
    // The screen is now set to close when its input is done, and nothing has been scripted yet, so
    // no key could ever reach a window.
    screen->setCloseWhenDone(true);
    EXPECT_EQ(run(4100), 16); // the standard alert's default: CHANGE
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(plat::windowServer().windowCount(), 0u);

    // While input is still to come, the window shows and takes it.
    notices.clear();
    startScript();
    key(kVKEscape, 27);
    // Escape presses the cancel button of 4100, which is QUIT with code 2. The standard alert
    // would have answered 16, so the result also tells which of the two ran.
    EXPECT_EQ(run(4100), 2);
    EXPECT_TRUE(notices.empty());
}

// In the standard alert the check box goes with the text and its two
// buttons, and its value comes back as the window's would.
TEST_F(Answers, TheCheckBoxGoesWithTheStandardAlert) {
    screen->close();
    // Kind 4114 answers 4 for its default button and 1 for the other. The third row therefore
    // gives 0x00010001: the box is ticked and the other button was chosen.
    const struct {
        plat::NoticeAnswer::Button button;
        bool ticked;
        int32_t answer;
    } cases[] = {{plat::NoticeAnswer::Default, true, 0x00010004},
                 {plat::NoticeAnswer::Default, false, 0x00000004},
                 {plat::NoticeAnswer::Other, true, 0x00010001}};
    for (const auto& c : cases) {
        notices.clear();
        noticeAnswer = {};
        noticeAnswer.button = c.button;
        noticeAnswer.checked = c.ticked;
        const tString box("Never again", 0);
        EXPECT_EQ(VDriverRunAlertWithCheckBox(&box, tString("Update?\n\nA new one.", 0), 4114, 0,
                                              nullptr, 1, 1),
                  c.answer);
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].checkBox, "Never again");
        // The standard alert has wordings of its own; the window labels the same buttons "Update
        // Now" and "Update Later".
        EXPECT_EQ(notices[0].defaultButton, "Update now");
        EXPECT_EQ(notices[0].otherButton, "Later");
        EXPECT_EQ(notices[0].message, "A new one.");
    }
    // Without a title, the table's standard one; not shown at all, nothing
    // ticked.
    notices.clear();
    noticeAnswer = {};
    // The tick is set on purpose: since the alert was not shown it must not count, and the answer
    // is the bare failure code 1 with an empty upper half.
    noticeAnswer.checked = true;
    noticeAnswer.shown = false;
    EXPECT_EQ(VDriverRunAlertWithCheckBox(nullptr, tString("Update?", 0), 4114, 0, nullptr, 1, 1),
              1);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].checkBox, "Don't tell me this again");
}

TEST_F(Answers, TheCAndPascalFormsTakeUTF8Texts) {
    fs::remove(resources / "Pictorion.plist"); // the texts show in the standard alert
    // The first byte is the length in bytes, not in characters: Z, o, two bytes for the accented
    // letter and the exclamation mark make 5.
    const unsigned char second[] = "\x05Zo\xC3\xA9!";
    const unsigned char first[] = "\x02Hi";
    // The C form takes its first text ended by a zero byte, but its second one with a length byte,
    // like the Pascal form. Both calls must therefore lead to the same notice.
    VDriverRunAlertC("Hi", 4, 0, second, 1, 1);
    VDriverRunAlertP(first, 4, 0, second, 1, 1);
    VDriverRunAlertP(first, 4, 0, nullptr, 1, 1);
    ASSERT_EQ(notices.size(), 3u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(notices[i].title, "Hi");
        EXPECT_EQ(notices[i].message, "Zo\xC3\xA9!");
    }
    // A null second text gives an empty message.
    EXPECT_EQ(notices[2].message, "");
}

TEST_F(Answers, TheStandardAlertsShowTheirTexts) {
    EXPECT_EQ(ShowStandardAlert(7550), 1);
    EXPECT_EQ(ShowStandardAlert(7551), 1);
    // 7552 has no alert: it answers 0, adds no notice and sends no modal messages, so told below
    // holds two pairs and not three.
    EXPECT_EQ(ShowStandardAlert(7552), 0);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].title, "Daubery is missing some of its pieces.");
    EXPECT_EQ(notices[0].defaultButton, "Quit");
    EXPECT_EQ(notices[1].defaultButton, "OK");
    EXPECT_EQ(told, (std::vector<std::pair<uint32_t, int16_t>>{
                        {5578, 0}, {5573, 0}, {5578, 0}, {5573, 0}}));
}

} // namespace
} // namespace Pictorion::testing
