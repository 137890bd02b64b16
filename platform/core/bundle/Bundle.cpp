/*
 * Finds bundle folders, reads their Info.plist and string tables, and loads the shared objects in
 * them. main() and containingAddress() work out a folder and go through atPath(), where the
 * registry keeps to one live object per folder. principalClassFactory() calls functionNamed(),
 * which calls load(), then SharedCode::open() and checkTrustedCode(), which measures against
 * main()'s folder. registryMutex guards the process-wide variables, a bundle's mutex_ its cached
 * content; load() takes them in the order mutex_, registryMutex, so code holding registryMutex
 * must not wait for a bundle's mutex_.
 */
#include "platform/core/bundle/Bundle.h"

#include "platform/core/Log.h"
#include "platform/core/PropertyList.h"
#include "platform/core/strings/StringTables.h"

#include <dlfcn.h>
#include <algorithm>
#include <map>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace plat {

namespace {

std::mutex registryMutex;
fs::path testMain;
std::map<fs::path, std::weak_ptr<Bundle>> registry; // canonical path -> bundle
std::shared_ptr<Bundle> keptMain;                     // the main bundle lives for the process

// weakly_canonical() also accepts a path whose last parts do not exist. Spellings that differ by
// links or ".." end up as one registry key.
fs::path canonicalOrSelf(const fs::path& path) {
    std::error_code ec;
    fs::path canonical = fs::weakly_canonical(path, ec);
    return ec ? path : canonical;
}

fs::path executableFile() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe;
}

// X for an executable at X/Contents/MacOS/program.
std::optional<fs::path> bundleOfExecutable(const fs::path& executable) {
    // Only the names are compared: /opt/X.app/Contents/MacOS/prog gives /opt/X.app, /usr/bin/prog
    // gives nothing.
    fs::path macos = executable.parent_path();
    fs::path contents = macos.parent_path();
    if (macos.filename() != "MacOS" || contents.filename() != "Contents") return std::nullopt;
    return contents.parent_path();
}

// A plug-in's principal class name must be a plain identifier: it becomes
// part of a symbol name.
bool isIdentifier(std::string_view name) {
    if (name.empty() || name.size() > 200) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        bool digit = c >= '0' && c <= '9';
        if (!letter && !(digit && i > 0)) return false;
    }
    return true;
}

// Whether a file or folder may hold code: only its owner may change it, and
// the owner is the user or root.
bool safelyOwned(const fs::path& path, unsigned user) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return false;
    // Mode 0775 is refused for its group write bit, 0755 goes on to the owner test.
    if (st.st_mode & (S_IWGRP | S_IWOTH)) return false;
    return st.st_uid == 0 || st.st_uid == user;
}

} // namespace

Status checkTrustedCode(const fs::path& object, const fs::path& root, unsigned user) {
    std::error_code ec;
    const fs::path real = fs::canonical(object, ec);
    if (ec) return kStatusFileNotFound;
    const fs::path top = fs::canonical(root, ec);
    if (ec || !fs::is_regular_file(real, ec)) return kStatusBundleNotTrusted;
    // Inside the root: the root's components are the first of the object's.
    auto [rootEnd, objectAt] = std::mismatch(top.begin(), top.end(), real.begin(), real.end());
    // Comparing by components keeps /opt/X.app2/a.so from counting as inside /opt/X.app, as a
    // prefix comparison of the strings would have it. The second test refuses an object that is
    // the root itself.
    if (rootEnd != top.end() || objectAt == real.end()) {
        logf(LogLevel::Warning, "code %s lies outside %s: not loaded", real.c_str(), top.c_str());
        return kStatusBundleNotTrusted;
    }
    // Goes from the file up to and including the root: for /opt/X.app/Contents/MacOS/prog that is
    // prog, MacOS, Contents and X.app. The second end condition holds at "/", which is its own
    // parent.
    for (fs::path p = real;; p = p.parent_path()) {
        if (!safelyOwned(p, user)) {
            logf(LogLevel::Warning, "code %s: %s may be changed by others: not loaded",
                 real.c_str(), p.c_str());
            return kStatusBundleNotTrusted;
        }
        if (p == top || p == p.parent_path()) break;
    }
    return kStatusOK;
}

