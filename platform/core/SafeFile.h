#pragma once
// Whole-file reading with a size cap, and safe replacement of a file: the new
// contents go to a temporary file in the same folder, are flushed to disk and
// then renamed over the old file, so that a failed write leaves the old file
// as it was.

#include "platform/core/Status.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace plat {

// Reads the regular file at `path` into `bytes`. kStatusMemory when it is
// larger than `maxBytes`; kStatusFileNotFound when it does not exist.
Status readWholeFile(const std::filesystem::path& path, size_t maxBytes,
                     std::vector<uint8_t>* bytes);

// Replaces (or creates) the file at `path` with `bytes`. An existing file
// keeps its permission bits; a symbolic link is followed and its target
// replaced. On failure no temporary file is left behind.
Status writeFileSafely(const std::filesystem::path& path, std::span<const uint8_t> bytes);

// The mkstemp pattern of a temporary file beside `target`: "." + name +
// ".XXXXXX" in its folder, with a name too long for that shortened (its
// start and a hash of the whole) so that the temporary name stays within
// the file system's 255 bytes.
std::filesystem::path temporaryPatternFor(const std::filesystem::path& target);
// Removes the temporary files of that pattern that an earlier, interrupted
// replacement of `target` left in its folder.
void removeStaleTemporaries(const std::filesystem::path& target);

} // namespace plat
