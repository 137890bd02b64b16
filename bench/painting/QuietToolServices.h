// The tool services a painting benchmark stands on: no application, no
// main window, no sounds, nothing marked; the canvas port is the
// benchmark's own.
#pragma once

#include "painting/tools/ToolServices.h"

namespace Pictorion {

class QuietToolServices : public RToolServices {
  public:
    void TellApplication(RMessage&) override {}
    bool HasMainWindow() override { return false; }
    void TellMainWindow(RMessage&) override {}
    wkxMenu* MainWindowMenuBar() override { return nullptr; }
    void SetMainWindowMenuBar(wkxMenu*) override {}
    void RefreshCanvasHotSpot() override {}
    void TellHotSpotList(RMessage&) override {}
    dcColor CurrentColor() override { return dcColorFromRGB(30, 90, 200); }
    RToolSoundSetting SoundSetting() override { return RToolSoundSetting::Off; }
    float DisplayScale() override { return 1.0f; }
    void MarkPageModified() override {}
    int32_t OpenContentFile(const char*, int16_t) override { return 0; }
    int32_t CloseContentFile(const char*) override { return 0; }
};

} // namespace Pictorion
