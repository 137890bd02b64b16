/*
 * Loads a movie, plays it in a control of the open panel and draws its picture, controller bar and
 * information rows. DBXMovieView holds the movie, its sound and its clock; DBXMoviePreview owns
 * one and adds the drawing, the clicks and the timing. While playing, a periodic task calls
 * tick(), which advances the view and redraws on a change, and a second thread posts events at the
 * same pace. Stopping must end that thread and the task as well as the clock. draw() also records
 * the height the rows need, which frames() uses for later layouts.
 */
#include "plugins/glimpsel/DBXMoviePreview.h"

#include "audio/SoundContainer.h"
#include "framework/controls/wkxControlFactory.h"
#include "framework/events/wkxTask.h"
#include "framework/windows/wkxWindow.h"
#include "media/movie/MovieClock.h"
#include "media/movie/RPageMovie.h"
#include "platform/core/Log.h"
#include "platform/core/bundle/Bundle.h"
#include "platform/fs/FileSystem.h"
#include "platform/gfx/GraphicsPort.h"
#include "platform/image/ImageFormat.h"
#include "platform/movie/Movie.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/Events.h"
#include "platform/toolbox/ThemeText.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace glimpsel {

namespace {

namespace fs = std::filesystem;

constexpr int kThemeSmallFont = 1;
// The height from measure() and the line steps in draw() both rest on this value, so rows would
// overlap or gape if the two used different ones.
constexpr int kLineHeight = 14;
// Shared by the task and the waker thread: 30 ms gives about 33 ticks a second.
constexpr int32_t kTickMs = 30;
constexpr plat::RGB kInk{0x30, 0x30, 0x50};
constexpr plat::RGB kBar{0xD8, 0xDC, 0xF0};
constexpr plat::RGB kProgress{0x6C, 0x8C, 0xE8};

// The bundle that holds this code.
std::shared_ptr<plat::Bundle> ownBundle() {
    // Looked up once, by the address of a function in this code, so the bundle found is the one
    // that contains it and not the host program's. A null result is kept too.
    static std::shared_ptr<plat::Bundle> bundle =
        plat::Bundle::containingAddress(reinterpret_cast<const void*>(&LocalizedString));
    return bundle;
}

// One of the bundle's pictures (Resources/<name>.png), read once.
plat::SurfaceRef bundleImage(const char* name) {
    // Null when the bundle, the file or a decodable picture is missing; the caller then does
    // without it.
    auto bundle = ownBundle();
    if (!bundle) return nullptr;
    auto path = bundle->pathForResource(name, "png");
    if (!path) return nullptr;
    std::ifstream in(*path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    plat::SurfaceRef out;
    if (plat::decodeImage(bytes, plat::ImageKind::Png, &out) != plat::kStatusOK) return nullptr;
    return out;
}

const plat::SurfaceRef& playImage() {
    // The static keeps the first result, even a null one, so a picture that failed to load is not
    // tried again and draw() leaves the button blank.
    static plat::SurfaceRef image = bundleImage("Play");
    return image;
}

const plat::SurfaceRef& pauseImage() {
    static plat::SurfaceRef image = bundleImage("Pause");
    return image;
}

// Width of the widest line and height of all lines, splitting at line breaks only: "A\nBB" has two
// lines and so a height of 28. Empty text still counts as one line, 14 high.
std::pair<int, int> measure(const std::string& text) {
    int width = 0, lines = 0;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        width = std::max(width, plat::themeTextWidth(text.substr(start, end - start),
                                                     kThemeSmallFont));
        ++lines;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return {width, lines * kLineHeight};
}

// The value's lines: its own line breaks, and each piece cut where it no
// longer fits the width.
std::vector<std::string> wrap(const std::string& text, int width) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        std::string piece = text.substr(start, end == std::string::npos ? end : end - start);
        while (!piece.empty()) {
            size_t n = piece.size();
            // The piece is shortened from its end until it fits. n stays at 1 or more, so each
            // round takes something off the piece and the loop ends even when the width is too
            // small for anything.
            while (n > 1 && plat::themeTextWidth(piece.substr(0, n), kThemeSmallFont) > width) {
                // In UTF-8, "aé" is the bytes 61 C3 A9. If 3 bytes are too wide, n becomes 2, but
                // byte 2 (A9) continues a character, so n drops to 1 and the line is "a".
                --n;
                while (n > 1 && (uint8_t(piece[n]) & 0xC0) == 0x80) --n; // whole characters
            }
            out.push_back(piece.substr(0, n));
            piece.erase(0, n);
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

// Not owned. The preview constructed last sets it, and a destructor clears it only if it still
// points to that object, so an older preview going away does not hide a newer one.
DBXMoviePreview* gShown = nullptr;

wkxControl* makePreview(wkxWindow* window, uint16_t id, const dcRect& rect, const char*) {
    return new DBXMoviePreview(window, id, rect);
}

} // namespace

std::string LocalizedString(const std::string& key) {
    auto bundle = ownBundle();
    if (!bundle) return {};
    // A missing key comes back as the marker, not as the key itself (a unit
    // such as "KB" is its own key).
    static const std::string kMissing = "\x01";
    // An empty result stands for a missing bundle as well as a missing key, so callers have one
    // case to handle.
    const std::string text = bundle->localizedString(key, kMissing);
    return text == kMissing ? std::string() : text;
}

// ---- the movie view ----

DBXMovieView::DBXMovieView() = default;
DBXMovieView::~DBXMovieView() { clear(); }

bool DBXMovieView::setMovieWithPath(const std::string& path) {
    // The old movie goes before the new one is tried, and movie_ is set only after the checks
    // below, so a failed load leaves the view without a movie.
    clear();
    if (::access(path.c_str(), R_OK) != 0) return false;
    std::error_code ec;
    // The overload with an error code reports a failure here instead of throwing.
    const uint64_t size = fs::file_size(path, ec);
    if (ec) return false;
    std::unique_ptr<plat::Movie> movie;
    // A movie without pictures (sound only) is refused here.
    if (plat::Movie::openRange(path, 0, size, {}, &movie) != plat::kStatusOK || !movie ||
        movie->width() <= 0 || movie->height() <= 0)
        return false;
    int64_t at = 0;
    // The first picture is fetched now, so the column has something to show before playing starts.
    // `at` receives that picture's own time, which advance() later compares.
    if (movie->pictureAt(0, &picture_, &at) != plat::kStatusOK || !picture_) return false;
    pictureMs_ = at;
    std::vector<int16_t> pcm;
    // The sound is read whole before playing, up to the frame limit. At 44100 frames a second and
    // 2 channels, a second takes 88200 samples, or 176400 bytes. If it cannot be read, the movie
    // still loads, without sound.
    if (movie->hasSound() &&
        movie->readSound(44100, 2, Pictorion::kMaxMovieSoundFrames, &pcm) == plat::kStatusOK &&
        !pcm.empty())
        sound_ = audiolayer::makePcmSoundContainer(pcm, 44100, 2);
    movie_ = std::move(movie);
    // The clock is given the address of sound_, so the sound is filled in first and must stay in
    // place while the clock lives.
    clock_ = std::make_unique<Pictorion::RMovieClock>(&sound_);
    return true;
}

void DBXMovieView::clear() {
    // The order matters: stopping still reads the clock, and the clock goes before the sound whose
    // address it was given. stoppedAt_ is reset last because stopPlaying() writes it.
    stopPlaying();
    clock_.reset();
    movie_.reset();
    sound_.clear();
    picture_.reset();
    pictureMs_ = -1;
    stoppedAt_ = 0;
}

int DBXMovieView::naturalWidth() const { return movie_ ? movie_->width() : 0; }
int DBXMovieView::naturalHeight() const {
    // The controller bar is counted in the height, so a layout made from it leaves room for the
    // bar; draw() takes it off again to find the picture's lower edge.
    return movie_ ? movie_->height() + kControllerBarHeight : 0;
}
double DBXMovieView::durationSeconds() const {
    return movie_ ? double(movie_->durationMs()) / 1000.0 : 0.0;
}

int64_t DBXMovieView::timeMs() const {
    // The clock counts only while playing; otherwise the remembered stop position is the answer.
    return clock_ && playing_ ? clock_->NowMs() : stoppedAt_;
}

void DBXMovieView::play() {
    if (!movie_ || playing_) return;
    const int64_t length = movie_->durationMs();
    // advance() leaves stoppedAt_ equal to the length when a movie runs out, which is how a
    // finished movie is told from a paused one. One stopped at 4200 ms of 10000 resumes at 4200.
    if (length > 0 && stoppedAt_ >= length) {
        // From the start again, its first picture at once.
        stoppedAt_ = 0;
        int64_t at = 0;
        plat::SurfaceRef first;
        if (movie_->pictureAt(0, &first, &at) == plat::kStatusOK && first) {
            picture_ = std::move(first);
            pictureMs_ = at;
        }
    }
    clock_->Start(stoppedAt_);
    playing_ = true;
    plat::logf(plat::LogLevel::Info, "glimpsel: plays from %lld ms", (long long)stoppedAt_);
}

void DBXMovieView::stopPlaying() {
    if (!playing_) return;
    // The time is read before the clock stops, since play() resumes from it.
    stoppedAt_ = clock_->NowMs();
    clock_->Stop();
    playing_ = false;
    plat::logf(plat::LogLevel::Info, "glimpsel: stopped at %lld ms", (long long)stoppedAt_);
}

// True when a different picture is now current, so the caller can skip needless redraws. With
// pictures at 0 and 40 ms, a tick at 30 ms still finds the one at 0 and gives false; a tick at 60
// ms finds the one at 40 and gives true.
bool DBXMovieView::advance() {
    if (!movie_ || !playing_) return false;
    int64_t now = clock_->NowMs();
    const int64_t length = movie_->durationMs();
    if (length > 0 && now >= length) {
        stopPlaying();
        // Replaces the overshoot that stopPlaying() stored. For a length of 10000 and a clock at
        // 10012, the position becomes 10000 and the picture is taken at 9999, the last moment
        // inside the movie. A movie of length 0 never ends this way.
        stoppedAt_ = length;
        now = length - 1;
    }
    plat::SurfaceRef picture;
    int64_t at = 0;
    if (movie_->pictureAt(std::max<int64_t>(0, now), &picture, &at) != plat::kStatusOK || !picture)
        return false;
    const bool changed = at != pictureMs_;
    picture_ = std::move(picture);
    pictureMs_ = at;
    return changed;
}

// ---- the preview column ----

DBXMoviePreview* DBXMoviePreview::shown() { return gShown; }

void DBXMoviePreview::registerClass() {
    static bool registered = false;
    if (registered) return;
    // The panel calls this at each start of a dialog; the flag keeps the factory from being
    // registered twice.
    registered = true;
    wkxRegisterControlFactory(kClassName, makePreview);
}

DBXMoviePreview::DBXMoviePreview(wkxWindow* window, uint16_t id, const dcRect& rect)
    : wkxStaticControl(window, id, rect) {
    auto& center = plat::NotificationCenter::defaultCenter();
    // The callback holds this object's address, so the registration is kept in a member and given
    // up first in the destructor.
    stop_ = plat::ObserverRegistration(
        center, center.addObserver(kMovieViewStopNotification, {},
                                   [this](const plat::Notification&) { stopPlaying(); }));
    gShown = this;
}

DBXMoviePreview::~DBXMoviePreview() {
    stop_.reset();
    // The thread must be joined before its member is destroyed, because destroying a joinable
    // std::thread ends the program. The task holds this pointer as well, so it may not outlive the
    // object.
    stopWaker();
    if (task_) wkxDisposeTask(task_);
    if (gShown == this) gShown = nullptr;
}

bool DBXMoviePreview::setMovieWithPath(const std::string& path) {
    clear();
    if (!view_.setMovieWithPath(path)) {
        redraw();
        return false;
    }
    duration_ = FormatMovieDuration(view_.durationSeconds());
    dimensions_ = FormatDimensions(view_.naturalWidth(), view_.naturalHeight());
    std::string kind = FileKind(path);
    if (kind.empty()) kind = LocalizedString("DefaultItemKind");
    std::string size, created, modified;
    plat::FileStatus status;
    if (plat::statPath(path, status) == 0) {
        size = FormatSizeText(status.size, LocalizedString);
        modified = FormatDateText(std::time_t(status.modified), LocalizedString);
    }
    // The birth time where the file system keeps one, else nothing.
    struct ::statx sx {};
    // A successful statx can still lack the birth time; the mask says whether the field was
    // filled.
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME))
        created = FormatDateText(std::time_t(sx.stx_btime.tv_sec), LocalizedString);
    // The order must match the label keys in draw(). Values that could not be read stay as empty
    // strings, so the later ones keep their places.
    captions_ = {fs::path(path).filename().string(), kind, size, created, modified};
    plat::logf(plat::LogLevel::Info, "glimpsel: preview %s (%s, %s)", path.c_str(),
               duration_.c_str(), dimensions_.c_str());
    redraw();
    return true;
}

