#pragma once
// The status numbers of the audio engine. The unit errors keep the numbers
// the sound layer above already turns into its own codes.

#include <cstdint>

namespace plat {

using UnitStatus = int32_t;

inline constexpr UnitStatus kUnitOK = 0;
inline constexpr UnitStatus kUnitEndOfData = -39;  // a source has no more sound
inline constexpr UnitStatus kUnitParam = -50;      // an argument the call cannot use
inline constexpr UnitStatus kUnitMemory = -108;    // out of memory
inline constexpr UnitStatus kUnitNoObject = -114;  // a needed object is missing

inline constexpr UnitStatus kUnitErrInvalidProperty = -10879;
inline constexpr UnitStatus kUnitErrInvalidParameter = -10878;
inline constexpr UnitStatus kUnitErrInvalidElement = -10877;
inline constexpr UnitStatus kUnitErrNoConnection = -10876;
inline constexpr UnitStatus kUnitErrFailedInitialization = -10875;
inline constexpr UnitStatus kUnitErrTooManyFrames = -10874;
inline constexpr UnitStatus kUnitErrInvalidFile = -10871;
inline constexpr UnitStatus kUnitErrUnknownFileType = -10870;
inline constexpr UnitStatus kUnitErrFileNotSpecified = -10869;
inline constexpr UnitStatus kUnitErrFormatNotSupported = -10868;
inline constexpr UnitStatus kUnitErrUninitialized = -10867;
inline constexpr UnitStatus kUnitErrInvalidScope = -10866;
inline constexpr UnitStatus kUnitErrPropertyNotWritable = -10865;
inline constexpr UnitStatus kUnitErrInvalidUnit = -10864;
inline constexpr UnitStatus kUnitErrCannotDoNow = -10863;

} // namespace plat
