#pragma once
// A stage renderer that draws beneath a display's screen: it forwards to
// the renderer that holds the textures, and each finished frame asks the
// display to show its frame again (the stage, then the screen over it). When
// it goes, the display is told, so that it stops drawing the stage.

#include "platform/display/StageRenderer.h"

#include <functional>
#include <memory>

namespace plat {

class StageUnderlay final : public StageRenderer {
  public:
    StageUnderlay(std::unique_ptr<StageRenderer> real, std::function<void()> redraw,
                  std::function<void()> gone)
        : real_(std::move(real)), redraw_(std::move(redraw)), gone_(std::move(gone)) {}
    ~StageUnderlay() override {
        real_.reset();
        if (gone_) gone_();
    }

    bool attach() override { return real_->attach(); }
    void detach() override { real_->detach(); }
    StageRendererInfo info() const override { return real_->info(); }
    bool setBufferRect(const StageRect& window) override { return real_->setBufferRect(window); }
    bool updateContext() override { return real_->updateContext(); }
    void setProjection(const StageRect& visible) override { real_->setProjection(visible); }
    uint32_t createTexture(int width, int height) override {
        return real_->createTexture(width, height);
    }
    void deleteTexture(uint32_t name) override { real_->deleteTexture(name); }
    bool upload(uint32_t name, int x, int y, int w, int h, const uint8_t* pixels,
                size_t rowBytes) override {
        return real_->upload(name, x, y, w, h, pixels, rowBytes);
    }
    void draw(uint32_t name, int originX, int originY, const StageRect& r) override {
        real_->draw(name, originX, originY, r);
    }
    void finish() override {
        real_->finish();
        if (redraw_) redraw_();
    }

  private:
    std::unique_ptr<StageRenderer> real_;
    std::function<void()> redraw_;
    std::function<void()> gone_;
};

} // namespace plat
