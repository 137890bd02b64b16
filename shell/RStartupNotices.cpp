/*
 * Records why start-up stopped, words and shows the notice for it, and ends the process. The
 * outcome lives in one shared object that the Note functions fill in. EndStartup joins the pieces:
 * it notes the failure, shows the notice, then exits with a status made from the code.
 */
#include "shell/RStartupNotices.h"

#include "framework/events/wkxStartup.h"
#include "platform/core/bundle/Bundle.h"

#include <cstdio>
#include <cstdlib>

namespace Pictorion {

namespace {

RProcessExit processExit = nullptr;

} // namespace

RStartupOutcome& StartupOutcome() {
    // Built on first use, so it can be called at any point of start-up, whatever the order of
    // static initialisation.
    static RStartupOutcome outcome;
    return outcome;
}

void NoteStartupFailure(const char* step, int32_t code) {
    StartupOutcome().step = step ? step : "";
    StartupOutcome().code = code;
}

void NoteReportedStartupFailure(const char* step, int32_t code) {
    NoteStartupFailure(step, code);
    StartupOutcome().reported = true;
}

void NoteUserEndedStartup() {
    StartupOutcome().userEnded = true;
}

int ExitStatusFor(int32_t code) {
    // Code -50 ends in the byte 0xCE and gives 206; code 256 has a low byte of 0 and gives 1.
    const int low = int(code & 0xFF);
    return low ? low : 1;
}

RProcessExit SetProcessExit(RProcessExit exit) {
    const RProcessExit previous = processExit;
    processExit = exit;
    // The previous function is handed back so that the caller can put it in place again.
    return previous;
}

void EndProcess(int status) {
    if (processExit) processExit(status);
    // The exit registrations run here, before any static object they use
    // could have been destroyed by exit().
    wkxRunExitRegistrations();
    std::exit(status);
}

std::string NoticeText(const char* key,
                       std::initializer_list<std::pair<const char*, std::string>> values) {
    std::string text = plat::Bundle::main()->localizedString(key ? key : "");
    // Pairs are applied in the order given, so a token inside an earlier value is itself replaced
    // if a later pair names it.
    for (const auto& [name, value] : values) {
        const std::string token = std::string("{") + name + "}";
        // The search goes on behind the inserted value; starting over would loop forever on a
        // value that contains its own token.
        for (size_t at = text.find(token); at != std::string::npos;
             at = text.find(token, at + value.size()))
            text.replace(at, token.size(), value);
    }
    return text;
}

void SplitNoticeText(const std::string& text, std::string* title, std::string* message) {
    // Only the first blank line splits: "A\n\nB\n\nC" gives the title "A" and the message
    // "B\n\nC". Without one the whole text is the title and the message is empty.
    const size_t blank = text.find("\n\n");
    *title = blank == std::string::npos ? text : text.substr(0, blank);
    *message = blank == std::string::npos ? std::string() : text.substr(blank + 2);
}

void ShowStartupFailedNotice(const std::string& step, int32_t code) {
    // Written before the notice, so the code is on record even while the notice waits for an
    // answer.
    std::fprintf(stderr, "Daubery: start-up failed while %s, code %d\n", step.c_str(), int(code));
    plat::Notice notice;
    SplitNoticeText(NoticeText("HardwareStrings.StartupFailed",
                               {{"step", step}, {"code", std::to_string(code)}}),
                    &notice.title, &notice.message);
    notice.defaultButton = NoticeText("HardwareStrings.StartupFailedButton");
    notice.iconPath = CopyAppIconURL();
    plat::showNotice(notice);
}

void EndStartup(const char* step, int32_t code) {
    NoteStartupFailure(step, code);
    ShowStartupFailedNotice(step ? step : "", code);
    EndProcess(ExitStatusFor(code));
}

std::string CopyAppIconURL() {
    const std::shared_ptr<plat::Bundle> bundle = plat::Bundle::main();
    const plat::ValueRef name = bundle->infoValue("CFBundleIconFile");
    const std::optional<std::string> file = name ? name->asUTF8() : std::nullopt;
    if (!file) return "/";
    const auto path = bundle->pathForResource(*file, "");
    // An icon that is named but not found in the bundle also gives "/".
    return path ? "file://" + path->string() : "/";
}

} // namespace Pictorion
