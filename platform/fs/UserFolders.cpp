/*
 * Finds the user's folders from environment variables and the user-dirs.dirs file, and the user's
 * account name from the password database or log-in. findSpecialFolder picks one of three routes:
 * a media or documents folder from the file, an application folder below an XDG base, or the home
 * folder itself. These routes only compute a path; makeFolders touches the disk when creation is
 * asked for. An unusable HOME leaves no path unless an XDG base variable supplies one.
 */
#include "platform/fs/UserFolders.h"

#include "platform/fs/FileSystem.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace plat {

namespace {

constexpr const char* kAppFolder = "daubery";

std::optional<std::string> environment(const char* name) {
    // The test for a leading slash also refuses an empty value, whose first character is the
    // closing zero. The value is copied because a later change of the environment may overwrite
    // it.
    const char* value = std::getenv(name);
    // XDG variables that are empty or relative are to be ignored.
    if (!value || value[0] != '/') return std::nullopt;
    return std::string(value);
}

// HOME is needed only when the variable gives nothing: with HOME as /home/u and no
// XDG_CONFIG_HOME, the answer is /home/u/.config.
std::optional<std::string> xdgBase(const char* variable, const char* fallback) {
    if (auto value = environment(variable)) return value;
    auto home = environment("HOME");
    if (!home) return std::nullopt;
    return *home + "/" + fallback;
}

// A folder of user-dirs.dirs ("XDG_<name>_DIR"): a quoted value that may
// begin with "$HOME/"; else the folder `fallback` in the home folder.
std::optional<std::string> xdgUserFolder(const char* name, const char* fallback) {
    auto home = environment("HOME");
    if (!home) return std::nullopt;
    if (auto config = xdgBase("XDG_CONFIG_HOME", ".config")) {
        std::ifstream dirs(*config + "/user-dirs.dirs");
        std::string line;
        // The key includes the opening quote, so an unquoted value does not match. A missing file
        // simply gives no lines, and the fallback is used.
        const std::string key = std::string("XDG_") + name + "_DIR=\"";
        while (std::getline(dirs, line)) {
            // An empty line fails the comparison first, so back() is not called on it.
            if (line.compare(0, key.size(), key) != 0 || line.back() != '"') continue;
            std::string value = line.substr(key.size(), line.size() - key.size() - 1);
            // Dropping 5 characters removes "$HOME" but keeps the slash: "$HOME/Tunes" in /home/u
            // becomes /home/u/Tunes.
            if (value.compare(0, 6, "$HOME/") == 0) return *home + value.substr(5);
            // A relative or empty value is passed over, and the search goes on with later lines.
            if (!value.empty() && value.front() == '/') return value;
        }
    }
    return *home + "/" + fallback;
}

// Makes a folder and its missing parents.
int makeFolders(const std::string& path) {
    FileStatus st;
    if (statPath(path, st) == 0) return st.isFolder ? 0 : ENOTDIR;
    std::string parent = dirName(path);
    // The top folder is its own parent, which ends the recursion. Parents are made first, since a
    // folder cannot be made inside a missing one.
    if (parent != path) {
        if (int error = makeFolders(parent)) return error;
    }
    int error = makeFolder(path, 0700);
    // Another process may have made the folder after the stat above, which is as good as making it
    // here.
    return error == EEXIST ? 0 : error;
}

} // namespace

std::optional<std::string> findSpecialFolder(SpecialFolder folder, bool create, int& error) {
    error = 0;
    std::optional<std::string> path;
    // Puts the application's own folder below an XDG base, and optionally one more folder below
    // that. Without a base the empty result passes through and becomes ENOENT below.
    auto inBase = [](const char* variable, const char* fallback, const char* below = nullptr) {
        auto base = xdgBase(variable, fallback);
        if (!base) return base;
        std::string result = *base + "/" + kAppFolder;
        if (below) result += std::string("/") + below;
        return std::optional<std::string>(result);
    };
    switch (folder) {
    case SpecialFolder::Documents:
        path = xdgUserFolder("DOCUMENTS", "Documents");
        break;
    case SpecialFolder::Pictures:
        path = xdgUserFolder("PICTURES", "Pictures");
        break;
    case SpecialFolder::Music:
        path = xdgUserFolder("MUSIC", "Music");
        break;
    case SpecialFolder::Videos:
        path = xdgUserFolder("VIDEOS", "Videos");
        break;
    case SpecialFolder::Home:
        path = environment("HOME");
        break;
    case SpecialFolder::ApplicationSupport:
        path = inBase("XDG_DATA_HOME", ".local/share");
        break;
    case SpecialFolder::Caches:
        path = inBase("XDG_CACHE_HOME", ".cache");
        break;
    case SpecialFolder::Preferences:
        path = inBase("XDG_CONFIG_HOME", ".config");
        break;
    case SpecialFolder::State:
        path = inBase("XDG_STATE_HOME", ".local/state");
        break;
    case SpecialFolder::TemporaryItems:
        path = inBase("XDG_CACHE_HOME", ".cache", "Temporary Items");
        break;
    }
    if (!path) {
        error = ENOENT;
        return std::nullopt;
    }
    if (create) {
        // When creation fails, the path is withheld and the caller gets only the error.
        error = makeFolders(*path);
        if (error) return std::nullopt;
    }
    return path;
}

std::string documentsFolder() {
    int error = 0;
    return findSpecialFolder(SpecialFolder::Documents, false, error).value_or(std::string());
}

std::string accountUserName() {
    const uid_t uid = getuid();
    std::vector<char> buffer(16384);
    struct passwd entry;
    struct passwd* found = nullptr;
    std::string account;
    // A user without an entry gives 0 with found left null, so both are tested. The name lies in
    // the local buffer and is copied out.
    if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_name)
        account = found->pw_name;
    if (uid != 0 && !account.empty()) return account;
    // The super-user, or a user without an entry: the log-in name.
    char login[256] = {};
    if (getlogin_r(login, sizeof login) == 0 && login[0]) return login;
    for (const char* variable : {"LOGNAME", "USER"})
        if (const char* name = std::getenv(variable); name && name[0]) return name;
    // Reached by the super-user with no log-in name, who gets the database's name, or when nothing
    // is known, with an empty string.
    return account;
}

} // namespace plat
