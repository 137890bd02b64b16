// A small program for the end-to-end test of the colour and texture
// pickers: the real main window over a stage built as the application
// builds it, with the pickers' test archive (a card of four swatches, its
// eyedropper, the texture palette) and a green patch painted on the stage
// beside the card. The key C opens the colour picker (which closes when
// the pointer leaves its card, so the pointer goes there first); the key T
// opens the texture picker beside the orange button. It prints where the driver
// should point ("at NAME X Y") and what happens:
//   picker opening | picker ready | preview R,G,B | colour R,G,B current R,G,B
//   notice 5584 | notice 5585 | picker closed | picker gone
//   texture picker ready | easel MESSAGE VALUE
// and quits when its window is closed.

#include "framework/drawing/dcDraw.h"
#include "framework/events/wkDispatcher.h"
#include "framework/events/wkxTask.h"
#include "framework/graphics/ports.h"
#include "framework/global/globals.h"
#include "archive/resArchive.h"
#include "framework/tests/e2e/E2EApplication.h"
#include "interface/buttons/RButtonScreenParts.h"
#include "interface/modules/IEaselView.h"
#include "interface/pickers/PickerHost.h"
#include "interface/pickers/RColorPicker.h"
#include "interface/pickers/RTexturePicker.h"
#include "interface/scrollers/RBitmapScroller.h"
#include "shell/tests/window/e2e_stage.h"
#include "shell/window/RDisplayWindow.h"
#include "vdriver/vdCore.h"

#include "platform/display/SDLCursors.h"

#include <memory>
#include <string>

namespace {

using namespace Pictorion;
using e2e::say;

constexpr int kWidth = e2e::kStageWidth, kHeight = e2e::kStageHeight;
constexpr dcRect kGreenPatch{420, 40, 600, 120};
constexpr dcRect kTextureButton{560, 300, 600, 340};
constexpr int16_t kFirstTextureIndex = 2;

std::string number(int n) {
    return std::to_string(n);
}
std::string rgb(dcColor c) {
    return number(dcColorRed(c)) + "," + number(dcColorGreen(c)) + "," + number(dcColorBlue(c));
}
void sayAt(const std::string& name, int x, int y) {
    say("at " + name + " " + number(x) + " " + number(y));
}

// The application's notices (the eyedropper's 5584 and 5585) are printed.
class Host final : public e2e::StageHost {
  public:
    void NotifyApplication(uint32_t message) override { say("notice " + number(int(message))); }
};

class PickerHost final : public RPickerHost {
  public:
    void SetClipboardEnabled(bool on) override { say(on ? "clipboard on" : "clipboard off"); }
};

// The paint screen as the texture picker sees it: it prints what it is
// told and closes the picker on 3456.
class Easel final : public IEaselView {
  public:
    bool IsCanvasEngaged() override { return false; }
    int16_t CanvasMouseDown(int16_t, int32_t, int16_t, int32_t) override { return 0; }
    bool IsBusy() override { return false; }
    bool IsExclusive() override { return false; }
    bool HasInteraction() override { return false; }
    void ResetInteraction() override {}
    void ReleasePressedButton() override {}
    void PrepareForDialog() override {}
    RHotSpotList* CurrentPanelHotSpotList() override { return nullptr; }
    std::unique_ptr<RFrameMaker> NewFrameMaker(CListener*, RHotSpotList*) override {
        return nullptr;
    }
    int16_t CurrentImageId() override { return 1077; }
    CListener* MessageTarget() override { return &handler; }

    struct Handler final : CListener {
        void ListenToMessage(RMessage& m, int) override {
            say("easel " + number(int(m.messageId)) + " " + number(m.value));
            if (m.messageId == kTexturePickerClose && picker) picker->reset();
        }
        std::unique_ptr<RTexturePicker>* picker = nullptr;
    } handler;
};

// The test screen: it opens the pickers by key and tells what they
// broadcast.
class PickerScreen final : public CListener, public RInputObject {
  public:
    PickerScreen() { easel_.handler.picker = &texture_; }
    ~PickerScreen() override {
        texture_.reset();
        colour_.reset();
    }

    void OpenColourPicker() {
        colour_ = std::make_unique<RColorPicker>();
        colour_->Load();
        colour_->AddListener(this);
        say("picker opening");
        colour_->Open();
    }
    void OpenTexturePicker() {
        texture_ = std::make_unique<RTexturePicker>(&easel_);
        texture_->Open(kTextureButton, kFirstTextureIndex);
    }

