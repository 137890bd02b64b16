/*
 * Finds the running program and its Resources folder, through the /proc/self/exe link or a bundle
 * folder set for tests. Both queries look for the test folder first, under one mutex. Without one,
 * the resources query works back from the executable's path and gives up if the folder names do
 * not match.
 */
#include "platform/fs/BundlePaths.h"

#include "platform/fs/FileSystem.h"

#include "platform/core/bundle/Bundle.h"

#include <climits>
#include <mutex>
#include <unistd.h>

namespace plat {

namespace {

std::mutex bundleMutex;
std::string testBundle;

// The bundle folder holding an executable at X.app/Contents/MacOS/program.
std::optional<std::string> bundleOfExecutable(const std::string& executable) {
    // /a/X.app/Contents/MacOS/p gives /a/X.app/Contents/MacOS, then /a/X.app/Contents, then
    // /a/X.app.
    std::string macos = dirName(executable);
    std::string contents = dirName(macos);
    if (baseName(macos) != "MacOS" || baseName(contents) != "Contents") return std::nullopt;
    return dirName(contents);
}

} // namespace

void setMainBundleForTesting(const std::string& bundlePath) {
    {
        std::lock_guard guard(bundleMutex);
        testBundle = bundlePath;
    }
    // The bundle service answers for the same bundle.
    Bundle::setMainForTesting(bundlePath);
}

std::optional<std::string> mainBundleExecutablePath() {
    {
        std::lock_guard guard(bundleMutex);
        if (!testBundle.empty()) return testBundle + "/Contents/MacOS/daubery";
    }
    char buffer[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the returned length.
    ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return std::nullopt;
    return std::string(buffer, static_cast<size_t>(length));
}

std::optional<std::string> mainBundleResourcesPath() {
    std::optional<std::string> bundle;
    {
        // The lock must end before mainBundleExecutablePath is called, which takes the same
        // non-recursive mutex.
        std::lock_guard guard(bundleMutex);
        if (!testBundle.empty()) bundle = testBundle;
    }
    if (!bundle) {
        auto executable = mainBundleExecutablePath();
        if (!executable) return std::nullopt;
        bundle = bundleOfExecutable(*executable);
        if (!bundle) return std::nullopt;
    }
    return *bundle + "/Contents/Resources";
}

} // namespace plat
