// Path resources from outside: decoded, written again and compared, then
// walked by tick and by time.

#include "vdriver/RPathAnimationData.h"

#include <cstdint>
#include <cstdlib>

// Decodes the input as a path and sends it through the encoder and decoder once more; steps, loop
// and ping-pong must come back equal or the run aborts. The first decoded path is then walked, its
// positions unchecked.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint32_t type = 0;
    int16_t id = 0;
    auto path = Pictorion::DecodePathResource(data, size, &type, &id);
    if (!path) return 0;
    std::vector<uint8_t> again = Pictorion::EncodePathResource(*path, type, id);
    auto back = Pictorion::DecodePathResource(again.data(), again.size(), &type, &id);
    if (!back || back->GetSteps() != path->GetSteps() || back->GetLoop() != path->GetLoop() ||
        back->GetPingPong() != path->GetPingPong())
        std::abort();
    bool end = false;
    // The end flag isn't consulted, so stepping continues after it is set.
    for (int tick = 0; tick < 300; ++tick)
        path->NextStep(&end);
    int32_t offset = 0;
    // Includes both extremes of the unsigned range.
    for (uint32_t ms : {0u, 49u, 50u, 1000u, path->GetDuration(), 0xFFFFFFFFu}) {
        path->PositionAt(ms, false, &offset, &end);
        path->PositionAt(ms, true, &offset, &end);
    }
    return 0;
}
