/*
 * Holds the Flash movies of the document's page objects and shows them as sprites on the video
 * stage. Attach loads a movie or finds the one already loaded, places it and gives it a sprite;
 * the stage then calls back to step, draw and drag that sprite, and a map leads from the sprite to
 * its movie. Overloads taking a FlashMovieRecord look it up in the movie list first, so a record
 * that is not listed finds no movie. Mirrors and the stored size are kept in the movie and written
 * back to the page object as a packed word.
 */
#include "flash/movie/RFlash.h"

#include "documents/DocumentServices.h"
#include "documents/pages/RPageData.h"
#include "documents/pages/RPageObject.h"
#include "documents/pages/RVectorGraphicPageObject.h"
#include "documents/undo/FlashUndoRecord.h"
#include "documents/undo/UndoManager.h"
#include "flash/swf/movieDef.h"
#include "flash/swf/player.h"
#include "framework/events/ExitFunctions.h"
#include "framework/events/wkxToolbox.h"
#include "framework/global/globals.h"
#include "framework/graphics/regions.h"
#include "interface/layout/RDocumentTransformer.h"
#include "vdriver/packedPoint.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace Pictorion {

namespace {

// Returns a reference to the pointer itself, so that creation, deletion and the destructor can all
// set it.
RFlash*& instance() {
    static RFlash* flash = nullptr;
    return flash;
}

// The movie each stage object shows, while it lives.
std::map<const vObject*, RFlashMovie*>& spriteMovies() {
    // The stage's callbacks are static and receive only the sprite; this map is how they reach the
    // movie.
    static std::map<const vObject*, RFlashMovie*> map;
    return map;
}

// Compares addresses only and never reads through the argument, which may point to an object the
// stage has already deleted.
bool spriteOnStage(const vObject* sprite) {
    for (vObject* o = vdGetFirstObject(); o; o = o->next)
        if (o == sprite) return true;
    return false;
}

void releaseSprite(vObject** sprite) {
    if (!*sprite) return;
    // Taken out of the map first, so from here on the sprite leads to no movie.
    spriteMovies().erase(*sprite);
    // A stage shut down meanwhile has deleted its objects already.
    if (spriteOnStage(*sprite)) voRelease(sprite);
    *sprite = nullptr;
}

// The undo step of a mirror: it keeps the movie alive while it may be
// applied, and puts the page object's packed word back with the mirrors.
class MovieFlipRecord final : public FlashUndoRecord {
  public:
    MovieFlipRecord(RFlash* flash, RFlashMovie* movie)
        : FlashUndoRecord(kFlashMirrorAction), flash_(flash), movie_(movie) {
        // Balanced by the Release in the destructor: the movie may leave the list while this step
        // is still waiting to be applied.
        movie_->AddRef();
        SetTarget(movie);
        // Saves the mirrors as they stand now, so the record has to be made before the flip.
        SetSaved(movie->GetMirrorState());
    }
    ~MovieFlipRecord() override { movie_->Release(); }
    int16_t Apply() override {
        const int16_t r = FlashUndoRecord::Apply();
        // Apply changes the movie; without this the page object would keep the word from before
        // the undo.
        flash_->WritePackedWord(movie_);
        return r;
    }

  private:
    RFlash* flash_;
    RFlashMovie* movie_;
};

// For values from zero up the cast drops the fraction, so adding a half rounds: 2.4 gives 2 and
// 2.5 gives 3.
int32_t roundHalfUp(double v) {
    return int32_t(v + 0.5);
}

// A sprite instance placed by a step waits before its first frame
// until a tick of its own, which a stopped movie never has: it would show
// nothing (a stepped bee whose body is a sprite vanishes). Each such instance,
// and those its first frame places, is brought to its first frame.
void showPlacedSprites(swf::movie* timeline) {
    for (swf::movie* child = timeline->firstChild(); child; child = child->nextSibling()) {
        // A retired child is skipped together with everything below it.
        if (child->retired()) continue;
        // Only a counter of 0, meaning no frame yet, is moved; a child already running keeps its
        // place. The recursion comes after, so that it also meets the children this frame has just
        // placed.
        if (child->frameCounter() == 0) child->gotoFrame(1);
        showPlacedSprites(child);
    }
}

} // namespace

