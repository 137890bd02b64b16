#pragma once
// Pictorion::RBubbleCleaner: the bubble clean-up, an animated wipe of the
// whole picture that the easel runs from its bubble button. The easel
// makes one through the installed maker, starts it with the canvas
// rectangle and a start point, asks whether it is busy, and deletes it
// when the clean-up ends (its end message 1333). Until the brushes and
// effects bring a real cleaner the maker makes none, so the clean-up ends
// at once.

#include "framework/graphics/rects.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Pictorion {

class CListener;

class RBubbleCleaner {
  public:
    virtual ~RBubbleCleaner() = default;
    // While set, the easel ignores every message.
    virtual bool IsBusy() const = 0;
    // Starts over the rectangle: 0 when started.
    virtual int16_t Start(const dcRect& canvas) = 0;
    // Where the bubbles come from.
    virtual void SetStartPoint(dcPoint point) = 0;
};

// Makes the cleaner for an easel (its listener); none when it cannot.
using RBubbleCleanerMaker = std::function<std::unique_ptr<RBubbleCleaner>(CListener& easel)>;
// Installs a maker (empty: the default, which makes none); answers the
// previous one.
RBubbleCleanerMaker SetBubbleCleanerMaker(RBubbleCleanerMaker maker);
std::unique_ptr<RBubbleCleaner> MakeBubbleCleaner(CListener& easel);

} // namespace Pictorion
