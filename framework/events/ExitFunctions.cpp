#include "framework/events/ExitFunctions.h"

#include <cstdlib>
#include <mutex>

namespace Pictorion {

void ExitFunctionList::Add(ExitFunction function) {
    if (function && !ran_ && !running_) functions_.push_back(function);
}

void ExitFunctionList::SetDeleter(ExitSingleton which, ExitFunction deleter) {
    const auto slot = size_t(which);
    if (slot < deleters_.size() && !ran_) deleters_[slot] = deleter;
}

void ExitFunctionList::Run() {
    if (ran_ || running_) return;
    running_ = true;
    // A function that adds another while the list runs adds nothing.
    for (ExitFunction function : functions_)
        function();
    for (ExitFunction deleter : deleters_)
        if (deleter) deleter();
    functions_.clear();
    deleters_ = {};
    running_ = false;
    ran_ = true;
}

ExitFunctionList& ExitFunctionList::Process() {
    static ExitFunctionList list;
    return list;
}

namespace {
void runAtProcessExit() {
    RunExitFunctions();
}
} // namespace

void AddExitFunction(ExitFunction function) {
    // The list exists before the handler is registered, so it is destroyed
    // only after the handler ran.
    ExitFunctionList& list = ExitFunctionList::Process();
    static std::once_flag once;
    std::call_once(once, [] { std::atexit(runAtProcessExit); });
    list.Add(function);
}

void SetExitSingletonDeleter(ExitSingleton which, ExitFunction deleter) {
    ExitFunctionList::Process().SetDeleter(which, deleter);
}

void RunExitFunctions() {
    ExitFunctionList::Process().Run();
}

} // namespace Pictorion
