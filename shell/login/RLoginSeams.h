#pragma once
// Points the application's log-in and portfolio seams at the real log-in
// dialog, the application's portfolio and the splash screen.

namespace Pictorion {

class RApplication;

void InstallLoginSeams(RApplication& app);

} // namespace Pictorion
