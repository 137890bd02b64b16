#pragma once
// The one application object: it starts the program's layers, owns the
// main window, the drawing ports behind it, the screen layout and the sprite
// stage, answers the framework's start-up, idle, activation, display and
// quit operations, and shuts everything down in order at exit. Its message
// handling and its services to the rest of the program grow in
// RApplication_Messages.cpp.

#include "shell/RAppSeams.h"
#include "shell/RAppState.h"
#include "shell/RDocumentTypes.h"

#include "shell/window/RDisplayWindowHost.h"

#include "documents/DocumentServices.h"
#include "documents/clipboard/ClipList.h"
#include "documents/undo/UndoManager.h"

#include "framework/dialogs/wkxDisplayWindow.h"
#include "framework/events/CListener.h"
#include "framework/events/wkxApplication.h"
#include "framework/config/shellServices.h"
#include "framework/files/filePath.h"
#include "framework/graphics/InterfaceServices.h"
#include "framework/graphics/dcStartup.h"
#include "framework/text/RParamText.h"
#include "interface/layout/RSmartLayout.h"
#include "vdriver/ShellServices.h"

#include "platform/core/notify/NotificationCenter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class memObject;
struct vdState;

namespace Pictorion {
class IEaselCommands;
class IEaselView;
class IPickerView;
class Paths;
class RPortfolio;
class RDisplayWindow;
class RModule;
}

namespace plat {
class StageRenderer;
}

