// End-to-end program of the OpenGL tools: the program itself on its easel,
// whose brushes panel offers the tools; a test hook after start-up stands
// in for the fill panel's gradient: F5 seeds the random source, makes the
// gradient fill and hands it to the easel as a panel does, printing "tool 0
// gradient" once it is current; F6 seeds the random source for a tool
// picked from its strip. The hook opens the tool panels' content file, as the
// panels do, so the tools find the program's own gradients and pictures.

#include "app/DauberyMain.h"
#include "app/ProgramLayers.h"
#include "app/tests/e2e_tool_hook.h"

#include "painting/gl/RGradientFill.h"
#include "painting/tools/ToolServices.h"
#include "paintzone/easel/REasel.h"

#include <cstdio>
#include <vector>

namespace {

using namespace Pictorion;

using e2e::maker;

const std::vector<e2e::ToolEntry>& entries() {
    static const std::vector<e2e::ToolEntry> list = {
        {"gradient",
         [] {
             auto t = std::make_unique<RGradientFill>();
             t->SetFillResource(RGradientFill::kGradientResource); // the sunny radial
             return t;
         }},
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
