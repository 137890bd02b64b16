#pragma once
// The cursor part of the event loop's services, over the graphics layer's
// cursor calls and the image-cursor manager. The menu layer's services
// derive from it (or forward to it) so that the loop reaches both.

#include "framework/events/wkxLoopServices.h"

class wkxCursorServices : public wkxLoopServices {
  public:
    bool imageCursorShown() const override;
    void showStandardArrow() override;
    wkxCursorRef currentCursor() const override;
    bool arrowIsCurrent() const override;
    void setArrowCursor(uint16_t options) override;
    void setCursor(wkxCursorRef cursor, uint16_t options) override;
    void resetCursor() override;
};