    void ListenToMessage(RMessage& m, int) override {
        const auto* colour = static_cast<const dcColor*>(m.data);
        switch (m.messageId) {
        case RColorPicker::kPreview:
            say("preview " + rgb(*colour));
            return;
        case RColorPicker::kColourSet:
            say("colour " + rgb(*colour) + " current " + rgb(GetCurrentColour()));
            return;
        case RColorPicker::kClosed:
            say("picker closed");
            return;
        case RColorPicker::kClosingDone:
            say("picker gone");
            return;
        default:
            return;
        }
    }
    // Behind every other object: the keys nobody took.
    int16_t KeyDown(wkxKeyWord key) override {
        const uint8_t c = KeyWordCharacter(key);
        if (c == 'c' && !(colour_ && colour_->IsOpen())) {
            OpenColourPicker();
            return 1;
        }
        if (c != 't' || texture_) return 0;
        OpenTexturePicker();
        return 1;
    }

    // Every pass: when a picker has finished opening.
    void Watch() {
        const bool ready = colour_ && colour_->EyedropperButton();
        if (ready && !colourReady_) say("picker ready");
        colourReady_ = ready;
        RDblClckBitmapScroller* textures = texture_ ? texture_->Textures() : nullptr;
        if (textures && !textureReady_) {
            for (int16_t n = 0; n < textures->CellCount(); ++n) {
                const dcRect c = textures->GetCellRect(n);
                sayAt("tex" + number(textures->GetTopIndex() + n), (c.left + c.right) / 2,
                      (c.top + c.bottom) / 2);
            }
            say("texture picker ready");
        }
        textureReady_ = textures != nullptr;
    }

  private:
    Easel easel_;
    std::unique_ptr<RColorPicker> colour_;
    std::unique_ptr<RTexturePicker> texture_;
    bool colourReady_ = false, textureReady_ = false;
};

class PickersApplication final : public e2e::Application {
  public:
    PickersApplication()
        : Application({.title = "Daubery pickers e2e",
                       .width = kWidth,
                       .height = kHeight,
                       .archive = DAUBERY_APP_ARCHIVE}) {}
    wkxEventWindow* eventWindow() override { return stage_.window(); }
    wkxEventWindow* mainWindow() override { return stage_.window(); }
    void loopEnded() override {
        screen_.reset();
        if (task_) wkxDisposeTask(task_);
        SetPickerHost(nullptr);
        stage_.close();
    }

  protected:
    int16_t prepare(plat::Display& display) override {
        SetPickerHost(&pickerHost_);
        return stage_.open(display, "Daubery pickers e2e", host_, DAUBERY_PICKERS_ARCHIVE);
    }

    void runOnce() override {
        // The stage's picture: a green patch for the eyedropper and the
        // orange button the texture picker opens beside.
        vdState* state = vdGetState();
        const uint16_t previous = dcGetPort();
        dcSetPort(state->backdropPort);
        dcFillRect(kGreenPatch, dcColorFromRGB(107, 203, 61), 0);
        dcFillRect(kTextureButton, dcColorFromRGB(255, 140, 66), 0);
        dcSetPort(previous);
        if (vdAnimLoad(RTexturePicker::kPaletteImage, 23, 0, false, -1) < 0)
            say("no texture animation");
        screen_ = std::make_unique<PickerScreen>();
        screen_->Register(kInputKeys);
        Pictorion::GetMainInputList()->Remove(screen_.get());
        Pictorion::GetMainInputList()->AddToBack(screen_.get());
        vdInvalidateStage();
        vdScreenUpdate(true);
        task_ = wkxNewTask(
            [](wkxTask*, void* screen) {
                wkDispatcher::DispatchPending();
                static_cast<PickerScreen*>(screen)->Watch();
            },
            screen_.get(), 0);
        sayAt("red", 150, 140);
        sayAt("blue", 230, 140);
        sayAt("purple", 230, 200);
        sayAt("yellow", 150, 200);
        sayAt("besideblue", 198, 130);
        sayAt("eyedropper", 300, 200);
        sayAt("green", 510, 80);
        sayAt("away", 620, 440);
        say("ready");
    }

  private:
    Host host_;
    PickerHost pickerHost_;
    e2e::ArchiveStage stage_;
    std::unique_ptr<PickerScreen> screen_;
    wkxTask* task_ = nullptr;
};

} // namespace

int main(int argc, char** argv) {
    return e2e::run<PickersApplication>(argc, argv,
                                        {.afterApp = [] { plat::uninstallSDLCursors(); }});
}
