#pragma once
// The preferences window: a dictionary of the current preference values goes
// to the preferences panel bundle ("Prefdeck.bundle" in the PlugIns folder of
// the application's resources), which runs modally through the panel
// loader; the values it answers go back into the mode record and the
// preference stores.

#include "documents/prefs/RAppState.h"

#include "platform/core/Value.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace Pictorion {

inline constexpr const char* kPreferencesPanelBundle = "Prefdeck.bundle";

// Messages the run sends the application.
inline constexpr uint32_t kMsgModalBegins = 5578;
inline constexpr uint32_t kMsgModalEnds = 5573;
inline constexpr uint32_t kMsgStopSounds = 5586;
// Broadcast on the main window's broadcaster once the panel has run.
inline constexpr uint32_t kMsgPreferencesChanged = 280;

// What the exchange asks of the application, its main window and the
// screens.
class RPreferencesPanelHost {
  public:
    virtual ~RPreferencesPanelHost() = default;
    // The mode record; null when there is none.
    virtual RAppState* ModeRecord() = 0;
    virtual bool IsSpeechAvailable() = 0;
    // The font menu's data; null when there is none.
    virtual plat::ValueRef CopyFontMenuData() = 0;
    // The folder the panel bundle is looked for in.
    virtual std::filesystem::path PlugInsFolder() = 0;
    // Runs the panel bundle with the dictionary through the panel loader;
    // the edited dictionary, or null when the panel was cancelled.
    virtual plat::ValueRef RunPanel(const std::filesystem::path& bundle,
                                    const plat::ValueRef& preferences) = 0;
    virtual void SendToApplication(uint32_t message, int32_t data, int16_t value) = 0;
    // The main window after the panel: its command-key words reset and the
    // menu bar shown, or hidden when menu-bar hiding is on.
    virtual void RestoreWindow(bool hideMenuBar) = 0;
    // The paint zone's text panel, when it is the current panel, takes its
    // font choice again.
    virtual void RefreshTextPanelFont() = 0;
    virtual bool GetSoundsEnabled() = 0;
    virtual void SetSoundsEnabled(bool on) = 0;
    virtual void BroadcastFromWindow(uint32_t message) = 0;
    virtual void ClearMouseOutside() = 0;
    // Titles the automatic help item after the setting.
    virtual void SetAutoHelpItemTitle(bool on) = 0;
    virtual void SaveGlobalSettings() = 0;
};

// The two switches of a packed read-aloud or play-sounds word.
int16_t PackedOutsideSlideShows(int32_t mode); // 1 for modes 1 and 3
int16_t PackedDuringSlideShows(int32_t mode);  // 1 for modes 1 and 2
// The word after the panel's answers for the two switches (either null
// when the panel did not answer it).
int16_t ApplyPackedSwitches(int16_t mode, const plat::ValueRef& outside,
                            const plat::ValueRef& during);

// The dictionary of the current values; empty without a mode record.
plat::ValueRef BuildPreferencesDictionary(RPreferencesPanelHost& host);
// Writes the panel's answers back, then saves the general settings.
void ApplyPreferences(RPreferencesPanelHost& host, const plat::ValueRef& result);
// The 'pref' command: builds the dictionary, runs the panel and applies what
// it answers. Without the panel bundle nothing happens.
void RunPreferencesPanel(RPreferencesPanelHost& host);
// Whether the panel bundle is in the host's PlugIns folder (the
// Preferences item is dimmed without it).
bool PreferencesPanelInstalled(RPreferencesPanelHost& host);

// The host over the application object (null before it exists).
RPreferencesPanelHost* ApplicationPreferencesHost();

} // namespace Pictorion
