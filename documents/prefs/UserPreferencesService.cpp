/*
 * Serves panel values and single user values through short-lived preference objects, so each call
 * works for the user logged in at that moment.
 */
#include "documents/prefs/UserPreferencesService.h"

#include "documents/prefs/RPanelPrefs.h"

namespace Pictorion {

std::vector<int16_t> RUserPreferencesService::LoadPanelValues(const std::string& panel,
                                                              int32_t count) {
    RPanelPrefsOfCount prefs(panel.c_str(), count);
    const int16_t* values = prefs.GetValues();
    return std::vector<int16_t>(values, values + prefs.GetValueCount());
}

void RUserPreferencesService::SavePanelValues(const std::string& panel,
                                              const std::vector<int16_t>& values) {
    RPanelPrefsOfCount prefs(panel.c_str(), int32_t(values.size()));
    // GetValues must come first: it sizes the storage to the count given above, and Save writes no
    // values until they are loaded.
    int16_t* stored = prefs.GetValues();
    std::copy(values.begin(), values.end(), stored);
    prefs.Save();
}

void RUserPreferencesService::SetUserValue(plat::ValueRef value, const std::string& key) {
    RUserFile().SetUserValue(value, key);
}

RUserPreferences* InstallUserPreferencesService() {
    static RUserPreferencesService service;
    // The static object lives until the program ends, so the pointer handed over stays valid.
    return SetUserPreferences(&service);
}

} // namespace Pictorion