// ---- the instance ----

RFlash* RFlash::GetInstance(bool create) {
    // With create false this only looks and may return null. The exit function is added together
    // with the instance, so each instance made here gets its deletion arranged.
    if (!instance() && create) {
        instance() = new RFlash(::GetCanvasRect());
        AddExitFunction(&RFlash::DeleteInstance);
    }
    return instance();
}

void RFlash::DeleteInstance() {
    RFlash* flash = instance();
    // Cleared before the layer and the services are taken down, so GetInstance(false) no longer
    // hands out the instance during the teardown.
    instance() = nullptr;
    // The layer is reset only if it is this instance; another layer set in the meantime stays.
    if (GetFlashMovieLayer() == flash) SetFlashMovieLayer(nullptr);
    if (flash) SetFlashMovieServices(nullptr);
    delete flash;
}

RFlash::RFlash(const dcRect& stage) : stage_(stage) {}

RFlash::~RFlash() {
    std::vector<RFlashMovie*> movies;
    // The list is emptied before the movies are released, so Find cannot return one that is going
    // away.
    movies.swap(movies_);
    for (RFlashMovie* movie : movies) {
        releaseSprite(&movie->sprite_);
        movie->Release();
    }
    if (instance() == this) instance() = nullptr;
}

// Matches by address and never reads the record, so a pointer to a movie already gone simply gives
// null.
RFlashMovie* RFlash::Find(const FlashMovieRecord* record) const {
    for (RFlashMovie* movie : movies_)
        if (movie == record) return movie;
    return nullptr;
}

dcRect RFlash::CutToStage(const dcRect& r) const {
    dcRect cut = r;
    rectSect(cut, stage_);
    return cut;
}

// ---- attaching ----

