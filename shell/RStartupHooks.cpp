// The system version check, run before the toolbox starts.

#include "shell/RStartupHooks.h"
#include "shell/RStartupNotices.h"
#include "shell/RStartupSeams.h"

#include "framework/events/wkxStartup.h"
#include "platform/core/Log.h"
#include "platform/core/bundle/Bundle.h"
#include "platform/toolbox/System.h"

#include <cstdio>

namespace Pictorion {

namespace {

constexpr const char* kDontShowKey = "HardwareStrings.MacOSLow.dontShow";

// Entered into the hook list during static initialisation.
struct SystemCheckHook {
    // The list is given this record's address, so the record lives in a static object and not on a
    // stack.
    wkxStartupHook record;
    SystemCheckHook() { wkxAddStartupHook(&record, CheckSystemVersion, kSystemCheckPriority); }
} gSystemCheckHook;

// The value of one listed text, as the system version is written.
int32_t listedValue(const plat::ValueRef& item) {
    const std::optional<std::string> text = item ? item->asUTF8() : std::nullopt;
    if (!text) return kUnreadableVersion;
    for (unsigned char c : *text)
        if (c >= 0x80) return kUnreadableVersion;
    // Fields missing from the text stay 0, so "10.5" reads as 10.5.0; only a text without a
    // leading number is rejected.
    unsigned a = 0, b = 0, c = 0;
    if (std::sscanf(text->c_str(), "%x.%x.%x", &a, &b, &c) < 1) return kUnreadableVersion;
    // Each field is read as hexadecimal, so its digits land unchanged in the packed form: "10.4.8"
    // gives 0x10, 4 and 8, which make 0x1048.
    return int32_t((a & 0xFF) << 8 | (b & 0xF) << 4 | (c & 0xF));
}

} // namespace

int32_t FindListedVersion(int32_t v, const plat::ValueRef& list) {
    if (!list || !list->asArray()) return 0;
    for (size_t i = 0; i < list->count(); ++i) {
        const int32_t listed = listedValue(list->at(i));
        // The last digit is masked off on both sides. For v 0x1058 and the list "10.4.8",
        // "10.5.2", the first entry fails (0x1040 against 0x1050) and the second matches,
        // returning 0x1052 although it is below v. An unreadable entry is larger than real
        // versions, so the search stops there. As the first match wins, the order of the list
        // matters.
        if ((listed & ~0xF) >= (v & ~0xF)) return listed;
    }
    return 0;
}

std::string VersionText(int32_t version) {
    if (version == kUnreadableVersion) return {};
    char text[32];
    std::snprintf(text, sizeof text, "%x.%x.%x", unsigned(version >> 8) & 0xFF,
                  unsigned(version >> 4) & 0xF, unsigned(version) & 0xF);
    return text;
}

int32_t CheckSystemVersion() {
    plat::logf(plat::LogLevel::Info, "start-up hook %d: the system version", kSystemCheckPriority);
    int32_t v = 0;
    // Without a version there is nothing to compare, so the failure is noted with its step and the
    // status itself stops start-up.
    if (const plat::OSStatus status = plat::gestalt(plat::osType("sysv"), &v); status != 0) {
        NoteStartupFailure("checking the system's version", status);
        return status;
    }
    const std::shared_ptr<plat::Bundle> bundle = plat::Bundle::main();
    const int32_t required = FindListedVersion(v, bundle->infoValue("RSystemVersionRequired"));
    const int32_t low = FindListedVersion(v, bundle->infoValue("RSystemVersionLow"));
    bool dontShow = false;
    StartupSeams().getAppBool(kDontShowKey, &dontShow);
    // A required value of 0, meaning that no entry matched, passes here, so a system newer than
    // the whole list starts without a notice. An unreadable entry has the opposite effect: it
    // exceeds v and leads to the notice, with an empty version text.
    if (v >= required) return 0;
    if (dontShow && v >= low) return 0;

    // Picks the milder notice: with v 0x1045, required 0x1048 and low 0x1043 it is the low one,
    // while v 0x1042 gets the wrong-version one. Only the low row has a fifth key, so only that
    // notice offers the check box.
    const bool lowNotice = v >= low && low != 0;
    const char* const keys[2][5] = {
        {"HardwareStrings.MacOSWrong.title", "HardwareStrings.MacOSWrong.body",
         "HardwareStrings.MacOSWrong.updateButton", "HardwareStrings.MacOSWrong.button", nullptr},
        {"HardwareStrings.MacOSLow.title", "HardwareStrings.MacOSLow.body",
         "HardwareStrings.MacOSLow.button", "HardwareStrings.MacOSLow.updateButton",
         "HardwareStrings.MacOSLow.dontShow"}};
    const auto& k = keys[lowNotice ? 1 : 0];
    const std::string version = VersionText(required);
    plat::Notice notice;
    notice.level = plat::Notice::Level::Stop;
    notice.title = NoticeText(k[0], {{"version", version}});
    notice.message = NoticeText(k[1], {{"version", version}});
    notice.defaultButton = NoticeText(k[2]);
    notice.otherButton = NoticeText(k[3]);
    if (k[4]) notice.checkBox = NoticeText(k[4]);
    notice.iconPath = CopyAppIconURL();
    const plat::NoticeAnswer answer = plat::showNotice(notice);

    // Stored before the buttons are examined, so the choice is kept even when start-up ends. The
    // wrong-version notice stores false, clearing an earlier choice.
    StartupSeams().setAppBool(kDontShowKey, lowNotice && answer.checked);
    if (answer.button == plat::NoticeAnswer::Other && lowNotice) return 0;
    // The update button, and both buttons of the wrong-version notice, end
    // start-up: the user's own choice.
    if (answer.button == plat::NoticeAnswer::Default) plat::openSoftwareUpdate();
    // Marks the non-zero result below as the user's decision, so that it can be told from a
    // failure.
    NoteUserEndedStartup();
    return 1;
}

} // namespace Pictorion
