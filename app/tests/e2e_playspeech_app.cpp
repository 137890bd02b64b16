// End-to-end program of playing a picture that holds text: the program
// itself on its easel, with a test hook after start-up:
//   - F5 puts a text object, "Hello there friends, look at my picture", on
//     the page, has the page's text read aloud when it plays, and lets the
//     speech handler speak on the recording voice (each byte takes 60 ms of
//     real time), so that the end of the speech comes at a known time under
//     the null sound device. It prints "text ready play L T R B stop L T R B": the
//     play and stop buttons' rectangles from the canvas's top-left.
//   - F5 again prints "spoken N": how many texts the voice was given.
//   With DAUBERY_SPEECH=espeak the run's own voice (espeak-ng) reads the
//   text through the sound layer's mix, and F5 does only the first.

#include "app/tests/e2e_tool_hook.h"
#include "paintzone/tests/frames/MeasuringTextEditor.h"

#include "audio/RAppleSpeechHandler.h"
#include "documents/pages/RPage.h"
#include "documents/pages/RPageData.h"
#include "documents/pages/RTextPageObject.h"
#include "documents/prefs/RGlobalSave.h"
#include "interface/buttons/RButton.h"
#include "painting/tools/RTool.h"
#include "paintzone/PaintZoneServices.h"
#include "paintzone/canvas/RCanvas.h"
#include "platform/core/runloop/Clock.h"
#include "platform/speech/Speech.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace Pictorion;

// Kept to the end of the process: the voice speaks on it.
plat::SteadyClock* gClock = nullptr;
plat::RecordingSynthesizer* gVoice = nullptr;

void placeText() {
    if (gVoice) return (void)std::fprintf(stderr, "spoken %zu\n", gVoice->spoken().size());
    REasel* easel = e2e::currentEasel();
    RPage* page = PaintZoneCurrentPage();
    RAppState* mode = GetModeRecord();
    auto button = [easel](int16_t id) -> RButton* {
        const int16_t index = easel ? easel->FindButton(id) : int16_t(-1);
        return index >= 0 ? easel->Button(index) : nullptr;
    };
    RButton* play = button(REasel::kPlayButton);
    RButton* stop = button(REasel::kStopButton);
    if (!easel || !easel->GetCanvas() || !page || !page->GetPageData() || !mode || !play || !stop)
        return (void)std::fprintf(stderr, "no text\n");
    RCanvas* canvas = easel->GetCanvas();
    const dcRect c = canvas->CanvasRect();
    const dcRect r{int16_t(c.left + 60), int16_t(c.top + 80), int16_t(c.left + 220),
                   int16_t(c.top + 120)};
    // The text goes through the program's own text engine, as a typed one does.
    static const char kWords[] = "Hello there friends, look at my picture";
    auto* text = new RTextPageObject(kTextObjectType, 1);
    RTextObjectStyle style;
    std::snprintf(style.fontName, sizeof style.fontName, "Andika");
    style.size = 24;
    text->BuildRecord(r, dcColorBlack, style, 0, 24, kJustifyLeft, kWords, sizeof kWords - 1);
    text->SetBounds(r);
    text->SetOwner(page->GetPageData());
    page->GetPageData()->AppendObject(text);
    text->CreateRuntime(1);
    // The text counts as work on the picture.
    page->SetModified(1);
    mode->speechState = 1;

    const char* named = std::getenv("DAUBERY_SPEECH");
    if (!named || std::string(named) != "espeak") {
        gClock = new plat::SteadyClock;
        auto voice = std::make_unique<plat::RecordingSynthesizer>(*gClock);
        gVoice = voice.get();
        SetSpeechHandler(std::make_unique<RAppleSpeechHandler>(std::move(voice)));
    }
    // The easel sees the text and shows its play button.
    canvas->RedrawPage(page, 1);
    const dcRect p = play->Rect(), s = stop->Rect();
    std::fprintf(stderr, "text ready play %d %d %d %d stop %d %d %d %d\n", p.left - c.left,
                 p.top - c.top, p.right - c.left, p.bottom - c.top, s.left - c.left, s.top - c.top,
                 s.right - c.left, s.bottom - c.top);
}

} // namespace

int main(int argc, char** argv) {
    return e2e::runWithF5Hook(argc, argv, placeText);
}
