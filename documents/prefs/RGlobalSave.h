#pragma once
// The user's general settings (sounds, menu-bar hiding, slide-show advance and
// looping, small-kids mode, alphabet text, project text, mail name and
// address), exchanged between the application's mode record and the user's
// preferences. Settings of earlier versions, kept in a profile file per user,
// are taken over once.

#include "documents/prefs/RUserFile.h"

#include "framework/files/filePath.h"

#include <cstdint>
#include <string>

namespace Pictorion {

// The fields of the application's mode record that the general settings
// exchange.
struct RGlobalSettings {
    int32_t readAloud = 1;     // 0 off, 1 always, 2 only in slide shows, 3 only outside them
    int16_t smallKidsMode = 0;
    int16_t toolSounds = 1;
    int16_t attachedSounds = 1; // encoded as readAloud
    int16_t helpSounds = 1;
    int16_t menuHide = 1;
    int16_t manualAdvance = 0;
    int16_t loopSlideShow = 0;
    std::string alphabetText;
    std::string projectText; // at most kMaxSettingsTextBytes
    std::string mailName;    // at most kMaxSettingsTextBytes
    std::string mailAddress; // at most kMaxSettingsTextBytes
    bool operator==(const RGlobalSettings&) const = default;
};
inline constexpr size_t kMaxSettingsTextBytes = 255;

// The application's mode record; null while there is none.
RGlobalSettings* SetGlobalSettings(RGlobalSettings* settings);
RGlobalSettings* GetGlobalSettings();

// The settings file of earlier versions for the logged-in user:
// "Daubery Preferences/<user key>" in the user's preferences folder. Invalid
// when the folder or the user is missing or the key is not a usable name.
fileSpec GetLegacyPreferencesFile();

// The legacy profile being taken over, for the pronunciation dictionary,
// which reads its words from it and then lowers the pending flag.
const fileSpec& GetLegacyProfile();
bool IsLegacyImportPending();
void SetLegacyImportPending(bool pending);

class RGlobalSave : public RUserFile {
  public:
    RGlobalSave();
    ~RGlobalSave() override = default;

    int32_t Load() override;
    int32_t Save() override;

    // GetSectionInt16, or -1 when that fails.
    int16_t ReadFlag(const char* section, const char* key) const;
    void WriteFlag(const char* section, const char* key, int16_t flag) const;

    bool IsImporting() const { return importing_; }

  private:
    fileSpec legacy_;
    bool importing_ = false;
};

} // namespace Pictorion
