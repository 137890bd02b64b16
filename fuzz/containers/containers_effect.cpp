// An effect description from outside: tQTEffect's Setup reads it (its
// 'what' atom, the two sources added where missing), and when that works
// the transition is prepared and one step drawn.

#include "framework/media/effectDescription.h"
#include "framework/media/tQTEffect.h"

#include "platform/gfx/GraphicsPort.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto a = plat::GraphicsPort::createOffscreen(16, 12, 32);
    static auto b = plat::GraphicsPort::createOffscreen(16, 12, 32);
    static auto dest = plat::GraphicsPort::createOffscreen(16, 12, 32);
    tQTEffect effect;
    const int16_t status =
        effect.Setup(a.get(), b.get(), 0, 30, nullptr, nullptr, data, int32_t(size));
    if (status != 0) return 0;
    // A description Setup took keeps its kind and names both sources.
    const std::vector<uint8_t>& atoms = effect.Atoms();
    const size_t root = EffectAtomRoot(atoms);
    if (root == kNoEffectAtom || !EffectAtomChild(atoms, root, kAtomWhat, 1, nullptr)) std::abort();
    if (effect.SetDestination(dest.get(), nullptr) == 0) effect.DrawStep(15);
    return 0;
}