RFlashMovie* RFlash::Attach(const void* data, uint32_t size, RPageObject* object,
                            bool withSprite) {
    // The canvas may have had no size when the instance was made; it is asked again until it has
    // one.
    if (rectIsEmpty(stage_)) stage_ = ::GetCanvasRect();
    auto* vector = dynamic_cast<RVectorGraphicPageObject*>(object);
    // A vector object whose movie is still listed gets that movie back, and the data is not loaded
    // a second time.
    RFlashMovie* movie = vector ? Find(vector->GetMovie()) : nullptr;
    if (!movie) {
        movie = new RFlashMovie(CreateFlashRenderContext(stage_, 32, 0));
        const uint32_t type = object ? object->GetType() : fourCC("tSWF");
        if (movie->LoadData(data, size, type) != 0) {
            // The movie is not in the list yet, so nothing else would let it go.
            movie->Release();
            return nullptr;
        }
        movie->loaded_ = 1;
        movie->listPosition_ = int32_t(movies_.size());
        // The frame rectangle is in twips, twenty to a pixel: an xmax of 11000 gives 550.
        const swf::rect& f = movie->definition_->frameRect;
        movie->size_ = {int16_t(f.xmin / 20), int16_t(f.ymin / 20), int16_t(f.xmax / 20),
                        int16_t(f.ymax / 20)};
    }
    movie->pageObject_ = object;
    // The placement: the object's rectangle on the canvas, else the
    // movie's own size at the canvas's top-left.
    dcRect at = object ? object->GetBounds() : dcRect{};
    // The test works on a copy because rectSect cuts its first argument, and the placement must
    // stay whole when only a part lies on the stage.
    dcRect meet = at;
    if (!object || rectIsEmpty(at) || !rectSect(meet, stage_)) {
        const int16_t w = int16_t(movie->size_.right - movie->size_.left);
        const int16_t h = int16_t(movie->size_.bottom - movie->size_.top);
        at = {stage_.left, stage_.top, int16_t(stage_.left + w), int16_t(stage_.top + h)};
        // Naming the class bypasses any override in the object's own class.
        if (object) object->RPageObject::SetBounds(at);
    }
    movie->SetPlacement({at.left, at.top}, {at.right, at.bottom});
    // A movie attached again keeps the sprite it has.
    if (withSprite && !movie->sprite_) {
        const int16_t id = voCreateWithCallback(kFlashSpriteKind, 0, nullptr, nullptr,
                                                &RFlash::StepSprite, &RFlash::DrawSprite);
        if (vObject* sprite = id > 0 ? voFindById(id) : nullptr) {
            // Entered in the map so that the step, draw and drag callbacks can find the movie.
            spriteMovies()[sprite] = movie;
            sprite->onDrag = &RFlash::DragSprite;
            sprite->bounds = at;
            sprite->origin = {at.left, at.top};
            voShow(sprite, false);
            sprite->needsDrawing = 1;
            movie->sprite_ = sprite;
        }
    }
    int32_t period = 0;
    uint16_t count = 0;
    // GetTiming fills period and count even when it returns false for a single frame, so both are
    // stored below in either case. Only a movie of several frames gets a time for its next step.
    if (GetTiming(movie, &period, &count) && movie->sprite_)
        movie->sprite_->nextStepTime = wkxMilliseconds() + uint32_t(period);
    movie->framePeriod_ = period;
    movie->frameCount_ = count;
    // A movie already in the list keeps its playing state, stored size and mirrors; the resets
    // below are for one just loaded.
    const bool known = std::find(movies_.begin(), movies_.end(), movie) != movies_.end();
    if (!known) {
        movie->framesShown_ = 0;
        movie->playing_ = 0;
        movie->packedFlag_ = 0;
        movie->packedPlacement_ = 0;
        movie->storedWidth_ = movie->storedHeight_ = 0;
        movie->hFlip_ = movie->vFlip_ = 0;
        movie->flipFlags_ = 0;
        movie->size_.right = int16_t(at.right - at.left);
        movie->size_.bottom = int16_t(at.bottom - at.top);
        if (vector) {
            RPackedInfo info;
            const uint32_t word = vector->GetPackedInfo(&info);
            movie->packedFlag_ = word != 0 ? 1 : 0;
            movie->packedPlacement_ = info.twoBit;
            // The two low bits are the mirrors: 1 horizontal, 2 vertical.
            movie->flipFlags_ = info.eightBit & 3;
            // If both are zero no size was stored, and the fields keep the zeros set above.
            if (info.first || info.second) {
                movie->storedWidth_ = int16_t(info.first);
                movie->storedHeight_ = int16_t(info.second);
            }
        }
        movies_.push_back(movie);
        // ApplyFlips toggles, and both mirrors were just set to 0, so here it sets exactly the
        // mirrors named by the flags.
        if (movie->flipFlags_) ApplyFlips(movie, movie->flipFlags_);
    }
    return movie;
}

FlashMovieRecord* RFlash::AttachMovie(const void* data, uint32_t size, RPageObject* object,
                                      int16_t) {
    // Every page object's movie plays on the stage; a runtime made only to
    // draw into a port lets its sprite go again at once.
    return Attach(data, size, object, true);
}

void RFlash::ReleaseSprite(FlashMovieRecord* record) {
    if (RFlashMovie* movie = Find(record)) releaseSprite(&movie->sprite_);
}

void RFlash::ReleaseMovie(FlashMovieRecord* record) {
    RFlashMovie* movie = Find(record);
    if (!movie) return;
    movies_.erase(std::find(movies_.begin(), movies_.end(), movie));
    releaseSprite(&movie->sprite_);
    // The movie can outlive this call through an undo record's reference. With no page object
    // WritePackedWord does nothing, so a late undo does not touch an object that may be gone.
    movie->pageObject_ = nullptr;
    movie->Release();
}

