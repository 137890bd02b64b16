// End-to-end program of the text edit frame: the program itself on its
// easel, with a test hook after start-up that puts a text on the page:
//   - F5 puts a text object, "Hello there friends" in Andika 14 at (60, 80)
//     of the canvas, 160 x 40, on the page, with the program's own text
//     engine as its editor, and gives it its frame with the title strip
//     through the frame maker's AddFrame with editing; the text tool is the
//     easel's tool. It prints "text ready".
//   - A press the text tool takes prints "text tool X Y" (the press in
//     canvas coordinates).
//   - F5 again lets go of the text's frames, as a panel does before its
//     picture goes; it prints "text frames cleared".
// The frame's undo steps go to the program's undo managers.

#include "app/tests/e2e_tool_hook.h"
#include "painting/tools/RText.h"

#include "documents/pages/RPage.h"
#include "documents/pages/RPageData.h"
#include "documents/pages/RTextPageObject.h"
#include "paintzone/PaintZoneServices.h"
#include "paintzone/canvas/RCanvas.h"
#include "app/tests/e2e_frame_host.h"
#include "paintzone/frames/REditFrameMaker.h"

#include <cstdio>
#include <memory>

namespace {

using namespace Pictorion;

// Says where the text tool was pressed, from the canvas's top-left (the
// tool hears stage points).
struct ToolPresses : CListener {
    void ListenToMessage(RMessage& m, int) override {
        if (m.messageId != RText::kClickedMessage) return;
        const auto data = uint32_t(reinterpret_cast<uintptr_t>(m.data));
        std::fprintf(stderr, "text tool %d %d\n", int16_t(data >> 16) - canvas.left,
                     int16_t(data & 0xFFFF) - canvas.top);
    }
    dcRect canvas{};
};

// Made once and kept to the end of the process: the program's own
// teardown runs after main's statics would have gone.
RFrameMaker* gMaker = nullptr;

void placeText() {
    if (gMaker) {
        static_cast<REditFrameMaker*>(gMaker)->Clear();
        return (void)std::fprintf(stderr, "text frames cleared\n");
    }
    REasel* easel = e2e::currentEasel();
    RPage* page = PaintZoneCurrentPage();
    if (!easel || !easel->GetCanvas() || !page || !page->GetPageData() || gMaker)
        return (void)std::fprintf(stderr, "no text\n");
    RCanvas* canvas = easel->GetCanvas();
    const dcRect c = canvas->CanvasRect();
    const dcRect r{int16_t(c.left + 60), int16_t(c.top + 80), int16_t(c.left + 220),
                   int16_t(c.top + 120)};
    static const char kWords[] = "Hello there friends";
    auto* text = new RTextPageObject(kTextObjectType, 1);
    RTextObjectStyle style;
    std::snprintf(style.fontName, sizeof style.fontName, "Andika");
    style.size = 14;
    text->BuildRecord(r, dcColorBlack, style, 0, 14, kJustifyLeft, kWords, sizeof kWords - 1);
    text->SetBounds(r);
    text->SetOwner(page->GetPageData());
    page->GetPageData()->AppendObject(text);
    text->CreateRuntime(1);
    if (!text->GetEditor()) return (void)std::fprintf(stderr, "no text engine\n");

    gMaker = MakeFrameMaker(easel, EFrameMakerOwner::kPanel, nullptr,
                            std::make_unique<e2e::ProgramFrameHost>(canvas, nullptr))
                 .release();
    gMaker->RegisterInput();
    static_cast<REditFrameMaker*>(gMaker)->AddFrame(text, true);
    // Kept to the end of the process as the maker is: the tool may tell it
    // of its end after main's statics have gone.
    auto* presses = new ToolPresses;
    presses->canvas = c;
    auto tool = std::make_unique<RText>();
    tool->AddListener(presses);
    easel->UseTool(std::move(tool), 1.0f);
    std::fprintf(stderr, "text ready\n");
}

} // namespace

int main(int argc, char** argv) {
    return e2e::runWithF5Hook(argc, argv, placeText);
}
