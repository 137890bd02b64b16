/*
 * Paints shapes, text and bundle pictures onto 32-bit surfaces and copies finished pictures into a
 * window's port. Each shape function opens a vector context over the whole surface, builds its
 * path, then fills or strokes and flushes; when no context opens, nothing is drawn. Fonts and
 * pictures are looked up once and kept in static maps, failures included, so a missing one is not
 * tried again. The maps have no lock, so calls that reach them must not overlap across threads.
 */
#include "media/capture/CaptureArt.h"

#include "framework/graphics/dcText.h"

#include "platform/fs/BundlePaths.h"
#include "platform/gfx/GraphicsPort.h"
#include "platform/gfx/VectorContext.h"
#include "platform/image/ImageFormat.h"
#include "platform/image/ImageScale.h"
#include "platform/text/TextRender.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

namespace Pictorion {

namespace {

void setColour(plat::VectorContext& v, uint32_t rgb, double alpha = 1.0) {
    v.setColor(((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha);
}

std::shared_ptr<plat::Font> fontOfSize(int size) {
    static std::map<int, std::shared_ptr<plat::Font>> fonts;
    auto it = fonts.find(size);
    if (it != fonts.end()) return it->second;
    std::shared_ptr<plat::Font> font;
    const uint32_t index = dcNewFont("Andika", int16_t(size), 0);
    // Index 0 means no font was made. The null is stored under the size like a real font, and
    // DrawFriendlyText then draws nothing.
    if (dcFontRecord* record = index ? dcFontAt(index) : nullptr) font = dcFontOf(*record);
    fonts[size] = font;
    return font;
}

} // namespace

void FillRoundRect(plat::Surface& s, const plat::Rect& r, double radius, uint32_t rgb) {
    auto v = plat::VectorContext::open(s, s.bounds(), nullptr);
    if (!v) return;
    const double w = r.width(), h = r.height();
    // A corner takes at most half the shorter side, or the arcs would overlap: a 100 by 20 panel
    // asked for radius 15 gets 10.
    radius = std::min({radius, w / 2, h / 2});
    setColour(*v, rgb);
    if (radius <= 0) {
        v->rectangle(r.left, r.top, w, h);
    } else {
        const double l = r.left, t = r.top, rt = r.right, b = r.bottom;
        // Starts just after the top left corner and goes clockwise, since y grows downwards; the
        // last arc comes back to this point.
        v->moveTo(l + radius, t);
        v->arc(rt - radius, t + radius, radius, -M_PI / 2, 0);
        v->arc(rt - radius, b - radius, radius, 0, M_PI / 2);
        v->arc(l + radius, b - radius, radius, M_PI / 2, M_PI);
        v->arc(l + radius, t + radius, radius, M_PI, 3 * M_PI / 2);
        v->closePath();
    }
    v->fill();
    v->flush();
}

void CopyIntoPort(const plat::Surface& picture, plat::GraphicsPort& port, const plat::Rect& area) {
    plat::Surface& to = port.surface();
    const plat::Rect clip = port.area();
    const int left = std::max(0, area.left), right = std::min(picture.width(), area.right);
    const int top = std::max(0, area.top), bottom = std::min(picture.height(), area.bottom);
    for (int y = top; y < bottom; ++y) {
        const int ty = y + port.dy();
        if (ty < clip.top || ty >= clip.bottom || ty < 0 || ty >= to.height()) continue;
        // Columns here are the picture's, so the edges of the port and its surface are moved back
        // by dx before comparing. With dx 100, a clip from 120 and an area from 10, the copy
        // starts at picture column 20.
        const int from = std::max({left, clip.left - port.dx(), -port.dx()});
        const int till = std::min({right, clip.right - port.dx(), to.width() - port.dx()});
        if (till <= from) continue;
        // Four bytes a pixel, copied as they are without blending, so both surfaces must be
        // 32-bit.
        std::memcpy(to.row(ty) + size_t(from + port.dx()) * 4, picture.row(y) + size_t(from) * 4,
                    size_t(till - from) * 4);
    }
}

void FillTriangleDown(plat::Surface& s, int left, int top, int width, uint32_t rgb) {
    auto v = plat::VectorContext::open(s, s.bounds(), nullptr);
    if (!v) return;
    setColour(*v, rgb);
    v->moveTo(left, top);
    v->lineTo(left + width, top);
    v->lineTo(left + width / 2.0, top + width * 0.6);
    v->closePath();
    v->fill();
    v->flush();
}

void DrawDashedOval(plat::Surface& s, const plat::Rect& r, double widthFraction, double heightFraction,
                    double lineWidth, double dash, uint32_t rgb) {
    auto v = plat::VectorContext::open(s, s.bounds(), nullptr);
    // A dash of zero or less would flip the pen at every step instead of measuring a length.
    if (!v || dash <= 0) return;
    // On whole pixels, centred.
    const double rx = std::floor(r.width() * widthFraction / 2);
    const double ry = std::floor(r.height() * heightFraction / 2);
    const double cx = std::floor(r.left + r.width() / 2.0), cy = std::floor(r.top + r.height() / 2.0);
    setColour(*v, rgb);
    v->setLineWidth(lineWidth);
    // Walked in small steps; the pen goes down and up every `dash` pixels.
    const int steps = 2000;
    double run = 0;
    bool on = true, drawing = false;
    double px = cx + rx, py = cy;
    for (int i = 1; i <= steps; ++i) {
        const double t = 2 * M_PI * i / steps;
        const double x = cx + rx * std::cos(t), y = cy + ry * std::sin(t);
        run += std::hypot(x - px, y - py);
        if (on) {
            if (!drawing) v->moveTo(px, py), drawing = true;
            v->lineTo(x, y);
        }
        if (run >= dash) {
            // Only one dash length is taken off, so the overshoot counts towards the next stretch
            // and the dashes don't drift: with dash 6, a run of 6.2 leaves 0.2.
            run -= dash;
            on = !on;
            if (drawing) v->stroke(), drawing = false;
        }
        px = x, py = y;
    }
    if (drawing) v->stroke();
    v->flush();
}

void DrawFriendlyText(plat::Surface& s, const std::string& text, const plat::Rect& r, int size, uint32_t rgb,
                      bool centred) {
    std::shared_ptr<plat::Font> font = fontOfSize(size);
    if (!font || text.empty()) return;
    plat::TextBox box;
    box.box = r;
    box.align = centred ? plat::TextAlign::Center : plat::TextAlign::Left;
    box.wrap = true;
    const plat::TextColor colour{uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255};
    plat::drawBox(s, *font, text, box, colour, s.bounds());
}

plat::SurfaceRef CaptureImage(const char* name) {
    static std::map<std::string, plat::SurfaceRef> images;
    auto it = images.find(name);
    if (it != images.end()) return it->second;
    plat::SurfaceRef image;
    if (const auto resources = plat::mainBundleResourcesPath()) {
        const auto path = std::filesystem::path(*resources) / "Capture" / (std::string(name) + ".png");
        // A file that can't be opened reads as no bytes and leaves the image null, as does one
        // that fails to decode.
        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        if (!bytes.empty() && plat::decodeImage(bytes, plat::ImageKind::Png, &image) != 0) image.reset();
    }
    images[name] = image;
    return image;
}

void DrawCaptureImage(plat::Surface& s, const char* name, const plat::Rect& r, bool enabled) {
    plat::SurfaceRef image = CaptureImage(name);
    if (!image) return;
    if (enabled) {
        plat::drawScaled(*image, s, r, s.bounds());
        return;
    }
    // Faded: the picture at a third of its strength.
    plat::SurfaceRef faded = plat::Surface::create(image->width(), image->height(), 32);
    if (!faded) return;
    for (int y = 0; y < image->height(); ++y) {
        const uint8_t* from = image->row(y);
        uint8_t* to = faded->row(y);
        // Alpha is divided along with the colours, so 255 becomes 85 and the colours keep their
        // ratio to it. This works on a copy because CaptureImage keeps the original for later
        // calls.
        for (int i = 0; i < image->width() * 4; ++i) to[i] = uint8_t(from[i] / 3);
    }
    plat::drawScaled(*faded, s, r, s.bounds());
}

} // namespace Pictorion
