/*
 * Works out where the art libraries lie, in three steps that build on each other: a location's
 * root, a kind's folder inside that root, and the default item inside that folder.
 * LibraryLocationScope::Load reads the configured names and searches the volumes and the data
 * folder, and ReadValue later answers from that state. LibraryItemScope asks its parent scope for
 * the containing folder and joins the configured name to it. Both drop a cached path that no
 * longer exists before they use the base lookup, so a removed disc does not leave a stale answer.
 */
#include "documents/folders/LibraryScopes.h"

#include "documents/content/ContentServices.h"

#include "framework/files/files.h"
#include "platform/fs/UserFolders.h"

namespace Pictorion::PathsPrivate {

namespace {

// Configuration keys of one library kind, not paths: ReadKey turns them into folder and file
// names.
struct LibraryKeys {
    const char* userFolder;
    const char* commonFolder;
    const char* userItem; // null: the kind has no default item
    const char* commonItem;
};

// Indexed directly by the library kind, so the rows must stay in the order of the kinds' numbers.
// The row with two nulls makes KeyName return null at the default-item level, and ReadValue then
// gives an empty path without recording a failure.
constexpr LibraryKeys kLibraryKeys[Paths::kLibraryKindCount] = {
    {"UserBackgroundsDirname", "CommonBackgroundsDirname", "UserBackgroundFile",
     "CommonDefBackgroundFile"},
    {"UserSoundsDirname", "CommonSoundsDirname", "UserSoundsFile", "CommonDefSoundsFile"},
    {"UserStampsDirname", "CommonStampsDirname", "UserStampsFile", "CommonDefStampsFile"},
    {"UserStickersDirname", "CommonStickersDirname", "UserStickersFile", "CommonDefStickerFile"},
    {"UserToonsDirname", "CommonToonsDirname", "UserToonsFile", "CommonDefToonFile"},
    {"UserIdeaGenDirname", "CommonIdeaGenDirname", nullptr, nullptr},
    {"UserMoviesDirName", "CommonMoviesDirName", "UserMoviesFile", "CommonDefMoviesFile"},
    {"UserFramesDirName", "CommonFramesDirName", "UserFramesFile", "CommonDefFramesFile"},
};

// The common library folder's name is read into a buffer of this size.
constexpr size_t kLibraryNameBytes = 512;

std::string dataFolder(bool create) {
    int error = 0;
    return plat::findSpecialFolder(plat::SpecialFolder::ApplicationSupport, create, error)
        .value_or(std::string());
}

// Erases only the entry of this key, and only when its path is gone, so the other cached lookups
// stay.
void forgetIfGone(std::map<PathsScope::Key, fileSpec, PathsScope::KeyOrder>& cache,
                  const PathsScope::Key& key) {
    auto cached = cache.find(key);
    if (cached != cache.end() && !PathExists(cached->second)) cache.erase(cached);
}

uint16_t collectVolume(const fileSpec* spec, void* list) {
    static_cast<std::vector<std::string>*>(list)->push_back(spec->path());
    return 0;
}

} // namespace

// ---- library locations -----------------------------------------------------------------

LibraryLocationScope::LibraryLocationScope(const char* section, const fileSpec* configuration,
                                           bool loginless, Paths* owner)
    : PathsScope(section, configuration, loginless), owner_(owner) {}

// The order matters: the common library's name has to be read before the data folder is looked at,
// because CopiedLibraryPath builds its path from that name.
void LibraryLocationScope::Load() {
    Cache().clear();
    commonLibraryName_ = ReadKey("CommonLibraryDirname");
    // Keeps at most 511 bytes, leaving room for a terminator in a buffer of 512.
    if (commonLibraryName_.size() >= kLibraryNameBytes)
        commonLibraryName_.resize(kLibraryNameBytes - 1);
    installedLocation_ = ReadKey("InternalLibraryLocationPath");
    SearchVolumes();
    // The data folder's library, when the folder and the library are there.
    dataLocations_.clear();
    const std::string folder = dataFolder(false);
    const std::string inside = ReadKey("LibraryInsideAppSupportSubPath");
    // The copied disc libraries already answer as the installed location, so the same folder is
    // not listed a second time as a data location.
    if (!folder.empty() && !inside.empty() && PathExists(FormPath(JoinPath(folder, inside))) &&
        JoinPath(folder, inside) != CopiedLibraryPath())
        dataLocations_.push_back(JoinPath(folder, inside));
}

// Checks the disk at each call, so a copy that finishes after Load is found without loading again.
std::string LibraryLocationScope::CopiedLibraryPath() const {
    const std::string folder = dataFolder(false);
    if (folder.empty() || commonLibraryName_.empty()) return {};
    const std::string copied = JoinPath(folder, commonLibraryName_);
    return PathExists(FormPath(JoinPath(copied, kCopyDoneMarker))) ? copied : std::string();
}

void LibraryLocationScope::SearchVolumes() {
    mountedDiscs_.clear();
    // After a failed search the volumes collected so far are dropped too, which leaves no disc
    // path.
    if (fileEnumerateVolumesNamed(collectVolume, kDauberyDiscName, &mountedDiscs_) != 0)
        mountedDiscs_.clear();
    discLibraryPath_ = mountedDiscs_.empty() ? std::string() : mountedDiscs_.front();
}

void LibraryLocationScope::OfferDisc(const std::string& root) {
    if (!PathExists(FormPath(root))) return;
    if (!discLibraryPath_.empty() && PathExists(FormPath(discLibraryPath_))) return;
    discLibraryPath_ = root;
}

fileSpec LibraryLocationScope::GetPath(const Key& key, bool create) {
    forgetIfGone(Cache(), key);
    return PathsScope::GetPath(key, create);
}

// Location numbers below kFirstDataLocation are the fixed ones and count even when they have no
// path; the data folder's libraries are numbered on from there.
int32_t LibraryLocationScope::GetLocationCount() {
    return int32_t(dataLocations_.size()) + Paths::kFirstDataLocation;
}

// The volume list serves one lookup. If a volume holds the library its root becomes the disc path,
// otherwise the path stays as it was; later calls use that path alone until SearchVolumes fills
// the list again. The result is not checked for existence.
std::string LibraryLocationScope::DiscValue() {
    // The first volume found by the last search that holds the library.
    for (const std::string& root : mountedDiscs_)
        if (PathExists(FormPath(JoinPath(root, commonLibraryName_)))) {
            discLibraryPath_ = root;
            break;
        }
    mountedDiscs_.clear();
    if (discLibraryPath_.empty()) return {};
    return JoinPath(discLibraryPath_, commonLibraryName_);
}

// With a login the configured path is taken inside the user's folder. Without one, a configured
// "UserBaseSupportPath" leaves the value as it stands; otherwise the library goes into the data
// folder, and this lookup itself creates both the data folder and the library folder.
std::string LibraryLocationScope::UserValue() {
    const std::string value = ReadKey("UserLibraryPath");
    if (!IsLoginless()) return GetPathInUserFolder(value.c_str());
    if (!ReadKey("UserBaseSupportPath").empty()) return value;
    const std::string support = dataFolder(true);
    if (support.empty()) return {};
    const std::string path = JoinPath(support, value);
    MakeFolder(path);
    return path;
}

std::string LibraryLocationScope::ReadValue(const Key& key) {
    switch (key.value) {
    case Paths::kInstalledLocation:
        // A finished copy in the data folder goes before the configured installed location.
        if (std::string copied = CopiedLibraryPath(); !copied.empty()) return copied;
        return installedLocation_.empty() ? std::string()
                                          : JoinPath(installedLocation_, commonLibraryName_);
    case Paths::kCommonLocation:
        return owner_->AreLibrariesInstalled(false) ? ReadValue({Paths::kInstalledLocation})
                                                    : DiscValue();
    case Paths::kDiscLocation:
        return DiscValue();
    case Paths::kUserLocation:
        return UserValue();
    default:
        if (key.value < Paths::kFirstDataLocation) return {};
        // Data locations count from zero here: kFirstDataLocation gives index 0, the next number
        // index 1, and a number past the end an empty path.
        const size_t index = size_t(key.value - Paths::kFirstDataLocation);
        return index < dataLocations_.size() ? dataLocations_[index] : std::string();
    }
}

int32_t LibraryLocationScope::CreateFolders() {
    // Without a configured library of the user's there is nothing to make.
    if (ReadKey("UserLibraryPath").empty()) return 0;
    fileSpec folder = GetPath({Paths::kUserLocation}, true);
    if (PathExists(folder)) return 0;
    if (!folder.isValid()) return fileErrInvalidSpec;
    return fileCreate(folder, fileAttrFolder, 0, 0);
}

// ---- library folders and default items -----------------------------------------------------

LibraryItemScope::LibraryItemScope(const char* section, const fileSpec* configuration,
                                   bool loginless, PathsScope* parent, Level level)
    : PathsScope(section, configuration, loginless, parent), level_(level) {}

void LibraryItemScope::Load() {
    Cache().clear();
}

fileSpec LibraryItemScope::GetPath(const Key& key, bool create) {
    forgetIfGone(Cache(), key);
    return PathsScope::GetPath(key, create);
}

// Every location other than the user's shares the common names, so a disc and an installed library
// are expected to have the same layout.
const char* LibraryItemScope::KeyName(const Key& key) const {
    if (key.kind < 0 || key.kind >= Paths::kLibraryKindCount) return nullptr;
    const LibraryKeys& keys = kLibraryKeys[key.kind];
    const bool user = key.value == Paths::kUserLocation;
    if (level_ == Level::Folder) return user ? keys.userFolder : keys.commonFolder;
    return user ? keys.userItem : keys.commonItem;
}

std::string LibraryItemScope::ReadValue(const Key& key) {
    const char* name = KeyName(key);
    if (!name) return {};
    // The folder this one is in: the location's root for a library folder,
    // the library folder for its default item.
    const Key above = level_ == Level::Folder ? Key{key.value} : key;
    const fileSpec container = Parent()->GetPath(above, false);
    const std::string configured = ReadKey(name);
    if (PathExists(container) && !configured.empty()) {
        const std::string candidate = JoinPath(container.path(), configured);
        // A user path is returned even when nothing is there yet, since CreateFolders needs it to
        // know what to make. A common path must exist, or the lookup counts as failed.
        if (key.value == Paths::kUserLocation || PathExists(FormPath(candidate))) return candidate;
    }
    // Records the configured name, or the key's own name when nothing is configured, so that the
    // failure can say what was looked for.
    SetLastLibraryFailure(std::make_unique<FileException>(
        fileErrInvalidSpec, FormPath(configured.empty() ? std::string(name) : configured)));
    return {};
}

// Makes the user's folders only. A kind without a configured name is skipped, and the first
// failure ends the loop, leaving later kinds unmade.
int32_t LibraryItemScope::CreateFolders() {
    if (level_ != Level::Folder) return 0;
    for (int32_t kind = 0; kind < Paths::kLibraryKindCount; ++kind) {
        const Key key{Paths::kUserLocation, kind};
        if (ReadKey(KeyName(key)).empty()) continue;
        fileSpec folder = GetPath(key, true);
        if (PathExists(folder)) continue;
        if (!folder.isValid()) return fileErrInvalidSpec;
        if (int32_t code = fileCreate(folder, fileAttrFolder, 0, 0)) return code;
    }
    return 0;
}

} // namespace Pictorion::PathsPrivate
