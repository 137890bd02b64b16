#pragma once
// The user's general settings (sounds, menu-bar hiding, slide-show advance and
// looping, small-kids mode, alphabet text, project text, mail name and
// address), exchanged between the application's mode record and the user's
// preferences. Settings of earlier versions, kept in a profile file per user,
// are taken over once.

#include "documents/prefs/RAppState.h"
#include "documents/prefs/RUserFile.h"

#include "framework/files/filePath.h"

#include <cstdint>

namespace Pictorion {


// The application's mode record, which the settings are exchanged with; null
// while there is none.
RAppState* SetModeRecord(RAppState* record);
RAppState* GetModeRecord();

// The settings file of earlier versions for the logged-in user:
// "Daubery Preferences/<user key>" in the user's preferences folder. Invalid
// when the folder or the user is missing or the key is not a usable name.
fileSpec GetLegacyPreferencesFile();

// The legacy profile being taken over, for the pronunciation dictionary,
// which lowers the pending flag and then reads its words from it.
const fileSpec& GetLegacyProfile();
bool IsLegacyImportPending();
void SetLegacyImportPending(bool pending);
// Names the legacy profile and raises the pending flag.
void SetLegacyProfile(const fileSpec& file);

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
