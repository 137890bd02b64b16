/*
 * Finds web addresses by key in a setting and passes them to the system's opener, and opens the
 * user's guide from the bundle or, failing that, from the web. OpenWebLink and OpenSecureAddress
 * both end in OpenInBrowser, which alone shows the alert. A false result therefore does not tell
 * whether the user has seen one.
 */
#include "shell/RWebLinks.h"

#include "documents/prefs/RUserFile.h"
#include "framework/global/NeighbourServices.h"
#include "framework/global/globals.h"
#include "platform/core/Log.h"
#include "platform/core/bundle/Bundle.h"
#include "platform/launch/Launcher.h"
#include "platform/toolbox/EventManager.h"

#include <strings.h>

namespace Pictorion {

namespace {

// The alert table has no entry for this kind, so it takes the fallback form with a single OK
// button.
constexpr int16_t kAlertPlain = 4;

std::optional<std::filesystem::path> guideFile(const std::string& guideName) {
    return guideName.empty() ? std::nullopt : plat::Bundle::main()->pathForResource(guideName, "");
}

} // namespace

std::optional<std::string> FindLocalizedText(const char* table, const char* key) {
    tString text;
    GetLocalizedString(text, table, key);
    const std::string compound = std::string(table) + "." + key;
    // A missing key is recognised by the text coming back as table and key joined with a dot, such
    // as "Browser.Browser_Not_Found".
    if (compound == text.c_str()) return std::nullopt;
    return std::string(text.c_str());
}

bool OpenInBrowser(const std::string& address) {
    if (plat::openURL(address) == plat::kStatusOK) return true;
    tString text;
    GetLocalizedString(text, "Browser", "Browser_Not_Found");
    VDriverRunAlert(text, kAlertPlain, 0, nullptr, 0, 0);
    return false;
}

bool OpenSecureAddress(const std::string& address) {
    if (address.size() <= 8 || strncasecmp(address.c_str(), "https://", 8) != 0) {
        plat::logf(plat::LogLevel::Warning, "not opened, not an https address: %.200s",
                   address.c_str());
        return false;
    }
    return OpenInBrowser(address);
}

std::optional<std::string> WebLinkAddress(const char* key) {
    const plat::ValueRef value = RUserFile::CopyDictionaryValue(kWebLinksSetting, key);
    std::optional<std::string> address = value ? value->asUTF8() : std::nullopt;
    if (!address || address->empty()) return std::nullopt;
    return address;
}

bool OpenWebLink(const char* key, bool withVersion) {
    std::optional<std::string> address = WebLinkAddress(key);
    if (!address) return false;
    if (withVersion) {
        const plat::ValueRef version = plat::Bundle::main()->infoValue("CFBundleVersion");
        const std::optional<std::string> text = version ? version->asUTF8() : std::nullopt;
        // A missing version stops the opening, so no address goes out with an empty "?ver=".
        if (!text || text->empty()) return false;
        *address += "?ver=" + *text;
    }
    return OpenInBrowser(*address);
}

bool HasUsersGuide(const std::string& guideName) {
    return guideFile(guideName) || WebLinkAddress("UsersGuideURL");
}

void OpenUsersGuide(const std::string& guideName) {
    const std::optional<std::filesystem::path> guide = guideFile(guideName);
    if (!guide) {
        OpenWebLink("UsersGuideURL", true);
        return;
    }
    if (plat::openPath(guide->string()) != plat::kStatusOK) plat::events().beep();
}

} // namespace Pictorion
