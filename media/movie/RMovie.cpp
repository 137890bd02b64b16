/*
 * Plays movies on the page by turning a clock's time into a picture and copying that picture into
 * a port. CreateMovieObject must come first: it proves that the movie has frames and a first
 * picture, which the other methods rely on. Play starts the clock and makes the stage sprite due;
 * each sprite step then enters Tick, which picks the picture and marks its area, and the sprite's
 * drawing comes back through Draw. While the clock is stopped, stoppedAt_ holds the time, so code
 * that moves the time stops the clock, sets stoppedAt_ and restarts the clock only if it was
 * running.
 */
#include "media/movie/RMovie.h"

#include "audio/SoundContainer.h"

#include "documents/pages/RMoviePageObject.h"
#include "framework/events/CListener.h"
#include "framework/events/RMessage.h"
#include "framework/events/wkxToolbox.h"
#include "framework/drawing/dcDraw.h"
#include "framework/graphics/ports.h"
#include "framework/graphics/regions.h"
#include "media/movie/MovieClock.h"
#include "media/movie/RPageMovie.h"
#include "platform/core/Log.h"
#include "vdriver/paths/pathSprites.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"

#include <algorithm>
#include <cstring>

namespace Pictorion {

namespace {

// The manager in use, which may belong to the caller; gOwn holds only one that Get made itself.
RMovie* gInstalled = nullptr;
std::unique_ptr<RMovie> gOwn;

dcRect sizeOf(const dcRect& r) {
    return {0, 0, int16_t(r.right - r.left), int16_t(r.bottom - r.top)};
}

dcRect movedTo(const dcRect& r, dcPoint at) {
    return {at.x, at.y, int16_t(at.x + r.right - r.left), int16_t(at.y + r.bottom - r.top)};
}

// Rectangles that merely touch do not intersect: a right edge of 100 against a left edge of 100
// answers false.
bool intersects(const dcRect& a, const dcRect& b) {
    return std::max(a.left, b.left) < std::min(a.right, b.right) &&
           std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

plat::Movie* movieOf(const MovieObj* o) {
    return o && o->movie ? o->movie->Movie() : nullptr;
}

} // namespace

const std::vector<uint8_t>& RPageMovie::SoundContainer() {
    // The flag is set before the attempt, so a movie without readable sound is tried once and
    // answers an empty container from then on.
    if (!soundRead) {
        soundRead = true;
        std::vector<int16_t> pcm;
        if (plat::Movie* m = Movie(); m && m->hasSound() &&
            m->readSound(44100, 2, kMaxMovieSoundFrames, &pcm) == plat::kStatusOK && !pcm.empty())
            soundContainer = audiolayer::makePcmSoundContainer(pcm, 44100, 2);
    }
    return soundContainer;
}

// The stage object of a live movie: its step ticks the movie, its drawing
// copies the picture onto the stage.
class MovieObj::Sprite final : public RStageSpriteOwner {
  public:
    Sprite(RMovie* manager, MovieObj* object) : manager_(manager), object_(object) {}
    void StepSprite(vObject*, memObject* dirty) override { manager_->Tick(object_, dirty); }
    void DrawSprite(vObject*) override {
        // Port -1 is what lets this drawing past Draw's check for live objects.
        manager_->Draw(object_, {object_->displayRect.left, object_->displayRect.top}, -1);
    }

