#pragma once
// Video effect descriptions: a QuickTime atom container read from a file,
// with the two sources of the effect added, and an image description of
// the effect on request.

#include "framework/files/filePath.h"
#include "framework/media/ImageDescription.h"

#include <cstdint>

class memObject;

constexpr int32_t kEffectErrArgument = 9;
constexpr int32_t kEffectErrCannotOpen = 10355;
constexpr int32_t kEffectErrEmpty = 10307;
constexpr int32_t kEffectErrMemory = 10103;
constexpr int32_t kEffectErrNothingRead = 10310;
constexpr int32_t kEffectErrNoType = -50;
constexpr int32_t kEffectErrBadContainer = 1;

constexpr uint32_t kAtomWhat = 0x77686174;   // "what"
constexpr uint32_t kAtomSource = 0x73726320; // "src "
constexpr uint32_t kAtomRoot = 0x7365616E;   // "sean"
// Largest description file read.
constexpr int64_t kMaxEffectFile = int64_t(1) << 20;

// The container (a new memory handle) goes to outContainer; with
// outDescription the effect's image description too. 0 or the code of the
// first failure; on failure nothing is handed out.
int32_t LoadEffectDescription(const fileSpec& spec, memObject** outContainer,
                              ImageDescription* outDescription);
