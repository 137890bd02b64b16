#pragma once
// Objects that delete themselves once they may: an object handed to the
// service (Schedule, from any thread) is asked at every tick of a timed task
// of the main loop whether it may go, and deleted there at the first tick
// it answers yes. No object is deleted off the main thread. The sound layer
// starts the service once with kDefaultDeleteInterval.

#include <cstddef>

class CAAutoRemovableObject {
  public:
    // Seconds between two ticks.
    static constexpr double kDefaultDeleteInterval = 0.5;

    // Starts the ticks (main thread); a later call restarts them at the new
    // interval.
    static void Initialize(double seconds);
    static double GetDeleteInterval();
    // Ends the ticks and deletes the objects still waiting (main thread).
    static void Terminate();
    // Objects waiting to go.
    static size_t PendingCount();

    CAAutoRemovableObject() = default;
    virtual ~CAAutoRemovableObject();
    CAAutoRemovableObject(const CAAutoRemovableObject&) = delete;
    CAAutoRemovableObject& operator=(const CAAutoRemovableObject&) = delete;

    // Hands the object over: from now on the service owns and deletes it.
    void Schedule();

  protected:
    // Whether the object may be deleted now; asked on the main thread.
    virtual bool IsReadyToRemove() = 0;

  private:
    friend struct CAAutoRemovableService;
};
