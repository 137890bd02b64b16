/*
 * Lets a print job's page serve as a graphics port. Set-up takes the page context, depth and
 * rectangle from the job's session, and later calls work on that context's surface. Reading a
 * pixel and scrolling only report an error. Locks nest: while a page is open, the outermost pair
 * saves and restores the page's clip.
 */
#include "framework/graphics/dcGlobals.h"
#include "framework/graphics/dcPort.h"
#include "framework/graphics/dcPrintJob.h"
#include "framework/graphics/regions.h"

dcPrinterPort::~dcPrinterPort() {
    context_.reset();
    // The job's link to its printer port is cleared so that it does not outlive the port.
    if (job_) job_->printerPort = 0;
}

int32_t dcPrinterPort::setUp(dcPrintJob* job) {
    kind_ = dcKindPrinter;
    pageOpen_ = false;
    if (!job || !job->session || job->session->sessionError() != 0) return dcErrCannotMake;
    plat::GraphicsPort* context = job->session->pageContext();
    if (!context) return dcErrCannotMake;
    if (job->session->blackAndWhite()) {
        depth_ = 1;
        return dcErrNoPixelAccess;
    }
    world_ = context;
    depth_ = uint16_t(context->depth());
    const plat::Rect b = context->portRect();
    portRect_ = {int16_t(b.left), int16_t(b.top), int16_t(b.right), int16_t(b.bottom)};
    offset_ = {portRect_.left, portRect_.top};
    recomputeScale();
    job_ = job;
    // The clip starts at zero whatever the page's origin: a page of (-18, -18, 594, 774) gives
    // offset (-18, -18) and clip (0, 0, 612, 792).
    return rgnSetRect(clip_, {0, 0, int16_t(b.width()), int16_t(b.height())});
}

dcColor dcPrinterPort::getPixel(int16_t, int16_t) {
    dcSetLastError(dcErrNoPort);
    return dcColorBlack;
}

int32_t dcPrinterPort::lock() {
    if (lockCount_ == 0 && pageOpen_) {
        savedClip_ = world_->clip();
        clipApplied_ = false;
    }
    if (lockCount_ < UINT16_MAX) ++lockCount_;
    return 0;
}

int32_t dcPrinterPort::unlock() {
    if (lockCount_ == 0) return 0;
    if (--lockCount_ == 0 && pageOpen_) world_->setClip(savedClip_);
    return lockCount_;
}

plat::Surface* dcPrinterPort::pixMap() {
    return world_ ? &world_->surface() : nullptr;
}

int32_t dcPrinterPort::scrollRect(const dcRect&, int16_t, int16_t, memObject*) {
    return dcErrNoPort;
}

int32_t dcPrinterPort::makeCGContext(plat::VectorContext** out) {
    if (!world_) return dcErrCannotMake;
    context_ = plat::VectorContext::open(world_->surface(), world_->area(), nullptr);
    if (!context_) return dcErrCannotMake;
    *out = context_.get();
    return 0;
}

int32_t dcPrinterPort::endCGContext(plat::VectorContext* context) {
    // Only the context still held from makeCGContext can be ended; another pointer leaves it open.
    if (!context || context != context_.get()) return dcErrCannotMake;
    context_->flush();
    context_.reset();
    return 0;
}
