/*
 * Gives windows, menus and screens one way to reach the running application and the start-up
 * steps. Most methods fetch the application, forward one call and fall back to a neutral value
 * such as null, zero or an empty rectangle when there is none, so callers may ask before it exists
 * or after it is gone. Points cross to the application packed into one 32-bit word. The hosts are
 * single objects built on first use, and only the dock word and the debug flag are stored here.
 */
#include "shell/window/RMainWindowHost.h"
#include "shell/window/RMenuHost.h"

#include "shell/RAppSeams.h"
#include "shell/RApplication.h"
#include "shell/RPreferencesPanel.h"
#include "shell/RStartupSeams.h"
#include "shell/RWebLinks.h"
#include "shell/about/RAboutWindow.h"
#include "shell/disccopy/RApplicationCopyCD.h"

#include "documents/folders/Paths.h"
#include "text/editor/Editor.h"
#include "documents/prefs/RUserFile.h"
#include "platform/core/Log.h"

#include "vdriver/sound/vdSound.h"

#include "platform/display/Display.h"


namespace Pictorion {

namespace {

// One object serves both interfaces, so display windows and menus read the same application and
// the same debug flag.
class ApplicationHost final : public RDisplayWindowHost, public RMenuHost {
  public:
    dcPoint ScreenToCanvas(dcPoint p) override {
        RApplication* app = GetApplication();
        // Without an application the point is returned unchanged, as if screen and canvas shared
        // one origin.
        return app ? unpack(app->ScreenToCanvas(pack(p))) : p;
    }
    dcPoint CanvasToScreen(dcPoint p) override {
        RApplication* app = GetApplication();
        return app ? unpack(app->CanvasToScreen(pack(p))) : p;
    }
    dcRect ScreenToCanvasRect(const dcRect& s) override {
        // Only the top-left and bottom-right corners are mapped, each on its own. The result is
        // not reordered, so a rectangle that comes in with left greater than right is not put
        // right here. With no application both corners pass through and the rectangle is
        // unchanged.
        const dcPoint a = ScreenToCanvas({s.left, s.top}), b = ScreenToCanvas({s.right, s.bottom});
        return {a.x, a.y, b.x, b.y};
    }
    dcRect GetDisplayRect() override {
        RApplication* app = GetApplication();
        return app ? app->Layout().GetLargestRect() : dcRect{};
    }
    dcRect GetWindowRect() override {
        RApplication* app = GetApplication();
        return app ? app->Layout().GetDriverView().windowRect : dcRect{};
    }
    dcRect GetCanvasRect() override {
        RApplication* app = GetApplication();
        return app ? app->GetCanvasRect() : dcRect{};
    }
    int32_t GetMouseInCanvas() override {
        RApplication* app = GetApplication();
        return app ? app->GetMouseInCanvas() : 0;
    }
    RModule* CurrentModule() override {
        RApplication* app = GetApplication();
        return app ? app->GetCurrentModule() : nullptr;
    }
    RModuleKind CurrentModuleKind() override {
        RApplication* app = GetApplication();
        return app ? app->GetCurrentModuleKind() : RModuleKind::None;
    }
    IEaselView* CurrentEasel() override {
        RApplication* app = GetApplication();
        return app ? app->GetCurrentEasel() : nullptr;
    }
    // True only when the application exists and has its state record. The three flag queries below
    // make the same test first and answer false without a record.
    bool HasModeRecord() override { return state() != nullptr; }
    bool MenuBarHiding() override { return state() && state()->menuHide != 0; }
    bool ToolSoundsOn() override { return state() && state()->toolSounds != 0; }
    bool LockedInterface() override { return state() && state()->smallKidsMode != 0; }
    // The Dock is not managed on this system: the word is only kept.
    void SetDockAutoHide(int16_t on) override { dockAutoHide_ = on; }
    bool DebugFlag() override { return debug_ != 0; }
    // Any nonzero value goes to 0 and 0 goes to 1, so the flag only ever holds 0 or 1.
    void ToggleDebugFlag() override { debug_ = debug_ ? 0 : 1; }
    void SendToApplication(uint32_t id, void* data, int16_t value) override {
        RApplication* app = GetApplication();
        if (!app) return;
        // The message lives on this stack frame and is gone once ListenToMessage returns, so a
        // listener must not keep its address. Without an application the message is dropped, not
        // queued.
        RMessage m(id, data, value);
        app->ListenToMessage(m, 0);
    }
    void PlaySound(uint16_t id) override {
        vdSoundPlay(id, 0, false, nullptr, nullptr, 0, nullptr, 0, nullptr);
    }
    void DescribeRenderer(std::string* vendor, std::string* renderer,
                          std::string* version) override {
        // The display is tested for null before isHeadless is called on it. All three strings are
        // written without a check, so the caller must pass valid pointers.
        plat::Display* d = plat::display();
        *vendor = "SDL";
        *renderer = !d ? "none" : d->isHeadless() ? "headless" : "2D renderer";
        *version = "2";
    }

