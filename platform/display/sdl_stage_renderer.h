#pragma once
// The SDL stage renderer, for the SDL display that draws it beneath its
// screen: in that form finish() shows nothing itself, and the display draws
// the textures in its own frame.

#include "platform/display/StageRenderer.h"

#include <SDL2/SDL.h>

#include <map>
#include <string>

namespace plat {

class SDLStageRenderer final : public StageRenderer {
  public:
    // A window of its own, made when attached.
    SDLStageRenderer(std::string title, int width, int height)
        : title_(std::move(title)), width_(width), height_(height) {}
    // Over a renderer of someone else's window, which outlives this. Beneath
    // a display, finish() leaves the frame to the display.
    SDLStageRenderer(SDL_Renderer* renderer, int width, int height, bool beneathDisplay = false);
    ~SDLStageRenderer() override;

    bool attach() override;
    void detach() override;
    StageRendererInfo info() const override { return info_; }
    bool setBufferRect(const StageRect& window) override;
    bool updateContext() override { return renderer_ != nullptr; }
    void setProjection(const StageRect& visible) override { visible_ = visible; }
    uint32_t createTexture(int width, int height) override;
    void deleteTexture(uint32_t name) override;
    bool upload(uint32_t name, int x, int y, int w, int h, const uint8_t* pixels,
                size_t rowBytes) override;
    void draw(uint32_t name, int originX, int originY, const StageRect& r) override;
    void finish() override;

    // Draws every texture scaled into the buffer rectangle.
    void drawTextures();

  private:
    void readInfo();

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
    bool beneathDisplay_ = false;
    StageRendererInfo info_;
    StageRect buffer_, visible_;
    std::map<uint32_t, Texture> textures_;
    uint32_t lastName_ = 0;
};

} // namespace plat
