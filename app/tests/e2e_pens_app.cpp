// End-to-end program of the fun pens: the program itself on its easel,
// with a test hook after start-up. The pens come from the brushes panel's
// wacky-brushes strip and the marching ants from the scissors' panel, as a
// child picks them; F6 seeds the random source for a pen picked from its
// strip and quiets the dispatcher's idle top-up.

#include "app/tests/e2e_tool_hook.h"
#include "painting/tools/RTool.h"

#include "framework/events/wkDispatcher.h"

#include <cstdio>

namespace {

// The dispatcher's idle top-up would queue presets between the seed and
// the press, as many as the window's idle passes happen to be, and the pen
// would take those; without it every draw comes from the seeded random()
// in order, as in the headless tests.
void quietIdle() {
    Pictorion::wkDispatcher::SetEmptyQueueHook(nullptr);
}

} // namespace

int main(int argc, char** argv) {
    e2e::gBeforeSeed = quietIdle;
    return e2e::runWithF5Hook(argc, argv, [] { std::fprintf(stderr, "no tool\n"); });
}
