// The screen: the program's window opened at the design size, the display
// modes, the screen layout, display changes, and the drawing ports and the
// sprite stage behind the main window.

#include "shell/RApplication.h"
#include "shell/RStartupNotices.h"
#include "shell/RStartupSeams.h"

#include "audio/audioLayer.h"
#include "framework/config/profile.h"
#include "framework/drawing/dcDraw.h"
#include "framework/files/files.h"
#include "framework/global/NeighbourServices.h"
#include "framework/global/globals.h"
#include "framework/graphics/dcColor.h"
#include "framework/graphics/dcGlobals.h"
#include "framework/graphics/ports.h"
#include "framework/events/wkxEventLoop.h"
#include "framework/memory/memory.h"
#include "platform/core/Log.h"
#include "platform/display/Display.h"
#include "platform/display/DisplayModes.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/display/StageRenderer.h"
#include "platform/toolbox/WindowServer.h"
#include "interface/text/RTextDrawingObject.h"
#include "vdriver/vdBlit.h"
#include "vdriver/vdCore.h"

namespace Pictorion {

namespace {

constexpr int16_t kAlertPlain = 4;
constexpr int16_t kAlertChangeOrQuit = 4100;
constexpr int16_t kAnswerQuit = 2;
constexpr const char* kFirstScreen = "Splash";

// The stage before anything is drawn on it: a light sky blue.
constexpr dcColor kStageBackground = dcColorFromRGB(0xBF, 0xE6, 0xFF);

int16_t alert(const char* key, int16_t kind) {
    tString text;
    GetLocalizedString(text, "HardwareStrings", key);
    return VDriverRunAlert(text, kind, 0, nullptr, 0, 0);
}

// Opens the program's window for a virtual screen of the size, shows the
// window server's screen in it, and makes the virtual screen follow display
// mode switches. The modes offered are the real display's while SDL shows
// the window.
void openDisplay(int16_t width, int16_t height, const tString& title) {
    plat::Display* display = plat::display();
    if (!display) EndStartup("opening the program's window", 1);
    if (!display->isOpen() && !display->open(width, height, title.c_str()))
        EndStartup("opening the program's window", 1);
    // Without a display server the run ends once its scripted input has.
    if (display->isHeadless()) static_cast<plat::HeadlessDisplay*>(display)->setCloseWhenDone(true);
    plat::presentWindowServer(plat::windowServer(), display, width, height);
    if (!display->isHeadless())
        if (auto source = plat::makeSDLModeSource())
            plat::installDisplayModes(std::make_unique<plat::DisplayModes>(std::move(source)));
    plat::displayModes().addObserver([](const plat::DisplayMode& mode) {
        plat::Display* d = plat::display();
        if (!d || !d->resize(mode.width, mode.height)) return;
        plat::presentWindowServer(plat::windowServer(), d, mode.width, mode.height);
    });
}

bool sizeBelow(const dcDisplayMode& mode, const dcDisplayMode& minimum) {
    return mode.width < minimum.width || mode.height < minimum.height;
}

} // namespace

void RApplication::ReadMode(const char* section, dcDisplayMode& mode, bool withDepth) {
    int16_t value = 0;
    for (const char* key : {"width", "height", "depth"}) {
        if (!withDepth && key[0] == 'd') break;
        if (profileGetShort(&mConfigFile, section, key, &value, -32768, 32767) != 0)
            EndStartup("reading the screen settings", profileGetLastError());
        (key[0] == 'w' ? mode.width : key[0] == 'h' ? mode.height : mode.depth) = uint16_t(value);
    }
}

// The master mode, or the minimum one when that cannot be had.
bool RApplication::SwitchToMasterOrMinimum() {
    if (vdSetDisplayMode(int16_t(mMasterMode.width), int16_t(mMasterMode.height),
                         int16_t(mMasterMode.depth)) == 0)
        return true;
    return vdSetDisplayMode(int16_t(mMinimumMode.width), int16_t(mMinimumMode.height),
                            int16_t(mMinimumMode.depth)) == 0;
}

void RApplication::SetUpScreenLayout() {
    RStartupSeams& seams = StartupSeams();
    fileSpec here;
    fileSetToCurrentDirectory(&here);
    const fileSpec resources = seams.applicationResourcesFolder();
    if (resources.isValid()) fileSetCurrentDirectory(resources);
    mConfigFile = fileSpec(resources, "DBSX.ini", fileEncodingPOSIX);

    // The window opens at the design size, so the virtual screen starts there.
    ReadMode("MasterResolution", mMasterMode, true);
    openDisplay(int16_t(mMasterMode.width), int16_t(mMasterMode.height), name());

    dcGetMainDisplayMode(&mUserMode);
    mCurrentMode = mUserMode;
    ReadMode("MinResolution", mMinimumMode, true);
    int16_t maxWidth = int16_t(mMasterMode.width), maxHeight = int16_t(mMasterMode.height);
    profileGetShort(&mConfigFile, "MaxResolution", "width", &maxWidth, -32768, 32767);
    profileGetShort(&mConfigFile, "MaxResolution", "height", &maxHeight, -32768, 32767);
    mMasterMode.device = mMinimumMode.device = mCurrentMode.device;

    // The layout of the design size over every display mode, on its first
    // screen; the canvas transform places it on the current screen.
    mLayout = std::make_unique<RSmartLayout>(int16_t(mMasterMode.width),
                                             int16_t(mMasterMode.height), maxWidth, maxHeight);
    mLayout->LoadCanvasRect(mConfigFile, kFirstScreen);
    SetSmartLayout(mLayout.get());

    if (sizeBelow(mCurrentMode, mMinimumMode)) {
        if (alert("MonitorSettingsMustBeChanged", kAlertChangeOrQuit) == kAnswerQuit) {
            NoteUserEndedStartup();
            EndProcess(0);
        }
        if (!SwitchToMasterOrMinimum()) {
            alert("MonitorSettingsCantBeChanged", kAlertPlain);
            NoteStartupFailure("changing the screen size", 1);
            EndProcess(1);
        }
        // The display-change notice sets the canvas transform.
    } else {
        ComputeCanvasTransform();
    }
    mLayoutReady = 1;
    if (here.isValid()) fileSetCurrentDirectory(here);
}

void RApplication::OnDisplayChanged(int16_t depth, int16_t width, int16_t height) {
    if (!wkxIsApplicationActive()) return;
    if (uint16_t(width) >= mMinimumMode.width && uint16_t(height) >= mMinimumMode.height) {
        mCurrentMode.width = uint16_t(width);
        mCurrentMode.height = uint16_t(height);
        mCurrentMode.depth = uint16_t(depth);
        ComputeCanvasTransform();
        if (mStage) mStage->dragCount = 0;
        wkxApplication::displayChanged(depth, width, height);
        // The window covers the displayed part of the new screen, and the
        // stage is brought to it there.
        const dcRect& window = mLayout->GetDriverView().windowRect;
        if (mMainWindow) {
            plat::WindowServer& server = plat::windowServer();
            server.move(mMainWindow->windowRef(), window.left, window.top);
            server.resize(mMainWindow->windowRef(), window.right - window.left,
                          window.bottom - window.top);
        }
        audioSetScreenRect(window);
        vdBlitLayoutChanged();
        if (mStage) {
            vdInvalidateStage();
            vdScreenUpdate(true);
        }
        return;
    }
    SwitchToMasterOrMinimum();
}

bool RApplication::CreateStage() {
    const dcRect& window = mLayout->GetDriverView().windowRect;
    mWindowPort = dcNewWindowPort(window, mMainWindow->port());
    if (!mWindowPort) {
        NoteStartupFailure("making the window's drawing port", dcGetLastError());
        return false;
    }
    dcLockPort(mWindowPort);
    dcSetPort(mWindowPort);

    const dcRect& stage = mLayout->GetLargestRect();
    const ROffscreenSize size = OffscreenSizeFor(stage);
    mOffscreenPixels = memAllocHandle(uint32_t(size.height) * size.rowBytes);
    if (!mOffscreenPixels) {
        NoteStartupFailure("making the stage's picture", memGetLastError());
        return false;
    }
    mOffscreenPort = NewOffscreenPortForRect(stage, 32, mOffscreenPixels, size.rowBytes);
    if (!mOffscreenPort) {
        NoteStartupFailure("making the stage's picture", dcGetLastError());
        return false;
    }
    dcSetPort(mOffscreenPort);
    dcFillRect(stage, kStageBackground, 0);

    // The stage's textures are drawn beneath the screen, in the window's size.
    if (plat::Display* display = plat::display())
        mStageRenderer = display->makeStageRenderer(window.right - window.left,
                                                    window.bottom - window.top);
    vdSetStageRenderer(mStageRenderer.get());
    SetApplicationServices(this);
    // Stage objects draw their texts through the interface's text drawing.
    InstallTextDrawingFactory();
    audioSetScreenRect(window);
    mStage = std::make_unique<vdState>();
    vdSetState(mStage.get());
    if (!vdStartup(mStage.get(), mWindowPort, window, mOffscreenPort, stage, size.height)) {
        vdSetState(nullptr);
        mStage.reset();
        NoteStartupFailure("making the stage", 1);
        return false;
    }
    return true;
}

void RApplication::DestroyStage() {
    if (mStage) {
        vdShutdown(mStage.get());
        vdSetState(nullptr);
        mStage.reset();
    }
    vdSetStageRenderer(nullptr);
    mStageRenderer.reset();
    SetApplicationServices(nullptr);
    SetTextDrawingFactory(nullptr);
    if (mOffscreenPort) {
        dcUnlockPort(mOffscreenPort);
        dcDisposePort(mOffscreenPort);
        mOffscreenPort = 0;
    }
    if (mOffscreenPixels) {
        memFreeHandle(mOffscreenPixels);
        mOffscreenPixels = nullptr;
    }
    if (mWindowPort) {
        dcUnlockPort(mWindowPort);
        dcDisposePort(mWindowPort);
        mWindowPort = 0;
    }
}

} // namespace Pictorion
