#pragma once
// What the tests of the small drawn dialogs share: their real layouts from
// the program's bundle, its texts and fonts, a host that notes sounds and
// beeps and keeps an undo stack and a slide show, the program's alert
// scripted, and helpers that type, press keys and click buttons.

#include "shell/tests/dialogs/DialogFixture.h"

#include "documents/undo/UndoManager.h"
#include "framework/global/NeighbourServices.h"
#include "framework/text/RParamText.h"
#include "interface/buttons/RButton.h"
#include "interface/hotspots/RHotSpotItem.h"
#include "shell/dialogs/RDlgBase.h"
#include "shell/dialogs/SlideShowBackgroundColors.h"

#include "platform/core/String.h"
#include "platform/fs/BundlePaths.h"
#include "platform/textedit/Clipboard.h"

#include <memory>
#include <string>
#include <vector>

namespace dlgtest {

// The program's alert: answers 4 (OK), notes the text, the kind and the
// "file" parameter while it is up.
class NotedAlerts : public RAlertService {
  public:
    int16_t RunAlert(const tString& text, int16_t kind, int32_t, const tString*, int16_t,
                     int16_t) override {
        texts.push_back(text.c_str());
        kinds.push_back(kind);
        const plat::StringRef file = RParamText::Find("file");
        files.push_back(file ? file->utf8() : "-");
        return 4;
    }
    std::vector<std::string> texts, files;
    std::vector<int16_t> kinds;
};

class TextDlgHost : public FakeDlgHost {
  public:
    bool ToolSoundsOn() override { return toolSounds; }
    void PlaySound(int16_t id) override { sounds.push_back(id); }
    void Beep() override { ++beeps; }
    UndoManager* PushUndoManager() override {
        undo.push_back(std::make_unique<UndoManager>(nullptr, 201, 248, false));
        return undo.back().get();
    }
    void EndDialogUndo() override {
        if (!undo.empty()) undo.pop_back();
    }
    RSlideShowDocument* CurrentSlideShow() override { return slideShow; }
    void SetEditItemsEnabled(bool cut, bool copy, bool paste, bool all) override {
        editItemsOn = cut && copy && paste && all;
        ++editItemCalls;
    }

    bool toolSounds = false;
    std::vector<int16_t> sounds;
    int beeps = 0;
    std::vector<std::unique_ptr<UndoManager>> undo;
    RSlideShowDocument* slideShow = nullptr;
    bool editItemsOn = false;
    int editItemCalls = 0;
};

// A slide show that only has a background.
class FakeSlideShow : public RSlideShowDocument {
  public:
    int16_t GetBackgroundColorIndex() const override { return index; }
    void SetBackgroundColor(int16_t i) override {
        index = i;
        ++sets;
    }
    int16_t index = 0;
    int sets = 0;
};

class TextDialogTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        SetDlgHost(&text);
        SetScreenHost(&kit);
        plat::setMainBundleForTesting(DAUBERY_BUNDLE);
        previousAlerts = SetAlertService(&alerts);
    }
    void TearDown() override {
        SetAlertService(previousAlerts);
        plat::setMainBundleForTesting("");
        kit.closeAll();
        DialogTest::TearDown();
    }

    // Typed text, a character at a time, as the window hands it on.
    static void type(RInputObject& dialog, const std::u16string& chars) {
        for (char16_t c : chars) {
            const uint16_t unit = c;
            dialog.TextInput(int8_t(c < 128 ? c : 0), &unit, 1);
        }
    }
    static void type(RInputObject& dialog, const char* utf8) {
        type(dialog, plat::String::fromUTF8(utf8).units());
    }
    // A key word: the key code, no modifiers, the character.
    static wkxKeyWord keyWord(uint8_t code, uint8_t character) {
        return wkxKeyWord(code | uint32_t(character) << 16);
    }
    // A click in the middle of the button whose hot spot sends `message`,
    // then time for its looks and the queue.
    void clickButton(const RDlgBase& dialog, int32_t message) {
        for (const auto& b : dialog.Buttons())
            if (b && b->HotSpot() && b->HotSpot()->Message() == message) {
                const dcRect& r = b->HotSpot()->Rect();
                click(PackPoint(int16_t((r.left + r.right) / 2), int16_t((r.top + r.bottom) / 2)));
                return;
            }
        ADD_FAILURE() << "no button sends " << message;
    }
    // The result the owner read from the newest reply, 0 when none came.
    int16_t replied() const {
        if (owner.data.empty()) return 0;
        return static_cast<RDlgBase*>(owner.data.back())->Result();
    }

    TextDlgHost text;
    // The program's own layouts, from its bundle.
    LayoutFiles kit{std::string(DAUBERY_BUNDLE) + "/Contents/Resources"};
    NotedAlerts alerts;
    RAlertService* previousAlerts = nullptr;
    hstest::Recorder owner;
};

} // namespace dlgtest
