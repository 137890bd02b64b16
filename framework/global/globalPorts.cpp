/*
 * Makes off-screen ports, copies a port's pixels into a bitmap record and paints a coverage mask
 * in one colour. The making and capturing functions switch the current port to their target and
 * back again, while DrawBitmapData paints into whichever port is current. A bitmap record is a
 * header of bmHeaderSize bytes followed directly by its rows, and both the capture and the drawing
 * depend on that layout.
 */
#include "framework/global/globals.h"

#include "framework/bitmaps/bmRecord.h"
#include "framework/bitmaps/bmRunRows.h"
#include "framework/drawing/dcDraw.h"
#include "framework/graphics/dcGlobals.h"
#include "framework/graphics/ports.h"
#include "framework/memory/memory.h"
#include "platform/gfx/fast/FastRows.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

uint16_t NewOffscreenPortForRect(const dcRect& r, uint16_t depth, memObject* pixels,
                                 uint32_t rowBytes) {
    const uint16_t port = dcNewMemoryPort(int16_t(r.right - r.left), int16_t(r.bottom - r.top),
                                          depth, pixels, rowBytes);
    if (!port) return 0;
    // This lock is left in place for the caller, who must release it; CapturePortBitmap with
    // `dispose` does so.
    dcLockPort(port);
    const int32_t previous = dcSetPort(port);
    dcSetOrigin(r.left, r.top);
    // The new port's clip is its rectangle at the old origin: intersecting
    // would leave nothing, so the clip becomes the rectangle.
    dcSetClipRect(r);
    // A negative answer from dcSetPort names no port to go back to, so 0 is set instead.
    dcSetPort(uint16_t(previous < 0 ? 0 : previous));
    // Clears whatever code the steps above left, so that a successful call ends with a last error
    // of 0.
    dcSetLastError(0);
    return port;
}

uint16_t NewOffscreenPort(int16_t width, int16_t height, uint16_t depth, memObject* pixels,
                          uint32_t rowBytes) {
    return NewOffscreenPortForRect(dcRect{0, 0, width, height}, depth, pixels, rowBytes);
}

memObject* CapturePortBitmap(uint16_t index, bool dispose) {
    // If this lock fails the function ends here, and the port is not disposed of even when
    // `dispose` is set.
    if (dcLockPort(index) != 0) return nullptr;
    const int32_t previous = dcSetPort(index);
    dcPixelDescription d{};
    memObject* out = nullptr;
    if (dcLockPixels(&d) == 0 && d.depth > 8) {
        const int width = d.portRect.right - d.portRect.left;
        const int height = d.portRect.bottom - d.portRect.top;
        // Rows are packed without padding: 100 pixels of 24 bits take 300 bytes. The port's own
        // rows may be longer, which is why the copy goes row by row. At 32 bits the 0xFFFF limit
        // allows at most 16,383 pixels across.
        const uint32_t rowBytes = uint32_t(width) * d.depth / 8;
        const uint16_t code = d.depth == 16 ? bmDepth16 : d.depth == 24 ? bmDepth24 : bmDepth32;
        // The header holds 16-bit sizes.
        if (width > 0 && height > 0 && rowBytes <= 0xFFFF && d.pixels)
            out = memAllocHandle(uint32_t(bmHeaderSize + size_t(rowBytes) * height));
        uint8_t* bytes = out ? static_cast<uint8_t*>(memDerefHandle(out)) : nullptr;
        if (bytes) {
            bmWriteHeader(bytes, {uint16_t(width), uint16_t(height), uint16_t(rowBytes), code});
            // The buffer may begin above and to the left of the port's rectangle. With the
            // rectangle 10 rows down and 5 pixels in, at 32 bits, the copy starts 10 rows and 20
            // bytes into the buffer.
            const uint8_t* from = static_cast<const uint8_t*>(d.pixels) +
                                  size_t(d.portRect.top - d.bufferBounds.top) * d.rowBytes +
                                  size_t(d.portRect.left - d.bufferBounds.left) * d.depth / 8;
            for (int y = 0; y < height; ++y)
                std::memcpy(bytes + bmHeaderSize + size_t(y) * rowBytes,
                            from + size_t(y) * d.rowBytes, rowBytes);
        } else if (out) {
            // The block was allocated but its data could not be reached, so it is given back and
            // the answer is null.
            memFreeHandle(out);
            out = nullptr;
        }
        dcUnlockPixels(&d);
    }
    const uint16_t before = uint16_t(previous < 0 ? 0 : previous);
    if (dispose) {
        // Takes off every lock, both the one made above and those the caller held, such as the one
        // from NewOffscreenPortForRect. The loop ends when an unlock fails or the port is no
        // longer current.
        while (dcGetPort() == index && dcUnlockPort(index) == 0) {
        }
        // When the captured port was itself the current one, it must not be selected again just
        // before its disposal.
        if (before != index) dcSetPort(before);
        dcDisposePort(index);
    } else {
        // Without `dispose` just this function's own lock is undone, and the caller's locks stay.
        dcSetPort(before);
        dcUnlockPort(index);
    }
    return out;
}

