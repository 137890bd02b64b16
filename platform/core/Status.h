#pragma once
// Status codes of the platform layer. The numbers are those the program
// already knows from the system it was written for, so they pass through
// unchanged to the layers above.

namespace plat {

using Status = int;

inline constexpr Status kStatusOK = 0;
inline constexpr Status kStatusDiskFull = -34;     // no room left to write
inline constexpr Status kStatusIO = -36;           // any other read or write failure
inline constexpr Status kStatusFileNotFound = -43; // no such file or folder
inline constexpr Status kStatusPermission = -54;   // not allowed to open or replace
inline constexpr Status kStatusParam = -50;        // an argument the call cannot use
inline constexpr Status kStatusMemory = -108;      // too large to hold in memory

// Maps an errno value to the status above that fits it best.
Status statusFromErrno(int error);

} // namespace plat
