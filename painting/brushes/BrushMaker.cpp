/*
 * Turns a tool id known at run time into a new brush object of the matching class, owned by the
 * caller. MakeRealMediaBrush settles the ids with a class of their own in its switch; the rest go
 * to two helpers for the numbered brushes, whose number is a template argument. The helpers
 * compare the id with each number in a compile-time list and build the one that matches. An id
 * that nothing matches comes back as null.
 */
#include "painting/brushes/BrushMaker.h"

#include "painting/brushes/RAirbrush.h"
#include "painting/brushes/RBlurBrush.h"
#include "painting/brushes/RBristleBrush.h"
#include "painting/brushes/RChalk.h"
#include "painting/brushes/RColorizeBrush.h"
#include "painting/brushes/RCrayon.h"
#include "painting/brushes/RCustomVoiceBrush.h"
#include "painting/brushes/RCustomBrush.h"
#include "painting/brushes/RDrippy.h"
#include "painting/brushes/RExtrusionBrush.h"
#include "painting/brushes/RGreyscaleBrush.h"
#include "painting/brushes/RMarker.h"
#include "painting/brushes/RRealBrush.h"
#include "painting/brushes/RSmearBrush.h"
#include "painting/brushes/RTouchless.h"

#include <utility>

namespace Pictorion {

namespace {

// A template argument must be a constant, so the fold writes out one comparison for each list
// entry. Ids + 4 is both the tool id and the brush's number: id 7 matches entry 3 and makes
// RNumberedCustomBrush<7>.
template <uint32_t... Ids>
std::unique_ptr<RTool> customBrush(int16_t toolId, std::integer_sequence<uint32_t, Ids...>) {
    std::unique_ptr<RTool> tool;
    ((toolId == int16_t(Ids + 4) ? void(tool = std::make_unique<RNumberedCustomBrush<Ids + 4>>())
                                 : void()),
     ...);
    return tool;
}

// The voice brushes (45-54) and the hands-free brushes (55-64).
template <int... N>
std::unique_ptr<RTool> voiceBrush(int16_t toolId, std::integer_sequence<int, N...>) {
    // Unlike the custom brushes, these are numbered from 1 within their own run: id 47 gives
    // RNumberedVoiceBrush<3>, and id 57 gives RNumberedTouchless<3>.
    std::unique_ptr<RTool> tool;
    ((toolId == int16_t(N + 45) ? void(tool = std::make_unique<RNumberedVoiceBrush<N + 1>>())
      : toolId == int16_t(N + 55) ? void(tool = std::make_unique<RNumberedTouchless<N + 1>>())
                                  : void()),
     ...);
    return tool;
}

} // namespace

std::unique_ptr<RTool> MakeRealMediaBrush(int16_t toolId) {
    switch (toolId) {
    case RRealBrush::kToolId:
        return std::make_unique<RRealBrush>();
    case RAirbrush::kToolId:
        return std::make_unique<RAirbrush>();
    case RBristleBrush::kToolId:
        return std::make_unique<RBristleBrush>();
    case RExtrusionBrush::kToolId:
        return std::make_unique<RExtrusionBrush>();
    case RDrippy::kToolId:
        return std::make_unique<RDrippy>();
    case RSmearBrush::kToolId:
        return std::make_unique<RSmearBrush>();
    case RBlurBrush::kToolId:
        return std::make_unique<RBlurBrush>();
    case RGreyscaleBrush::kToolId:
        return std::make_unique<RGreyscaleBrush>();
    case RColorizeBrush::kToolId:
        return std::make_unique<RColorizeBrush>();
    case RChalk::kToolId:
        return std::make_unique<RChalk>();
    case RCrayon::kToolId:
        return std::make_unique<RCrayon>();
    case RMarker::kToolId:
        return std::make_unique<RMarker>();
    default:
        // Two runs of ten ids fill this range exactly, so the list of 10 must change along with
        // the bounds.
        if (toolId >= 45 && toolId <= 64)
            return voiceBrush(toolId, std::make_integer_sequence<int, 10>());
        // Every id still unmatched ends here, unknown ones too. The list of 16 covers 4 to 19, so
        // 20 gives null.
        return customBrush(toolId, std::make_integer_sequence<uint32_t, 16>());
    }
}

} // namespace Pictorion
