// The application's start: the support layers, the hardware checks, the
// screen, the main window, the drawing ports and the sprite stage, then the
// documents it was given, the splash or the log-in.

#include "shell/RApplication.h"
#include "shell/alerts/RAlertFrontEnd.h"
#include "shell/RShellGlobals.h"
#include "shell/RStartupNotices.h"
#include "shell/RStartupSeams.h"
#include "shell/RSupportLayers.h"

#include "audio/RAppleSpeechHandler.h"
#include "documents/prefs/RGlobalSave.h"
#include "framework/bridges/RCocoaOpenPanelController.h"
#include "framework/events/wkxStartup.h"
#include "framework/menus/wkxMenu.h"
#include "framework/events/wkxToolbox.h"
#include "framework/files/files.h"
#include "framework/global/NeighbourServices.h"
#include "framework/global/globals.h"
#include "framework/graphics/ports.h"
#include "framework/memory/memory.h"
#include "platform/core/Log.h"
#include "platform/core/bundle/Bundle.h"
#include "platform/toolbox/Resources.h"
#include "platform/toolbox/System.h"
#include "vdriver/vdCore.h"

namespace Pictorion {

namespace {

constexpr const char* kConfigName = "DBSX.ini";
constexpr int16_t kAlertPlain = 4;
constexpr int16_t kAlertLowMovies = 4109;
// This is the sign bit of a 16-bit kind, so it is added with OR and leaves the low bits readable:
// 4 with the flag is 0x8004, which is negative as an int16_t.
constexpr int16_t kAlertFlagNoStartup = int16_t(0x8000);
// The movie layer's version the program needs (7.2.1), exclusive.
constexpr int32_t kMoviesNeeded = 0x720ffff;

void step(const char* what) {
    plat::logf(plat::LogLevel::Info, "start-up: %s", what);
}

// A text of the string table, as the alert shows it.
int16_t alert(const char* table, const char* key, int16_t kind) {
    tString text;
    GetLocalizedString(text, table, key);
    return VDriverRunAlert(text, kind, 0, nullptr, 0, 0);
}

} // namespace

// Starts the layers in table order and registers a layer's shutdown only once that layer has
// started, so a failed one is never shut down. The loop goes on only after a status of 0. A
// failure in a layer other than sound must end inside EndStartup, since the lines after it show
// the audio device notice.
void RApplication::StartSupportLayers() {
    for (const RSupportLayer& layer : SupportLayers()) {
        step(layer.step);
        const int32_t status = layer.start();
        if (status == 0) {
            wkxAtExit(layer.shutdown);
            continue;
        }
        // The layer's own last error is preferred because it says more than the start status. With
        // a status of -1 and a last error of 0, the code reported is -1.
        const int32_t code = layer.lastError() ? layer.lastError() : status;
        if (!layer.isSound) EndStartup(layer.step, code);
        // The sound layer has its own notice.
        std::fprintf(stderr, "Daubery: %s failed, code %d\n", layer.step, int(code));
        NoteStartupFailure(layer.step, code);
        plat::Notice notice;
        notice.title = NoticeText("HardwareStrings.AudioDeviceFailure.Title");
        notice.message = NoticeText("HardwareStrings.AudioDeviceFailure.Body");
        notice.defaultButton = NoticeText("HardwareStrings.AudioDeviceFailure.Button");
        notice.iconPath = CopyAppIconURL();
        plat::showNotice(notice);
        EndProcess(ExitStatusFor(code));
    }
}

// Returns false only after an alert has been shown, which is why Initialize records the failure as
// already reported.
bool RApplication::CheckHardware() {
    struct Test {
        const char* selector;
        const char* key;
        int16_t kind;
    };
    static const Test kBitTests[] = {{"thds", "ThreadManagerMissing", kAlertPlain},
                                     {"appr", "AppearanceManagerMissing", kAlertPlain},
                                     {"dply", "DisplayManagerMissing", kAlertPlain}};
    for (const Test& t : kBitTests) {
        int32_t answer = 0;
        const char code[5] = {t.selector[0], t.selector[1], t.selector[2], t.selector[3], 0};
        // The call must succeed and bit 0 of the answer must be set: an answer of 3 passes, an
        // answer of 2 fails.
        if (plat::gestalt(plat::osType(code), &answer) != 0 || !(answer & 1)) {
            alert("HardwareStrings", t.key, t.kind);
            return false;
        }
    }
    int32_t movies = 0;
    // The limit itself is refused: 0x720ffff fails and 0x7210000 is the first version accepted.
    if (plat::gestalt(plat::osType("qtim"), &movies) != 0 || movies <= kMoviesNeeded) {
        alert("HardwareStrings", "Low_QT_Version", kAlertLowMovies);
        return false;
    }
    // A computer without voices still starts; only the flag stays 0.
    mSpeechAvailable = RAppleSpeechHandler::Get()->GetVoiceCount() > 0 ? 1 : 0;
    return true;
}

// Returns 0 when the program may go on and a nonzero status when start-up has to end. The order
// matters: the services come before the layers, the layout before the window, and the window
// before the stage.
int16_t RApplication::Initialize(int32_t kind, int16_t count, char** paths) {
    RStartupSeams& seams = StartupSeams();
    // The services the framework and the driver reach the program through.
    InstallShellAlerts();
    // Shutdown takes both registrations back, the document services only if they still point to
    // this object.
    SetShellServices(this);
    SetDocumentServices(this);
    wkxInstallMenuServices();
    wkxInstallLoopServices();
    RCocoaOpenPanelController::registerByName();

    step("the free-space check");
    seams.setFreeSpaceCheck(true);
    seams.checkStartupFreeSpace();
    if (GetCachedSystemVersion() > 0x102F)
        plat::registerApplicationBundle(plat::Bundle::main()->path().c_str());
    mAppState = std::make_unique<RAppState>();
    mAppState->menuHide = 1;
    // The record is passed as a raw pointer while mAppState keeps ownership, so the state must not
    // be replaced while the record is in use.
    SetModeRecord(mAppState.get());
    mResourceSource = plat::resourceSource();

    StartSupportLayers();

    fileSpec base;
    fileSetToBaseFolder(&base);
    mConfigFile = fileSpec(base, kConfigName, fileEncodingPOSIX);

    step("the content manager");
    const int prompt = GetProfileTRUE(&mConfigFile, "DebugSettings", "PromptForMissingCD");
    // A negative answer from the profile counts as 1; 0 and 1 pass through as they are.
    seams.createContentManager(int16_t(prompt < 0 ? 1 : prompt));

    step("the hardware check");
    if (!CheckHardware()) {
        NoteReportedStartupFailure("checking the computer", 1);
        return 1;
    }
    plat::enterMovies();
    SetUpScreenLayout();

    step("the graphics layer");
    if (const int32_t status = dcInitGraphics(&mCurrentMode, 0)) EndStartup("starting the graphics", status);
    // Registered only after the graphics have started, like the layers' shutdowns.
    wkxAtExit(StopGraphicsLayer);

    step("the folder layout and the content check");
    GetPaths();
    if (const int16_t status = seams.startupContentCheck()) {
        NoteReportedStartupFailure("checking the program's content", status);
        return status;
    }

    step("the main window");
    // The window takes its rectangle from mLayout, so the screen layout must be set up by now. The
    // application owns the window and deletes it in Shutdown, after the stage is destroyed.
    mMainWindow = seams.createMainWindow(wkxLoadStringResource(kApplicationNameId), mLayout->GetDriverView().windowRect);
    if (!mMainWindow) {
        NoteStartupFailure("opening the main window", 1);
        return 1;
    }
    wkxSetMainWindowRef(mMainWindow->windowRef());

    step("the drawing ports and the stage");
    if (!CreateStage()) return 1;

    step("the content file General");
    seams.openContentFile("General");

    step("the audio output");
    if (const int16_t status = CheckAudioOutput()) {
        NoteUserEndedStartup();
        return status;
    }
    RegisterAudioDeviceNotices();

    // The shown bit is added to the options already set, so the others are kept.
    mMainWindow->setDisplayOptions(mMainWindow->displayOptions() | kMainWindowShown);
    mMainWindow->show();

    mLoggedIn = 0;
    seams.createHelpManager();
    SetStartKind(kind);
    step("the start");
    return OpenStartDocuments(kind, count, paths);
}

// Documents to open or print lead to a log-in request with a target chosen from the first one.
// Otherwise the splash is shown if the settings ask for it, or the log-in leads to the paint zone.
int16_t RApplication::OpenStartDocuments(int32_t kind, int16_t count, char** paths) {
    if (kind == kwkxOpenDocuments || kind == kwkxPrintDocuments) {
        // Only the first document is opened; all are printed.
        const int16_t kept = kind == kwkxOpenDocuments ? std::min<int16_t>(count, 1) : count;
        mStartDocuments.clear();
        for (int16_t i = 0; paths && i < kept; ++i) {
            // One null path gives up the whole list, including the paths already taken, and ends
            // the start with 1.
            if (!paths[i]) {
                mStartDocuments.clear();
                alert("FileStrings", "CantOpenFileWithNoName_NoAccess",
                      int16_t(kAlertPlain | kAlertFlagNoStartup));
                NoteReportedStartupFailure("opening the documents", 1);
                return 1;
            }
            mStartDocuments.emplace_back(paths[i]);
        }
        if (mStartDocuments.empty()) {
            // A start document that cannot be had: the program starts without
            // documents rather than with nothing to show.
            kind = kwkxNoDocuments;
            // Clearing the count keeps the too-long-path alert below from showing. Two documents
            // announced with null paths arrive here, for example, and then start as if none were
            // given.
            count = 0;
        } else {
            // The first document alone decides the target, even when several are to be printed.
            const bool project =
                StartupSeams().documentFileType(mStartDocuments.front().c_str()) == GetProjectFileType();
            mLoginTarget = project ? kMsgGoToPicker : kMsgGoToPaintZone;
            mProjectAtStart = project ? 1 : 0;
            fileSpec here;
            fileSetToCurrentDirectory(&here);
            // The target message travels as a number inside the pointer argument; it is not an
            // address and must not be dereferenced.
            SendSelf(kMsgLoginRequest, reinterpret_cast<void*>(uintptr_t(mLoginTarget)), 0);
            // Undoes a change of the current directory made during the request, provided the
            // directory could be read beforehand.
            if (here.isValid()) fileSetCurrentDirectory(here);
            return 0;
        }
    }
    // Reached for the other start kinds. The alert does not end the start, which goes on without
    // documents.
    if (count > 0 && !paths) {
        alert("FileStrings", "CantOpenFile_TooLongPath", int16_t(kAlertPlain | kAlertFlagNoStartup));
    }
    if (GetProfileTRUE(&mConfigFile, "DebugSettings", "lowVol") == 1 && mStage) mStage->volumeLevel = 1;
    // Only an answer of exactly 1 shows the splash; a negative one leads to the log-in.
    if (GetProfileTRUE(&mConfigFile, "GeneralSettings", "ShowSplashScreen") == 1)
        return SwitchToSplash();
    mLoginTarget = kMsgGoToPaintZone;
    SendSelf(kMsgLoginRequest, reinterpret_cast<void*>(uintptr_t(mLoginTarget)), 0);
    vdScreenUpdate(false);
    return 0;
}

} // namespace Pictorion
