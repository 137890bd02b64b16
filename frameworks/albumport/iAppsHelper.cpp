/*
 * Finds the music and photo library files, reports on the two applications that stand for them,
 * and opens their folders. A search reads the shared preference domain first and turns to the
 * default locations only when no listed file can be used. Questions about an application's folder,
 * version or presence all pass through libraryOfApplication, which knows two pairs of bundle ID
 * and creator. The free functions near the end give the same answers as plain numbers.
 */
#include "frameworks/albumport/iAppsHelper.h"

#include "frameworks/albumport/LibraryIndex.h"

#include "platform/core/bundle/Bundle.h"
#include "platform/core/prefs/PreferencesDomain.h"
#include "platform/display/SystemNotice.h"
#include "platform/fs/UserFolders.h"
#include "platform/launch/Launcher.h"
#include "platform/toolbox/System.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The address of this static lies in the binary this code is linked into, which lets
// localizedString look up the bundle that holds the framework rather than the main program's.
const void* frameworkAnchor() {
    static const char anchor = 0;
    return &anchor;
}

int realFolderOpener(const std::string& path) {
    return plat::openFolder(path);
}
iApps::FolderOpener gFolderOpener = nullptr;

// The library a recent-databases key names, for the indexer.
std::optional<LibraryIndex::Library> libraryOfKey(std::string_view key) {
    if (key == "iTunesRecentDatabases") return LibraryIndex::Library::Music;
    if (key == "iPhotoRecentDatabases" || key == "iPhotoRecentDatabases1")
        return LibraryIndex::Library::Photos;
    return std::nullopt;
}

std::optional<LibraryIndex::Library> libraryOfApplication(std::string_view bundleID,
                                                          OSType creator) {
    // Both parts must match: the music bundle ID with the photo creator gives nullopt, and so no
    // folder, no version and no presence.
    if (bundleID == kiTunesBundleID && creator == kiTunesCreator)
        return LibraryIndex::Library::Music;
    if (bundleID == kiPhotoBundleID && creator == kiPhotoCreator)
        return LibraryIndex::Library::Photos;
    return std::nullopt;
}

float versionOf(std::string_view bundleID, OSType creator) {
    auto info = iAppsHelper::__applicationInfoForBundleID(bundleID, creator);
    auto text = iApps::textAt(info, "CFBundleShortVersionString");
    // A missing version text counts as 0.0, which lies below both supported minimums (3.0 and
    // 1.1), so an application that is not found is also not supported.
    return text ? iAppsHelper::versionNumber(*text) : 0.0f;
}

int presentApplication(std::string_view bundleID, OSType creator) {
    CFURLRef folder = iAppsHelper::__applicationBundleForBundleID(bundleID, creator);
    // On a folder, R_OK is the right to list it and X_OK the right to reach the files in it; both
    // are needed.
    return folder && ::access(folder->path().c_str(), R_OK | X_OK) == 0 ? 1 : 0;
}

int openApplication(std::string_view bundleID, OSType creator, const char* headerKey,
                    const char* messageKey) {
    if (presentApplication(bundleID, creator)) {
        CFURLRef folder = iAppsHelper::__applicationBundleForBundleID(bundleID, creator);
        iApps::FolderOpener open = gFolderOpener ? gFolderOpener : realFolderOpener;
        // An opener result other than 0 falls through to the same alert as a folder that is not
        // present, so the caller gets 0 in both cases.
        if (folder && open(folder->path()) == 0) return 1;
    }
    showAlert(plat::makeString(iAppsHelper::localizedString(headerKey)),
              plat::makeString(iAppsHelper::localizedString(messageKey)));
    return 0;
}

} // namespace

float iAppsHelper::versionNumber(std::string_view text) {
    // The copy is there because strtof needs a terminating zero, which a string_view does not
    // promise. Text that does not start with a number gives 0.
    return std::strtof(std::string(text).c_str(), nullptr);
}

std::string iAppsHelper::localizedString(std::string_view key) {
    return plat::Bundle::containingAddress(frameworkAnchor())->localizedString(key);
}

