#pragma once
// Clips the current graphics world to a rectangle while it lives and puts
// the world's clip back afterwards (controls use it while they draw).

#include "framework/graphics/rects.h"
#include "platform/gfx/Region.h"

#include <memory>

namespace plat {
class GraphicsPort;
}

class wkxRegion {
  public:
    explicit wkxRegion(const dcRect& r);
    virtual ~wkxRegion();
    wkxRegion(const wkxRegion&) = delete;
    wkxRegion& operator=(const wkxRegion&) = delete;

  private:
    plat::GraphicsPort* world_ = nullptr;
    std::unique_ptr<plat::Region> saved_;
};
