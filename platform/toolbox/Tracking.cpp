/*
 * Runs the main run loop from inside a call, so that tracking code can wait while input still
 * arrives. The two tracking loops compose the screen, wait for a change or a deadline and then
 * call the step. The drag loop reads the live button, while the wait for a press takes its events
 * from the queue. What is left in the queue afterwards is removed by the drop functions, or the
 * application would handle the same click again.
 */
#include "platform/toolbox/Tracking.h"

#include "platform/core/runloop/RunLoop.h"
#include "platform/toolbox/CarbonEvent.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/WindowManager.h"

namespace plat {

namespace {
constexpr Clock::Micros kTrackLimit{10LL * 60 * 1000000};
constexpr uint8_t kVKEscape = 0x35;
// How often a menu left open looks at the pointer while waiting for a press.
constexpr Clock::Micros kWaitStep{20000};
} // namespace

Point trackMouseWhileDown(const std::function<void(Point)>& step, int repeatMillis) {
    EventManager& em = events();
    RunLoop& loop = RunLoop::main();
    const Clock::Micros start = loop.now();
    // Zero or a negative interval becomes one millisecond, so each pass still gives the run loop
    // some time.
    const Clock::Micros interval{int64_t(repeatMillis > 0 ? repeatMillis : 1) * 1000};
    Point last = em.mouseLocation();
    while (em.isButtonDown() && loop.now() - start < kTrackLimit) {
        windowManager().flushScreen();
        loop.runUntil(kDefaultMode, loop.now() + interval,
                      [&] { return !em.isButtonDown() || !(em.mouseLocation() == last); });
        // The release is left to the final step below; without this break the step would run twice
        // for it.
        if (!em.isButtonDown()) break;
        last = em.mouseLocation();
        step(last);
    }
    const Point release = em.mouseLocation();
    step(release);
    windowManager().flushScreen();
    dropTrackedMouseInput();
    return release;
}

void dropTrackedMouseInput() {
    events().flushCarbonEvents([](const CarbonEvent& e) {
        return e.eventClass() == kClassMouse &&
               (e.kind() == kMouseKindUp || e.kind() == kMouseKindDragged ||
                e.kind() == kMouseKindMoved);
    });
}

bool waitForPress(const std::function<void(Point)>& step, Point& at, int repeatMillis) {
    EventManager& em = events();
    RunLoop& loop = RunLoop::main();
    const Clock::Micros start = loop.now();
    Point last = em.mouseLocation();
    Clock::Micros lastStep = start;
    // The press and Escape are looked for among the queued events: a
    // quick click or tap may have come and gone by the time the loop looks
    // at the live state.
    bool pressed = false, escaped = false;
    const auto takePressOrEscape = [&](const CarbonEvent& e) {
        // Once one is found, everything behind it stays queued for the caller.
        if (pressed || escaped) return false;
        if (e.eventClass() == kClassMouse && e.kind() == kMouseKindDown) {
            Point where = last;
            e.get(kParamMouseLocation, &where);
            at = where;
            return pressed = true;
        }
        uint32_t code = 0;
        if (e.eventClass() == kClassKeyboard && e.kind() == kKeyKindRawDown &&
            e.get(kParamKeyCode, &code) == 0 && code == kVKEscape)
            return escaped = true;
        return false;
    };
    for (;;) {
        em.flushCarbonEvents(takePressOrEscape);
        // A press found on the last pass counts even if the time limit has run out.
        if (pressed) return true;
        if (escaped || loop.now() - start >= kTrackLimit) return false;
        windowManager().flushScreen();
        // Events not taken stay in the queue, so the wait looks for a changed count; a test for a
        // non-empty queue could end every wait at once.
        const size_t queued = em.pendingCount();
        loop.runUntil(kDefaultMode, loop.now() + kWaitStep, [&] {
            return em.pendingCount() != queued || !(em.mouseLocation() == last);
        });
        if (!(em.mouseLocation() == last)) {
            last = em.mouseLocation();
            // A move restarts the repeat interval: with 160 ms, a move at 100 ms puts the next
            // repeat at 260 ms or up to one wait step later.
            lastStep = loop.now();
            step(last);
        } else if (repeatMillis > 0 && loop.now() - lastStep >= Clock::Micros(repeatMillis * 1000LL)) {
            lastStep = loop.now();
            step(last);
        }
    }
}

void dropUsedMenuInput() {
    dropTrackedMouseInput();
    events().flushCarbonEvents([](const CarbonEvent& e) {
        if (e.eventClass() == kClassMouse) return e.kind() == kMouseKindDown;
        uint32_t code = 0;
        // Any keyboard event carrying the Escape code goes, not just the key press.
        return e.eventClass() == kClassKeyboard && e.get(kParamKeyCode, &code) == 0 &&
               code == kVKEscape;
    });
}

void delayTicks(uint32_t ticks) {
    const InputBusyScope busy;
    windowManager().flushScreen();
    RunLoop& loop = RunLoop::main();
    // The test never ends the wait, only the deadline does. One tick gives 16666 microseconds, the
    // fraction being cut; the 64-bit product is needed from 4295 ticks on.
    loop.runUntil(kDefaultMode, loop.now() + Clock::Micros{int64_t(ticks) * 1000000 / 60},
                  [] { return false; });
}

} // namespace plat
