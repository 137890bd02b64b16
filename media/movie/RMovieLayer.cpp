/*
 * Carries out the pages' movie calls on the one movie manager that does the playing. An opened
 * movie becomes a playback object in MakePlayer; the manager keeps that object, and the page holds
 * only its address under another pointer type. Calls that take a player first ask the manager
 * whether it owns that address, so a null or removed player is passed over quietly. Opening and
 * copying work on the movie's file record, without the manager. Failures come back as a status, or
 * as null where a pointer is returned.
 */
#include "media/movie/RMovieLayer.h"

#include "archive/objects/RQVKFile.h"
#include "media/movie/RMovie.h"
#include "media/movie/RPageMovie.h"
#include "platform/core/Log.h"
#include "platform/fs/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <vector>

namespace Pictorion {

namespace {

// The player is the playback object's own address in disguise, so nothing is read through it until
// the manager says that it owns it. Null here means there is nothing to act on.
MovieObj* objectOf(RMovie* manager, RPageMoviePlayer* player) {
    auto* o = reinterpret_cast<MovieObj*>(player);
    return o && manager->Owns(o) ? o : nullptr;
}

RPageMoviePlayer* playerOf(MovieObj* o) {
    return reinterpret_cast<RPageMoviePlayer*>(o);
}

} // namespace

int32_t RMovieLayer::OpenArchiveMovie(RQVKFile* archive, int16_t id, RPageMovie** outMovie,
                                      resObject* outReference) {
    if (!archive || !outMovie) return plat::kStatusParam;
    *outMovie = nullptr;
    resObject reference;
    if (int32_t locked = archive->LockResource(uint16_t(id), kMovieResourceType, &reference))
        return locked;
    auto movie = std::make_unique<RPageMovie>();
    // The qualified name reaches the free function; unqualified, the call would find this method
    // itself.
    if (int32_t status = Pictorion::OpenArchiveMovie(archive->Archive(), uint16_t(id), &movie->file,
                                                     nullptr)) {
        // The resource was locked above, so a movie that does not open must let go of it here.
        archive->ForgetResource(reference);
        return status;
    }
    // Nothing can fail from here on. After an earlier failure outReference is left untouched.
    if (outReference) *outReference = reference;
    *outMovie = movie.release();
    return 0;
}

// The caller owns the result. An early return frees the half-built movie through its unique_ptr.
RPageMovie* RMovieLayer::OpenFileMovie(const std::string& path) {
    auto movie = std::make_unique<RPageMovie>();
    movie->file = std::make_unique<RMovieFile>();
    movie->file->path = path;
    plat::FileStatus info;
    if (plat::statPath(path, info) != 0 || !info.isFile) return nullptr;
    movie->file->length = info.size;
    if (plat::Movie::openRange(path, 0, info.size, {}, &movie->file->movie) != plat::kStatusOK)
        return nullptr;
    return movie.release();
}

void RMovieLayer::DisposeMovie(RPageMovie* movie) {
    // Its playback objects go first.
    std::vector<MovieObj*> using_;
    // Collected first and removed afterwards, because removing an object changes the very list
    // walked here.
    for (const auto& o : manager_->Objects())
        if (o->movie == movie) using_.push_back(o.get());
    for (MovieObj* o : using_) manager_->RemoveMovieObject(o);
    delete movie;
}

int32_t RMovieLayer::GetDuration(RPageMovie* movie, uint32_t* duration, uint32_t* timeScale) {
    plat::Movie* m = movie ? movie->Movie() : nullptr;
    if (!m) return plat::kStatusParam;
    // In the movies' own unit, 1/600 s.
    if (timeScale) *timeScale = 600;
    // Multiplied before dividing, to keep parts of a second: 250 ms gives 150 units.
    if (duration) *duration = uint32_t(m->durationMs() * 600 / 1000);
    return 0;
}

int32_t RMovieLayer::FlattenMovie(RPageMovie* movie, const fileSpec& file) {
    if (!movie || !movie->file) return plat::kStatusParam;
    // The movie's bytes are a QuickTime movie of their own: copied as they are.
    const RMovieFile& from = *movie->file;
    const int in = plat::openFile(from.path, plat::kOpenRead, 0);
    if (in < 0) return plat::statusFromErrno(errno);
    const int out = plat::openFile(file.path(), plat::kOpenWrite | plat::kOpenTruncate, 0);
    if (out < 0) {
        plat::closeFile(in);
        return plat::statusFromErrno(errno);
    }
    // The movie may lie inside a larger file, so the copy begins at its start and runs for its
    // length only.
    int32_t status = plat::seekFile(in, int64_t(from.start), 0) < 0 ? plat::kStatusIO : 0;
    std::vector<uint8_t> buffer(65536);
    // A length of 150000 is copied as 65536, 65536 and 18928 bytes; a length of 0 leaves an empty
    // file and status 0.
    for (uint64_t left = from.length; status == 0 && left > 0;) {
        const int64_t got = plat::readFile(in, buffer.data(), size_t(std::min<uint64_t>(left, buffer.size())));
        // A read of 0 bytes is an error too: the file ended before the movie's length was reached,
        // and going on would loop forever.
        if (got <= 0) status = plat::kStatusIO;
        else if (plat::writeFile(out, buffer.data(), size_t(got)) != got) status = plat::kStatusIO;
        else left -= uint64_t(got);
    }
    plat::closeFile(in);
    // A failed close can mean that written data was lost, so it counts, but it does not replace an
    // earlier error.
    if (plat::closeFile(out) != 0 && status == 0) status = plat::kStatusIO;
    return status;
}

RPageMoviePlayer* RMovieLayer::MakePlayer(RPageMovie* movie, RPageObject* object, int16_t flag) {
    if (!movie) return nullptr;
    if (viewSource_) {
        // An empty rectangle is not passed on; the manager then keeps the view it had.
        const dcRect view = viewSource_();
        if (view.right > view.left && view.bottom > view.top) manager_->SetViewRect(view);
    }
    try {
        // The manager reports a movie it cannot show by throwing an int32_t; other exception types
        // pass through to the caller.
        return playerOf(manager_->CreateMovieObject(movie, object, flag != 0));
    } catch (int32_t error) {
        plat::logf(plat::LogLevel::Error, "movie: cannot be shown (%d)", int(error));
        return nullptr;
    }
}

void RMovieLayer::DetachPlayer(RPageMoviePlayer* player) {
    if (MovieObj* o = objectOf(manager_, player)) manager_->RemoveMovieObject(o);
}

void RMovieLayer::SetMovieRect(RPageMoviePlayer* player, const dcRect& r) {
    if (MovieObj* o = objectOf(manager_, player)) manager_->SetMovieRect(o, r);
}

void RMovieLayer::SetDisplayState(RPageMoviePlayer* player, int16_t state) {
    if (MovieObj* o = objectOf(manager_, player)) manager_->SetLive(o, state);
}

bool RMovieLayer::IsPlaying(RPageMoviePlayer* player) {
    MovieObj* o = objectOf(manager_, player);
    return o && o->playing;
}

void RMovieLayer::SetLooping(RPageMoviePlayer* player, bool on) {
    if (MovieObj* o = objectOf(manager_, player)) manager_->SetLoop(o, on ? 1 : 0);
}

void RMovieLayer::DrawFrame(RPageMoviePlayer* player, uint16_t port, dcPoint topLeft) {
    MovieObj* o = objectOf(manager_, player);
    if (!o) return;
    // Into a picture the frame draws whether or not the stage shows it.
    const int16_t live = o->live;
    // The manager's Draw leaves the port alone while live is set, so it is cleared for this one
    // call and then put back.
    o->live = 0;
    manager_->Draw(o, topLeft, port);
    o->live = live;
}

void RMovieLayer::Rewind(RPageMoviePlayer* player) {
    if (MovieObj* o = objectOf(manager_, player)) manager_->Rewind(o);
}

void RMovieLayer::Play(RPageMoviePlayer* player) {
    if (MovieObj* o = objectOf(manager_, player)) manager_->Play(o);
}

void RMovieLayer::Stop(RPageMoviePlayer* player) {
    if (MovieObj* o = objectOf(manager_, player)) manager_->Stop(o);
}

void RMovieLayer::StepForward(RPageMoviePlayer* player) {
    if (MovieObj* o = objectOf(manager_, player)) manager_->StepForward(o);
}

void RMovieLayer::StepBackward(RPageMoviePlayer* player) {
    if (MovieObj* o = objectOf(manager_, player)) manager_->StepBackward(o);
}

} // namespace Pictorion
