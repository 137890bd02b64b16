/*
 * Drives the log-in logic through messages, keys and pointer calls over real folders in a
 * temporary home, and checks what reaches a recording host. open() builds a new name field and a
 * new RLoginLogic on the fixture's portfolio and paths, so tests lay out users and preferences
 * before calling it. The host outlives the logic and open() does not clear it, so tests that open
 * in a loop clear the lists they check. Administrator tests first go through
 * enterAdministratorMode(), after which submitting a name adds a user instead of logging in.
 */
#include "shell/login/RLoginLogic.h"

#include "documents/folders/PathVariables.h"
#include "documents/folders/Paths.h"
#include "documents/prefs/RUserFile.h"
#include "documents/tests/DocumentsFixture.h"
#include "documents/users/RPortfolio.h"

#include "framework/bitmaps/bmDraw.h"
#include "framework/graphics/dcGlobals.h"
#include "framework/graphics/dcText.h"
#include "framework/graphics/ports.h"
#include "interface/keys/EditKeyFilters.h"
#include "platform/textedit/Clipboard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace Pictorion;

// What the dialog would show or send: sounds, alerts (table.key and the
// user name), replies and confirmations.
class RecordingHost : public RLoginHost {
  public:
    void PlaySound(int16_t id) override { sounds.push_back(id); }
    // Flattens the alert into one string that a test can compare whole: table "FileStrings", key
    // "nameAlreadyInList", name "ZED" and kind 4 become "FileStrings.nameAlreadyInList(ZED)/4". A
    // null table leaves the part before the dot empty; the key has no such check and must not be
    // null.
    void Alert(const char* table, const char* key, const std::string& name, int16_t kind) override {
        alerts.push_back(std::string(table ? table : "") + "." + key + "(" + name + ")/" +
                         std::to_string(kind));
    }
    void Reply(int16_t value) override { replies.push_back(value); }
    // A null name means that more than one user is to be deleted; a single one is asked about by
    // name.
    void ConfirmDelete(const std::string* name) override {
        confirmations.push_back(name ? *name : "<several>");
    }
    void ReleaseUserWork() override { ++released; }
    void LoggedIn() override { ++loggedIn; }

    // Each list keeps the order of its own calls, but nothing records whether a sound came before
    // or after an alert.
    std::vector<int16_t> sounds, replies;
    std::vector<std::string> alerts, confirmations;
    int released = 0, loggedIn = 0;
};

// Holds the space, the hyphen and a UTF-8 e acute, but no '!', which the key-down test counts on
// being refused.
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 -\xC3\xA9";

