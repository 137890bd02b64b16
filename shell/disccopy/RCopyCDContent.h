#pragma once
// Copying the program's libraries off its disc into the data folder behind
// the copy-progress dialog, so that the disc is no longer needed: the
// 'CpCD' command of the application menu. The copy is made under a hidden
// name and takes the libraries' name only once it is complete (swapped with
// an older copy, which then goes); a failure removes only the partial copy.

#include "framework/files/filePath.h"

#include <cstdint>
#include <string>

namespace Pictorion {

inline constexpr const char* kCopyCDStrings = "CopyCDContent";
// The destination's volume must have more than this many bytes free.
inline constexpr uint64_t kCopyCDFreeBytesNeeded = 0x70800000; // 1800 MB
// The alert that asks before the copy, and the one that reports it.
inline constexpr int16_t kCopyCDAskKind = 4113;
inline constexpr int16_t kCopyCDReportKind = 4;
// The answer of the asking alert that declines.
inline constexpr int16_t kCopyCDDeclined = 1;
// The file type and creator of the completion marker.
inline constexpr uint32_t kCopyDoneCode = 0x2A2A2A2A; // '****'

// What the disc copy needs of the folder layout and the application.
class RCopyCDHost {
  public:
    virtual ~RCopyCDHost() = default;
    // The disc's library folder, invalid when there is none.
    virtual fileSpec DiscContentFolder() = 0;
    // The disc's six library folders are there (asked without a prompt).
    virtual bool DiscContentPresent() = 0;
    // The data folder the libraries go into, made when missing; invalid
    // when it cannot be had.
    virtual fileSpec DestinationFolder() = 0;
    // Free bytes of the folder's volume; 0 or a status.
    virtual int32_t FreeBytes(const fileSpec& folder, uint64_t* out) = 0;
    // Copies the folder into the destination under `name` behind the
    // copy-progress dialog, bracketed by the modal messages; the copy's
    // status, -50 without a dialog.
    virtual int32_t RunCopy(const fileSpec& source, const fileSpec& destination,
                            const char* name) = 0;
    // The application's suspend and resume, told that it is active.
    virtual void Reactivate() = 0;
    // The folder layout reads the library locations again and finds the
    // libraries installed.
    virtual void LibrariesCopied() = 0;
};

// The whole command: asks, checks, copies and reports. The outcome: 0 when
// the libraries were copied, kCopyCDDeclined when the user declined, else
// the failure that was reported.
int32_t CopyCDContent(RCopyCDHost& host);

// The hidden name the copy is made under.
std::string CopyCDPartialName(const std::string& name);

} // namespace Pictorion
