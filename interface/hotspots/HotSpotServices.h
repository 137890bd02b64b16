#pragma once
// What hot-spot lists and popups read and ask of the program around them: the paint
// zone's interaction record, the program-wide cursor colour, the hover-
// suspension count, and a host (installed by the application) for the main
// window, the paint screen, the mouse button and the text panel. Without a
// host there is no main window and no paint screen, and the mouse button is
// read from the event layer.

#include "framework/graphics/dcColor.h"

#include <cstdint>

namespace Pictorion {

class CListener;
class IEaselView;
class RHotSpotItem;
class RHotSpotList;

// The paint zone's interaction record, shared with the hot-spot lists.
struct RInteractionRecord {
    // On: items re-check hover and cursor when they become active or not.
    uint8_t hoverRecheck = 1;
    // Above 0 no hot-spot list changes the cursor.
    int16_t cursorHold = 0;
    // The alternate cursor set (message 105 of a list writes it).
    uint8_t alternateCursors = 0;
};
RInteractionRecord& GetInteractionRecord();

// The colour the hot-spot cursors are tinted with: black until the paint
// zone sets another.
dcColor GetCursorColor();
void SetCursorColor(dcColor color);

// While the hover-suspension count is above 0 the lists do not follow the
// pointer. The application keeps the count; until it installs its reader
// the count is 0.
using RHoverSuspensionReader = int16_t (*)();
void SetHoverSuspensionReader(RHoverSuspensionReader reader);
int16_t HoverSuspensionCount();

class RHotSpotHost {
  public:
    virtual ~RHotSpotHost() = default;
    // The main window, which re-checks hover and cursor on message 55 (the
    // mouse in the tag); none before it exists.
    virtual CListener* MainWindow() = 0;
    virtual bool IsMouseButtonDown() = 0;
    // The current screen when it is the paint screen, its hot-spot list and
    // its canvas item (whose hover cursor is the cursor over the canvas).
    virtual IEaselView* CurrentPaintScreen() = 0;
    virtual RHotSpotList* PaintScreenHotSpots(IEaselView* paintScreen) = 0;
    virtual RHotSpotItem* CanvasHotSpotItem(IEaselView* paintScreen) = 0;
    // The text panel takes its messages 240-242 at the release.
    virtual bool IsTextPanel(CListener* listener) = 0;
    // A notice to the application (5580: a popup menu is about to show).
    virtual void NotifyApplication(uint32_t message) = 0;
};
// The installed host (NULL: none); answers the one it replaced.
RHotSpotHost* SetHotSpotHost(RHotSpotHost* host);
RHotSpotHost* GetHotSpotHost();

// Through the host, with the answers above without one.
CListener* HotSpotMainWindow();
bool HotSpotMouseButtonDown();
bool HotSpotIsTextPanel(CListener* listener);
void HotSpotNotifyApplication(uint32_t message);

} // namespace Pictorion
