#pragma once
// The messages between the program and its font-image tool. The program
// starts the tool with one argument, the connection name; the tool connects
// (retrying every second), builds the font list by the program's rules
// (FontList.h) and sends frames of the tool connection (ToolConnection.h),
// each a dictionary with "Message" and the message's arguments:
//
//   asks, answered on the socket:
//     startFontIndex       -> {"Index": first font to provide}
//     cacheContainer       -> {"Cache": a copy of the font-image cache}
//   tells:
//     providingWillStart
//     willRenderFont            "Index", "Font Name"   (before each font rendered anew)
//     addFontImageData          "Index", "Font Name", "Image" (an image dictionary)
//     corruptedFontWithIndex    "Index", "Font Name"   (the cache marks it bad)
//     taskDidCrashOnFontWithIndex "Index", "Font Name" (then the tool exits)
//     providingDidSuccessed     "All From Cache" (boolean)
//
// Indices count the tool's own list; the program finds fonts by name.

#include <chrono>

namespace plat::fontimage {

inline constexpr const char* kToolName = "Glyphrun";
// The connection name: this prefix and the program's process id.
inline constexpr const char* kConnectionPrefix = "Daubery ";

inline constexpr const char* kMessage = "Message";
inline constexpr const char* kIndex = "Index";
inline constexpr const char* kFontName = "Font Name";
inline constexpr const char* kImage = "Image";
inline constexpr const char* kCache = "Cache";
inline constexpr const char* kAllFromCache = "All From Cache";

inline constexpr const char* kStartFontIndex = "startFontIndex";
inline constexpr const char* kCacheContainer = "cacheContainer";
inline constexpr const char* kProvidingWillStart = "providingWillStart";
inline constexpr const char* kWillRenderFont = "willRenderFont";
inline constexpr const char* kAddFontImageData = "addFontImageData";
inline constexpr const char* kCorruptedFont = "corruptedFontWithIndex";
inline constexpr const char* kTaskDidCrash = "taskDidCrashOnFontWithIndex";
inline constexpr const char* kProvidingDidSucceed = "providingDidSuccessed";

// A tool that sends nothing this long after announcing a font is taken to
// hang on it: it is ended and the font counts as one it crashed on.
inline constexpr std::chrono::seconds kRenderWatchdog{10};

// Keys of a cache entry (besides the image dictionary's own).
inline constexpr const char* kCacheRawDataSize = "Raw Data Size";
inline constexpr const char* kCacheCompression = "Compression Type";
inline constexpr const char* kCacheBadFont = "Bad Font";
// The largest image a cache entry may unpack to.
inline constexpr size_t kCacheMaxRawBytes = size_t(4) << 20;

} // namespace plat::fontimage
