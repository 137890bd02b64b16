#pragma once
// What moving and mirroring page objects asks of the subsystems above the
// media driver: the current page and its selected object (application
// shell), the easel's object frames (paint zone), placing a movie object's
// movie (movies) and mirroring a vector-graphic object's movie (Flash
// movies). The application installs them; tests install doubles. Without
// them objects only move and the stage is invalidated.

#include "framework/global/NeighbourServices.h"
#include "framework/graphics/rects.h"
#include "vdriver/PictureServices.h"

#include <cstdint>

namespace Pictorion {

// How a movie's placement is stored in its page object's packed word.
struct RMoviePlacement {
    uint8_t placement = 0;
    int32_t position = 0;
    uint8_t flags = 0;
};

class RPathObjectServices {
  public:
    virtual ~RPathObjectServices() = default;
    // The page open in the paint zone, null when none.
    virtual RPageDataView* CurrentPageData() = 0;
    virtual RPageObjectView* SelectedObject() = 0;
    // The easel's frame maker while the easel is the current module.
    virtual RFrameMaker* FrameMaker() = 0;
    // Gives the movie object's movie a box of the rectangle's size at
    // origin 0 and attaches it at the rectangle.
    virtual void PlaceMovie(RPageObjectView* movieObject, const dcRect& r) = 0;
    // Toggles the horizontal mirroring of the movie (flag 1, no undo);
    // false when it cannot. When the movie has no owning object, *placement
    // gets the movie's placement and *unowned is set.
    virtual bool FlipMovie(FlashMovieRecord* movie, bool* unowned, RMoviePlacement* placement) = 0;
    // The picture canvas's drawing port, 0 when none.
    virtual uint16_t CanvasPort() { return 0; }
};

RPathObjectServices* SetPathObjectServices(RPathObjectServices* services);
RPathObjectServices* GetPathObjectServices();

// ---- moving and mirroring page objects ----

constexpr uint32_t kMovieObjectType = 0x744D4F56; // "tMOV"

// Gives the object the rectangle (two packed points) and brings the stage,
// the object's frame and a movie's placement along.
void MovePageObjectTo(RPageObjectView* object, int32_t topLeft, int32_t bottomRight);
// Moves both corners by the packed move.
void MovePageObjectBy(RPageObjectView* object, int32_t move);
// Moves the object so that its rectangle's centre lands on the point.
void MovePageObjectCentreTo(RPageObjectView* object, int32_t centre);
// Mirrors a vector-graphic object horizontally; false for other objects.
bool FlipPageObject(RPageObjectView* object);

} // namespace Pictorion
