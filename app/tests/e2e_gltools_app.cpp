// End-to-end program of the OpenGL tools: the program itself on its easel,
// with a test hook after start-up that stands in for the fun-tool and fill
// panels: F5 seeds the random source, makes the next tool of its list and
// hands it to the easel as a panel does; it prints "tool N NAME" once the
// tool is current. The hook opens the tool panels' content file, as the
// panels do, so the tools find the program's own gradients and pictures.

#include "app/DauberyMain.h"
#include "app/ProgramLayers.h"
#include "app/tests/e2e_tool_hook.h"

#include "painting/gl/GLDragTools.h"
#include "painting/gl/RDoor.h"
#include "painting/gl/RGradientFill.h"
#include "painting/gl/RParticle.h"
#include "painting/gl/RTriSpin.h"
#include "painting/gl/RWhispyCircle.h"
#include "painting/tools/ToolServices.h"
#include "paintzone/easel/REasel.h"

#include <cstdio>
#include <vector>

namespace {

using namespace Pictorion;

using e2e::maker;

const std::vector<e2e::ToolEntry>& entries() {
    static const std::vector<e2e::ToolEntry> list = {
        {"trispin", maker<RTriSpin>(), 3.0f},
        {"whispy-circle", maker<RWhispyCircle>(), 3.0f},
        {"fountain", maker<RParticle>(), 3.0f},
        {"gradient",
         [] {
             auto t = std::make_unique<RGradientFill>();
             t->SetFillResource(RGradientFill::kGradientResource); // the sunny radial
             return t;
         }},
        {"colour-tile", maker<RColorTile>()},
        {"rainbow", maker<RRainbow>()},
        {"roof", maker<RRoof>()},
        {"window", maker<RWindow>()},
        {"door", maker<RDoor>()},
        {"plank-door", maker<RDoorPlain>()},
        {"polygon", maker<RPoly>()},
    };
    return list;
}

size_t gNext = 0;

void useNextTool() {
    e2e::useNextTool(entries(), gNext);
}

void openToolPanels() {
    if (ToolOpenContentFile("ToolPanels", 0) != 0) std::fprintf(stderr, "no ToolPanels\n");
}

} // namespace

int main(int argc, char** argv) {
    return e2e::runWithF5Hook(argc, argv, useNextTool, openToolPanels);
}
