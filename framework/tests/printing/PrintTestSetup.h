#pragma once
// What the print tests' sessions are made with: a fake CUPS, one
// resolution and a small 200 x 100 point sheet with 10-point margins.

#include "platform/print/PrintSession.h"

inline plat::PrintSessionOptions smallSheetOptions(plat::Spawner* cups) {
    plat::PrintSessionOptions o;
    o.spawner = cups;
    o.resolutions = {{72, 72}};
    o.paper = {"Test", 200, 100};
    o.paper.marginLeft = o.paper.marginTop = o.paper.marginRight = o.paper.marginBottom = 10;
    return o;
}
