// The preferences window's host over the application object.

#include "shell/RApplication.h"
#include "shell/RPreferencesPanel.h"

#include "framework/bridges/wkxPreferences.h"
#include "framework/events/RMessage.h"
#include "framework/menus/wkxMenu.h"
#include "platform/core/bundle/Bundle.h"
#include "text/fonts/FontMenuLoader.h"

#include <cstdint>

namespace Pictorion {

namespace {

// Every step goes to the application object of the moment.
class ApplicationHost final : public RPreferencesPanelHost {
  public:
    RAppState* ModeRecord() override { return app().GetAppState(); }
    bool IsSpeechAvailable() override { return app().IsSpeechAvailable(); }
    // The image of the user's default font.
    plat::ValueRef CopyFontMenuData() override {
        return FontMenuLoader::SharedInstance().GetDefaultFontImages();
    }
    std::filesystem::path PlugInsFolder() override {
        return plat::Bundle::main()->resourcesPath() / "PlugIns";
    }
    plat::ValueRef RunPanel(const std::filesystem::path& bundle,
                            const plat::ValueRef& preferences) override {
        wkxPreferences panel;
        panel.load(bundle.string());
        panel.setPreferences(preferences);
        return panel.run();
    }
    void SendToApplication(uint32_t message, int32_t data, int16_t value) override {
        RMessage record(message, reinterpret_cast<void*>(intptr_t(data)), value);
        app().ListenToMessage(record, value);
    }
    void RestoreWindow(bool hideMenuBar) override { app().RestoreMenuBarAfterPanel(hideMenuBar); }
    bool GetSoundsEnabled() override { return app().GetSoundsEnabled(); }
    void SetSoundsEnabled(bool on) override { app().SetSoundsEnabled(on); }
    void SaveGlobalSettings() override { app().SaveGlobalSettings(); }
    // The main window's broadcaster, mouse-outside flag and help-tags item;
    // the paint zone's text panel comes with the paint zone.
    void RefreshTextPanelFont() override {}
    void BroadcastFromWindow(uint32_t message) override { app().BroadcastFromMainWindow(message); }
    void ClearMouseOutside() override { app().ClearMainWindowMouseOutside(); }
    void SetAutoHelpItemTitle(bool on) override { app().SetMainWindowHelpTagsTitle(on); }

  private:
    static RApplication& app() { return *GetApplication(); }
};

} // namespace

RPreferencesPanelHost* ApplicationPreferencesHost() {
    static ApplicationHost host;
    return GetApplication() ? &host : nullptr;
}

} // namespace Pictorion
