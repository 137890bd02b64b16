/*
 * Runs a modal dialog whose shape comes from a picture resource's frame and whose controls come
 * from an interface file. Create makes the window, a root pane and the described controls;
 * RunModal then shows the window and blocks until a command sets result_ and EndModal ends the
 * loop. Events reach HandleEvent, which deals with mouse tracking, activation and commands and
 * passes the rest to CustomWindow. Drawing, tracking and centring share one shape, kept in frame_
 * and frameRegion_.
 */
#include "shell/dialogs/VDriverDialog.h"
#include "shell/controls/PushButton.h"

#include "platform/hitoolbox/CustomWindows.h"
#include "platform/hitoolbox/InterfaceFile.h"
#include "platform/hitoolbox/ModalLoop.h"
#include "platform/hitoolbox/StandardControls.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/Resources.h"
#include "platform/toolbox/WindowServer.h"

#include <cstring>

namespace Pictorion {

namespace {

using namespace plat;

Point localMouse(WindowRef w) {
    const Point g = events().mouseLocation();
    const Rect& c = w->contentBounds();
    return {int16_t(g.v - c.top), int16_t(g.h - c.left)};
}

// The description's control with the identifier, searched depth first.
const ControlDescription* findDescribed(const std::vector<ControlDescription>& list, ControlID id) {
    // A control is tested before its children. The result points into the list, so it lasts no
    // longer than the description it came from.
    for (const ControlDescription& d : list) {
        if (d.id == id) return &d;
        if (const ControlDescription* inner = findDescribed(d.controls, id)) return inner;
    }
    return nullptr;
}

} // namespace

std::optional<Rect> PictureFrame(const std::vector<uint8_t>& picture) {
    // The frame is read as big-endian words for top, left, bottom and right at bytes 2, 4, 6 and
    // 8, so 10 bytes are the least needed. Bytes 0x01 0x2C give 300.
    if (picture.size() < 10) return std::nullopt;
    auto word = [&](size_t at) { return int16_t(uint16_t(picture[at] << 8 | picture[at + 1])); };
    const Rect frame{word(4), word(2), word(8), word(6)};
    if (frame.empty()) return std::nullopt;
    return frame;
}

VDriverDialog::VDriverDialog(int16_t pictureID) {
    // Without a picture that has a usable frame, picture_ stays empty and onPaint declines to
    // paint.
    if (auto picture = getResource(kPictureType, pictureID)) {
        if (auto frame = PictureFrame(*picture)) {
            picture_ = std::move(*picture);
            // Local to the window: the frame's corner is the window's.
            frame_ = {0, 0, frame->width(), frame->height()};
        }
    }
    frameRegion_.setRect(frame_);
}

VDriverDialog::~VDriverDialog() {
    // The observer captures this, so it must be removed before the object is gone.
    if (displayObserver_) events().removeDisplayObserver(displayObserver_);
    if (tracking_) releaseMouseTrackingRegion(tracking_);
}

OSStatus VDriverDialog::onInit() {
    OSStatus err = CustomWindow::onInit();
    AddEventToHandler(kClassCommand, kCommandKindProcess);
    AddEventToHandler(kClassMouse, kMouseKindEntered);
    AddEventToHandler(kClassMouse, kMouseKindExited);
    AddEventToHandler(kClassWindow, kWindowKindActivated);
    AddEventToHandler(kClassWindow, kWindowKindDeactivated);
    Region content;
    onGetRegion(kWindowContentRgn, &content);
    createMouseTrackingRegion(GetWindowRef(), content, {kSkinSignature, int32_t(events().tickCount())},
                              &tracking_);
    displayObserver_ = events().addDisplayObserver([this] {
        // A change of display recentres the dialog only while it is the front window; otherwise
        // the next activation does it.
        if (Live() && windowServer().frontWindow() == Live()) Center();
    });
    return err;
}

OSStatus VDriverDialog::onGetRegion(uint16_t code, Region* region) {
    if (!region) return kParamErr;
    switch (code) {
    case kWindowDragRgn:
    case kWindowStructureRgn:
    case kWindowContentRgn:
        *region = frameRegion_;
        // The whole frame is structure, content and drag area alike. The opaque region below is
        // empty, which fits ClearFrame setting the pixels to zero.
        return 0;
    case kWindowOpaqueRgn:
        region->setEmpty();
        return 0;
    default:
        return CustomWindow::onGetRegion(code, region);
    }
}

void VDriverDialog::ClearFrame() {
    GraphicsPort& port = GetWindowRef()->port();
    // Clipping is done in port coordinates first; the offset then moves the area to surface
    // coordinates, where the bounds keep memset inside the rows. At four bytes a pixel, left 10
    // and width 50 clear 200 bytes from byte 40.
    Region area = port.visible();
    area.sect(port.clip());
    area.sectRect(frame_);
    area.offset(port.dx(), port.dy());
    Surface& pixels = port.surface();
    area.sectRect(pixels.bounds());
    for (const Rect& r : area.rects())
        for (int y = r.top; y < r.bottom; ++y)
            std::memset(pixels.row(y) + size_t(r.left) * 4, 0, size_t(r.width()) * 4);
}

void VDriverDialog::PaintPlainFrame() {
    GraphicsPort& port = GetWindowRef()->port();
    port.setForeColor(kSkinBackground);
    port.paintRect(frame_, TransferMode::SrcCopy);
    port.setForeColor({0x2B, 0x22, 0x50});
    port.penNormal();
    port.frameRect(frame_);
}

// The picture's frame, drawn as the plain frame: the platform reads no
// picture drawing of its own.
OSStatus VDriverDialog::onPaint() {
    if (picture_.empty()) return Widgetry::eventNotHandledErr;
    ClearFrame();
    PaintPlainFrame();
    return 0;
}

void VDriverDialog::SizeCustomWindow(int16_t width, int16_t height) {
    // The shape is updated before the base class resizes the window, because onGetRegion answers
    // from frameRegion_.
    frame_ = {frame_.left, frame_.top, frame_.left + width, frame_.top + height};
    frameRegion_.setRect(frame_);
    CustomWindow::SizeCustomWindow(width, height);
    if (tracking_) changeMouseTrackingRegion(tracking_, frameRegion_);
    if (HIControlRef content = FindControl(kContentRootID)) {
        const Rect& b = content->bounds();
        setCustomControlBounds(content, {b.left, b.top, b.left + width, b.top + height});
    }
}

void VDriverDialog::Center() {
    WindowRef w = Live();
    if (!w) return;
    // Every position method centres: the dialogs ask for nothing else.
    const auto screen = events().mainDisplay();
    const int left = (screen.width - frame_.width()) / 2;
    const int top = (screen.height - frame_.height()) / 2;
    windowServer().move(w, left, top);
    windowServer().invalidate(w, frame_);
}

OSStatus VDriverDialog::Create(WindowClass windowClass, uint32_t attributes, int16_t positionMethod,
                               const char* fileName, const char* windowName) {
    OSStatus err = CreateWindow(windowClass, attributes, &frame_);
    if (err != 0) return err;
    // The root of the window's controls, over the whole frame.
    registerStandardControlClasses();
    root_ = createCustomControl(GetWindowRef(), frame_, findToolboxObjectClass(kPaneClassID), &err);
    if (root_) err = LoadContent(fileName, windowName);
    if (err != 0) {
        // On failure the handler is removed before the window is disposed, and root_ is cleared
        // because its pane belonged to that window.
        RemoveHandler();
        disposeCustomWindow(GetWindowRef());
        root_ = nullptr;
        return err;
    }
    positionMethod_ = positionMethod;
    Center();
    return 0;
}

OSStatus VDriverDialog::LoadContent(const char* fileName, const char* windowName) {
    if (!Live()) return kParamErr;
    std::unique_ptr<InterfaceFile> file;
    if (OSStatus err = InterfaceFile::openNamed(fileName ? fileName : "", file)) return err;
    const WindowDescription* window = file->window(windowName ? windowName : "");
    if (!window) return kInterfaceWindowNotFound;
    // Only this control and what lies inside it are built; the window's other described controls
    // are left out. file must stay alive until the call below returns, since content points into
    // it.
    const ControlDescription* content = findDescribed(window->controls, {kSkinSignature, kContentRootID});
    if (!content) return kControlNotFoundErr;
    return createDescribedControls({content, 1}, GetWindowRef(), root_);
}

// Gives null for a window that is gone as well as for one never made, so callers need a single
// test.
WindowRef VDriverDialog::Live() const {
    WindowRef w = GetWindowRef();
    return w && windowServer().isWindow(w) ? w : nullptr;
}

HIControlRef VDriverDialog::FindControl(int32_t number) const {
    WindowRef w = Live();
    return w ? findControlByID(w, {kSkinSignature, number}) : nullptr;
}

// Returns once EndModal has ended the loop; the window is then hidden, not disposed. Without a
// window the stored result comes back at once.
int16_t VDriverDialog::RunModal() {
    WindowRef w = Live();
    if (!w) return result_;
    showCustomWindow(w);
    if (tracking_) setMouseTrackingRegionEnabled(tracking_, true);
    runAppModalLoopForWindow(w);
    hideCustomWindow(w);
    return result_;
}

void VDriverDialog::EndModal() {
    if (WindowRef w = Live()) quitAppModalLoopForWindow(w);
}

// The result is stored before EndModal, since RunModal returns it when the loop ends: 1 for
// kCommandOK, 2 for kCommandNot. Any other command is reported as not handled, and HandleEvent
// passes it to CustomWindow.
OSStatus VDriverDialog::HandleCommand(uint32_t commandID) {
    if (commandID == kCommandOK) {
        result_ = 1;
    } else if (commandID == kCommandNot) {
        result_ = 2;
    } else {
        return Widgetry::eventNotHandledErr;
    }
    EndModal();
    return 0;
}

OSStatus VDriverDialog::HandleEvent(CarbonEvent& e) {
    WindowRef w = Live();
    if (!w) return Widgetry::eventNotHandledErr;
    if (e.is(kClassMouse, kMouseKindEntered) || e.is(kClassMouse, kMouseKindExited)) {
        // The event carries a global position; MouseEntered and MouseExited get it relative to the
        // content's corner.
        Point where;
        e.get(kParamMouseLocation, &where);
        const Rect& c = w->contentBounds();
        const Point local{int16_t(where.v - c.top), int16_t(where.h - c.left)};
        if (e.kind() == kMouseKindEntered) {
            MouseEntered(local);
        } else {
            MouseExited(local);
        }
        return 0;
    }
    if (e.is(kClassWindow, kWindowKindActivated)) {
        Center();
        if (tracking_) setMouseTrackingRegionEnabled(tracking_, true);
        // Read after Center, so the point is relative to the window's new place.
        TrackMouseMovement(localMouse(w));
        return CustomWindow::HandleEvent(e);
    }
    if (e.is(kClassWindow, kWindowKindDeactivated)) {
        // The exit is reported by hand because tracking is switched off next.
        MouseExited(localMouse(w));
        if (tracking_) setMouseTrackingRegionEnabled(tracking_, false);
        return CustomWindow::HandleEvent(e);
    }
    if (e.is(kClassCommand, kCommandKindProcess)) {
        HICommand command;
        e.get(kParamDirectObject, &command);
        if (command.commandID != 0) {
            const OSStatus err = HandleCommand(command.commandID);
            if (err != Widgetry::eventNotHandledErr) return err;
        }
        return CustomWindow::HandleEvent(e);
    }
    return CustomWindow::HandleEvent(e);
}

} // namespace Pictorion
