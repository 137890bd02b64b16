#include "framework/drawing/tPoly.h"

#include "framework/drawing/dcDraw.h"
#include "framework/graphics/dcGlobals.h"
#include "framework/graphics/ports.h"

namespace Pictorion {

namespace {

// Makes the port current while it lives.
class OnPort {
  public:
    explicit OnPort(uint16_t port) : previous_(dcGetPort()), ok_(dcSetPort(port) != -1) {}
    ~OnPort() { dcSetPort(previous_); }
    bool ok() const { return ok_; }

  private:
    uint16_t previous_;
    bool ok_;
};

} // namespace

int32_t tPoly::Fill(dcColor color, uint16_t mode) {
    OnPort on(port_);
    if (!on.ok()) return dcErrNoPort;
    return dcFillPolygon(points_.data(), points_.size(), color, mode);
}

int32_t tPoly::Stroke(dcColor color) {
    OnPort on(port_);
    if (!on.ok()) return dcErrNoPort;
    if (points_.empty()) return 0;
    const dcColor previous = dcSetPenColor(color);
    int32_t result = dcMoveTo(points_[0].x, points_[0].y);
    for (size_t i = 1; i <= points_.size() && result == 0; ++i) {
        const dcPoint& p = points_[i % points_.size()];
        result = dcLineTo(p.x, p.y);
    }
    dcSetPenColor(previous);
    return result;
}

} // namespace Pictorion
