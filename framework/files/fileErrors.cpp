/*
 * Turns errno values and system statuses into the file layer's codes and keeps a last error and an
 * error class for each thread. Each mapper takes the first matching row of its table, stores that
 * row's class and returns its code. The mappers leave the last error alone, so callers pass their
 * result on to fileSetError. fileAskRetry builds on the status mapper and puts the failure to the
 * handler held in fileGlobals().
 */
#include "framework/files/fileErrors.h"

#include "framework/files/files.h"

#include <cerrno>

namespace {

// Each thread has its own last error and error class: the loader thread's
// failures must not overwrite what the main thread is about to read.
thread_local int32_t lastError = 0;
thread_local int32_t errorClass = 0;

// One row: the incoming value, the layer's code for it and the class stored along with it.
struct Translation {
    int32_t from;
    int32_t code;
    int32_t errorClass;
};

// Statuses left in errno by calls that report system statuses.
constexpr int kStatusParamInErrno = -50;
constexpr int kStatusBadNameInErrno = -37;

// The two negative rows cannot clash with the others, as errno constants are positive.
constexpr Translation errnoTable[] = {
    {EPERM, fileErrNotPermitted, 1},
    {ENOENT, fileErrNotFound, 1},
    {EINTR, fileErrInternal, 1},
    {ENOTSUP, fileErrInternal, 1},
    {ENXIO, fileErrNotAvailable, 1},
    {EISDIR, fileErrNotAvailable, 1},
    {EACCES, fileErrAccess, 1},
    {EFAULT, fileErrInvalidSpec, 1},
    {ELOOP, fileErrInvalidSpec, 1},
    {EEXIST, fileErrExists, 1},
    {ENOTDIR, fileErrBadName, 1},
    {EINVAL, fileErrInvalidArgument, 0},
    {kStatusParamInErrno, fileErrInvalidArgument, 0},
    {kStatusBadNameInErrno, fileErrInvalidArgument, 0},
    {ETXTBSY, fileErrTextBusy, 1},
    {ENOSPC, fileErrDiskFull, 1},
    {EDQUOT, fileErrDiskFull, 1},
    {EROFS, fileErrWriteProtected, 4},
    {ENAMETOOLONG, fileErrNameTooLong, 1},
    {ENOTEMPTY, fileErrBusy, 1},
};

// Statuses may share a code and differ in class: -54 and -5000 both give fileErrAccess, but with
// class 1 and class 2, so only the class tells them apart.
constexpr Translation statusTable[] = {
    {-58, fileErrNotAvailable, 1}, {-55, fileErrVolumeOnline, 1}, {-54, fileErrAccess, 1},
    {-49, fileErrAccess, 1},       {-45, fileErrAccess, 1},       {-42, fileErrAccess, 1},
    {-61, fileErrAccess, 1},       {-46, fileErrAccess, 2},       {-53, fileErrNoVolume, 3},
    {-35, fileErrNoVolume, 3},     {-51, fileErrNoHandle, 1},     {-50, fileErrInvalidSpec, 1},
    {-48, fileErrExists, 1},       {-47, fileErrBusy, 1},         {-44, fileErrWriteProtected, 4},
    {-43, fileErrNotFound, 1},     {-39, fileErrEndOfFile, 1},    {-37, fileErrBadName, 1},
    {-120, fileErrBadName, 1},     {-34, fileErrDiskFull, 1},     {-5000, fileErrAccess, 2},
    {-5023, fileErrAccess, 2},     {-5026, fileErrAccess, 1},     {-5028, fileErrAccess, 1},
    {-5032, fileErrAccess, 1},     {-5007, fileErrBusy, 1},       {-5010, fileErrBusy, 1},
    {-5008, fileErrDiskFull, 1},   {-5009, fileErrEndOfFile, 1},  {-5012, fileErrNotFound, 1},
    {-5018, fileErrNotFound, 1},   {-5029, fileErrNotFound, 1},   {-5016, fileErrNoVolume, 3},
    {-5027, fileErrNoVolume, 3},   {-5017, fileErrExists, 1},     {-5031, fileErrWriteProtected, 4},
};

} // namespace

int32_t fileSetError(int32_t code) {
    return lastError = code;
}

int32_t fileGetLastError() {
    return lastError;
}

int32_t fileGetErrorClass() {
    return errorClass;
}

int32_t fileMapErrnoValue(int error) {
    // Success returns before the class is touched, so the class still describes the latest
    // failure.
    if (error == 0) return 0;
    for (const auto& row : errnoTable) {
        if (row.from == error) {
            errorClass = row.errorClass;
            return row.code;
        }
    }
    errorClass = fileClassNone;
    return fileErrInternal;
}

int32_t fileMapErrno() {
    // Must follow the failing call directly, since any library call in between may change errno.
    return fileMapErrnoValue(errno);
}

int32_t fileMapStatus(int32_t status) {
    if (status == 0) return 0;
    for (const auto& row : statusTable) {
        if (row.from == status) {
            errorClass = row.errorClass;
            return row.code;
        }
    }
    errorClass = fileClassNone;
    // Here an unknown value is kept, where the errno mapper answers fileErrInternal: -1 stays -1,
    // so callers may see numbers outside the layer's own range.
    return status;
}

bool fileAskRetry(int32_t status) {
    if (status == 0) return false;
    // Mapping comes first because it sets the errorClass that the handler is shown below.
    int32_t code = fileMapStatus(status);
    fileState& state = fileGlobals();
    if (code == 0 || !state.handler) return false;
    fileErrorInfo info{errorClass, state.retry};
    // The handler is told of the failure even when the retry switch is off; its answer then has no
    // effect.
    int answer = state.handler(&info);
    return state.retry != 0 && answer != 0;
}

fileErrorHandler fileSetErrorHandler(fileErrorHandler handler) {
    fileState& state = fileGlobals();
    fileErrorHandler previous = state.handler;
    // Null is allowed and removes the handler, after which fileAskRetry answers false.
    state.handler = handler;
    return previous;
}
