#include "frameworks/clipsend/ClipsendWorkingFolder.h"

#include "frameworks/clipsend/ClipsendBundleID.h"

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A folder of our own: not a link, owned by this user.
bool isOwnFolder(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
}

} // namespace

const std::string& iMovieExportGetTemporaryDirectory() {
    static const std::string path = [] {
        std::error_code error;
        fs::path base = fs::temp_directory_path(error);
        if (error) base = "/tmp";
        const std::string application = plat::Bundle::main()->path().filename().string();
        return (base / (application + "." + ClipsendBundleID::identifier())).string();
    }();
    if (isOwnFolder(path)) return path;
    // Whatever else sits there (a file, a link) goes; the folder is the
    // user's alone, as it lies in the shared temporary folder.
    std::error_code error;
    if (fs::exists(fs::symlink_status(path, error)) && !fs::is_directory(fs::symlink_status(path, error)))
        fs::remove(path, error);
    ::mkdir(path.c_str(), 0700);
    return path;
}
