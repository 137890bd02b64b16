#pragma once
// Pictorion::RFrameMedia: what the movie and animation edit frames do to
// their object's media: play and stop it, step one frame, read and set its
// rectangle, and mirror an animation. The default one for an object works
// through the movie layer (movies) and the Flash layer (animations) the
// pages use; tests install a maker of fakes.

#include "framework/graphics/rects.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Pictorion {

class RPageObject;
class UndoRecord;

class RFrameMedia {
  public:
    virtual ~RFrameMedia() = default;
    virtual bool IsPlaying() = 0;
    virtual void Start() = 0;
    virtual void Stop() = 0;
    // One frame on or back (an animation wraps at its ends).
    virtual void StepForward() = 0;
    virtual void StepBack() = 0;
    // Whether it has more than one frame (a movie always has).
    virtual bool HasManyFrames() = 0;
    // The movie's rectangle, or the animation's bounds, on the stage.
    virtual dcRect GetRect() = 0;
    virtual void SetRect(const dcRect& r) = 0;
    // Toggles an animation's flip flag 1 or 2: the undo step that takes it
    // back, null when it cannot be flipped (nothing changed then).
    virtual std::unique_ptr<UndoRecord> Flip(int16_t flag) = 0;
};

using RFrameMediaMaker = std::function<std::unique_ptr<RFrameMedia>(RPageObject* object)>;
// Installs the maker (an empty one puts the default back); answers the
// previous one.
RFrameMediaMaker SetFrameMediaMaker(RFrameMediaMaker maker);
// The media of a movie or animation object; null for other kinds and for
// an object without its player or movie instance.
std::unique_ptr<RFrameMedia> MakeFrameMedia(RPageObject* object);

} // namespace Pictorion
