/*
 * Answers requests for the program's folders by passing them to a fixed series of scopes, each
 * found by its index in scopes_. Create builds the scopes in dependency order and loads them, and
 * Reload and CreateFolders walk them in that same order. UserChanged refreshes the scopes from
 * navigation onwards when another user takes over. A separate process-wide pointer to the recent
 * documents lets DeleteUserFolder drop a deleted user's lists.
 */
#include "documents/folders/Paths.h"

#include "documents/files/DeleteObjectRecursive.h"
#include "documents/folders/PathVariables.h"
#include "documents/folders/LibraryScopes.h"
#include "documents/folders/PathsPrivate.h"
#include "documents/folders/RecentDocuments.h"
#include "documents/prefs/RUserFile.h"
#include "documents/users/CurrentUser.h"
#include "documents/users/UserNames.h"

#include "framework/files/files.h"
#include "platform/core/Status.h"
#include "platform/fs/FileSystem.h"

#include <cstring>
#include <utility>

namespace Pictorion {

namespace {
// Not owned: whoever registers an object must take it out before destroying it.
RRecentDocuments* gRecent = nullptr;
} // namespace

// Returns the previous object, so a caller can put it back.
RRecentDocuments* SetRecentDocuments(RRecentDocuments* recent) {
    return std::exchange(gRecent, recent);
}

RRecentDocuments* GetRecentDocuments() {
    return gRecent;
}

Paths::Paths(bool loginless) : loginless_(loginless) {}

std::unique_ptr<Paths> Paths::Create(bool loginless) {
    std::unique_ptr<Paths> paths(new Paths(loginless));
    fileSpec base;
    fileSetToBaseFolder(&base);
    // The configuration is filled before the scopes receive its address. That address stays good
    // because the Paths object lives on the heap and only its pointer is moved.
    DefinePathVariables(&paths->configuration_,
                        fileSpec(base, kPathsConfigurationName, fileEncodingPOSIX));
    const char* section = paths->SectionName();
    // The order of these calls must match the index constants, which are used to find the scopes
    // here and in the methods below.
    paths->scopes_.push_back(
        std::make_unique<PathsPrivate::BundleScope>(section, &paths->configuration_, loginless));
    paths->scopes_.push_back(std::make_unique<PathsPrivate::NavigationScope>(
        section, &paths->configuration_, loginless));
    paths->scopes_.push_back(std::make_unique<PathsPrivate::LibraryLocationScope>(
        section, &paths->configuration_, loginless, paths.get()));
    // The scope gets a raw pointer to an earlier one. It survives growth of the vector, which
    // moves only the owning pointers.
    paths->scopes_.push_back(std::make_unique<PathsPrivate::LibraryItemScope>(
        section, &paths->configuration_, loginless, paths->scopes_[kLibraryLocationScope].get(),
        PathsPrivate::LibraryItemScope::Level::Folder));
    paths->scopes_.push_back(std::make_unique<PathsPrivate::LibraryItemScope>(
        section, &paths->configuration_, loginless, paths->scopes_[kLibraryScope].get(),
        PathsPrivate::LibraryItemScope::Level::DefaultItem));
    paths->Reload();
    return paths;
}

Paths::~Paths() {
    RUserFile::SetAppValue(plat::Value::boolean(librariesInstalled_), kLibrariesInstalledKey);
    RUserFile::Synchronize();
    // The last scope goes first, so none outlives an earlier scope it points to. Destroying the
    // vector in one step would not promise that order.
    while (!scopes_.empty())
        scopes_.pop_back();
    HoldContentVolume(false);
}

const char* Paths::SectionName() const {
    return loginless_ ? kLoginlessDirectoryOrganization : kDirectoryOrganization;
}

// Gives null past the end, which also covers a scope asked for while Create is still adding them.
PathsScope* Paths::Scope(size_t index) const {
    return index < scopes_.size() ? scopes_[index].get() : nullptr;
}

fileSpec Paths::GetBundleItemPath(BundleItemID id) {
    return scopes_[kBundleScope]->GetPath({id}, false);
}

fileSpec Paths::GetNavigationPath(NavigationID id) {
    return scopes_[kNavigationScope]->GetPath({id}, false);
}

fileSpec Paths::GetNavigationDefaultPath(NavigationID id) {
    // The cast is valid only while Create puts a NavigationScope at this index.
    return static_cast<PathsPrivate::NavigationScope*>(scopes_[kNavigationScope].get())
        ->GetDefaultPath(id);
}

bool Paths::SetNavigationPath(NavigationID id, const fileSpec& folder) {
    return scopes_[kNavigationScope]->SetPath({id}, folder);
}

void Paths::GetNavigationFolderName(NavigationID id, char* buffer, size_t size) {
    if (!buffer || size == 0) return;
    // Emptied first, so the caller gets an empty string when the folder is not valid.
    buffer[0] = '\0';
    fileSpec folder = GetNavigationPath(id);
    if (folder.isValid()) folder.getName(buffer, size);
}

int32_t Paths::Reload() {
    for (auto& scope : scopes_)
        scope->Load();
    return 0;
}

int32_t Paths::CreateFolders() {
    // The first nonzero code ends the walk, and later scopes are not asked.
    for (auto& scope : scopes_)
        if (int32_t code = scope->CreateFolders()) return code;
    return 0;
}

// Navigation is reset and loaded before the later scopes are reset and the folders made. The
// bundle scope keeps its state.
int32_t Paths::UserChanged() {
    scopes_[kNavigationScope]->Reset();
    scopes_[kNavigationScope]->Load();
    for (size_t i = kNavigationScope + 1; i < scopes_.size(); ++i)
        scopes_[i]->Reset();
    return CreateFolders();
}

int32_t Paths::DeleteUserFolder(const char* userName) {
    // A missing name or no current user gives 1; a name or folder that is refused gives
    // kStatusParam.
    if (!userName || !GetCurrentUser()) return 1;
    std::string name;
    if (!IsValidUserName(userName, &name)) return plat::kStatusParam;
    const fileSpec users = GetNavigationPath(kUsersPath);
    if (!PathExists(users)) return plat::kStatusParam;
    // Only a real folder directly inside the users' folder: the users'
    // folder's path is resolved, and the entry itself is not followed.
    plat::FileStatus entry;
    if (plat::linkStatPath(JoinPath(users.path(), name), entry) != 0 || entry.isLink ||
        !entry.isFolder)
        return plat::kStatusParam;
    const int32_t result = DeleteObjectInFolder(users, name.c_str());
    // The lists go only after the folder was deleted, so a failed deletion leaves them as they
    // were.
    if (result == 0 && gRecent) gRecent->RemoveUser(userName);
    return result;
}

// Converts in place: "abc" becomes the byte 3 followed by the three letters. The length byte takes
// the room of the terminator, so no larger buffer is needed, but the result is no longer a C
// string. Text beyond 254 bytes is cut.
char* Paths::CopyCStringToPascal(char* text) {
    if (!text) return nullptr;
    size_t length = std::strlen(text);
    if (length > 254) length = 254;
    std::memmove(text + 1, text, length);
    text[0] = char(uint8_t(length));
    return text;
}

} // namespace Pictorion
