/*
 * Reads and writes a panel's values key by key, holding them in a vector that the first Load sizes
 * and GetValues hands out for changing in place.
 */
#include "documents/prefs/RPanelPrefs.h"

#include <string>

namespace Pictorion {

namespace {
constexpr size_t kValueTextBytes = 256;
} // namespace

RPanelPrefs::RPanelPrefs(const char* section) : section_(section ? section : "", 0) {}

int32_t RPanelPrefs::Load() {
    int32_t result = RUserFile::Load();
    if (!loaded_) {
        // Sized here because the constructor cannot reach the derived class's GetValueCount. Later
        // Loads keep the size, so pointers from GetValues stay valid.
        values_.assign(size_t(GetValueCount()), -1);
        loaded_ = true;
    }
    char text[kValueTextBytes];
    for (size_t i = 0; i < values_.size(); ++i) {
        GetSectionString(section_.c_str(), std::to_string(i).c_str(), text, sizeof text, "-1");
        values_[i] = int16_t(PrefsTextIntValue(text));
    }
    return result;
}

int16_t* RPanelPrefs::GetValues() {
    if (!loaded_) Load();
    return values_.data();
}

int32_t RPanelPrefs::Save() {
    int32_t result = RUserFile::Save();
    if (!loaded_) return result;
    for (size_t i = 0; i < values_.size() && i < size_t(GetValueCount()); ++i)
        SetSectionString(section_.c_str(), std::to_string(i).c_str(),
                         std::to_string(values_[i]).c_str());
    return result;
}

} // namespace Pictorion
