#pragma once
// Vector painting of the tools into a port's own pixels, over only the part
// a stroke or dab can touch: the context loads and writes back that
// rectangle (grown for anti-aliasing) instead of the whole canvas, so one
// step of a stroke costs what it paints. Drawing coordinates are the
// port's logical ones, y down: a canvas point (x, y) is the top-left corner
// of its pixel, as the tools' bitmap contexts map it. What is drawn is
// clipped to the port's clip region and written back when the area ends.

#include "framework/graphics/rects.h"
#include "framework/memory/memObject.h"

#include <cstdint>
#include <memory>

namespace plat {
class VectorContext;
}

namespace Pictorion {

class RToolVectorArea {
  public:
    // Over the rectangle (the port's logical coordinates) of a 32-bit port;
    // empty when the port has no 32-bit pixels or the rectangle misses them.
    RToolVectorArea(uint16_t port, const dcRect& bounds);
    // Writes what was drawn back into the port.
    ~RToolVectorArea();
    RToolVectorArea(const RToolVectorArea&) = delete;
    RToolVectorArea& operator=(const RToolVectorArea&) = delete;

    explicit operator bool() const { return context_ != nullptr; }
    plat::VectorContext* operator->() const { return context_.get(); }
    plat::VectorContext* get() const { return context_.get(); }

  private:
    std::unique_ptr<plat::VectorContext> context_;
};

// A tool's drawing port made current with the tool's clip region
// installed (the port's own clip kept in the saved region) for the scope;
// the clip and the previous port come back at its end. Inactive, it does
// nothing: DrawLine has done it for the dabs it paints.
class RToolPortScope {
  public:
    RToolPortScope(bool active, uint16_t port, memObject* clip, memObject* saved);
    ~RToolPortScope();
    RToolPortScope(const RToolPortScope&) = delete;
    RToolPortScope& operator=(const RToolPortScope&) = delete;

  private:
    bool active_;
    memObject* saved_;
    uint16_t previous_ = 0;
};

// The rectangle grown by `by` on every side.
dcRect GrowRect(const dcRect& r, int by);

} // namespace Pictorion
