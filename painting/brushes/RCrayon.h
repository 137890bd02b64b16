#pragma once
// Pictorion::RCrayon (tool 101, "Crayon"): a waxy dab that covers only
// about one pixel in six under its pad each time, so strokes build up
// where they overlap; over a texture the paper's grain decides how much
// of the colour each pixel takes. No shadow, glint, jitter or smear. Its
// stroke cursor is 'tCUR' 10001.

#include "painting/brushes/RRealMedia.h"

namespace Pictorion {

class RCrayon : public RRealMedia {
  public:
    static constexpr uint32_t kToolId = 101;
    static constexpr int16_t kIconId = 0;
    static constexpr int16_t kCursorId = 10001;
    // The texture's bytes are lifted by this much over the paper.
    static constexpr int kTextureLift = 96;
    // One covered pixel in this many takes the colour at a dab.
    static constexpr int kOneIn = 6;

    RCrayon() : RRealMedia(kToolId, kIconId) {}

    int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override;
    void Draw(int32_t dx, int32_t dy, memObject* updateRegion) override;
    void DrawCursorExtras(plat::VectorContext* context) override {
        DrawStyledCursorExtras(context);
    }
};

} // namespace Pictorion
