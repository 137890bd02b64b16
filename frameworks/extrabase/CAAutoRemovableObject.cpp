#include "frameworks/extrabase/CAAutoRemovableObject.h"

#include "framework/events/wkxTask.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <vector>

// The objects handed over, and the timed task that asks them. The task is
// never disposed of from outside: the framework may have freed it at its
// own shutdown. Each start makes a task of a new generation; a task of an
// older one disposes of itself at its next tick.
struct CAAutoRemovableService {
    std::mutex mutex;
    std::vector<CAAutoRemovableObject*> pending;
    uintptr_t generation = 0; // of the running task; 0: none runs
    uintptr_t lastGeneration = 0;
    double interval = CAAutoRemovableObject::kDefaultDeleteInterval;

    static CAAutoRemovableService& get() {
        static CAAutoRemovableService* service = new CAAutoRemovableService();
        return *service;
    }

    // The tick: each object that may go is taken out, then deleted outside
    // the lock (a destructor may hand over further objects).
    static void tick(wkxTask* task, void* generation) {
        CAAutoRemovableService& s = get();
        if (reinterpret_cast<uintptr_t>(generation) != s.generation) {
            wkxDisposeTask(task);
            return;
        }
        std::vector<CAAutoRemovableObject*> asking;
        {
            std::lock_guard lock(s.mutex);
            asking = s.pending;
        }
        std::vector<CAAutoRemovableObject*> going;
        for (CAAutoRemovableObject* object : asking)
            if (object->IsReadyToRemove()) going.push_back(object);
        if (going.empty()) return;
        {
            std::lock_guard lock(s.mutex);
            std::erase_if(s.pending, [&](CAAutoRemovableObject* object) {
                return std::find(going.begin(), going.end(), object) != going.end();
            });
        }
        for (CAAutoRemovableObject* object : going)
            delete object;
    }
};

CAAutoRemovableObject::~CAAutoRemovableObject() = default;

void CAAutoRemovableObject::Initialize(double seconds) {
    CAAutoRemovableService& s = CAAutoRemovableService::get();
    if (!(seconds > 0) || !std::isfinite(seconds)) seconds = kDefaultDeleteInterval;
    s.interval = seconds;
    const auto milliseconds = int32_t(std::lround(seconds * 1000));
    const uintptr_t generation = ++s.lastGeneration;
    if (wkxNewTask(&CAAutoRemovableService::tick, reinterpret_cast<void*>(generation),
                   milliseconds))
        s.generation = generation;
}

double CAAutoRemovableObject::GetDeleteInterval() {
    return CAAutoRemovableService::get().interval;
}

void CAAutoRemovableObject::Terminate() {
    CAAutoRemovableService& s = CAAutoRemovableService::get();
    s.generation = 0;
    std::vector<CAAutoRemovableObject*> left;
    {
        std::lock_guard lock(s.mutex);
        left.swap(s.pending);
    }
    for (CAAutoRemovableObject* object : left)
        delete object;
}

size_t CAAutoRemovableObject::PendingCount() {
    CAAutoRemovableService& s = CAAutoRemovableService::get();
    std::lock_guard lock(s.mutex);
    return s.pending.size();
}

void CAAutoRemovableObject::Schedule() {
    CAAutoRemovableService& s = CAAutoRemovableService::get();
    std::lock_guard lock(s.mutex);
    if (std::find(s.pending.begin(), s.pending.end(), this) == s.pending.end())
        s.pending.push_back(this);
}
