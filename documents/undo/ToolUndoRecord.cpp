/*
 * Swaps a rectangle of the canvas and the background's stored record with the ones kept from
 * before a stroke. The pixels are first held in an offscreen port; settling compares them with the
 * pixels after the stroke, narrows rect_ to what changed and replaces the port by deflated rows. A
 * settled record has no snapshot, and its packed rows match rect_ exactly, which Apply relies on
 * to choose its path. Taking a new snapshot returns the record to the unsettled form.
 */
#include "documents/undo/ToolUndoRecord.h"

#include "documents/DocumentServices.h"
#include "documents/pages/PageHandles.h"
#include "documents/pages/RBitMapPageObject.h"
#include "documents/pages/RPage.h"
#include "framework/drawing/dcDraw.h"
#include "framework/global/globals.h"
#include "framework/graphics/ports.h"
#include "framework/memory/memory.h"
#include "vdriver/vdCore.h"

#include <zlib.h>

#include <cstring>

namespace Pictorion {

namespace {

// A new 32-bit port holding a copy of the rectangle of the port; 0 when
// none can be made.
uint16_t CopyOfRect(const dcRect& r, uint16_t port) {
    if (!port || rectIsEmpty(r)) return 0;
    const uint16_t copy = NewOffscreenPortForRect(r, 32, nullptr, 0);
    // A result other than 0 counts as failure, and the new port is released so that the caller
    // gets either a full copy or 0.
    if (copy && dcCopyBits(copy, port, r, r, 0) != 0) {
        DisposeLockedPort(copy);
        return 0;
    }
    return copy;
}

// The rows of a 32-bit surface within the rectangle (in its own
// coordinates), deflated at the fastest level: a stroke's area is mostly
// runs of a few colours. Empty when it cannot be deflated.
std::vector<uint8_t> Deflate(const plat::Surface& s, const plat::Rect& r) {
    const size_t rowBytes = size_t(r.width()) * 4;
    // Sized for the worst case at the start, so the output never has to grow between rows.
    std::vector<uint8_t> packed(compressBound(uLong(rowBytes * size_t(r.height()))));
    z_stream z{};
    if (deflateInit(&z, Z_BEST_SPEED) != Z_OK) return {};
    z.next_out = packed.data();
    z.avail_out = uInt(packed.size());
    int status = Z_OK;
    for (int y = r.top; y < r.bottom && status == Z_OK; ++y) {
        // Rows go in one at a time, cut to the rectangle at 4 bytes a pixel: a left edge of 10
        // starts at byte 40.
        z.next_in = const_cast<Bytef*>(s.row(y) + size_t(r.left) * 4);
        z.avail_in = uInt(rowBytes);
        // The last row finishes the stream. Only then can the status be Z_STREAM_END, and any
        // other outcome gives an empty result.
        status = deflate(&z, y + 1 == r.bottom ? Z_FINISH : Z_NO_FLUSH);
    }
    const bool ended = status == Z_STREAM_END;
    packed.resize(ended ? z.total_out : 0);
    deflateEnd(&z);
    // MemorySize counts the capacity, so the unused worst-case room is given back.
    packed.shrink_to_fit();
    return packed;
}

// The deflated rows back into a 32-bit surface of the rectangle's size.
bool Inflate(const std::vector<uint8_t>& packed, plat::Surface& s) {
    const size_t rowBytes = size_t(s.width()) * 4;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    z.next_in = const_cast<Bytef*>(packed.data());
    z.avail_in = uInt(packed.size());
    int status = Z_OK;
    for (int y = 0; y < s.height() && status == Z_OK; ++y) {
        z.next_out = s.row(y);
        z.avail_out = uInt(rowBytes);
        status = inflate(&z, Z_SYNC_FLUSH);
        // A row that is not filled while the stream still goes on means damaged data, and it ends
        // the loop.
        if (z.avail_out != 0 && status != Z_STREAM_END) status = Z_DATA_ERROR;
    }
    inflateEnd(&z);
    // Z_OK will do as well, since the last row can be full before inflate has read the end of the
    // stream.
    return status == Z_STREAM_END || status == Z_OK;
}

// The bounding rectangle, in the surfaces' coordinates, of the pixels
// where two surfaces of one size differ; empty when none do.
plat::Rect Difference(const plat::Surface& a, const plat::Surface& b) {
    const size_t rowBytes = size_t(a.width()) * 4;
    // The edges start crossed, so the first differing row sets them. If one row differs in columns
    // 10 to 19, left is 10 and right 20; a later row differing only at 5 moves left to 5 and keeps
    // right at 20. Each scan stops at the edge already found, as pixels inside it cannot widen the
    // result.
    int top = -1, bottom = 0, left = a.width(), right = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uint8_t *p = a.row(y), *q = b.row(y);
        if (std::memcmp(p, q, rowBytes) == 0) continue;
        if (top < 0) top = y;
        bottom = y + 1;
        int x = 0;
        while (x < left && std::memcmp(p + 4 * x, q + 4 * x, 4) == 0)
            ++x;
        left = std::min(left, x);
        x = a.width();
        while (x > right && std::memcmp(p + 4 * (x - 1), q + 4 * (x - 1), 4) == 0)
            --x;
        right = std::max(right, x);
    }
    if (top < 0) return {};
    return {left, top, right, bottom};
}

RBitMapPageObject* CurrentBackground() {
    RPage* page = GetCurrentPage();
    RPageData* data = page ? page->GetPageData() : nullptr;
    return data ? data->GetBackground() : nullptr;
}

} // namespace

