#pragma once
// A vector drawing context over a 32-bit port through cairo, with the
// y axis turned up: (0, 0) is the port rectangle's bottom-left corner, so a
// rectangle of local {top, left, bottom, right} lies at x = left - port
// left, y = port bottom - bottom. Drawing goes to a scratch copy of the
// port's pixels; synchronize() writes it back within the port's clip and
// visible area. And images: 32-bit pixel arrays with an alpha treatment,
// drawn upright into a rectangle.

#include "platform/gfx/GraphicsPort.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace plat {

struct CGPoint {
    double x = 0, y = 0;
};
struct CGSize {
    double width = 0, height = 0;
};
struct CGRect {
    CGPoint origin;
    CGSize size;
    bool operator==(const CGRect& o) const {
        return origin.x == o.origin.x && origin.y == o.origin.y && size.width == o.size.width &&
               size.height == o.size.height;
    }
};

// How the first byte of a pixel is read.
enum class CGImageAlphaInfo : uint32_t {
    PremultipliedFirst = 2, // alpha, then colours multiplied by it
    First = 4,              // alpha, then colours as they are
    NoneSkipFirst = 6,      // an ignored byte, then colours: opaque
};

// Pixels of four bytes each (alpha or skipped byte, red, green, blue), rows
// of width * 4 bytes, top row first.
struct CGImage {
    int width = 0;
    int height = 0;
    CGImageAlphaInfo alpha = CGImageAlphaInfo::NoneSkipFirst;
    std::vector<uint8_t> pixels;
    uint64_t provider = 0; // images over the same data share it
};
using CGImageRef = std::shared_ptr<const CGImage>;

// Largest image made, in pixels.
inline constexpr int64_t kMaxImagePixels = int64_t(1) << 26;

// A new image; NULL for sizes out of 1..Surface::kMaxSide or too many pixels.
std::shared_ptr<CGImage> makeImage(int width, int height, CGImageAlphaInfo alpha);
// The colour of a pixel as premultiplied A, R, G, B in one word.
uint32_t imagePixelPremultiplied(const CGImage& image, int x, int y);

// Reads a PNG, JPEG or TIFF file. Files whose pixels have an alpha channel
// take the requested treatment; other files (JPEG always) come without
// alpha (NoneSkipFirst). NULL for a missing, damaged or oversized file.
CGImageRef loadImageFile(const std::filesystem::path& path, CGImageAlphaInfo requested);

class DrawContext {
  public:
    // NULL for a port that is not 32-bit or cannot be drawn.
    static std::unique_ptr<DrawContext> begin(GraphicsPort& port);
    ~DrawContext();
    DrawContext(const DrawContext&) = delete;
    DrawContext& operator=(const DrawContext&) = delete;

    // The port rectangle's size.
    CGSize size() const;
    void saveGState();
    void restoreGState();
    void translate(double x, double y);
    void scale(double sx, double sy);
    void clipToRect(const CGRect& r);
    // Components 0..1, not premultiplied.
    void setFillColor(double r, double g, double b, double a);
    void setGrayFillColor(double gray, double a) { setFillColor(gray, gray, gray, a); }
    void setStrokeColor(double r, double g, double b, double a);
    void setLineWidth(double width);
    void fillRect(const CGRect& r);
    void strokeRect(const CGRect& r);
    void strokeEllipseInRect(const CGRect& r);
    void strokeLine(CGPoint from, CGPoint to);
    // The whole image scaled into the rectangle, its top row at the top,
    // covering by the context's alpha (0..1).
    void drawImage(const CGRect& r, const CGImage& image);
    void setAlpha(double alpha);
    // Writes what was drawn into the port.
    void synchronize();

  private:
    struct Impl;
    explicit DrawContext(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace plat
