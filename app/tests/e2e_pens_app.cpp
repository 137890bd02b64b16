// End-to-end program of the fun pens: the program itself on its easel,
// with a test hook after start-up. The pens come from the brushes panel's
// wacky-brushes strip, as a child picks them; the hook stands in only for
// the marching ants' panel: F5 seeds the random source, makes the ants and
// hands them to the easel as a panel does, printing "tool 0 ants" once they
// are current. F6 seeds the random source for a pen picked from its strip.

#include "app/DauberyMain.h"
#include "app/ProgramLayers.h"
#include "app/tests/e2e_tool_hook.h"

#include "painting/pens/RPenEffects.h"
#include "paintzone/easel/REasel.h"
#include "shell/RApplication.h"

#include "framework/events/wkxStartup.h"
#include "framework/events/wkDispatcher.h"
#include "framework/global/RandomSource.h"
#include "platform/fs/BundlePaths.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Pictorion;

struct Entry {
    const char* name;
    std::function<std::unique_ptr<RTool>()> make;
    float size = 1.0f;
};

template <class T> std::function<std::unique_ptr<RTool>()> maker() {
    return [] { return std::make_unique<T>(); };
}

const std::vector<Entry>& entries() {
    static const std::vector<Entry> list = {
        {"ants", maker<RMarchingAnts>()},
    };
    return list;
}

// The dispatcher's idle top-up would queue presets between the seed and
// the press, as many as the window's idle passes happen to be, and the pen
// would take those; without it every draw comes from the seeded random()
// in order, as in the headless tests.
void quietIdle() {
    wkDispatcher::SetEmptyQueueHook(nullptr);
}

size_t gNext = 0;

void useNextTool() {
    REasel* easel = e2e::currentEasel();
    if (!easel || gNext >= entries().size()) {
        std::fprintf(stderr, "no tool\n");
        return;
    }
    const Entry& e = entries()[gNext];
    GetRandomSource().Seed(7);
    quietIdle();
    easel->UseTool(e.make(), e.size);
    std::fprintf(stderr, "tool %zu %s\n", gNext, e.name);
    ++gNext;
}

} // namespace

int main(int argc, char** argv) {
    e2e::gBeforeSeed = quietIdle;
    return e2e::runWithF5Hook(argc, argv, useNextTool);
}
