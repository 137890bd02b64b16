// The stage through SDL2's renderer: one streaming texture per tile in the
// stage's byte order (A, R, G, B in memory), updated only in the changed
// rectangle; every frame draws the textures scaled into the window, since
// the back buffer keeps nothing between frames. The stage is an opaque
// picture: its textures replace what lies beneath them.

#include "platform/display/sdl_stage_renderer.h"

#include <algorithm>

namespace plat {

// The renderer is there from the start, so attach() returns at once and never reaches its own
// readInfo() call; the texture limit must be read here. borrowed_ keeps detach() and the
// destructor from touching the renderer or SDL's video.
SDLStageRenderer::SDLStageRenderer(SDL_Renderer* renderer, int width, int height,
                                   bool beneathDisplay)
    : width_(width), height_(height), renderer_(renderer), borrowed_(true),
      beneathDisplay_(beneathDisplay) {
    readInfo();
}

SDLStageRenderer::~SDLStageRenderer() {
    // Textures, renderer and window have to go while SDL's video subsystem is still up, so this
    // comes before the quit.
    detach();
    if (!borrowed_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SDLStageRenderer::attach() {
    if (renderer_) return true;
    // A renderer of one's own is made only in the owning form; a borrowed one that is null cannot
    // be replaced here.
    if (borrowed_) return false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               width_, height_, SDL_WINDOW_RESIZABLE);
    if (!window_) return false;
    // With no flags SDL picks the driver, accelerated ones first; the software renderer is asked
    // for by name only when that fails.
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        // The window exists by now. detach() destroys it and clears the pointer.
        detach();
        return false;
    }
    // The picture keeps its place when the window is resized.
    SDL_RenderSetLogicalSize(renderer_, width_, height_);
    readInfo();
    return true;
}

void SDLStageRenderer::readInfo() {
    // Zeroed first, so that a failed query leaves a null name and zero sizes, and the fallbacks
    // below apply.
    SDL_RendererInfo ri{};
    SDL_GetRendererInfo(renderer_, &ri);
    info_.vendor = ri.name ? ri.name : "SDL";
    // One number has to hold for both sides, so the smaller wins. A side reported as 0 counts as
    // 4096: 16384 by 0 gives 4096.
    info_.maxTextureSize = std::min(ri.max_texture_width ? ri.max_texture_width : 4096,
                                    ri.max_texture_height ? ri.max_texture_height : 4096);
}

void SDLStageRenderer::detach() {
    // Textures belong to the renderer and go before it. lastName_ is not reset, so a name from
    // before a detach matches no later texture.
    for (auto& [name, t] : textures_)
        SDL_DestroyTexture(t.texture);
    textures_.clear();
    // A borrowed renderer_ stays set, so attach() succeeds again afterwards and new textures can
    // be made.
    if (borrowed_) return;
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    renderer_ = nullptr;
    window_ = nullptr;
}

bool SDLStageRenderer::setBufferRect(const StageRect& window) {
    // An empty or inverted rectangle is refused and the former one stays in force.
    if (!renderer_ || window.right <= window.left || window.bottom <= window.top) return false;
    buffer_ = window;
    return true;
}

uint32_t SDLStageRenderer::createTexture(int width, int height) {
    if (!renderer_) return 0;
    // ARGB32 names the order of bytes in memory, not of bits in a word, so it holds on little- and
    // big-endian hosts alike.
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB32,
                                       SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!t) return 0;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    // Names start at 1, which leaves 0 free to mean failure.
    const uint32_t name = ++lastName_;
    textures_[name] = {t, width, height, 0, 0};
    return name;
}

void SDLStageRenderer::deleteTexture(uint32_t name) {
    auto it = textures_.find(name);
    if (it == textures_.end()) return;
    SDL_DestroyTexture(it->second.texture);
    textures_.erase(it);
}

bool SDLStageRenderer::upload(uint32_t name, int x, int y, int w, int h, const uint8_t* pixels,
                              size_t rowBytes) {
    auto it = textures_.find(name);
    // SDL takes the row length as an int; a larger value would not survive the cast below.
    if (it == textures_.end() || !pixels || rowBytes > 0x7FFFFFFF) return false;
    const SDL_Rect r{x, y, w, h};
    return SDL_UpdateTexture(it->second.texture, &r, pixels, int(rowBytes)) == 0;
}

// Only the origin is noted; the pixels reach the window in drawTextures(). The rectangle is
// ignored because each frame draws its textures whole.
void SDLStageRenderer::draw(uint32_t name, int originX, int originY, const StageRect&) {
    auto it = textures_.find(name);
    if (it == textures_.end()) return;
    it->second.originX = originX;
    it->second.originY = originY;
}

void SDLStageRenderer::drawTextures() {
    const float vw = float(visible_.right - visible_.left);
    const float vh = float(visible_.bottom - visible_.top);
    // Tested before the divisions: an empty visible rectangle has no scale.
    if (!renderer_ || vw <= 0 || vh <= 0) return;
    const float sx = float(buffer_.right - buffer_.left) / vw;
    const float sy = float(buffer_.bottom - buffer_.top) / vh;
    for (auto& [name, t] : textures_) {
        // With a buffer 8 wide and a visible width of 4, sx is 2: a texture 4 wide at stage x 1
        // covers window x 2 to 10. The map runs in name order, so where two overlap the later made
        // lies on top.
        const SDL_FRect dst{buffer_.left + (t.originX - visible_.left) * sx,
                            buffer_.top + (t.originY - visible_.top) * sy, t.width * sx,
                            t.height * sy};
        SDL_RenderCopyF(renderer_, t.texture, nullptr, &dst);
    }
}

void SDLStageRenderer::finish() {
    if (!renderer_ || beneathDisplay_) return;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    // Wherever no texture reaches, the window shows this black.
    SDL_RenderClear(renderer_);
    drawTextures();
    SDL_RenderPresent(renderer_);
    // Keep the window answering the window manager.
    SDL_PumpEvents();
}

std::unique_ptr<StageRenderer> makeSDLStageRenderer(const std::string& title, int width,
                                                    int height) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return nullptr;
    return std::make_unique<SDLStageRenderer>(title, width, height);
}

std::unique_ptr<StageRenderer> makeSDLStageRendererOn(SDL_Renderer* renderer, int width,
                                                      int height) {
    if (!renderer || width <= 0 || height <= 0 || width > 16384 || height > 16384) return nullptr;
    // beneathDisplay keeps its default of false, so finish() clears and presents the borrowed
    // renderer itself.
    return std::make_unique<SDLStageRenderer>(renderer, width, height);
}

} // namespace plat