Status checkTrustedCode(const fs::path& object) {
    return checkTrustedCode(object, Bundle::main()->path(), unsigned(::geteuid()));
}

std::shared_ptr<SharedCode> SharedCode::open(const fs::path& path, Status* status) {
    auto fail = [&](Status s) -> std::shared_ptr<SharedCode> {
        if (status) *status = s;
        return nullptr;
    };
    if (Status s = checkTrustedCode(path); s != kStatusOK) return fail(s);
    std::error_code ec;
    const fs::path real = fs::canonical(path, ec);
    if (ec) return fail(kStatusFileNotFound);
    // RTLD_NOW makes an unresolved symbol fail here instead of at a later call; RTLD_LOCAL keeps
    // the object's symbols out of the lookup of others, so two plug-ins can export the same name.
    void* handle = ::dlopen(real.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        logf(LogLevel::Warning, "code %s: cannot load: %s", real.c_str(), why ? why : "?");
        return fail(kStatusBundleLoadFailed);
    }
    if (status) *status = kStatusOK;
    return std::make_shared<SharedCode>(real, handle);
}

void* SharedCode::function(std::string_view name) const {
    // A NUL inside would end the name early in c_str(), and dlsym() would look up just the part
    // before it.
    if (name.empty() || name.find('\0') != std::string_view::npos) return nullptr;
    return ::dlsym(handle_, std::string(name).c_str());
}

bool isPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

Bundle::Bundle(fs::path path) : path_(std::move(path)) {}
Bundle::~Bundle() = default; // a loaded shared object stays loaded

std::shared_ptr<Bundle> Bundle::atPath(const fs::path& path) {
    std::error_code ec;
    if (path.empty() || !fs::is_directory(path, ec)) return nullptr;
    fs::path key = canonicalOrSelf(path);
    std::lock_guard guard(registryMutex);
    // Looking up and storing happen under one lock, so two threads asking for the same folder get
    // the same object. operator[] adds an empty entry for a new folder, filled below.
    if (auto existing = registry[key].lock()) return existing;
    auto bundle = std::make_shared<Bundle>(key);
    registry[key] = bundle;
    return bundle;
}

void Bundle::setMainForTesting(const fs::path& path) {
    std::lock_guard guard(registryMutex);
    testMain = path;
    keptMain.reset();
}

std::shared_ptr<Bundle> Bundle::main() {
    fs::path folder;
    {
        // The inner block gives the lock back before atPath(), which locks the same non-recursive
        // mutex.
        std::lock_guard guard(registryMutex);
        if (keptMain) return keptMain;
        folder = testMain;
    }
    if (folder.empty()) {
        fs::path exe = executableFile();
        auto bundle = bundleOfExecutable(exe);
        folder = bundle ? *bundle : exe.parent_path();
    }
    auto bundle = atPath(folder);
    if (!bundle) bundle = std::make_shared<Bundle>(folder); // a folder that went away
    std::lock_guard guard(registryMutex);
    keptMain = bundle;
    return bundle;
}

std::shared_ptr<Bundle> Bundle::containingAddress(const void* address) {
    Dl_info info{};
    if (!address || ::dladdr(address, &info) == 0 || !info.dli_fname) return main();
    fs::path object = canonicalOrSelf(info.dli_fname);
    if (object == canonicalOrSelf(executableFile())) return main();
    if (auto bundle = bundleOfExecutable(object)) {
        if (auto found = atPath(*bundle)) return found;
    }
    // lib<Name>.so beside <Name>.framework
    std::string file = object.filename().string();
    // libFoo.so.1 becomes Foo, and Foo.framework is looked for in the same folder.
    if (file.rfind("lib", 0) == 0) file.erase(0, 3);
    if (auto dot = file.find(".so"); dot != std::string::npos) file.erase(dot);
    if (!file.empty()) {
        if (auto found = atPath(object.parent_path() / (file + ".framework"))) return found;
    }
    return main();
}

