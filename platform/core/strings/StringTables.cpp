/*
 * Finds localised strings in property-list files and works out the user's languages from the
 * environment. A lookup checks the table name, takes the mutex and walks the languages in order;
 * for each one `load` serves the table from `files_`, reading the file on first use.
 * `preferredLanguages` stands apart and builds a list of the form the constructor takes.
 */
#include "platform/core/strings/StringTables.h"

#include "platform/core/PropertyList.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace plat {

StringTables::StringTables(std::filesystem::path resources, std::vector<std::string> languages)
    : resources_(std::move(resources)), languages_(std::move(languages)) {}

// Call with `mutex_` held: this reads and fills `files_` without locking. The returned reference
// stays good because map nodes do not move and no entry is erased.
const StringTables::Strings& StringTables::load(const std::string& language,
                                                std::string_view table) {
    std::string name = language + "/" + std::string(table);
    auto found = files_.find(name);
    if (found != files_.end()) return found->second;
    Strings strings;
    const auto path = resources_ / (language + ".lproj") / (std::string(table) + ".strings");
    std::error_code error;
    // The error_code overload reports a failure as false instead of throwing.
    if (std::filesystem::is_regular_file(path, error)) {
        PropertyListRead read = readPropertyListFile(path);
        if (read.value) {
            if (const Dictionary* d = read.value->asDictionary())
                for (const auto& [key, value] : *d)
                    if (auto text = value ? value->asUTF8() : std::nullopt)
                        strings.emplace(key, std::move(*text));
        }
    }
    // An empty table is kept too, so a missing or broken file is tried once and a file added later
    // is not noticed.
    return files_.emplace(std::move(name), std::move(strings)).first->second;
}

std::optional<std::string> StringTables::lookup(std::string_view table, std::string_view key) {
    // A table name is one file name, never a path.
    if (table.empty() || table.find('/') != std::string_view::npos || table == "." || table == "..")
        return std::nullopt;
    std::lock_guard guard(mutex_);
    for (const std::string& language : languages_) {
        const Strings& strings = load(language, table);
        auto found = strings.find(key);
        if (found != strings.end()) return found->second;
    }
    return std::nullopt;
}

std::vector<std::string> preferredLanguages() {
    std::vector<std::string> out;
    auto add = [&](std::string name) {
        // Language names are letters, digits, '_' and '-' only.
        if (name.empty() || name == "C" || name == "POSIX") return;
        // The cast matters: isalnum is undefined for negative char values.
        if (!std::all_of(name.begin(), name.end(), [](char c) {
                return std::isalnum((unsigned char)c) || c == '_' || c == '-';
            }))
            return;
        if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
    };
    auto addLocale = [&](std::string locale) {
        // "en_GB@euro" becomes "en_GB"; without either mark the whole name stays.
        locale = locale.substr(0, locale.find_first_of(".@"));
        add(locale);
        const size_t cut = locale.find('_');
        if (cut != std::string::npos) add(locale.substr(0, cut));
    };
    if (const char* list = std::getenv("LANGUAGE"); list && *list) {
        std::string all = list;
        // For "de:fr_CA" the pieces start at 0 and 3, then start is 9, past the size of 8. Empty
        // pieces add nothing.
        for (size_t start = 0; start <= all.size();) {
            size_t end = all.find(':', start);
            if (end == std::string::npos) end = all.size();
            addLocale(all.substr(start, end - start));
            start = end + 1;
        }
    }
    // The first variable that is set and not empty wins, and its names follow those from LANGUAGE.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            addLocale(value);
            break;
        }
    }
    // If "en" is already listed, it keeps its earlier place.
    add("en");
    return out;
}

} // namespace plat
