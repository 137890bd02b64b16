#pragma once
// A page drawn as the child sees it into a scratch port of the canvas's
// size, for the picture's export and printing. The port covers the canvas
// rectangle; 0 when it could not be made.

#include "documents/pages/PageHandles.h"
#include "documents/pages/RPageData.h"
#include "framework/global/globals.h"
#include "vdriver/ShellServices.h"

#include <cstdint>

namespace Pictorion {

struct DrawnPage {
    explicit DrawnPage(RPageData& page)
        : canvas(GetAppCanvasRect()), port(NewOffscreenPortForRect(canvas, 32, nullptr, 0)) {
        if (port) page.DrawPage(port, false, false);
    }
    ~DrawnPage() {
        if (port) DisposeLockedPort(port);
    }
    DrawnPage(const DrawnPage&) = delete;
    DrawnPage& operator=(const DrawnPage&) = delete;

    dcRect canvas;
    uint16_t port;
};

} // namespace Pictorion
