/*
 * Holds one process-wide table of named values and replaces "$(name)" references in a text buffer
 * in place. ReadExpandedProfileString reads a configured value and hands it to
 * ExpandPathVariables, which supplies the profile as the source of values to ExpandReferences. The
 * table serves as the fallback for a key the profile lacks. DefinePathVariables has to run before
 * values are read, or the system names have no value to fall back on.
 */
#include "documents/folders/PathVariables.h"

#include "framework/config/profile.h"
#include "platform/core/bundle/Bundle.h"
#include "platform/fs/FileSystem.h"
#include "platform/fs/UserFolders.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace Pictorion {

namespace {

// The transparent comparison lets find take a string_view without building a string.
std::map<std::string, std::string, std::less<>>& variables() {
    static std::map<std::string, std::string, std::less<>> table;
    return table;
}

// A folder that can't be found leaves its variable undefined.
void defineFolder(const char* name, plat::SpecialFolder folder, bool create = false) {
    int error = 0;
    if (auto path = plat::findSpecialFolder(folder, create, error)) SetPathVariable(name, *path);
}

// The system folders, in the order of their definition. The network's
// application support folder has no counterpart here and stays undefined.
void defineSystemVariables() {
    auto bundle = plat::Bundle::main();
    plat::FileStatus st;
    if (plat::statPath(bundle->resourcesPath().string(), st) == 0 && st.isFolder)
        SetPathVariable("SYS_BUNDLE_RESORCES_PATH", bundle->resourcesPath().string());
    if (plat::ValueRef name = bundle->infoValue("CFBundleDisplayName"))
        if (auto text = name->asUTF8(); text && !text->empty())
            SetPathVariable("SYS_BUNDLE_DISPLAY_NAME", *text);
    SetPathVariable("SYS_ROOT_PATH", "/");
    int error = 0;
    if (auto home = plat::findSpecialFolder(plat::SpecialFolder::Home, false, error)) {
        // The folder that holds the users' home folders.
        SetPathVariable("SYS_USERS_PATH", plat::dirName(*home));
        SetPathVariable("SYS_HOME_PATH", *home);
    }
    defineFolder("SYS_USER_DOCUMENTS_PATH", plat::SpecialFolder::Documents);
    // Both application support names stand for the same folder.
    defineFolder("SYS_LOCAL_APPLICATION_SUPPORT_PATH", plat::SpecialFolder::ApplicationSupport);
    defineFolder("SYS_USER_APPLICATION_SUPPORT_PATH", plat::SpecialFolder::ApplicationSupport);
    defineFolder("SYS_USER_PICTURES_PATH", plat::SpecialFolder::Pictures);
    defineFolder("SYS_USER_MOVIES_PATH", plat::SpecialFolder::Videos);
    defineFolder("SYS_USER_SOUNDS_PATH", plat::SpecialFolder::Music);
    defineFolder("SYS_TMP_FOLDER_PATH", plat::SpecialFolder::TemporaryItems, true);
}

} // namespace

void DefinePathVariables(fileSpec* configuration, const fileSpec& source) {
    if (configuration) *configuration = source;
    // An empty table is the sign of the first call, so this must come before any SetPathVariable.
    // After ClearPathVariables the next call defines the system variables again.
    if (variables().empty()) defineSystemVariables();
}

void SetPathVariable(std::string_view name, std::string_view value) {
    // A refused value leaves an earlier one in force: 1024 bytes are stored, 1025 are ignored.
    if (name.empty() || value.size() > kMaxPathVariableBytes) return;
    variables()[std::string(name)] = std::string(value);
}

std::optional<std::string> GetPathVariable(std::string_view name) {
    auto found = variables().find(name);
    if (found == variables().end()) return std::nullopt;
    return found->second;
}

void ClearPathVariables() {
    variables().clear();
}

int32_t ReadExpandedProfileString(const fileSpec* file, const char* section, const char* key,
                                  char* buffer, uint16_t size, const char* defaultText) {
    int32_t code = profileGetString(file, section, key, buffer, size, defaultText);
    // With a nonzero code the buffer stays as profileGetString left it, with its references
    // unexpanded.
    if (code == 0) ExpandPathVariables(file, section, buffer, size);
    return code;
}

void ExpandPathVariables(const fileSpec* file, const char* section, char* buffer, size_t size) {
    ExpandReferences(buffer, size, section ? section : "",
                     [file](const std::string& refSection, const std::string& key,
                            const std::string& fallback, size_t limit) {
                         // The extra byte is for the terminator, and the cap keeps the size within
                         // the uint16_t that profileGetString takes.
                         std::vector<char> value(std::min<size_t>(limit + 1, 0xFFFF));
                         profileGetString(file, refSection.c_str(), key.c_str(), value.data(),
                                          uint16_t(value.size()), fallback.c_str());
                         return std::string(value.data());
                     });
}

void ExpandReferences(char* buffer, size_t size, const std::string& section,
                      const PathValueLookup& lookup) {
    if (!buffer || size == 0) return;
    size_t scan = 0;
    // Only a replacement raises the count. A reference that is passed over moves scan forward
    // instead, so the loop ends either way.
    for (int expansions = 0; expansions < kMaxPathExpansions;) {
        const size_t length = std::strlen(buffer);
        const char* start = std::strstr(buffer + scan, "$(");
        if (!start) return;
        // The name runs to the first ")", so "$(A$(B))" gives the name "A$(B". An unclosed
        // reference ends the expansion.
        const char* close = std::strchr(start + 2, ')');
        if (!close) return;
        const size_t at = size_t(start - buffer);
        const std::string name(start + 2, close);
        // The room for the value: the free space of the buffer and the place
        // the reference takes.
        const int64_t room = int64_t(size) + int64_t(name.size()) + 3 - int64_t(length);
        if (room <= 0) {
            scan = at + 2;
            continue;
        }
        std::string refSection = section;
        std::string refKey = name;
        // The first dot divides, so "$(A.B.C)" is key "B.C" of section "A". The variable table is
        // still asked for the whole name.
        if (size_t dot = name.find('.'); dot != std::string::npos) {
            refSection = name.substr(0, dot);
            refKey = name.substr(dot + 1);
        }
        // One byte more than the room tells a value that does not fit.
        const std::string value =
            lookup(refSection, refKey, GetPathVariable(name).value_or(std::string()), size_t(room));
        if (int64_t(value.size()) >= room) {
            scan = at + 2;
            continue;
        }
        // The reference gives way to its value; the scan goes on at the
        // value's first character, so references inside it expand in turn.
        const size_t tail = at + name.size() + 3;
        // The tail moves before the value is copied, since a value longer than the reference would
        // overwrite it. The added 1 takes the terminator along.
        std::memmove(buffer + at + value.size(), buffer + tail, length - tail + 1);
        std::memcpy(buffer + at, value.data(), value.size());
        scan = at;
        ++expansions;
    }
}

} // namespace Pictorion