ValueRef Bundle::infoDictionary() {
    std::lock_guard guard(mutex_);
    // A missing or unreadable file is cached as an empty dictionary too, so it is not read or
    // reported again. Callers share the one cached dictionary: a change made through the result
    // shows in later lookups.
    if (!info_) {
        auto read = readPropertyListFile(path_ / "Contents" / "Info.plist");
        if (read.value && read.value->is(ValueKind::Dictionary)) {
            info_ = read.value;
        } else {
            if (read.status != kStatusFileNotFound)
                logf(LogLevel::Warning, "bundle %s: unreadable Info.plist (%d)",
                     path_.c_str(), read.status);
            info_ = Value::dictionary();
        }
    }
    return info_;
}

ValueRef Bundle::infoValue(std::string_view key) { return infoDictionary()->get(key); }

std::string Bundle::identifier() {
    auto value = infoValue("CFBundleIdentifier");
    return value ? value->asUTF8().value_or("") : "";
}

std::optional<fs::path> Bundle::executablePath() {
    auto value = infoValue("CFBundleExecutable");
    auto name = value ? value->asUTF8() : std::nullopt;
    if (!name || !isPlainFileName(*name)) return std::nullopt;
    return path_ / "Contents" / "MacOS" / *name;
}

std::optional<fs::path> Bundle::pathForResource(std::string_view name, std::string_view type) {
    std::string file(name);
    if (!type.empty()) file += "." + std::string(type);
    // Both must be checked: an empty name with type "png" gives ".png", which alone would pass,
    // while a "/" in the type shows only in the joined name.
    if (!isPlainFileName(name) || !isPlainFileName(file)) return std::nullopt;
    std::error_code ec;
    fs::path direct = resourcesPath() / file;
    if (fs::is_regular_file(direct, ec)) return direct;
    for (const std::string& language : preferredLanguages()) {
        fs::path localised = resourcesPath() / (language + ".lproj") / file;
        if (fs::is_regular_file(localised, ec)) return localised;
    }
    return std::nullopt;
}

std::string Bundle::localizedString(std::string_view key, std::string_view value,
                                    std::string_view table) {
    // The pointer may be used after unlocking, since strings_ is set once and kept until the
    // bundle goes.
    StringTables* tables;
    {
        std::lock_guard guard(mutex_);
        if (!strings_)
            strings_ = std::make_unique<StringTables>(resourcesPath(), preferredLanguages());
        tables = strings_.get();
    }
    if (auto found = tables->lookup(table.empty() ? "Localizable" : table, key)) return *found;
    return std::string(value.empty() ? key : value);
}

Status Bundle::load() {
    // Must run before the lock: it reads Info.plist through infoDictionary(), which locks mutex_
    // itself and would deadlock.
    auto exe = executablePath();
    std::lock_guard guard(mutex_);
    // After a failure code_ is still null, so a later call tries again.
    if (code_) return kStatusOK;
    if (!exe) return kStatusBundleNotLoadable;
    Status status = kStatusOK;
    code_ = SharedCode::open(*exe, &status);
    if (status == kStatusFileNotFound) return kStatusBundleLoadFailed;
    return status;
}

bool Bundle::isLoaded() const { return code_ != nullptr; }

void* Bundle::functionNamed(std::string_view name, Status* status) {
    Status s = load();
    if (status) *status = s;
    if (s != kStatusOK) return nullptr;
    void* symbol = code_->function(name);
    // The object is loaded at this point, but a missing symbol is reported with the same status as
    // a bundle without code.
    if (!symbol && status) *status = kStatusBundleNotLoadable;
    return symbol;
}

Bundle::Factory Bundle::principalClassFactory(Status* status) {
    auto fail = [&](Status s) -> Factory {
        if (status) *status = s;
        return nullptr;
    };
    auto value = infoValue("NSPrincipalClass");
    auto name = value ? value->asUTF8() : std::nullopt;
    if (!name || !isIdentifier(*name)) return fail(kStatusBundleNotLoadable);
    Status s = kStatusOK;
    void* symbol = functionNamed(*name + "_new", &s);
    if (!symbol) return fail(s);
    if (status) *status = kStatusOK;
    // dlsym() knows no types: the plug-in's "_new" function must take no arguments and return a
    // pointer, or the call through Factory is undefined.
    return reinterpret_cast<Factory>(symbol);
}

} // namespace plat
