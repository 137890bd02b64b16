#pragma once
// Preferences domains: named sets of values that outlast the program, one
// XML property list per domain, <name>.plist in the user's preferences folder
// ($XDG_CONFIG_HOME/daubery). A domain is read on first use and written by
// synchronize(), which replaces the file safely.
//
// The file is outside data. One that cannot be read as a dictionary is
// renamed aside (<name>.plist.damaged, numbered when that exists) and the
// domain starts empty; a file that exists but cannot be read at all is never
// overwritten.

#include "platform/core/Status.h"
#include "platform/core/Value.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

class PreferencesDomain {
  public:
    // The domain of that name, one object per name in the process; null for
    // a name that is not a plain file name (or begins with ".").
    static std::shared_ptr<PreferencesDomain> named(std::string_view name);
    // The program's own domain: the main bundle's identifier, or
    // kFallbackApplicationDomain when the bundle has none.
    static std::shared_ptr<PreferencesDomain> application();
    // Drops every domain object without writing, so that the next use reads
    // the files again.
    static void forgetAll();

    const std::string& name() const { return name_; }
    // Where the domain is kept; nothing when there is no home folder.
    std::optional<std::filesystem::path> filePath() const;

    // A copy of the value under `key`, or null.
    ValueRef copyValue(std::string_view key);
    // Stores a copy of `value` under `key`; a null value removes the key.
    // kStatusParam, storing nothing, for a value no property list can hold.
    Status setValue(std::string_view key, const ValueRef& value);
    std::vector<std::string> keys();

    // Writes the domain when it changed since it was read or last written.
    // kStatusPermission when its file must not be replaced (it exists but
    // could not be read, or there is no preferences folder).
    Status synchronize();

    explicit PreferencesDomain(std::string name);

  private:
    void loadLocked();

    const std::string name_;
    std::mutex mutex_;
    bool loaded_ = false;
    bool dirty_ = false;
    bool writable_ = true;
    Dictionary values_;
};

inline constexpr const char* kFallbackApplicationDomain = "org.daubery.Daubery";

} // namespace plat
