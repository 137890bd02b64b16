/*
 * Moves the general settings between the application's mode record and the logged-in user's
 * preferences. Load fills the record field by field: apart from the two sound states, it tries the
 * legacy profile first while an import is under way, then the stored value, then a fallback. Save
 * writes the record back and ends the import. Without a record set through SetModeRecord, both do
 * no more than the base class step. The legacy profile and its pending flag are file-level state,
 * so another reader can pick the profile up after Load has named it.
 */
#include "documents/prefs/RGlobalSave.h"

#include "documents/users/UserNames.h"

#include "framework/config/profile.h"
#include "framework/config/profileText.h"
#include "framework/global/globals.h"
#include "framework/text/tString.h"
#include "platform/fs/UserFolders.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace Pictorion {

namespace {

constexpr const char* kGlobalUser = "GlobalUser";
constexpr const char* kEMail = "EMail";
constexpr const char* kLegacyFolder = "Daubery Preferences";
// One byte above the limit, for the closing NUL: a text of 255 bytes still fits, one of 256 does
// not.
constexpr size_t kTextBytes = kMaxSettingsTextBytes + 1;
constexpr size_t kAlphabetBytes = 1024;

// Borrowed, not owned: the record must stay alive while it is set, because Load and Save work
// through this pointer.
RAppState* gModeRecord = nullptr;
fileSpec gLegacyProfile;
bool gLegacyPending = false;

std::string localized(const char* table, const char* key) {
    tString text;
    GetLocalizedString(text, table, key);
    return text.c_str();
}

// A text of the legacy profile; nothing when it has none that fits.
std::optional<std::string> legacyText(const fileSpec& file, const char* section, const char* key,
                                      size_t size) {
    std::vector<char> buffer(size);
    // Any error code counts as no text, so the caller goes on to the stored preferences.
    if (profileGetString(&file, section, key, buffer.data(), uint16_t(size), nullptr) != 0)
        return std::nullopt;
    return std::string(buffer.data());
}

} // namespace

// Answers the record set before, so that a caller can put it back later.
RAppState* SetModeRecord(RAppState* record) {
    return std::exchange(gModeRecord, record);
}

RAppState* GetModeRecord() {
    return gModeRecord;
}

fileSpec GetLegacyPreferencesFile() {
    auto key = RUserFile::CopyCurrentUserKey();
    // Checked before the path is built, because the key becomes its last component.
    if (!key || !IsValidUserName(*key)) return fileSpec();
    int error = 0;
    auto folder = plat::findSpecialFolder(plat::SpecialFolder::Preferences, false, error);
    if (!folder) return fileSpec();
    const std::string path = *folder + "/" + kLegacyFolder + "/" + *key;
    return fileSpec(path.c_str(), fileEncodingPOSIX);
}

const fileSpec& GetLegacyProfile() {
    return gLegacyProfile;
}

bool IsLegacyImportPending() {
    return gLegacyPending;
}

void SetLegacyImportPending(bool pending) {
    gLegacyPending = pending;
}

void SetLegacyProfile(const fileSpec& file) {
    gLegacyProfile = file;
    gLegacyPending = true;
}

// Decides once whether this object imports. CopySectionValue also sees the registered defaults
// while the user has no dictionary in the domain, so an alphabet text among them rules out an
// import too.
RGlobalSave::RGlobalSave() : legacy_(GetLegacyPreferencesFile()) {
    // The old settings are taken over while the user has no alphabet text
    // stored at all, that is before the first save of these settings.
    importing_ = !CopySectionValue(kGlobalUser, "ABCString") && legacy_.isValid() &&
                 legacy_.exists() == 0;
}

// A stored number -1 looks the same as a failed read; Load takes both as unset and uses the
// fallback.
int16_t RGlobalSave::ReadFlag(const char* section, const char* key) const {
    int16_t value = 0;
    return GetSectionInt16(section, key, &value) == 0 ? value : int16_t(-1);
}

// Stored as a boolean, so a flag of 2 reads back as 1.
void RGlobalSave::WriteFlag(const char* section, const char* key, int16_t flag) const {
    SetSectionValue(section, key, plat::Value::boolean(flag != 0));
}

