/*
 * Runs an animated control whose state lives in a map keyed by the control, not in the control
 * itself. The class handler adds the entry on initialize and erases it on dispose, so frames can
 * be set and the animation started once the control exists; for an unknown control those calls do
 * nothing. The timer draws nothing: it invalidates the control, and the draw event that follows
 * picks the next frame. The map has no lock, so its users must stay on one thread.
 */
#include "plugins/prefdeck/PrefdeckIndicator.h"

#include "platform/core/runloop/RunLoop.h"
#include "platform/hitoolbox/DrawContext.h"
#include "platform/hitoolbox/ToolboxObject.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/WindowServer.h"
#include "plugins/prefdeck/PrefdeckChecks.h"

#include <chrono>
#include <map>
#include <memory>

using namespace plat;

namespace prefdeck {

namespace {

// A non-null timer is the sole sign that the indicator is running. The frames and their order are
// separate members and must agree in count, which setChasingFrames sees to.
struct Indicator {
    std::vector<MenuIcon> frames;
    ChasingFrames order{0, 0};
    std::shared_ptr<RunLoopTimer> timer;
    int last = -1;
};

std::map<HIControlRef, Indicator>& indicators() {
    static std::map<HIControlRef, Indicator> all;
    return all;
}

void redisplay(HIControlRef c) {
    // Asks the window server whether the window still exists, since a timer tick can come when the
    // control has no window or its window is gone.
    if (c->window() && windowServer().isWindow(c->window())) windowServer().invalidate(c->window(), c->bounds());
}

void draw(HIControlRef c) {
    auto found = indicators().find(c);
    if (found == indicators().end()) return;
    Indicator& in = found->second;
    // Cleared first, so a draw that leaves early is reported as having shown nothing.
    in.last = -1;
    if (!in.timer || in.frames.empty()) return;
    // The frame advances with each draw, so a redraw asked for by something other than the timer
    // also moves the animation on.
    const int frame = in.order.next();
    if (frame < 0 || size_t(frame) >= in.frames.size()) return;
    const Rect& b = c->bounds();
    const MenuIcon& icon = in.frames[size_t(frame)];
    // Centres the frame: a 16 pixel frame in a 20 pixel control starts 2 pixels in.
    drawMenuIcon(c->window()->port(), icon, b.left + (b.width() - icon.width) / 2,
                 b.top + (b.height() - icon.height) / 2);
    in.last = frame;
}

void stopTimer(Indicator& in) {
    if (in.timer) {
        in.timer->invalidate();
        RunLoop::main().removeTimer(in.timer);
    }
    in.timer.reset();
}

OSStatus handle(EventHandlerCall&, CarbonEvent& e, void*) {
    HIControlRef c = nullptr;
    if (getPointerParam(e, kParamDirectObject, &c) != kNoErr || !c) return kEventNotHandled;
    switch (e.kind()) {
    case kControlKindInitialize:
        e.set(kParamControlFeatures, uint32_t(0));
        // Indexing the map creates the entry, with no frames and no timer.
        indicators()[c];
        return kNoErr;
    case kControlKindDispose:
        if (auto found = indicators().find(c); found != indicators().end()) {
            // The timer's callback holds the bare control pointer, so it must be stopped before
            // the control goes away.
            stopTimer(found->second);
            indicators().erase(found);
        }
        return kNoErr;
    case kControlKindDraw:
        draw(c);
        return kNoErr;
    case kControlKindHitTest:
        e.set(kParamControlPart, uint16_t(0));
        return kNoErr;
    default:
        return kEventNotHandled;
    }
}

constexpr EventTypeSpec kEvents[] = {
    {kClassControl, kControlKindInitialize},
    {kClassControl, kControlKindDispose},
    {kClassControl, kControlKindDraw},
    {kClassControl, kControlKindHitTest},
};

} // namespace

bool registerChasingIndicatorClass() {
    if (findToolboxObjectClass(kChasingClassID)) return true;
    return registerToolboxObjectClass(kChasingClassID, nullptr, kEvents, handle, nullptr, nullptr) == kNoErr;
}

std::vector<MenuIcon> loadChasingFrames(const std::filesystem::path& strip) {
    std::vector<MenuIcon> frames;
    CGImageRef image = loadImageFile(strip, CGImageAlphaInfo::PremultipliedFirst);
    if (!image) return frames;
    ChasingFrames order(image->width, image->height);
    const int side = order.side();
    for (int f = 0; f < order.count(); ++f) {
        MenuIcon icon;
        icon.width = icon.height = side;
        icon.rowBytes = size_t(side) * 4;
        icon.pixels.resize(icon.rowBytes * size_t(side));
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                // A, R, G, B in the image; R, G, B, A in the picture.
                const uint8_t* p = &image->pixels[(size_t(y) * size_t(image->width) + size_t(f * side + x)) * 4];
                uint8_t* q = &icon.pixels[size_t(y) * icon.rowBytes + size_t(x) * 4];
                q[0] = p[1];
                q[1] = p[2];
                q[2] = p[3];
                // With NoneSkipFirst the first byte carries no alpha, so the pixel is made opaque.
                q[3] = image->alpha == CGImageAlphaInfo::NoneSkipFirst ? 255 : p[0];
            }
        frames.push_back(std::move(icon));
    }
    return frames;
}

void setChasingFrames(HIControlRef control, std::vector<MenuIcon> frames) {
    auto found = indicators().find(control);
    if (found == indicators().end()) return;
    Indicator& in = found->second;
    const int side = frames.empty() ? 0 : frames.front().width;
    // Rebuilds the strip's size from the frames, so eight frames of side 16 count as 128 by 16.
    // This must come before the move below, which empties the vector.
    in.order = ChasingFrames(side * int(frames.size()), side);
    in.frames = std::move(frames);
}

void startChasing(HIControlRef control) {
    auto found = indicators().find(control);
    if (found == indicators().end()) return;
    Indicator& in = found->second;
    // Starting a running indicator keeps its timer and its place in the sequence.
    if (!in.timer) {
        const auto every = std::chrono::duration_cast<Clock::Micros>(std::chrono::duration<double>(kChasingInterval));
        in.order.reset();
        in.timer = std::make_shared<RunLoopTimer>(RunLoop::main().now() + every, every,
                                                  [control](RunLoopTimer&) { redisplay(control); });
        RunLoop::main().addTimer(in.timer, kCommonModes);
    }
    // The first tick is one interval away, so this redraw brings up the first frame at once.
    redisplay(control);
}

void stopChasing(HIControlRef control) {
    auto found = indicators().find(control);
    if (found == indicators().end()) return;
    stopTimer(found->second);
    // The timer is already gone here, so the redraw this asks for finds none and leaves the
    // control blank.
    redisplay(control);
}

bool isChasing(HIControlRef control) {
    auto found = indicators().find(control);
    return found != indicators().end() && found->second.timer != nullptr;
}

int lastChasingFrame(HIControlRef control) {
    auto found = indicators().find(control);
    return found == indicators().end() ? -1 : found->second.last;
}

} // namespace prefdeck
