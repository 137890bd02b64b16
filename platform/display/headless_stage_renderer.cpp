/*
 * Draws the stage in plain memory with no window: textures are byte arrays, and drawing copies
 * their pixels into a window-sized frame of four bytes a pixel, which can be saved as a PNG.
 * Attaching comes first, since buffer rectangles and textures are refused until it succeeds.
 * Drawing depends on both the buffer rectangle and the visible stage rectangle, and does nothing
 * while either is empty.
 */
#include "platform/display/StageRenderer.h"

#include "platform/display/png_frame.h"

#include <algorithm>
#include <cstring>

namespace plat {

// The frame is sized from the clamped sides, so width_ and height_ must be declared before frame_
// in the class. A negative side gives an empty frame.
HeadlessStageRenderer::HeadlessStageRenderer(int windowWidth, int windowHeight,
                                             StageRendererInfo info)
    : width_(std::clamp(windowWidth, 0, 16384)), height_(std::clamp(windowHeight, 0, 16384)),
      info_(std::move(info)), frame_(size_t(width_) * height_ * 4, 0) {}

bool HeadlessStageRenderer::attach() {
    attached_ = !failAttach;
    return attached_;
}

bool HeadlessStageRenderer::setBufferRect(const StageRect& window) {
    if (failBufferRect || !attached_) return false;
    buffer_ = window;
    return true;
}

uint32_t HeadlessStageRenderer::createTexture(int width, int height) {
    if (!attached_ || width <= 0 || height <= 0 || width > info_.maxTextureSize ||
        height > info_.maxTextureSize)
        return 0;
    textures_.push_back({width, height, std::vector<uint8_t>(size_t(width) * height * 4, 0)});
    // The name is the texture's place in the list plus one, which leaves 0 free to mean failure.
    return uint32_t(textures_.size());
}

void HeadlessStageRenderer::deleteTexture(uint32_t name) {
    // The slot is emptied and not erased, so the names after it stay valid.
    if (name >= 1 && name <= textures_.size()) textures_[name - 1] = Texture{};
}

size_t HeadlessStageRenderer::textureCount() const {
    return size_t(std::count_if(textures_.begin(), textures_.end(),
                                [](const Texture& t) { return t.width > 0; }));
}

bool HeadlessStageRenderer::upload(uint32_t name, int x, int y, int w, int h, const uint8_t* pixels,
                                   size_t rowBytes) {
    if (name < 1 || name > textures_.size() || !pixels) return false;
    Texture& t = textures_[name - 1];
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > t.width || y + h > t.height ||
        rowBytes < size_t(w) * 4)
        return false;
    for (int row = 0; row < h; ++row)
        std::memcpy(&t.pixels[(size_t(y + row) * t.width + x) * 4], pixels + row * rowBytes,
                    size_t(w) * 4);
    // Logged as edges and not as a size: 10 by 5 pixels at (3, 4) become {3, 4, 13, 9}.
    uploads_.push_back({name, {x, y, x + w, y + h}});
    return true;
}

// Each window pixel of the buffer rectangle whose centre maps (through the
// projection of the visible stage onto it) into r takes the texture's
// pixel there.
void HeadlessStageRenderer::draw(uint32_t name, int originX, int originY, const StageRect& r) {
    if (name < 1 || name > textures_.size()) return;
    const Texture& t = textures_[name - 1];
    const int bw = buffer_.right - buffer_.left, bh = buffer_.bottom - buffer_.top;
    const int vw = visible_.right - visible_.left, vh = visible_.bottom - visible_.top;
    if (bw <= 0 || bh <= 0 || vw <= 0 || vh <= 0) return;
    for (int wy = std::max(0, buffer_.top); wy < std::min(height_, buffer_.bottom); ++wy) {
        // The half samples at the pixel's centre. With a stage 100 high in a buffer 200 high, both
        // from 0, row 5 gives 5.5 * 100 / 200 = 2.75, so stage row 2.
        const double sy = visible_.top + (wy - buffer_.top + 0.5) * vh / bh;
        if (sy < r.top || sy >= r.bottom) continue;
        for (int wx = std::max(0, buffer_.left); wx < std::min(width_, buffer_.right); ++wx) {
            const double sx = visible_.left + (wx - buffer_.left + 0.5) * vw / bw;
            if (sx < r.left || sx >= r.right) continue;
            const int tx = int(sx) - originX, ty = int(sy) - originY;
            // Where r reaches past the texture the frame keeps what it had; a deleted texture has
            // width 0 and draws nothing.
            if (tx < 0 || ty < 0 || tx >= t.width || ty >= t.height) continue;
            std::memcpy(&frame_[(size_t(wy) * width_ + wx) * 4],
                        &t.pixels[(size_t(ty) * t.width + tx) * 4], 4);
        }
    }
}

bool HeadlessStageRenderer::savePNG(const std::string& path) const {
    return writeFramePNG(path, frame_.data(), width_, height_, size_t(width_) * 4);
}

} // namespace plat