ToolUndoRecord::ToolUndoRecord() {
    SetActionName(kToolUndoAction);
    if (RBitMapPageObject* background = CurrentBackground())
        backgroundCopy_ = CopyOfHandle(background->GetStoredRecord());
}

ToolUndoRecord::~ToolUndoRecord() {
    if (snapshot_) DisposeLockedPort(snapshot_);
    DropHandle(backgroundCopy_);
}

void ToolUndoRecord::TakeSnapshot(uint16_t port) {
    // The record's own port would be disposed of below before it could be copied.
    if (port == snapshot_) return;
    if (snapshot_) DisposeLockedPort(snapshot_);
    // Copies the area of rect_, so that has to be set first; an empty rectangle or a port of 0
    // leaves no snapshot.
    snapshot_ = CopyOfRect(rect_, port);
    settled_ = false;
    packed_ = {};
}

void ToolUndoRecord::SettleAgainst(const plat::Surface& after) {
    const plat::Surface* before = dcPortAt(snapshot_)->pixMap();
    // Comparing and deflating step 4 bytes a pixel over rows of equal length, so other surfaces
    // leave the snapshot as it is.
    if (!before || before->depth() != 32 || after.depth() != 32 ||
        before->width() != after.width() || before->height() != after.height())
        return;
    const plat::Rect changed = Difference(*before, after);
    std::vector<uint8_t> packed =
        changed.empty() ? std::vector<uint8_t>{} : Deflate(*before, changed);
    // Kept whole when it cannot be deflated.
    if (!changed.empty() && packed.empty()) return;
    packed_ = std::move(packed);
    // The difference counts from the surface's corner, so it is shifted by the old rect_: with
    // left at 100, changes from 10 to 30 become 110 to 130. When nothing changed the rectangle is
    // empty and ApplySettled returns at once.
    rect_ = changed.empty()
                ? dcRect{}
                : dcRect{int16_t(rect_.left + changed.left), int16_t(rect_.top + changed.top),
                         int16_t(rect_.left + changed.right), int16_t(rect_.top + changed.bottom)};
    // Released only here, because before points into this port and was needed for deflating.
    DisposeLockedPort(snapshot_);
    snapshot_ = 0;
    settled_ = true;
}

