#pragma once
// A notice from the system rather than from the program's own windows, for
// what goes wrong before the program can draw (or without it): a title, a
// message, a default button, an optional other button and an optional check
// box, or instead a row of buttons of which one is the default (Return) and
// one may be the cancel button (Escape). While a display server is reachable
// it is an SDL message box (a check box becomes a third button: the other
// button with the box ticked); without one its text goes to standard error
// and the default button is taken.

#include <functional>
#include <string>
#include <vector>

namespace plat {

struct Notice {
    enum class Level { Stop, Caution, Note };
    Level level = Level::Stop;
    std::string title;
    std::string message;
    std::string defaultButton = "OK";
    std::string otherButton; // empty: none
    std::string checkBox;    // empty: none
    std::string iconPath;    // the application's icon, where the form can show one
    // When not empty, these buttons from left to right take the place of
    // the default and other buttons and the check box.
    std::vector<std::string> buttons;
    int defaultIndex = 0; // of buttons
    int cancelIndex = -1; // of buttons; -1: none
};

struct NoticeAnswer {
    enum Button { Default = 0, Other = 1 };
    Button button = Default;
    bool checked = false;
    int index = -1; // of the notice's buttons, when it has them; -1: not told
    bool shown = true; // false: it only went to standard error
};

// Shows the notice and waits for the answer. Main thread only.
NoticeAnswer showNotice(const Notice& notice);

// Tests: every notice goes to this function instead of being shown (none:
// shown again).
using NoticeAnswerer = std::function<NoticeAnswer(const Notice&)>;
void setNoticeAnswerer(NoticeAnswerer answerer);

} // namespace plat
