#pragma once
// Pictorion::RMovie: the one movie manager, with one playback object
// (Pictorion::MovieObj) per movie page object on show. Each object keeps its
// movie's current picture in an offscreen of its own; the manager copies it
// into a port when the page is drawn, and while the movie plays a stage
// object ticks it: the movie's sound plays through a player of the sound
// pool, and the sound's clock says which picture shows.

#include "framework/graphics/rects.h"
#include "platform/gfx/Surface.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class vObject;

namespace Pictorion {

class CListener;

class RPageObject;
struct RPageMovie;
class RMovieClock;

// The error of a movie without decodable pictures, and of one without a
// handler for them.
constexpr int32_t kMovieNoHandler = -2003;
constexpr int32_t kMovieBadHandler = -2002;
// The stage object's flags.
constexpr uint32_t kMovieStageFlags = 4202499;
// The due time of a stopped movie: never.
constexpr uint32_t kMovieNeverDue = 99999999;

class MovieObj {
  public:
    virtual ~MovieObj();

    dcRect rect{};        // origin-relative after attaching
    dcRect displayRect{}; // where it shows on the page
    int16_t live = 0;
    vObject* stageObject = nullptr;
    int16_t attached = 0;
    int16_t drawn = 0;
    int32_t portIndex = 0;
    int16_t index = 0;
    int32_t tickStep = 0;
    int16_t startPending = 0;
    int16_t playing = 0;
    int16_t packed = 0;
    float drawMode = 0;
    int16_t packedSize[2] = {0, 0};
    RPageMovie* movie = nullptr;
    RPageObject* pageObject = nullptr;
    int16_t loop = 1;

    // The movie time in milliseconds and whether it reached the end.
    int64_t TimeMs() const;
    bool IsDone() const;
    // The picture on show (null before the first).
    const plat::SurfaceRef& Picture() const { return picture_; }

  private:
    friend class RMovie;
    class Sprite;
    // Shows the picture of `ms`; true when it changed.
    bool ShowTime(int64_t ms);

    std::unique_ptr<Sprite> sprite_;
    std::unique_ptr<RMovieClock> clock_;
    plat::SurfaceRef picture_;   // the movie's picture on show
    plat::SurfaceRef offscreen_; // the picture at the rectangle's size
    int64_t pictureMs_ = -1;
    int64_t stoppedAt_ = 0; // the time while stopped
};

class RMovie {
  public:
    RMovie(int32_t portIndex, const dcRect& viewRect);
    virtual ~RMovie();
    RMovie(const RMovie&) = delete;
    RMovie& operator=(const RMovie&) = delete;

    // The shared manager, made on first use (the view the whole stage until
    // someone sets it); Install gives it up to the caller's one.
    static RMovie* Get();
    static void Install(RMovie* manager);
    // Who hears that a movie on the stage starts (304) and stops (305): the
    // easel while it is the current module (none: nobody). Answers the
    // one there was.
    static constexpr uint32_t kMsgMoviePlays = 304;
    static constexpr uint32_t kMsgMovieStops = 305;
    using EaselListener = std::function<CListener*()>;
    static EaselListener SetEaselListener(EaselListener listener);

    void SetViewRect(const dcRect& r) { viewRect_ = r; }
    const dcRect& GetViewRect() const { return viewRect_; }

    // A playback object for the page object's movie; with live, a stage
    // object shows and ticks it. Throws kMovieNoHandler (or
    // kMovieBadHandler) when the movie cannot be shown.
    MovieObj* CreateMovieObject(RPageMovie* movie, RPageObject* object, bool liveFlag);
    void RemoveMovieObject(MovieObj* object);
    int16_t SetLoop(MovieObj* object, int16_t flag);
    bool GetEditLimits(MovieObj* object, int32_t* first, int16_t* second) const;
    void Rewind(MovieObj* object);
    int32_t StepForward(MovieObj* object);
    int32_t StepBackward(MovieObj* object);
    int32_t SetLive(MovieObj* object, int16_t flag);
    bool HasSound(MovieObj* object) const;
    dcRect SetMovieRect(MovieObj* object, const dcRect& r);
    void AttachToPort(MovieObj* object, const dcRect& r);
    dcRect GetMovieRect(MovieObj* object) const;
    void Play(MovieObj* object);
    void Stop(MovieObj* object);
    // Draws the current picture with its top-left at the point into the
    // port (0: the stage port).
    virtual void Draw(MovieObj* object, dcPoint at, int32_t port);

    // One tick of a playing object (the stage object's step): the sound's
    // clock picks the picture, the end loops or stops. The area to redraw
    // goes to the dirty region when given.
    void Tick(MovieObj* object, void* dirty);

    const std::vector<std::unique_ptr<MovieObj>>& Objects() const { return objects_; }
    bool Owns(const MovieObj* object) const;

  private:
    void MarkDirty(MovieObj* object, void* dirty);
    dcRect viewRect_;
    int32_t portIndex_;
    std::vector<std::unique_ptr<MovieObj>> objects_;
};

} // namespace Pictorion
