#pragma once
// Shared thumbnails of picture files, as the desktop's thumbnail cache
// keeps them: a PNG of at most 128 pixels a side (the "normal" size) in
// $XDG_CACHE_HOME/thumbnails/normal, named by the MD5 of the file's URI,
// carrying the text chunks Thumb::URI and Thumb::MTime. A thumbnail is
// valid while its Thumb::MTime is the file's modification time. It is
// written readable by the user only, under a temporary name, then renamed
// over the old one.
//
// JPEGs are decoded at the smallest of libjpeg's scales that still gives
// 128 pixels on the long side; PNG, TIFF, GIF and BMP at full size.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace XThumbnail {

inline constexpr int kNormalSize = 128;
inline constexpr const char* kURIKey = "Thumb::URI";
inline constexpr const char* kMTimeKey = "Thumb::MTime";

// The shared thumbnails' folder of the normal size; none without a cache
// folder (neither XDG_CACHE_HOME nor HOME).
std::optional<std::filesystem::path> NormalFolder();
// The shared thumbnail's path of the file (absolute); empty when there is
// no cache folder.
std::string PathFor(const std::string& file);
// Whether the path lies in the shared thumbnails' folders.
bool IsSharedThumbnail(const std::string& path);
// Whether the thumbnail names the file and has its modification time.
bool IsValidFor(const std::string& thumbnail, const std::string& file);

enum class Result { Made, Unreadable, NotAPicture, NotWritten };
// Makes the thumbnail of the file at `thumbnail` (its folders made, 0700).
Result Make(const std::string& file, const std::string& thumbnail);
// The file's shared thumbnail, made or remade when missing or stale;
// empty when it cannot be had.
std::string Ensure(const std::string& file);

} // namespace XThumbnail
