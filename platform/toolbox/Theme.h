#pragma once
// The one place that defines how the interface looks: its colours and its
// metrics. Window frames, the desktop, the menu bar strip and the framework's
// controls all read them from here.

#include "platform/gfx/Geometry.h"
#include "platform/gfx/PixelFormat.h"

namespace plat {
class GraphicsPort;
}

namespace plat::theme {

// Colours: soft and friendly, with enough contrast to read.
inline constexpr RGB kDesktop{122, 172, 222};       // sky blue
inline constexpr RGB kFrame{58, 66, 92};            // slate outline of every window
inline constexpr RGB kTitleActive{255, 206, 84};    // sunny yellow
inline constexpr RGB kTitleInactive{216, 218, 224}; // cloud grey
inline constexpr RGB kTitleTextActive{40, 44, 64};
inline constexpr RGB kTitleTextInactive{124, 128, 140};
inline constexpr RGB kContent{255, 255, 255};
inline constexpr RGB kCloseBox{236, 88, 88}; // tomato red
inline constexpr RGB kCloseBoxPressed{176, 48, 48};
inline constexpr RGB kZoomBox{102, 196, 112}; // leaf green
inline constexpr RGB kBoxInactive{184, 188, 198};
inline constexpr RGB kGrowMarks{136, 142, 160};
inline constexpr RGB kMenuBar{250, 250, 252};
inline constexpr RGB kMenuBarLine{58, 66, 92};
inline constexpr RGB kMenuText{40, 44, 64};
inline constexpr RGB kMenuTextDisabled{160, 164, 176};
inline constexpr RGB kMenuHilite{255, 206, 84}; // the chosen title and item, sunny yellow
inline constexpr RGB kMenuBackground{255, 255, 255};
inline constexpr RGB kMenuSeparator{216, 218, 224};

// Controls.
inline constexpr RGB kButtonFace{236, 240, 250};
inline constexpr RGB kButtonFacePressed{255, 206, 84};
inline constexpr RGB kButtonEdge{58, 66, 92};
inline constexpr RGB kControlText{40, 44, 64};
inline constexpr RGB kControlTextDisabled{160, 164, 176};
inline constexpr RGB kDefaultRing{102, 196, 112}; // leaf green
inline constexpr RGB kCheckInk{58, 66, 92};
inline constexpr RGB kScrollTrack{226, 230, 238};
inline constexpr RGB kScrollArrow{200, 214, 240};
inline constexpr RGB kScrollThumb{122, 172, 222};
inline constexpr RGB kListFrame{58, 66, 92};
inline constexpr RGB kListFrameInactive{184, 188, 198};
inline constexpr RGB kFocusRing{122, 172, 222};        // sky blue
inline constexpr RGB kListSelection{255, 206, 84};     // sunny yellow
inline constexpr RGB kListSelectionInactive{216, 218, 224};
inline constexpr RGB kListHeader{236, 240, 250};
inline constexpr RGB kListHeaderSorted{200, 214, 240};

// Metrics in pixels.
inline constexpr int kFrameWidth = 1;           // the outline around every framed window
inline constexpr int kTitleBarHeight = 20;      // document and movable dialog windows
inline constexpr int kSmallTitleBarHeight = 14; // floating windows
inline constexpr int kBoxSize = 12;             // close and zoom boxes in a title bar
inline constexpr int kSmallBoxSize = 9;
inline constexpr int kBoxInset = 6;     // from the title bar's ends
inline constexpr int kDialogRing = 2;   // the coloured ring of a dialog frame
inline constexpr int kGrowBoxSize = 15; // the grip in a resizable window's corner
inline constexpr int kTitleFont = 104;  // the theme font of window titles
inline constexpr int kControlFont = 0;  // the theme font of control texts
inline constexpr int kMenuFont = 0;     // the theme font of menu titles and items
inline constexpr int kMenuBoldFont = 4; // and of bold items
inline constexpr int kMenuItemHeight = 18;
inline constexpr int kMenuSeparatorHeight = 8;
inline constexpr int kMenuTitlePadding = 10; // either side of a title in the bar
inline constexpr int kMenuItemPadding = 22;  // before an item's text: room for its mark
inline constexpr int kMenuMinWidth = 120;
inline constexpr int kCheckBoxSize = 12;   // the box of check and radio buttons
inline constexpr int kDefaultRingWidth = 3; // around the default push button
inline constexpr int kScrollArrowLength = 16;
inline constexpr int kScrollThumbMinLength = 16;
inline constexpr int kFocusRingWidth = 2;

// The grip of a resizable window: three short diagonal strokes in the
// corner box (the box's own coordinates of the port).
void drawGrowIcon(GraphicsPort& port, const Rect& box);
// A check box's square in its face and edge colours, with its tick when
// ticked (the port's local coordinates).
void drawCheckBox(GraphicsPort& port, const Rect& box, bool ticked, RGB face, RGB edge);
// The one-pixel frame of a list box just inside the rectangle, dimmed when
// the list is inactive.
void drawListBoxFrame(GraphicsPort& port, const Rect& r, bool active);
// The keyboard focus ring, kFocusRingWidth wide, just inside the rectangle.
void drawFocusRing(GraphicsPort& port, const Rect& r);

} // namespace plat::theme