std::optional<std::string> iAppsHelper::defaultLocationForKey(std::string_view key) {
    // The first character decides: "~/a" is expanded, "/a" is returned as it is, and "a" becomes
    // the caches folder plus "/a". A key the table lacks comes back as itself and is therefore
    // treated as a plain name.
    std::string location = localizedString(key);
    if (location.empty()) return std::nullopt;
    if (location[0] == '~') return iApps::expandTilde(location);
    if (location[0] == '/') return location;
    int error = 0;
    auto caches = plat::findSpecialFolder(plat::SpecialFolder::Caches, false, error);
    if (!caches) return std::nullopt;
    return *caches + "/" + location;
}

CFURLArray iAppsHelper::__arrayByRemovingNonExistedPaths(const CFURLArray& urls) {
    CFURLArray kept;
    for (CFURLRef url : urls) {
        if (!url) continue;
        // url is the loop's own copy of the reference, so replacing it here leaves the caller's
        // array unchanged.
        ResolveAliasesInURL(&url);
        if (iApps::isReadableFile(url->path()))
            kept.push_back(plat::FileURL::fromPath(url->path()));
    }
    return kept;
}

CFURLArrayRef iAppsHelper::__iAppsRecentDatabasesForKeys(const std::vector<std::string>& keys) {
    // The shared domain, as the libraries' own programs would list them.
    if (auto domain = plat::PreferencesDomain::named(kiAppsPreferenceDomain)) {
        // The first key with at least one usable file wins and the lists are not merged. A key
        // that is absent, empty or lists only unusable files passes the search on to the next key,
        // and after the last one to the default locations.
        for (const std::string& key : keys) {
            auto list = domain->copyValue(key);
            const plat::Array* texts = iApps::arrayOf(list);
            if (!texts || texts->empty()) continue;
            CFURLArray urls;
            for (const auto& text : *texts)
                array_convertNSStringToNSURL__(text, urls);
            CFURLArray kept = __arrayByRemovingNonExistedPaths(urls);
            if (!kept.empty()) return std::make_shared<const CFURLArray>(std::move(kept));
        }
    }
    // The default locations, with the folders indexed first.
    bool scanned[2] = {false, false};
    CFURLArrayRef result;
    for (const std::string& key : keys) {
        if (auto library = libraryOfKey(key); library && !scanned[int(*library)]) {
            scanned[int(*library)] = true;
            LibraryIndex::scanUserFolder(*library);
        }
        // The location is looked at only after the scan, because the check below reads the library
        // file itself and would otherwise see it as it was before indexing.
        auto location = defaultLocationForKey(key);
        CFURLRef url = location ? plat::FileURL::fromPath(*location) : nullptr;
        CFURLArray kept;
        if (url && iPhotoRecentDatabasesIsXML(url)) kept = __arrayByRemovingNonExistedPaths({url});
        // Set on each pass, so a search that finds nothing returns an empty array; null comes back
        // only when no keys were given. Callers have to allow for both.
        result = std::make_shared<const CFURLArray>(std::move(kept));
        if (!result->empty()) break;
    }
    return result;
}

CFURLArrayRef iAppsHelper::iTunesRecentDatabases() {
    return __iAppsRecentDatabasesForKeys({"iTunesRecentDatabases"});
}

CFURLArrayRef iAppsHelper::iPhotoRecentDatabases() {
    return __iAppsRecentDatabasesForKeys({"iPhotoRecentDatabases", "iPhotoRecentDatabases1"});
}

CFURLRef iAppsHelper::__applicationBundleForBundleID(std::string_view bundleID, OSType creator) {
    auto library = libraryOfApplication(bundleID, creator);
    if (!library) return nullptr;
    auto folder = LibraryIndex::userFolder(*library);
    return folder ? plat::FileURL::fromPath(*folder, true) : nullptr;
}

plat::ValueRef iAppsHelper::__applicationInfoForBundleID(std::string_view bundleID,
                                                         OSType creator) {
    // This test must come first: a folder is found only when libraryOfApplication gave a value, so
    // the dereference on the next line cannot meet an empty optional.
    if (!__applicationBundleForBundleID(bundleID, creator)) return nullptr;
    const bool music = *libraryOfApplication(bundleID, creator) == LibraryIndex::Library::Music;
    auto info = plat::Value::dictionary();
    info->set("CFBundleShortVersionString",
              plat::Value::string(std::string_view(music ? LibraryIndex::kMusicVersion
                                                         : LibraryIndex::kPhotosVersion)));
    return info;
}

