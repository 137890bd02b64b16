/*
 * Stands in for the program's screens so that a test can check what the application told them and
 * in which order. All screens of a test write to one shared ScreenMessages, so lines from
 * different screens interleave as they happened. Questions are answered from public fields that
 * the test sets or with fixed values, while most commands just leave a line. The log is held by
 * reference and has to outlive the screens.
 */
#pragma once
// Screens of the tests' own for the application's switches: each logs what
// it is told ("Easel 6605 0"), and the easel and the picker answer the parts
// the application and the menus read of them.

#include "interface/modules/IEaselCommands.h"
#include "interface/modules/IEaselView.h"
#include "interface/modules/IPickerView.h"
#include "interface/modules/RModule.h"

#include "framework/files/filePath.h"

#include <string>
#include <vector>

namespace Pictorion::test {

struct ScreenMessages {
    std::vector<std::string> lines;
    // The 16-bit value of each message the screens heard.
    std::vector<int16_t> values;
    void add(std::string line) { lines.push_back(std::move(line)); }
    // The lines since the last take.
    std::vector<std::string> take() {
        std::vector<std::string> out;
        // The swap leaves `lines` empty for the next take. `values` is not touched and keeps
        // growing over the whole test.
        out.swap(lines);
        return out;
    }
};

class FakeScreen : public RModule {
  public:
    FakeScreen(const char* name, ScreenMessages& log) : RModule(name), log_(log) {
        log_.add(std::string(name) + " made");
    }
    // Destruction writes to the log too, so a screen must go before its ScreenMessages.
    // ServicesTest sees to this by resetting the application in TearDown, while its members still
    // exist.
    ~FakeScreen() override { log_.add(std::string(Name().c_str()) + " gone"); }
    void ListenToMessage(RMessage& m, int value) override {
        // The line shows the `value` argument, whereas `values` below takes the message's own
        // field; the two are recorded separately.
        log_.add(std::string(Name().c_str()) + " " + std::to_string(m.messageId) + " " +
                 std::to_string(value));
        log_.values.push_back(m.value);
        // The hook runs last, so it already finds this message in the log and may change the
        // message before the sender sees it again.
        if (onMessage) onMessage(m);
    }
    int16_t Open() override {
        log_.add(std::string(Name().c_str()) + " open");
        return openResult;
    }
    int16_t RequestQuit() override {
        log_.add(std::string(Name().c_str()) + " quit?");
        return agreesToQuit;
    }
    int16_t OpenFile(const fileSpec& file) override {
        // Zeroed beforehand, so the line ends after "opens " if no path is written.
        char path[1024] = {};
        file.getPath(path, sizeof path, 0);
        log_.add(std::string(Name().c_str()) + " opens " + path);
        return 0;
    }
    int16_t Print() override {
        log_.add(std::string(Name().c_str()) + " prints");
        return 0;
    }
    int16_t openResult = 0;
    int16_t agreesToQuit = 1;
    std::function<void(RMessage&)> onMessage;

  protected:
    ScreenMessages& log_;
};

// One object serves as the module, the view and the command target. The state questions with a
// field below can be steered by a test; the others answer false or null throughout.
class FakeEaselScreen : public FakeScreen, public IEaselView, public IEaselCommands {
  public:
    explicit FakeEaselScreen(ScreenMessages& log) : FakeScreen("Easel", log) {}
    // ---- the view ----
    bool IsCanvasEngaged() override { return engaged; }
    // Answers 1 for any button and position; only the button number reaches the log.
    int16_t CanvasMouseDown(int16_t button, int32_t, int16_t, int32_t) override {
        log_.add("canvas down " + std::to_string(button));
        return 1;
    }
    bool IsBusy() override { return false; }
    bool IsExclusive() override { return false; }
    bool HasInteraction() override { return false; }
    void ResetInteraction() override {}
    void ReleasePressedButton() override { log_.add("button released"); }
    void PrepareForDialog() override {}
    RHotSpotList* CurrentPanelHotSpotList() override { return nullptr; }
    std::unique_ptr<RFrameMaker> NewFrameMaker(CListener*, RHotSpotList*) override {
        return nullptr;
    }
    // ---- the commands ----
    bool IsToolBusy() override { return toolBusy; }
    void EndInteraction(int32_t) override { log_.add("interaction ended"); }
    bool IsCutAndMovePanelCurrent() override { return cutAndMove; }
    void CancelCutShape() override { log_.add("cut shape cancelled"); }
    bool IsTextPanelCurrent() override { return textPanel; }
    void TellCurrentPanel(RMessage& m) override {
        log_.add("panel " + std::to_string(m.messageId));
    }
    void ReloadPanelSettings() override { log_.add("panel settings"); }
    void EndCurrentEditing() override { log_.add("editing ended"); }
    bool IsEditFrameTracking() override { return tracking; }
    bool HasActiveEditFrame() override { return activeFrame; }
    void FitActiveEditFrame() override { log_.add("frame fitted"); }
    void EscapeEditTarget() override { log_.add("edit target escaped"); }
    void PressPlacementObject(int32_t) override { log_.add("placement pressed"); }
    void Interrupt(int32_t) override { log_.add("interrupted"); }

    // These start false, so a new easel is idle. The application makes its easel during a switch,
    // so a test sets them afterwards through the pointer its maker kept.
    bool engaged = false, toolBusy = false, cutAndMove = false, textPanel = false;
    bool tracking = false, activeFrame = false;
};

class FakePickerScreen : public FakeScreen, public IPickerView {
  public:
    explicit FakePickerScreen(ScreenMessages& log) : FakeScreen("Picker", log) {}
    int16_t SlideCount() override { return slides; }
    bool HasSlideStrip() override { return strip; }
    bool SlideAfterSelectionExists() override { return afterSelection; }
    // With the defaults the picker reports no slides, no strip and nothing after the selection.
    // The three are independent: raising `slides` does not turn on the other two.
    int16_t slides = 0;
    bool strip = false, afterSelection = false;
};

} // namespace Pictorion::test
