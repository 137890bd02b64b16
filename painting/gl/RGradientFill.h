#pragma once
// Pictorion::RGradientFill (tool id 118, "FillGradient"): fills the clicked
// area with a colour gradient drawn with OpenGL into the fill image. The
// gradients are records of the "grad" resource 21300; the fill resource id
// picks one (21300 the first). While the button is held the gradient
// follows the pointer: a radial one puts its centre colour under it, a
// linear one moves its middle there.

#include "painting/fill/RFill.h"

#include <array>
#include <memory>
#include <vector>

namespace swf {
class swfOpenGLRenderingContext;
}

namespace Pictorion {

// One stop: its position (0-100, percent of the way out) and its colour,
// not premultiplied.
struct tGradStop {
    uint16_t position = 0;
    uint8_t red = 0, green = 0, blue = 0, alpha = 0;
};

struct tGradient {
    static constexpr uint16_t kRadial = 0, kVertical = 1, kHorizontal = 2;
    uint16_t kind = 0;
    std::vector<tGradStop> stops;
};

// The records of a "grad" resource, big-endian: kind and stop count, then
// 6 bytes a stop. A record whose stops run past the data ends the list.
std::vector<tGradient> ParseGradients(const uint8_t* data, size_t size);

// The rings of a radial gradient: up to 8 stops, a ring of 36 points for
// each stop after the first.
struct RGradCircle {
    static constexpr int kMaxStops = 8;
    static constexpr int kRingPoints = 36;
    struct Point {
        float x = 0, y = 0;
    };
    virtual ~RGradCircle() = default;

    // The box and centre of the filled area, the rings' radius and stops.
    void SetUp(const dcRect& box, const tGradient& gradient);
    // The rings for the pointer p (mask coordinates): every ring but the
    // last leans from the centre towards p by 1 - its position.
    void Layout(Point p);

    dcRect box{};
    Point centre;
    Point pointer;
    int16_t ringCount = 0;
    std::array<tGradStop, kMaxStops> stops{};
    Point rings[kMaxStops][kRingPoints];
    float radius = 0;
};

class RGradientFill : public RFill {
  public:
    static constexpr uint32_t kToolId = 118;
    static constexpr uint32_t kGradientType = 0x67726164; // 'grad'
    static constexpr int16_t kGradientResource = 21300;

    RGradientFill();
    ~RGradientFill() override;

    // The fill's; the gradients loaded; the geometry made. 888.
    int32_t BeginUse(int32_t port, int32_t second, memObject* clipRegion) override;
    // Buffers, flood, the radial geometry, the gradient and the composite.
    int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override;
    // The fill's, then the context bound to the fill image.
    bool AllocateFillBuffers() override;
    void FreeFillBuffers() override;
    // Draws the gradient for the pointer into the fill image; where it
    // cannot be drawn the image is the canvas as it was.
    void RenderFill(int32_t point) override;

    // The gradient index follows the fill resource id.
    void SetFillResource(int16_t id) { RFill::SetFillResource(id); }
    int16_t GradientIndex() const { return int16_t(mFillResource - kGradientResource); }
    // The chosen gradient, or NULL when it cannot be drawn: no such record,
    // a kind above 2, or a radial one of fewer than 2 or more than 8 stops.
    const tGradient* ChosenGradient() const;
    const std::vector<tGradient>& Gradients() const { return mGradients; }
    const RGradCircle* Circle() const { return mCircle.get(); }

  private:
    // The gradient into the fill image; false when none could be drawn.
    bool renderGradient(int32_t point);
    void drawRadial(const RGradCircle::Point& p);
    void drawLinear(const tGradient& gradient, const RGradCircle::Point& p);

    dcRect mLocalRect{};
    std::unique_ptr<swf::swfOpenGLRenderingContext> mContext;
    std::vector<tGradient> mGradients;
    std::unique_ptr<RGradCircle> mCircle;
};

} // namespace Pictorion