namespace Pictorion {

// The application's messages (5567 to 5599).
constexpr uint32_t kMsgGoToPicker = 5567;
constexpr uint32_t kMsgGoToPaintZone = 5568;
constexpr uint32_t kMsgModuleNotice = 5569;
constexpr uint32_t kMsgPlaySlideShow = 5570;
constexpr uint32_t kMsgShowSplash = 5571;
constexpr uint32_t kMsgLibraryChanged = 5574;
constexpr uint32_t kMsgQuitting = 5575;
constexpr uint32_t kMsgLoginRequest = 5576;
constexpr uint32_t kMsgLoginReply = 5577;
constexpr uint32_t kMsgLoggedIn = 5579;
constexpr uint32_t kMsgStopHelp = 5589;
constexpr uint32_t kMsgOpenSlideInPaintZone = 5598;
constexpr uint32_t kMsgShowSlideInPaintZone = 5599;
// The log-in dialog's buttons.
constexpr int16_t kLoginButtonQuit = 1502;
constexpr int16_t kLoginButtonLoggedIn = 1704;
// An undo manager was pushed, to the current module.
constexpr uint32_t kMsgUndoManagerPushed = fourCC("umdb");

// The object name of the program's update checks.
constexpr const char* kUpdateCheckObject = "Daubery Studio";
// The audio devices' notices and their objects.
constexpr const char* kAudioDidDieNotification = "AUAudioDidDieNotification";
constexpr const char* kAudioDidReviveNotification = "AUAudioDidReviveNotification";
constexpr const char* kAudioInputDeviceObject = "AUAudioInputDeviceObject";
constexpr const char* kAudioOutputDeviceObject = "AUAudioOutputDeviceObject";

// Compares two dotted version texts number by number ("1.2" < "1.10"); a
// missing part counts as 0, a missing version lower than any. Negative,
// 0 or positive.
int CompareVersions(const std::string& a, const std::string& b);

// The audio-revived flag: set when a sound device comes back; the alert
// front end reads and clears it.
int16_t GetAudioRevived();
void SetAudioRevived(int16_t revived);

// Saves the process's current folder in `saved` and makes the folder
// current; PopCurrentDirectory makes the saved one current again and
// forgets it.
void PushCurrentDirectory(fileSpec& saved, const fileSpec& folder);
void PopCurrentDirectory(fileSpec& saved);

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
                     public RShellServices,
                     public RDocumentServices {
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
    int16_t quitApplication(const plat::AppleEvent& event, plat::AppleEvent*, long) override {
        if (const uint32_t reason = plat::quitReasonOf(event)) return QuitWithoutQuestions(reason);
        return QuitRequested();
    }
    int16_t openDocuments(const plat::AppleEvent& event, plat::AppleEvent* reply,
                          long refcon) override;
    int16_t printDocuments(const plat::AppleEvent& event, plat::AppleEvent* reply,
                           long refcon) override;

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
    // The quit of the window's close box or of the system's request to end
    // (plat::kQuitReasonCloseBox, kQuitReasonTerminate): the easel's work is
    // kept without a question, then the program ends; later requests while
    // it ends do nothing.
    int16_t QuitWithoutQuestions(uint32_t reason);

    // Starts memory, files, profiles, archives and sounds, registering each
    // layer's shutdown at exit; a failing layer ends the process.
    void StartSupportLayers();
    bool CheckHardware();
    void SetUpScreenLayout();

    // ---- documents reaching the running program ----
    // 0 with the screen's message (5568 picture or template, 5567 slide
    // show) when that screen is not current; 7 when it is; 1 for any other
    // file.
    int16_t ClassifyDocument(const std::string& path, uint32_t* messageId);
    // The document's screen made current; 0 when taken (or current), 1 not.
    int16_t OpenDocument(const std::string& path);
    // The events: only the first document is opened; every one is printed,
    // the picture open before coming back afterwards.
    int16_t OpenDocuments(const plat::AppleEvent& event, plat::AppleEvent* reply, long refcon);
    int16_t PrintDocuments(const plat::AppleEvent& event, plat::AppleEvent* reply, long refcon);
    // The page exported as a JPEG picture and handed to the user's mail
    // program as the attachment of a new mail.
    void MailPicture(const RPageRef& page);
    // The main window's modal depth (0 without a window).
    int16_t ModalDepth() const;
    // The framework is still starting: documents are collected for later.
    virtual bool FrameworkStarting() const;

    // ---- document types ----
    uint32_t GetPictureFileType() override;
    uint32_t GetProjectFileType() override;
    uint32_t GetTemplateFileType() override;
    void ReadDocumentTypes();

    // ---- services: coordinates ----
    // Layout points to screen points and back, packed (v high, h low), each
    // coordinate rounded by adding 0.5 and truncating.
    int32_t CanvasToScreen(int32_t point) const;
    int32_t ScreenToCanvas(int32_t point) const;
    dcRect ScreenToCanvasRect(const dcRect& r) const;
    RFloatRect ScreenToCanvasRectF(const RFloatRect& r) { return ScreenToCanvasRect(r); }
    dcRect GetWindowRect() const;
    dcRect GetDisplayRect() const;
    dcRect GetLayoutRect() const;

    // ---- services: the undo-manager stack ----
    // A new manager for the Edit menu's Undo (201) and Redo (248), single-
    // level in small-kids mode, on top; the current module is told.
    UndoManager* PushUndoManager() override;
    // The top manager, one pushed when there is none.
    UndoManager* GetUndoManager() override;
    // The slide show the builder shows (the undo records' document).
    RSlideShowDocument* GetCurrentDocument() override;
    // The top manager told it goes ('umwi') and deleted; the Edit menu then
    // follows the new top, or the current page when the stack is empty.
    void PopUndoManager() override;
    void EndDialogUndo() { PopUndoManager(); }
    size_t UndoManagerCount() const { return mUndoStack.size(); }

    // ---- services: screens ----
    // The screen of the message made current (5567 picker; 5568, 5598 and
    // 5599 easel; 5570 player; 5571 splash; any other keeps the current
    // one): 0 or the new screen's Open result; 1 while the no-audio alert
    // holds the switch back.
    int16_t SwitchModule(uint32_t message);
    // The menus of the current screen.
    void UpdateMenusForModule();
    RModule* GetCurrentModule() const { return mCurrentModule.get(); }
    // ---- services: what the art libraries tell the application ----
    bool HasCurrentModule() override { return mCurrentModule != nullptr; }
    // Posted through the current module's sender to the application.
    bool PostToApplication(RMessage& message) override;
    void TellApplication(RMessage& message) override { ListenToMessage(message, message.value); }
    CListener* GetApplicationListener() override { return this; }
    // The easel is the current module; its question about the current
    // picture's unsaved changes (1 stop, 0 go on; 0 without the easel).
    bool IsEaselCurrent() override { return GetCurrentModuleKind() == RModuleKind::Easel; }
    int16_t ConfirmEaselSaveChanges() override;
    void ShowCurrentPage() override;
    // The easel's current panel closes its edit frames and refreshes
    // itself; nothing while another screen is current.
    void CloseCurrentPanel() override;
    void RefreshCurrentPanel() override;
    // The easel's, through the application's seam.
    RBitmapDragService* GetBitmapDragService() override;
    // A number of the current user's preferences (their defaults when the
    // user has none); false when absent or not a number.
    bool GetUserNumber(const char* key, double* out) override;
    RModuleKind GetCurrentModuleKind() const { return mCurrentModule ? mModuleKind : RModuleKind::None; }
    // The easel's and the picker's parts, while that screen is current.
    IEaselView* GetCurrentEasel() const;
    IEaselCommands* GetEaselCommands() const;
    IPickerView* GetCurrentPicker() const;
    // The main window as the program's own, or none.
    RDisplayWindow* GetDisplayWindow() const;
    // The application's clipboard (made on first use).
    ClipList& GetClipboard() { return GetClipList(); }
    uint16_t GetWindowPort() const { return mWindowPort; }
    uint16_t GetOffscreenPort() const { return mOffscreenPort; }
    RSmartLayout& GetLayout() { return Layout(); }
    // The application's clipboard-enable word (1 when made).
    int16_t GetClipEnableFlag() const { return mClipEnable; }
    void SetClipEnableFlag(int16_t on) { mClipEnable = on; }
    // The main window's broadcast, mouse-outside flag and help-tags item,
    // for the preferences panel.
    void BroadcastFromMainWindow(uint32_t message);
    void ClearMainWindowMouseOutside();
    void SetMainWindowHelpTagsTitle(bool on);
    // The Open Recent mode the last switch or log-in chose (0 pictures, 1
    // and 2 slide shows).
    int16_t OpenRecentMode() const { return mOpenRecentMode; }

    // ---- services: the current page ----
    // The picture as the shell sees it (its file and Edit menu).
    const RPageRef& GetCurrentPageRef() const { return mCurrentPage; }
    // The page open in the paint zone, for the documents; null when none.
    RPage* GetCurrentPage() override;
    // The previous page; "picture" becomes the page file's name without its
    // extension (empty without a page).
    RPageRef SetCurrentPage(RPageRef page);
    std::string PictureName() const;

    // ---- services: help context, texts, sounds, menus and settings ----
    void SetHelpScreenID(int16_t id) { mHelpScreen = id; }
    void SetHelpPanelID(int16_t id) { mHelpPanel = id; }
    void SetHelpModeID(int16_t id) { mHelpMode = id; }
    int16_t GetHelpScreenID() const { return mHelpScreen; }
    int16_t GetHelpPanelID() const { return mHelpPanel; }
    int16_t GetHelpModeID() const { return mHelpMode; }
    const tString& GetDefaultABCText();
    const tString& GetDefaultProjectText();
    const tString& GetUsersGuideName();
    // The sounds-on word and the stage's sound switch from the mode
    // record's tool-sounds word.
    void SyncSoundsEnabled();
    // The main window's menu command (id << 16) | 1 off or on; 211 and 220
    // stay as they are when disabling, 211 when enabling.
    void DisableMenu(int16_t id);
    void EnableMenu(int16_t id);
    void SetDockWanted(int16_t wanted) { mDockWanted = wanted; }
    // A new mode record, default folders and Open Recent menus for the
    // user who logs in.
    virtual void ResetUserState();

    // ---- services: the update check ----
    // Starts the check of the bundle's "CFBundleDownloadUrl" unless the user
    // only updates by hand; an empty address starts none.
    void StartUpdateCheck();
    bool UpdateCheckObserved() const { return mUpdateCompleted.active(); }

    // ---- services: the audio guard ----
    // Until an output works, "CantStart_NoAudio" (kind 4120); 1 when the
    // user chose to quit, else 0 (a switch asked for meanwhile replayed).
    int16_t CheckAudioOutput();
    void RegisterAudioDeviceNotices();
    bool NoAudioAlertOpen() const { return mNoAudioAlert != 0; }
    uint32_t PendingSwitch() const { return mPendingSwitch; }

    // ---- what the steps made, for the services and the tests ----
    wkxDisplayWindow* GetMainWindow() const { return mMainWindow; }
    // After a panel: the bar shown or hidden, and the main window forgets
    // the bar it had revealed, so that Command alone reveals it again.
    void RestoreMenuBarAfterPanel(bool hide);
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
    // The user's portfolio, made on first use over the folder layout; the
    // current user the preferences ask while the application lives.
    RPortfolio* GetPortfolio();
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
    // Sends the current module a message, when there is one.
    void SendToCurrentModule(uint32_t id, void* data, int16_t value);
    void ForwardToCurrentModule(RMessage& message, int value);
    // The easel's current interaction ends at the mouse, when the easel is
    // current.
    void EndEaselInteraction();
    bool DocumentScreenCurrent(const std::string& path);
    bool IsPickerCurrent() const { return GetCurrentModuleKind() == RModuleKind::Picker; }
    bool IsEaselCurrent() const { return GetCurrentModuleKind() == RModuleKind::Easel; }
    // The menu bar hidden or shown as the mode record asks.
    void ApplyMenuHiding();
    // The messages' steps.
    void GoToPaintZoneWithNewPage();
    void ModalStateBegins(RMessage& message, int value);
    void ModalStateEnds(RMessage& message, int value);
    void LoginRequest(RMessage& message);
    void LoginReply(RMessage& message);
    void UserLoggedIn();
    void OpenDocumentsAfterLogin();
    bool UsesLoginDialog();
    // Sends the application a message of its own, as a message record.
    void SendSelf(uint32_t id, void* data, int16_t value);
    void UpdateCheckEnded(const plat::Notification& notification, bool completed);
    void ShowUpdateMessage(const plat::Value& info);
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
    std::unique_ptr<RPortfolio> mPortfolio; // after mPaths: it goes first
    int16_t mLoginless = -1; // -1: not read yet
    fileSpec mConfigFile;
    const void* mResourceSource = nullptr; // the toolbox's source at start
    std::unique_ptr<vdState> mStage;
    std::unique_ptr<plat::StageRenderer> mStageRenderer;
    bool mMonitorAlertOpen = false;
    std::vector<plat::WindowRef> mHiddenWindows; // front first
    plat::WindowRef mFrontWindow = nullptr;
    bool mBundleAlertShown = false;
    bool mQuittingWithoutQuestions = false;

    // ---- the services' state ----
    std::unique_ptr<RModule> mCurrentModule;
    RModuleKind mModuleKind = RModuleKind::None;
    int16_t mOpenRecentMode = 0;
    int16_t mClipEnable = 1;
    std::vector<std::unique_ptr<UndoManager>> mUndoStack;
    RPageRef mCurrentPage;
    // The named texts "picture" and "picture-file" of the current page.
    RParamText mPictureName{"picture", ""};
    RParamText mPictureFileName{"picture-file", ""};
    int16_t mHelpScreen = 0, mHelpPanel = 0, mHelpMode = 0;
    tString mDefaultABCText, mDefaultProjectText, mUsersGuideName;
    int16_t mNoAudioAlert = 0;
    uint32_t mPendingSwitch = 0;
    plat::ObserverRegistration mUpdateCompleted, mUpdateFailed;
    std::vector<plat::ObserverRegistration> mAudioNotices;
};

// The application object, or none before it is made.
RApplication* GetApplication();
// Makes the one application object, named by the string resource 128 of the
// toolbox's resource source, and reads the document types; once.
RApplication* MakeApplication();
// The path of the bundle resource "name.type" (no type: "name") in the
// subfolder of the bundle's resources (empty: the resources themselves);
// empty when there is none. Each part is one plain name, never a path.
std::string GetBundleResourcePath(const std::string& name, const std::string& type,
                                  const std::string& subfolder);
// Removes the mail copies' folders older than a day from the temporary
// items folder (the mail program may read one after the program quits).
void RemoveOldMailCopies();
// Deletes it (at exit, after its shutdown and the layers').
void DestroyApplication();

} // namespace Pictorion
