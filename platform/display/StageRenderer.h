#pragma once
// Showing the program's stage through textures: the stage off-screen's
// pixels (32-bit, bytes A, R, G, B in memory) are loaded into textures
// once, later only the changed rectangle is uploaded, and the textures are
// drawn scaled into the window. Two forms: SDL2's renderer with streaming
// textures, and a headless one that keeps the window's picture in memory
// for tests (and saves it as PNG).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Renderer;

namespace plat {

struct StageRendererInfo {
    std::string vendor;
    bool anySizeTextures = true; // else powers of two only
    bool clientStorage = true;   // uploads copy no more than the rectangle
    bool textureRange = true;
    int maxTextureSize = 0;
};

// Integer rectangle: left, top, right, bottom.
struct StageRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

class StageRenderer {
  public:
    virtual ~StageRenderer() = default;
    // Makes the renderer's context; false when it cannot be had.
    virtual bool attach() = 0;
    virtual void detach() = 0;
    virtual StageRendererInfo info() const = 0;
    // Where the picture goes in the window (window pixels); false when refused.
    virtual bool setBufferRect(const StageRect& window) = 0;
    // Brings the context up to date with its window; false on failure.
    virtual bool updateContext() = 0;
    // The part of the stage that fills the buffer rectangle.
    virtual void setProjection(const StageRect& visible) = 0;
    // A texture of this size; 0 on failure.
    virtual uint32_t createTexture(int width, int height) = 0;
    virtual void deleteTexture(uint32_t name) = 0;
    // Copies w x h pixels into the texture at (x, y) from `pixels` (the
    // first pixel of the rectangle in the off-screen, rows rowBytes apart).
    virtual bool upload(uint32_t name, int x, int y, int w, int h, const uint8_t* pixels,
                        size_t rowBytes) = 0;
    // Draws the stage rectangle r from the texture whose top-left lies at
    // stage pixel `origin`.
    virtual void draw(uint32_t name, int originX, int originY, const StageRect& r) = 0;
    // Ends the frame and shows it.
    virtual void finish() = 0;
};

// The headless form: a window of the given size kept in memory. Its info
// says what the tests want the renderer to offer.
class HeadlessStageRenderer : public StageRenderer {
  public:
    HeadlessStageRenderer(int windowWidth, int windowHeight, StageRendererInfo info);
    bool attach() override;
    void detach() override { attached_ = false; }
    StageRendererInfo info() const override { return info_; }
    bool setBufferRect(const StageRect& window) override;
    bool updateContext() override { return attached_; }
    void setProjection(const StageRect& visible) override { visible_ = visible; }
    uint32_t createTexture(int width, int height) override;
    void deleteTexture(uint32_t name) override;
    bool upload(uint32_t name, int x, int y, int w, int h, const uint8_t* pixels,
                size_t rowBytes) override;
    void draw(uint32_t name, int originX, int originY, const StageRect& r) override;
    void finish() override { ++frames_; }

    // The window's picture: rows packed, A, R, G, B.
    const std::vector<uint8_t>& frame() const { return frame_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int frames() const { return frames_; }
    // Every upload, as (texture, rectangle in the texture).
    struct Upload {
        uint32_t name;
        StageRect rect;
    };
    const std::vector<Upload>& uploads() const { return uploads_; }
    void clearUploads() { uploads_.clear(); }
    size_t textureCount() const;
    bool savePNG(const std::string& path) const;

    // Tests make attaching or the buffer rectangle fail.
    bool failAttach = false;
    bool failBufferRect = false;

  private:
    struct Texture {
        int width = 0, height = 0;
        std::vector<uint8_t> pixels;
    };
    int width_, height_;
    StageRendererInfo info_;
    bool attached_ = false;
    StageRect buffer_, visible_;
    std::vector<uint8_t> frame_;
    std::vector<Texture> textures_; // name n is textures_[n - 1]
    std::vector<Upload> uploads_;
    int frames_ = 0;
};

// SDL2: a window of its own of the given size with a renderer; none when
// SDL's video cannot start.
std::unique_ptr<StageRenderer> makeSDLStageRenderer(const std::string& title, int width,
                                                    int height);
// SDL2 over the renderer of the display's own window (which outlives it),
// for a virtual screen of width x height; none without a renderer.
std::unique_ptr<StageRenderer> makeSDLStageRendererOn(SDL_Renderer* renderer, int width,
                                                      int height);

} // namespace plat
