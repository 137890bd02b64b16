#pragma once
// A named lock that knows which thread holds it. Lock() tells whether this
// call took the lock: false when the calling thread already held it, so
// that a nested section leaves the unlocking to the one that locked.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

class CAMutex {
  public:
    explicit CAMutex(const char* name);
    virtual ~CAMutex();
    CAMutex(const CAMutex&) = delete;
    CAMutex& operator=(const CAMutex&) = delete;

    // True when this call took the lock, false when the caller held it.
    virtual bool Lock();
    // Only after a Lock() that answered true; from a thread that does not
    // hold the lock it does nothing.
    virtual void Unlock();
    // Takes the lock when it is free, without waiting. Answers whether the
    // caller holds it afterwards; `outWasLocked` whether this call took it.
    virtual bool Try(bool& outWasLocked);

    const char* GetName() const { return mName.c_str(); }
    bool IsOwnedByCurrentThread() const { return mOwner.load() == std::this_thread::get_id(); }
    bool IsFree() const { return mOwner.load() == std::thread::id(); }

    // Holds the lock for a scope; releases it only when it took it.
    class Locker {
      public:
        explicit Locker(CAMutex& mutex) : mMutex(mutex), mTook(mutex.Lock()) {}
        ~Locker() {
            if (mTook) mMutex.Unlock();
        }
        Locker(const Locker&) = delete;
        Locker& operator=(const Locker&) = delete;

      private:
        CAMutex& mMutex;
        bool mTook;
    };

  protected:
    std::mutex mMutex;
    std::atomic<std::thread::id> mOwner{};
    std::string mName;
};
