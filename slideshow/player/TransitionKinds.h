#pragma once
// The slide transitions' own effect kinds. InstallTransitionKinds adds them
// to the effect engine's table (once; a code already there stays).

#include "platform/movie/Effects.h"

#include <vector>

namespace Pictorion {

struct TransitionKind {
    const char* code; // four characters
    const char* name;
    plat::EffectKindDraw draw;
};

const std::vector<TransitionKind>& TransitionKinds();
void InstallTransitionKinds();

} // namespace Pictorion