    // ---- the menus' commands ----
    RAppState* ModeRecord() override {
        // This hands out the record for changing, while state() below gives the flag queries a
        // const view.
        RApplication* app = GetApplication();
        return app ? app->GetAppState() : nullptr;
    }
    bool IsLoginless() override {
        RApplication* app = GetApplication();
        return app && app->IsLoginless();
    }
    IEaselCommands* EaselCommands() override {
        RApplication* app = GetApplication();
        return app ? app->GetEaselCommands() : nullptr;
    }
    IPickerView* PickerView() override {
        RApplication* app = GetApplication();
        return app ? app->GetCurrentPicker() : nullptr;
    }
    UndoManager* TopUndoManager() override {
        RApplication* app = GetApplication();
        return app ? app->GetUndoManager() : nullptr;
    }
    void SetSoundsEnabled(bool on) override {
        if (RApplication* app = GetApplication()) app->SetSoundsEnabled(on);
    }
    plat::ValueRef CopyUserValue(const char* key) override { return RUserFile().CopyUserValue(key); }
    void SetUserValue(const char* key, const plat::ValueRef& value) override {
        // The user file takes the value first and the key second, the reverse of this method's
        // order. Synchronize follows every single write, so a caller setting many values pays for
        // it each time.
        RUserFile().SetUserValue(value, key);
        RUserFile::Synchronize();
    }
    int16_t ClipboardEnabled() override {
        RApplication* app = GetApplication();
        return app ? app->GetClipEnableFlag() : 0;
    }
    bool HasCurrentPage() override {
        RApplication* app = GetApplication();
        return app && app->GetCurrentPageRef();
    }
    bool HasSlideShowBuilder() override { return AppSeams().slideShowBuilder; }
    bool HasPreferencesPanel() override {
        RPreferencesPanelHost* host = ApplicationPreferencesHost();
        // The host is checked first because PreferencesPanelInstalled takes a reference.
        return host && PreferencesPanelInstalled(*host);
    }
    bool HasUsersGuide() override {
        RApplication* app = GetApplication();
        // The Pictorion:: prefix is needed: inside the class the plain name finds this member,
        // which takes no arguments, and hides the free function. The same holds for
        // OpenUsersGuide.
        return app && Pictorion::HasUsersGuide(app->GetUsersGuideName().c_str());
    }
    void RunPreferences() override {
        if (RPreferencesPanelHost* host = ApplicationPreferencesHost()) RunPreferencesPanel(*host);
    }
    void OpenUsersGuide() override {
        if (RApplication* app = GetApplication()) Pictorion::OpenUsersGuide(app->GetUsersGuideName().c_str());
    }
    void OpenAboutWindow() override { ShowAboutWindow(); }
    // The libraries count as installed once the data folder holds them
    // (the disc copy is then disabled).
    bool LibrariesInstalled() override {
        RApplication* app = GetApplication();
        Paths* paths = app ? app->GetPaths() : nullptr;
        // A missing application or missing paths count as not installed.
        return paths && paths->AreLibrariesInstalled(false);
    }
    void CopyDiscContent() override { CopyCDContent(); }
    // The free-space check and the text engine's spelling come with their
    // own parts; until then there is nothing to ask or to open.
    bool StartupVolumeShort() override { return false; }
    void MailPicture() override {
        if (RApplication* app = GetApplication()) app->MailPicture(app->GetCurrentPageRef());
    }
    // The page's texts mark their misspelled words, or stop.
    void RecheckPageSpelling(bool on) override {
        const int texts = Editor::SetSpellingOfCanvasTexts(on);
        plat::logf(plat::LogLevel::Info, "text: spelling %s in %d texts", on ? "on" : "off", texts);
    }

  private:
    static void note(const char* what) {
        plat::logf(plat::LogLevel::Info, "menus: %s is not there yet", what);
    }
    // The y goes in the high 16 bits and x in the low 16. The uint16_t casts stop a negative x
    // from spreading its sign bits over y: x = -1, y = 2 packs to 0x0002FFFF. Coordinates outside
    // -32768 to 32767 lose their upper bits.
    static int32_t pack(dcPoint p) { return int32_t(uint32_t(uint16_t(p.y)) << 16 | uint16_t(p.x)); }
    // Each half is cast back to int16_t to recover its sign, so 0x0002FFFF gives x = -1, y = 2
    // again.
    static dcPoint unpack(int32_t p) { return {int16_t(p & 0xFFFF), int16_t(uint32_t(p) >> 16)}; }
    static const RAppState* state() {
        RApplication* app = GetApplication();
        return app ? app->AppState() : nullptr;
    }
    int16_t dockAutoHide_ = 0;
    int16_t debug_ = 0;
};

// Content files and the standard alerts through the start-up's steps.
class ScreenHost final : public RScreenHost {
  public:
    int16_t OpenContentFile(const char* name, int16_t) override {
        // Every nonzero result of the seam is folded to 1, so callers learn only success (0) or
        // failure (1), not the code itself. The second argument is ignored.
        return StartupSeams().openContentFile(name) == 0 ? 0 : 1;
    }
    void CloseContentFile(const char* name) override { StartupSeams().closeContentFile(name); }
    void ShowStandardAlert(int16_t id) override { StartupSeams().showStandardAlert(id); }
};

} // namespace

RDisplayWindowHost& ApplicationWindowHost() {
    // Built on the first call and kept until the program exits, so the reference stays valid and
    // the debug flag lasts between calls.
    static ApplicationHost host;
    return host;
}

RScreenHost& ApplicationScreenHost() {
    static ScreenHost host;
    return host;
}

} // namespace Pictorion
