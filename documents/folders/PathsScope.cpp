#include "documents/folders/PathsScope.h"

#include "documents/folders/PathVariables.h"
#include "documents/users/CurrentUser.h"
#include "documents/users/UserNames.h"

#include "framework/files/files.h"
#include "platform/fs/FileSystem.h"

namespace Pictorion {

int PathsScope::Key::Compare(const Key& other) const {
    if (value != other.value) return value < other.value ? -1 : 1;
    if (kind == kNoKind || other.kind == kNoKind || kind == other.kind) return 0;
    return kind < other.kind ? -1 : 1;
}

std::string JoinPath(const std::string& folder, std::string_view name) {
    while (!name.empty() && name.front() == '/')
        name.remove_prefix(1);
    if (name.empty()) return folder;
    if (!folder.empty() && folder.back() == '/') return folder + std::string(name);
    return folder + "/" + std::string(name);
}

bool PathExists(const fileSpec& spec) {
    return spec.isValid() && spec.exists() == 0;
}

PathsScope::PathsScope(const char* section, const fileSpec* configuration, bool loginless,
                       PathsScope* parent)
    : section_(section), configuration_(configuration), loginless_(loginless), parent_(parent) {}

fileSpec& PathsScope::SharedUserFolder() {
    static fileSpec folder;
    return folder;
}

void PathsScope::Reset() {
    cache_.clear();
    SharedUserFolder() = fileSpec();
}

std::string PathsScope::ReadKey(const char* name) const {
    char buffer[kPathValueBytes];
    ReadExpandedProfileString(configuration_, section_, name, buffer, sizeof buffer, nullptr);
    return buffer;
}

std::string PathsScope::ReadValue(const Key& key) {
    return ReadKey(KeyName(key));
}

bool PathsScope::StoreValue(const Key&, const char*) {
    return false;
}

bool PathsScope::GetCreationDefault(const Key&, std::string&) {
    return false;
}

fileSpec PathsScope::FormPath(const std::string& path) {
    if (path.empty()) return fileSpec();
    return fileSpec(path.c_str(), fileEncodingPOSIX);
}

fileSpec PathsScope::MakeFolder(const std::string& path) {
    fileSpec spec = FormPath(path);
    if (!spec.isValid() && !path.empty()) {
        // The parent is missing: make it first, up the path.
        const std::string parent = plat::dirName(path);
        if (parent == path || !MakeFolder(parent).isValid()) return fileSpec();
        spec = FormPath(path);
    }
    if (spec.isValid() && spec.exists() != 0) fileCreate(spec, fileAttrFolder, 0, 0);
    return spec;
}

fileSpec PathsScope::GetPath(const Key& key, bool create) {
    auto cached = cache_.find(key);
    if (cached != cache_.end() && (!create || PathExists(cached->second))) return cached->second;
    std::string value = ReadValue(key);
    fileSpec spec = FormPath(value);
    if (PathExists(spec)) {
        cache_[key] = spec;
        return spec;
    }
    if (!create) return spec;
    GetCreationDefault(key, value);
    spec = MakeFolder(value);
    if (spec.isValid()) cache_[key] = spec;
    return spec;
}

bool PathsScope::SetPath(const Key& key, const fileSpec& spec) {
    if (!spec.isValid()) return false;
    if (!StoreValue(key, spec.path())) return false;
    cache_[key] = spec;
    return true;
}

std::string UserFolderIn(const std::string& users) {
    RCurrentUser* user = GetCurrentUser();
    std::string name;
    if (users.empty() || !user || !IsValidUserName(user->GetUserName(), &name)) return {};
    return JoinPath(users, name);
}

std::string PathsScope::GetUserFolderPath() {
    fileSpec& shared = SharedUserFolder();
    if (shared.isValid()) return shared.path();
    const std::string joined = UserFolderIn(ReadKey("UsersPath"));
    fileSpec folder = FormPath(joined);
    if (!PathExists(folder)) return joined;
    shared = folder;
    return shared.path();
}

std::string PathsScope::GetPathInUserFolder(const char* name) {
    if (!SharedUserFolder().isValid()) GetUserFolderPath();
    const fileSpec& shared = SharedUserFolder();
    if (!shared.isValid() || !name || !*name) return {};
    return JoinPath(shared.path(), name);
}

} // namespace Pictorion
