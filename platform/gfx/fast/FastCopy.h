#pragma once
// The fast forms of the bit copy, for the cases the program uses most:
// same-format copies of 8- and 32-bit pixels, transparent copies of 32-bit
// pixels and nearest-pixel scaling of them, each through the mask's
// rectangles. copyBits (Transfer.cpp) calls tryFastCopyBits first and
// runs its plain loops when it answers false.

#include "platform/gfx/Transfer.h"

namespace plat::fast {

// Does what copyBits(src, dst, request) does and answers true, or answers
// false (touching nothing) when the case is not one of the fast ones.
bool tryFastCopyBits(const Surface& src, Surface& dst, const CopyRequest& request);

} // namespace plat::fast
