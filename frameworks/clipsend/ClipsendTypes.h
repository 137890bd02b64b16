#pragma once
// The plain types and status codes of the video-editor export framework,
// and the raising of its status exceptions.

#include <cstdint>
#include <string>

using OSStatus = int32_t;
using OSType = uint32_t;
using TimeValue = int64_t;
using TimeScale = int32_t;
using Fixed = int32_t; // 16.16

// Four characters as a code, the first in the top byte.
constexpr OSType fourCC(const char (&c)[5]) {
    return OSType(uint8_t(c[0])) << 24 | OSType(uint8_t(c[1])) << 16 | OSType(uint8_t(c[2])) << 8 |
           OSType(uint8_t(c[3]));
}
// The code's four characters.
std::string fourCCText(OSType code);

inline constexpr OSStatus noErr = 0;
inline constexpr OSStatus kClipsendGeneralError = -1;
inline constexpr OSStatus kClipsendEndOfData = -39;
inline constexpr OSStatus kClipsendParamError = -50;
inline constexpr OSStatus kClipsendMemoryError = -108;
inline constexpr OSStatus kClipsendNotFound = -114;
inline constexpr OSStatus kClipsendGrowthLimitTooSmall = -2027;

inline constexpr OSStatus iMovieExportErrNameEmpty = -8882;
inline constexpr OSStatus iMovieExportErrDiskFull = -8883;
inline constexpr OSStatus iMovieExportErrCanceled = -8884;
inline constexpr OSStatus iMovieExportErrVideoStandard = -8885;
inline constexpr OSStatus iMovieExportErrProjectVersion = -8886;
inline constexpr OSStatus iMovieExportErrFileSystem = -8887;
inline constexpr OSStatus iMovieExportErrProjectExists = -8888;

inline constexpr int iMovieExportVideoStandardNTSC = 1;
inline constexpr int iMovieExportVideoStandardPAL = 2;
inline constexpr int iMovieExportVideoStandardIPod = 100;

// Process codes and notifications of the progress reports.
inline constexpr int iMovieExportProcessPreparing = 0;
inline constexpr int iMovieExportProcessTrack = 1;
inline constexpr int iMovieExportProcessProjectFile = 2;
inline constexpr int iMovieExportProcessMoving = 3;
inline constexpr int iMovieExportNotificationBegin = 0;
inline constexpr int iMovieExportNotificationProgress = 1;
inline constexpr int iMovieExportNotificationEnd = 2;
inline constexpr int iMovieExportNotificationCanceling = 3;
inline constexpr int iMovieExportNotificationFinished = 4;
inline constexpr int iMovieExportNotificationQueryState = 5;

namespace Clipsend {

// Raises the status exception ("OSStatusError") with the reason
// "error %d in function %s".
[[noreturn]] void raiseInFunction(OSStatus status, const char* function);
// The same with the reason "error %d in [%s(%p) %s]".
[[noreturn]] void raiseInMethod(OSStatus status, const char* className, const void* object,
                                const char* operation);
// Raises when status is not noErr.
inline void raiseIfError(OSStatus status, const char* className, const void* object,
                         const char* operation) {
    if (status != noErr) raiseInMethod(status, className, object, operation);
}

} // namespace Clipsend
