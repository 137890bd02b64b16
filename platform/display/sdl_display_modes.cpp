// The real display's modes: the sizes SDL lists for the first display, up to
// the desktop's, each offered at 8, 16 and 32 bits (the virtual screen can
// take any of these depths whatever the real display's).

#include "platform/display/DisplayModes.h"

#include <SDL2/SDL.h>

namespace plat {

namespace {

class SDLModes final : public DisplayModeSource {
  public:
    explicit SDLModes(std::vector<DisplayMode> modes) : modes_(std::move(modes)) {}
    std::vector<DisplayMode> modes() const override { return modes_; }

  private:
    std::vector<DisplayMode> modes_;
};

} // namespace

std::unique_ptr<DisplayModeSource> makeSDLModeSource() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    std::vector<DisplayMode> sizes;
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
        sizes.push_back({desktop.w, desktop.h, 0});
        const int count = SDL_GetNumDisplayModes(0);
        for (int i = 0; i < count; ++i) {
            SDL_DisplayMode m{};
            if (SDL_GetDisplayMode(0, i, &m) == 0 && m.w <= desktop.w && m.h <= desktop.h)
                sizes.push_back({m.w, m.h, 0});
        }
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    std::vector<DisplayMode> modes;
    for (const DisplayMode& s : sizes)
        for (int depth : {8, 16, 32})
            modes.push_back({s.width, s.height, depth});
    return std::make_unique<SDLModes>(std::move(modes));
}

} // namespace plat
