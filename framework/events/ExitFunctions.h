#pragma once
// The exit-function list: plain functions that run once when the program
// ends, in the order they were added, followed by the deletion of the
// program's lazily made singletons in a fixed order. A subsystem adds its
// teardown when it first makes what needs it; a singleton names its deleter
// when it is made, so only what exists is deleted.
//
// The program runs the list on its own quit path, after the application
// object is gone; the first AddExitFunction also has it run at process exit
// for a program that ends otherwise. It runs once: later runs do nothing.
// Main thread only.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Pictorion {

using ExitFunction = void (*)();

// The singletons the list deletes after its functions, in this order.
enum class ExitSingleton : uint8_t {
    SharedGLContext,  // the OpenGL context the drawing tools and Flash share
    TextPageObjects,  // the service that lends text objects their editors
    MovableBitmap,    // the movable-bitmap drag object
    Movie,            // the shared movie object
    SpeechHandler,    // the speech handler, shut down before it goes
};
inline constexpr size_t kExitSingletonCount = 5;

class ExitFunctionList {
  public:
    // Appends a function; a null one is ignored.
    void Add(ExitFunction function);
    // The deleter of a singleton that now exists (null: it has none); it
    // must do nothing when the singleton is already gone.
    void SetDeleter(ExitSingleton which, ExitFunction deleter);
    // The functions in order, then the deleters in the singletons' order.
    // Once: later calls, and functions added while it runs, do nothing.
    void Run();
    bool HasRun() const { return ran_; }
    size_t Count() const { return functions_.size(); }

    // The program's list.
    static ExitFunctionList& Process();

  private:
    std::vector<ExitFunction> functions_;
    std::array<ExitFunction, kExitSingletonCount> deleters_{};
    bool running_ = false;
    bool ran_ = false;
};

// The program's list. The first call also registers RunExitFunctions to
// run at process exit.
void AddExitFunction(ExitFunction function);
void SetExitSingletonDeleter(ExitSingleton which, ExitFunction deleter);
void RunExitFunctions();

} // namespace Pictorion
