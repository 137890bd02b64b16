// Configured folder values from outside: the first byte chooses the buffer's
// size, the text up to the first NUL is the value, and each later line
// "name=value" is a key ("section.key" or a key of section "S"). The
// expansion must end, keep the text within the buffer and leave it
// terminated.

#include "documents/folders/PathVariables.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const size_t bufferSize = size_t(data[0]) * 8 + 1;
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t nul = rest.find('\0');
    const std::string value = rest.substr(0, nul);
    std::map<std::string, std::string> keys;
    if (nul != std::string::npos) {
        size_t at = nul + 1;
        while (at < rest.size()) {
            size_t end = rest.find('\n', at);
            if (end == std::string::npos) end = rest.size();
            const std::string line = rest.substr(at, end - at);
            const size_t equals = line.find('=');
            if (equals != std::string::npos) {
                std::string name = line.substr(0, equals);
                if (name.find('.') == std::string::npos) name = "S." + name;
                keys[name] = line.substr(equals + 1);
            }
            at = end + 1;
        }
    }
    std::vector<char> buffer(bufferSize + 1, '\x7F'); // one guard byte past the end
    const size_t n = std::min(value.size(), bufferSize - 1);
    std::memcpy(buffer.data(), value.data(), n);
    buffer[n] = '\0';
    Pictorion::ExpandReferences(buffer.data(), bufferSize, "S",
                                [&keys](const std::string& section, const std::string& key,
                                        const std::string& fallback, size_t limit) {
                                    auto found = keys.find(section + "." + key);
                                    std::string v = found != keys.end() ? found->second : fallback;
                                    return v.substr(0, std::min(limit, v.find('\0')));
                                });
    if (buffer[bufferSize] != '\x7F' || strnlen(buffer.data(), bufferSize) >= bufferSize) abort();
    return 0;
}