// ---- drawing ----

void RFlash::Draw(RFlashMovie* movie, dcPoint, uint16_t port, const dcRect* clip, uint32_t now) {
    // A movie on hold draws nothing and is not marked as drawn.
    if (!movie || movie->held_) return;
    movie->Draw(port, clip, now);
    movie->drawnOnce_ = 1;
}

void RFlash::DrawFrame(FlashMovieRecord* record, uint16_t port, dcPoint topLeft) {
    RFlashMovie* movie = Find(record);
    if (!movie) return;
    const dcRect p = movie->Placement();
    // The clip has the size of the placement but starts at the given corner, so the frame can be
    // drawn elsewhere without moving the movie.
    const dcRect clip{topLeft.x, topLeft.y, int16_t(topLeft.x + p.right - p.left),
                      int16_t(topLeft.y + p.bottom - p.top)};
    movie->MarkForRedraw();
    Draw(movie, topLeft, port, &clip, 0);
}

void RFlash::Redraw(RFlashMovie* movie) {
    movie->MarkForRedraw();
    // Nothing is drawn here; the stage is told which area is out of date.
    vdInvalidateRect(CutToStage(movie->Placement()));
}

// ---- playing ----

void RFlash::Start(RFlashMovie* movie) {
    // Playing needs the sprite, since the stage's step callback is what moves the movie on.
    if (!movie || !movie->loaded_ || !movie->sprite_) return;
    movie->sprite_->animating = 1;
    movie->player_->resume(wkxMilliseconds());
    movie->playing_ = 1;
    movie->startTick_ = int32_t(wkxMilliseconds() / 1000 * 60);
    // Due at once, and needsFrame_ makes the next step go through even if the stage does not yet
    // call the sprite due.
    movie->sprite_->nextStepTime = wkxMilliseconds();
    movie->needsFrame_ = 1;
}

// Leaves the sprite on the stage showing its frame. The due time is set to the stopped value, and
// with playing_ off StepSprite acts only when a frame is asked for. Returns the sprite, or null
// when there is none.
vObject* RFlash::Stop(RFlashMovie* movie) {
    if (!movie) return nullptr;
    movie->playing_ = 0;
    if (movie->player_) movie->player_->pause();
    movie->framesShown_ = 0;
    if (movie->sprite_) movie->sprite_->nextStepTime = kStoppedMovieDueTime;
    return movie->sprite_;
}

void RFlash::Rewind(RFlashMovie* movie) {
    if (!movie || !movie->loaded_) return;
    movie->player_->pause();
    movie->player_->gotoFrame(1);
    // After a jump the nested sprites just placed have no frame yet, and with the player paused no
    // tick would give them one.
    showPlacedSprites(movie->player_.get());
    movie->framesShown_ = 0;
    Redraw(movie);
}

int32_t RFlash::NextFrame(RFlashMovie* movie) {
    if (!movie || !movie->loaded_) return 1;
    movie->player_->pause();
    // A manual step ends playback, so the stage clock does not carry the movie on from the new
    // frame.
    movie->playing_ = 0;
    if (movie->player_->frameCounter() + 1 < movie->definition_->frameCount)
        movie->player_->advance();
    else
        movie->player_->gotoFrame(1);
    showPlacedSprites(movie->player_.get());
    movie->framesShown_ = 0;
    Redraw(movie);
    return 0;
}

int32_t RFlash::PrevFrame(RFlashMovie* movie) {
    if (!movie || !movie->loaded_) return 1;
    movie->player_->pause();
    movie->playing_ = 0;
    const uint16_t counter = movie->player_->frameCounter();
    // From frame 5 this goes to 4. Below 2 there is no earlier frame, so the largest frame number
    // is asked for instead.
    movie->player_->gotoFrame(counter < 2 ? uint16_t(0xFFFF) : uint16_t(counter - 1));
    showPlacedSprites(movie->player_.get());
    movie->framesShown_ = 0;
    Redraw(movie);
    return 0;
}

