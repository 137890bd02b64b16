#pragma once
// The program's alert until its own skinned one: the text (title, a blank
// line, the message) in a system notice with the buttons of its kind, the
// labels looked up in the bundle's string table by their keywords.

#include "framework/global/NeighbourServices.h"

namespace Pictorion {

class RNoticeAlerts final : public RAlertService {
  public:
    int16_t RunAlert(const tString& text, int16_t kind, int32_t ignored, const tString* second,
                     int16_t first, int16_t last) override;
};

// The button labels and result codes of an alert kind: the kinds start-up
// shows, every other kind a lone "OK" answering 4.
struct RAlertButtons {
    const char* first;
    const char* second; // null: none
    int16_t firstCode, secondCode;
};
RAlertButtons AlertButtonsOf(int16_t kind);

} // namespace Pictorion
