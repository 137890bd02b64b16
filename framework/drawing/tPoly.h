#pragma once
// A polygon drawn into a port: points added one by one, then filled or
// stroked, closed, on that port; the port that was current is current again
// afterwards.

#include "framework/graphics/dcColor.h"
#include "framework/graphics/rects.h"

#include <cstdint>
#include <vector>

namespace Pictorion {

class tPoly {
  public:
    explicit tPoly(uint16_t port = 0) : port_(port) {}

    void SetPort(uint16_t port) { port_ = port; }
    uint16_t Port() const { return port_; }
    void AddPoint(int16_t x, int16_t y) { points_.push_back({x, y}); }
    // Filled in a colour with a transfer mode; 0 or the drawing layer's code.
    int32_t Fill(dcColor color, uint16_t mode);
    // The outline in the port's pen, in a colour.
    int32_t Stroke(dcColor color);
    void Clear() { points_.clear(); }
    size_t Count() const { return points_.size(); }

  private:
    uint16_t port_;
    std::vector<dcPoint> points_;
};

} // namespace Pictorion