// Fills what the caller asks for and returns true only for a movie of more than one frame. Either
// pointer may be null. Without a definition both values stay as they were.
bool RFlash::GetTiming(const RFlashMovie* movie, int32_t* period, uint16_t* count) {
    if (!movie || !movie->definition_) return false;
    const int32_t rate = movie->definition_->frameRate;
    // The rate is 16.16 fixed point, so 65536 * 1000 divided by it gives milliseconds a frame: 12
    // frames a second is 786432 and gives 83. A rate of zero or less gives 0, and StepSprite then
    // sets no next time.
    const int32_t p = rate > 0 ? int32_t(65536000LL / rate) : 0;
    const uint16_t n = movie->definition_->frameCount;
    if (period) *period = p;
    if (count) *count = n;
    return n > 1;
}

// ---- placement ----

void RFlash::MoveTo(RFlashMovie* movie, const dcRect& r) {
    if (!movie) return;
    // Kept because the area being left has to be redrawn as well as the new one.
    const dcRect before = movie->Placement();
    movie->SetPlacement({r.left, r.top}, {r.right, r.bottom});
    if (vObject* sprite = movie->sprite_) {
        // The origin must follow the placement; otherwise StepSprite would take the difference for
        // a move and shift the movie back.
        sprite->origin = {r.left, r.top};
        sprite->bounds = r;
        sprite->needsDrawing = 1;
        vdInvalidateRect(CutToStage(before));
        vdInvalidateRect(CutToStage(r));
    }
    // The object's own rectangle, without calling back into the layer.
    if (RPageObject* object = movie->pageObject_) {
        object->RPageObject::SetBounds(r);
        RPageObjectOwner* owner = object->GetOwner();
        // The owner's kind is checked before the cast, and the selection changes only on a page
        // that really holds this object.
        if (auto* page = owner && owner->GetOwnerKind() == kOwnerIsPage
                             ? dynamic_cast<RPageData*>(owner)
                             : nullptr;
            page && page->HoldsObject(object))
            page->SetSelectedObject(object);
    }
}

void RFlash::MoveTo(FlashMovieRecord* record, const dcRect& r) {
    MoveTo(Find(record), r);
}

void RFlash::SetBounds(RFlashMovie* movie, const dcRect& r) {
    if (!movie) return;
    // The holder size starts at zero, whatever corner the rectangle has; the position is kept by
    // the placement alone.
    movie->size_ = {0, 0, int16_t(r.right - r.left), int16_t(r.bottom - r.top)};
    MoveTo(movie, r);
    movie->storedWidth_ = int16_t(r.right - r.left);
    movie->storedHeight_ = int16_t(r.bottom - r.top);
    // Draws straight away instead of waiting for the stage's next update.
    Draw(movie, {r.left, r.top}, 0, nullptr, 0);
}

// An unloaded or missing movie gives a zero rectangle, as it does in GetHolderRect.
dcRect RFlash::GetBounds(const RFlashMovie* movie) const {
    return movie && movie->loaded_ ? movie->Placement() : dcRect{};
}

dcRect RFlash::GetHolderRect(const RFlashMovie* movie) const {
    return movie && movie->loaded_ ? movie->size_ : dcRect{};
}

dcRect RFlash::GetHolderRect(FlashMovieRecord* record) {
    return GetHolderRect(static_cast<const RFlashMovie*>(Find(record)));
}

void RFlash::SetSpriteMode(RFlashMovie* movie, int16_t shown) {
    if (!movie || !movie->sprite_) return;
    if (shown) {
        // hidden_ keeps the state on the movie beside the sprite's own visibility.
        movie->hidden_ = 0;
        voShow(movie->sprite_, true);
        movie->sprite_->needsDrawing = 1;
    } else {
        movie->hidden_ = 1;
        voHide(movie->sprite_, true, true);
    }
}

