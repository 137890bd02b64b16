#include "framework/graphics/ports.h"

#include "framework/graphics/dcGlobals.h"
#include "framework/graphics/dcPrintJob.h"

#include <new>

namespace {

dcMouseSource gMouse = nullptr;
dcMouseTracker gTracker = nullptr;

// Makes, files and sets up a port; with `reset` also gives it its first
// colours and pen while it is current for a moment.
template <class P, class SetUp> uint16_t newPort(SetUp setUp, bool reset) {
    dcGlobals& g = dcGetGlobals();
    P* port = new (std::nothrow) P();
    if (!port) {
        dcSetLastError(dcErrCannotMake);
        return 0;
    }
    if (int32_t e = port->initError()) {
        delete port;
        dcSetLastError(e);
        return 0;
    }
    const uint16_t index = dcTableAdd(g.ports, port);
    if (!index) {
        delete port;
        dcSetLastError(dcErrCannotMake);
        return 0;
    }
    auto fail = [&](int32_t code) {
        delete port;
        dcTableRemove(g.ports, index);
        dcSetLastError(code);
        return uint16_t(0);
    };
    if (int32_t e = setUp(*port)) return fail(e);
    if (reset) {
        const uint16_t previous = g.currentPort;
        g.currentPort = index;
        const int32_t e = port->reset();
        g.currentPort = previous;
        if (e != 0) return fail(dcErrCannotMake);
    }
    dcSetLastError(0);
    return index;
}

} // namespace

dcPort* dcPortAt(uint32_t index) {
    return dcGetGlobals().ports.at(index);
}

dcPort* dcCurrentPort() {
    dcPort* port = dcPortAt(dcGetGlobals().currentPort);
    if (!port) dcSetLastError(dcErrNoPort);
    return port;
}

uint16_t dcNewMemoryPort(int16_t width, int16_t height, uint16_t depth, memObject* pixels,
                         uint32_t rowBytes) {
    if (depth == 0 || depth == 0xFFFF) {
        depth = dcGetGlobals().defaultDepth;
        if (depth == 0) depth = 32; // before graphics start-up
    }
    return newPort<dcMemoryPort>(
        [&](dcMemoryPort& p) {
            return p.setUp(width, height, depth, pixels, rowBytes) ? dcErrCannotMake : 0;
        },
        true);
}

uint16_t dcNewWindowPort(const dcRect& r, plat::GraphicsPort* windowPort) {
    if (!windowPort) {
        dcSetLastError(dcErrCannotMake);
        return 0;
    }
    return newPort<dcWindowPort>([&](dcWindowPort& p) { return p.setUp(r, windowPort); }, true);
}

uint16_t dcNewPrinterPort(dcPrintJob* job) {
    if (!job || !job->open) {
        dcSetLastError(dcErrNoSession);
        return 0;
    }
    if (job->printerPort != 0) {
        dcSetLastError(dcErrJobHasPort);
        return 0;
    }
    uint16_t index = newPort<dcPrinterPort>([&](dcPrinterPort& p) { return p.setUp(job); }, false);
    if (index) job->printerPort = index;
    return index;
}

int32_t dcDisposePort(uint16_t index) {
    dcGlobals& g = dcGetGlobals();
    dcPort* port = dcPortAt(index);
    if (!port || index == g.currentPort) return dcSetLastError(dcErrNoPort);
    if (port->lockCount() != 0) return dcSetLastError(dcErrPortLocked);
    delete port;
    dcTableRemove(g.ports, index);
    return dcSetLastError(0);
}

int32_t dcLockPort(uint16_t index) {
    dcPort* port = dcPortAt(index);
    if (!port) return dcSetLastError(dcErrNoPort);
    return dcSetLastError(port->lock());
}

int32_t dcUnlockPort(uint16_t index) {
    dcGlobals& g = dcGetGlobals();
    dcPort* port = dcPortAt(index);
    if (!port) return dcSetLastError(dcErrNoPort);
    if (port->lockCount() == 0) return dcSetLastError(dcErrPortNotLocked);
    port->unlock();
    if (index == g.currentPort && port->lockCount() == 0) g.currentPort = 0;
    return dcSetLastError(0);
}

int32_t dcSetPort(uint16_t index) {
    dcGlobals& g = dcGetGlobals();
    const uint16_t previous = g.currentPort;
    if (index == previous || index == 0) {
        g.currentPort = index;
        dcSetLastError(0);
        return previous;
    }
    dcPort* port = dcPortAt(index);
    if (!port) {
        dcSetLastError(dcErrNoPort);
        return -1;
    }
    if (port->lockCount() == 0) {
        dcSetLastError(dcErrPortNotLocked);
        return -1;
    }
    g.currentPort = index;
    dcSetLastError(0);
    return previous;
}

uint16_t dcGetPort() {
    return dcGetGlobals().currentPort;
}

