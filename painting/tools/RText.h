#pragma once
// Pictorion::RText, the tool that is current while the child types text on
// the picture. It paints nothing: a press only tells its listeners (the
// text panel) where the child clicked.

#include "painting/tools/RTool.h"

#include "framework/events/CBroadcaster.h"

namespace Pictorion {

class RText : public RTool, public CBroadcaster {
  public:
    static constexpr uint32_t kSenderId = 0x5458544C; // 'TXTL'
    // Broadcast on a press; the data is the point with y in the low 16
    // bits and x in the high 16 bits.
    static constexpr uint32_t kClickedMessage = 235;

    RText();
    ~RText() override;

    // Broadcasts the press point; the stroke flag stays clear.
    int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override;
    void MoveTo(int32_t, memObject*) override {}
    int16_t WantsUndo() override { return 0; }

    // The data word of the press message for a point.
    static uint32_t PackClick(int16_t x, int16_t y) { return uint32_t(uint16_t(x)) << 16 | uint16_t(y); }

  private:
    memObject* mRegion = nullptr;
};

} // namespace Pictorion
