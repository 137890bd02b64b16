// The import preview's drawing and its picture reading.
#include "media/import/DrawPreviewImage.h"

#include "platform/image/ImageFormat.h"
#include "platform/image/ImagePixels.h"
#include "platform/image/ImageScale.h"
#include "platform/gfx/Region.h"
#include "platform/gfx/Transfer.h"
#include "platform/gfx/VectorContext.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

namespace Pictorion {

namespace {

// The edges are narrowed to 16 bits without a check, so callers have to pass values that fit.
dcRect Rect(int l, int t, int r, int b) {
    return {int16_t(l), int16_t(t), int16_t(r), int16_t(b)};
}

int Width(const dcRect& r) { return r.right - r.left; }
int Height(const dcRect& r) { return r.bottom - r.top; }

// The canvas as it shows in the area: scaled to fit, centred.
dcRect CanvasInArea(const dcRect& area, const dcRect& canvas, double* scale) {
    // An empty canvas counts as 1 by 1, which keeps the divisions below away from zero.
    const int cw = std::max(1, Width(canvas)), ch = std::max(1, Height(canvas));
    *scale = std::min(double(Width(area)) / cw, double(Height(area)) / ch);
    // An 800 by 400 canvas in a 200 by 200 area gets scale 0.25 and becomes 200 by 100, with 50
    // blank rows above and below. An area larger than the canvas gives a scale above 1.
    const int w = int(cw * *scale), h = int(ch * *scale);
    const int l = area.left + (Width(area) - w) / 2, t = area.top + (Height(area) - h) / 2;
    return Rect(l, t, l + w, t + h);
}

dcRect Centred(int w, int h, const dcRect& in) {
    const int l = in.left + (Width(in) - w) / 2, t = in.top + (Height(in) - h) / 2;
    return Rect(l, t, l + w, t + h);
}

plat::Rect ToPlat(const dcRect& r) { return {r.left, r.top, r.right, r.bottom}; }

} // namespace

// Gives the picture's place in target coordinates; for placement 8 it is the first tile only.
// Sides computed from the picture's size are at least 2, so a very thin picture still shows and
// the tiling loops in DrawPreviewImage always step forward.
dcRect PreviewImageRect(int width, int height, const dcRect& area, const dcRect& canvas,
                        int16_t placement) {
    width = std::max(1, width);
    height = std::max(1, height);
    double scale = 1;
    const dcRect shown = CanvasInArea(area, canvas, &scale);
    switch (placement) {
    case 5:
        return area;
    // Fitted to the whole area, ignoring the canvas; the 1.0 keeps a small picture from being
    // enlarged.
    case 6: {
        const double s =
            std::min({1.0, double(Width(area)) / width, double(Height(area)) / height});
        return Centred(std::max(2, int(width * s)), std::max(2, int(height * s)), area);
    }
    // A picture over 200 on either side is tiled at a quarter of the canvas's scale. At scale
    // 0.25, 200 by 100 gives tiles of 50 by 25, but 400 by 100 gives 25 by 6.
    case 8: {
        const double s = width > 200 || height > 200 ? scale / 4 : scale;
        const int w = std::max(2, int(width * s)), h = std::max(2, int(height * s));
        return Rect(shown.left, shown.top, shown.left + w, shown.top + h);
    }
    default: {
        // Fitted to the canvas first, then at the canvas's scale.
        const double fit = std::min(
            {1.0, double(Width(canvas)) / width, double(Height(canvas)) / height});
        // With an 800 by 400 canvas shown at 0.25, a 1600 by 800 picture has fit 0.5 and comes out
        // 200 by 100; a 400 by 200 one keeps fit 1 and comes out 100 by 50.
        const int w = std::max(2, int(width * fit * scale));
        const int h = std::max(2, int(height * fit * scale));
        return Centred(w, h, shown);
    }
    }
}

// The own size, not the surface's, decides the placement, because ReadPreviewPicture may hand over
// a surface of another size. False is returned before the target is touched.
bool DrawPreviewImage(const plat::Surface& image, int ownWidth, int ownHeight,
                      plat::Surface& target, const dcRect& area, const dcRect& canvas,
                      int16_t placement, const plat::Surface* pagePicture) {
    if (image.depth() != 32 || target.depth() != 32 || Width(area) <= 0 || Height(area) <= 0)
        return false;
    const plat::Rect clip = ToPlat(area);
    // White stays visible around the canvas, and on it when there is no 32-bit page picture.
    plat::paintArea(target, plat::Region(clip), 0xFFFFFFFFu, plat::TransferMode::SrcCopy);
    double scale = 1;
    const dcRect shown = CanvasInArea(area, canvas, &scale);
    plat::ScaleOptions replace;
    replace.over = false;
    if (pagePicture && pagePicture->depth() == 32)
        plat::drawScaled(*pagePicture, target, ToPlat(shown), clip, replace);
    const dcRect first = PreviewImageRect(ownWidth, ownHeight, area, canvas, placement);
    if (placement != 8) {
        plat::drawScaled(image, target, ToPlat(first), clip);
        return true;
    }
    // Tiles start at the canvas's corner and are clipped to it, not to the area. On a 200 wide
    // canvas, 60 wide tiles start at 0, 60, 120 and 180, the last cut to 20.
    const int w = Width(first), h = Height(first);
    const plat::Rect tiles = ToPlat(shown);
    for (int y = shown.top; y < shown.bottom; y += h)
        for (int x = shown.left; x < shown.right; x += w)
            plat::drawScaled(image, target, {x, y, x + w, y + h}, tiles);
    return true;
}

// If no vector context opens, the area is left plain white.
void DrawSoundPicture(plat::Surface& target, const dcRect& area) {
    const plat::Rect r = ToPlat(area);
    plat::paintArea(target, plat::Region(r), 0xFFFFFFFFu, plat::TransferMode::SrcCopy);
    auto vc = plat::VectorContext::open(target, r, nullptr);
    if (!vc) return;
    const double w = Width(area), h = Height(area);
    // Everything is measured in tenths of the shorter side, from the area's own corner. For 100 by
    // 60 the unit is 6 and the heads' centres are (40.4, 43.2) and (60.8, 39.6).
    const double unit = std::min(w, h) / 10;
    const double cx = w / 2, cy = h / 2;
    // Two heads, their stems and the beam between them, in a soft purple.
    vc->setColor(0.45, 0.30, 0.75);
    const double heads[2][2] = {{cx - 1.6 * unit, cy + 2.2 * unit}, {cx + 1.8 * unit, cy + 1.6 * unit}};
    for (const auto& head : heads) {
        vc->arc(head[0], head[1], unit, 0, 2 * M_PI);
        vc->fill();
        vc->rectangle(head[0] + 0.7 * unit, head[1] - 4.6 * unit, 0.35 * unit, 4.6 * unit);
        vc->fill();
    }
    // The beam runs from the left stem's outer edge to the right stem's, 0.7 + 0.35 = 1.05 units
    // from its head's centre, and slants as the heads do.
    vc->moveTo(heads[0][0] + 0.7 * unit, heads[0][1] - 4.6 * unit);
    vc->lineTo(heads[1][0] + 1.05 * unit, heads[1][1] - 4.6 * unit);
    vc->lineTo(heads[1][0] + 1.05 * unit, heads[1][1] - 3.7 * unit);
    vc->lineTo(heads[0][0] + 0.7 * unit, heads[0][1] - 3.7 * unit);
    vc->closePath();
    vc->fill();
    vc->flush();
}

// Returns null on any failure, leaving width and height unwritten; either pointer may be null.
plat::SurfaceRef ReadPreviewPicture(const std::string& path, int needWidth, int needHeight,
                                    int* width, int* height) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    std::vector<uint8_t> bytes;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // Catches an empty file and a failed tellg, which gives -1, and limits the size before memory
    // is taken for it.
    if (size <= 0 || uint64_t(size) > plat::kMaxImageFileBytes) return nullptr;
    in.seekg(0);
    bytes.resize(size_t(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return nullptr;
    const plat::ImageKind kind = plat::imageKindOf(bytes, path);
    plat::SurfaceRef out;
    int ownWidth = 0, ownHeight = 0;
    if (plat::decodeImage(bytes, kind, &out, plat::JpegNeed{needWidth, needHeight}, &ownWidth,
                          &ownHeight) != plat::kStatusOK ||
        !out)
        return nullptr;
    // A decoder that reports no own size leaves 0, and the surface's size stands in.
    if (width) *width = ownWidth ? ownWidth : out->width();
    if (height) *height = ownHeight ? ownHeight : out->height();
    return out;
}

} // namespace Pictorion
