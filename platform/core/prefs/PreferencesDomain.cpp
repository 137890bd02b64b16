/*
 * Keeps each domain as a dictionary in memory, backed by one property list file. Reads and changes
 * first go through loadLocked(), which reads the file once and settles whether it may be replaced;
 * changes mark the domain dirty, and synchronize() then writes the whole dictionary. registryMutex
 * guards the map of domains and each domain's mutex_ guards its contents; the two are never held
 * together here.
 */
#include "platform/core/prefs/PreferencesDomain.h"

#include "platform/core/Log.h"
#include "platform/core/PropertyList.h"
#include "platform/core/SafeFile.h"
#include "platform/core/bundle/Bundle.h"
#include "platform/fs/FileSystem.h"
#include "platform/fs/UserFolders.h"

#include <map>

namespace plat {

namespace {

std::mutex registryMutex;
// The transparent std::less<> lets named() search with a string_view without building a string
// first.
std::map<std::string, std::shared_ptr<PreferencesDomain>, std::less<>>& registry() {
    static std::map<std::string, std::shared_ptr<PreferencesDomain>, std::less<>> domains;
    return domains;
}

// Renames a damaged file to the first free "<file>.damaged[-n]".
bool moveAside(const std::filesystem::path& file) {
    // For x.plist, n = 1 tries x.plist.damaged and n = 2 tries x.plist.damaged-2. When all 100
    // names are taken, or the rename itself fails, the answer is false and the caller makes the
    // domain unwritable.
    for (int n = 1; n <= 100; ++n) {
        std::string aside = file.string() + ".damaged";
        if (n > 1) aside += "-" + std::to_string(n);
        FileStatus st;
        if (linkStatPath(aside, st) == 0) continue;
        if (renamePath(file.string(), aside) == 0) {
            logf(LogLevel::Warning, "preferences: damaged %s moved to %s", file.c_str(),
                 aside.c_str());
            return true;
        }
        break;
    }
    logf(LogLevel::Error, "preferences: damaged %s could not be moved aside", file.c_str());
    return false;
}

} // namespace

PreferencesDomain::PreferencesDomain(std::string name) : name_(std::move(name)) {}

std::shared_ptr<PreferencesDomain> PreferencesDomain::named(std::string_view name) {
    // The order matters: front() is undefined on an empty view, so it is reached only once
    // isPlainFileName() has accepted the name.
    if (!isPlainFileName(name) || name.front() == '.') return nullptr;
    std::lock_guard lock(registryMutex);
    auto& domains = registry();
    auto found = domains.find(name);
    if (found != domains.end()) return found->second;
    auto domain = std::make_shared<PreferencesDomain>(std::string(name));
    domains.emplace(std::string(name), domain);
    return domain;
}

std::shared_ptr<PreferencesDomain> PreferencesDomain::application() {
    std::string id = Bundle::main()->identifier();
    if (auto domain = named(id)) return domain;
    return named(kFallbackApplicationDomain);
}

void PreferencesDomain::forgetAll() {
    std::lock_guard lock(registryMutex);
    // A domain still held by a caller lives on with its own values, apart from the object that
    // named() makes next for the same name.
    registry().clear();
}

std::optional<std::filesystem::path> PreferencesDomain::filePath() const {
    int error = 0;
    auto folder = findSpecialFolder(SpecialFolder::Preferences, false, error);
    if (!folder) return std::nullopt;
    return std::filesystem::path(*folder) / (name_ + ".plist");
}

// The caller holds mutex_.
void PreferencesDomain::loadLocked() {
    if (loaded_) return;
    // Set before the read, so that a failed load is not tried again over values stored since.
    loaded_ = true;
    auto file = filePath();
    if (!file) {
        writable_ = false;
        return;
    }
    std::vector<uint8_t> bytes;
    Status status = readWholeFile(*file, kPropertyListMaxFileBytes, &bytes);
    // A missing file is the normal first use: the domain starts empty and stays writable.
    if (status == kStatusFileNotFound) return;
    // kStatusMemory goes on with nothing parsed, so that file is moved aside like a damaged one
    // instead of being left alone.
    if (status != kStatusOK && status != kStatusMemory) {
        logf(LogLevel::Error, "preferences: %s cannot be read (%d); it is left alone",
             file->c_str(), status);
        writable_ = false;
        return;
    }
    PropertyListRead read;
    if (status == kStatusOK) read = readPropertyList(bytes);
    if (read.value && read.value->is(ValueKind::Dictionary)) {
        values_ = *read.value->asDictionary();
        logf(LogLevel::Info, "preferences: read %s (%zu values)", file->c_str(), values_.size());
        return;
    }
    // If the damaged file is still in place, writing would destroy it, so the domain then lives in
    // memory only.
    writable_ = moveAside(*file);
}

ValueRef PreferencesDomain::copyValue(std::string_view key) {
    std::lock_guard lock(mutex_);
    loadLocked();
    auto found = values_.find(key);
    if (found == values_.end() || !found->second) return nullptr;
    // A deep copy keeps a caller's edits from changing the stored value without setting dirty_.
    return found->second->deepCopy();
}

Status PreferencesDomain::setValue(std::string_view key, const ValueRef& value) {
    // A value the file cannot hold would stop every later write.
    std::vector<uint8_t> probe;
    if (value && writePropertyList(*value, PropertyListFormat::XML, &probe) != kStatusOK) {
        logf(LogLevel::Warning, "preferences: a value for \"%.*s\" cannot be stored",
             int(key.size()), key.data());
        return kStatusParam;
    }
    std::lock_guard lock(mutex_);
    loadLocked();
    auto found = values_.find(key);
    if (!value) {
        // Removing an absent key leaves dirty_ alone, so it causes no write.
        if (found == values_.end()) return kStatusOK;
        values_.erase(found);
    } else if (found != values_.end()) {
        found->second = value->deepCopy();
    } else {
        values_.emplace(std::string(key), value->deepCopy());
    }
    dirty_ = true;
    return kStatusOK;
}

std::vector<std::string> PreferencesDomain::keys() {
    std::lock_guard lock(mutex_);
    loadLocked();
    std::vector<std::string> names;
    for (const auto& entry : values_)
        names.push_back(entry.first);
    return names;
}

Status PreferencesDomain::synchronize() {
    std::lock_guard lock(mutex_);
    loadLocked();
    if (!dirty_) return kStatusOK;
    // The changes stay readable in memory, and dirty_ stays set, so later calls report the same
    // status.
    if (!writable_) return kStatusPermission;
    int error = 0;
    auto folder = findSpecialFolder(SpecialFolder::Preferences, true, error);
    if (!folder) return statusFromErrno(error);
    std::vector<uint8_t> bytes;
    Status status = writePropertyList(*Value::dictionary(values_), PropertyListFormat::XML, &bytes);
    if (status == kStatusOK)
        status = writeFileSafely(std::filesystem::path(*folder) / (name_ + ".plist"), bytes);
    if (status != kStatusOK) {
        logf(LogLevel::Error, "preferences: %s not written (%d)", name_.c_str(), status);
        return status;
    }
    // Cleared only after a successful write, so that a failed one is tried again by the next call.
    dirty_ = false;
    logf(LogLevel::Info, "preferences: wrote %s", name_.c_str());
    return kStatusOK;
}

} // namespace plat
