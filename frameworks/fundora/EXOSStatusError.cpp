/*
 * Both raiseError forms go through one helper that stores the status in the exception's
 * information, and statusError reads it back from there.
 */
#include "frameworks/fundora/EXOSStatusError.h"

namespace EXOSStatusError {

namespace {
[[noreturn]] void raise(int32_t status, const std::string& name, const char* reason) {
    auto info =
        plat::Value::dictionary({{kEXExceptionStatusErrorKey, plat::Value::integer(status)}});
    // A null reason becomes an empty text.
    throw plat::Exception(name, reason ? reason : "", info);
}
} // namespace

void raiseError(int32_t status, const std::string& name, const char* reason, ...) {
    raise(status, name, reason);
}

void raiseError(int32_t status, const std::string& name, const char* reason, va_list) {
    raise(status, name, reason);
}

int32_t statusError(const plat::Exception& exception) {
    if (!exception.userInfo()) return 0;
    auto status = exception.userInfo()->get(kEXExceptionStatusErrorKey);
    // A missing key and a value that is not an integer both end as nullopt, hence as 0 below.
    auto number = status ? status->asInteger() : std::nullopt;
    // The range test comes before the cast, so a number too wide for 32 bits gives 0 rather than a
    // truncated status.
    if (!number || *number < INT32_MIN || *number > INT32_MAX) return 0;
    return static_cast<int32_t>(*number);
}

} // namespace EXOSStatusError