float iAppsHelper::iTunesApplicationVersion() {
    return versionOf(kiTunesBundleID, kiTunesCreator);
}
float iAppsHelper::iPhotoApplicationVersion() {
    return versionOf(kiPhotoBundleID, kiPhotoCreator);
}
bool iAppsHelper::iTunesApplicationVersionSupported() {
    return iTunesApplicationVersion() >= kiTunesSupportedVersion;
}
bool iAppsHelper::iPhotoApplicationVersionSupported() {
    return iPhotoApplicationVersion() >= kiPhotoSupportedVersion;
}

int number_of_iTunesRecentDatabases() {
    // Each call repeats the whole search, including the parsing of the files and, when the
    // preferences yield nothing, the folder scan. Keep the result rather than calling this in a
    // loop.
    auto found = iAppsHelper::iTunesRecentDatabases();
    return found ? int(found->size()) : 0;
}

int number_of_iPhotoRecentDatabases() {
    auto found = iAppsHelper::iPhotoRecentDatabases();
    return found ? int(found->size()) : 0;
}

int is_iTunesRecentDatabasesAccessWrite() {
    auto found = iAppsHelper::iTunesRecentDatabases();
    if (!found) return 0;
    // One writable file is enough. The S_ISREG test is needed because access with W_OK also
    // succeeds on a folder.
    for (const CFURLRef& url : *found) {
        struct stat st {};
        if (::stat(url->path().c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::access(url->path().c_str(), W_OK) == 0)
            return 1;
    }
    return 0;
}

float iTunesApplicationVersion() {
    return iAppsHelper::iTunesApplicationVersion();
}
float iPhotoApplicationVersion() {
    return iAppsHelper::iPhotoApplicationVersion();
}
int present_iTunesApplication() {
    return presentApplication(kiTunesBundleID, kiTunesCreator);
}
int present_iPhotoApplication() {
    return presentApplication(kiPhotoBundleID, kiPhotoCreator);
}

int open_iTunesApplication() {
    return openApplication(kiTunesBundleID, kiTunesCreator, "iTunesMissingHeader", "iTunesMissing");
}

int open_iPhotoApplication() {
    return openApplication(kiPhotoBundleID, kiPhotoCreator, "iPhotoMissingHeader", "iPhotoMissing");
}

OSStatus showAlert(CFStringRef header, CFStringRef message) {
    plat::beep();
    plat::Notice notice;
    notice.level = plat::Notice::Level::Note;
    // A null header or message is shown as empty text, and the result is noErr whatever the notice
    // returns.
    notice.title = header ? header->utf8() : std::string();
    notice.message = message ? message->utf8() : std::string();
    notice.defaultButton = "OK";
    plat::showNotice(notice);
    return noErr;
}

Boolean iPhotoRecentDatabasesIsXML(const CFURLRef& url) {
    // The file is read and parsed on each call, so the answer costs more than a look at its name.
    return url && iApps::readLibraryFile(url->path()) != nullptr;
}

// Text that is no string, forms no URL or names a file that does not parse is dropped without a
// report, so the array can grow by fewer entries than there were texts.
void array_convertNSStringToNSURL__(const plat::ValueRef& text, CFURLArray& array) {
    auto string = iApps::textOf(text);
    if (!string) return;
    CFURLRef url = plat::FileURL::fromString(*string);
    if (url && iPhotoRecentDatabasesIsXML(url)) array.push_back(url);
}

// Keeps the strict order that sorted containers need: null against null is false both ways, null
// comes before "", and nothing comes before null.
bool operator<(const CACFString& a, const CACFString& b) {
    if (!a.string) return b.string != nullptr;
    if (!b.string) return false;
    return a.string->compare(*b.string) < 0;
}

namespace iApps {
// Returns the opener set before, so that a caller can put it back. Null is what the first call
// returns, and passing it in again selects the real opener.
FolderOpener setFolderOpener(FolderOpener opener) {
    FolderOpener old = gFolderOpener;
    gFolderOpener = opener;
    return old;
}
} // namespace iApps
