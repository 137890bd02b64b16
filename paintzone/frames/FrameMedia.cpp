/*
 * Gives edit frames one interface for playing, placing and mirroring a page object's media,
 * whichever layer runs it. MakeFrameMedia goes to the installed maker if there is one, and
 * otherwise picks a wrapper by the object's dynamic type. The wrappers and the undo record hold
 * plain pointers to the object, and the wrappers to their layer as well, so these must outlive
 * them.
 */
#include "paintzone/frames/FrameMedia.h"

#include "documents/pages/PageEngines.h"
#include "documents/pages/RMoviePageObject.h"
#include "documents/pages/RVectorGraphicPageObject.h"
#include "documents/undo/FlashUndoRecord.h"
#include "documents/undo/UndoRecord.h"
#include "vdriver/paths/PathObjectServices.h"

namespace Pictorion {

namespace {

// A movie object's player through the movie layer.
class LayerMovie final : public RFrameMedia {
  public:
    LayerMovie(RMoviePageObject* object, RPageMovieLayer* layer)
        : object_(object), layer_(layer) {}
    // The player is fetched from the object at each call and not cached, so a player replaced
    // later is the one used.
    bool IsPlaying() override { return layer_->IsPlaying(object_->GetPlayer()); }
    void Start() override { layer_->Play(object_->GetPlayer()); }
    void Stop() override { layer_->Stop(object_->GetPlayer()); }
    void StepForward() override { layer_->StepForward(object_->GetPlayer()); }
    void StepBack() override { layer_->StepBackward(object_->GetPlayer()); }
    bool HasManyFrames() override { return true; }
    dcRect GetRect() override { return object_->GetBounds(); }
    // The player's rectangle follows the object's.
    void SetRect(const dcRect& r) override { object_->SetBounds(r); }
    // Null tells the caller that nothing changed and there is no step to record; movies are not
    // mirrored.
    std::unique_ptr<UndoRecord> Flip(int16_t) override { return nullptr; }

  private:
    RMoviePageObject* object_;
    RPageMovieLayer* layer_;
};

// The undo step of the paths' mirror, which is its own inverse.
class MirrorAgainRecord final : public UndoRecord {
  public:
    // No earlier state is stored, because flipping a second time restores the first picture.
    explicit MirrorAgainRecord(RVectorGraphicPageObject* object) : object_(object) {
        SetActionName(kFlashMirrorAction);
    }
    // 0 reports success and 1 a flip that could not be done.
    int16_t Apply() override { return FlipPageObject(object_) ? 0 : 1; }

  private:
    RVectorGraphicPageObject* object_;
};

// An animation's movie instance through the Flash layer, which keeps no
// playing state of its own to ask.
class LayerAnimation final : public RFrameMedia {
  public:
    LayerAnimation(RVectorGraphicPageObject* object, RFlashMovieLayer* layer)
        : object_(object), layer_(layer) {}
    // Answers from the Start and Stop calls made through this wrapper; a new wrapper begins as not
    // playing.
    bool IsPlaying() override { return playing_; }
    void Start() override {
        layer_->Start(object_->GetMovie());
        playing_ = true;
    }
    void Stop() override {
        layer_->Stop(object_->GetMovie());
        playing_ = false;
    }
    void StepForward() override {}
    void StepBack() override {}
    bool HasManyFrames() override { return layer_->HasTiming(object_->GetMovie()); }
    dcRect GetRect() override { return object_->GetBounds(); }
    // The layer moves the instance with the object's bounds.
    void SetRect(const dcRect& r) override { object_->SetBounds(r); }
    // The horizontal mirror of the paths' services (flag 1); the layer has
    // no other.
    std::unique_ptr<UndoRecord> Flip(int16_t flag) override {
        // The flag is tested first, so another flag returns before the object is touched. The
        // record is made only after a successful flip, so applying it takes back a change that
        // really happened.
        if (flag != 1 || !FlipPageObject(object_)) return nullptr;
        return std::make_unique<MirrorAgainRecord>(object_);
    }

  private:
    RVectorGraphicPageObject* object_;
    RFlashMovieLayer* layer_;
    bool playing_ = false;
};

std::unique_ptr<RFrameMedia> defaultMedia(RPageObject* object) {
    if (auto* movie = dynamic_cast<RMoviePageObject*>(object)) {
        RPageMovieLayer* layer = GetPageMovieLayer();
        // Checked once here, which lets the wrapper's methods use the layer without testing it
        // again.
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
    // Built on first use, so a maker can be installed even during another source file's static
    // initialisation.
    static RFrameMediaMaker maker;
    return maker;
}

} // namespace

RFrameMediaMaker SetFrameMediaMaker(RFrameMediaMaker maker) {
    // The old maker is moved out before the new one goes in, so a caller can hand the returned
    // value back later to restore it.
    RFrameMediaMaker previous = std::move(installedMaker());
    installedMaker() = std::move(maker);
    return previous;
}

std::unique_ptr<RFrameMedia> MakeFrameMedia(RPageObject* object) {
    if (!object) return nullptr;
    // An installed maker has the last word: if it returns null, the default is not tried.
    if (installedMaker()) return installedMaker()(object);
    return defaultMedia(object);
}

} // namespace Pictorion
