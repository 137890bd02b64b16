// End-to-end program of the shape and cut tools: the program itself on
// its easel, with a test hook after start-up that stands in for the pencil
// and cut panels, which are not there yet:
//   - F5 makes the next tool of its list, gives it its inner tool (the
//     round pencil, or a dab tool that paints red squares along each
//     walk), and hands it to the easel as a panel does; it prints
//     "tool N NAME" once the tool is current;
//   - the cut tools' owner prints "cut 32111 L T R B" with the region's
//     bounds, or "cut 32112".

#include "app/DauberyMain.h"
#include "app/ProgramLayers.h"
#include "app/tests/e2e_tool_hook.h"

#include "painting/shapes/RCurve.h"
#include "painting/shapes/RCutTools.h"
#include "painting/shapes/RFilledPoly.h"
#include "painting/shapes/RLine.h"
#include "painting/shapes/ROCircle.h"
#include "painting/shapes/ROSquare.h"
#include "painting/tools/RCircle.h"
#include "paintzone/PaintZoneServices.h"
#include "paintzone/canvas/RCanvas.h"
#include "paintzone/easel/REasel.h"
#include "shell/RApplication.h"

#include "framework/drawing/dcDraw.h"
#include "framework/events/wkxStartup.h"
#include "framework/graphics/regions.h"
#include "platform/fs/BundlePaths.h"
#include "vdriver/packedPoint.h"
#include "vdriver/vdCore.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Pictorion;

void say(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
}

// A second inner tool: a red 4 x 4 square every spacing pixels of a walk.
struct DabTool : RTool {
    DabTool() : RTool(kNoToolId) {}
    void AfterMouseDown(int32_t point, memObject* update, const tToolParams*) override {
        pen = point;
        dab(update);
    }
    void Draw(int32_t h, int32_t l, memObject* update) override {
        pen = PackPoint(int16_t(PackedX(pen) + h), int16_t(PackedY(pen) + l));
        dab(update);
    }
    void DrawLine(int32_t from, int32_t to, memObject* update, int16_t useClip) override {
        pen = from;
        dab(update);
        RTool::DrawLine(from, to, update, useClip);
    }
    void dab(memObject* update) {
        const int16_t x = PackedX(pen), y = PackedY(pen);
        const dcRect r{int16_t(x - 2), int16_t(y - 2), int16_t(x + 2), int16_t(y + 2)};
        dcFillRect(r, dcColorFromRGB(230, 40, 40), 0);
        rgnSetBoundsUnionRect(update, r);
    }
    int32_t pen = 0;
};

// The cut-and-move panel as the cut tools see it.
struct CutOwner : CListener {
    void ListenToMessage(RMessage& m, int) override {
        if (m.messageId == kCutEmptyMessage) {
            say("cut 32112");
            return;
        }
        const dcRect b = vdRegionBounds(static_cast<memObject*>(m.data));
        say("cut " + std::to_string(m.messageId) + " " + std::to_string(b.left) + " " +
            std::to_string(b.top) + " " + std::to_string(b.right) + " " + std::to_string(b.bottom));
    }
};

struct Entry {
    const char* name;
    std::function<std::unique_ptr<RToolModifier>(CListener*)> make;
    bool pencil;
    // The size selector its panel would send; the headless goldens' own.
    float size = 2.0f;
};

template <class T> std::function<std::unique_ptr<RToolModifier>(CListener*)> maker() {
    return [](CListener* o) { return std::make_unique<T>(o); };
}

const std::vector<Entry>& entries() {
    static const std::vector<Entry> list = {
        {"line", maker<RLine>(), true},
        {"box", maker<ROSquare>(), true},
        {"filled-box", maker<RFilledSquare>(), true},
        {"ring", maker<ROCircle>(), true},
        {"filled-circle", maker<RFilledCircle>(), true},
        {"filled-star", maker<RFilledPoly>(), true, 1.0f},
        {"curve", maker<RCurve>(), true, 1.0f},
        {"dab-line", maker<RLine>(), false},
        {"dab-box", maker<RFilledSquare>(), false},
        {"dab-ring", maker<RFilledCircle>(), false},
        {"dab-polygon", maker<RFilledPoly>(), false},
        {"dab-curve", maker<RCurve>(), false},
        {"cut-free", maker<RCutFree>(), true},
        {"cut-box", maker<RCutSquare>(), true},
        {"cut-polygon", maker<RCutPoly>(), true},
    };
    return list;
}

// They outlive the easel's tools; the program's memory layers are gone
// before static destruction, so they are never destroyed.
RCircle& gPencil = *new RCircle;
DabTool& gDab = *new DabTool;
CutOwner& gOwner = *new CutOwner;
size_t gNext = 0;

void useNextTool() {
    REasel* easel = e2e::currentEasel();
    if (!easel || !easel->GetCanvas() || gNext >= entries().size()) return say("no tool");
    const Entry& e = entries()[gNext];
    RTool& inner = e.pencil ? static_cast<RTool&>(gPencil) : gDab;
    inner.BeginUseRect(StageCanvasPort(), -1, easel->GetCanvas()->CanvasRect());
    std::unique_ptr<RToolModifier> tool = e.make(&gOwner);
    tool->SetInnerTool(&inner);
    easel->UseTool(std::move(tool), e.size);
    say("tool " + std::to_string(gNext) + " " + e.name);
    ++gNext;
}

} // namespace

int main(int argc, char** argv) {
    return e2e::runWithF5Hook(argc, argv, useNextTool);
}
