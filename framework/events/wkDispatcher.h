#pragma once
// Drains the global message queue on the main thread.

namespace Pictorion {

class wkDispatcher {
  public:
    virtual ~wkDispatcher() = default;

    // Delivers every queued message, including those posted during the
    // delivery: to its target, or as a broadcast of its sender.
    static void DispatchPending();

    // Called when a drain finds the queue empty; the random value source
    // uses it to top up its preset fractions.
    using EmptyQueueHook = void (*)();
    static EmptyQueueHook SetEmptyQueueHook(EmptyQueueHook hook);
};

} // namespace Pictorion
