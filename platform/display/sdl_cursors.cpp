/*
 * Shows the program's cursors through SDL: system shapes are made on first use and kept, while a
 * picture cursor is built anew from its pixels at each call. Installing gives the shared cursor
 * object a plain pointer, and a static slot here keeps the ownership. SDL's video must be running
 * before a backend is made, and the backend should go before the video does, since destroying it
 * frees SDL cursors.
 */
#include "platform/display/SDLCursors.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace plat {

namespace {

struct CursorDeleter {
    void operator()(SDL_Cursor* c) const { SDL_FreeCursor(c); }
};
using CursorPtr = std::unique_ptr<SDL_Cursor, CursorDeleter>;

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

class SDLCursorBackend final : public CursorBackend {
  public:
    bool showSystem(SystemCursor shape) override {
        const int i = int(shape);
        // A failed creation leaves the slot null, so the next call for this shape tries again.
        if (!system_[i]) system_[i].reset(SDL_CreateSystemCursor(sdlShape(shape)));
        if (!system_[i]) return false;
        SDL_SetCursor(system_[i].get());
        SDL_ShowCursor(SDL_ENABLE);
        return true;
    }

    // Pixels unpremultiplied into SDL's straight-alpha ARGB (bytes A, R, G,
    // B in memory, as ours).
    bool showImage(const CursorImage& image) override {
        if (!image.pixels || image.pixels->depth() != 32) return false;
        const Surface& src = *image.pixels;
        std::unique_ptr<SDL_Surface, SurfaceDeleter> s(SDL_CreateRGBSurfaceWithFormat(
            0, src.width(), src.height(), 32, SDL_PIXELFORMAT_ARGB32));
        if (!s) return false;
        for (int y = 0; y < src.height(); ++y) {
            const uint8_t* in = src.row(y);
            uint8_t* out = static_cast<uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch);
            for (int x = 0; x < src.width(); ++x, in += 4, out += 4) {
                // Dividing by alpha undoes the premultiplying, and a / 2 rounds to nearest: colour
                // 64 at alpha 128 gives (64 * 255 + 64) / 128 = 128. A colour above its alpha is
                // held to 255, and alpha 0 gives 0 without dividing.
                const int a = in[0];
                out[0] = uint8_t(a);
                for (int c = 1; c < 4; ++c)
                    out[c] = a ? uint8_t(std::min(255, (in[c] * 255 + a / 2) / a)) : 0;
            }
        }
        // SDL refuses a hot spot outside the picture, so it is moved to the nearest pixel inside.
        const int hx = std::clamp(image.hotSpot.x, 0, src.width() - 1);
        const int hy = std::clamp(image.hotSpot.y, 0, src.height() - 1);
        CursorPtr cursor(SDL_CreateColorCursor(s.get(), hx, hy));
        // image_ is still untouched here, so on failure the cursor shown before stays.
        if (!cursor) return false;
        SDL_SetCursor(cursor.get());
        SDL_ShowCursor(SDL_ENABLE);
        image_ = std::move(cursor); // the previous picture goes once replaced
        return true;
    }

    void hide() override { SDL_ShowCursor(SDL_DISABLE); }

  private:
    static SDL_SystemCursor sdlShape(SystemCursor shape) {
        switch (shape) {
        case SystemCursor::Cross:
            return SDL_SYSTEM_CURSOR_CROSSHAIR;
        case SystemCursor::IBeam:
            return SDL_SYSTEM_CURSOR_IBEAM;
        case SystemCursor::Watch:
            return SDL_SYSTEM_CURSOR_WAIT;
        case SystemCursor::Arrow:
            break;
        }
        return SDL_SYSTEM_CURSOR_ARROW;
    }

    // Indexed by the SystemCursor value, so those values must stay within 0 to 3.
    CursorPtr system_[4];
    CursorPtr image_;
};

} // namespace

std::unique_ptr<CursorBackend> makeSDLCursorBackend() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return nullptr;
    return std::make_unique<SDLCursorBackend>();
}

namespace {
std::unique_ptr<CursorBackend>& installed() {
    static std::unique_ptr<CursorBackend> backend;
    return backend;
}
} // namespace

bool installSDLCursors() {
    auto made = makeSDLCursorBackend();
    if (!made) return false;
    // The new backend is set before the move below destroys an earlier one, so the cursor object
    // does not keep a pointer to a destroyed backend.
    cursors().setBackend(made.get());
    installed() = std::move(made);
    return true;
}

void uninstallSDLCursors() {
    if (!installed()) return;
    // Withdrawn first, for the same reason: the next line destroys the backend.
    cursors().setBackend(nullptr);
    installed().reset();
}

} // namespace plat
