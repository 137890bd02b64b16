#pragma once
// The one application object: it starts the program's layers, owns the
// main window, the drawing ports behind it, the screen layout and the sprite
// stage, answers the framework's start-up, idle, activation, display and
// quit operations, and shuts everything down in order at exit. Its message
// handling and its services to the rest of the program grow in
// RApplication_Messages.cpp.

#include "shell/RAppState.h"
#include "shell/RDocumentTypes.h"

#include "framework/dialogs/wkxDisplayWindow.h"
#include "framework/events/CListener.h"
#include "framework/events/wkxApplication.h"
#include "framework/config/shellServices.h"
#include "framework/files/filePath.h"
#include "framework/graphics/InterfaceServices.h"
#include "framework/graphics/dcStartup.h"
#include "interface/layout/RSmartLayout.h"
#include "vdriver/ShellServices.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class memObject;
struct vdState;

namespace Pictorion {
class Paths;
}

namespace plat {
class StageRenderer;
}

namespace Pictorion {

// Messages the application sends itself at start-up.
constexpr uint32_t kMsgGoToPicker = 5567;
constexpr uint32_t kMsgGoToPaintZone = 5568;
constexpr uint32_t kMsgShowSplash = 5571;
constexpr uint32_t kMsgLoginRequest = 5576;
constexpr uint32_t kMsgQuitting = 5575;

// The main window's flag that start-up adds before showing it.
constexpr uint32_t kMainWindowShown = 2;

// The smallest offscreen side, and the row alignment of its pixels.
constexpr int16_t kOffscreenMinSide = 1024;
constexpr uint32_t kOffscreenRowAlign = 32;

struct ROffscreenSize {
    int16_t width, height;
    uint32_t rowBytes;
};
// The offscreen behind a display rectangle: each side raised to 1024 when
// smaller, rows of width x 4 bytes rounded up to a multiple of 32.
ROffscreenSize OffscreenSizeFor(const dcRect& display);

// The canvas transform: screen per layout and layout per screen, by axis,
// with their offsets.
struct RCanvasTransform {
    float screenPerLayoutX = 1, screenPerLayoutY = 1;
    float layoutPerScreenX = 1, layoutPerScreenY = 1;
    float screenOffsetX = 0, screenOffsetY = 0;
    float layoutOffsetX = 0, layoutOffsetY = 0;
};

class RApplication : public wkxApplication,
                     public CListener,
                     public RApplicationServices,
                     public RShellServices {
  public:
    explicit RApplication(const tString& name);
    ~RApplication() override;

    // ---- the framework's operations ----
    wkxEventWindow* eventWindow() override;
    void getFontData(std::shared_ptr<plat::Value>* out) override;
    void activeChanged(bool active) override { OnSuspendResume(active); }
    void idle() override;
    int16_t initialize(int32_t kind, int16_t count, char** paths) override {
        return Initialize(kind, count, paths);
    }
    void shutdown() override { Shutdown(); }
    wkxEventWindow* mainWindow() override;
    void displayChanged(int16_t depth, int16_t width, int16_t height) override {
        OnDisplayChanged(depth, width, height);
    }
    int16_t quitApplication(const plat::AppleEvent&, plat::AppleEvent*, long) override {
        return QuitRequested();
    }

    // ---- the listener's handler ----
    void ListenToMessage(RMessage& message, int value) override;

    // ---- the media driver's view of the application (1:1 until the layout maps) ----
    int32_t GetMouseInCanvas() override;
    RFloatRect CanvasToScreenRect(const RFloatRect& r) override;
    RFloatRect ScreenToCanvasRect(const RFloatRect& r) override;
    dcRect GetCanvasRect() override;

    // ---- start-up, activation and shutdown ----
    int16_t Initialize(int32_t kind, int16_t count, char** paths);
    void Shutdown();
    void OnSuspendResume(bool active);
    void OnDisplayChanged(int16_t depth, int16_t width, int16_t height);
    int16_t QuitRequested();

    // Starts memory, files, profiles, archives and sounds, registering each
    // layer's shutdown at exit; a failing layer ends the process.
    void StartSupportLayers();
    bool CheckHardware();
    void SetUpScreenLayout();

    // ---- document types ----
    uint32_t GetPictureFileType();
    uint32_t GetProjectFileType() override;
    uint32_t GetTemplateFileType();
    void ReadDocumentTypes();

    // ---- what the steps made, for the services and the tests ----
    wkxDisplayWindow* GetMainWindow() const { return mMainWindow; }
    uint16_t WindowPort() const { return mWindowPort; }
    uint16_t OffscreenPort() const { return mOffscreenPort; }
    memObject* OffscreenPixels() const { return mOffscreenPixels; }
    // Before the screen layout is set up, the default one.
    RSmartLayout& Layout() { return mLayout ? *mLayout : GetSmartLayout(); }
    const RAppState* AppState() const { return mAppState.get(); }
    const dcDisplayMode& MinimumMode() const { return mMinimumMode; }
    const dcDisplayMode& MasterMode() const { return mMasterMode; }
    const dcDisplayMode& UserMode() const { return mUserMode; }
    const dcDisplayMode& CurrentMode() const { return mCurrentMode; }
    const RCanvasTransform& CanvasTransform() const { return mTransform; }
    bool LayoutReady() const { return mLayoutReady != 0; }
    bool IsShuttingDown() const { return mShuttingDown != 0; }
    bool IsSpeechAvailable() const { return mSpeechAvailable != 0; }
    bool IsLoggedIn() const { return mLoggedIn != 0; }
    bool ProjectAtStart() const { return mProjectAtStart != 0; }
    uint32_t LoginTarget() const { return mLoginTarget; }
    const std::vector<std::string>& StartDocuments() const { return mStartDocuments; }
    const fileSpec& ConfigFile() const { return mConfigFile; }
    vdState* Stage() const { return mStage.get(); }

    // ---- the folder layout and the general settings ----
    // The folder layout, made on first use for the mode IsLoginless gives.
    Paths* GetPaths();
    // The global preference "Loginless" (non-zero: no log-in), read once.
    bool IsLoginless();
    RAppState* GetAppState() { return mAppState.get(); }
    // The sounds-on word and the stage's sound switch.
    void SetSoundsEnabled(bool on);
    bool GetSoundsEnabled() const { return mSoundsOn != 0; }
    // The general settings of the logged-in user into the mode record, and
    // back to the preferences.
    void LoadGlobalSettings();
    void SaveGlobalSettings();

    // Recomputes the canvas transform from the layout and the current mode.
    void ComputeCanvasTransform();
    // Switches to the splash module; the switch's result.
    virtual int16_t SwitchToSplash();

  private:
    // Sends the application a message of its own, as a message record.
    void SendSelf(uint32_t id, void* data, int16_t value);
    int16_t OpenStartDocuments(int32_t kind, int16_t count, char** paths);
    bool CreateStage();
    void DestroyStage();
    void ReadMode(const char* section, dcDisplayMode& mode, bool withDepth);
    bool SwitchToMasterOrMinimum();
    void HideWindowsForSuspend();
    void ShowWindowsForResume();
    void CheckBundleReachable();

    wkxDisplayWindow* mMainWindow = nullptr;
    uint16_t mWindowPort = 0;
    memObject* mOffscreenPixels = nullptr;
    uint16_t mOffscreenPort = 0;
    std::unique_ptr<RSmartLayout> mLayout;
    RCanvasTransform mTransform;
    dcDisplayMode mMinimumMode, mMasterMode, mUserMode, mCurrentMode;
    int16_t mShuttingDown = 0;
    int16_t mSoundsOn = 1;
    int16_t mSpeechAvailable = 0;
    int16_t mDockWanted = 0, mDockManaged = 0, mSavedDockState = 0;
    int16_t mLayoutReady = 0;
    std::unique_ptr<RDocumentTypes> mDocumentTypes;
    int16_t mLoggedIn = 0;
    int16_t mProjectAtStart = 0;
    uint32_t mLoginTarget = 0;
    std::vector<std::string> mStartDocuments;
    std::unique_ptr<RAppState> mAppState;
    std::unique_ptr<Paths> mPaths;
    int16_t mLoginless = -1; // -1: not read yet
    fileSpec mConfigFile;
    const void* mResourceSource = nullptr; // the toolbox's source at start
    std::unique_ptr<vdState> mStage;
    std::unique_ptr<plat::StageRenderer> mStageRenderer;
    bool mMonitorAlertOpen = false;
    std::vector<plat::WindowRef> mHiddenWindows; // front first
    plat::WindowRef mFrontWindow = nullptr;
    bool mBundleAlertShown = false;
};

// The application object, or none before it is made.
RApplication* GetApplication();
// Makes the one application object, named by the string resource 128 of the
// toolbox's resource source, and reads the document types; once.
RApplication* MakeApplication();
// Deletes it (at exit, after its shutdown and the layers').
void DestroyApplication();

} // namespace Pictorion
