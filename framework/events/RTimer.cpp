/*
 * Runs timers by comparing a millisecond clock with a stored due time. Once that time is reached,
 * Tick posts the stored message to the owner, then stops a one-shot timer or calls the virtual
 * Rearm, which the random variant overrides to draw a new interval. Both variants start through
 * startTimer, which sets the due time and registers for idle calls.
 */
#include "framework/events/RTimer.h"

#include "framework/events/wkxToolbox.h"
#include "framework/global/globals.h"

namespace Pictorion {

namespace {
constexpr uint32_t kRandomStepMs = 100;
}

RTimer::RTimer(CListener* owner, uint32_t mode, uint32_t id, void* data, int16_t value)
    : RSender(kSenderId), owner_(owner), mode_(mode), messageId_(id), messageData_(data),
      messageValue_(value) {}

void RTimer::ListenToMessage(RMessage& message, int) {
    if (message.messageId == kDeceasedMessage) {
        delete this;
        return;
    }
    if (message.messageId == kStopMessage && !running_) Unregister();
}

void RTimer::startTimer(uint32_t period, uint32_t id, void* data, int16_t value) {
    // A zero argument keeps the stored value, so a restart can omit the message but cannot reset a
    // field to zero.
    if (id) messageId_ = id;
    if (data) messageData_ = data;
    if (value) messageValue_ = value;
    due_ = wkxMilliseconds() + period;
    period_ = period;
    if (!running_) Register(kIdleMask);
    running_ = 1;
}

void RTimer::Start(uint32_t period, uint32_t id, void* data, int16_t value) {
    startTimer(period, id, data, value);
}

void RTimer::Stop() {
    RMessage stop(kStopMessage, nullptr, 0);
    BroadcastMessage(stop, 0);
    running_ = 0;
}

// Due when now has reached the due time; the difference is taken signed so
// that the comparison holds across the clock's wrap.
void RTimer::Tick(uint32_t now) {
    if (!active_ || !running_ || int32_t(now - due_) < 0) return;
    PostToListener(owner_, messageId_, messageData_, messageValue_);
    if (mode_ & kOneShot)
        Stop();
    else if (mode_ & kPeriodic)
        Rearm();
}

void RTimer::SetActive(bool active) {
    if (!active) {
        pauseTime_ = wkxMilliseconds();
        active_ = 0;
        return;
    }
    // Only a paused timer has time to make up; activating an active one
    // must not move it by the age of an old pause.
    if (active_) return;
    ShiftDueTime(wkxMilliseconds());
    active_ = 1;
}

uint32_t RTimer::ShiftDueTime(uint32_t now) {
    const uint32_t paused = now - pauseTime_;
    // Paused at 1000 with due time 1500 and resumed at 4000, the timer becomes due at 4500, so the
    // remaining 500 ms are kept.
    due_ += paused;
    return paused;
}

void RTimer::Rearm() {
    // Counts from the old due time, not from now, so late ticks do not add up: due 1000, period
    // 500, ticked at 1030, next due 1500.
    due_ += period_;
}

RandomPeriodicTimer::RandomPeriodicTimer(CListener* owner, uint32_t id, void* data, int16_t value)
    : RTimer(owner, kPeriodic, id, data, value) {}

void RandomPeriodicTimer::Start(uint32_t, uint32_t, void*, int16_t) {}

uint32_t RandomPeriodicTimer::randomPeriod() const {
    return uint32_t(RandomInRange(int32_t(least_), int32_t(greatest_))) * kRandomStepMs;
}

void RandomPeriodicTimer::Rearm() {
    dueTime() += randomPeriod();
}

void RandomPeriodicTimer::StartRandom(uint32_t least, uint32_t greatest, uint32_t id, void* data,
                                      int16_t value) {
    // Set before startTimer because randomPeriod() reads both bounds; 250 ms becomes 2 units,
    // which is 200 ms.
    least_ = least / kRandomStepMs;
    greatest_ = greatest / kRandomStepMs;
    startTimer(randomPeriod(), id, data, value);
}

} // namespace Pictorion
