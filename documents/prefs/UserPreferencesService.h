#pragma once
// The current user's preferences as the global helpers below the users layer
// reach them (RUserPreferences), over RPanelPrefs and RUserFile.

#include "framework/global/NeighbourServices.h"

namespace Pictorion {

class RUserPreferencesService final : public RUserPreferences {
  public:
    std::vector<int16_t> LoadPanelValues(const std::string& panel, int32_t count) override;
    void SavePanelValues(const std::string& panel, const std::vector<int16_t>& values) override;
    void SetUserValue(plat::ValueRef value, const std::string& key) override;
};

// Installs the one service (start-up); answers the previous one.
RUserPreferences* InstallUserPreferencesService();

} // namespace Pictorion
