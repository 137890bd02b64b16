// The automatic update check: the update information fetched from the
// bundle's address, and the message of a newer version with its check box
// and its download page.

#include "shell/RApplication.h"
#include "shell/RWebLinks.h"

#include "documents/prefs/RUserFile.h"
#include "framework/global/NeighbourServices.h"
#include "frameworks/upcheck/Upcheck.h"
#include "platform/core/Log.h"
#include "platform/core/bundle/Bundle.h"

#include <cctype>

namespace Pictorion {

namespace {

constexpr int16_t kAlertUpdate = 4114;
constexpr int16_t kAnswerUpdateNow = 4;

// A number of the current user's values; the default when absent.
int32_t userNumber(const char* key, int32_t absent) {
    const plat::ValueRef v = RUserFile().CopyUserValue(key);
    const std::optional<int64_t> n = v ? v->asInteger() : std::nullopt;
    // A stored value that is not an integer also gives the default.
    return n ? int32_t(*n) : absent;
}

void setUserNumber(const char* key, int32_t value) {
    RUserFile().SetUserValue(plat::Value::integer(value), key);
}

// A missing key and a value that is not text both give an empty string, so callers who must tell
// an absent key from an empty text have to ask the dictionary itself.
std::string infoString(const plat::Value& dictionary, const char* key) {
    const plat::ValueRef v = dictionary.get(key);
    const std::optional<std::string> text = v ? v->asUTF8() : std::nullopt;
    return text.value_or(std::string());
}

} // namespace

// Dotted parts compared as numbers; a part that is not a number compares
// by its leading digits. An empty version is lower than any other.
int CompareVersions(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return a.empty() == b.empty() ? 0 : (a.empty() ? -1 : 1);
    size_t i = 0, j = 0;
    // Runs until both texts are used up. The shorter one yields 0 for its missing parts, so "7.2"
    // equals "7.2.0", while "7.10" is higher than "7.9" because 10 is compared with 9.
    while (i < a.size() || j < b.size()) {
        auto part = [](const std::string& s, size_t& at) {
            uint64_t n = 0;
            // Digits stop being added once n reaches 2^40, which keeps the sum far from
            // overflowing 64 bits. The next loop skips the rest of the part, as it does the "b2"
            // of "3b2".
            while (at < s.size() && std::isdigit(uint8_t(s[at])) && n < (uint64_t(1) << 40))
                n = n * 10 + uint64_t(s[at++] - '0');
            while (at < s.size() && s[at] != '.')
                ++at;
            if (at < s.size()) ++at;
            return n;
        };
        const uint64_t x = part(a, i), y = part(b, j);
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

void RApplication::StartUpdateCheck() {
    const bool automatic = userNumber("Automatically Updates", 1) != 0;
    const bool manual = userNumber("Manually Updates", 0) != 0;
    // The check is skipped only for the pair that the message's check box stores, automatic 0 and
    // manual 1. With both at 0 it still runs, and with neither stored the defaults of 1 and 0 let
    // it run.
    if (!automatic && manual) return;
    const plat::ValueRef url = plat::Bundle::main()->infoValue("CFBundleDownloadUrl");
    const std::string address = url && url->asUTF8() ? *url->asUTF8() : std::string();
    if (address.empty()) return;

    plat::NotificationCenter& center = CFUNotificationCenter();
    // Coalescing: one observation of each, however often the check starts.
    if (!mUpdateCompleted.active())
        mUpdateCompleted = plat::ObserverRegistration(
            center,
            center.addObserver(kCFUCheckForUpdatesCompletedNotificationName,
                               std::string(kUpdateCheckObject),
                               [this](const plat::Notification& n) { UpdateCheckEnded(n, true); }));
    if (!mUpdateFailed.active())
        mUpdateFailed = plat::ObserverRegistration(
            center, center.addObserver(
                        kCFUCheckForUpdatesFailedNotificationName, std::string(kUpdateCheckObject),
                        [this](const plat::Notification& n) { UpdateCheckEnded(n, false); }));
    // Started last, so that both observers are in place even if the answer comes at once.
    AppSeams().checkForUpdates(address, kUpdateCheckObject);
}

void RApplication::UpdateCheckEnded(const plat::Notification& notification, bool completed) {
    // Both observations end with the first answer.
    mUpdateCompleted.reset();
    // Dropping both registrations makes them inactive, so a later StartUpdateCheck can register
    // again. A failed check ends here without a message.
    mUpdateFailed.reset();
    if (!completed || !notification.userInfo ||
        !notification.userInfo->is(plat::ValueKind::Dictionary))
        return;
    ShowUpdateMessage(*notification.userInfo);
}

void RApplication::ShowUpdateMessage(const plat::Value& info) {
    const plat::ValueRef local = plat::Bundle::main()->infoValue("CFBundleVersion");
    const std::string localVersion = local && local->asUTF8() ? *local->asUTF8() : std::string();
    // Information without a version gives an empty text, which is never higher than the local one,
    // so no message appears. An empty local version is lower than a given one and does show it.
    if (CompareVersions(localVersion, infoString(info, "CFBundleVersion")) >= 0) return;

    std::string title = infoString(info, "AutoMessageTitle");
    std::string message = infoString(info, "AutoMessageDescription");
    // Tests for the key and not for empty text: a title sent as an empty string stays empty, and
    // only an absent one is replaced by the bundle's.
    if (!info.get("AutoMessageTitle"))
        title = plat::Bundle::main()->localizedString("AutoMessageTitle");
    if (!info.get("AutoMessageDescription"))
        message = plat::Bundle::main()->localizedString("AutoMessageDescription");
    EndEaselInteraction();

    const tString text((title + "\n\n" + message).c_str(), 0);
    const tString box(
        plat::Bundle::main()->localizedString("Don't show this message again.").c_str(), 0);
    const int32_t result = AppSeams().runAlertWithCheckBox(box, text, kAlertUpdate);
    // The result packs two answers: the check box in the upper 16 bits and the button in the
    // lower. 0x00010004 means the box was ticked and the update chosen.
    if (uint32_t(result) >> 16) {
        // Stored whichever button was pressed, and it is this pair that makes StartUpdateCheck
        // return early.
        setUserNumber("Automatically Updates", 0);
        setUserNumber("Manually Updates", 1);
    }
    if (int16_t(result & 0xFFFF) != kAnswerUpdateNow) return;
    std::string page = infoString(info, "DownloadPage");
    // The bundle's own link stands in when the information names no page; if that is missing too,
    // nothing is opened.
    if (page.empty()) page = FindLocalizedText("WebLinks", "DownloadPage").value_or(std::string());
    if (!page.empty()) OpenSecureAddress(page);
}

} // namespace Pictorion
