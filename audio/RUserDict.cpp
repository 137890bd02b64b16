#include "audio/RUserDict.h"

#include <cstring>

namespace Pictorion {

int32_t RUserDict::Lookup(const char* word, char* buffer, size_t size) const {
    if (!word || !*word || !buffer || size == 0) return kNotFound;
    if (GetSectionString(kSection, word, buffer, size, "") != 0 || buffer[0] == '\0') {
        buffer[0] = '\0';
        return kNotFound;
    }
    return 0;
}

} // namespace Pictorion
