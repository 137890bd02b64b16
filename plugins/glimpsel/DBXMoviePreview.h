#pragma once
// The preview column of the movie open panel: the movie view (the movie's
// first picture while it does not play, under it a 16-pixel controller bar
// whose button plays and pauses it with its sound) and the information view
// under it (duration, dimensions, name, kind, size, created, modified).
// A dialog item of the class "DBXMoviePreview"; main thread only.

#include "plugins/glimpsel/GlimpselText.h"

#include "framework/controls/wkxStaticControl.h"
#include "platform/core/notify/NotificationCenter.h"
#include "platform/gfx/Surface.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

namespace plat {
class Movie;
}
struct wkxTask;
namespace Pictorion {
class RMovieClock;
}

namespace glimpsel {

// The texts of the bundle (its "Localizable" table).
std::string LocalizedString(const std::string& key);

// The movie itself: a still of its first picture, played through the sound
// pool's clock when it has sound.
class DBXMovieView {
  public:
    DBXMovieView();
    ~DBXMovieView();
    // False for a movie that cannot be read or has no picture.
    bool setMovieWithPath(const std::string& path);
    void clear();
    bool hasMovie() const { return movie_ != nullptr; }
    // The natural size at magnification 1, the bar included.
    int naturalWidth() const;
    int naturalHeight() const;
    double durationSeconds() const;

    void play();
    void stopPlaying();
    bool playing() const { return playing_; }
    // Moves the picture to the clock's time; true when it changed.
    bool advance();
    // The picture on show (the first picture while stopped at the start).
    const plat::SurfaceRef& picture() const { return picture_; }
    int64_t timeMs() const;

  private:
    std::unique_ptr<plat::Movie> movie_;
    std::unique_ptr<Pictorion::RMovieClock> clock_;
    std::vector<uint8_t> sound_;
    plat::SurfaceRef picture_;
    int64_t pictureMs_ = -1;
    int64_t stoppedAt_ = 0;
    bool playing_ = false;
};

class DBXMoviePreview final : public wkxStaticControl {
  public:
    static constexpr const char* kClassName = "DBXMoviePreview";
    // Makes the class known to dialog item lists (once).
    static void registerClass();
    // The preview of the dialog up now, or none.
    static DBXMoviePreview* shown();

    DBXMoviePreview(wkxWindow* window, uint16_t id, const dcRect& rect);
    ~DBXMoviePreview() override;

    // Shows a movie file with its information; false (and nothing shown)
    // when it cannot be read or has no picture.
    bool setMovieWithPath(const std::string& path);
    // Shows nothing.
    void clear();
    void stopPlaying();
    void togglePlaying();
    DBXMovieView& movieView() { return view_; }

    const std::string& itemDuration() const { return duration_; }
    const std::string& itemDimensions() const { return dimensions_; }
    const std::vector<std::string>& captions() const { return captions_; }
    // The layout for the item's size.
    PreviewFrames frames() const;

    bool isHitTestable() const override { return true; }
    void click(const plat::EventRecord& event, uint8_t doubleClick) override;
    void draw(wkxQDRect area) override;

  private:
    static void tick(wkxTask* task, void* self);
    void redraw();
    plat::Rect buttonRect() const;

    DBXMovieView view_;
    std::string duration_, dimensions_;
    std::vector<std::string> captions_; // name, kind, size, created, modified
    // Ticks the playing movie.
    wkxTask* task_ = nullptr;
    // While the movie plays, the program's wait for input is cut short
    // every tick (an ignored system event), so that its tasks, and so the
    // movie's tick, run in the modal open dialog too: there they run only
    // after a wait ends.
    void startWaker();
    void stopWaker();
    std::thread waker_;
    std::mutex wakerLock_;
    std::condition_variable wakerSignal_;
    bool wakerStop_ = false;
    plat::ObserverRegistration stop_;
    int infoNeeded_ = 0;
};

} // namespace glimpsel
