/*
 * Runs one update check at a time and turns its answer into a sheet. checkNow binds the checker's
 * two calls, registers for the completed and failed notices, then starts the check. Either notice
 * goes through reset, which stops the listening, and on to makeSheet, which keeps the sheet in
 * whatSheet_. sheetEnded acts on the button and may start another check with the kept defaults_.
 */
#include "plugins/prefdeck/PrefdeckUpdates.h"

#include "frameworks/upcheck/Upcheck.h"
#include "platform/core/Log.h"
#include "platform/core/bundle/Bundle.h"
#include "plugins/prefdeck/PrefdeckChecks.h"

#include <cctype>

using namespace plat;

namespace prefdeck {

namespace {

// No dictionary, no key and a value without text all give an empty string, so callers need only
// one test.
std::string textOf(const ValueRef& dictionary, const char* key) {
    ValueRef v = dictionary ? dictionary->get(key) : nullptr;
    auto s = v ? v->asUTF8() : std::nullopt;
    return s ? *s : std::string();
}

bool isObject(const Notification& n) {
    const std::string* object = std::get_if<std::string>(&n.object);
    return object && *object == kUpdateCheckObject;
}

} // namespace

bool isSecureDownloadAddress(const std::string& address) {
    static constexpr char kScheme[] = "https://";
    if (address.size() <= sizeof kScheme - 1) return false;
    for (size_t i = 0; i + 1 < sizeof kScheme; ++i)
        if (std::tolower(uint8_t(address[i])) != kScheme[i]) return false;
    // The cast keeps bytes above 0x7F, as in UTF-8 text, from comparing as negative and being
    // refused as control characters.
    for (char c : address)
        if (uint8_t(c) <= ' ' || c == 0x7F) return false;
    return true;
}

UpdateFunctions bindUpdateFunctions(const std::filesystem::path& bundleFolder, const ValueRef& info) {
    UpdateFunctions functions;
    const std::string relative = textOf(info, "UpcheckFrameworkPath");
    // With an empty folder the joined path would be relative to the current directory, so that is
    // refused as well.
    if (relative.empty() || bundleFolder.empty()) return functions;
    Status status = kStatusOK;
    auto code = SharedCode::open(bundleFolder / relative, &status);
    if (!code) {
        logf(LogLevel::Warning, "preferences: the update checker is not loaded (%d)", int(status));
        return functions;
    }
    functions.check = reinterpret_cast<int (*)(const char*, const char*)>(
        code->function(kCFUCheckForUpdatesSymbol));
    functions.terminate = reinterpret_cast<void (*)()>(code->function(kCFUTerminateCheckForUpdatesSymbol));
    return functions;
}

UpdateCheck::UpdateCheck(NotificationCenter& center) : center_(center) {}

UpdateCheck::~UpdateCheck() = default;

bool UpdateCheck::bind() {
    // A failed bind is not remembered: the next press asks the binder again.
    if (!bound_ && binder) {
        functions_ = binder();
        // Kept for the life of the panel once both are there.
        bound_ = functions_.check && functions_.terminate;
    }
    return bound_;
}

void UpdateCheck::checkNow(const ValueRef& defaults) {
    if (!bind()) return; // no checker: the button does nothing
    if (checking_) {
        // A press during a check means cancel, and the defaults passed in are ignored. The
        // observer must be in place before terminate(), which may post its notice from inside the
        // call; checking_ is cleared in terminated(), not here.
        terminated_ = ObserverRegistration(
            center_, center_.addObserver(kCFUCheckForUpdatesTerminatedNotificationName, {},
                                         [this](const Notification& n) { terminated(n); }));
        functions_.terminate();
        return;
    }
    // Kept because completed() reads the installed version from it and Retry checks with it again.
    defaults_ = defaults;
    checking_ = true;
    if (setChecking) setChecking(true);
    // Both observers are registered before the check starts, so an answer posted during the call
    // is not missed.
    completed_ = ObserverRegistration(
        center_, center_.addObserver(kCFUCheckForUpdatesCompletedNotificationName, {},
                                     [this](const Notification& n) { completed(n); }));
    failed_ = ObserverRegistration(
        center_, center_.addObserver(kCFUCheckForUpdatesFailedNotificationName, {},
                                     [this](const Notification& n) { failed(n); }));
    const std::string address = textOf(defaults, "CFBundleDownloadUrl");
    functions_.check(address.c_str(), kUpdateCheckObject);
}

void UpdateCheck::reset() {
    completed_.reset();
    failed_.reset();
    checking_ = false;
    if (setChecking) setChecking(false);
}

void UpdateCheck::completed(const Notification& n) {
    if (!isObject(n)) return;
    reset();
    const ValueRef info = n.userInfo;
    if (!info || !info->asDictionary()) {
        makeSheet(UpdateSheet::UpToDate);
        return;
    }
    std::string keyName = textOf(defaults_, "DauberyVersionInfoKeyName");
    // The fallback depends on the key being absent, not on its text being empty.
    if (!defaults_ || !defaults_->get("DauberyVersionInfoKeyName")) keyName = "Version";
    ValueRef asRelease = defaults_ ? defaults_->get("DauberyVersionCompareAsVers") : nullptr;
    const bool release = asRelease && asRelease->asBoolean().value_or(false);
    const ValueRef installed = defaults_ ? defaults_->get("DauberyVersion") : nullptr;
    // Only -1, installed older than offered, goes on: 1.9 against 1.10 does, while 2.0 against 2.0
    // gives 0 and ends as up to date.
    if (CompareVersionStrings(installed, info->get(keyName), release) != -1) {
        makeSheet(UpdateSheet::UpToDate);
        return;
    }
    // Each text from the answer, else the bundle's own under that key.
    const auto take = [&](const char* key) {
        ValueRef v = info->get(key);
        auto s = v ? v->asUTF8() : std::nullopt;
        return s ? *s : tr(key);
    };
    // Filled before makeSheet, since the hook may ask sheetTexts at once. Without a "DownloadPage"
    // the address becomes the translated key, which sheetEnded still has to accept as https.
    download_ = take("DownloadPage");
    title_ = take("ManualMessageTitle");
    message_ = take("ManualMessageDescription");
    makeSheet(UpdateSheet::NewUpdate);
}

void UpdateCheck::failed(const Notification& n) {
    if (!isObject(n)) return;
    reset();
    makeSheet(UpdateSheet::Failed);
}

void UpdateCheck::terminated(const Notification& n) {
    if (!isObject(n)) return;
    terminated_.reset();
    reset();
}

void UpdateCheck::makeSheet(UpdateSheet sheet) {
    // Set before the hook runs and kept even if the hook cannot show the sheet, so restoreSheet
    // can try later.
    whatSheet_ = sheet;
    if (showSheet) showSheet(sheet);
}

SheetTexts UpdateCheck::sheetTexts(UpdateSheet sheet) const {
    switch (sheet) {
    case UpdateSheet::Failed:
        return {tr("Update search failed"),
                tr("The search for updates could not be completed. Please make sure you are "
                   "connected to the internet and try again."),
                tr("Retry"), tr("Cancel")};
    case UpdateSheet::UpToDate:
        return {tr("No updates found"), tr("Your copy of Daubery is up to date!"), tr("OK"), {}};
    case UpdateSheet::NewUpdate:
        return {title_, message_, tr("Update Now"), tr("Update Later")};
    case UpdateSheet::None:
        break;
    }
    return {};
}

void UpdateCheck::sheetEnded(int code) {
    const UpdateSheet sheet = whatSheet_;
    if (code == -2) return; // put away: shown again by restoreSheet
    // Cleared before acting on the button: a retry that fails at once sets a new sheet, which a
    // later clearing would wipe out.
    whatSheet_ = UpdateSheet::None;
    if (code != 1) return;
    if (sheet == UpdateSheet::Failed) {
        checkNow(defaults_);
    } else if (sheet == UpdateSheet::NewUpdate) {
        // The page comes from the server's answer, so it is checked just before it is opened.
        if (!isSecureDownloadAddress(download_)) {
            logf(LogLevel::Warning, "preferences: the update's page is not an https address; not opened");
            return;
        }
        if (openAddress) openAddress(download_);
    }
}

void UpdateCheck::restoreSheet() {
    if (whatSheet_ != UpdateSheet::None) makeSheet(whatSheet_);
}

} // namespace prefdeck
