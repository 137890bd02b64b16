#pragma once
// A thread of the audio engine: an entry function with its argument, run at
// an engine priority (31 the ordinary one, 1 only while the machine is
// otherwise idle; platform/audiounit/EngineThread.h). The object may go
// while its thread runs: the destructor does not wait.

#include <atomic>
#include <memory>

class CAPThread {
  public:
    using ThreadRoutine = void* (*)(void* parameter);
    static constexpr int kDefaultPriority = 31;
    static constexpr int kLowestPriority = 1;

    // `fixedPriority` is accepted for the callers' sake: priorities are
    // never changed while a thread runs.
    CAPThread(ThreadRoutine entry, void* parameter, int priority = kDefaultPriority,
              bool fixedPriority = false);
    virtual ~CAPThread();
    CAPThread(const CAPThread&) = delete;
    CAPThread& operator=(const CAPThread&) = delete;

    // Runs the entry on a new thread; nothing while the last one still
    // runs. Throws CAException (-108) when no thread can be made.
    virtual void Start();
    bool IsRunning() const { return mRunning->load(); }
    int GetPriority() const { return mPriority; }

  private:
    ThreadRoutine mEntry;
    void* mParameter;
    int mPriority;
    std::shared_ptr<std::atomic<bool>> mRunning = std::make_shared<std::atomic<bool>>(false);
};
