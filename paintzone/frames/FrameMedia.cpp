#include "paintzone/frames/FrameMedia.h"

#include "documents/pages/PageEngines.h"
#include "documents/pages/RMoviePageObject.h"
#include "documents/pages/RVectorGraphicPageObject.h"
#include "documents/undo/UndoRecord.h"

namespace Pictorion {

namespace {

// A movie object's player through the movie layer.
class LayerMovie final : public RFrameMedia {
  public:
    LayerMovie(RMoviePageObject* object, RPageMovieLayer* layer)
        : object_(object), layer_(layer) {}
    bool IsPlaying() override { return layer_->IsPlaying(object_->GetPlayer()); }
    void Start() override { layer_->Play(object_->GetPlayer()); }
    void Stop() override { layer_->Stop(object_->GetPlayer()); }
    void StepForward() override { layer_->StepForward(object_->GetPlayer()); }
    void StepBack() override { layer_->StepBackward(object_->GetPlayer()); }
    bool HasManyFrames() override { return true; }
    dcRect GetRect() override { return object_->GetBounds(); }
    // The player's rectangle follows the object's.
    void SetRect(const dcRect& r) override { object_->SetBounds(r); }
    std::unique_ptr<UndoRecord> Flip(int16_t) override { return nullptr; }

  private:
    RMoviePageObject* object_;
    RPageMovieLayer* layer_;
};

// An animation's movie instance through the Flash layer: its steps, its
// playing state and its mirrors (each an undo step of the layer's).
class LayerAnimation final : public RFrameMedia {
  public:
    LayerAnimation(RVectorGraphicPageObject* object, RFlashMovieLayer* layer)
        : object_(object), layer_(layer) {}
    bool IsPlaying() override { return layer_->IsPlaying(object_->GetMovie()); }
    void Start() override { layer_->Start(object_->GetMovie()); }
    void Stop() override { layer_->Stop(object_->GetMovie()); }
    void StepForward() override { layer_->NextFrame(object_->GetMovie()); }
    void StepBack() override { layer_->PrevFrame(object_->GetMovie()); }
    bool HasManyFrames() override { return layer_->HasTiming(object_->GetMovie()); }
    dcRect GetRect() override { return object_->GetBounds(); }
    // The layer moves the instance with the object's bounds.
    void SetRect(const dcRect& r) override { object_->SetBounds(r); }
    // Flag 1 mirrors left to right, 2 top to bottom.
    std::unique_ptr<UndoRecord> Flip(int16_t flag) override {
        if (flag != 1 && flag != 2) return nullptr;
        return layer_->Flip(object_->GetMovie(), uint16_t(flag));
    }

  private:
    RVectorGraphicPageObject* object_;
    RFlashMovieLayer* layer_;
};

std::unique_ptr<RFrameMedia> defaultMedia(RPageObject* object) {
    if (auto* movie = dynamic_cast<RMoviePageObject*>(object)) {
        RPageMovieLayer* layer = GetPageMovieLayer();
        if (!layer || !movie->GetPlayer()) return nullptr;
        return std::make_unique<LayerMovie>(movie, layer);
    }
    if (auto* animation = dynamic_cast<RVectorGraphicPageObject*>(object)) {
        RFlashMovieLayer* layer = GetFlashMovieLayer();
        if (!layer || !animation->GetMovie()) return nullptr;
        return std::make_unique<LayerAnimation>(animation, layer);
    }
    return nullptr;
}

RFrameMediaMaker& installedMaker() {
    static RFrameMediaMaker maker;
    return maker;
}

} // namespace

RFrameMediaMaker SetFrameMediaMaker(RFrameMediaMaker maker) {
    RFrameMediaMaker previous = std::move(installedMaker());
    installedMaker() = std::move(maker);
    return previous;
}

std::unique_ptr<RFrameMedia> MakeFrameMedia(RPageObject* object) {
    if (!object) return nullptr;
    if (installedMaker()) return installedMaker()(object);
    return defaultMedia(object);
}

} // namespace Pictorion
