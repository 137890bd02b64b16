// The SDL2 display: one window showing the virtual screen scaled to fit,
// letterboxed; input is turned into the event layer's input events. Each
// frame draws the stage's textures when a stage renderer shares the
// display's renderer, then the screen over them.

#include "platform/core/Log.h"
#include "platform/display/Display.h"
#include "platform/display/SDLCursors.h"
#include "platform/display/StageUnderlay.h"
#include "platform/audio/sdl_device.h"
#include "platform/display/sdl_input_fence.h"
#include "platform/display/sdl_keys.h"
#include "platform/display/sdl_stage_renderer.h"
#include "platform/toolbox/EventManager.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <vector>

namespace plat {

namespace {

class SDLDisplay final : public Display {
  public:
    SDLDisplay() : wakeEvent_(SDL_RegisterEvents(1)) {}
    ~SDLDisplay() override {
        close();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

    bool open(int width, int height, const std::string& title) override;
    void close() override;
    bool isOpen() const override { return window_ != nullptr; }
    bool isHeadless() const override { return false; }
    void present(const uint8_t* pixels, int width, int height, size_t rowBytes) override;
    bool resize(int width, int height) override;
    std::unique_ptr<StageRenderer> makeStageRenderer(int width, int height) override;
    bool showsStage() const override { return stage_ != nullptr; }
    // Pumping sends the window system the requests the frames left queued.
    void flush() override { SDL_PumpEvents(); }
    void raise() override {
        if (window_) SDL_RaiseWindow(window_);
    }
    void setTextInput(bool active) override;
    void setTextInputCaret(int x, int y, int width, int height) override;

    bool poll() override;
    bool blockingWait(Clock::Micros maxWait) override;
    void wake() override;

  private:
    void deliver(const SDL_Event& e, const SDL_Event* next, bool* usedNext);
    Point toScreen(int x, int y) const;
    bool makeScreenTexture(int width, int height);
    // Draws the frame: the stage's textures, then the screen over them.
    void redraw();

    SDL_Window* window_ = nullptr;
    SDLStageRenderer* stage_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int width_ = 0, height_ = 0;
    const uint32_t wakeEvent_;
    std::atomic<bool> wakePending_{false};
    // The serial of an input fence taken and not answered yet; 0 for none.
    uint32_t fence_ = 0;
};

bool SDLDisplay::open(int width, int height, const std::string& title) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return false;
    close();
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, SDL_WINDOW_RESIZABLE);
    if (!window_) return false;
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        close();
        return false;
    }
    if (!makeScreenTexture(width, height)) {
        close();
        return false;
    }
    SDL_StartTextInput();
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
    events().displayChanged({32, int16_t(width), int16_t(height)});
    installSDLCursors();
    sdl::enableInputFences(window_);
    return true;
}

void SDLDisplay::setTextInput(bool active) {
    Display::setTextInput(active);
    // Text input stays started: plain typing arrives through it too.
    if (active && !SDL_IsTextInputActive()) SDL_StartTextInput();
}

void SDLDisplay::setTextInputCaret(int x, int y, int width, int height) {
    Display::setTextInputCaret(x, y, width, height);
    if (!renderer_) return;
    // From the virtual screen to the window's pixels.
    int left = 0, top = 0, right = 0, bottom = 0;
    SDL_RenderLogicalToWindow(renderer_, float(x), float(y), &left, &top);
    SDL_RenderLogicalToWindow(renderer_, float(x + width), float(y + height), &right, &bottom);
    SDL_Rect r{left, top, std::max(1, right - left), std::max(1, bottom - top)};
    SDL_SetTextInputRect(&r);
}

bool SDLDisplay::makeScreenTexture(int width, int height) {
    // Bytes A, R, G, B in memory, whatever the machine's byte order.
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB32,
                                       SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!t) return false;
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = t;
    // The virtual screen is scaled to the window; SDL maps the pointer back.
    SDL_RenderSetLogicalSize(renderer_, width, height);
    width_ = width;
    height_ = height;
    return true;
}

