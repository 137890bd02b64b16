#pragma once
// The one background thread that reads sound ahead for every buffer
// queue of the process. A queue that wants frames adds itself; the thread
// wakes, takes the queues that asked, and makes one pass over each (the
// queue's Pass). A queue asks again whenever it needs more.
//
// The set's guard has condition 1 while queues wait for a pass and 0 when
// none does (the thread sleeps), 2 once the thread has ended. Removing a
// queue also waits for a pass over it that is under way, so a removed
// queue is never touched again.

#include "frameworks/extrabase/CAGuard.h"
#include "frameworks/extrabase/CAPThread.h"

#include <atomic>
#include <set>

template <class Queue> class Puller {
  public:
    // The process's puller: made, and its thread started, on first use; it
    // lives until the process ends.
    static Puller& GetInstance() {
        static Puller* const instance = new Puller(true);
        return *instance;
    }

    // A puller whose thread is not started runs passes only through
    // PassWaiting (for tests that step the queues themselves).
    explicit Puller(bool startThread)
        : mThread(PullThreadEntry, this, CAPThread::kDefaultPriority, false) {
        if (startThread) mThread.Start();
    }
    virtual ~Puller() = default;
    Puller(const Puller&) = delete;
    Puller& operator=(const Puller&) = delete;

    void AddObject(Queue* queue) {
        mComplexGuard.Lock();
        mObjects.insert(queue);
        mComplexGuard.UnlockWithCondition(1);
    }

    void RemoveObject(Queue* queue) {
        mComplexGuard.Lock();
        mObjects.erase(queue);
        mWork.erase(queue);
        while (mCurrent == queue)
            mComplexGuard.Wait();
        mComplexGuard.UnlockWithCondition(mObjects.empty() ? 0 : 1);
    }

    // Whether the queue waits for a pass.
    bool Holds(Queue* queue) {
        CAMutex::Locker lock(mComplexGuard);
        return mObjects.count(queue) != 0;
    }
    uint32_t Condition() const { return mComplexGuard.mCondition.load(); }
    int GetPriority() const { return mThread.GetPriority(); }

    // One pass over every queue waiting, on the calling thread.
    void PassWaiting() {
        mComplexGuard.Lock();
        mWork = mObjects;
        mObjects.clear();
        mComplexGuard.SetConditionAndNotifyAll(0);
        RunWork();
        mComplexGuard.Unlock();
    }

  private:
    static void* PullThreadEntry(void* argument) {
        auto* puller = static_cast<Puller*>(argument);
        try {
            puller->PullForever();
        } catch (...) {
        }
        puller->mComplexGuard.UnlockWithCondition(2);
        return nullptr;
    }

    void PullForever() {
        while (mRunning.load()) {
            mComplexGuard.LockWhenCondition(1);
            mWork = mObjects;
            mObjects.clear();
            mComplexGuard.SetConditionAndNotifyAll(0);
            RunWork();
            mComplexGuard.Unlock();
        }
    }

    // Called holding the guard; lets it go during each pass.
    void RunWork() {
        while (!mWork.empty()) {
            Queue* const queue = *mWork.begin();
            mWork.erase(mWork.begin());
            mCurrent = queue;
            mComplexGuard.Unlock();
            try {
                queue->Pass();
            } catch (...) {
            }
            mComplexGuard.Lock();
            mCurrent = nullptr;
            mComplexGuard.NotifyAll();
        }
    }

    CAPThread mThread;
    CAConditionGuard mComplexGuard{"Puller::mComplexGuard", 0};
    std::set<Queue*> mObjects; // waiting for a pass
    std::set<Queue*> mWork;    // of the pass under way
    Queue* mCurrent = nullptr; // the queue being passed over
    std::atomic<bool> mRunning{true};
};
