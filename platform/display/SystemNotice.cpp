/*
 * Puts a notice before the user and reports which button was taken. showNotice tries three ways in
 * turn: a function set to answer instead, standard error when no screen can be reached, then an
 * SDL message box. A notice with a row of buttons goes through showRow; otherwise the box is built
 * from the default button, the other button and the check box. If SDL fails to show it, the text
 * still goes to standard error and the default is answered.
 */
#include "platform/display/SystemNotice.h"
#include "platform/core/Log.h"
#include "platform/display/Display.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace plat {

namespace {

NoticeAnswerer& answerer() {
    static NoticeAnswerer a;
    return a;
}

// As the displays choose: the installed display's form, else SDL when a
// display server is reachable and DAUBERY_HEADLESS is not set.
bool onScreen() {
    if (Display* d = display()) return !d->isHeadless();
    const char* headless = std::getenv("DAUBERY_HEADLESS");
    // Unset, empty and "0" all leave the choice to the display server test below; a value such as
    // "1" rules the box out.
    if (headless && *headless && std::strcmp(headless, "0") != 0) return false;
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

NoticeAnswer toStandardError(const Notice& n) {
    std::fprintf(stderr, "%s\n%s\n", n.title.c_str(), n.message.c_str());
    std::fflush(stderr);
    NoticeAnswer answer;
    answer.index = n.defaultIndex;
    answer.shown = false;
    return answer;
}

enum : int { kDefaultId = 0, kOtherId = 1, kTickedId = 2 };

// The message box shows each line as it is: lines longer than this are
// broken at their last space before it.
constexpr size_t kLineLength = 60;

// A break overwrites a space in place, so the text keeps its length. With a space at index 57 and
// none after it, the 61st character turns that space into a newline and the next line starts at
// 58. A 70-letter word has no space to break at and stays whole; the space after it becomes the
// newline. Lengths are counted in bytes.
std::string wrapped(const std::string& text) {
    std::string out;
    size_t lineStart = 0, lastSpace = std::string::npos;
    for (char c : text) {
        out.push_back(c);
        if (c == '\n') {
            lineStart = out.size();
            lastSpace = std::string::npos;
            continue;
        }
        if (c == ' ') lastSpace = out.size() - 1;
        // A space that opens a line is not used as a break, since that would leave an empty line.
        if (out.size() - lineStart > kLineLength && lastSpace != std::string::npos &&
            lastSpace > lineStart) {
            out[lastSpace] = '\n';
            lineStart = lastSpace + 1;
            lastSpace = std::string::npos;
        }
    }
    return out;
}

// The box only points at the title and the message, so both must outlive the SDL call; callers
// keep the wrapped text in a local for that.
SDL_MessageBoxData boxOf(const Notice& n, const std::string& message) {
    SDL_MessageBoxData box{};
    box.flags = n.level == Notice::Level::Stop      ? SDL_MESSAGEBOX_ERROR
                : n.level == Notice::Level::Caution ? SDL_MESSAGEBOX_WARNING
                                                    : SDL_MESSAGEBOX_INFORMATION;
    box.flags |= SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.title = n.title.c_str();
    box.message = message.c_str();
    return box;
}

// The row of buttons: Return the default one, Escape the cancel one.
NoticeAnswer showRow(const Notice& n) {
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (size_t i = 0; i < n.buttons.size(); ++i) {
        uint32_t flags = 0;
        if (int(i) == n.defaultIndex) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (int(i) == n.cancelIndex) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        // The id is the button's index, so SDL's result serves directly as the answer's index.
        buttons.push_back({flags, int(i), n.buttons[i].c_str()});
    }
    const std::string message = wrapped(n.message);
    SDL_MessageBoxData box = boxOf(n, message);
    box.numbuttons = int(buttons.size());
    box.buttons = buttons.data();
    int chosen = n.defaultIndex;
    if (SDL_ShowMessageBox(&box, &chosen) != 0) {
        logf(LogLevel::Warning, "notice: no message box: %s", SDL_GetError());
        return toStandardError(n);
    }
    // Closing the box is Escape.
    if (chosen < 0) chosen = n.cancelIndex >= 0 ? n.cancelIndex : n.defaultIndex;
    NoticeAnswer answer;
    answer.index = chosen;
    answer.button = chosen == n.defaultIndex ? NoticeAnswer::Default : NoticeAnswer::Other;
    return answer;
}

} // namespace

void setNoticeAnswerer(NoticeAnswerer a) {
    answerer() = std::move(a);
}

NoticeAnswer showNotice(const Notice& n) {
    if (answerer()) return answerer()(n);
    if (!onScreen()) return toStandardError(n);

    std::vector<SDL_MessageBoxButtonData> buttons;
    if (!n.buttons.empty()) return showRow(n);
    // Return takes the default button; Escape the other one when there is one.
    const bool other = !n.otherButton.empty();
    uint32_t defaultFlags = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    // A lone default button takes Escape as well, so the key still has an answer.
    if (!other) defaultFlags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    buttons.push_back({defaultFlags, kDefaultId, n.defaultButton.c_str()});
    if (other)
        buttons.push_back(
            {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kOtherId, n.otherButton.c_str()});
    if (!n.checkBox.empty()) buttons.push_back({0, kTickedId, n.checkBox.c_str()});

    const std::string message = wrapped(n.message);
    SDL_MessageBoxData box = boxOf(n, message);
    box.numbuttons = int(buttons.size());
    box.buttons = buttons.data();
    int chosen = kDefaultId;
    if (SDL_ShowMessageBox(&box, &chosen) != 0) {
        logf(LogLevel::Warning, "notice: no message box: %s", SDL_GetError());
        return toStandardError(n);
    }
    // Closing the box is Escape.
    if (chosen < 0) chosen = other ? kOtherId : kDefaultId;
    NoticeAnswer answer;
    // The ticked button counts as Other even when the notice has no other button of its own.
    if (chosen == kOtherId || chosen == kTickedId) answer.button = NoticeAnswer::Other;
    answer.checked = chosen == kTickedId;
    return answer;
}

} // namespace plat