// ---- mirrors ----

void RFlash::ApplyFlips(RFlashMovie* movie, uint16_t flags) {
    if (!movie) return;
    // Each set bit toggles its mirror between 0 and -1, so the same flags applied twice bring the
    // picture back.
    if (flags & 1) movie->hFlip_ = movie->hFlip_ ? 0 : -1;
    if (flags & 2) movie->vFlip_ = movie->vFlip_ ? 0 : -1;
    Redraw(movie);
}

// Returns the undo record only when the caller must keep it. With an undo manager the record is
// handed over and null comes back; null also means that no undo was asked for or that no mirror
// bit was set.
std::unique_ptr<UndoRecord> RFlash::Flip(RFlashMovie* movie, uint16_t flags, bool withUndo,
                                         UndoManager* undo) {
    if (!movie || !(flags & 3)) return nullptr;
    std::unique_ptr<UndoRecord> record;
    // Made before anything changes, since it saves the current mirrors.
    if (withUndo) record = std::make_unique<MovieFlipRecord>(this, movie);
    // flipFlags_ holds the resulting state while ApplyFlips receives the change: flags 3 on a
    // state of 1 leaves 2, and both mirrors are toggled.
    movie->flipFlags_ ^= flags & 3;
    ApplyFlips(movie, flags & 3);
    WritePackedWord(movie);
    if (record && undo) {
        undo->AddRecord(std::move(record));
        return nullptr;
    }
    return record;
}

void RFlash::WritePackedWord(RFlashMovie* movie) {
    // Casting a null page object gives null too, so a detached movie is skipped just like an
    // object of another kind.
    auto* vector = dynamic_cast<RVectorGraphicPageObject*>(movie->pageObject_);
    if (!vector) return;
    const int32_t size = PackPoint(movie->storedWidth_, movie->storedHeight_);
    // The placement has two bits in the word, so it is masked to 0 to 3.
    vector->SetPackedInfo(uint8_t(movie->packedPlacement_ & 3), size,
                          uint8_t(movie->flipFlags_ & 0xFF));
}

void RFlash::SaveMovieData(RFlashMovie* movie) {
    if (!movie || !movie->pageObject_) return;
    // With neither a sprite nor loaded data there is no placement to measure; the stored size is
    // then written as it stands.
    if (movie->sprite_ || movie->loaded_) {
        const RDocumentTransformer transform;
        const float sx = transform.ScaleX(), sy = transform.ScaleY();
        const dcRect p = movie->Placement();
        // The size the movie has on the page, in the document's units.
        const double w = p.right - p.left, h = p.bottom - p.top;
        // The placement is in screen pixels, so dividing by the scale gives the page size: 300
        // pixels at a scale of 1.5 store 200. The result is held to 0 to 2047, and a scale of zero
        // leaves the size unscaled.
        movie->storedWidth_ = int16_t(std::clamp(roundHalfUp(sx != 0 ? w / sx : w), 0, 0x7FF));
        movie->storedHeight_ = int16_t(std::clamp(roundHalfUp(sy != 0 ? h / sy : h), 0, 0x7FF));
    }
    WritePackedWord(movie);
}

// ---- the layer's forms ----

bool RFlash::HasTiming(FlashMovieRecord* record) {
    // An unlisted record becomes a null movie, which GetTiming answers with false.
    return GetTiming(Find(record), nullptr, nullptr);
}

void RFlash::SetDisplayState(FlashMovieRecord* record, int16_t state) {
    // 1: the object is taken off the page (its sprite goes out of sight);
    // 0: it is back.
    SetSpriteMode(Find(record), state ? 0 : 1);
}

