/*
 * Turns four-character codes into text and builds the reason strings of the status exceptions, so
 * that each names the status and the place that failed.
 */
#include "frameworks/clipsend/ClipsendTypes.h"

#include "frameworks/fundora/EXOSStatusError.h"

#include <cstdio>

std::string fourCCText(OSType code) {
    std::string text(4, ' ');
    // The top byte comes first: 0x74776F73 gives "twos". Bytes are copied as they are, printable
    // or not.
    for (int i = 0; i < 4; ++i) text[size_t(i)] = char(code >> (24 - 8 * i) & 0xFF);
    return text;
}

namespace Clipsend {

void raiseInFunction(OSStatus status, const char* function) {
    char reason[256];
    std::snprintf(reason, sizeof reason, "error %d in function %s", int(status), function);
    EXOSStatusError::raiseError(status, "OSStatusError", reason);
}

void raiseInMethod(OSStatus status, const char* className, const void* object,
                   const char* operation) {
    char reason[320];
    // A longer reason is cut to fit the buffer.
    std::snprintf(reason, sizeof reason, "error %d in [%s(%p) %s]", int(status), className, object,
                  operation);
    EXOSStatusError::raiseError(status, "OSStatusError", reason);
}

} // namespace Clipsend
