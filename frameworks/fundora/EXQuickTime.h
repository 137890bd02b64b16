#pragma once
// The process-wide recursive lock taken around movie and media calls made
// from several threads. The thread holding it may take it again and must
// release it as many times.

#include <mutex>

class EXQuickTime {
  public:
    static std::recursive_mutex& globalQTLock();
};

void EXGlobalQTLock();
void EXGlobalQTUnlock();
// Takes the lock when free or already held by this thread; answers whether
// it was taken.
bool EXGlobalQTTryLock();
