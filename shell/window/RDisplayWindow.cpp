// The main window: construction and its menu bar, activation, the idle
// pass, drawing and the messages it hears; its menus are in
// RDisplayWindow_Menus.cpp.

#include "shell/window/RDisplayWindow.h"

#include "framework/events/wkxEventLoop.h"
#include "framework/events/wkxLoopServices.h"
#include "framework/events/wkxToolbox.h"
#include "framework/events/wkxXcept.h"
#include "framework/menus/wkxMenu.h"
#include "framework/menus/wkxPopup.h"
#include "framework/windows/wkxPacked.h"
#include "interface/hotspots/RHotSpotList.h"
#include "interface/modules/IEaselView.h"
#include "interface/modules/RModule.h"
#include "vdriver/vdBlit.h"
#include "vdriver/vdCore.h"

#include "platform/display/Display.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/WindowServer.h"

namespace Pictorion {

namespace {
// The window group of the document window class.
constexpr uint32_t kDocumentWindowGroup = 6;
// The menu removed from bar 128 (1-based), and the item given
// Shift-Command-S.
constexpr uint16_t kRemovedMenu = 9;
// Used as a command number, not as a position in the bar.
constexpr uint16_t kSaveAsItem = 103;
} // namespace

// One list serves the whole process and outlives the window, since it is a function-local static.
RInputObjectList& RDisplayWindow::InputList() {
    static RInputObjectList list;
    return list;
}

RDisplayWindow::RDisplayWindow(const char* title, const dcRect& windowRect,
                               RDisplayWindowHost* host)
    : wkxDisplayWindow(title), CBroadcaster(kSenderId), host_(host), windowRect_(windowRect) {
    // The earlier main list is remembered before it is replaced, so that the destructor can put it
    // back.
    previousList_ = GetMainInputList();
    SetMainInputList(&InputList());
    // A missing menu bar is only logged: menuBar_ stays null, the set-up below is skipped and the
    // window works without one.
    try {
        menuBar_ = std::make_unique<wkxMenu>(uint16_t(kMainMenuBar));
    } catch (const wkxXcept& e) {
        wkxDebugLog("main window: no menu bar %d (%d)", kMainMenuBar, int(e.code()));
    }
    if (menuBar_) {
        // The position counts menus in the bar as loaded, so the removal comes before any other
        // change to it.
        menuBar_->removeMenuAt(wkxCommandByPosition(kRemovedMenu));
        menuBar_->adoptApplicationMenu();
        menuBar_->setItemKey(wkxCommandByNumber(kSaveAsItem), 'S', plat::kMenuShiftModifier);
        setMenuBar(menuBar_.get());
    }
    if (windowRef()) {
        plat::windowServer().setGroup(windowRef(), kDocumentWindowGroup);
        placeOn(windowRect_);
        plat::setStageWindow(windowRef());
    }
}

RDisplayWindow::~RDisplayWindow() {
    // Cleared only while it still names this window, so that a stage window set later by someone
    // else is kept.
    if (windowRef() && plat::stageWindow() == windowRef()) plat::setStageWindow(nullptr);
    // The window was given a raw pointer to the menu bar, so it is detached before the bar is
    // freed.
    setMenuBar(nullptr);
    menuBar_.reset();
    // Restored only if this list is still the main one; a list installed since then stays.
    if (GetMainInputList() == &InputList()) SetMainInputList(previousList_);
}

// ---- activation ----

void RDisplayWindow::activate() {
    wkxDisplayWindow::activate();
}

void RDisplayWindow::deactivate() {
    Deselect();
}

void RDisplayWindow::Deselect() {
    // A press in progress gets its release at the current pointer position before the window is
    // deactivated.
    if (plat::events().isButtonDown()) MouseUp(0, host_->GetMouseInCanvas());
    revealed_ = 0;
    wkxDisplayWindow::deactivate();
}

void RDisplayWindow::activeChanged(bool active) {
    Activate(active);
}

// Reached from the framework's activeChanged and also from modalBegins and modalEnds, so a dialog
// can suspend the window's contents in the same way as losing activation.
void RDisplayWindow::Activate(bool active) {
    vdInvalidateStage();
    InputList().ActivateAll(active ? 1 : 0);
    const RModuleKind kind = host_->CurrentModuleKind();
    // Null unless the current module is an easel, so the branches below need to test only the
    // pointer.
    IEaselView* easel = kind == RModuleKind::Easel ? host_->CurrentEasel() : nullptr;
    const bool hasModule = host_->CurrentModule() != nullptr;
    if (active) {
        bringToFront();
        // Skipped while a dialog is up. modalEnds calls this before it lowers the depth, and does
        // its own hover check afterwards.
        if (modalDepth_ == 0) recheckHover();
        // An easel in its exclusive state keeps automatic help paused.
        if (hasModule && !(easel && easel->IsExclusive()))
            host_->SendToApplication(kMsgAutoHelpResume, nullptr, 0);
        return;
    }
    if (easel) {
        if (easel->HasInteraction()) easel->ResetInteraction();
        easel->ReleasePressedButton();
    }
    if (hasModule) host_->SendToApplication(kMsgAutoHelpPause, nullptr, 0);
    wkxShowMenuBar();
}

// Every hot-spot list among the input objects forgets the cursor it set.
void RDisplayWindow::forgetCursors() {
    // The loop walks a copy and asks Contains before touching an object, so one that leaves the
    // list on the way is not used.
    const std::vector<RInputObject*> objects = InputList().Objects();
    for (RInputObject* o : objects)
        if (InputList().Contains(o))
            if (auto* list = dynamic_cast<RHotSpotList*>(o)) list->InvalidateCursor();
}

void RDisplayWindow::recheckHover() {
    // The cursors are forgotten first, so that the move that follows sets the right one even if
    // the pointer has not moved.
    forgetCursors();
    MouseMoved(0, host_->GetMouseInCanvas());
}

int16_t RDisplayWindow::MouseEntered() {
    mouseOutside_ = 0;
    if (modalDepth_ == 0) recheckHover();
    return 0;
}

int16_t RDisplayWindow::MouseExited() {
    mouseOutside_ = 1;
    wkxGetLoopServices().setArrowCursor(0);
    return 0;
}

plat::OSStatus RDisplayWindow::mouseEntered(plat::CarbonEvent&) {
    return MouseEntered();
}

plat::OSStatus RDisplayWindow::mouseExited(plat::CarbonEvent&) {
    return MouseExited();
}

// The framework's own crossing of the window's edge (onto another window,
// or off the screen) is the pointer leaving or entering.
int16_t RDisplayWindow::pointerCrossed(bool entering, dcPoint) {
    if (entering) {
        MouseEntered();
    } else {
        MouseExited();
    }
    return entering ? 1 : 0;
}

// ---- closing, resizing, the idle pass, drawing ----

int16_t RDisplayWindow::mayClose() {
    return CloseRequested();
}

// Closing the main window means quitting: the request goes to the event loop, and the answer to
// mayClose is 0.
int16_t RDisplayWindow::CloseRequested() {
    wkxRequestQuit();
    return 0;
}

void RDisplayWindow::displayConfigChanged(uint16_t depth, uint16_t width, uint16_t height) {
    DisplayResized(depth, width, height);
}

// The reported depth and size are ignored; the host's window rectangle decides.
void RDisplayWindow::DisplayResized(uint16_t, uint16_t, uint16_t) {
    SetPortRect(host_->GetWindowRect());
}

// The window, and with it its port, covers the rectangle; the stage is
// drawn into it again.
void RDisplayWindow::SetPortRect(const dcRect& rect) {
    windowRect_ = rect;
    placeOn(rect);
    vdScreenUpdate(true);
    vdInvalidateStage();
}

void RDisplayWindow::placeOn(const dcRect& rect) {
    // An empty rectangle leaves the window where it is. Otherwise the size is the difference of
    // the edges: left 10 and right 650 give a width of 640.
    if (!windowRef() || rectIsEmpty(rect)) return;
    plat::WindowServer& server = plat::windowServer();
    server.move(windowRef(), rect.left, rect.top);
    server.resize(windowRef(), rect.right - rect.left, rect.bottom - rect.top);
}

dcRect RDisplayWindow::GetBounds() {
    return host_->GetDisplayRect();
}

void RDisplayWindow::idleHook() {
    Idle();
}

void RDisplayWindow::Idle() {
    // Drawing and the objects' idle work stop while the window is inactive, but a pending release
    // below is still delivered.
    if (isActive()) {
        vdScreenUpdate(true);
        InputList().IdleAll(wkxMilliseconds());
    }
    if (pendingRelease_) {
        // The release owed since releaseIfHeld or modalEnds is sent once, then both the flag and
        // the held count are cleared.
        MouseUp(0, host_->GetMouseInCanvas());
        pendingRelease_ = 0;
        buttonsHeld_ = 0;
    }
}

void RDisplayWindow::drawContent(const dcRect& area) {
    DrawRect(area);
}

// The port and the update are the framework's (update): the stage part
// under the rectangle goes to the window.
void RDisplayWindow::DrawRect(const dcRect& screenRect) {
    dcRect r = screenRect;
    // Clips r to the window in screen coordinates before the conversion to the stage; with no
    // overlap nothing is drawn.
    if (!rectSect(r, host_->GetWindowRect())) return;
    const dcRect stage = host_->ScreenToCanvasRect(r);
    vdScreenBlit(int32_t(wkxPackPoint({stage.left, stage.top})),
                 int32_t(wkxPackPoint({stage.right, stage.bottom})));
}

// ---- messages ----

void RDisplayWindow::ListenToMessage(RMessage& message, int) {
    switch (message.messageId) {
    case kMsgMouseMovedAt:
        // The tag carries the pointer position packed into 32 bits.
        MouseMoved(0, int32_t(message.tag));
        releaseIfHeld();
        return;
    case kMsgMouseDownAt:
        MouseDown(0, int32_t(message.tag), 0, 0);
        releaseIfHeld();
        return;
    case kMsgModalBegins:
        modalBegins(message);
        return;
    case kMsgModalEnds:
        modalEnds();
        return;
    default:
        return;
    }
}

// A release that happened while something else had the mouse comes as a
// release on the next idle pass.
void RDisplayWindow::releaseIfHeld() {
    // Applies when a button is recorded as held, no dialog is up and the real button is already
    // released. While a dialog is up, modalEnds takes care of it.
    if (buttonsHeld_ > 0 && modalDepth_ == 0 && !plat::events().isButtonDown())
        pendingRelease_ = 1;
}

void RDisplayWindow::modalBegins(const RMessage& message) {
    const RModuleKind kind = host_->CurrentModuleKind();
    RModule* module = host_->CurrentModule();
    RHotSpotList* screenList = module ? module->GetHotSpotList() : nullptr;
    // The current item is dropped before the dialog shows, so that no hot spot stays selected
    // behind it.
    if (kind == RModuleKind::Picker && screenList) screenList->ResetCurrentItem();
    if (kind == RModuleKind::Easel) {
        if (IEaselView* easel = host_->CurrentEasel()) {
            easel->PrepareForDialog();
            if (screenList) screenList->ResetCurrentItem();
            if (RHotSpotList* panel = easel->CurrentPanelHotSpotList()) panel->ResetCurrentItem();
        }
    }
    host_->SendToApplication(kMsgCoachPause, nullptr, 0);
    host_->SendToApplication(kMsgAutoHelpPause, nullptr, 0);
    // The depth counts nested dialogs, and the arrow is set only for the outermost. Two begins
    // take it from 0 to 2; the first end makes it 1 and stops early, the second reaches 0 and
    // resumes everything.
    if (modalDepth_++ == 0) wkxGetLoopServices().setArrowCursor(0);
    // The message's data pointer serves as a flag: only a non-null one deactivates the contents.
    if (message.data) Activate(false);
}

void RDisplayWindow::modalEnds() {
    // Runs for every end, even a nested or unmatched one, and while the depth is still at its old
    // value.
    Activate(true);
    if (host_->HasModeRecord() && host_->MenuBarHiding()) revealMenuBar(false);
    // An end without a beginning leaves the depth at 0.
    if (modalDepth_ == 0) return;
    if (--modalDepth_ != 0) return;
    recheckHover();
    // A button held when the dialog came up may have been released in it, so the release is left
    // to the next idle pass.
    if (buttonsHeld_ > 0) pendingRelease_ = 1;
    host_->SendToApplication(kMsgCoachResume, nullptr, 0);
    host_->SendToApplication(kMsgAutoHelpResume, nullptr, 0);
}

// ---- menus ----

void RDisplayWindow::menuCommand(uint32_t command) {
    // Only the low 16 bits name the item: 0x00010067 becomes 0x0067, which is item 103.
    MenuSelected(uint16_t(command & 0xFFFF));
}

void RDisplayWindow::MenuSelected(uint16_t item) {
    DoCommand(item);
    // The command runs first, because it may change the mode that decides whether the bar stays
    // visible.
    RestoreMenuBar(!(host_->HasModeRecord() && host_->MenuBarHiding()));
}

void RDisplayWindow::RestoreMenuBar(bool show) {
    revealed_ = 0;
    // Reads the Command key as it is now, after the menu command has run.
    commandUsed_ = wkxIsModifierKeyDown(kwkxModCommand) ? 1 : 0;
    revealMenuBar(show);
}

void RDisplayWindow::doCommand(uint16_t command) {
    DoCommand(command);
}

void RDisplayWindow::menuWillTrack() {
    // The menus are brought up to date before tracking starts, so the user sees their current
    // state.
    PrepareMenus();
    beginMenuTracking();
}

void RDisplayWindow::menuDidTrack() {
    endMenuTracking();
}

// Coaching and automatic help pause while a menu is held open.
void RDisplayWindow::beginMenuTracking() {
    // The flag lets one pause match one resume, however often the framework reports the start or
    // end of tracking.
    if (menuTracking_) return;
    menuTracking_ = 1;
    host_->SendToApplication(kMsgCoachPause, nullptr, 0);
    host_->SendToApplication(kMsgAutoHelpPause, nullptr, 0);
}

void RDisplayWindow::endMenuTracking() {
    if (!menuTracking_) return;
    host_->SendToApplication(kMsgCoachResume, nullptr, 0);
    host_->SendToApplication(kMsgAutoHelpResume, nullptr, 0);
    menuTracking_ = 0;
}

} // namespace Pictorion
