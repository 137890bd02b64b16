// End-to-end program of the fun pens: the program itself on its easel,
// with a test hook after start-up that stands in for the fun-tool panel:
// F5 seeds the random source, makes the next pen of its list and hands it
// to the easel as the panel does; it prints "tool N NAME" once the pen is
// current.

#include "app/DauberyMain.h"
#include "app/ProgramLayers.h"
#include "app/tests/e2e_tool_hook.h"

#include "painting/pens/R8WayMirror.h"
#include "painting/pens/RDotToDot.h"
#include "painting/pens/RMadonna.h"
#include "painting/pens/RPenEffects.h"
#include "painting/pens/RRoundPenTools.h"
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
        {"mirror", maker<R8WayMirror>()},
        {"looping-line", maker<RLoopingLine>(), 2.0f},
        {"scratchy", maker<RScratchyPen>()},
        {"spiral", maker<RSpiral>()},
        {"tree", maker<RTree>()},
        {"splat", maker<RSplat>(), 2.0f},
        {"garland", maker<RGarland>()},
        {"leaky-pen", maker<RLeakyPen>(), 2.0f},
        {"pyramid", maker<RMadonna>()},
        {"dot-to-dot", maker<RDotToDot>()},
        {"tree-click", maker<RTree>()},
    };
    return list;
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
    // The dispatcher's idle top-up would queue presets between the seed and
    // the press, as many as the window's idle passes happen to be, and the
    // pen would take those; without it every draw comes from the seeded
    // random() in order, as in the headless tests.
    wkDispatcher::SetEmptyQueueHook(nullptr);
    easel->UseTool(e.make(), e.size);
    std::fprintf(stderr, "tool %zu %s\n", gNext, e.name);
    ++gNext;
}

} // namespace

int main(int argc, char** argv) {
    return e2e::runWithF5Hook(argc, argv, useNextTool);
}
