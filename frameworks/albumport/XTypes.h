#pragma once
// The toolbox's types as the panel class layer names them, over the
// platform's own.

#include "platform/hitoolbox/CustomControls.h"
#include "platform/toolbox/CarbonEvent.h"
#include "platform/toolbox/Menus.h"

#include <cstdint>
#include <memory>
#include <vector>

using UInt8 = uint8_t;
using UInt16 = uint16_t;
using SInt16 = int16_t;
using UInt32 = uint32_t;
using SInt32 = int32_t;
using Boolean = bool;
using OSType = uint32_t;
using OSStatus = int32_t;
using Float32 = float;

using EventRef = plat::CarbonEvent*;
using EventHandlerCallRef = plat::EventHandlerCall*;
using EventHandlerRef = plat::EventHandlerRef;
using EventTargetRef = plat::EventTarget*;
using EventTypeSpec = plat::EventTypeSpec;
using HICommand = plat::HICommand;
using HICommandExtended = plat::HICommand;
using ControlRef = plat::HIControlRef;
using WindowRef = plat::WindowRef;
using MenuRef = plat::MenuRef;
using Rect = plat::Rect;

// A block of bytes the caller owns and disposes of (null: none).
using Handle = std::unique_ptr<std::vector<uint8_t>>;
// An alias to a file: a handle whose bytes are the target's absolute path
// in UTF-8.
using AliasHandle = Handle;

// A Pascal string: a length byte, then up to 255 characters.
using Str255 = unsigned char[256];
using ConstStr255Param = const unsigned char*;

struct Float32Point {
    Float32 x = 0;
    Float32 y = 0;
};

inline constexpr OSStatus noErr = 0;
inline constexpr OSStatus eventNotHandledErr = plat::kEventNotHandled; // -9874
inline constexpr OSStatus paramErr = -50;
inline constexpr OSStatus fnfErr = -43;
inline constexpr OSStatus kNSLBadURLSyntax = -114; // a URL that is missing
inline constexpr OSStatus errFSPathTooLong = -2110;
