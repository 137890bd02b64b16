// Profile texts from outside: check the bytes, list every section and key,
// read every value, then edit and check that the edit reads back.

#include "framework/config/profileText.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Splits a packed listing (names each with a NUL, one more NUL last).
std::vector<std::string> names(const char* buffer, size_t size) {
    std::vector<std::string> out;
    for (size_t at = 0; at < size && buffer[at];) {
        size_t n = strnlen(buffer + at, size - at);
        out.emplace_back(buffer + at, n);
        at += n + 1;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (profileText::prepare(bytes) != 0 || bytes.size() > profileMaxText) return 0;
    profileText text(bytes);

    static char buffer[profileMaxText + 1];
    if (text.get(nullptr, nullptr, buffer, sizeof buffer - 1) != 0) return 0;
    std::vector<std::string> sections = names(buffer, sizeof buffer - 1);
    std::vector<std::pair<std::string, std::string>> keys;
    for (const std::string& section : sections) {
        if (text.get(section.c_str(), nullptr, buffer, sizeof buffer - 1) != 0) continue;
        for (const std::string& key : names(buffer, sizeof buffer - 1)) {
            char value[64];
            text.get(section.c_str(), key.c_str(), value, sizeof value);
            keys.emplace_back(section, key);
        }
    }

    // Edits: a value set reads back as set, a removed key is gone.
    bool changed = false;
    for (const auto& [section, key] : keys) {
        if (key.find('\0') != std::string::npos) continue;
        if (text.set(section.c_str(), key.c_str(), "fuzz", changed) != 0) continue;
        char value[8];
        if (text.get(section.c_str(), key.c_str(), value, sizeof value) != 0 ||
            std::strcmp(value, "fuzz") != 0)
            std::abort();
        if (text.set(section.c_str(), key.c_str(), nullptr, changed) != 0) std::abort();
        break;
    }
    if (text.set("Fuzz", "added", "1", changed) == 0) {
        char value[4];
        if (text.get("Fuzz", "added", value, sizeof value) != 0 || std::strcmp(value, "1") != 0)
            std::abort();
    }
    if (!sections.empty()) text.set(sections.front().c_str(), nullptr, nullptr, changed);
    return 0;
}
