#pragma once
// What the program can ask about the system it runs on, in the terms of the
// original desktop system: selector codes answered with numbers.

#include <cstdint>

namespace plat {

using OSStatus = int32_t;

constexpr OSStatus kNoErr = 0;
constexpr OSStatus kParamErr = -50;
constexpr OSStatus kGestaltUndefinedSelector = -5551;

// A four-character code, first character in the high byte.
constexpr uint32_t osType(const char (&code)[5]) {
    return uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 |
           uint32_t(uint8_t(code[2])) << 8 | uint32_t(uint8_t(code[3]));
}

// The system version this layer presents (10.4.9): new enough for every
// modern path of the program.
constexpr int32_t kSystemVersion = 0x1049;

// The movie layer's version as "qtim" answers it (7.6.0): the movie layer
// over FFmpeg is always present.
constexpr int32_t kMovieLayerVersion = 0x07608000;

// Answers "sysv" (system version), "proc", "mach", "mmu ", "addr", "vm  ",
// "thds", "appr" (bit 0: the theme is present), "apvr" (its version),
// "dply" (bit 0: display modes can be asked and switched) and "qtim" (the
// movie layer's version); kGestaltUndefinedSelector for other selectors.
OSStatus gestalt(uint32_t selector, int32_t* response);

// Services of the original system that have nothing to do here.
// The application's registration with the document-opening service: nothing
// to register; 0.
inline OSStatus registerApplicationBundle(const char* /*path*/) { return kNoErr; }
// The movie toolbox's start: the movie layer needs none; 0.
inline OSStatus enterMovies() { return kNoErr; }
// A system framework bundle loaded by path: there are none; null.
inline void* loadSystemFramework(const char* /*path*/) { return nullptr; }
// Opens the system's software update program: there is none; false.
inline bool openSoftwareUpdate() { return false; }

// An audible alert (the display's bell; nothing when headless).
void beep();

} // namespace plat