  private:
    RMovie* manager_;
    MovieObj* object_;
};

// The stage object goes first, while the sprite_ it calls back into still exists; members are
// destroyed only after this body.
MovieObj::~MovieObj() {
    if (stageObject) ReleaseOwnedSprite(&stageObject);
    if (clock_) clock_->Stop();
}

int64_t MovieObj::TimeMs() const {
    return clock_ && clock_->Running() ? clock_->NowMs() : stoppedAt_;
}

bool MovieObj::IsDone() const {
    plat::Movie* m = movieOf(this);
    if (!m) return true;
    // The last picture gets at least one millisecond even if the duration ends at its start: with
    // a duration of 1000 and a last frame at 1000 the length is 1001, so time 1000 is not yet the
    // end. The back() call needs a frame, which CreateMovieObject has checked.
    const int64_t length = std::max<int64_t>(m->durationMs(), m->frameTimes().back() + 1);
    return TimeMs() >= length;
}

// A failed decode leaves the old picture on show and answers false. Change is judged by the
// frame's own time, not by ms: if one frame starts at 40 and the next at 80, asking for 50 and
// then 70 reports no change the second time, and nothing is redrawn.
bool MovieObj::ShowTime(int64_t ms) {
    plat::Movie* m = movieOf(this);
    if (!m) return false;
    plat::SurfaceRef picture;
    int64_t at = 0;
    if (m->pictureAt(ms, &picture, &at) != plat::kStatusOK || !picture) return false;
    const bool changed = at != pictureMs_ || !picture_;
    picture_ = std::move(picture);
    pictureMs_ = at;
    return changed;
}

RMovie::RMovie(int32_t portIndex, const dcRect& viewRect) : viewRect_(viewRect), portIndex_(portIndex) {}

RMovie::~RMovie() {
    // The playback objects go while the manager is still whole, since their sprites point back to
    // it.
    objects_.clear();
    if (gInstalled == this) gInstalled = nullptr;
}

RMovie* RMovie::Get() {
    if (gInstalled) return gInstalled;
    vdState* stage = vdGetState();
    gOwn = std::make_unique<RMovie>(stage ? stage->stagePort : 0,
                                    stage ? stage->stageRect : dcRect{0, 0, 32767, 32767});
    gInstalled = gOwn.get();
    return gInstalled;
}

// The caller keeps ownership of the manager it passes. A manager made by Get is destroyed here
// with all its playback objects, so pointers to them end too. After a null, the next Get makes a
// new one.
void RMovie::Install(RMovie* manager) {
    if (gOwn && gOwn.get() != manager) {
        gInstalled = nullptr;
        gOwn.reset();
    }
    gInstalled = manager;
}

// Compares addresses without following the pointer, so a pointer to an already removed object may
// be asked about.
bool RMovie::Owns(const MovieObj* object) const {
    return std::any_of(objects_.begin(), objects_.end(),
                       [&](const auto& o) { return o.get() == object; });
}

MovieObj* RMovie::CreateMovieObject(RPageMovie* movie, RPageObject* object, bool liveFlag) {
    plat::Movie* m = movie ? movie->Movie() : nullptr;
    if (!m || m->frameTimes().empty()) throw kMovieNoHandler;
    auto o = std::make_unique<MovieObj>();
    dcRect r = object ? object->GetBounds() : dcRect{0, 0, int16_t(m->width()), int16_t(m->height())};
    // An object without a size takes the movie's.
    if (r.right <= r.left || r.bottom <= r.top) {
        r = {r.left, r.top, int16_t(r.left + m->width()), int16_t(r.top + m->height())};
        if (object) object->SetBounds(r);
    }
    // A movie outside the view comes to its top-left corner, and its page
    // object with it.
    if (!intersects(r, viewRect_)) {
        r = movedTo(r, {viewRect_.left, viewRect_.top});
        if (object) object->SetBounds(r);
    }
    o->displayRect = r;
    o->rect = sizeOf(r);
    o->movie = movie;
    o->pageObject = object;
    // Starts without sound; Play swaps in a clock with sound when it is first needed.
    o->clock_ = std::make_unique<RMovieClock>(nullptr);
    // Proves that the first picture decodes before any stage object exists; the throw frees the
    // new object, and the list never sees it.
    if (!o->ShowTime(0)) throw kMovieNoHandler;
    o->attached = 1;
    o->portIndex = portIndex_;
    o->index = int16_t(objects_.size());
    // The packed placement word: its size fields replace the rectangle's.
    if (object) {
        const uint32_t word = object->GetHeaderValue();
        const RPackedInfo info = UnpackInfo(word);
        o->packed = word != 0 ? 1 : 0;
        o->drawMode = float(info.eightBit);
        o->packedSize[0] = int16_t(info.first);
        o->packedSize[1] = int16_t(info.second);
        // Only rect, the size Draw uses, takes the packed size; displayRect keeps the page bounds.
        if (info.first || info.second) {
            o->rect.right = int16_t(info.first);
            o->rect.bottom = int16_t(info.second);
        }
        if (auto* film = dynamic_cast<RMoviePageObject*>(object))
            o->loop = int16_t(film->GetLoopFlag() != 0 ? 1 : 0);
    }
    // Stays valid after the push below, because moving the unique_ptr does not move the object it
    // owns.
    MovieObj* made = o.get();
    if (liveFlag) {
        made->sprite_ = std::make_unique<MovieObj::Sprite>(this, made);
        made->stageObject = CreateOwnedSprite(kMovieStageFlags, made->sprite_.get());
        if (made->stageObject) {
            made->stageObject->bounds = made->displayRect;
            made->stageObject->origin = {made->displayRect.left, made->displayRect.top};
            // No step is due until Play sets a time.
            made->stageObject->nextStepTime = kMovieNeverDue;
        }
        made->live = 1;
    }
    objects_.push_back(std::move(o));
    return made;
}

void RMovie::RemoveMovieObject(MovieObj* object) {
    auto it = std::find_if(objects_.begin(), objects_.end(),
                           [&](const auto& o) { return o.get() == object; });
    if (it == objects_.end()) return;
    // Must come before the erase, which destroys the object and its rectangle. A pointer this
    // manager does not hold is ignored.
    if ((*it)->stageObject) vdInvalidateRect((*it)->displayRect);
    objects_.erase(it);
}

int16_t RMovie::SetLoop(MovieObj* object, int16_t flag) {
    if (object) object->loop = flag;
    return flag;
}

bool RMovie::GetEditLimits(MovieObj* object, int32_t* first, int16_t* second) const {
    if (!object) return false;
    if (first) *first = 10;
    if (second) *second = 1000;
    return true;
}

void RMovie::Rewind(MovieObj* object) {
    if (!object || !object->attached) return;
    // A playing movie goes on from the start and a stopped one stays stopped at 0.
    const bool running = object->clock_->Running();
    object->clock_->Stop();
    object->stoppedAt_ = 0;
    if (running) object->clock_->Start(0);
    if (object->ShowTime(0)) MarkDirty(object, nullptr);
}

int32_t RMovie::StepForward(MovieObj* object) {
    plat::Movie* m = movieOf(object);
    if (!m || !object->attached) return -1;
    const std::vector<int64_t>& times = m->frameTimes();
    const int64_t now = object->TimeMs();
    // Finds the first frame after both the clock and the picture on show, so a clock behind the
    // picture cannot pick the same frame again. With frames at 0, 40 and 80, a time of 50 leads to
    // 80, and from 80 it wraps to 0.
    auto next = std::upper_bound(times.begin(), times.end(), std::max(now, object->pictureMs_));
    const int64_t to = object->IsDone() || next == times.end() ? 0 : *next;
    const bool running = object->clock_->Running();
    object->clock_->Stop();
    object->stoppedAt_ = to;
    if (running) object->clock_->Start(to);
    object->ShowTime(to);
    MarkDirty(object, nullptr);
    return 0;
}

int32_t RMovie::StepBackward(MovieObj* object) {
    plat::Movie* m = movieOf(object);
    if (!m || !object->attached) return -1;
    const std::vector<int64_t>& times = m->frameTimes();
    // The earlier of clock and picture counts. With frames at 0, 40 and 80 and time 50, the
    // picture is the one of 40; searching from 50 would find 40 again, while searching from 40
    // gives 0. From the first frame it wraps to the last.
    const int64_t now = std::min(object->TimeMs(), object->pictureMs_);
    auto at = std::lower_bound(times.begin(), times.end(), now);
    const int64_t to = now <= times.front() || at == times.begin() ? times.back() : *(at - 1);
    const bool running = object->clock_->Running();
    object->clock_->Stop();
    object->stoppedAt_ = to;
    if (running) object->clock_->Start(to);
    object->ShowTime(to);
    MarkDirty(object, nullptr);
    return 0;
}

int32_t RMovie::SetLive(MovieObj* object, int16_t flag) {
    if (!object) return -1;
    object->live = flag;
    if (!object->stageObject) return 0;
    if (flag) return voShow(object->stageObject, false);
    const int16_t hidden = voHide(object->stageObject, true, false);
    // With the stage object hidden, the picture is drawn straight into the stage port so that it
    // stays visible. This works only because live is already zero; Draw turns away live objects
    // for port 0.
    Draw(object, {object->displayRect.left, object->displayRect.top}, 0);
    return hidden;
}

bool RMovie::HasSound(MovieObj* object) const {
    // Asks the movie and not the clock, so the answer is right before the first Play too.
    plat::Movie* m = movieOf(object);
    return m && m->hasSound();
}

// The area is marked twice, before the change for the old place and after it for the new one. The
// sprite's origin must change together with displayRect, or the next Tick would take the
// difference for a drag and move the movie back. A packed size in rect is replaced by the new
// size.
dcRect RMovie::SetMovieRect(MovieObj* object, const dcRect& r) {
    if (!object) return r;
    MarkDirty(object, nullptr);
    object->displayRect = r;
    object->rect = sizeOf(r);
    if (object->stageObject) {
        object->stageObject->bounds = r;
        object->stageObject->origin = {r.left, r.top};
        object->stageObject->needsDrawing = 1;
    }
    MarkDirty(object, nullptr);
    return r;
}

void RMovie::AttachToPort(MovieObj* object, const dcRect& r) {
    if (!object) return;
    SetMovieRect(object, r);
    object->offscreen_.reset();
    object->ShowTime(object->TimeMs());
}

dcRect RMovie::GetMovieRect(MovieObj* object) const {
    if (!object || !object->attached) return {};
    return object->displayRect;
}

namespace {
RMovie::EaselListener gEaselListener;

void tellEasel(uint32_t message) {
    // The listener is asked anew for each message, so the answer follows whichever module is
    // current.
    CListener* easel = gEaselListener ? gEaselListener() : nullptr;
    if (!easel) return;
    RMessage m(message, nullptr, 0);
    easel->ListenToMessage(m, 0);
}
} // namespace

RMovie::EaselListener RMovie::SetEaselListener(EaselListener listener) {
    // After the swap the parameter holds the former listener, which is returned.
    std::swap(gEaselListener, listener);
    return listener;
}

void RMovie::Play(MovieObj* object) {
    if (!object || !object->attached || !object->movie) return;
    // A second Play while running changes nothing, and the clock replaced below is therefore
    // always a stopped one.
    if (object->clock_->Running()) return;
    // The sound is read when the movie first plays; its player then keeps
    // the clock.
    if (!object->clock_->HasSound() && object->movie->Movie()->hasSound()) {
        const std::vector<uint8_t>& sound = object->movie->SoundContainer();
        if (!sound.empty()) object->clock_ = std::make_unique<RMovieClock>(&sound);
    }
    // Play on a finished movie starts over; otherwise it resumes at stoppedAt_.
    if (object->IsDone()) object->stoppedAt_ = 0;
    object->startPending = 1;
    object->tickStep = 10;
    object->playing = 1;
    object->clock_->Start(object->stoppedAt_);
    if (object->stageObject) {
        // Due at once, so the first step need not wait.
        object->stageObject->nextStepTime = wkxMilliseconds();
        object->stageObject->needsDrawing = 1;
    }
    plat::logf(plat::LogLevel::Info, "movie: plays from %lld ms%s", (long long)object->stoppedAt_,
               object->clock_->HasSound() ? " with its sound" : "");
    // A movie on the stage: the easel's edit frame follows (its play and
    // pause buttons). It is playing already, so a frame that starts it again
    // finds nothing to do.
    if (object->stageObject) tellEasel(kMsgMoviePlays);
}

void RMovie::Stop(MovieObj* object) {
    if (!object) return;
    const bool was = object->playing != 0;
    object->playing = 0;
    object->clock_->Stop();
    // Read after the clock has stopped, when it answers a fixed time.
    object->stoppedAt_ = object->clock_->NowMs();
    if (object->stageObject) object->stageObject->nextStepTime = kMovieNeverDue;
    if (!was) return;
    plat::logf(plat::LogLevel::Info, "movie: stops at %lld ms", (long long)object->stoppedAt_);
    // Told once, after it has stopped: a frame that stops it again is
    // not told again.
    if (object->stageObject) tellEasel(kMsgMovieStops);
}

void RMovie::Tick(MovieObj* object, void* dirty) {
    if (!object || !object->attached) return;
    // A hidden movie is not updated, but its clock runs on, so once shown again it jumps to the
    // current picture.
    if (object->stageObject && object->stageObject->hidden) return;
    if (!object->playing && !object->startPending) return;
    object->startPending = 0;
    if (object->playing && object->IsDone()) {
        if (object->loop) {
            // The clock is restarted directly and not through Stop and Play, so the easel hears
            // nothing at a loop.
            object->clock_->Stop();
            object->stoppedAt_ = 0;
            object->clock_->Start(0);
            plat::logf(plat::LogLevel::Info, "movie: plays again");
        } else {
            Stop(object);
        }
    }
    // Also runs right after the end was handled, showing the first picture again on a loop or the
    // last one after a stop.
    if (object->ShowTime(object->TimeMs())) MarkDirty(object, dirty);
    // A dragged stage object takes the movie with it.
    if (vObject* s = object->stageObject) {
        // Any gap between the sprite's origin and displayRect is a drag: with origin x 130 and
        // left 100, the movie moves 30 to the right. Both the old and the new area are marked, or
        // the old picture would stay behind.
        const int dx = s->origin.x - object->displayRect.left;
        const int dy = s->origin.y - object->displayRect.top;
        if (dx || dy) {
            MarkDirty(object, dirty);
            object->displayRect = movedTo(object->displayRect,
                                          {int16_t(s->origin.x), int16_t(s->origin.y)});
            s->bounds = object->displayRect;
            MarkDirty(object, dirty);
        }
    }
}

// Clips to the view and marks nothing if no part lies inside. During a sprite step the area joins
// the dirty region passed in; elsewhere it is invalidated directly.
void RMovie::MarkDirty(MovieObj* object, void* dirty) {
    if (!object || !object->stageObject) return;
    dcRect r = object->displayRect;
    r = {std::max(r.left, viewRect_.left), std::max(r.top, viewRect_.top),
         std::min(r.right, viewRect_.right), std::min(r.bottom, viewRect_.bottom)};
    if (r.right <= r.left || r.bottom <= r.top) return;
    object->stageObject->needsDrawing = 1;
    if (dirty) vdDirtyAddRect(static_cast<memObject*>(dirty), r);
    else vdInvalidateRect(r);
}

void RMovie::Draw(MovieObj* object, dcPoint at, int32_t port) {
    // A live object shows through its stage object only; port -1 is that
    // stage object's own drawing.
    if (!object || !object->picture_) return;
    if (object->live && port != -1) return;
    object->drawn = 1;
    const plat::SurfaceRef& picture = object->picture_;
    const int w = object->rect.right - object->rect.left, h = object->rect.bottom - object->rect.top;
    if (w <= 0 || h <= 0) return;
    // Port -1 means the port current now, 0 the stage port, and other values name a port
    // themselves. With no stage the result is 0 and nothing is drawn.
    uint16_t target = port == -1 ? dcGetPort() : uint16_t(port ? port : (vdGetState() ? vdGetState()->stagePort : 0));
    if (!target) return;
    // The offscreen holds the picture at the movie's own size.
    const uint16_t off = dcNewMemoryPort(int16_t(picture->width()), int16_t(picture->height()), 32, nullptr, 0);
    if (!off) return;
    if (dcPort* p = dcPortAt(off); p && p->pixMap()) {
        plat::Surface* px = p->pixMap();
        // The two surfaces may pad their rows differently, so each row is copied alone and only to
        // the shorter length.
        const size_t row = std::min(px->rowBytes(), picture->rowBytes());
        for (int y = 0; y < std::min(px->height(), picture->height()); ++y)
            std::memcpy(px->row(y), picture->row(y), row);
    }
    dcRect dst = movedTo(object->rect, at);
    dcRect src{0, 0, int16_t(picture->width()), int16_t(picture->height())};
    // Clipped to the view, the source shrunk by the same share.
    const dcRect clip = viewRect_;
    if (intersects(dst, clip)) {
        dcRect d{std::max(dst.left, clip.left), std::max(dst.top, clip.top),
                 std::min(dst.right, clip.right), std::min(dst.bottom, clip.bottom)};
        // Picture pixels per drawn pixel. A picture 320 wide drawn 640 wide gives 0.5; if 64 drawn
        // pixels lie left of the view, the source starts at 32. Without this the visible part
        // would show the whole picture squeezed.
        const double sx = double(src.right) / w, sy = double(src.bottom) / h;
        dcRect s{int16_t((d.left - dst.left) * sx), int16_t((d.top - dst.top) * sy),
                 int16_t(src.right - (dst.right - d.right) * sx),
                 int16_t(src.bottom - (dst.bottom - d.bottom) * sy)};
        dcCopyBitsScaled(target, off, d, s, 0, 0);
    }
    // The memory port is made for each drawing, so each path after its creation must reach this
    // line.
    dcDisposePort(off);
}

} // namespace Pictorion
