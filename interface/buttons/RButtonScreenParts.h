#pragma once
// The real parts screens and panels are built from: hot-spot lists and
// buttons from button records. The application installs them
// (SetScreenParts) when it makes the main window.

#include "interface/modules/RScreenParts.h"

namespace Pictorion {

class RButtonScreenParts final : public RScreenParts {
  public:
    std::unique_ptr<RHotSpotList> NewHotSpotList(CListener* owner) override;
    RButtonArray LoadButtonsFromQVK(CListener* listener, RHotSpotList* list, int16_t* count,
                                    int16_t id, uint32_t spriteFlags) override;
};

// The program's one set.
RButtonScreenParts& ButtonScreenParts();

} // namespace Pictorion
