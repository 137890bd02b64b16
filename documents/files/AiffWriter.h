#pragma once
// Writing 16-bit sound samples as an AIFF file: the temporary file of the
// sound import, which the AIFF reader takes on from there.

#include "framework/files/filePath.h"

#include <cstdint>
#include <vector>

namespace Pictorion {

// Writes "FORM"/"AIFF" with "COMM" (channels, frames, 16 bits, the rate as
// an 80-bit extended number) and "SSND" holding the interleaved samples
// big-endian. 0 or a system status; -50 for no channels or rate.
int32_t WriteAiffFile(const fileSpec& file, const std::vector<int16_t>& samples, int channels,
                      int rate);

} // namespace Pictorion
