#pragma once
// The help of the running program: the help manager made at start-up over
// the application object, and the application's help points filled with it.

namespace Pictorion {

class RHelpManager;

// Fills the start-up and application points that make, route to and
// delete the help manager.
void InstallApplicationHelp();
// The application's help manager; none before start-up made it.
RHelpManager* GetHelpManager();

} // namespace Pictorion
