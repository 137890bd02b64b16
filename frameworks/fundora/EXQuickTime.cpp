#include "frameworks/fundora/EXQuickTime.h"

std::recursive_mutex& EXQuickTime::globalQTLock() {
    // Made on first use, before any lock function can reach it.
    static std::recursive_mutex lock;
    return lock;
}

void EXGlobalQTLock() { EXQuickTime::globalQTLock().lock(); }
void EXGlobalQTUnlock() { EXQuickTime::globalQTLock().unlock(); }
bool EXGlobalQTTryLock() { return EXQuickTime::globalQTLock().try_lock(); }
