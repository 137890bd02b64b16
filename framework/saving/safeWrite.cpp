/*
 * Hands the bytes to the platform's safe writer, or turns an injected errno into a status without
 * writing, and maps failures to file codes.
 */
#include "framework/saving/safeWrite.h"

#include "framework/files/fileErrors.h"
#include "platform/core/SafeFile.h"

int32_t WriteBytesSafely(const char* path, const uint8_t* data, size_t count, int injectedErrno) {
    plat::Status status = injectedErrno ? plat::statusFromErrno(injectedErrno)
                                        : plat::writeFileSafely(path, {data, count});
    return status == plat::kStatusOK ? 0 : fileMapStatus(status);
}