// Does not repaint an idle preview; the caller draws afterwards.
void DBXMoviePreview::clear() {
    stopPlaying();
    view_.clear();
    duration_.clear();
    dimensions_.clear();
    captions_.clear();
    infoNeeded_ = 0;
}

void DBXMoviePreview::stopPlaying() {
    // The thread and the task end before the playing test, because the view may already have
    // stopped by itself at the end of the movie while both still run.
    stopWaker();
    if (task_) {
        wkxDisposeTask(task_);
        task_ = nullptr;
    }
    if (!view_.playing()) return;
    view_.stopPlaying();
    redraw();
}

void DBXMoviePreview::togglePlaying() {
    if (!view_.hasMovie()) return;
    if (view_.playing()) {
        stopPlaying();
        return;
    }
    view_.play();
    if (!task_) task_ = wkxNewTask(&DBXMoviePreview::tick, this, kTickMs);
    startWaker();
    redraw();
}

void DBXMoviePreview::startWaker() {
    if (waker_.joinable()) return;
    wakerStop_ = false;
    // The thread touches neither the movie nor the window. It posts an event whenever the wait
    // times out, and leaves the loop once the wait reports the stop flag.
    waker_ = std::thread([this] {
        std::unique_lock lock(wakerLock_);
        while (!wakerSignal_.wait_for(lock, std::chrono::milliseconds(kTickMs),
                                      [this] { return wakerStop_; }))
            plat::events().postEvent(plat::kOSEvent, 0);
    });
}