// The program's folder layout and preferences over a temporary home, the
// portfolio, and a name field on a memory port as the dialog sets it up.
class LoginTest : public DocumentsFixture {
  protected:
    // The base fixture comes first because the tree written to below is its own. The profile is
    // restarted once DBSX.cfg and the strings are in place, so it starts with this test's
    // configuration.
    void SetUp() override {
        DocumentsFixture::SetUp();
        ClearPathVariables();
        std::ifstream in(DAUBERY_KIT_CONFIGURATION, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        tree.write("Test.app/Contents/Resources/DBSX.cfg", text.str());
        bundleStrings({{"LoginAlphabet.LegalAlphabet", kAlphabet}});
        profileShutdown();
        profileStartup();
        // Registered as a default, not stored as a value: setting nullptr under this key brings
        // the name back, which the null settings in the administrator-name test rely on.
        RUserFile::RegisterDefaults(plat::Value::dictionary(
            {{kAdministratorNameKey, plat::Value::string(kAdministratorNameDefault)}}));

        dcSetPort(0);
        dcGetGlobals().defaultDepth = 32;
        bmInstallPortDrawing();
        dcDisposeFontTable();
        dcInstallFontLayer();
        // The default font can only be made once the font layer is installed on the emptied table.
        dcGetGlobals().defaultFont = int32_t(dcNewFont(nullptr, 12, 0));
        plat::setClipboard(plat::makeMemoryClipboard());
        port = dcNewMemoryPort(320, 80, 32, nullptr, 0);
        // A failure here leaves SetUp; googletest then skips the test body but still runs
        // TearDown, which meets null paths and a null portfolio. Its reset() calls accept that.
        ASSERT_TRUE(port);
        SetCurrentUser(previousUser);
        paths = Paths::Create(false);
        portfolio = std::make_unique<RPortfolio>(paths.get());
    }
    // Runs against the order of building: the logic was given the field, the portfolio and the
    // paths, the portfolio was given the paths, and the field the port. Each goes before what it
    // was given.
    void TearDown() override {
        logic.reset();
        field.reset();
        portfolio.reset();
        paths.reset();
        // This folder is shared by the whole process, so it is emptied lest the next test start
        // with this one's user.
        PathsScope::SharedUserFolder() = fileSpec();
        ClearPathVariables();
        dcDisposePort(port);
        dcDisposeFontTable();
        dcGetGlobals().fontUse = nullptr;
        plat::setClipboard(nullptr);
        SetCurrentUser(&user);
        DocumentsFixture::TearDown();
    }
    // users("Mia/Pictures") gives Documents/Daubery/Artists/Mia/Pictures below the temporary home;
    // without an argument it gives the Artists folder itself, with no slash at the end.
    std::string users(const std::string& below = "") const {
        return home("Documents/Daubery/Artists") + (below.empty() ? "" : "/" + below);
    }
    std::string home(const std::string& below) const { return (tree.root() / below).string(); }
    // Makes the user on disk only; neither the portfolio nor a logic that is already open is told.
    void makeUser(const std::string& name) const {
        fs::create_directories(users(name) + "/Pictures");
    }
    // The dialog opens.
    void open(bool cancellable = true) {
        // The old logic must go first: assigning the new field below destroys the editor the old
        // logic was given.
        logic.reset();
        field = std::make_unique<Editor>(port, port);
        RTextStyle style;
        style.size = 17;
        field->Init({3, 3, 300, 30}, style, 1, kLoginNameMaxLength, false);
        field->SetKeyFilter(UserNameKeyFilter);
        logic = std::make_unique<RLoginLogic>(host, *portfolio, *paths, *field, cancellable,
                                              "Your Name");
        logic->Open();
    }
    // Sends one TextInput per UTF-16 unit, so refusals, sounds and a closing "\r" are handled as
    // they are for real typing.
    void type(const std::u16string& text) {
        for (char16_t c : text)
            logic->TextInput(c);
    }
    // Writes straight into the editor, past the logic: text that typing would refuse, such as
    // "a/b", gets in, and the logic hears nothing. Tests that then look at the buttons call
    // FieldChanged() themselves.
    void setField(const std::string& text) {
        field->SetTextUTF8(text.data(), text.size(), false, true);
    }
    std::string fieldText() const { return field->TextUTF8(); }
    std::string lastLogin() const {
        plat::ValueRef value = RUserFile::CopyAppValue(kLastLoginUserKey);
        return value ? value->asUTF8().value_or("?") : "<none>";
    }
    // The lower-case spelling works because the administrator name is compared without regard to
    // case. A failing ASSERT leaves only this helper, not the test that called it.
    void enterAdministratorMode() {
        setField("plumtreefox");
        logic->HandleMessage(kLoginMsgSubmit);
        ASSERT_EQ(logic->GetMode(), RLoginLogic::kAdministratorMode);
    }
    // Counts from one, as list selection messages do: with Ada, Bob and Cy listed, Bob gives 2. A
    // name that is not listed gives one past the last row, here 4, and no error.
    int indexOf(const std::string& name) const {
        const auto& names = logic->Names();
        return int(std::find(names.begin(), names.end(), name) - names.begin()) + 1;
    }

    // Members are destroyed in reverse, so the host, the paths and the portfolio stand before the
    // logic that is given them.
    uint16_t port = 0;
    RecordingHost host;
    std::unique_ptr<Paths> paths;
    std::unique_ptr<RPortfolio> portfolio;
    std::unique_ptr<Editor> field;
    std::unique_ptr<RLoginLogic> logic;
};

// ---- logging in -------------------------------------------------------------------------

TEST_F(LoginTest, ANewNameLogsInWithItsFoldersMade) {
    open();
    EXPECT_EQ(fieldText(), "Your Name");
    // "Your Name" has nine characters, so 0 to 9 selects all of it.
    EXPECT_EQ(field->SelectionStart(), 0);
    EXPECT_EQ(field->SelectionEnd(), 9);
    type(u"Mia\r"); // replaces the selected default name
    ASSERT_EQ(host.replies, (std::vector<int16_t>{kLoginReplyLoggedIn}));
    EXPECT_EQ(host.loggedIn, 1);
    EXPECT_STREQ(portfolio->UserName(), "Mia");
    EXPECT_TRUE(fs::is_directory(users("Mia/Pictures")));
    EXPECT_EQ(lastLogin(), "Mia");
    // One click for each letter of "Mia"; the Return that logs in adds none.
    EXPECT_EQ(std::count(host.sounds.begin(), host.sounds.end(), kLoginClickSound), 3);
}

// The rows show that case and outer spaces do not matter, that part of the name is not enough, and
// that a name set in the preferences replaces the default: with "Grown Up" set, "plumtreefox" is
// an ordinary user.
TEST_F(LoginTest, TheAdministratorNameOpensTheAdministratorMode) {
    struct Case {
        const char* setting; // null: the default
        const char* typed;
        bool administrator;
    };
    const Case cases[] = {
        {nullptr, "PlumTreeFox", true},   {nullptr, "plumtreefox ", true},
        {nullptr, "  PLUMTREEFOX", true}, {nullptr, "plumtree", false},
        {"Grown Up", "grown up", true},   {"Grown Up", "plumtreefox", false},
    };
    for (const Case& c : cases) {
        RUserFile::SetAppValue(c.setting ? plat::Value::string(c.setting) : nullptr,
                               kAdministratorNameKey);
        host.replies.clear();
        open();
        setField(c.typed);
        logic->HandleMessage(kLoginMsgLogIn);
        EXPECT_EQ(logic->GetMode() == RLoginLogic::kAdministratorMode, c.administrator) << c.typed;
        // The administrator's name changes the mode and sends no reply; the other rows log in as
        // users and do send one.
        EXPECT_EQ(host.replies.empty(), c.administrator) << c.typed;
        if (c.administrator) {
            EXPECT_TRUE(logic->MultipleSelection());
            EXPECT_FALSE(logic->IsEnabled(kAddUserButton));
            EXPECT_FALSE(logic->IsEnabled(kDeleteUserButton));
        }
    }
    // The administrator is no user: no folder of that name.
    EXPECT_FALSE(fs::exists(users("PlumTreeFox")));
    EXPECT_FALSE(fs::exists(users("grown up")));
}

// Two kinds of refusal: the placeholder, blanks and an empty field get only the sound, while a
// name with a leading dot or a slash gets an alert that quotes it.
TEST_F(LoginTest, NamesThatAreRefused) {
    struct Case {
        const char* typed;
        const char* alert; // null: none
        bool refusalSound;
    };
    const Case cases[] = {
        {"Your Name", nullptr, true},
        {"   ", nullptr, true},
        {"", nullptr, true},
        {".x", "FileStrings.CantLogin_InvalidName(.x)/0", false},
        {"..", "FileStrings.CantLogin_InvalidName(..)/0", false},
        {"a/b", "FileStrings.CantLogin_InvalidName(a/b)/0", false},
    };
    for (const Case& c : cases) {
        open();
        host.alerts.clear();
        host.sounds.clear();
        setField(c.typed); // as a paste would put it there
        logic->HandleMessage(kLoginMsgLogIn);
        EXPECT_TRUE(host.replies.empty()) << c.typed;
        EXPECT_EQ(host.alerts,
                  c.alert ? std::vector<std::string>{c.alert} : std::vector<std::string>{})
            << c.typed;
        // The emptiness check must come first, since back() on an empty vector is undefined.
        EXPECT_EQ(!host.sounds.empty() && host.sounds.back() == kLoginRefusalSound, c.refusalSound)
            << c.typed;
    }
    EXPECT_FALSE(portfolio->HasUser());
    // Counts the entries of the users' folder. It may not exist at all, and directory_iterator
    // would throw on that, so exists() is asked first.
    EXPECT_EQ(fs::exists(users())
                  ? std::distance(fs::directory_iterator(users()), fs::directory_iterator())
                  : 0,
              0);
}

TEST_F(LoginTest, TheFieldHoldsTwentyCharactersOfItsAlphabet) {
    open();
    // Of these 25 letters the first 20, A to T, stay.
    type(u"ABCDEFGHIJKLMNOPQRSTUVWXY");
    EXPECT_EQ(fieldText(), "ABCDEFGHIJKLMNOPQRST");
    // By key down only the legal alphabet passes; text input refuses what
    // the user-name filter refuses.
    host.sounds.clear();
    // The field is full at this point and would refuse further characters whatever they were.
    setField("");
    // The character sits in the upper 16 bits and the key in the lower: 'b' over 'B' puts a small
    // b in the field.
    logic->KeyDown(uint32_t('!') << 16 | '1');
    logic->KeyDown(uint32_t('b') << 16 | 'B');
    logic->KeyDown(uint32_t('7') << 16 | '7');
    logic->TextInput(u'/');
    logic->TextInput(u'.');
    logic->TextInput(u'c');
    EXPECT_EQ(fieldText(), "b7c");
    EXPECT_EQ(host.sounds,
              (std::vector<int16_t>{kLoginRefusalSound, kLoginClickSound, kLoginClickSound,
                                    kLoginRefusalSound, kLoginRefusalSound, kLoginClickSound}));
}

// Each row lets one source win over those below it. The logged-in user beats Bob's last log-in,
// and Bob beats Ada although she is listed first. An empty last log-in counts as none, and "ada"
// coming before "Cy" shows that the order ignores case. With no source left, the default name
// shows.
TEST_F(LoginTest, TheNameShownFirst) {
    struct Case {
        const char* what;
        std::vector<std::string> users;
        const char* lastLogin;
        const char* loggedIn;
        const char* shown;
    };
    const Case cases[] = {
        {"the logged-in user, precomposed", {"Ada"}, "Bob", "Zoe\xCC\x81", "Zo\xC3\xA9"},
        {"the last one who logged in", {"Ada", "Bob"}, "Bob", nullptr, "Bob"},
        {"the first user", {"Cy", "ada"}, "", nullptr, "ada"},
        {"the default name", {}, nullptr, nullptr, "Your Name"},
    };
    for (const Case& c : cases) {
        // Users made for the row before would otherwise still be listed.
        fs::remove_all(users());
        for (const std::string& name : c.users)
            makeUser(name);
        RUserFile::SetAppValue(c.lastLogin ? plat::Value::string(c.lastLogin) : nullptr,
                               kLastLoginUserKey);
        // Assignment alone would build the new portfolio while the old one still lives on the same
        // paths.
        portfolio.reset();
        portfolio = std::make_unique<RPortfolio>(paths.get(), c.loggedIn);
        open();
        EXPECT_EQ(fieldText(), c.shown) << c.what;
    }
}

TEST_F(LoginTest, PickingAUserFromTheList) {
    makeUser("Ada");
    makeUser("bob");
    open();
    EXPECT_EQ(logic->Names(), (std::vector<std::string>{"Ada", "bob"}));
    // Rows count from one, so 2 is bob. A double click sets the top bit as well: 0x80000001 below
    // is one on row 1, Ada. A single selection only fills the field.
    logic->HandleMessage(kLoginMsgListSelection, 2);
    EXPECT_EQ(fieldText(), "bob");
    EXPECT_TRUE(host.replies.empty());
    // A double click logs in.
    logic->HandleMessage(kLoginMsgListSelection, int32_t(0x80000001u));
    EXPECT_EQ(host.replies, (std::vector<int16_t>{kLoginReplyLoggedIn}));
    EXPECT_STREQ(portfolio->UserName(), "Ada");
}

TEST_F(LoginTest, ThePointerMovesBetweenTheListAndTheField) {
    makeUser("Ada");
    makeUser("Bob");
    open();
    logic->HandleMessage(kLoginMsgListSelection, 2);
    logic->ReleaseInListArea();
    EXPECT_FALSE(field->IsActive());
    // Typing goes nowhere while the field is left.
    host.sounds.clear();
    logic->TextInput(u'x');
    EXPECT_EQ(host.sounds, (std::vector<int16_t>{kLoginRefusalSound}));
    // The point lies to the right of the text, so the caret lands behind "Bob" and the x is added
    // there. The x refused above left no trace, hence "Bobx" with a single x.
    logic->PressInNameArea({300, 15}, false, false);
    logic->ReleaseInNameArea();
    EXPECT_TRUE(field->IsActive());
    EXPECT_TRUE(logic->Selection().empty());
    logic->TextInput(u'x');
    EXPECT_EQ(fieldText(), "Bobx");
}

// The default name is only a placeholder: a click in the field takes all
// of it, and what is typed replaces it. A real name is clicked into as
// usual.
TEST_F(LoginTest, AClickOnThePlaceholderSelectsItSoTypingReplacesIt) {
    open();
    ASSERT_EQ(fieldText(), "Your Name");
    // Opening already selects the default name, so the field is left first; only then does the
    // click itself have to select it.
    logic->ReleaseInListArea();
    logic->PressInNameArea({300, 15}, false, false);
    logic->ReleaseInNameArea();
    type(u"Mia");
    EXPECT_EQ(fieldText(), "Mia");
    // The field now holds a real name, so the same click sets the caret at its end and the s is
    // added.
    logic->PressInNameArea({300, 15}, false, false);
    logic->ReleaseInNameArea();
    type(u"s");
    EXPECT_EQ(fieldText(), "Mias");
    logic->HandleMessage(kLoginMsgLogIn);
    EXPECT_EQ(host.replies, (std::vector<int16_t>{kLoginReplyLoggedIn}));
    EXPECT_STREQ(portfolio->UserName(), "Mias");
}

// With nothing typed the log-in button is dimmed; pressing it, or Return,
// says with the refusal sound why nothing happens.
TEST_F(LoginTest, AnEmptyNameIsRefusedWithTheSound) {
    open();
    setField("");
    // setField() does not reach the logic; without this call the button would not be brought up to
    // date.
    logic->FieldChanged();
    EXPECT_FALSE(logic->IsEnabled(kLoginButton));
    host.sounds.clear();
    logic->PressOnDisabledButton();
    logic->KeyDown(0x0D); // Return
    EXPECT_EQ(host.sounds, (std::vector<int16_t>{kLoginRefusalSound, kLoginRefusalSound}));
    EXPECT_TRUE(host.replies.empty());
}

TEST_F(LoginTest, EscapeCancelsOnlyACancellableDialog) {
    for (bool cancellable : {true, false}) {
        host.replies.clear();
        open(cancellable);
        EXPECT_EQ(logic->HiddenButton(),
                  cancellable ? kHiddenWhenCancellable : kHiddenWhenNotCancellable);
        // 27 is the Escape character, which arrives here as text input.
        logic->TextInput(27);
        EXPECT_EQ(host.replies, cancellable ? std::vector<int16_t>{kLoginReplyCancelled}
                                            : std::vector<int16_t>{});
    }
}

// ---- the administrator mode ---------------------------------------------------------------

TEST_F(LoginTest, AddingAUserKeepsThePortfoliosUser) {
    makeUser("Ada");
    portfolio->SetUser("Ada");
    open();
    enterAdministratorMode();
    setField("Zed");
    logic->FieldChanged();
    EXPECT_TRUE(logic->IsEnabled(kAddUserButton));
    // In administrator mode submitting adds the user and sends no reply, so the dialog stays open.
    logic->HandleMessage(kLoginMsgSubmit);
    EXPECT_TRUE(host.replies.empty());
    EXPECT_TRUE(fs::is_directory(users("Zed/Pictures")));
    EXPECT_EQ(logic->Names(), (std::vector<std::string>{"Ada", "Zed"}));
    EXPECT_STREQ(portfolio->UserName(), "Ada");
    // Making Zed's folders must not leave the user path pointing at Zed.
    EXPECT_EQ(paths->GetNavigationPath(Paths::kUserPath).path(), users("Ada"));
    // The same name in another case is already there.
    setField("ZED");
    logic->HandleMessage(kLoginMsgSubmit);
    EXPECT_EQ(host.alerts, (std::vector<std::string>{"FileStrings.nameAlreadyInList(ZED)/4"}));
    EXPECT_EQ(logic->Names().size(), 2u);
    // Selection() counts from zero, unlike the list messages: 1 is Zed, the entry that "ZED"
    // collides with.
    EXPECT_EQ(logic->Selection(), (std::vector<int>{1}));
}

TEST_F(LoginTest, TheFirstUserAddedBecomesThePortfoliosUser) {
    open();
    enterAdministratorMode();
    setField("Ada");
    logic->HandleMessage(kLoginMsgSubmit);
    EXPECT_EQ(logic->Names(), (std::vector<std::string>{"Ada"}));
    EXPECT_STREQ(portfolio->UserName(), "Ada");
    // Back to log-in mode: no one logged in, so no cancelling any more.
    logic.reset();
    // The new portfolio is given no user name, so no one is logged in, while Ada's folder stays on
    // disk to be found.
    portfolio.reset();
    portfolio = std::make_unique<RPortfolio>(paths.get());
    open();
    enterAdministratorMode();
    logic->HandleMessage(kLoginMsgBack);
    EXPECT_EQ(logic->GetMode(), RLoginLogic::kLogInMode);
    EXPECT_EQ(logic->HiddenButton(), kHiddenWhenNotCancellable);
    EXPECT_EQ(fieldText(), "Ada"); // the first user found
}

TEST_F(LoginTest, DeletingUsers) {
    for (const char* name : {"Ada", "Bob", "Cy"})
        makeUser(name);
    // Bob is the logged-in user; Ada is the last log-in and has preferences under her own name.
    // Deleting both thus covers everything a user leaves behind.
    portfolio->SetUser("Bob");
    RUserFile::SetAppValue(plat::Value::string("Ada"), kLastLoginUserKey);
    RUserFile::SetAppValue(plat::Value::dictionary({}), "Ada");
    open();
    enterAdministratorMode();
    logic->HandleMessage(kLoginMsgDelete); // nothing selected: nothing asked
    EXPECT_TRUE(host.confirmations.empty());
    logic->HandleMessage(kLoginMsgListSelection, indexOf("Ada"));
    // In administrator mode a second selection adds to the first instead of replacing it.
    logic->HandleMessage(kLoginMsgListSelection, indexOf("Bob"));
    EXPECT_TRUE(logic->IsEnabled(kDeleteUserButton));
    logic->HandleMessage(kLoginMsgDelete);
    EXPECT_EQ(host.confirmations, (std::vector<std::string>{"<several>"}));
    logic->HandleMessage(kLoginMsgDeleteAnswer, kLoginConfirmed);

    EXPECT_FALSE(fs::exists(users("Ada")));
    EXPECT_FALSE(fs::exists(users("Bob")));
    EXPECT_EQ(logic->Names(), (std::vector<std::string>{"Cy"}));
    EXPECT_EQ(lastLogin(), "");
    EXPECT_FALSE(RUserFile::CopyAppValue("Ada"));
    // The logged-in user was among them: her work is let go, she stays the
    // portfolio's user, and the dialog can no longer be cancelled.
    EXPECT_EQ(host.released, 1);
    EXPECT_TRUE(logic->CurrentUserDeleted());
    EXPECT_STREQ(portfolio->UserName(), "Bob");
    EXPECT_EQ(logic->HiddenButton(), kHiddenWhenNotCancellable);
    EXPECT_EQ(fieldText(), "");
    EXPECT_TRUE(logic->Selection().empty());
    EXPECT_TRUE(host.alerts.empty());
}

TEST_F(LoginTest, AFailingDeletionIsToldAndTheOthersAreDone) {
    for (const char* name : {"Ada", "Bob", "Cy"})
        makeUser(name);
    open();
    enterAdministratorMode();
    for (const char* name : {"Ada", "Bob", "Cy"})
        logic->HandleMessage(kLoginMsgListSelection, indexOf(name));
    // Bob's folder has become a plain file meanwhile: it cannot be deleted.
    fs::remove_all(users("Bob"));
    // The unnamed stream closes at the end of this statement, so the file is there before the
    // deletion runs.
    std::ofstream(users("Bob")) << "not a folder";
    // The answer alone starts the deletion of what is selected, without kLoginMsgDelete before it.
    logic->HandleMessage(kLoginMsgDeleteAnswer, kLoginConfirmed);
    EXPECT_EQ(host.alerts, (std::vector<std::string>{"RDeleter.DeleteUser_NoAccess(Bob)/4"}));
    // Only Bob stays listed. Cy, behind him in the list, is gone too, so the failure did not stop
    // the run.
    EXPECT_EQ(logic->Names(), (std::vector<std::string>{"Bob"}));
    EXPECT_FALSE(fs::exists(users("Ada")));
    EXPECT_FALSE(fs::exists(users("Cy")));
}

TEST_F(LoginTest, ADeletionNotConfirmedDeletesNothing) {
    makeUser("Ada");
    open();
    enterAdministratorMode();
    logic->HandleMessage(kLoginMsgListSelection, 1);
    logic->HandleMessage(kLoginMsgDelete);
    EXPECT_EQ(host.confirmations, (std::vector<std::string>{"Ada"}));
    // An answer other than kLoginConfirmed leaves both the folder and the name in the field alone.
    logic->HandleMessage(kLoginMsgDeleteAnswer, 1395);
    EXPECT_TRUE(fs::is_directory(users("Ada")));
    EXPECT_EQ(fieldText(), "Ada");
}

} // namespace