// Coverage a = m / 255 and colour c: mode 0 writes c a, mode 8 c a +
// old (1 - a), others c a + min(100, a^12 255); alpha becomes 255.
int32_t DrawBitmapData(int16_t x, int16_t y, const void* record, dcColor color, uint16_t mode,
                       const dcRect* clip) {
    if (!record) return dcSetLastError(dcErrBitmapInvalid);
    const bmHeader h = bmReadHeader(record);
    // This case must come before the checks below, which reject every record that is not 8 bits
    // deep. Mode 9 with an 8-bit record goes on and is drawn as a glow.
    if (mode == 9 && bmDepthCode(h.format) == bmDepth32)
        return dcDrawTintedBitmap(x, y, record, color, clip);
    if (bmCompression(h.format) != bmCompressNone || bmDepthCode(h.format) != bmDepth8)
        return dcSetLastError(dcErrBitmapInvalid);
    const bool runRows = bmEncoding(h.format) == bmRowsRun8;
    // Row bytes are read as signed: a negative value marks rows stored bottom-up, and its absolute
    // value is the stride.
    const int16_t rowBytes = int16_t(h.rowBytes);
    if (!runRows && std::abs(rowBytes) < h.width) return dcSetLastError(dcErrBitmapInvalid);
    // A size of 0 counts as unknown: the length check is skipped, and the caller must guarantee
    // that all rows are present.
    const uint32_t held = memGetPtrSize(record);
    const size_t size = held ? held - bmHeaderSize : SIZE_MAX;
    if (!runRows && held && uint64_t(std::abs(rowBytes)) * h.height > size)
        return dcSetLastError(dcErrBitmapInvalid);

    dcPixelDescription d{};
    if (int32_t e = dcLockPixels(&d)) return e;
    if (d.depth != 32) {
        // From the lock onwards each way out has to unlock the pixels, so the row loop breaks with
        // a code instead of returning.
        dcUnlockPixels(&d);
        return dcSetLastError(dcErrNoPixelAccess);
    }
    // The far edges are capped to fit 16 bits: x = 32000 with a width of 1000 gives 32767, where a
    // plain cast would wrap to -32536.
    dcRect area{x, y, int16_t(std::min(x + h.width, 32767)),
                int16_t(std::min(y + h.height, 32767))};
    // Narrows `area` to its visible part. When nothing is left no row is drawn, and the result is
    // still 0.
    const bool any = rectSect(area, d.portRect) && (!clip || rectSect(area, *clip));
    const plat::fast::CoverageMode how = mode == 0   ? plat::fast::CoverageMode::Copy
                                         : mode == 8 ? plat::fast::CoverageMode::Blend
                                                     : plat::fast::CoverageMode::Glow;
    const uint8_t* data = static_cast<const uint8_t*>(record) + bmHeaderSize;
    const int width = area.right - area.left;
    std::vector<uint8_t> decoded(any ? size_t(width) : 0);
    bmRun8Reader reader(data, size, h.format);
    int32_t result = 0;
    // Run-coded rows vary in length, so the reader has to be moved to the first visible one: with
    // y = -5 and a visible top of 0, that is row 5. After that, each pass must take exactly one
    // row.
    if (any && runRows && !reader.seekRow(area.top - y)) result = dcErrBitmapInvalid;
    for (int row = area.top; any && result == 0 && row < area.bottom; ++row) {
        const int sy = row - y;
        const uint8_t* mask;
        if (runRows) {
            const uint8_t* packets;
            size_t n;
            if (!reader.nextRow(&packets, &n)) {
                result = dcErrBitmapInvalid;
                break;
            }
            // Clears the previous row, so pixels that the packets do not reach get coverage 0.
            std::fill(decoded.begin(), decoded.end(), 0);
            uint8_t* out = decoded.data();
            // The walk is given the number of columns hidden on the left and the number wanted.
            // The callbacks do not check bounds, so it must deliver no more than `width` bytes.
            if (!bmWalkRun8Row(
                    packets, n, area.left - x, width,
                    [&](const uint8_t* bytes, int count) {
                        std::memcpy(out, bytes, size_t(count));
                        out += count;
                    },
                    [&](uint8_t value, int count) {
                        std::memset(out, value, size_t(count));
                        out += count;
                    })) {
                result = dcErrBitmapInvalid;
                break;
            }
            mask = decoded.data();
        } else {
            const size_t stride = size_t(std::abs(rowBytes));
            // In a bottom-up mask of height 10, source row 0 is stored row 9.
            mask = data + (rowBytes < 0 ? size_t(h.height - 1 - sy) : size_t(sy)) * stride +
                   size_t(area.left - x);
        }
        uint8_t* dst = static_cast<uint8_t*>(d.pixels) +
                       size_t(row - d.bufferBounds.top) * d.rowBytes +
                       size_t(area.left - d.bufferBounds.left) * 4;
        plat::fast::coverageRow(mask, dst, size_t(width), dcColorRed(color), dcColorGreen(color),
                                dcColorBlue(color), how);
    }
    // Rows painted before a bad one stay in the port, so an error code does not mean that nothing
    // was drawn.
    dcUnlockPixels(&d);
    return dcSetLastError(result);
}
