#pragma once
// The update check of the preferences window: "Check Now" starts Upcheck
// on the edited preferences' "CFBundleDownloadUrl", and its answer (only
// one whose object is "Daubery Preferences") ends in one of three sheets:
// the search failed (Retry checks again), up to date, or a newer version
// (Update Now opens its download page, an https address only). The window
// side (the indicator, the buttons, showing a sheet) is told through hooks.

#include "platform/core/Value.h"
#include "platform/core/notify/NotificationCenter.h"

#include <filesystem>
#include <functional>
#include <string>

namespace prefdeck {

inline constexpr const char* kUpdateCheckObject = "Daubery Preferences";

// The sheet being shown (or put away); the numbers are the sheet's own.
enum class UpdateSheet { None = 0, Failed = 1, UpToDate = 2, NewUpdate = 3 };

// A sheet's texts; an empty alternate button means the sheet has one.
struct SheetTexts {
    std::string title, message, defaultButton, alternateButton;
};

// The checker's two calls, bound by name.
struct UpdateFunctions {
    int (*check)(const char* address, const char* object) = nullptr;
    void (*terminate)() = nullptr;
};

// Binds the two calls from the library named by "UpcheckFrameworkPath" of
// the bundle's information (a path relative to the bundle folder), loaded
// only when it passes the trust check. Nothing bound when the key is
// missing, the library fails the check or lacks the names.
UpdateFunctions bindUpdateFunctions(const std::filesystem::path& bundleFolder,
                                    const plat::ValueRef& info);

class UpdateCheck {
  public:
    // The window's side. `binder` gives the calls (asked once while unbound),
    // `setChecking` shows the mode (indicator, button title, disabled items),
    // `showSheet` shows the sheet now (false when the window is hidden and
    // it must wait), `localized` translates a text of the bundle,
    // `openAddress` opens a download page.
    std::function<UpdateFunctions()> binder;
    std::function<void(bool checking)> setChecking;
    std::function<bool(UpdateSheet)> showSheet;
    std::function<std::string(const std::string&)> localized;
    std::function<void(const std::string& address)> openAddress;

    explicit UpdateCheck(plat::NotificationCenter& center);
    ~UpdateCheck();

    // "Check Now" (or "Cancel" while a check runs), with the edited values.
    void checkNow(const plat::ValueRef& defaults);
    bool checking() const { return checking_; }

    UpdateSheet whatSheet() const { return whatSheet_; }
    SheetTexts sheetTexts(UpdateSheet sheet) const;
    // The sheet ended with its button: 1 the default, 0 the alternate, -2
    // put away by hiding the window (kept for restoreSheet).
    void sheetEnded(int code);
    // Shows the put-away sheet again.
    void restoreSheet();
    // The newer version's page, as kept.
    const std::string& downloadAddress() const { return download_; }

  private:
    bool bind();
    void completed(const plat::Notification& n);
    void failed(const plat::Notification& n);
    void terminated(const plat::Notification& n);
    void reset();
    void makeSheet(UpdateSheet sheet);
    std::string tr(const std::string& text) const { return localized ? localized(text) : text; }

    plat::NotificationCenter& center_;
    UpdateFunctions functions_;
    bool bound_ = false;
    bool checking_ = false;
    plat::ValueRef defaults_;
    UpdateSheet whatSheet_ = UpdateSheet::None;
    std::string download_, title_, message_;
    plat::ObserverRegistration completed_, failed_, terminated_;
};

// Whether the address may be opened as a download page: https only.
bool isSecureDownloadAddress(const std::string& address);

} // namespace prefdeck
