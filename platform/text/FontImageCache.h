#pragma once
// Entries of the font-image cache, "Fonts.Cache": a dictionary from family
// names to entries. An image entry holds "Version", "Image Width", "Image
// Height", "Image Raw Data" (zlib-compressed when "Compression Type" is 1),
// "Raw Data Size" and "Compression Type"; a bad-font entry holds "Bad Font"
// 1, with or without image keys. The cache lives in a folder the user can
// write, so every entry is checked before use: a bad entry is dropped, never
// the cache.

#include "platform/core/Value.h"

#include <filesystem>
#include <string_view>

namespace plat::fontimage {

// The cache entry of an image dictionary (its pixels compressed when that
// works); null when the image is not valid.
ValueRef cacheEntryFromImage(const Value& image);
// The image dictionary of an entry under a name: null when the entry has
// no valid image (wrong types, a size that is not the image's rows or over
// 4 MiB, data that does not inflate to exactly that size).
ValueRef imageFromCacheEntry(const Value& entry, std::string_view name);
bool cacheEntryIsBad(const Value& entry);
std::string cacheEntryVersion(const Value& entry);

// The cache read from a file: its entries that are dictionaries; null when
// the file is missing or not a dictionary list.
ValueRef readFontImageCache(const std::filesystem::path& file);

} // namespace plat::fontimage