bool SDLDisplay::resize(int width, int height) {
    if (!renderer_ || width <= 0 || height <= 0 || width > 16384 || height > 16384) return false;
    if (width == width_ && height == height_) return true;
    if (!makeScreenTexture(width, height)) return false;
    redraw();
    return true;
}

std::unique_ptr<StageRenderer> SDLDisplay::makeStageRenderer(int width, int height) {
    if (!renderer_ || stage_ || width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return nullptr;
    auto real = std::make_unique<SDLStageRenderer>(renderer_, width, height, true);
    stage_ = real.get();
    return std::make_unique<StageUnderlay>(
        std::move(real), [this] { redraw(); },
        [this] {
            stage_ = nullptr;
            redraw();
        });
}

void SDLDisplay::redraw() {
    if (!renderer_) return;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (stage_) stage_->drawTextures();
    if (texture_) {
        // Over a stage the screen's clear pixels show it; its others are opaque.
        SDL_SetTextureBlendMode(texture_, stage_ ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    }
    SDL_RenderPresent(renderer_);
}

void SDLDisplay::close() {
    uninstallSDLCursors();
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
}

void SDLDisplay::present(const uint8_t* pixels, int width, int height, size_t rowBytes) {
    if (!texture_ || !pixels || width != width_ || height != height_ ||
        rowBytes < size_t(width) * 4 || rowBytes > 0x7FFFFFFF)
        return;
    SDL_UpdateTexture(texture_, nullptr, pixels, int(rowBytes));
    redraw();
}

Point SDLDisplay::toScreen(int x, int y) const {
    auto clamp16 = [](int v) { return int16_t(std::clamp(v, -32768, 32767)); };
    return Point{clamp16(y), clamp16(x)};
}

bool SDLDisplay::poll() {
    std::vector<SDL_Event> batch;
    SDL_Event e;
    // A pass ends at a fence: what comes after it is the next pass's.
    bool fenced = false;
    while (!fenced && SDL_PollEvent(&e)) {
        if (e.type == SDL_SYSWMEVENT) {
            fenced = sdl::fenceSerial(e, &fence_);
            continue;
        }
        batch.push_back(e);
    }
    wakePending_ = false;
    for (size_t i = 0; i < batch.size(); ++i) {
        bool usedNext = false;
        deliver(batch[i], i + 1 < batch.size() ? &batch[i + 1] : nullptr, &usedNext);
        if (usedNext) ++i;
    }
    return !batch.empty();
}

bool SDLDisplay::blockingWait(Clock::Micros maxWait) {
    // Waiting with the deferred work done means that all input so far has
    // been handled.
    if (fence_ != 0 && events().inputFenceSettled(fence_)) {
        sdl::answerInputFence(window_, fence_);
        fence_ = 0;
    }
    if (maxWait == RunLoop::kForever || maxWait.count() / 1000 > 0x7FFFFFFF) {
        SDL_WaitEvent(nullptr);
    } else {
        SDL_WaitEventTimeout(nullptr, int(std::max<int64_t>(1, maxWait.count() / 1000)));
    }
    return true;
}

void SDLDisplay::wake() {
    if (wakeEvent_ == uint32_t(-1) || wakePending_.exchange(true)) return;
    SDL_Event e{};
    e.type = wakeEvent_;
    SDL_PushEvent(&e);
}

// A key press is followed by its text when it types a character: a single
// ASCII character of that text is the key's character (with the layout's
// shift applied), and is not reported again as text; other text goes as
// one text event that carries the key, and so does text without a key.
void SDLDisplay::deliver(const SDL_Event& e, const SDL_Event* next, bool* usedNext) {
    EventManager& em = events();
    InputEvent in;
    switch (e.type) {
    case SDL_QUIT:
        in.kind = InputEvent::Kind::CloseRequested;
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            in.kind = InputEvent::Kind::CloseRequested;
            break;
        // The keys going to another window leave the program in front: its
        // window is still on the desktop, drawn and taking clicks. It goes
        // behind only when its window is minimised.
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            logf(LogLevel::Info, "display: the window gained the keyboard focus");
            sdl::reportFocus(window_, true);
            return;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            logf(LogLevel::Info, "display: the window lost the keyboard focus");
            sdl::reportFocus(window_, false);
            return;
        case SDL_WINDOWEVENT_RESTORED:
            in.kind = InputEvent::Kind::Restored;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            logf(LogLevel::Info, "display: the window left the desktop");
            in.kind = InputEvent::Kind::Minimised;
            break;
        default:
            return;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const uint8_t code = sdl::virtualKeyCode(e.key.keysym.scancode);
        const bool typesText = e.type == SDL_KEYDOWN && next && next->type == SDL_TEXTINPUT;
        if (code == 0xFF && !typesText) return;
        in.kind = e.type == SDL_KEYUP ? InputEvent::Kind::KeyUp
                  : e.key.repeat      ? InputEvent::Kind::KeyRepeat
                                      : InputEvent::Kind::KeyDown;
        in.keyCode = code;
        in.modifiers = sdl::modifiers(SDL_Keymod(e.key.keysym.mod));
        in.charCode = sdl::keyCharacter(e.key.keysym.sym, in.modifiers);
        if (typesText) {
            *usedNext = true;
            if (code != 0xFF && uint8_t(next->text.text[0]) < 0x80 &&
                next->text.text[0] >= 0x20 && next->text.text[1] == 0) {
                in.charCode = uint8_t(next->text.text[0]);
            } else {
                // Other text, or text from a key without a code of its own
                // (0xFF): the text event, carrying its key.
                in.kind = InputEvent::Kind::Text;
                in.text = next->text.text;
                in.typedByKey = true;
                in.charCode = 0;
            }
        }
        in.where = em.mouseLocation();
        break;
    }
    case SDL_TEXTINPUT:
        // Text without a key event before it (an input method's): typed by a
        // key without a code.
        in.kind = InputEvent::Kind::Text;
        in.text = e.text.text;
        in.typedByKey = true;
        in.keyCode = 0xFF;
        in.modifiers = sdl::modifiers(SDL_GetModState());
        break;
    case SDL_MOUSEMOTION:
        in.kind = InputEvent::Kind::MouseMoved;
        in.where = toScreen(e.motion.x, e.motion.y);
        in.modifiers = sdl::modifiers(SDL_GetModState());
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        in.kind =
            e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::MouseDown : InputEvent::Kind::MouseUp;
        in.where = toScreen(e.button.x, e.button.y);
        in.clicks = e.button.clicks;
        in.button = e.button.button == SDL_BUTTON_LEFT    ? 1
                    : e.button.button == SDL_BUTTON_RIGHT ? 2
                                                          : 3;
        in.modifiers = sdl::modifiers(SDL_GetModState());
        break;
    case SDL_MOUSEWHEEL:
        in.kind = InputEvent::Kind::Wheel;
        in.where = em.mouseLocation();
        in.modifiers = sdl::modifiers(SDL_GetModState());
        if (e.wheel.y != 0) {
            in.wheelAxis = 1;
            in.wheelDelta = e.wheel.y;
        } else {
            in.wheelAxis = 0;
            in.wheelDelta = e.wheel.x;
        }
        break;
    case SDL_AUDIODEVICEADDED:
    case SDL_AUDIODEVICEREMOVED:
        forwardSdlAudioDeviceEvent(e.type == SDL_AUDIODEVICEADDED, e.adevice.iscapture != 0,
                                   e.adevice.which);
        return;
    default:
        return;
    }
    em.deliverInput(in);
}

} // namespace

std::unique_ptr<Display> makeSDLDisplay() {
    // SIGTERM and SIGINT are the program's own (TerminationSignals), never
    // SDL's quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return nullptr;
    return std::make_unique<SDLDisplay>();
}

} // namespace plat
