#pragma once
// Timers: send their owner a message once or periodically through the
// message queue. A timer is an input object of the main window, whose idle
// pass gives it the framework time (Tick) and whose activation pauses and
// resumes it (SetActive).

#include "framework/events/CListener.h"
#include "framework/events/RSender.h"
#include "framework/graphics/InterfaceServices.h"

#include <cstdint>

namespace Pictorion {

class RTimer : public RSender, public CListener, public RInputObject {
  public:
    // Mode flags; one-shot wins when both are set.
    static constexpr uint32_t kOneShot = 1;
    static constexpr uint32_t kPeriodic = 2;
    static constexpr uint32_t kSenderId = fourCC("TIMR");
    static constexpr uint32_t kStopMessage = fourCC("Stop");
    static constexpr uint32_t kDeceasedMessage = fourCC("Dcsd");
    // Event mask the timer registers for idle calls with.
    static constexpr uint32_t kIdleMask = kInputIdle | kInputActivate;

    // Not running, active, all times 0.
    RTimer(CListener* owner, uint32_t mode, uint32_t id, void* data, int16_t value);
    ~RTimer() override = default;

    // 'Dcsd' deletes the timer (which must then live on the heap); 'Stop'
    // while not running takes it off the main window's input list.
    void ListenToMessage(RMessage& message, int value) override;
    // Non-zero arguments replace the stored message fields; due = now +
    // period. The first start registers the timer for idle calls.
    virtual void Start(uint32_t period, uint32_t id, void* data, int16_t value);
    // Broadcasts 'Stop' to the timer's own listeners, then stops.
    virtual void Stop();
    // Posts the message to the owner when running, active and due.
    virtual void Tick(uint32_t now);
    // False pauses; true resumes a paused timer with its due time moved
    // later by the time spent paused.
    virtual void SetActive(bool active);
    // Adds now - pause time to the due time; answers that amount.
    virtual uint32_t ShiftDueTime(uint32_t now);
    // Moves the due time one period later.
    virtual void Rearm();

    void Idle(uint32_t now) override { Tick(now); }
    void Activate(int16_t active) override { SetActive(active != 0); }

    CListener* Owner() const { return owner_; }
    uint32_t DueTime() const { return due_; }
    uint32_t Period() const { return period_; }
    uint32_t Mode() const { return mode_; }
    bool IsRunning() const { return running_ != 0; }
    bool IsActive() const { return active_ != 0; }
    uint32_t MessageId() const { return messageId_; }
    void* MessageData() const { return messageData_; }
    int16_t MessageValue() const { return messageValue_; }

  protected:
    uint32_t& dueTime() { return due_; }
    void startTimer(uint32_t period, uint32_t id, void* data, int16_t value);

  private:
    CListener* owner_;
    uint32_t due_ = 0;
    uint32_t period_ = 0;
    uint32_t pauseTime_ = 0;
    uint32_t mode_;
    uint16_t running_ = 0;
    uint16_t active_ = 1;
    uint32_t messageId_;
    void* messageData_;
    int16_t messageValue_;
};

// A periodic timer whose period is drawn anew for every period, in whole
// 100 ms steps between its least and greatest period.
class RandomPeriodicTimer : public RTimer {
  public:
    RandomPeriodicTimer(CListener* owner, uint32_t id, void* data, int16_t value);

    // Does nothing: these timers start with StartRandom.
    void Start(uint32_t period, uint32_t id, void* data, int16_t value) override;
    // Moves the due time later by a new random period.
    void Rearm() override;
    // Bounds in milliseconds, kept as whole 100 ms units (rounded down);
    // starts with a random first period.
    virtual void StartRandom(uint32_t least, uint32_t greatest, uint32_t id, void* data,
                             int16_t value);

    uint32_t LeastUnits() const { return least_; }
    uint32_t GreatestUnits() const { return greatest_; }

  private:
    uint32_t randomPeriod() const;
    uint32_t least_ = 0;    // 100 ms units
    uint32_t greatest_ = 0; // 100 ms units
};

} // namespace Pictorion