void ToolUndoRecord::Settle(uint16_t port) {
    if (settled_ || !snapshot_ || !port) return;
    const uint16_t present = CopyOfRect(rect_, port);
    if (!present) return;
    if (const plat::Surface* now = dcPortAt(present)->pixMap()) SettleAgainst(*now);
    DisposeLockedPort(present);
}

// A next stroke over the same rectangle already holds the canvas as this one left it, so its
// snapshot serves as the after picture. Otherwise, also when that stroke has no snapshot, the
// canvas itself is compared.
void ToolUndoRecord::Settle(const UndoRecord* next) {
    if (settled_ || !snapshot_) return;
    const auto* stroke = dynamic_cast<const ToolUndoRecord*>(next);
    if (stroke && stroke->snapshot_ && stroke->rect_ == rect_) {
        if (const plat::Surface* after = dcPortAt(stroke->snapshot_)->pixMap()) {
            SettleAgainst(*after);
            return;
        }
    }
    Settle(vdCanvasPort());
}

void ToolUndoRecord::ApplySettled(uint16_t canvas) {
    if (rectIsEmpty(rect_) || !canvas) return;
    const uint16_t present = CopyOfRect(rect_, canvas);
    const uint16_t kept = present ? NewOffscreenPortForRect(rect_, 32, nullptr, 0) : 0;
    plat::Surface* keptPixels = kept ? dcPortAt(kept)->pixMap() : nullptr;
    const plat::Surface* presentPixels = present ? dcPortAt(present)->pixMap() : nullptr;
    if (keptPixels && presentPixels && Inflate(packed_, *keptPixels)) {
        std::vector<uint8_t> packed = Deflate(*presentPixels, presentPixels->bounds());
        // All that can fail comes before the canvas is written, so a failure leaves both the
        // canvas and the packed rows as they were. The present pixels are packed over the whole of
        // rect_, which therefore stays valid for the next application.
        if (!packed.empty()) {
            dcCopyBits(canvas, kept, rect_, rect_, 0);
            vdInvalidateRect(rect_);
            packed_ = std::move(packed);
        }
    }
    if (kept) DisposeLockedPort(kept);
    if (present) DisposeLockedPort(present);
}

int16_t ToolUndoRecord::Apply() {
    const uint16_t canvas = vdCanvasPort();
    // A settled record has snapshot_ at 0, so the exchange of ports below is passed over.
    if (settled_) ApplySettled(canvas);
    // The canvas as it is now is kept; the snapshot goes in its place.
    if (const uint16_t present = snapshot_ && canvas ? CopyOfRect(rect_, canvas) : 0) {
        dcCopyBits(canvas, snapshot_, rect_, rect_, 0);
        vdInvalidateRect(rect_);
        DisposeLockedPort(snapshot_);
        snapshot_ = present;
    }
    if (RBitMapPageObject* background = CurrentBackground()) {
        memObject* stored = background->GetStoredRecord();
        // The two handles change places: the background gets the kept one and the record holds,
        // and later drops, the one it replaced. Equal handles are left alone, so that both sides
        // do not end up with the same one.
        if (stored != backgroundCopy_) {
            background->SetStoredRecord(backgroundCopy_);
            backgroundCopy_ = stored;
        }
    }
    // Comes after the pixels and the stored record have been exchanged, and runs even if neither
    // was.
    if (RPage* page = GetCurrentPage())
        if (RPageData* data = page->GetPageData()) data->StoreCanvas(0);
    return 0;
}

size_t ToolUndoRecord::MemorySize() const {
    size_t bytes = backgroundCopy_ ? memGetHandleSize(backgroundCopy_) : 0;
    bytes += packed_.capacity();
    // An unsettled snapshot counts 4 bytes a pixel: 200 by 100 makes 80000.
    if (snapshot_) bytes += size_t(rect_.right - rect_.left) * size_t(rect_.bottom - rect_.top) * 4;
    return bytes;
}

} // namespace Pictorion
