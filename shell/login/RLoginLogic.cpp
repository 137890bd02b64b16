/*
 * Decides what typing, list clicks and buttons mean in the log-in dialog, in two modes: logging
 * in, and administration, where users are added and deleted. Messages and keys lead to Submit,
 * LogInButton or ListSelected; names from the field pass CheckName and TakeName before the
 * portfolio sees them. Results go into the reply, the enabled buttons, the selection and the first
 * line, and the host is told with Changed to read them. Open must run first: it fills the user
 * list, the alphabet and the administrator's name that the rest relies on.
 */
#include "shell/login/RLoginLogic.h"

#include "documents/folders/EnumPath.h"
#include "documents/folders/Paths.h"
#include "documents/prefs/RUserFile.h"
#include "documents/users/RPortfolio.h"
#include "documents/users/UserNames.h"

#include "framework/global/globals.h"
#include "framework/memory/memPtr.h"
#include "interface/keys/EditKeyFilters.h"
#include "platform/core/String.h"

#include <algorithm>
#include <cctype>
#include <strings.h>

namespace Pictorion {

namespace {

constexpr const char* kFileStrings = "FileStrings";
constexpr const char* kDeleterStrings = "RDeleter";
constexpr int16_t kAlertNotice = 4;
constexpr int16_t kAlertPlain = 0;
// Bit 31 of a list message's value; the rest is the line counted from 1.
constexpr int32_t kDoubleClickBit = int32_t(0x80000000u);
constexpr size_t kMaxAlphabetBytes = 256;

// Key codes of the key-down word and character codes of text input.
constexpr uint8_t kKeyReturn = 0x0D, kKeyBackspace = 0x08, kKeyDelete = 0x2E;
constexpr uint8_t kKeyLeft = 0x25, kKeyRight = 0x27, kKeyPageUp = 0x21, kKeyPageDown = 0x22;
constexpr char16_t kCharEnter = 3, kCharReturn = 13, kCharEscape = 27;
constexpr char16_t kCharPageUp = 11, kCharPageDown = 12, kCharUp = 30, kCharDown = 31;

// Removes spaces alone, not tabs: "  Ann Lee " becomes "Ann Lee", and a text of nothing but spaces
// becomes empty.
std::string trimSpaces(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Compares byte by byte, so in the C locale just A to Z match their small letters; accented
// letters must agree exactly.
bool equalIgnoringCase(const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

std::string lowerCase(std::string text) {
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Control characters that go to the field without being checked against the name filter.
bool isEditingCharacter(char16_t c) {
    return c == 8 || c == 127 || c == 28 || c == 29 || c == 1 || c == 4;
}

} // namespace

// Keeps references to the host, portfolio, paths and field, which must all outlive this object.
RLoginLogic::RLoginLogic(RLoginHost& host, RPortfolio& portfolio, Paths& paths, Editor& field,
                         bool cancellable, std::string defaultName)
    : host_(host), portfolio_(portfolio), paths_(paths), field_(field),
      defaultName_(std::move(defaultName)),
      hidden_(cancellable ? kHiddenWhenCancellable : kHiddenWhenNotCancellable) {}

void RLoginLogic::Open() {
    mode_ = kLogInMode;
    // The users: the visible sub-folders of the users' folder, precomposed.
    EnumPath enumerator;
    char** listed =
        enumerator.Enumerate(paths_.GetNavigationPath(Paths::kUsersPath), EnumPath::kFolders);
    found_.clear();
    // `listed` may be null, which leaves the list empty. Folders whose name starts with a dot are
    // skipped, and CheckName refuses such names too.
    for (int32_t i = 0; listed && i < enumerator.Count(); ++i)
        if (listed[i][0] != '.') found_.push_back(MakeUserKey(listed[i]));
    EnumPath::FreeNames(listed, enumerator.Count());
    // InsertSorted uses the same comparison and relies on this order.
    std::sort(found_.begin(), found_.end(), [](const std::string& a, const std::string& b) {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    });
    // names_ is the list on show and grows as users are added. found_ keeps the users met here,
    // less the deleted ones, and supplies the name for BackToLogIn.
    names_ = found_;

    // The name shown first.
    std::string name;
    // Each source is tried while the name is still empty: the current user, the last one logged
    // in, the first in the list, then the default name.
    if (portfolio_.HasUser()) name = MakeUserKey(portfolio_.UserName());
    if (name.empty())
        if (plat::ValueRef last = RUserFile::CopyAppValue(kLastLoginUserKey))
            name = last->asUTF8().value_or("");
    if (name.empty() && !found_.empty()) name = found_.front();
    if (name.empty()) name = defaultName_;
    field_.SetTextUTF8(name.data(), name.size(), false, false);
    field_.Activate();
    field_.SelectAll();

    tString alphabet;
    GetLocalizedString(alphabet, "LoginAlphabet", "LegalAlphabet");
    const std::string bytes = alphabet.cfString() ? alphabet.cfString()->utf8() : std::string();
    // Kept as UTF-16 units so that LegalCharacter can search for a typed character directly.
    // CutUTF8 limits the text to 256 bytes first.
    alphabet_ = plat::String::fromUTF8(CutUTF8(bytes, kMaxAlphabetBytes)).units();

    administrator_ = kAdministratorNameDefault;
    // A blank setting keeps the default. An empty administrator name would match nothing, as
    // IsAdministratorName turns down empty input, and administrator mode could not be entered.
    if (plat::ValueRef setting = RUserFile::CopyAppValue(kAdministratorNameKey))
        if (std::optional<std::string> text = setting->asUTF8(); text && !trimSpaces(*text).empty())
            administrator_ = trimSpaces(*text);
    // Comes after the administrator's name is known, because the button's state depends on
    // comparing with it.
    FieldChanged();
    host_.Changed();
}

// A button that was never set counts as enabled.
bool RLoginLogic::IsEnabled(int16_t bitmapId) const {
    auto found = enabled_.find(bitmapId);
    return found == enabled_.end() || found->second;
}

void RLoginLogic::Enable(int16_t bitmapId, bool on) {
    enabled_[bitmapId] = on;
}

void RLoginLogic::SetReply(int16_t value) {
    // Stored before the host is told, since the owner may read the value as soon as the reply
    // arrives.
    reply_ = value;
    host_.Reply(value);
}

bool RLoginLogic::IsAdministratorName(const std::string& trimmed) const {
    return !trimmed.empty() && lowerCase(trimmed) == lowerCase(administrator_);
}

// ---- checking a name ----------------------------------------------------------------------

RLoginLogic::Checked RLoginLogic::CheckName(std::string* out) {
    size_t count = 0;
    // The block belongs to this method: it is copied into a string and then freed. A null block is
    // treated as an empty text.
    char* block = field_.CopyTextAsFileName(0, &count);
    std::string text = block ? std::string(block, count) : std::string();
    if (block) memFreePtr(block);
    // Measured in bytes before trimming, so outer spaces count and an accented letter counts as
    // more than one.
    if (text.size() > kLoginNameMaxBytes) {
        host_.Alert(nullptr, "User name is too long", {}, kAlertNotice);
        return Checked::kRefused;
    }
    const std::string name = trimSpaces(text);
    if (name.empty()) return Checked::kIgnored;
    // A name must be one folder name: a pasted "a/b" or ".." is refused
    // like a typed one. The name goes on in precomposed form.
    std::string normalized;
    if (name[0] == '.' || !IsValidUserName(name, &normalized)) {
        host_.Alert(kFileStrings, "CantLogin_InvalidName", MakeUserKey(name), kAlertPlain);
        return Checked::kRefused;
    }
    // Tested after the validity check, so an administrator name that is no valid user name is
    // refused above.
    if (IsAdministratorName(name)) return Checked::kAdministrator;
    // The default name is a placeholder, not a user; it is refused in either form with the sound
    // alone. `out` is written just for a name that passes everything.
    if (name == defaultName_ || normalized == defaultName_) {
        host_.PlaySound(kLoginRefusalSound);
        return Checked::kRefused;
    }
    *out = normalized;
    return Checked::kName;
}

int RLoginLogic::FindName(const std::string& name) const {
    // Counts from 1 so that 0 can mean "not found": with "Ann" and "Ben" listed, "ben" gives 2.
    // Among equal names the last one wins.
    int found = 0;
    for (size_t i = 0; i < names_.size(); ++i)
        if (equalIgnoringCase(names_[i], name)) found = int(i) + 1;
    return found;
}

void RLoginLogic::SelectOnly(int index) {
    selection_.assign(1, index);
    if (index < top_)
        top_ = index;
    else if (index >= top_ + visible_)
        top_ = index - visible_ + 1;
}

void RLoginLogic::InsertSorted(const std::string& name) {
    // The name goes before the first one that is not smaller, or at the end when there is none.
    auto at = std::find_if(names_.begin(), names_.end(), [&](const std::string& held) {
        return strcasecmp(held.c_str(), name.c_str()) >= 0;
    });
    names_.insert(at, name);
}

// ---- submitting -------------------------------------------------------------------------------

bool RLoginLogic::TakeName(std::string* name, bool* listed) {
    // `name` and `listed` hold a result just when this returns true. A refused name needs no sound
    // here, because CheckName has already told the user.
    switch (CheckName(name)) {
    case Checked::kIgnored:
        // No name: the child hears why nothing happens.
        host_.PlaySound(kLoginRefusalSound);
        return false;
    case Checked::kRefused:
        return false;
    case Checked::kAdministrator:
        // In administrator mode the administrator's name does nothing: it is neither added nor
        // does it enter the mode again.
        if (mode_ == kLogInMode) EnterAdministratorMode();
        return false;
    case Checked::kName:
        break;
    }
    const int index = FindName(*name);
    // A name that is already selected leaves the selection alone, so several chosen users are not
    // reduced to one.
    if (index && std::find(selection_.begin(), selection_.end(), index - 1) == selection_.end())
        SelectOnly(index - 1);
    *listed = index != 0;
    return true;
}

void RLoginLogic::Submit() {
    std::string name;
    bool listed = false;
    if (!TakeName(&name, &listed)) return;
    // Adding needs a new name; logging in accepts both listed and unlisted ones.
    if (listed && mode_ == kAdministratorMode) {
        host_.Alert(kFileStrings, "nameAlreadyInList", name, kAlertNotice);
        return;
    }
    if (mode_ == kLogInMode) {
        portfolio_.SetUserName(name.c_str());
        SetReply(kLoginReplyLoggedIn);
        host_.LoggedIn();
        return;
    }
    // Adding: the new user's folders are made, then the portfolio goes back
    // to the user it had, so that nothing later is written for the new one.
    const std::string previous = portfolio_.GetUserName();
    portfolio_.SetUserName(name.c_str());
    field_.SelectAll();
    InsertSorted(name);
    // A size of 1 means the list was empty before: the first user added becomes the portfolio's
    // user instead of the previous one being put back.
    if (names_.size() == 1)
        portfolio_.SetUser(name.c_str());
    else
        portfolio_.SetUserName(previous.c_str());
    host_.Changed();
}

void RLoginLogic::LogInButton() {
    // In administrator mode the button just gives the field the focus.
    if (mode_ != kLogInMode) {
        field_.Activate();
        return;
    }
    field_.Activate();
    std::string name;
    bool listed = false;
    if (!TakeName(&name, &listed)) return;
    // The user is switched before the documents are dropped and the reply goes out, so the owner
    // finds the new user in place.
    portfolio_.SetUser(name.c_str());
    host_.DropSlideShows();
    SetReply(kLoginReplyLoggedIn);
    host_.LoggedIn();
    // Stored for the next Open, which offers this name when the portfolio has no user.
    if (portfolio_.HasUser())
        RUserFile::SetAppValue(plat::Value::string(portfolio_.GetUserName()), kLastLoginUserKey);
}

// ---- the two modes ----------------------------------------------------------------------------

void RLoginLogic::EnterAdministratorMode() {
    multiple_ = true;
    mode_ = kAdministratorMode;
    // The administrator's name is still in the field; selecting it lets the next typing replace
    // it. Both buttons stay off until there is a name to add or a selection to delete.
    field_.SelectAll();
    Enable(kAddUserButton, false);
    Enable(kDeleteUserButton, false);
    host_.Changed();
}

void RLoginLogic::BackToLogIn() {
    // With no user to return to, cancelling is no longer offered; TextInput then ignores Escape as
    // well.
    if (!portfolio_.HasUser()) hidden_ = kHiddenWhenNotCancellable;
    mode_ = kLogInMode;
    multiple_ = false;
    selection_.clear();
    const std::string& name = found_.empty() ? defaultName_ : found_.front();
    field_.SetTextUTF8(name.data(), name.size(), true, false);
    field_.Activate();
    field_.SelectAll();
    // Needs the new mode_, which decides which button follows the field and whether the
    // administrator's name enables it.
    FieldChanged();
    host_.Changed();
}

void RLoginLogic::FieldChanged() {
    const int16_t button = FieldButton();
    const std::string text = trimSpaces(field_.TextUTF8());
    if (text.empty())
        Enable(button, false);
    else if (IsAdministratorName(text))
        Enable(button, mode_ == kLogInMode);
    else
        Enable(button, true);
}

void RLoginLogic::ListSelected(int32_t value) {
    const bool doubleClick = (value & kDoubleClickBit) != 0;
    // 0x80000003 is a double click on index 2. A value of 0 gives -1 and is dropped with
    // everything past the end.
    const int index = int(value & ~kDoubleClickBit) - 1;
    if (index < 0 || index >= int(names_.size())) return;
    auto held = std::find(selection_.begin(), selection_.end(), index);
    // Single selection replaces the line. Multiple selection toggles it, except that a double
    // click leaves a selected line selected.
    if (!multiple_)
        selection_.assign(1, index);
    else if (held == selection_.end())
        selection_.push_back(index);
    else if (!doubleClick)
        selection_.erase(held);
    const std::string& name = names_[size_t(index)];
    if (!name.empty()) {
        field_.SetTextUTF8(name.data(), name.size(), true, false);
        field_.SelectAll();
    }
    if (mode_ == kAdministratorMode) {
        // Comes after the text was set, so it has the last word over a FieldChanged that the new
        // text may set off. The name is from the list, so there is nothing to add.
        Enable(kAddUserButton, false);
        Enable(kDeleteUserButton, !selection_.empty());
    } else {
        Enable(kLoginButton, true);
        // Logs in through the field, which now holds the clicked name, so the usual checks apply.
        if (doubleClick) LogInButton();
    }
    host_.Changed();
}

// ---- deleting users ---------------------------------------------------------------------------

void RLoginLogic::AskToDelete() {
    if (selection_.empty()) return;
    // A single user is asked about by name; for several the host gets null.
    if (selection_.size() == 1)
        host_.ConfirmDelete(&names_[size_t(selection_.front())]);
    else
        host_.ConfirmDelete(nullptr);
}

void RLoginLogic::DeleteAnswer(int32_t result) {
    const bool confirmed = result == kLoginConfirmed;
    if (confirmed) {
        // Names are gathered before anything is erased, because each erasure moves the indices
        // behind it. Indices outside the list are skipped.
        std::vector<std::string> chosen;
        for (auto it = selection_.rbegin(); it != selection_.rend(); ++it)
            if (*it >= 0 && *it < int(names_.size())) chosen.push_back(names_[size_t(*it)]);
        for (const std::string& name : chosen) {
            // The user's open work is released before the folder is deleted.
            if (portfolio_.HasUser() && MakeUserKey(name) == portfolio_.GetUserKey()) {
                host_.ReleaseUserWork();
                currentUserDeleted_ = true;
            }
            // The logged-in user stays the portfolio's user; every failure
            // is told, and the others are still deleted.
            if (paths_.DeleteUserFolder(name.c_str()) != 0) {
                host_.Alert(kDeleterStrings, "DeleteUser_NoAccess", name, kAlertNotice);
                continue;
            }
            // Otherwise the next Open would offer the deleted user's name. Both sides go through
            // MakeUserKey so that they compare in the same form.
            if (plat::ValueRef last = RUserFile::CopyAppValue(kLastLoginUserKey))
                if (last->asUTF8() && MakeUserKey(*last->asUTF8()) == MakeUserKey(name))
                    RUserFile::SetAppValue(plat::Value::string(""), kLastLoginUserKey);
            RUserFile::SetAppValue(nullptr, MakeUserKey(name));
            // The name came from names_, so FindName gives at least 1 here. found_ may lack it,
            // when the user was added in this dialog, and then stays as it is.
            names_.erase(names_.begin() + (FindName(name) - 1));
            found_.erase(std::remove(found_.begin(), found_.end(), name), found_.end());
            hidden_ = kHiddenWhenNotCancellable;
        }
        // The remaining indices refer to the list before the deletions and must not be used again.
        selection_.clear();
        field_.SetTextUTF8("", 0, true, false);
        FieldChanged();
    }
    // Runs for a refusal too, which keeps the selection and just returns the focus to the field.
    field_.Activate();
    host_.Changed();
}

// ---- messages and input -----------------------------------------------------------------------

void RLoginLogic::HandleMessage(uint32_t message, int32_t value) {
    // 240 to 243 are the dialog's cut, copy, paste and select-all messages. Cut and paste alter
    // the text, so the button is checked again.
    switch (message) {
    case 240:
        field_.Cut();
        FieldChanged();
        break;
    case 241:
        field_.Copy();
        break;
    case 242:
        field_.Paste();
        FieldChanged();
        break;
    case 243:
        field_.SelectAll();
        break;
    case kLoginMsgCancel:
        SetReply(kLoginReplyCancelled);
        break;
    case kLoginMsgLogIn:
        LogInButton();
        break;
    case kLoginMsgQuit:
        SetReply(kLoginReplyQuit);
        break;
    case kLoginMsgBack:
        BackToLogIn();
        break;
    case kLoginMsgSubmit:
        Submit();
        break;
    case kLoginMsgDelete:
        AskToDelete();
        break;
    case kLoginMsgDeleteAnswer:
        DeleteAnswer(value);
        break;
    case kLoginMsgListSelection:
        ListSelected(value);
        break;
    default:
        break;
    }
}

bool RLoginLogic::LegalCharacter(char16_t c) const {
    return alphabet_.find(c) != std::u16string::npos;
}

void RLoginLogic::ScrollBy(int lines) {
    // The last top line that still fills the list: 12 names and 5 lines give 7, so a page down
    // from 5 stops at 7. With fewer names than lines it is 0.
    const int last = std::max(0, int(names_.size()) - visible_);
    top_ = std::clamp(top_ + lines, 0, last);
    host_.Changed();
}

void RLoginLogic::FieldKey(char16_t c) {
    host_.PlaySound(kLoginClickSound);
    field_.KeyDown(&c, 1);
    FieldChanged();
}

void RLoginLogic::KeyDown(uint32_t keyWord) {
    // Bits 0 to 7 hold the key code and bits 16 to 23 the character: 0x00610041 is key 0x41 with
    // 'a'.
    const uint8_t key = uint8_t(keyWord & 0xFF);
    const char16_t c = char16_t((keyWord >> 16) & 0xFF);
    // Tested before the focus, so Return submits even when the field is inactive.
    if (key == kKeyReturn) {
        Submit();
        return;
    }
    if (!field_.IsActive()) {
        host_.PlaySound(kLoginRefusalSound);
        return;
    }
    if (key == kKeyPageUp || key == kKeyPageDown) {
        ScrollBy(key == kKeyPageUp ? -visible_ : visible_);
        return;
    }
    const bool editing =
        key == kKeyBackspace || key == kKeyDelete || key == kKeyLeft || key == kKeyRight;
    // Editing keys pass without a legal character; any other key needs one from the alphabet.
    if (!editing && !(c != 0 && LegalCharacter(c))) {
        host_.PlaySound(kLoginRefusalSound);
        return;
    }
    host_.PlaySound(kLoginClickSound);
    field_.InsertChar(keyWord);
    FieldChanged();
}

void RLoginLogic::TextInput(char16_t c) {
    // In administrator mode Return is used up without effect here; there KeyDown's Return adds the
    // user.
    if (c == kCharReturn || c == kCharEnter) {
        if (mode_ == kLogInMode) LogInButton();
        return;
    }
    if (c == kCharEscape) {
        // hidden_ tells whether cancelling is offered, so Escape works just when the Cancel reply
        // is allowed.
        if (hidden_ == kHiddenWhenCancellable) HandleMessage(kLoginMsgCancel);
        return;
    }
    if (!field_.IsActive()) {
        host_.PlaySound(kLoginRefusalSound);
        return;
    }
    switch (c) {
    case kCharPageUp:
        ScrollBy(-visible_);
        return;
    case kCharPageDown:
        ScrollBy(visible_);
        return;
    case kCharUp:
        ScrollBy(-1);
        return;
    case kCharDown:
        ScrollBy(1);
        return;
    default:
        break;
    }
    // The filter gets a copy, so whatever it does to the character, the field receives the one
    // typed. A result of 0 accepts it.
    char16_t probe = c;
    if (isEditingCharacter(c) || UserNameKeyFilter(nullptr, 0, &probe, 0) == 0) {
        FieldKey(c);
        return;
    }
    host_.PlaySound(kLoginRefusalSound);
}

void RLoginLogic::PressInNameArea(dcPoint point, bool modifier, bool triple) {
    field_.Activate();
    // The default name is a placeholder: a click takes all of it, so that
    // typing replaces it.
    if (field_.TextUTF8() == defaultName_)
        field_.SelectAll();
    else if (triple)
        field_.SelectParagraphAt(point);
    else if (modifier)
        field_.SelectWordAt(point);
    else
        field_.Click(point);
}

void RLoginLogic::PressOnDisabledButton() {
    host_.PlaySound(kLoginRefusalSound);
}

void RLoginLogic::ReleaseInNameArea() {
    field_.MouseUp();
    // A click in the name field gives up the list selection, which leaves nothing to delete.
    selection_.clear();
    if (mode_ == kAdministratorMode) Enable(kDeleteUserButton, false);
    host_.Changed();
}

void RLoginLogic::ReleaseInListArea() {
    // The selection collapses to its end and the focus goes. Until the field is active again,
    // typed characters get the refusal sound.
    field_.SetSelection(field_.SelectionEnd(), field_.SelectionEnd());
    field_.Deactivate();
}

} // namespace Pictorion