int32_t dcGetPortDepth() {
    dcPort* port = dcCurrentPort();
    if (!port) return dcErrNoPort;
    dcSetLastError(0);
    return port->world() ? port->world()->depth() : port->depth();
}

int32_t dcGetPortRect(dcRect* out) {
    dcPort* port = dcCurrentPort();
    if (!port) return dcErrNoPort;
    if (out) *out = port->portRect();
    return dcSetLastError(0);
}

int32_t dcSetPortRect(const dcRect& r) {
    dcPort* port = dcCurrentPort();
    if (!port) return dcErrNoPort;
    port->setPortRect(r);
    return dcSetLastError(0);
}

int32_t dcSetLogicalSize(int16_t width, int16_t height) {
    dcPort* port = dcCurrentPort();
    if (!port) return dcErrNoPort;
    port->setLogicalSize(width, height);
    return dcSetLastError(0);
}

int32_t dcSetOrigin(int16_t x, int16_t y) {
    dcPort* port = dcCurrentPort();
    if (!port) return dcErrNoPort;
    port->setOrigin(x, y);
    return dcSetLastError(0);
}

int32_t dcGetOrigin(dcPoint* out) {
    dcPort* port = dcCurrentPort();
    if (!port) return dcErrNoPort;
    if (out) *out = port->origin();
    return dcSetLastError(0);
}

int32_t dcBeginUpdate() {
    dcPort* port = dcCurrentPort();
    if (!port) return dcErrNoPort;
    return dcSetLastError(port->beginUpdate());
}

int32_t dcEndUpdate() {
    dcPort* port = dcCurrentPort();
    if (!port) return dcErrNoPort;
    return dcSetLastError(port->endUpdate());
}

int32_t dcLockPixels(dcPixelDescription* description) {
    dcPort* port = dcCurrentPort();
    if (!port) return dcErrNoPort;
    if (!description) return dcSetLastError(dcErrNoPixelAccess);
    return dcSetLastError(port->openPixels(*description));
}

int32_t dcUnlockPixels(dcPixelDescription* description) {
    dcPort* port = dcCurrentPort();
    if (!port) return dcErrNoPort;
    if (!description) return dcSetLastError(dcErrNoPixelAccess);
    return dcSetLastError(port->closePixels(*description));
}

plat::GraphicsPort* dcBeginGWorld(uint16_t index) {
    dcPort* port = dcPortAt(index);
    if (!port) {
        dcSetLastError(dcErrNoPort);
        return nullptr;
    }
    plat::GraphicsPort* world = port->beginQuickDraw();
    if (world) dcSetLastError(0);
    return world;
}

void dcEndGWorld(uint16_t index) {
    dcPort* port = dcPortAt(index);
    if (!port) {
        dcSetLastError(dcErrNoPort);
        return;
    }
    port->endQuickDraw();
}

plat::VectorContext* dcBeginCGContext(uint16_t index, bool flip, bool clip) {
    dcPort* port = dcPortAt(index);
    if (!port) {
        dcSetLastError(dcErrNoPort);
        return nullptr;
    }
    plat::VectorContext* context = nullptr;
    if (dcSetLastError(port->beginCGContext(&context, flip, clip)) != 0) return nullptr;
    return context;
}

int32_t dcEndCGContext(uint16_t index, plat::VectorContext* context) {
    dcPort* port = dcPortAt(index);
    if (!port) return dcSetLastError(dcErrNoPort);
    return dcSetLastError(port->endCGContext(context));
}

std::shared_ptr<const dcImage> dcGetCGImage(uint16_t index, bool premultiplied) {
    dcPort* port = dcPortAt(index);
    if (!port) {
        dcSetLastError(dcErrNoPort);
        return nullptr;
    }
    auto image = port->cgImage(premultiplied);
    if (image) dcSetLastError(0);
    return image;
}

void dcSetMouseSource(dcMouseSource source) {
    gMouse = source;
}

int32_t dcGetMouse(dcPoint* out) {
    dcPort* port = dcCurrentPort();
    if (!port) return dcErrNoPort;
    dcPoint p;
    if (!out || !gMouse || !gMouse(&p)) return dcSetLastError(dcErrNoPort);
    *out = p;
    return dcSetLastError(0);
}

void dcSetMouseTracker(dcMouseTracker tracker) {
    gTracker = tracker;
}

int32_t dcTrackMouseLocation(dcPoint* out, uint16_t* result) {
    dcPort* port = dcCurrentPort();
    if (!port) return dcErrNoPort;
    if (!gTracker || !port->world()) return dcSetLastError(dcErrNoPort);
    dcPoint p;
    uint16_t r = 0;
    const int32_t status = gTracker(port->world(), &p, &r);
    if (status == 0) {
        if (out) *out = p;
        if (result) *result = r;
    }
    return dcSetLastError(status);
}
