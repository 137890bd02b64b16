#include "shell/login/RLoginSeams.h"

#include "documents/users/RPortfolio.h"
#include "framework/events/wkxStartup.h"
#include "framework/global/globals.h"
#include "platform/core/strings/StringTables.h"
#include "platform/fs/BundlePaths.h"
#include "shell/RAppSeams.h"
#include "shell/RApplication.h"
#include "shell/login/RDlgLogin.h"
#include "shell/modules/RSplash.h"

#include <memory>
#include <optional>

namespace Pictorion {

namespace {

// The one open log-in dialog; the application reads its answer and it goes.
std::unique_ptr<RDlgLogin>& openDialog() {
    static std::unique_ptr<RDlgLogin> dialog;
    return dialog;
}

// A dialog still open when the program ends (a quit from the log-in window)
// closes before the layers it draws from shut down, not with the statics.
bool gCloseAtExitRegistered = false;

void closeDialogAtExit() {
    gCloseAtExitRegistered = false;
    openDialog().reset();
}

// The localized default user name, "Your Name" when there is none.
std::string defaultUserName() {
    constexpr const char* kDefault = "Your Name";
    const std::optional<std::string> resources = plat::mainBundleResourcesPath();
    if (!resources) return kDefault;
    plat::StringTables tables(*resources, plat::preferredLanguages());
    const std::optional<std::string> name = tables.lookup(kLocalizableTable, kDefault);
    return name && !name->empty() ? *name : kDefault;
}

} // namespace

void InstallLoginSeams(RApplication& app) {
    RAppSeams& seams = AppSeams();
    seams.makeSplash = [] { return std::unique_ptr<RModule>(new RSplash()); };
    seams.portfolioUserName = [&app] { return app.GetPortfolio()->GetUserName(); };
    seams.loadPortfolioUser = [&app](const std::string& name) {
        app.GetPortfolio()->SetUser(name.c_str());
    };
    seams.clearPortfolioDocuments = [&app] {
        RPortfolio* portfolio = app.GetPortfolio();
        portfolio->SetDocument(nullptr);
        portfolio->SetClosedDocument(nullptr);
    };
    seams.openLoginDialog = [&app](uint32_t reply, int16_t value) {
        static const std::string name = defaultUserName();
        openDialog().reset();
        auto dialog = std::make_unique<RDlgLogin>(&app, reply, value != 0, *app.GetPortfolio(),
                                                  *app.GetPaths(), name);
        if (dialog->Open() != 0) return false;
        openDialog() = std::move(dialog);
        // Registered after the layers, so run before their shutdown.
        if (!gCloseAtExitRegistered) {
            gCloseAtExitRegistered = true;
            wkxAtExit(closeDialogAtExit);
        }
        return true;
    };
    seams.takeLoginAnswer = [](void* data, int16_t* extra) -> int16_t {
        std::unique_ptr<RDlgLogin>& dialog = openDialog();
        if (!dialog || data != static_cast<RDlgBase*>(dialog.get())) {
            if (extra) *extra = 0;
            return kLoginReplyCancelled;
        }
        const int16_t value = dialog->ReplyValue();
        if (extra) *extra = dialog->CurrentUserDeleted() ? 1 : 0;
        dialog.reset();
        return value;
    };
}

} // namespace Pictorion
