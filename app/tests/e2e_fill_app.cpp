// End-to-end program of the fill tools: the program itself on its easel,
// with a test hook after start-up that stands in for the fill panel,
// which is not there yet:
//   - F5 makes the next tool of its list (the round pencil, the solid fill,
//     the pattern fill) and hands it to the easel as a panel does; it
//     prints "tool N NAME" once the tool is current;
//   - it opens the tool panels' content file, as the panel does, so the
//     fills pour the program's own tiles: 20500, solid, and 20400, stripes.

#include "app/tests/e2e_tool_hook.h"

#include "painting/fill/RPatternFill.h"
#include "painting/shapes/ROCircle.h"
#include "painting/tools/RCircle.h"
#include "paintzone/PaintZoneServices.h"
#include "paintzone/canvas/RCanvas.h"
#include "paintzone/easel/REasel.h"
#include "shell/RApplication.h"

#include "painting/tools/ToolServices.h"
#include "framework/events/CListener.h"


#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Pictorion;

constexpr uint16_t kSolidTile = 20500, kPatternTile = 20400;

void say(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
}

struct Entry {
    const char* name;
    std::function<std::unique_ptr<RTool>(REasel&)> make;
    float size = 1.0f;
};

// The pencil inside the ring and the ring's owner outlive the easel's
// tools; the program's memory layers are gone before static destruction,
// so they are never destroyed.
struct RingOwner : CListener {
    void ListenToMessage(RMessage&, int) override {}
};
RCircle& gPencil = *new RCircle;
RingOwner& gOwner = *new RingOwner;

const std::vector<Entry>& entries() {
    static const std::vector<Entry> list = {
        {"ring",
         [](REasel& easel) {
             gPencil.BeginUseRect(StageCanvasPort(), -1, easel.GetCanvas()->CanvasRect());
             auto t = std::make_unique<ROCircle>(&gOwner);
             t->SetInnerTool(&gPencil);
             return std::unique_ptr<RTool>(std::move(t));
         },
         2.0f},
        {"solid-fill",
         [](REasel&) {
             auto t = std::make_unique<RSolidFill>();
             t->SetFillResource(int16_t(kSolidTile));
             return std::unique_ptr<RTool>(std::move(t));
         }},
        {"pattern-fill",
         [](REasel&) {
             auto t = std::make_unique<RPatternFill>();
             t->SetFillResource(int16_t(kPatternTile));
             return std::unique_ptr<RTool>(std::move(t));
         }},
    };
    return list;
}

size_t gNext = 0;

void useNextTool() {
    REasel* easel = e2e::currentEasel();
    if (!easel || !easel->GetCanvas() || gNext >= entries().size()) return say("no tool");
    const Entry& e = entries()[gNext];
    easel->UseTool(e.make(*easel), e.size);
    say("tool " + std::to_string(gNext) + " " + e.name);
    ++gNext;
}

// The tool panels keep their content file open while they show.
void openToolPanels() {
    if (ToolOpenContentFile("ToolPanels", 0) != 0) say("no ToolPanels");
}

} // namespace

int main(int argc, char** argv) {
    return e2e::runWithF5Hook(argc, argv, useNextTool, openToolPanels);
}
