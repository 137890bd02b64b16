#pragma once
// Steps a test takes inside a dialog's modal loop, one at each idle turn.

#include <deque>
#include <functional>
#include <utility>

using DialogSteps = std::deque<std::function<void()>>;

// A dialog idle hook that takes the next of `steps` (which must outlive
// it); false, which makes the dialog cancel, when none is left.
inline std::function<bool()> takeNextStep(DialogSteps& steps) {
    return [&steps] {
        if (steps.empty()) return false;
        auto step = std::move(steps.front());
        steps.pop_front();
        step();
        return true;
    };
}
