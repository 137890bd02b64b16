// The stage through SDL2's renderer: one streaming texture per tile in the
// stage's byte order (A, R, G, B in memory), updated only in the changed
// rectangle; every frame draws the textures scaled into the window, since
// the back buffer keeps nothing between frames.

#include "platform/display/StageRenderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <map>

namespace plat {

namespace {

class SDLStageRenderer final : public StageRenderer {
  public:
    SDLStageRenderer(std::string title, int width, int height)
        : title_(std::move(title)), width_(width), height_(height) {}
    // Over a renderer of someone else's window, which outlives this.
    SDLStageRenderer(SDL_Renderer* renderer, int width, int height)
        : width_(width), height_(height), renderer_(renderer), borrowed_(true) {
        readInfo();
    }
    ~SDLStageRenderer() override {
        detach();
        if (!borrowed_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool attach() override {
        if (renderer_) return true;
        if (borrowed_) return false;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   width_, height_, SDL_WINDOW_RESIZABLE);
        if (!window_) return false;
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) {
            detach();
            return false;
        }
        // The picture keeps its place when the window is resized.
        SDL_RenderSetLogicalSize(renderer_, width_, height_);
        readInfo();
        return true;
    }

    void readInfo() {
        SDL_RendererInfo ri{};
        SDL_GetRendererInfo(renderer_, &ri);
        info_.vendor = ri.name ? ri.name : "SDL";
        info_.maxTextureSize = std::min(ri.max_texture_width ? ri.max_texture_width : 4096,
                                        ri.max_texture_height ? ri.max_texture_height : 4096);
    }

    void detach() override {
        for (auto& [name, t] : textures_)
            SDL_DestroyTexture(t.texture);
        textures_.clear();
        if (borrowed_) return;
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        renderer_ = nullptr;
        window_ = nullptr;
    }

    StageRendererInfo info() const override { return info_; }
    bool setBufferRect(const StageRect& window) override {
        if (!renderer_ || window.right <= window.left || window.bottom <= window.top) return false;
        buffer_ = window;
        return true;
    }
    bool updateContext() override { return renderer_ != nullptr; }
    void setProjection(const StageRect& visible) override { visible_ = visible; }

    uint32_t createTexture(int width, int height) override {
        if (!renderer_) return 0;
        SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB32,
                                           SDL_TEXTUREACCESS_STREAMING, width, height);
        if (!t) return 0;
        const uint32_t name = ++lastName_;
        textures_[name] = {t, width, height, 0, 0};
        return name;
    }

    void deleteTexture(uint32_t name) override {
        auto it = textures_.find(name);
        if (it == textures_.end()) return;
        SDL_DestroyTexture(it->second.texture);
        textures_.erase(it);
    }

    bool upload(uint32_t name, int x, int y, int w, int h, const uint8_t* pixels,
                size_t rowBytes) override {
        auto it = textures_.find(name);
        if (it == textures_.end() || !pixels || rowBytes > 0x7FFFFFFF) return false;
        const SDL_Rect r{x, y, w, h};
        return SDL_UpdateTexture(it->second.texture, &r, pixels, int(rowBytes)) == 0;
    }

    void draw(uint32_t name, int originX, int originY, const StageRect&) override {
        auto it = textures_.find(name);
        if (it == textures_.end()) return;
        it->second.originX = originX;
        it->second.originY = originY;
    }

    void finish() override {
        if (!renderer_) return;
        const float vw = float(visible_.right - visible_.left);
        const float vh = float(visible_.bottom - visible_.top);
        if (vw <= 0 || vh <= 0) return;
        const float sx = float(buffer_.right - buffer_.left) / vw;
        const float sy = float(buffer_.bottom - buffer_.top) / vh;
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        for (auto& [name, t] : textures_) {
            const SDL_FRect dst{buffer_.left + (t.originX - visible_.left) * sx,
                                buffer_.top + (t.originY - visible_.top) * sy, t.width * sx,
                                t.height * sy};
            SDL_RenderCopyF(renderer_, t.texture, nullptr, &dst);
        }
        SDL_RenderPresent(renderer_);
        // Keep the window answering the window manager.
        SDL_PumpEvents();
    }

  private:
    struct Texture {
        SDL_Texture* texture;
        int width, height;
        int originX, originY;
    };
    std::string title_;
    int width_, height_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool borrowed_ = false;
    StageRendererInfo info_;
    StageRect buffer_, visible_;
    std::map<uint32_t, Texture> textures_;
    uint32_t lastName_ = 0;
};

} // namespace

std::unique_ptr<StageRenderer> makeSDLStageRenderer(const std::string& title, int width,
                                                    int height) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return nullptr;
    return std::make_unique<SDLStageRenderer>(title, width, height);
}

std::unique_ptr<StageRenderer> makeSDLStageRendererOn(SDL_Renderer* renderer, int width,
                                                      int height) {
    if (!renderer || width <= 0 || height <= 0 || width > 16384 || height > 16384) return nullptr;
    return std::make_unique<SDLStageRenderer>(renderer, width, height);
}

} // namespace plat
