// End-to-end program of the text edit frame: the program itself on its
// easel, with a test hook after start-up that puts a text on the page:
//   - F5 puts a text object, "Hello there friends" at (60, 80) of the
//     canvas, 160 x 40, on the page with an editor that draws its text on
//     a stage object of its own (the text engine's editor is not there
//     yet), and gives it its frame with the title strip through the frame
//     maker's AddFrame with editing; the text tool is the easel's tool. It
//     prints "text ready".
//   - A press the text tool takes prints "text tool X Y" (the press in
//     canvas coordinates).
//   - F5 again lets go of the text's frames, as a panel does before its
//     picture goes; it prints "text frames cleared".
// The frame's undo steps go to the program's undo managers.

#include "app/tests/e2e_tool_hook.h"
#include "painting/tools/RText.h"
#include "paintzone/tests/frames/MeasuringTextEditor.h"

#include "documents/pages/RPage.h"
#include "documents/pages/RPageData.h"
#include "documents/pages/RTextPageObject.h"
#include "framework/graphics/dcPort.h"
#include "framework/graphics/dcText.h"
#include "framework/graphics/ports.h"
#include "paintzone/PaintZoneServices.h"
#include "paintzone/canvas/RCanvas.h"
#include "app/tests/e2e_frame_host.h"
#include "paintzone/frames/REditFrameMaker.h"
#include "vdriver/paths/pathSprites.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"

#include <cstdio>
#include <memory>

namespace {

using namespace Pictorion;

// The flags of the editor's stage object: one the frame maker's hit test
// sees (unlike the tools' cursors).
constexpr uint32_t kTextSpriteFlags = 0x802011;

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

// The measuring editor, drawing its text in black on its own stage object
// over its view rectangle.
struct StageTextEditor : paintzonetest::FrameTextEditor, RStageSpriteOwner {
    StageTextEditor() {
        sprite = CreateOwnedSprite(kTextSpriteFlags, this);
        if (sprite) sprite->bounds = view;
    }
    void SetViewRect(const dcRect& r, bool) override {
        if (sprite) {
            vdInvalidateRect(sprite->bounds);
            sprite->bounds = r;
            sprite->needsDrawing = 1;
        }
        view = r;
        vdInvalidateRect(r);
    }
    void StepSprite(vObject* s, memObject*) override { s->bounds = view; }
    void DrawSprite(vObject*) override {
        dcPort* port = dcCurrentPort();
        if (!port) return;
        const dcColor was = port->setForeColor(dcColorBlack);
        const std::string utf8 = CopyTextUTF8();
        dcDrawText(view, 0, utf8.c_str(), int32_t(utf8.size()), 0);
        port->setForeColor(was);
    }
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
    auto* editor = new StageTextEditor;
    editor->text = enginefakes::U16("Hello there friends");
    editor->SetViewRect(r, false);
    editor->bounds = r;
    auto* text = new RTextPageObject(kTextObjectType, 1);
    text->SetEditor(editor);
    text->SetBounds(r);
    text->SetOwner(page->GetPageData());
    page->GetPageData()->AppendObject(text);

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