int32_t RGlobalSave::Load() {
    int32_t result = RUserFile::Load();
    RAppState* settings = GetModeRecord();
    if (result != 0 || !settings) return result;
    // The import lasts until Save, so a second Load before it raises the pending flag again and
    // refills the record from the legacy profile.
    if (importing_) SetLegacyProfile(legacy_);

    const struct {
        const char* key;
        int16_t* field;
        int16_t fallback;
    } flags[] = {
        {"ToolSnds", &settings->toolSounds, 1},         {"MenuHide", &settings->menuHide, 1},
        {"ManualAdvance", &settings->manualAdvance, 0}, {"LoopSlideShow", &settings->loopSlideShow, 0},
        {"SmallKidsMode", &settings->smallKidsMode, 0}, {"HelpSnds", &settings->helpSounds, 1},
    };
    // Each key is looked up on its own, so one that the legacy profile lacks still gets its stored
    // value. With MenuHide in neither place, ReadFlag gives -1 and the field becomes 1.
    for (const auto& flag : flags) {
        uint16_t old = 0;
        if (importing_ && profileGetBool(&legacy_, kGlobalUser, flag.key, &old) == 0) {
            *flag.field = int16_t(old);
            continue;
        }
        int16_t value = ReadFlag(kGlobalUser, flag.key);
        *flag.field = value == -1 ? flag.fallback : value;
    }

    char text[kTextBytes];
    std::optional<std::string> old;
    if (importing_) old = legacyText(legacy_, kGlobalUser, "ProjectString", kTextBytes);
    if (!old) {
        const std::string fallback = localized("General", "DefaultProjectString");
        // The answer is not needed: the buffer holds the stored text, or the default when that
        // text is missing, too long or empty.
        GetSectionString(kGlobalUser, "ProjectString", text, sizeof text, fallback.c_str());
        old = text;
    }
    settings->projectText = *old;

    // The two sound states are plain per-user numbers, 1 when absent.
    auto userNumber = [this](const char* key) {
        plat::ValueRef value = CopyUserValue(key);
        auto number = value && value->isNumber() ? value->asInteger() : std::nullopt;
        return number ? int32_t(*number) : 1;
    };
    settings->speechState = int16_t(userNumber("TextToSpeachStatePreferences"));
    settings->attachedSounds = int16_t(userNumber("AttachedSoundPreferences"));

    const std::string alphabetDefault = localized("General", "DefaultABCString");
    std::optional<std::string> alphabet;
    if (importing_) {
        // The legacy profile tells when a text does not fit: grow until it does.
        std::vector<char> buffer(kAlphabetBytes);
        int32_t code;
        // The buffer grows from 1024 to 32768 bytes at most; one more doubling, 65536, would turn
        // into 0 in the 16-bit size argument. A text too large even then leaves an error code, and
        // the stored text is used instead.
        while ((code = profileGetString(&legacy_, kGlobalUser, "ABCString", buffer.data(),
                                        uint16_t(buffer.size()), nullptr)) == profileErrTooLarge &&
               buffer.size() <= 0x7FFF)
            buffer.resize(buffer.size() * 2);
        if (code == 0) alphabet = std::string(buffer.data());
    }
    if (!alphabet) {
        std::vector<char> buffer(kAlphabetBytes);
        GetSectionString(kGlobalUser, "ABCString", buffer.data(), buffer.size(),
                         alphabetDefault.c_str());
        alphabet = std::string(buffer.data());
    }
    settings->alphabetText = std::move(*alphabet);

    for (auto [key, field] : {std::pair{"Name", &settings->emailName},
                              std::pair{"Address", &settings->emailAddress}}) {
        std::optional<std::string> value;
        if (importing_) value = legacyText(legacy_, kEMail, key, kTextBytes);
        if (!value) {
            // The buffer still holds an earlier text here; GetSectionString empties it before
            // reading.
            GetSectionString(kEMail, key, text, sizeof text, "");
            value = text;
        }
        *field = *value;
    }
    return result;
}

int32_t RGlobalSave::Save() {
    // This synchronises before the new values are set; they go out with a later Synchronize, at
    // the latest the one in the destructor.
    int32_t result = RUserFile::Save();
    RAppState* settings = GetModeRecord();
    if (result != 0 || !settings) return result;
    // The texts keep at most their limit, never cutting a character.
    auto cut = [](const std::string& text) {
        // The limit matches the buffer in Load, so a text cut here fits when read back.
        return std::string(CutUTF8(text, kMaxSettingsTextBytes));
    };
    // Kept as an integer because WriteFlag would turn the states 2 and 3 into 1.
    SetUserValue(plat::Value::integer(settings->speechState), "TextToSpeachStatePreferences");
    WriteFlag(kGlobalUser, "SmallKidsMode", settings->smallKidsMode);
    WriteFlag(kGlobalUser, "ToolSnds", settings->toolSounds);
    SetUserValue(plat::Value::integer(settings->attachedSounds), "AttachedSoundPreferences");
    WriteFlag(kGlobalUser, "HelpSnds", settings->helpSounds);
    WriteFlag(kGlobalUser, "MenuHide", settings->menuHide);
    WriteFlag(kGlobalUser, "ManualAdvance", settings->manualAdvance);
    WriteFlag(kGlobalUser, "LoopSlideShow", settings->loopSlideShow);
    SetSectionString(kGlobalUser, "ABCString", settings->alphabetText.c_str());
    SetSectionString(kGlobalUser, "ProjectString", cut(settings->projectText).c_str());
    SetSectionString(kEMail, "Name", cut(settings->emailName).c_str());
    SetSectionString(kEMail, "Address", cut(settings->emailAddress).c_str());
    importing_ = false;
    return result;
}

} // namespace Pictorion
