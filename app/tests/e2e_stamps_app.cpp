// End-to-end program of the stamp and text tools: the program itself on its
// easel, with a test hook after start-up that stands in for the stamp and
// text panels, which are not there yet:
//   - F5 hands the easel the next tool of its list and prints "tool N NAME"
//     once it is current: the stamp tool with a 64 x 64 stamp (a green
//     disc on white) at the three stamp sizes, then the text tool;
//   - the text tool's listener prints "text X Y" for each press.

#include "app/tests/e2e_tool_hook.h"
#include "app/DauberyMain.h"
#include "app/ProgramLayers.h"

#include "painting/stamps/RSimpleBitmap.h"
#include "painting/tools/RText.h"
#include "paintzone/canvas/RCanvas.h"
#include "paintzone/easel/REasel.h"
#include "shell/RApplication.h"

#include "framework/bitmaps/bmRecord.h"
#include "framework/events/CListener.h"
#include "framework/events/wkxStartup.h"
#include "platform/fs/BundlePaths.h"
#include "platform/toolbox/EventManager.h"
#include "vdriver/vdCore.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Pictorion;

constexpr uint32_t kKeyF5 = 0x60;

void say(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
}

// A 64 x 64 plain 32-bit record: a green disc of radius 28 on white.
std::vector<uint8_t> discStamp() {
    std::vector<uint8_t> b(bmHeaderSize + 64 * 64 * 4);
    bmWriteHeader(b.data(), {64, 64, 64 * 4, bmDepth32});
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const int dx = 2 * x - 63, dy = 2 * y - 63;
            const bool in = dx * dx + dy * dy <= 56 * 56;
            bmWrite32(&b[bmHeaderSize + size_t(y * 64 + x) * 4], in ? 0xFF20A040u : 0xFFFFFFFFu);
        }
    return b;
}

struct TextListener : CListener {
    void ListenToMessage(RMessage& m, int) override {
        const uint32_t data = uint32_t(reinterpret_cast<uintptr_t>(m.data));
        say("text " + std::to_string(data >> 16) + " " + std::to_string(data & 0xFFFF));
    }
};

// The stamp outlives the easel's tools; the program's memory layers are
// gone before static destruction, so neither is ever destroyed.
std::vector<uint8_t>& gStamp = *new std::vector<uint8_t>(discStamp());
TextListener& gListener = *new TextListener;
int gNext = 0;

void useNextTool() {
    REasel* easel = e2e::currentEasel();
    if (!easel || !easel->GetCanvas() || gNext > 3) return say("no tool");
    const int n = gNext++;
    if (n < 3) {
        // As the stamp panel does: the size, the stamp, then the preview.
        auto stamp = std::make_unique<RStampSimpleBitmap>();
        RStampSimpleBitmap* tool = stamp.get();
        easel->UseTool(std::move(stamp), float(n + 1));
        tool->ChooseSize(n);
        tool->SetBitmap(gStamp.data());
        tool->BuildCursor(0);
        say("tool " + std::to_string(n) + " stamp-" + std::to_string(tool->SizeAt(n)));
        return;
    }
    auto text = std::make_unique<RText>();
    text->AddListener(&gListener);
    easel->UseTool(std::move(text), 1.0f);
    say("tool 3 text");
}

} // namespace

int main(int argc, char** argv) {
    return e2e::runWithF5Hook(argc, argv, useNextTool);
}
