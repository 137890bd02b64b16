// The movie objects' operations for the frame renderer, over the movie
// each movie page object has open. A picture is taken by Seek (or Task,
// which takes the first one when none was) and lives until it is copied,
// so nothing is kept of objects between frames.
#include "media/export/ExportMovieFrames.h"

#include "documents/pages/RMoviePageObject.h"
#include "framework/drawing/dcDraw.h"
#include "framework/graphics/dcPort.h"
#include "framework/graphics/ports.h"
#include "media/movie/RPageMovie.h"
#include "platform/movie/Movie.h"
#include "vdriver/paths/RPageObjectFrameRenderer.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace Pictorion {

namespace {

// Null when the object is no movie page object, when it gives no RPageMovie, or when that has no
// plat::Movie; the callers need to test only this one result.
plat::Movie* MovieOf(RMovieObjectView* object) {
    auto* page = dynamic_cast<RMoviePageObject*>(object);
    RPageMovie* movie = page ? page->OpenMovie() : nullptr;
    return movie ? movie->Movie() : nullptr;
}

class ExportMovieFrames final : public RMovieObjectServices {
  public:
    bool HasMovieData(RMovieObjectView* object) override { return MovieOf(object) != nullptr; }
    // A movie past its end, which is not moved, stands on its last picture.
    bool HasPictureBuffer(RMovieObjectView* object) override {
        // A picture already held is enough. Otherwise the last millisecond is sought, 4999 for a
        // movie of 5000, and Seek stores what it finds; a length of 0 stops before the subtraction
        // could wrap.
        if (pictures_.count(object)) return true;
        const uint32_t length = LengthMs(object);
        return length && Seek(object, length - 1) == 0;
    }
    uint32_t LengthMs(RMovieObjectView* object) override {
        plat::Movie* movie = MovieOf(object);
        if (!movie) return 0;
        const int64_t length = movie->durationMs();
        // Durations of zero or less become 0, and one beyond 32 bits is capped instead of wrapping
        // in the cast.
        return length > 0 ? uint32_t(std::min<int64_t>(length, 0xFFFFFFFF)) : 0;
    }
    int32_t Seek(RMovieObjectView* object, uint32_t milliseconds) override {
        plat::Movie* movie = MovieOf(object);
        if (!movie) return kRenderNoMovie;
        plat::SurfaceRef picture;
        int64_t at = 0;
        // On failure the map is left alone, so a picture from an earlier Seek stays available.
        if (movie->pictureAt(int64_t(milliseconds), &picture, &at) != plat::kStatusOK || !picture)
            return kRenderMovieFailed;
        pictures_[object] = std::move(picture);
        return 0;
    }
    int32_t Task(RMovieObjectView* object) override {
        return pictures_.count(object) ? 0 : Seek(object, 0);
    }
    int32_t CopyPicture(RMovieObjectView* object, const dcRect& r) override {
        auto found = pictures_.find(object);
        if (found == pictures_.end()) return kRenderNoPictureBuffer;
        // The picture leaves the map before the checks below, so a copy that fails uses it up too
        // and the next Task seeks to 0 again. The local reference keeps the surface alive until
        // the return.
        const plat::SurfaceRef picture = std::move(found->second);
        pictures_.erase(found);
        const uint16_t target = dcGetPort();
        if (!target || r.right <= r.left || r.bottom <= r.top) return kRenderNoObject;
        const uint16_t off =
            dcNewMemoryPort(int16_t(picture->width()), int16_t(picture->height()), 32, nullptr, 0);
        if (!off) return kRenderNoMemory;
        if (dcPort* port = dcPortAt(off); port && port->pixMap()) {
            plat::Surface* pixels = port->pixMap();
            // The two surfaces may pad their rows differently, so the smaller row size and the
            // smaller height bound the copy.
            const size_t row = std::min(pixels->rowBytes(), picture->rowBytes());
            for (int y = 0; y < std::min(pixels->height(), picture->height()); ++y)
                std::memcpy(pixels->row(y), picture->row(y), row);
        }
        const dcRect source{0, 0, int16_t(picture->width()), int16_t(picture->height())};
        dcCopyBitsScaled(target, off, r, source, 0, 0);
        // The target becomes current again before the memory port goes, so the disposed port is
        // not left as the current one.
        dcSetPort(target);
        dcDisposePort(off);
        return 0;
    }

  private:
    // Keyed by the object's address without owning the object; an entry stays until CopyPicture
    // takes it or another Seek replaces it.
    std::map<RMovieObjectView*, plat::SurfaceRef> pictures_;
};

ExportMovieFrames gFrames;

} // namespace

RMovieObjectServices* InstallExportMovieFrames() {
    // The setter answers what was installed before, so finding out means installing first;
    // services of another kind are put back just below.
    RMovieObjectServices* there = SetMovieObjectServices(&gFrames);
    if (!there || there == &gFrames) return &gFrames;
    SetMovieObjectServices(there);
    return there;
}

} // namespace Pictorion
