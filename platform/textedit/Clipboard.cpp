/*
 * Chooses the clipboard for each call: an installed one first, then SDL's while its video runs,
 * then one in memory. Text is not carried over when the choice changes.
 */
#include "platform/textedit/Clipboard.h"

#include <SDL.h>

namespace plat {

namespace {

class MemoryClipboard final : public Clipboard {
  public:
    std::string text() const override { return text_; }
    void setText(const std::string& utf8) override { text_ = utf8; }

  private:
    std::string text_;
};

class SDLClipboard final : public Clipboard {
  public:
    std::string text() const override {
        // SDL hands over a buffer that the caller must release with SDL_free, so the text is
        // copied first.
        char* t = SDL_GetClipboardText();
        std::string out = t ? t : "";
        SDL_free(t);
        return out;
    }
    void setText(const std::string& utf8) override { SDL_SetClipboardText(utf8.c_str()); }
};

std::unique_ptr<Clipboard>& installed() {
    static std::unique_ptr<Clipboard> board;
    return board;
}

} // namespace

std::unique_ptr<Clipboard> makeMemoryClipboard() {
    return std::make_unique<MemoryClipboard>();
}

std::unique_ptr<Clipboard> makeSDLClipboard() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return nullptr;
    return std::make_unique<SDLClipboard>();
}

Clipboard& clipboard() {
    if (installed()) return *installed();
    static SDLClipboard system;
    if (SDL_WasInit(SDL_INIT_VIDEO)) return system;
    static MemoryClipboard memory;
    return memory;
}

// Destroys the board installed before, so references that clipboard() returned for it end here.
void setClipboard(std::unique_ptr<Clipboard> board) {
    installed() = std::move(board);
}

} // namespace plat