void RFlash::ReleaseRenderCache(FlashMovieRecord* record) {
    if (RFlashMovie* movie = Find(record)) movie->DropRenderCaches();
}

vObject* RFlash::GetSprite(FlashMovieRecord* record) {
    RFlashMovie* movie = Find(record);
    return movie ? movie->sprite_ : nullptr;
}

int32_t RFlash::CurrentFrame(FlashMovieRecord* record) {
    RFlashMovie* movie = Find(record);
    // The counter is 0 before the first frame, while callers count from 1; an unlisted record also
    // answers 1.
    return movie && movie->player_ ? std::max<int32_t>(1, movie->player_->frameCounter()) : 1;
}

void RFlash::Start(FlashMovieRecord* record) {
    Start(Find(record));
}
void RFlash::Stop(FlashMovieRecord* record) {
    Stop(Find(record));
}
void RFlash::Rewind(FlashMovieRecord* record) {
    Rewind(Find(record));
}
int32_t RFlash::NextFrame(FlashMovieRecord* record) {
    return NextFrame(Find(record));
}
int32_t RFlash::PrevFrame(FlashMovieRecord* record) {
    return PrevFrame(Find(record));
}
bool RFlash::IsPlaying(FlashMovieRecord* record) {
    RFlashMovie* movie = Find(record);
    return movie && movie->playing_;
}
std::unique_ptr<UndoRecord> RFlash::Flip(FlashMovieRecord* record, uint16_t flags) {
    // No undo manager is passed, so the record comes back and belongs to the caller.
    return Flip(Find(record), flags, true, nullptr);
}
void RFlash::SaveMovieData(FlashMovieRecord* record) {
    SaveMovieData(Find(record));
}

// ---- the media driver's services ----

uint32_t RFlash::FrameCount(const FlashMovieRecord* record) {
    RFlashMovie* movie = Find(record);
    return movie && movie->definition_ ? movie->definition_->frameCount : 0;
}

double RFlash::FrameRate(const FlashMovieRecord* record) {
    RFlashMovie* movie = Find(record);
    // The 16.16 rate as a fraction: 786432 gives 12.0.
    return movie && movie->definition_ ? movie->definition_->frameRate / 65536.0 : 0;
}

int32_t RFlash::Seek(FlashMovieRecord* record, int32_t frame) {
    RFlashMovie* movie = Find(record);
    if (!movie || !movie->loaded_) return 1;
    movie->player_->pause();
    // Frame numbers start at 1, so zero and negative requests go to the first frame.
    const int e = movie->player_->gotoFrame(uint16_t(std::max(1, frame)));
    // Only marks the movie; unlike Redraw it does not invalidate the stage.
    movie->MarkForRedraw();
    return e;
}

dcRect RFlash::GetPosition(const FlashMovieRecord* record) {
    return GetBounds(Find(record));
}

void RFlash::SetPosition(FlashMovieRecord* record, const dcRect& r) {
    MoveTo(Find(record), r);
}

void RFlash::Draw(FlashMovieRecord* record, uint16_t port, const dcRect& r) {
    RFlashMovie* movie = Find(record);
    if (!movie) return;
    movie->MarkForRedraw();
    // The target rectangle serves as the clip, and the movie's own placement is not changed.
    Draw(movie, {r.left, r.top}, port, &r, 0);
}

// ---- the stage object ----

RFlashMovie* RFlash::MovieOfSprite(const vObject* sprite) {
    // Uses find because operator[] would add a null entry for an unknown sprite.
    auto it = spriteMovies().find(sprite);
    return it == spriteMovies().end() ? nullptr : it->second;
}

