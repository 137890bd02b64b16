#pragma once
// Bundles: a folder X.app, X.bundle or X.framework holding Contents/Info.plist,
// Contents/Resources (files, string tables in <language>.lproj folders) and,
// for the program and plug-ins, Contents/MacOS/<CFBundleExecutable>.
//
// The main bundle is found from the executable's own path; a shared object's
// bundle from where the object lies (a plug-in's Contents/MacOS folder, or a
// folder <Name>.framework beside lib<Name>.so). A plug-in's shared object is
// loaded with load(); its principal class is made by the exported function
// "<NSPrincipalClass>_new", and other functions are found by name.
//
// Code is loaded only when it passes the trust check (checkTrustedCode):
// it lies inside the program's own bundle once links and ".." are resolved,
// and nobody but its owner, the user or root, may change it or the folders
// it lies in.
//
// The files of a bundle are read as outside data: a missing or broken
// Info.plist reads as an empty dictionary, resource names cannot leave the
// Resources folder.

#include "platform/core/Status.h"
#include "platform/core/Value.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

class StringTables;

// The bundle has no shared object, or no principal class with a factory.
inline constexpr Status kStatusBundleNotLoadable = 3584;
// The shared object could not be loaded.
inline constexpr Status kStatusBundleLoadFailed = 3587;
// The code failed the trust check and was not loaded.
inline constexpr Status kStatusBundleNotTrusted = 3588;

// The trust check of code about to be loaded: kStatusOK when the real path
// of `object` (links and ".." resolved) is a regular file inside the real
// path of `root`, and neither it nor any folder between it and `root`
// (both included) is writable by group or others or owned by anyone but
// `user` or root. kStatusFileNotFound when it is not there,
// kStatusBundleNotTrusted otherwise.
Status checkTrustedCode(const std::filesystem::path& object, const std::filesystem::path& root,
                        unsigned user);
// The same against the main bundle and the effective user.
Status checkTrustedCode(const std::filesystem::path& object);

// A shared object loaded after the trust check; it stays loaded for the
// process.
class SharedCode {
  public:
    // Null with `status` set when the check or the loading fails.
    static std::shared_ptr<SharedCode> open(const std::filesystem::path& path,
                                            Status* status = nullptr);
    // The exported function of that name (the plain symbol: ELF has no
    // leading underscore); null when there is none.
    void* function(std::string_view name) const;
    const std::filesystem::path& path() const { return path_; }

    SharedCode(std::filesystem::path path, void* handle) : path_(std::move(path)), handle_(handle) {}

  private:
    std::filesystem::path path_;
    void* handle_;
};

class Bundle {
  public:
    // The function that makes a plug-in's principal class.
    using Factory = void* (*)();

    // The program's bundle (the executable's folder when it is not inside
    // one). Never null.
    static std::shared_ptr<Bundle> main();
    // Makes main() answer the bundle folder `path` (empty: the real one).
    static void setMainForTesting(const std::filesystem::path& path);
    // The bundle at a folder, one object per folder; null when there is no
    // folder there.
    static std::shared_ptr<Bundle> atPath(const std::filesystem::path& path);
    // The bundle holding the code at `address`: the main bundle for the
    // program's own code.
    static std::shared_ptr<Bundle> containingAddress(const void* address);

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path resourcesPath() const { return path_ / "Contents" / "Resources"; }
    // Contents/MacOS/<CFBundleExecutable>, or nothing when the key is missing
    // or names something outside that folder.
    std::optional<std::filesystem::path> executablePath();

    // Info.plist's dictionary (read once); never null.
    ValueRef infoDictionary();
    // A value of Info.plist, or null.
    ValueRef infoValue(std::string_view key);
    // "CFBundleIdentifier", or empty.
    std::string identifier();

    // Resources/<name>.<type> (no dot when the type is empty), else the first
    // of the user's languages that has it in <language>.lproj; nothing when
    // no such file exists or the name or type would leave the folder.
    std::optional<std::filesystem::path> pathForResource(std::string_view name,
                                                         std::string_view type);

    // The string under `key` in the string table `table` (empty:
    // "Localizable"); when missing, `value` when not empty, else the key.
    std::string localizedString(std::string_view key, std::string_view value = {},
                                std::string_view table = {});

    // Loads the shared object of a plug-in bundle (once), after the trust
    // check.
    Status load();
    // An exported function of the bundle's shared object, loading it first;
    // null when it cannot be loaded or has no such function.
    void* functionNamed(std::string_view name, Status* status = nullptr);
    bool isLoaded() const;
    // The factory of "NSPrincipalClass", loading the bundle first; null with
    // `status` set when there is none.
    Factory principalClassFactory(Status* status = nullptr);

    explicit Bundle(std::filesystem::path path);
    ~Bundle();

  private:
    std::filesystem::path path_;
    std::mutex mutex_;
    ValueRef info_;
    std::unique_ptr<StringTables> strings_;
    std::shared_ptr<SharedCode> code_;
};

// A name fit to be one component of a path inside a folder: not empty, no
// "/" nor NUL, not "." or "..".
bool isPlainFileName(std::string_view name);

} // namespace plat
