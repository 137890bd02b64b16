/*
 * Keeps one queue, shared between threads, that holds both event objects and finished classic
 * records. Display input enters as objects, which change into records or vanish while a wait scans
 * the queue; records from the program and high-level events enter ready to hand out. The live
 * mouse, button and modifier state is updated as input is delivered, not as it is taken, so it can
 * run ahead of the events still queued. A high-level event needs two steps in order: a wait hands
 * out its record and sets the event itself aside, then processing runs the handler on it.
 */
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/WindowManager.h"

#include <filesystem>

namespace plat {

namespace {
// The byte of a text that is one character up to U+00FF (its Latin-1
// code), else 0.
uint8_t latin1Of(const std::string& utf8) {
    // Two-byte UTF-8 reaches U+00FF only with the lead bytes C2 and C3. For C3 A9 the lead gives 3
    // << 6 = C0 and the second byte gives 29, together E9. Longer text, and several characters at
    // once, give 0.
    const auto* b = reinterpret_cast<const uint8_t*>(utf8.data());
    if (utf8.size() == 1 && b[0] < 0x80) return b[0];
    if (utf8.size() == 2 && (b[0] == 0xC2 || b[0] == 0xC3) && (b[1] & 0xC0) == 0x80)
        return uint8_t((b[0] & 0x1F) << 6 | (b[1] & 0x3F));
    return 0;
}

// The one manager, held in a function-local static so that it is ready whenever it is first asked
// for, even during the start-up of other files.
std::unique_ptr<EventManager>& slot() {
    static std::unique_ptr<EventManager> manager;
    return manager;
}
// Queued input beyond this is dropped oldest first, so that a flood of
// input cannot grow the queue without bound.
constexpr size_t kMaxQueued = 4096;
} // namespace

EventManager& events() {
    if (!slot()) slot() = std::make_unique<EventManager>();
    return *slot();
}

// The queue, handlers, observers and live state all go with the old manager, so a reference kept
// from an earlier events() must not be used afterwards.
void resetEvents() {
    slot() = std::make_unique<EventManager>();
}

EventManager::EventManager() = default;

// Multiplies before dividing, to keep the fraction of a second: 500000 microseconds give 30 ticks.
uint32_t EventManager::tickCount() const {
    return uint32_t(RunLoop::main().now().count() * 60 / 1000000);
}

EventRecord EventManager::stamp(uint16_t kind, uint32_t message) const {
    EventRecord r;
    r.what = kind;
    r.message = message;
    r.when = tickCount();
    r.where = mouseLocation();
    r.modifiers = currentModifiers();
    return r;
}

void EventManager::push(Entry entry) {
    {
        std::lock_guard lock(lock_);
        // Entries in flight are passed over when room is made, because takeEvent still holds an
        // iterator to its entry while the handlers run unlocked. If all are in flight, nothing is
        // dropped.
        if (queue_.size() >= kMaxQueued) {
            for (auto it = queue_.begin(); it != queue_.end(); ++it)
                if (!it->inFlight) {
                    queue_.erase(it);
                    break;
                }
        }
        queue_.push_back(std::move(entry));
    }
    // Done after the lock is released, so that the woken thread does not at once block on it.
    RunLoop::main().wakeUp();
}

// The system mask is applied on posting, so a disabled kind never enters the queue. With the
// initial mask a key-up is refused here. Kinds 16 to 22 have no mask bit and are always refused.
OSStatus EventManager::postEvent(uint16_t kind, uint32_t message) {
    if (!(eventMaskOf(kind) & systemMask_)) return 1;
    Entry e;
    e.record = stamp(kind, message);
    push(std::move(e));
    return kNoErr;
}

// Unlike postEvent, this asks no system mask and keeps the time, point and modifiers the caller
// gave.
void EventManager::postRecord(const EventRecord& record) {
    Entry e;
    e.record = record;
    push(std::move(e));
}

void EventManager::postCarbonEvent(CarbonEvent event) {
    Entry e;
    e.isObject = true;
    e.object = std::make_unique<CarbonEvent>(std::move(event));
    push(std::move(e));
}

void EventManager::postAppleEvent(AppleEvent event) {
    Entry e;
    // A high-level record carries the event class in its message and the
    // event id in its point.
    e.record = stamp(kHighLevelEvent, event.eventClass);
    // The id is split over the two 16-bit halves of the point: 0x12345678 puts 0x1234 in v and
    // 0x5678 in h.
    e.record.where.v = int16_t(event.eventID >> 16);
    e.record.where.h = int16_t(event.eventID & 0xFFFF);
    // The whole event travels beside its record, which has room only for class and id. The move
    // comes last because the lines above still read the event.
    e.apple = std::make_shared<AppleEvent>(std::move(event));
    push(std::move(e));
}

void EventManager::postLaunchEvent(const std::vector<std::string>& documents, bool print) {
    if (documents.empty()) {
        AppleEvent e;
        e.eventClass = kCoreEventClass;
        e.eventID = kAEOpenApplication;
        postAppleEvent(std::move(e));
        return;
    }
    std::vector<std::string> paths;
    for (const std::string& d : documents) {
        std::error_code ec;
        auto absolute = std::filesystem::absolute(d, ec);
        // Names are made absolute against the current directory now, so a later change of
        // directory does not alter what they mean. One that cannot be resolved is passed on as it
        // was given.
        paths.push_back(ec ? d : absolute.lexically_normal().string());
    }
    postAppleEvent(makeDocumentsEvent(print ? kAEPrintDocuments : kAEOpenDocuments, paths));
}

// Offers queued event objects to the application target in order and hands
// out the first classic record that matches the mask.
bool EventManager::takeEvent(uint16_t mask, EventRecord* out) {
    // The scan relies on std::list: its iterators survive insertions and the removal of other
    // entries, so the position holds while handlers post, flush or wait. Entries they append are
    // still reached by this same scan.
    std::unique_lock lock(lock_);
    for (auto it = queue_.begin(); it != queue_.end();) {
        if (it->inFlight) {
            ++it;
            continue;
        }
        if (it->isObject) {
            // Handlers run unlocked and may wait for events themselves; the
            // entry stays in place, marked, so that nested waits pass it.
            it->inFlight = true;
            CarbonEvent* object = it->object.get();
            lock.unlock();
            if (pointerObserver_ && object->eventClass() == kClassMouse) pointerObserver_(*object);
            // Pointer input goes to the window under it first; what the
            // window leaves travels on to the application target.
            EventTarget* first = windowManager().eventTargetFor(*object);
            const OSStatus status = (first ? *first : appTarget_).send(*object);
            EventRecord converted;
            // Three things must hold for a record to come of the object: the handlers left it, it
            // has a classic form, and the system mask enables that kind. Otherwise the object ends
            // here.
            const bool classic = status == kEventNotHandled &&
                                 convertToEventRecord(*object, &converted) &&
                                 (eventMaskOf(converted.what) & systemMask_);
            // What the handlers drew reaches the screen before the wait goes
            // on: an event they used up ends no wait.
            if (!classic) windowManager().flushScreen();
            lock.lock();
            it->inFlight = false;
            if (!classic) {
                it = queue_.erase(it);
                continue;
            }
            // The record takes the object's place in the queue, so the order of input is kept. If
            // the caller's mask does not want it now, it stays for a later wait and is not offered
            // to the handlers again.
            it->isObject = false;
            it->object.reset();
            it->record = converted;
        }
        if (eventMaskOf(it->record.what) & mask) {
            if (out) *out = it->record;
            // The event is set aside for processAppleEvent. Taking another high-level record
            // before processing this one replaces it.
            if (it->record.what == kHighLevelEvent) currentApple_ = std::move(it->apple);
            queue_.erase(it);
            return true;
        }
        ++it;
    }
    // With nothing else to give, a window waiting to be drawn gets an update
    // record, until its update region is empty.
    if ((mask & systemMask_ & eventMaskOf(kUpdateEvent)) == 0) return false;
    // Update records are not queued but made on demand, after the queue has yielded nothing, so
    // input goes before redrawing. The queue is unlocked before the window manager is asked.
    lock.unlock();
    uint32_t message = 0;
    if (!windowManager().pendingUpdate(&message)) return false;
    if (out) *out = stamp(kUpdateEvent, message);
    return true;
}

bool EventManager::waitNextEvent(uint16_t mask, uint32_t sleepTicks, EventRecord* out,
                                 const Point* mousePoint) {
    // What was drawn reaches the screen before the program waits.
    windowManager().flushScreen();
    RunLoop& loop = RunLoop::main();
    Clock::Micros deadline = RunLoop::kForever;
    // The product is formed in 64 bits because large tick counts times a million exceed 32. A
    // sleep of 30 ticks sets the deadline 500000 microseconds ahead.
    if (sleepTicks != 0xFFFFFFFF)
        deadline = loop.now() + Clock::Micros(int64_t(sleepTicks) * 1000000 / 60);
    EventRecord got;
    bool found = false;
    // The condition itself takes the event off the queue, so the result is kept in got. A moved
    // mouse also ends the wait, but without an event, and the caller then gets false.
    loop.runUntil(kDefaultMode, deadline, [&] {
        found = takeEvent(mask, &got);
        return found || (mousePoint && !(mouseLocation() == *mousePoint));
    });
    // Even the null record carries the current time, mouse point and modifiers, which a loop can
    // read while idle.
    if (!found) got = stamp(kNullEvent, 0);
    if (out) *out = got;
    return found;
}

void EventManager::flushEvents(uint16_t mask, uint16_t stopMask) {
    std::lock_guard lock(lock_);
    for (auto it = queue_.begin(); it != queue_.end();) {
        // An object has no classic kind yet, so neither mask can judge it. One in flight belongs
        // to the takeEvent call that is offering it.
        if (it->isObject || it->inFlight) {
            ++it;
            continue;
        }
        const uint16_t bit = eventMaskOf(it->record.what);
        // The stop mask is tested first, so a kind in both masks stops the flush and stays queued,
        // as does everything behind it.
        if (bit & stopMask) break;
        if (bit & mask) {
            it = queue_.erase(it);
        } else {
            ++it;
        }
    }
}

// The match function runs with the queue locked, and the lock is not recursive: it must not post,
// flush, wait or read the key map.
size_t EventManager::flushCarbonEvents(const std::function<bool(const CarbonEvent&)>& match) {
    std::lock_guard lock(lock_);
    size_t n = 0;
    for (auto it = queue_.begin(); it != queue_.end();) {
        if (it->isObject && !it->inFlight && match(*it->object)) {
            it = queue_.erase(it);
            ++n;
        } else {
            ++it;
        }
    }
    return n;
}

size_t EventManager::pendingCount() const {
    std::lock_guard lock(lock_);
    return queue_.size();
}

// There is one handler for each pair of class and id; installing again replaces the earlier one.
void EventManager::installAppleEventHandler(uint32_t eventClass, uint32_t eventID,
                                            AppleEventHandler handler, long refcon) {
    aeHandlers_[{eventClass, eventID}] = {std::move(handler), refcon};
}

void EventManager::removeAppleEventHandler(uint32_t eventClass, uint32_t eventID) {
    aeHandlers_.erase({eventClass, eventID});
}

OSStatus EventManager::processAppleEvent(const EventRecord& record) {
    if (record.what != kHighLevelEvent) return kAEEventNotHandled;
    // Moving the event out means it can be processed once only, even when no handler is found. The
    // local pointer also keeps it alive if the handler waits and another high-level event is taken
    // meanwhile.
    std::shared_ptr<AppleEvent> event = std::move(currentApple_);
    if (!event) return kAEEventNotHandled;
    auto it = aeHandlers_.find({event->eventClass, event->eventID});
    if (it == aeHandlers_.end()) return kAEEventNotHandled;
    AppleEvent reply;
    // A copy: the handler may be replaced while it runs.
    AEHandler h = it->second;
    return h.handler(*event, &reply, h.refcon);
}

Point EventManager::mouseLocation() const {
    return Point{mouseV_.load(), mouseH_.load()};
}

uint16_t EventManager::currentModifiers() const {
    // The button bit is inverted, set while the button is up: nothing pressed gives 0x0080, Shift
    // with the button held gives 0x0200.
    return uint16_t(modifiers_.load() | (button_.load() ? 0 : kButtonUpFlag));
}

bool EventManager::isButtonDown() const {
    return button_.load();
}

void EventManager::getKeys(KeyMap* map) const {
    std::lock_guard lock(lock_);
    if (map) *map = keys_;
}

bool EventManager::isKeyDown(uint8_t code) const {
    std::lock_guard lock(lock_);
    return (keys_[code / 8] >> (code % 8)) & 1;
}

void EventManager::setKey(uint8_t code, bool down) {
    std::lock_guard lock(lock_);
    // The map has 128 bits, so higher codes are ignored. Code 0x37 (55) is bit 7 of byte 6.
    if (code >= 128) return;
    if (down) {
        keys_[code / 8] |= uint8_t(1u << (code % 8));
    } else {
        keys_[code / 8] &= uint8_t(~(1u << (code % 8)));
    }
}

void EventManager::beep() {
    ++beeps_;
    if (beepHandler_) beepHandler_();
}

void EventManager::displayChanged(DisplayInfo info) {
    // Stored before anyone is told, so that the handler and observers read the new configuration
    // from mainDisplay().
    display_ = info;
    if (displayNotice_) displayNotice_();
    // A copy: an observer may remove itself or others.
    const auto observers = displayObservers_;
    // The lookup skips an observer that an earlier one removed during this round. Numbers are not
    // reused, so it cannot mistake a new observer for an old one; one added meanwhile waits for
    // the next change.
    for (const auto& [id, observer] : observers)
        if (displayObservers_.count(id) && observer) observer();
}

int EventManager::addDisplayObserver(DisplayNotice observer) {
    const int id = nextDisplayObserver_++;
    displayObservers_[id] = std::move(observer);
    return id;
}

void EventManager::removeDisplayObserver(int id) {
    displayObservers_.erase(id);
}

void EventManager::deliverInput(const InputEvent& in) {
    using K = InputEvent::Kind;
    const uint32_t ticks = tickCount();
    // Only the five modifier keys are kept, so that the comparison with the stored state below
    // sees no other bits.
    const uint16_t keyMods =
        in.modifiers & (kCmdKey | kShiftKey | kAlphaLock | kOptionKey | kControlKey);
    auto keyEvent = [&](uint32_t kind) {
        CarbonEvent e(kClassKeyboard, kind, ticks);
        e.set<uint32_t>(kParamKeyCode, in.keyCode);
        e.set<uint32_t>(kParamKeyCharCode, in.charCode);
        e.set<uint32_t>(kParamKeyModifiers, keyMods);
        e.set<Point>(kParamMouseLocation, mouseLocation());
        postCarbonEvent(std::move(e));
    };
    auto mouseEvent = [&](uint32_t kind) {
        CarbonEvent e(kClassMouse, kind, ticks);
        e.set<Point>(kParamMouseLocation, in.where);
        e.set<uint32_t>(kParamKeyModifiers, keyMods);
        e.set<uint16_t>(kParamMouseButton, in.button);
        if (kind == kMouseKindDown || kind == kMouseKindUp)
            e.set<uint32_t>(kParamClickCount, in.clicks);
        if (kind == kMouseKindWheel) {
            e.set<uint16_t>(kParamWheelAxis, in.wheelAxis);
            e.set<int32_t>(kParamWheelDelta, in.wheelDelta);
        }
        postCarbonEvent(std::move(e));
    };
    // Modifier keys change the live modifiers and report the change.
    if (keyMods != modifiers_.load() &&
        (in.kind == K::KeyDown || in.kind == K::KeyUp || in.kind == K::MouseMoved ||
         (in.kind == K::Text && in.typedByKey))) {
        // Posted ahead of the event that revealed it, so handlers learn of the new modifiers
        // before the key or move itself.
        modifiers_ = keyMods;
        CarbonEvent e(kClassKeyboard, kKeyKindModifiersChanged, ticks);
        e.set<uint32_t>(kParamKeyModifiers, keyMods);
        postCarbonEvent(std::move(e));
    }
    switch (in.kind) {
    case K::KeyDown:
        setKey(in.keyCode, true);
        // The codes from Command to Control make no raw key event: they show in the key map and in
        // the modifiers-changed event above.
        if (in.keyCode >= kVKCommand && in.keyCode <= kVKControl) return;
        keyEvent(kKeyKindRawDown);
        return;
    case K::KeyRepeat:
        keyEvent(kKeyKindRawRepeat);
        return;
    case K::KeyUp:
        setKey(in.keyCode, false);
        if (in.keyCode >= kVKCommand && in.keyCode <= kVKControl) return;
        keyEvent(kKeyKindRawUp);
        return;
    case K::MouseDown:
        mouseV_ = in.where.v;
        mouseH_ = in.where.h;
        // Only button 1 drives the live button state, and so decides between moved and dragged.
        // Other buttons still post their events with their number.
        if (in.button == 1) button_ = true;
        mouseEvent(kMouseKindDown);
        return;
    case K::MouseUp:
        mouseV_ = in.where.v;
        mouseH_ = in.where.h;
        if (in.button == 1) button_ = false;
        mouseEvent(kMouseKindUp);
        return;
    case K::MouseMoved:
        mouseV_ = in.where.v;
        mouseH_ = in.where.h;
        mouseEvent(button_ ? kMouseKindDragged : kMouseKindMoved);
        return;
    case K::Wheel:
        mouseEvent(kMouseKindWheel);
        return;
    case K::Text: {
        CarbonEvent e(kClassTextInput, kTextKindUnicodeForKey, ticks);
        e.set<std::string>(kParamText, in.text);
        if (in.typedByKey) {
            // No KeyDown comes for such text, so the key is marked down here; its KeyUp clears it.
            // Text without a key carries no key parameters at all.
            setKey(in.keyCode, true);
            e.set<uint32_t>(kParamKeyCode, in.keyCode);
            e.set<uint32_t>(kParamKeyCharCode, in.charCode ? in.charCode : latin1Of(in.text));
            e.set<uint32_t>(kParamKeyModifiers, keyMods);
        }
        postCarbonEvent(std::move(e));
        return;
    }
    case K::Restored:
    case K::Minimised: {
        const bool gained = in.kind == K::Restored;
        // The exchange answers the former state, so a repeated report posts nothing. The program
        // starts as the front one, so a first Restored is dropped too.
        if (front_.exchange(gained) == gained) return;
        postCarbonEvent(CarbonEvent(kClassApplication,
                                    gained ? kAppKindActivated : kAppKindDeactivated, ticks));
        return;
    }
    // Neither request ends anything here: both become a quit event in the queue, with a reason
    // that tells them apart.
    case K::CloseRequested:
        postAppleEvent(makeQuitEvent(kQuitReasonCloseBox));
        return;
    case K::TerminateRequested:
        postAppleEvent(makeQuitEvent(kQuitReasonTerminate));
        return;
    }
}

} // namespace plat
