#pragma once
// The file layer's codes, its last error (one per thread), the two tables
// that turn system errors into the layer's codes, and the error handler that
// may be asked whether to retry.

#include <cstdint>

constexpr int32_t fileErrNone = 0;
constexpr int32_t fileErrAccess = 10300; // no permission, locked, open for writing, too many open
constexpr int32_t fileErrBusy = 10301;   // busy, folder not empty, volume holds the current folder
constexpr int32_t fileErrExists = 10302; // exists, or exists but is of another kind
constexpr int32_t fileErrEndOfFile = 10303;
constexpr int32_t fileErrNotAvailable =
    10305;                                    // no device, a folder for a file, foreign file system
constexpr int32_t fileErrInvalidSpec = 10307; // no path, bad argument, unknown encoding
constexpr int32_t fileErrDifferent = 10308;   // compare: the specs name different paths
constexpr int32_t fileErrNotFound = 10309;
constexpr int32_t fileErrInternal = 10310;
constexpr int32_t fileErrBadName = 10311; // bad name or not a folder
constexpr int32_t fileErrTextBusy = 10312;
constexpr int32_t fileErrDiskFull = 10313;
constexpr int32_t fileErrVolumeOnline = 10315;
constexpr int32_t fileErrNoVolume = 10316;
constexpr int32_t fileErrWriteProtected = 10317;
constexpr int32_t fileErrBadArgument = 10350; // no output place, contradictory flags
constexpr int32_t fileErrNoHandle = 10351;    // no handle or not open
constexpr int32_t fileErrUnsupported = 10352;
constexpr int32_t fileErrNotReady = 10353; // framework or memory layer not started
constexpr int32_t fileErrNameTooLong = 10354;
constexpr int32_t fileErrNotPermitted = 10355;
constexpr int32_t fileErrInvalidArgument = 10356;

// Error classes set by every translation.
constexpr int32_t fileClassNone = 0; // no file condition the layer knows
constexpr int32_t fileClassFailure = 1;
constexpr int32_t fileClassRefused = 2;   // the volume or server refuses access
constexpr int32_t fileClassOffline = 3;   // volume missing or off line
constexpr int32_t fileClassProtected = 4; // volume write-protected

// What the error handler is told.
struct fileErrorInfo {
    int32_t errorClass;
    int16_t retry; // 1: a retry may be asked for
};
// Answers non-zero to ask for a retry.
using fileErrorHandler = int (*)(fileErrorInfo* info);

// Stores the code as the calling thread's last error and returns it.
int32_t fileSetError(int32_t code);
int32_t fileGetLastError();
// The class set by the calling thread's latest translation.
int32_t fileGetErrorClass();

// The current errno by the errno table (the last error is not set).
int32_t fileMapErrno();
// An errno value by the errno table.
int32_t fileMapErrnoValue(int error);
// A system status by the status table; unknown statuses pass unchanged.
int32_t fileMapStatus(int32_t status);

// True only when the status translates to a failure, a handler is installed,
// the retry switch is on and the handler asks for a retry.
bool fileAskRetry(int32_t status);
fileErrorHandler fileSetErrorHandler(fileErrorHandler handler);
