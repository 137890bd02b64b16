#pragma once
// How start-up reports what stops it: the system notices of the shell (with
// their texts from the bundle's default string table), the exit status of a
// failed start, and the one way the shell ends the process, which tests
// replace.

#include "platform/display/SystemNotice.h"

#include <cstdint>
#include <string>

namespace Pictorion {

// What stopped start-up, for the notice main() shows once the framework's
// start-up returns: the step (in the notice's words) and its code, or the
// user's own choice to stop, which is no failure.
struct RStartupOutcome {
    std::string step;
    int32_t code = 0;
    bool userEnded = false;
    bool reported = false; // the user was already told, by an alert
};
RStartupOutcome& StartupOutcome();
void NoteStartupFailure(const char* step, int32_t code);
// A failure an alert has already shown.
void NoteReportedStartupFailure(const char* step, int32_t code);
void NoteUserEndedStartup();

// The exit status of a failing code: its low byte, or 1 when that is 0 (an
// exit status of 0 would read as success).
int ExitStatusFor(int32_t code);

// Ends the process with the status, after running the exit registrations.
// Tests install their own, which must not return.
using RProcessExit = void (*)(int status);
RProcessExit SetProcessExit(RProcessExit exit);
[[noreturn]] void EndProcess(int status);

// The text of a key of the default string table ("Table.key"), the key
// itself when it is missing, with "{name}" tokens replaced by their values.
std::string NoticeText(const char* key,
                       std::initializer_list<std::pair<const char*, std::string>> values = {});
// A text split into title and message at its first blank line.
void SplitNoticeText(const std::string& text, std::string* title, std::string* message);

// "HardwareStrings.StartupFailed" for the step and code: shown, and the full
// code written to standard error.
void ShowStartupFailedNotice(const std::string& step, int32_t code);
// The notice, then the end of the process with ExitStatusFor(code).
[[noreturn]] void EndStartup(const char* step, int32_t code);

// The application's icon file ("CFBundleIconFile" of Info.plist) as a
// file URL, or "/" when the key is absent.
std::string CopyAppIconURL();

} // namespace Pictorion
