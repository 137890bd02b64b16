#pragma once
// The start-up, shutdown and preference steps that the preference stores and
// the folder layout take over: the bundle's "GlobalDefaults", the
// application's own values, the general settings written at shutdown, the
// preferences written to disk, the application resources folder, and the
// panel settings service of the global helpers.

namespace Pictorion {

// Installs them into the start-up steps (once, at the start of main).
void InstallPreferenceSteps();

} // namespace Pictorion
