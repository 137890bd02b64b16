/*
 * Records the holding thread beside a plain mutex, so that locking again from that thread answers
 * false instead of deadlocking.
 */
#include "frameworks/extrabase/CAMutex.h"

CAMutex::CAMutex(const char* name) : mName(name ? name : "") {}

CAMutex::~CAMutex() = default;

bool CAMutex::Lock() {
    if (IsOwnedByCurrentThread()) return false;
    mMutex.lock();
    mOwner = std::this_thread::get_id();
    return true;
}

void CAMutex::Unlock() {
    if (!IsOwnedByCurrentThread()) return;
    // Cleared while still locked; done later, it could erase the next holder's id.
    mOwner = std::thread::id();
    mMutex.unlock();
}

bool CAMutex::Try(bool& outWasLocked) {
    outWasLocked = false;
    if (IsOwnedByCurrentThread()) return true;
    if (!mMutex.try_lock()) return false;
    mOwner = std::this_thread::get_id();
    outWasLocked = true;
    return true;
}