void DBXMoviePreview::stopWaker() {
    if (!waker_.joinable()) return;
    {
        // The flag changes under the lock, so the thread cannot miss it between testing it and
        // going to sleep. The notification then ends the wait early, and join() does not have to
        // sit out the full 30 ms.
        std::lock_guard lock(wakerLock_);
        wakerStop_ = true;
    }
    wakerSignal_.notify_all();
    waker_.join();
}

void DBXMoviePreview::tick(wkxTask*, void* self) {
    auto* preview = static_cast<DBXMoviePreview*>(self);
    // Taken before advance(), which can stop the view at the end of the movie. The button must
    // then change back to Play even if the picture stayed the same.
    const bool was = preview->view_.playing();
    const bool changed = preview->view_.advance();
    if (changed || was != preview->view_.playing()) preview->redraw();
    // After the movie ran out, this ends the task and the waker thread; the view is no longer
    // playing, so it does not redraw a second time.
    if (!preview->view_.playing()) preview->stopPlaying();
}

// The frames are relative to the control's top left corner, so users add rect_.left and rect_.top.
// Clicking and drawing both go through here and so agree on where the movie is.
PreviewFrames DBXMoviePreview::frames() const {
    const int w = rect_.right - rect_.left, h = rect_.bottom - rect_.top;
    return LayoutPreview(w, h, view_.naturalWidth(), view_.naturalHeight(), infoNeeded_, h);
}

