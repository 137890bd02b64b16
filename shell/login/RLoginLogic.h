#pragma once
// What the log-in dialog does with the name a child types or picks: checks
// it, logs in under it (the portfolio's user, with the user's folders), and
// in the administrator mode adds and deletes users. The dialog draws the
// field, the user list and the two button sets and hands their events here;
// what needs the rest of the program goes through RLoginHost.

#include "text/editor/Editor.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Pictorion {

class Paths;
class RPortfolio;

// The dialog's reply values.
constexpr int16_t kLoginReplyCancelled = 0;
constexpr int16_t kLoginReplyLoggedIn = 1704;
constexpr int16_t kLoginReplyQuit = 1502;
// Button messages.
constexpr uint32_t kLoginMsgCancel = 1395;
constexpr uint32_t kLoginMsgLogIn = 1500;
constexpr uint32_t kLoginMsgQuit = 1502;
constexpr uint32_t kLoginMsgBack = 1603;
constexpr uint32_t kLoginMsgSubmit = 1604;
constexpr uint32_t kLoginMsgDelete = 1606;
constexpr uint32_t kLoginMsgDeleteAnswer = 1701;
constexpr uint32_t kLoginMsgListSelection = 18355;
// The confirmation's yes.
constexpr int16_t kLoginConfirmed = 1396;
// Bitmap ids of the buttons the dialog switches.
constexpr int16_t kLoginButton = 7616;
constexpr int16_t kAddUserButton = 7624;
constexpr int16_t kDeleteUserButton = 7628;
constexpr int16_t kHiddenWhenCancellable = 7632;
constexpr int16_t kHiddenWhenNotCancellable = 7660;
// Sounds: a key click, and a refusal.
constexpr int16_t kLoginClickSound = 7600;
constexpr int16_t kLoginRefusalSound = 31503;
// The field holds at most this many characters.
constexpr uint16_t kLoginNameMaxLength = 20;
// The field's text is read in file-name form up to this many bytes.
constexpr size_t kLoginNameMaxBytes = 511;
// The global setting that holds the administrator name.
inline constexpr const char* kAdministratorNameKey = "AdministratorName";
inline constexpr const char* kAdministratorNameDefault = "plumtreefox";
inline constexpr const char* kLastLoginUserKey = "LastLoginUser";

class RLoginHost {
  public:
    virtual ~RLoginHost() = default;
    // A sound of the dialog (the host plays the refusal only while tool
    // sounds are on, else beeps).
    virtual void PlaySound(int16_t id) = 0;
    // An alert of a text of a string table, its "$username$" the name.
    virtual void Alert(const char* table, const char* key, const std::string& userName,
                       int16_t kind) = 0;
    // The dialog answers its owner.
    virtual void Reply(int16_t value) = 0;
    // Opens the delete confirmation, for one named user or several; its
    // answer comes back as DeleteAnswer.
    virtual void ConfirmDelete(const std::string* onlyName) = 0;
    // The logged-in user is being deleted: the easel's canvas and the
    // slide-show builder let go of the user's work.
    virtual void ReleaseUserWork() {}
    // A log-in: the application's logged-in flag and its per-user state.
    virtual void LoggedIn() {}
    // The portfolio's open slide show and the kept-aside one are dropped.
    virtual void DropSlideShows() {}
    // The list, the buttons or the mode changed: draw them again.
    virtual void Changed() {}
};

class RLoginLogic {
  public:
    enum Mode : int16_t { kAdministratorMode = 0, kLogInMode = 1 };

    // The field is the dialog's, set up with the user-name filter and the
    // length limit. `defaultName` is the default user name.
    RLoginLogic(RLoginHost& host, RPortfolio& portfolio, Paths& paths, Editor& field,
                bool cancellable, std::string defaultName);

    // Lists the users, fills and selects the field, reads the alphabet and
    // the administrator name.
    void Open();

    // ---- what the dialog hands on ----
    void HandleMessage(uint32_t message, int32_t value = 0);
    // Key down: the key code in bits 0-7, the character in bits 16-23.
    void KeyDown(uint32_t keyWord);
    // Text input: one character code.
    void TextInput(char16_t c);
    // The field's text changed.
    void FieldChanged();
    // A press in the name area activates the field and places the caret,
    // or selects the word (with a modifier) or the line (a triple click);
    // a release there clears the list selection; a release in the list
    // area leaves the field.
    // While the field shows the default name, any press in it selects the
    // whole name.
    void PressInNameArea(dcPoint point, bool modifier, bool triple);
    // A press on a dimmed button of the current set (the log-in button
    // without a name): the refusal sound.
    void PressOnDisabledButton();
    void ReleaseInNameArea();
    void ReleaseInListArea();

    // ---- state the dialog shows ----
    Mode GetMode() const { return mode_; }
    int16_t HiddenButton() const { return hidden_; }
    bool CurrentUserDeleted() const { return currentUserDeleted_; }
    const std::vector<std::string>& Names() const { return names_; }
    const std::vector<int>& Selection() const { return selection_; }
    bool MultipleSelection() const { return multiple_; }
    // Whether a button (by bitmap id) is enabled; true until one is switched.
    bool IsEnabled(int16_t bitmapId) const;
    std::optional<int16_t> ReplyValue() const { return reply_; }
    // The list's first shown line, moved to keep a selection in view.
    int TopIndex() const { return top_; }
    void SetVisibleCount(int count) { visible_ = count; }

  private:
    enum class Checked { kIgnored, kRefused, kAdministrator, kName };
    Checked CheckName(std::string* out);
    // A checked name, selected in the list when it is there; false when
    // there is none to take (the administrator name switches modes).
    bool TakeName(std::string* name, bool* listed);
    void Submit();
    void LogInButton();
    void EnterAdministratorMode();
    void BackToLogIn();
    void ListSelected(int32_t value);
    void AskToDelete();
    void DeleteAnswer(int32_t result);
    // 1-based index of the name in the list (case-insensitive, last wins); 0.
    int FindName(const std::string& name) const;
    void SelectOnly(int index);
    void InsertSorted(const std::string& name);
    void Enable(int16_t bitmapId, bool on);
    void SetReply(int16_t value);
    void FieldKey(char16_t c);
    bool LegalCharacter(char16_t c) const;
    void ScrollBy(int lines);
    int16_t FieldButton() const { return mode_ == kLogInMode ? kLoginButton : kAddUserButton; }
    bool IsAdministratorName(const std::string& trimmed) const;

    RLoginHost& host_;
    RPortfolio& portfolio_;
    Paths& paths_;
    Editor& field_;
    std::string defaultName_;
    std::string administrator_;
    std::u16string alphabet_;
    Mode mode_ = kLogInMode;
    int16_t hidden_;
    bool currentUserDeleted_ = false;
    std::vector<std::string> found_; // the names found at open
    std::vector<std::string> names_;
    std::vector<int> selection_; // 0-based, in the order selected
    bool multiple_ = false;
    std::map<int16_t, bool> enabled_;
    std::optional<int16_t> reply_;
    int top_ = 0;
    int visible_ = 6;
};

} // namespace Pictorion
