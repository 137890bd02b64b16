#pragma once
// Localised string tables. A table is one UTF-8 property-list file per
// language, <resources>/<language>.lproj/<table>.strings, holding a
// dictionary of keys to strings. A lookup tries the languages in order and
// answers the first string found; files are read once and kept. Files come
// from the bundle but are read as outside data: a broken file counts as
// missing.

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

class StringTables {
  public:
    StringTables(std::filesystem::path resources, std::vector<std::string> languages);

    // The string under `key` in `table`, or nothing.
    std::optional<std::string> lookup(std::string_view table, std::string_view key);

    const std::filesystem::path& resources() const { return resources_; }
    const std::vector<std::string>& languages() const { return languages_; }

  private:
    using Strings = std::map<std::string, std::string, std::less<>>;
    const Strings& load(const std::string& language, std::string_view table);

    std::filesystem::path resources_;
    std::vector<std::string> languages_;
    std::mutex mutex_;
    std::map<std::string, Strings, std::less<>> files_; // "language/table"
};

// The user's languages, best first, from LANGUAGE (a colon-separated list),
// else LC_ALL, LC_MESSAGES or LANG: "pt_BR.UTF-8" gives "pt_BR" then "pt".
// "en" always ends the list; "C" and "POSIX" name no language.
std::vector<std::string> preferredLanguages();

} // namespace plat
