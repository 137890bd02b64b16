/*
 * Builds a window from a nib description, asks for its command and close events, and stores the
 * wrapper's own address as a property on the window. XWindowForMacWindow reads that property back
 * to get from a window to its wrapper. The close box and the "Clos" command both end in the
 * owner's TryToClose, while other commands go to the owner's DoCommand.
 */
#include "frameworks/albumport/XWindow.h"

#include "platform/hitoolbox/ModalLoop.h"
#include "platform/toolbox/WindowServer.h"

#include <cmath>
#include <cstring>

namespace {

constexpr UInt32 kXWindowReferenceCreator = plat::osType("Albm");
constexpr UInt32 kXWindowReferenceTag = plat::osType("xwin");

void storeReference(WindowRef window, XWindow* object) {
    // The property holds the bytes of the pointer, not of the object, so it means something only
    // while the wrapper lives.
    std::vector<uint8_t> bytes(sizeof object);
    std::memcpy(bytes.data(), &object, sizeof object);
    window->setProperty(kXWindowReferenceCreator, kXWindowReferenceTag, std::move(bytes));
}

} // namespace

XWindow::XWindow(XController* owner, IBNibRef nib, std::string_view windowName) : mOwner(owner) {
    const plat::WindowDescription* description = nib ? nib->window(windowName) : nullptr;
    if (!description) throw long(plat::kInterfaceWindowNotFound);
    if (OSStatus err = plat::createWindowFromDescription(*description, &mWindow)) throw long(err);
    const EventTypeSpec types[] = {{plat::kClassCommand, plat::kCommandKindProcess},
                                   {plat::kClassWindow, plat::kWindowKindClose}};
    // A destructor does not run for an object whose constructor throws, so the window made above
    // has to be disposed of here.
    try {
        WantEventTypes(&mWindow->target(), 2, types);
    } catch (...) {
        plat::windowServer().disposeWindow(mWindow);
        throw;
    }
    storeReference(mWindow, this);
}

XWindow::~XWindow() {
    plat::WindowServer& server = plat::windowServer();
    // The window may have been disposed of by other means, so the server is asked first whether it
    // still knows it.
    if (server.isWindow(mWindow)) server.disposeWindow(mWindow);
}

XWindow* XWindow::XWindowForMacWindow(WindowRef window) {
    if (!window || !plat::windowServer().isWindow(window)) return nullptr;
    const std::vector<uint8_t>* bytes = window->property(kXWindowReferenceCreator, kXWindowReferenceTag);
    XWindow* object = nullptr;
    if (bytes && bytes->size() == sizeof object) std::memcpy(&object, bytes->data(), sizeof object);
    return object;
}

void XWindow::Show(bool show) {
    plat::WindowServer& server = plat::windowServer();
    if (show)
        server.show(mWindow);
    else
        server.hide(mWindow);
}

void XWindow::SetTitle(ConstStr255Param title) {
    if (!title) return;
    // Byte 0 is the length: the bytes 3, 'A', 'b', 'c' give the three characters that start at
    // title + 1.
    plat::windowServer().setTitle(mWindow, std::string(reinterpret_cast<const char*>(title + 1), title[0]));
}

void XWindow::SetSize(const Float32Point& size) {
    const int16_t width = int16_t(std::trunc(size.x + 0.5f));
    const int16_t height = int16_t(std::trunc(size.y + 0.5f));
    plat::windowServer().resize(mWindow, width, height);
}

bool XWindow::DoCommand(UInt32 commandID) {
    if (commandID == kXWindowCloseCommand) {
        if (mOwner) mOwner->TryToClose();
        return true;
    }
    return mOwner ? mOwner->DoCommand(commandID) : false;
}

bool XWindow::HandleEvent(EventRef event) {
    if (!event->is(plat::kClassWindow, plat::kWindowKindClose) || !mOwner) return false;
    mOwner->TryToClose();
    return true;
}
