#pragma once
// The file a movie is flattened into before it is copied into a picture: a
// new file made exclusively (mkstemp) in the program's own temporary
// folder, which must be a folder of the user's (not a link) and is made
// private (mode 0700), so that no one else can plant a file or a link under
// the name first.

#include <cstdint>

class fileSpec;

namespace Pictorion {

// No room on the volume or no temporary file.
constexpr int32_t kNoTemporaryFile = 10313;

// The new, empty file. 0, or kNoTemporaryFile when the folder cannot be had,
// is a link, cannot be made private or refuses the file.
int32_t MakeMovieFlattenFile(fileSpec* out);

} // namespace Pictorion
