/*
 * Gives the text editors their view of the program: the easel, its text panel, the canvas, fonts,
 * undo and the spelling switch. One static host answers them and looks the application's objects
 * up at each call, so it holds no pointer that could go stale when the screen changes.
 * InstallTextEngine registers the host, the editor factory and the refusal signal, and
 * RemoveTextEngine takes them out. The panel's style comes through a separate callback, set by
 * SetTextPanelStyleSource.
 */
#include "app/ProgramTextHost.h"

#include "shell/RApplication.h"
#include "text/editor/Editor.h"
#include "text/editor/TextHost.h"

#include "documents/DocumentServices.h"
#include "vdriver/ShellServices.h"

#include <cmath>
#include <cstdio>
#include "documents/undo/UndoManager.h"
#include "interface/panels/RPanel.h"
#include "panels/RTextPanel.h"
#include "shell/dialogs/RDlgHost.h"
#include "shell/window/RDisplayWindow.h"
#include "text/spelling/SpellingService.h"
#include "paintzone/PaintZoneServices.h"
#include "paintzone/easel/REasel.h"
#include "platform/toolbox/Theme.h"

namespace Pictorion {

namespace {

// The current module if it is the easel, else null; every easel question below goes through here.
REasel* easelNow() {
    RApplication* app = GetApplication();
    return app && app->GetCurrentModuleKind() == RModuleKind::Easel
               ? dynamic_cast<REasel*>(app->GetCurrentModule())
               : nullptr;
}

// The program's answers to its editors: the easel and its text panel as the
// application has them now.
class ProgramTextHost : public RTextHost {
  public:
    bool EaselIsCurrent() const override { return easelNow() != nullptr; }
    bool TextPanelIsCurrent() const override {
        REasel* easel = easelNow();
        return easel && easel->CurrentToolPanelKind() == RToolPanelKind::Text;
    }
    bool EaselDialogOpen() const override { return false; }
    void TellEasel(uint32_t message, int32_t value) override {
        if (REasel* easel = easelNow()) {
            // The value travels twice: cut to 16 bits inside the message and whole as the second
            // argument. A value of 70000 arrives as 4464 in the message and as 70000 beside it.
            RMessage m(message, nullptr, int16_t(value));
            easel->ListenToMessage(m, value);
        }
    }
    void TellTextPanel(uint32_t message, int32_t value) override {
        REasel* easel = easelNow();
        RPanel* panel = easel && TextPanelIsCurrent() ? easel->GetCurrentPanel() : nullptr;
        if (panel) {
            RMessage m(message, nullptr, int16_t(value));
            panel->ListenToMessage(m, value);
        }
    }
    dcRect CanvasRect() const override {
        RPaintZoneServices* services = GetPaintZoneServices();
        // Without the services the answer is the whole range of 16-bit coordinates, not an empty
        // rectangle.
        return services ? services->GetCanvasRect() : dcRect{-32768, -32768, 32767, 32767};
    }
    dcColor ThemeHighlight() const override {
        return dcColorFromRGB(plat::theme::kMenuHilite.r, plat::theme::kMenuHilite.g,
                              plat::theme::kMenuHilite.b);
    }
    bool TextPanelStyle(tTextStyle* style) const override {
        // False while no source is set, so a caller must not count on style having been filled.
        return styleSource_ && styleSource_(style);
    }
    void ShowStyleInTextPanel(const tTextStyle&, int16_t) override {}
    bool FontListFamilyName(uint32_t fontId, char* name, size_t size) const override {
        RTextPanel* panel = RTextPanel::Current();
        std::string found;
        // FindFontById reports success with 0. On failure the caller's buffer is left untouched.
        if (!panel || !name || size == 0 || panel->FindFontById(fontId, &found, nullptr) != 0)
            return false;
        // Cuts a long name to fit and still ends it with a zero: with size 8, "Helvetica" becomes
        // "Helveti".
        std::snprintf(name, size, "%s", found.c_str());
        return true;
    }
    // The text panel comes first and the undo manager second. With neither, the step is destroyed
    // when the method returns.
    void TakeFirstTextStep(std::unique_ptr<UndoRecord> step) override {
        if (RTextPanel* panel = RTextPanel::Current()) {
            // The panel takes the step (and owns it) as its message.
            RMessage first(RTextPanel::kFirstTextStepMessage, step.release(), 0);
            panel->ListenToMessage(first, 0);
        } else if (UndoManager* undo = GetUndoManager()) {
            undo->AddRecord(std::move(step));
        }
    }
    void SwitchSpellingAsYouType() override {
        RApplication* app = GetApplication();
        if (RDisplayWindow* window = app ? app->GetDisplayWindow() : nullptr)
            window->SetCheckSpellingAsYouType(!window->GetCheckSpellingAsYouType(true), true);
    }
    dcPoint CanvasToScreen(dcPoint p) const override {
        // The point is sent as a rectangle of no size, then rounded to the nearest pixel with
        // halves away from zero: 10.5 becomes 11 and -10.5 becomes -11.
        const RFloatRect r = CanvasToScreenRect({float(p.x), float(p.y), 0, 0});
        return {int16_t(std::lround(r.x)), int16_t(std::lround(r.y))};
    }
    bool CheckSpellingAsYouType() const override {
        RApplication* app = GetApplication();
        RDisplayWindow* window = app ? app->GetDisplayWindow() : nullptr;
        return window && window->GetCheckSpellingAsYouType(true);
    }

    // Public so that SetTextPanelStyleSource can set it on gHost directly.
    std::function<bool(tTextStyle*)> styleSource_;
};

ProgramTextHost gHost;

} // namespace

void InstallTextEngine() {
    // The host goes in before the factory, so that it is in place for the first editor made.
    SetTextHost(&gHost);
    InstallTextEngineFactory();
    // A refused edit sounds 31503 while sounds are on, else the beep.
    Editor::SetRefusalSignal(RefuseDialogKey);
    // Spelling binds Spellbridge.bundle from the PlugIns folder at first
    // use; without it spelling is off.
}

void RemoveTextEngine() {
    // The factory goes first, the reverse of installing, so no new editor is made while the host
    // is being removed.
    SetTextEditorFactory(nullptr);
    Editor::SetRefusalSignal(nullptr);
    // Cleared only if it is still this host; one set by other code in the meantime stays.
    if (GetTextHost() == &gHost) SetTextHost(nullptr);
}

// The source stays set through RemoveTextEngine, so whoever sets it must pass an empty function
// before anything it captures goes away.
void SetTextPanelStyleSource(std::function<bool(tTextStyle*)> source) {
    gHost.styleSource_ = std::move(source);
}

} // namespace Pictorion