// The stage's step callback: decides whether a frame is due, sets the time of the next one,
// follows a moved sprite and adds the area to redraw. The drawing itself is left to DrawSprite.
void RFlash::StepSprite(vObject* sprite, memObject* dirty) {
    RFlashMovie* movie = MovieOfSprite(sprite);
    if (!movie || sprite->paused || !sprite->animating) return;
    // A stopped movie is stepped only when a frame is asked for, whatever
    // the stage clock says.
    const bool due = (movie->playing_ && (!sprite->isDue || sprite->isDue(sprite))) ||
                     movie->needsFrame_;
    if (!due) return;
    vdState* stage = vdGetState();
    if (movie->framePeriod_ && movie->playing_) {
        ++movie->framesShown_;
        // Counted from the current clock and not from the missed due time, so a late step does not
        // cause a burst of catch-up frames.
        sprite->nextStepTime = (stage ? stage->stageClock : wkxMilliseconds()) +
                               uint32_t(movie->framePeriod_);
    }
    // The request is used up by this step; a stopped movie then rests until the next one.
    movie->needsFrame_ = 0;
    const dcRect before = movie->Placement();
    // A drag moves the sprite's origin, not the movie. The difference carries the placement along
    // with its size unchanged: a left edge of 10 and an origin at 25 move both sides by 15.
    const int16_t dx = int16_t(sprite->origin.x - before.left);
    const int16_t dy = int16_t(sprite->origin.y - before.top);
    movie->SetPlacement({int16_t(before.left + dx), int16_t(before.top + dy)},
                        {int16_t(before.right + dx), int16_t(before.bottom + dy)});
    dcRect area = before;
    // Covers the old and the new place, so that a moved movie leaves no trail behind.
    rectUnion(area, movie->Placement());
    sprite->bounds = movie->Placement();
    // Asks without creating: a step must not bring the instance back after it has been deleted.
    RFlash* flash = GetInstance(false);
    if (flash) rectSect(area, flash->stage_);
    if (dirty && !rectIsEmpty(area)) rgnUnionRect(dirty, area);
}

void RFlash::DrawSprite(vObject* sprite) {
    RFlashMovie* movie = MovieOfSprite(sprite);
    if (!movie || sprite->hidden) return;
    RFlash* flash = GetInstance(true);
    vdState* stage = vdGetState();
    // A clock of zero counts as not running, and the system's milliseconds take its place.
    const uint32_t now = stage && stage->stageClock ? stage->stageClock : wkxMilliseconds();
    flash->Draw(movie, movie->placeTopLeft_, 0, nullptr, now);
}

void RFlash::DragSprite(vObject* sprite, memObject* dirty) {
    RFlashMovie* movie = MovieOfSprite(sprite);
    if (!movie) return;
    // Together with animating this gets even a stopped movie past the checks in StepSprite, which
    // then moves the placement to the dragged origin.
    movie->needsFrame_ = 1;
    sprite->nextStepTime = 0;
    sprite->animating = 1;
    sprite->stateFlags |= kvoStateDragged;
    voDragTo(sprite, dirty);
}

// ---- a frame of a movie's data ----

void DrawFlashMovieFrame(const void* data, uint32_t size, int32_t frame, const dcRect& r,
                         uint32_t type) {
    // Renders one frame from raw data with a movie of its own, which is neither listed nor given a
    // sprite, so nothing on the stage changes.
    const int16_t w = int16_t(r.right - r.left), h = int16_t(r.bottom - r.top);
    if (w <= 0 || h <= 0) return;
    // The movie lives on the stack and ends with this call, so it is not released by count.
    RFlashMovie movie(CreateFlashRenderContext({0, 0, w, h}, 32, 2));
    if (movie.LoadData(data, size, type) != 0) return;
    // Frame numbers of 1 or less need no jump and draw the movie as loaded.
    if (frame > 1) movie.Player()->gotoFrame(uint16_t(frame));
    // The placement matches the render context, which starts at zero; r reaches the drawing only
    // as the clip.
    movie.SetPlacement({0, 0}, {w, h});
    movie.MarkForRedraw();
    const dcRect clip = r;
    movie.Draw(0, &clip, 1);
}

} // namespace Pictorion
