#pragma once
// The headless display: input is scripted at clock times, frames are kept in
// memory. With no script left it can ask to close, so that a headless run of
// the program ends by itself. With a stage renderer, each frame is the
// stage's picture with the screen over it.

#include "platform/display/Display.h"
#include "platform/display/StageRenderer.h"
#include "platform/toolbox/EventManager.h"

#include <deque>
#include <vector>

namespace plat {

class HeadlessDisplay final : public Display {
  public:
    bool open(int width, int height, const std::string& title) override;
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    bool isHeadless() const override { return true; }
    void present(const uint8_t* pixels, int width, int height, size_t rowBytes) override;
    bool resize(int width, int height) override;
    // A headless stage renderer of the display's size.
    std::unique_ptr<StageRenderer> makeStageRenderer(int width, int height) override;
    bool showsStage() const override { return stage_ != nullptr; }

    // Delivers `input` once the main clock reaches `at`.
    void script(Clock::Micros at, const InputEvent& input);
    // When the script has run out, ask to close the program's window once.
    void setCloseWhenDone(bool on) { closeWhenDone_ = on; }
    // Saves every presented frame as frame-NNNNN.png in this folder (none:
    // frames stay in memory only). DAUBERY_HEADLESS_FRAMES sets it.
    void saveFramesTo(std::string folder) { framesFolder_ = std::move(folder); }

    bool poll() override;
    bool takesInput() const override { return !(closeWhenDone_ && script_.empty()); }
    std::optional<Clock::Micros> nextReadyTime() const override;

    int width() const { return width_; }
    int height() const { return height_; }
    int frameCount() const { return frames_; }
    // The last frame, rows packed.
    const std::vector<uint8_t>& lastFrame() const { return lastFrame_; }

  private:
    // The frame: the stage's picture, the last screen over it.
    void redraw();

    struct Item {
        Clock::Micros at;
        InputEvent input;
    };
    std::deque<Item> script_;
    bool open_ = false;
    bool closeWhenDone_ = false;
    bool closeSent_ = false;
    int width_ = 0, height_ = 0;
    int frames_ = 0;
    std::vector<uint8_t> lastFrame_;
    std::vector<uint8_t> screen_; // the last screen presented, rows packed
    int screenWidth_ = 0, screenHeight_ = 0;
    HeadlessStageRenderer* stage_ = nullptr;
    std::string framesFolder_;
};

} // namespace plat
