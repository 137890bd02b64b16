/*
 * Holds one process-wide puff pointer and answers a static do-nothing puff while it is null, so
 * callers of Get need no null check.
 */
#include "paintzone/frames/RPuffEffect.h"

namespace Pictorion {

namespace {

class RSilentPuff : public RPuffEffect {
  public:
    void Play(const dcRect&) override {}
};

RPuffEffect* gPuff = nullptr;

} // namespace

RPuffEffect* RPuffEffect::Get() {
    static RSilentPuff silent;
    return gPuff ? gPuff : &silent;
}

RPuffEffect* RPuffEffect::Install(RPuffEffect* puff) {
    RPuffEffect* previous = gPuff;
    gPuff = puff;
    return previous;
}

} // namespace Pictorion
