// End-to-end program of the stamp editor: the program itself on its
// easel, with a test hook that stands in for the stamp panel, which is not
// there yet. F5 opens the stamp editor over the easel on a fixture stamp
// of 8 x 8 pixels (the left half red, the right half empty) and prints
// "editor: open, grid L,T WxH, side N". When the child is done, the
// panel prints "stamp: stored S H" (the changed flag, whether a new
// handle came) and "stamp: pixels" with the stamp's pixels row after row
// (RRGGBB, "-" for an empty pixel), and closes the editor on message 8000
// ("editor: closed").

#include "app/tests/e2e_tool_hook.h"

#include "documents/DocumentServices.h"
#include "painting/tools/RTool.h"
#include "paintzone/stampeditor/IStampPanel.h"
#include "paintzone/stampeditor/RStampEditor.h"
#include "paintzone/stampeditor/StampEditorHost.h"
#include "paintzone/stampeditor/StampGrid.h"
#include "shell/window/RDisplayWindow.h"

#include "framework/bitmaps/bmRecord.h"
#include "framework/events/CListener.h"
#include "framework/memory/memory.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

using namespace Pictorion;

constexpr int kSide = 8;

void say(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
}

// The fixture stamp: the left half opaque red, the right half empty.
memObject* fixtureStamp() {
    memObject* h = memAllocHandle(uint32_t(bmHeaderSize + kSide * kSide * 4));
    if (!h) return nullptr;
    auto* b = static_cast<uint8_t*>(memDerefHandle(h));
    bmWriteHeader(b, {kSide, kSide, kSide * 4, bmDepth32});
    auto* p = reinterpret_cast<uint32_t*>(b + bmHeaderSize);
    for (int i = 0; i < kSide * kSide; ++i)
        p[i] = i % kSide < kSide / 2 ? StampPixel(255, 255, 0, 0) : kEmptyStampPixel;
    return h;
}

std::string pixelsText(memObject* record) {
    const auto* b = static_cast<const uint8_t*>(memDerefHandle(record));
    const bmHeader h = bmReadHeader(b);
    std::string out;
    char word[8];
    for (int i = 0; i < h.width * h.height; ++i) {
        uint32_t p;
        std::memcpy(&p, b + bmHeaderSize + size_t(i) * 4, 4);
        if (p == kEmptyStampPixel) {
            out += " -";
            continue;
        }
        std::snprintf(word, sizeof word, "%02X%02X%02X", StampPixelRed(p), StampPixelGreen(p),
                      StampPixelBlue(p));
        out += std::string(" ") + word;
    }
    return out;
}

// The program around the editor: its undo managers, the main window's
// menus and the easel.
struct ProgramHost : RStampEditorLiveHost {
    dcColor colour = 0;
    UndoManager* PushUndoManager() override {
        RApplication* app = GetApplication();
        return app ? app->PushUndoManager() : nullptr;
    }
    void PopUndoManager() override {
        if (RApplication* app = GetApplication()) app->PopUndoManager();
    }
    void SetModalMenus() override {
        RApplication* app = GetApplication();
        if (RDisplayWindow* window = app ? app->GetDisplayWindow() : nullptr)
            window->SetModalMenus(true);
    }
    void RestoreEaselMenus() override {
        RApplication* app = GetApplication();
        if (RDisplayWindow* window = app ? app->GetDisplayWindow() : nullptr) {
            window->SetModalMenus(false);
            window->SetMenuSet(kMenuSetPaint);
        }
        TellEasel(kEaselPageChangedMessage);
    }
    dcColor GetProgramColour() override { return colour; }
    void SetProgramColour(dcColor c) override { colour = c; }
};

// The stamp panel's stand-in: it keeps the stamp, prints what it is given
// and closes the editor when it hears 8000.
struct FixturePanel : IStampPanel, CListener {
    memObject* stamp = nullptr;
    std::unique_ptr<RStampEditor> editor;
    memObject* GetOriginalStampBitmap() override { return fixtureStamp(); }
    void StoreEditedStamp(bool store, memObject* bitmap) override {
        say("stamp: stored " + std::to_string(store ? 1 : 0) + " " +
            std::to_string(bitmap ? 1 : 0));
        say("stamp: pixels" + pixelsText(bitmap ? bitmap : stamp));
        if (bitmap) memFreeHandle(bitmap);
    }
    CListener* GetStampEditorListener() override { return this; }
    void ListenToMessage(RMessage& m, int) override {
        if (m.messageId != kMsgStampEditorDone) return;
        editor.reset();
        say("editor: closed");
    }
};

// The program's memory layers are gone before static destruction, so the
// panel and its stamp are never destroyed.
ProgramHost& gHost = *new ProgramHost;
FixturePanel& gPanel = *new FixturePanel;

void openEditor() {
    if (!e2e::currentEasel() || gPanel.editor) return say("no editor");
    if (!gPanel.stamp) gPanel.stamp = fixtureStamp();
    gPanel.editor = std::make_unique<RStampEditor>(&gPanel, &gHost);
    if (gPanel.editor->Open() != 0) {
        gPanel.editor.reset();
        return say("editor: cannot open");
    }
    gPanel.editor->SetStamp(gPanel.stamp, false);
    const dcRect g = gPanel.editor->GridRect();
    say("editor: open, grid " + std::to_string(g.left) + "," + std::to_string(g.top) + " " +
        std::to_string(g.right - g.left) + "x" + std::to_string(g.bottom - g.top) + ", side " +
        std::to_string(gPanel.editor->Side()));
}

} // namespace

int main(int argc, char** argv) {
    return e2e::runWithF5Hook(argc, argv, openEditor);
}