// A square at the left end of the bar, as wide as the bar is high.
plat::Rect DBXMoviePreview::buttonRect() const {
    const PreviewFrames f = frames();
    const int left = rect_.left + f.movieX, top = rect_.top + f.movieY + f.movieH -
                                                   kControllerBarHeight;
    return {left, top, left + kControllerBarHeight, top + kControllerBarHeight};
}

void DBXMoviePreview::click(const plat::EventRecord& event, uint8_t) {
    wkxWindow* w = getWindow();
    if (!w || !view_.hasMovie()) return;
    // Events carry screen positions while rect_ is in window coordinates, so the point is
    // converted before comparing.
    const dcPoint local = w->globalToLocal(dcPoint{event.where.h, event.where.v});
    const PreviewFrames f = frames();
    // The bar (and the picture itself) play and pause.
    const int left = rect_.left + f.movieX, top = rect_.top + f.movieY;
    if (local.x >= left && local.x < left + f.movieW && local.y >= top &&
        local.y < top + f.movieH)
        togglePlaying();
}

void DBXMoviePreview::redraw() { draw(wkxToQD(rect_)); }

void DBXMoviePreview::draw(wkxQDRect) {
    wkxWindow* w = getWindow();
    if (!w) return;
    wkxControlDrawing frame(*w, wkxControlDrawing::Colours::Window);
    plat::GraphicsPort* port = frame.port();
    if (!port) return;
    // Erased before the movie test, so that a cleared preview leaves an empty column instead of
    // its last picture.
    port->eraseRect({rect_.left, rect_.top, rect_.right, rect_.bottom});
    if (!view_.hasMovie()) return;
    const PreviewFrames f = frames();
    const int left = rect_.left + f.movieX, top = rect_.top + f.movieY;
    const int pictureBottom = top + f.movieH - kControllerBarHeight;
    if (const plat::SurfaceRef& picture = view_.picture()) {
        if (auto source = plat::GraphicsPort::create(picture, picture->bounds()))
            plat::copyBits(*source, *port, picture->bounds(),
                           {left, top, left + f.movieW, pictureBottom}, plat::TransferMode::SrcCopy,
                           nullptr);
    }
    // The controller bar: the button, then how far the movie got.
    const plat::Rect bar{left, pictureBottom, left + f.movieW, pictureBottom + kControllerBarHeight};
    port->setForeColor(kBar);
    port->paintRect(bar, plat::TransferMode::SrcCopy);
    const plat::Rect button = buttonRect();
    const plat::SurfaceRef& icon = view_.playing() ? pauseImage() : playImage();
    if (icon)
        if (auto source = plat::GraphicsPort::create(icon, icon->bounds()))
            plat::copyBits(*source, *port, icon->bounds(), button, plat::TransferMode::SrcCopy,
                           nullptr);
    const double length = view_.durationSeconds() * 1000.0;
    // The 6 is a margin of 3 at each end. With the button ending at 120 and the bar at 300, the
    // track is 174 wide; halfway through, done is 87 and the fill runs from 123 to 210.
    const int track = bar.right - button.right - 6;
    if (length > 0 && track > 0) {
        // Clamped because the clock can pass the end before the next tick stops it.
        const int done = int(track * std::clamp(double(view_.timeMs()) / length, 0.0, 1.0));
        port->setForeColor(kInk);
        port->frameRect({button.right + 3, bar.top + 5, bar.right - 3, bar.bottom - 5});
        port->setForeColor(kProgress);
        port->paintRect({button.right + 3, bar.top + 5, button.right + 3 + done, bar.bottom - 5},
                        plat::TransferMode::SrcCopy);
    }
    port->setForeColor(plat::RGB{0, 0, 0});
    // The information under the movie.
    static const char* kLabels[] = {"PreviewNameLabel", "PreviewKindLabel", "PreviewSizeLabel",
                                    "PreviewCreatedLabel", "PreviewModifiedLabel"};
    std::vector<std::string> labels;
    for (const char* key : kLabels)
        labels.push_back(LocalizedString(key));
    int needed = 0;
    const int infoLeft = left, infoTop = rect_.top + f.infoY, width = f.movieW;
    const auto rows = LayoutInformation(width, duration_, dimensions_, labels, captions_,
                                        LocalizedString("PreviewDurationLabel"),
                                        LocalizedString("PreviewDimensionsLabel"), measure,
                                        &needed);
    for (const InfoRow& row : rows) {
        const int y = infoTop + row.y;
        // Rows that would start below the control are dropped, along with those after them.
        if (y >= rect_.bottom) break;
        const int labelWidth = plat::themeTextWidth(row.label, kThemeSmallFont);
        plat::drawThemeLine(*port,
                            {infoLeft + row.labelX, y, infoLeft + row.labelX + labelWidth + 1,
                             y + kLineHeight},
                            row.label, plat::RGB{0x60, 0x60, 0x78}, kThemeSmallFont);
        int lineTop = y;
        // The lower limit keeps the width positive in a narrow column: a width of 60 with valueX
        // at 70 would give -10, and 8 is used instead.
        for (const std::string& line : wrap(row.value, std::max(8, width - row.valueX))) {
            // A line that would not fit whole is left out instead of being cut through.
            if (lineTop + kLineHeight > rect_.bottom) break;
            plat::drawThemeLine(*port,
                                {infoLeft + row.valueX, lineTop, infoLeft + width, lineTop + kLineHeight},
                                line, kInk, kThemeSmallFont);
            lineTop += kLineHeight;
        }
    }
    // Stored at the end, so that frames() and buttonRect() give the same layout throughout one
    // drawing; the new height counts from the next call on.
    infoNeeded_ = needed;
}

} // namespace glimpsel
