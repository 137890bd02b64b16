#pragma once
// Status exceptions: a plat::Exception carrying a system status code in its
// information under "_EXExceptionStatusErrorKey", so that code that reports
// status codes at its interface can raise through deeper layers and turn the
// exception back into the code.

#include "platform/core/foundation/Exception.h"

#include <cstdarg>
#include <cstdint>
#include <string>

inline constexpr const char* kEXExceptionStatusErrorKey = "_EXExceptionStatusErrorKey";

namespace EXOSStatusError {

// Raises a plat::Exception with the name, the reason and {key: status}. The
// reason is used as it stands: the arguments are not put into it.
[[noreturn]] void raiseError(int32_t status, const std::string& name, const char* reason, ...);
[[noreturn]] void raiseError(int32_t status, const std::string& name, const char* reason,
                             va_list arguments);

// The status an exception carries; 0 when it holds none.
int32_t statusError(const plat::Exception& exception);

} // namespace EXOSStatusError
