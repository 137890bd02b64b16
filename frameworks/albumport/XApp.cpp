/*
 * Turns the application's event queue into calls on menus, windows, controls and handlers. The
 * constructor opens the interface file and registers for commands and the quit event, Initialize
 * puts up the menu bar, and Run then pulls events until gQuit is set. A menu choice comes back as
 * a command event on the application target, where the handler installed by the constructor passes
 * it to DoCommand. The quit flag and the process-end function are shared by the whole process, not
 * kept per object.
 */
#include "frameworks/albumport/XApp.h"

#include "platform/hitoolbox/CustomControls.h"
#include "platform/hitoolbox/ModalLoop.h"
#include "platform/toolbox/AppleEvent.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/WindowServer.h"

#include <cstdlib>

namespace {

bool gQuit = false;
void endProcess() { std::exit(0); }
// Never null: SetProcessEnd puts endProcess back for a null argument, so the destructor calls it
// unchecked.
XApp::ProcessEnd gProcessEnd = endProcess;

constexpr int16_t kFirstMenuID = 128;
constexpr uint32_t kCoreEventClass = plat::osType("aevt");

// Sends a command-process event for the command to the application.
void sendCommand(uint32_t commandID) {
    if (commandID == 0) return;
    plat::CarbonEvent e(plat::kClassCommand, plat::kCommandKindProcess, plat::events().tickCount());
    e.set(plat::kParamDirectObject, HICommand{0, commandID});
    plat::events().applicationTarget().send(e);
}

// The high word of the result is the menu ID and the low word the item number: 0x00810003 is item
// 3 of menu 129. The highlight is taken off even when no item was found.
void chooseMenu(int32_t result) {
    const int16_t id = int16_t(uint32_t(result) >> 16);
    const uint16_t number = uint16_t(result & 0xFFFF);
    plat::MenuRef menu =
        id == plat::kApplicationMenuID ? plat::menuBar().applicationMenu() : plat::menuBar().menuWithID(id);
    if (const plat::MenuItem* item = menu ? menu->item(number) : nullptr) sendCommand(item->commandID);
    plat::menuBar().hilite(0);
}

// A press the handlers left: the menu bar, a window's content, title bar
// or close box.
void answerPress(const plat::EventRecord& record) {
    plat::WindowServer& server = plat::windowServer();
    WindowRef window = nullptr;
    const int16_t part = server.findWindow(record.where, &window);
    switch (part) {
    case plat::kInMenuBar:
        chooseMenu(plat::menuSelect(record.where));
        return;
    case plat::kInContent: {
        server.bringToFront(window);
        const Rect& content = window->contentBounds();
        // Control hit testing wants window-local coordinates, vertical first: a press at v 150, h
        // 90 in content starting at top 100, left 40 becomes {50, 50}.
        const plat::Point local{int16_t(record.where.v - content.top),
                                int16_t(record.where.h - content.left)};
        int16_t controlPart = 0;
        if (plat::HIControlRef c = plat::findControlUnderMouse(window, local, &controlPart))
            plat::handleCustomControlClick(c, local, record.modifiers);
        return;
    }
    case plat::kInDrag:
        server.drag(window, record.where);
        return;
    case plat::kInGoAway:
        // The window is not closed here: a completed click on the box only sends a close event to
        // the window's target.
        if (server.trackBox(window, record.where, part)) {
            plat::CarbonEvent e(plat::kClassWindow, plat::kWindowKindClose, record.when);
            plat::setPointerParam(e, plat::kParamDirectObject, window);
            window->target().send(e);
        }
        return;
    default:
        return;
    }
}

// A key the handlers left goes to the keyboard focus of the front window.
void sendKey(const plat::EventRecord& record) {
    WindowRef front = plat::windowServer().frontWindow();
    if (!front) return;
    plat::CarbonEvent e(plat::kClassKeyboard,
                        record.what == plat::kKeyDown ? plat::kKeyKindRawDown : plat::kKeyKindRawRepeat,
                        record.when);
    // The message packs the character code in the low byte and the key code in the next: 0x0C71
    // gives character 0x71 and key 0x0C.
    e.set<uint32_t>(plat::kParamKeyCharCode, record.message & 0xFF);
    e.set<uint32_t>(plat::kParamKeyCode, (record.message >> 8) & 0xFF);
    e.set<uint32_t>(plat::kParamKeyModifiers, record.modifiers);
    front->keyboardTarget().send(e);
}

} // namespace

XApp::XApp(std::string_view nibName) {
    if (OSStatus err = plat::InterfaceFile::openNamed(nibName, mNib)) throw long(err);
    const EventTypeSpec command{plat::kClassCommand, plat::kCommandKindProcess};
    WantEventTypes(&plat::events().applicationTarget(), 1, &command);
    plat::events().installAppleEventHandler(
        kCoreEventClass, plat::kAEQuitApplication,
        [](const plat::AppleEvent&, plat::AppleEvent*, long) {
            QuitApplicationEventLoop();
            return OSStatus(noErr);
        },
        0);
}

XApp::~XApp() {
    // Reset by hand, because the default process end calls std::exit and does not return, so the
    // member's own destructor would not run.
    mNib.reset();
    gProcessEnd();
}

XApp::ProcessEnd XApp::SetProcessEnd(ProcessEnd end) {
    ProcessEnd previous = gProcessEnd;
    gProcessEnd = end ? end : endProcess;
    return previous;
}

void XApp::Initialize() {
    CreateMenus();
    StartupAction();
}

void XApp::CreateMenus() {
    const plat::MenuBarDescription* bar = mNib ? mNib->menuBar("MenuBar") : nullptr;
    if (!bar) throw long(plat::kInterfaceWindowNotFound);
    if (OSStatus err = plat::installMenuBarFromDescription(*bar, kFirstMenuID)) throw long(err);
}

void XApp::QuitApplicationEventLoop() {
    gQuit = true;
    // The null event gives a waiting Run something to return with, so it tests the flag promptly.
    plat::events().postEvent(plat::kNullEvent, 0);
}

int XApp::Run() {
    // Quit requests count only once the loop has begun; an earlier one is dropped here.
    gQuit = false;
    plat::EventManager& events = plat::events();
    while (!gQuit) {
        plat::EventRecord record;
        if (!events.waitNextEvent(plat::kEveryEvent, 6, &record)) continue;
        switch (record.what) {
        case plat::kMouseDown:
            answerPress(record);
            break;
        case plat::kUpdateEvent:
            if (WindowRef w = plat::windowServer().windowForMessage(record.message))
                plat::paintWindowContent(w);
            break;
        case plat::kKeyDown:
        case plat::kAutoKey:
            sendKey(record);
            break;
        case plat::kHighLevelEvent:
            events.processAppleEvent(record);
            break;
        default:
            break;
        }
    }
    return 0;
}
