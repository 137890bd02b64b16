#include "shell/RAppSeams.h"
#include "shell/alerts/RAlertFrontEnd.h"

#include "documents/users/CurrentUser.h"
#include "documents/users/UserNames.h"
#include "framework/events/RMessage.h"
#include "framework/files/files.h"
#include "frameworks/upcheck/Upcheck.h"
#include "platform/fs/UserFolders.h"

namespace Pictorion {

namespace {

// A picture without a document file, until the portfolio makes real ones.
class PlaceholderPage final : public RCurrentPage {
  public:
    fileSpec GetFile() const override { return fileSpec(); }
    void UpdateEditMenu() override {}
};

// A screen that is not there yet: its name, and the quit messages.
class StandInScreen final : public RModule {
  public:
    // It has no content file of its own to open or close.
    explicit StandInScreen(const char* name) : RModule(name) { SetContentOpen(false); }
    int16_t Open() override { return 0; }
    void ListenToMessage(RMessage& message, int) override {
        if (message.messageId == kStandInQuitEasel || message.messageId == kStandInQuitPicker)
            RequestQuit();
    }
    static constexpr uint32_t kStandInQuitEasel = 268, kStandInQuitPicker = 107;
};

// The user given at log-in, as the preferences and the folder layout ask,
// until the portfolio does.
class StandInUser final : public RCurrentUser {
  public:
    std::string GetUserName() const override { return name; }
    std::string GetUserKey() const override { return MakeUserKey(name); }
    bool ContainsDocument(const std::string&) const override { return false; }
    std::string name;
};

StandInUser& standInUser() {
    static StandInUser user;
    return user;
}

RAppSeams standIns() {
    RAppSeams s;
    s.makePicker = [] { return std::unique_ptr<RModule>(new StandInScreen("Picker")); };
    s.makeEasel = [] { return std::unique_ptr<RModule>(new StandInScreen("Easel")); };
    s.makePlayer = [] { return std::unique_ptr<RModule>(new StandInScreen("SlideShow")); };
    s.makeSplash = [] { return std::unique_ptr<RModule>(new StandInScreen("Splash")); };
    s.isValidUserName = [](const std::string& name) { return IsValidUserName(name); };
    s.portfolioUserName = [] { return standInUser().name; };
    s.loadPortfolioUser = [](const std::string& name) {
        standInUser().name = name;
        SetCurrentUser(&standInUser());
    };
    s.accountUserName = [] { return plat::accountUserName(); };
    s.newUntitledPage = []() -> RPageRef { return std::make_shared<PlaceholderPage>(); };
    // An existing file counts as opened until documents can be opened.
    s.openDocument = [](const std::string& path) {
        const fileSpec file(path.c_str(), fileEncodingPOSIX);
        return int16_t(file.isValid() && fileExists(file) == 0 ? 0 : 1);
    };
    s.checkForUpdates = [](const std::string& address, const std::string& object) {
        CFUCheckForUpdates(address, object);
    };
    s.runAlertWithCheckBox = [](const tString& checkBox, const tString& text, int16_t kind) {
        return VDriverRunAlertWithCheckBox(&checkBox, text, kind, 0, nullptr, 0, 0);
    };
    return s;
}

RAppSeams& installed() {
    static RAppSeams seams = standIns();
    return seams;
}

} // namespace

RAppSeams& AppSeams() {
    return installed();
}

void ResetAppSeams() {
    if (GetCurrentUser() == &standInUser()) SetCurrentUser(nullptr);
    standInUser().name.clear();
    installed() = standIns();
}

} // namespace Pictorion
