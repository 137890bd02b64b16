// Safe replacement of a profile file, kept apart from the file layer's
// headers.

#include "platform/core/SafeFile.h"

#include <string>

int32_t profileReplaceFile(const char* path, const std::string& text) {
    return plat::writeFileSafely(path,
                                 {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}
