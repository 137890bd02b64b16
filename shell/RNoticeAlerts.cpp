/*
 * Shows an alert as a system notice and turns the button pressed into the result code its caller
 * expects. The alert kind selects labels and codes together, so both come from one table.
 */
#include "shell/RNoticeAlerts.h"
#include "shell/RStartupNotices.h"

namespace Pictorion {

RAlertButtons AlertButtonsOf(int16_t kind) {
    switch (kind) {
    case 9:
        return {"RETRY", "Cancel", 8, 1};
    case 18:
        return {"YES", "NO", 16, 2};
    case 4116:
        return {"TRY AGAIN", "QUIT", 8, 2};
    case 4117:
        return {"TRY AGAIN", "Cancel", 8, 1};
    case 4100:
        return {"CHANGE", "QUIT", 16, 2};
    case 4105:
        return {"TRY AGAIN", "QUIT", 8, 2};
    case 4109:
        return {"QUIT", nullptr, 4, 0};
    default:
        return {"OK", nullptr, 4, 0};
    }
}

// Blocks on the notice's answer. Kind 4100, for example, gives 16 for "CHANGE" and 2 for "QUIT".
int16_t RNoticeAlerts::RunAlert(const tString& text, int16_t kind, int32_t, const tString*,
                                int16_t, int16_t) {
    const RAlertButtons buttons = AlertButtonsOf(kind);
    plat::Notice notice;
    notice.level = plat::Notice::Level::Caution;
    SplitNoticeText(text.c_str(), &notice.title, &notice.message);
    notice.defaultButton = NoticeText(buttons.first);
    if (buttons.second) notice.otherButton = NoticeText(buttons.second);
    notice.iconPath = CopyAppIconURL();
    const plat::NoticeAnswer answer = plat::showNotice(notice);
    // Every answer but the other button counts as the first, so a one-button kind gives 4.
    return answer.button == plat::NoticeAnswer::Other ? buttons.secondCode : buttons.firstCode;
}

} // namespace Pictorion
