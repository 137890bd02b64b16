#pragma once
// Web pages and the user's guide opened from the program: the help menu's
// and the feedback page's addresses, which the installation sets in the
// global setting "WebLinks" (empty by default: the items are dimmed), the
// downloaded update page, and the guide among the bundle's resources. A
// page that cannot be opened shows the alert "Browser_Not_Found" of table
// "Browser".

#include <optional>
#include <string>

namespace Pictorion {

// The text of a key of a bundle string table, or nothing when the table
// lacks the key.
std::optional<std::string> FindLocalizedText(const char* table, const char* key);

// Opens the address with the system's handler; the alert when that fails.
// Whether it opened.
bool OpenInBrowser(const std::string& address);

// Opens only an https address; anything else opens nothing and is logged.
bool OpenSecureAddress(const std::string& address);

// The global setting that holds the installation's web addresses by key.
inline constexpr const char* kWebLinksSetting = "WebLinks";

// The address of the key in the "WebLinks" setting; nothing when it is
// missing or empty.
std::optional<std::string> WebLinkAddress(const char* key);

// The address of the key, with "?ver=" and the bundle's "CFBundleVersion"
// when asked. A key without an address, or a version the bundle lacks,
// opens nothing and shows nothing.
bool OpenWebLink(const char* key, bool withVersion);

// Whether there is a guide to open: the file among the bundle's resources
// or the web link "UsersGuideURL".
bool HasUsersGuide(const std::string& guideName);

// The user's guide (the "General" text "UsersGuidePDFName") among the
// bundle's resources opened with its viewer, a beep when that fails; the
// web link "UsersGuideURL" when the guide is not there.
void OpenUsersGuide(const std::string& guideName);

} // namespace Pictorion
