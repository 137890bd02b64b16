#pragma once
// The two libraries the import panels read and the "applications" that keep
// them. On this system the photo application is the user's Pictures folder
// and the music application the Music folder: a folder is found when it
// exists, it is present when the user may read and search it, its version
// is the folder indexer's, and opening it shows the folder.
//
// The library files are found in the shared preference domain
// "com.apple.iApps" (arrays of URL texts under "iTunesRecentDatabases",
// "iPhotoRecentDatabases" and "iPhotoRecentDatabases1"), else at the
// default locations of the framework's table "Localizable", which the
// folder indexer brings up to date just before they are looked at. A
// default location that is a plain name lies in the caches folder.

#include "frameworks/albumport/iAppsTypes.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* kiAppsPreferenceDomain = "com.apple.iApps";
inline constexpr const char* kiTunesBundleID = "com.apple.iTunes";
inline constexpr const char* kiPhotoBundleID = "com.apple.iPhoto";
inline constexpr OSType kiTunesCreator = plat::osType("hook");
inline constexpr OSType kiPhotoCreator = plat::osType("iPho");
inline constexpr float kiTunesSupportedVersion = 3.0f;
inline constexpr float kiPhotoSupportedVersion = 1.1f;

class iAppsHelper {
  public:
    iAppsHelper() = delete;

    // File URLs of the library files found, or null for none.
    static CFURLArrayRef iTunesRecentDatabases();
    static CFURLArrayRef iPhotoRecentDatabases();
    // The leading decimal number of the version text; 0 when not found.
    static float iTunesApplicationVersion();
    static float iPhotoApplicationVersion();
    // Music 3.0 or higher; photos 1.1 or higher.
    static bool iTunesApplicationVersionSupported();
    static bool iPhotoApplicationVersionSupported();

    static CFURLArrayRef __iAppsRecentDatabasesForKeys(const std::vector<std::string>& keys);
    // Each URL with its aliases resolved, kept when it names a readable
    // file, in order.
    static CFURLArray __arrayByRemovingNonExistedPaths(const CFURLArray& urls);
    // The application's folder, or null.
    static CFURLRef __applicationBundleForBundleID(std::string_view bundleID, OSType creator);
    // What the application's folder tells of it: "CFBundleShortVersionString";
    // null when it is not found.
    static plat::ValueRef __applicationInfoForBundleID(std::string_view bundleID, OSType creator);

    // The leading decimal number of a version text ("7.6.1" gives 7.6).
    static float versionNumber(std::string_view text);

    // The framework's default location under a key: "~" expanded, a plain
    // name taken in the caches folder; nothing when it cannot be had.
    static std::optional<std::string> defaultLocationForKey(std::string_view key);
    // A text of the framework's table "Localizable"; the key when missing.
    static std::string localizedString(std::string_view key);
};

// The number of library files found.
int number_of_iTunesRecentDatabases();
int number_of_iPhotoRecentDatabases();
// 1 when a found music library file may be written.
int is_iTunesRecentDatabasesAccessWrite();
float iTunesApplicationVersion();
float iPhotoApplicationVersion();
int present_iTunesApplication();
int present_iPhotoApplication();
// 1 when the folder opened; else the alert, and 0.
int open_iTunesApplication();
int open_iPhotoApplication();
// A beep, then a note alert with one "OK" button, run until pressed.
OSStatus showAlert(CFStringRef header, CFStringRef message);
// Whether the file parses as an XML property list.
Boolean iPhotoRecentDatabasesIsXML(const CFURLRef& url);
// Appends the URL of the text when it names an XML property list.
void array_convertNSStringToNSURL__(const plat::ValueRef& text, CFURLArray& array);

// The optional strings of the folder outline: a missing string orders
// before a present one; two present ones by their UTF-16 units.
struct CACFString {
    CFStringRef string;
};
bool operator<(const CACFString& a, const CACFString& b);

namespace iApps {
// The opener of the folders (plat::openFolder); tests put their own in
// (null: the real one).
using FolderOpener = int (*)(const std::string& path);
FolderOpener setFolderOpener(FolderOpener opener);
} // namespace iApps
