/*
 * Runs the entry on a detached thread whose closure copies what it needs, the shared running flag
 * included, so the thread reads nothing of the object itself.
 */
#include "frameworks/extrabase/CAPThread.h"

#include "framework/files/FileException.h"
#include "platform/audiounit/EngineThread.h"
#include "platform/audiounit/UnitStatus.h"

#include <system_error>
#include <thread>

CAPThread::CAPThread(ThreadRoutine entry, void* parameter, int priority, bool)
    : mEntry(entry), mParameter(parameter), mPriority(priority) {}

CAPThread::~CAPThread() = default;

void CAPThread::Start() {
    // The exchange tests and claims the flag in one step, so two simultaneous calls start one
    // thread.
    if (!mEntry || mRunning->exchange(true)) return;
    try {
        std::thread([entry = mEntry, parameter = mParameter, priority = mPriority,
                     running = mRunning] {
            plat::applyEnginePriority(priority);
            entry(parameter);
            running->store(false);
        }).detach();
    } catch (const std::system_error&) {
        mRunning->store(false);
        throw CAException(plat::kUnitMemory);
    }
}
