/*
 * Plays, draws and saves a movie placed on a page. A memory handle holds the pointer to the open
 * movie, a separate player shows it, and a resource reference records that it came from an
 * archive. Creating the runtime fills these in the order movie, reference, player; releasing goes
 * player, movie, reference. Work on the movie itself passes through the page movie layer, which is
 * looked up at each use and may be absent.
 */
#include "documents/pages/RMoviePageObject.h"

#include "archive/objects/RQVKFile.h"
#include "documents/DocumentServices.h"
#include "documents/file/RPcnFile.h"
#include "documents/pages/MovieFlattening.h"
#include "framework/files/files.h"
#include "framework/memory/memory.h"

#include <cstring>

namespace Pictorion {

namespace {

constexpr uint32_t kNoDuration = 0xFFFFFFFF;

// A player the layer could not make (it may throw) is no player.
RPageMoviePlayer* MakePlayer(RPageMovieLayer& layer, RPageMovie* movie, RPageObject* object,
                             int16_t flag) {
    try {
        return layer.MakePlayer(movie, object, flag);
    } catch (...) {
        return nullptr;
    }
}

// The same object, or two objects on one file.
bool SameArchive(RQVKFile* a, RQVKFile* b) {
    // Two nulls count as the same archive, while one null never matches an open one.
    if (a == b) return true;
    if (!a || !b) return false;
    return a->Path().compare(b->Path()) == 0;
}

} // namespace

RMoviePageObject::RMoviePageObject(uint32_t type, int16_t id, uint32_t packedWord)
    : RPageObject(type, id), packed_(packedWord) {}

RMoviePageObject::RMoviePageObject(const RMoviePageObject& source) : RPageObject(source) {
    playable_ = 0;
    firstUse_ = 0;
    ownArchive_ = nullptr;
}

RMoviePageObject::~RMoviePageObject() {
    // The movie and its reference go first, because SetArchive may delete the temporary file they
    // were read from.
    ReleaseMovie(true);
    SetArchive(nullptr);
}

RPageMovie* RMoviePageObject::OpenMovie() const {
    // The handle's bytes are a pointer, not movie data, so a handle too small to hold one counts
    // as no movie.
    if (!movie_ || memGetHandleSize(movie_) < sizeof(RPageMovie*)) return nullptr;
    const void* bytes = memDerefHandle(movie_);
    if (!bytes) return nullptr;
    RPageMovie* movie = nullptr;
    std::memcpy(&movie, bytes, sizeof movie);
    return movie;
}

// An existing handle is overwritten without disposing of the movie it names, so callers store only
// after the old one is gone.
bool RMoviePageObject::StoreMovie(RPageMovie* movie) {
    if (!movie_) movie_ = memAllocHandle(sizeof movie);
    void* bytes = movie_ ? memDerefHandle(movie_) : nullptr;
    if (!bytes) return false;
    std::memcpy(bytes, &movie, sizeof movie);
    return true;
}

void RMoviePageObject::FreeMovieHandle(bool disposeMovie) {
    if (!movie_) return;
    RPageMovie* movie = OpenMovie();
    RPageMovieLayer* layer = GetPageMovieLayer();
    if (disposeMovie && movie && layer) layer->DisposeMovie(movie);
    // The handle may still be locked, so its locks are undone before it is freed. A failing unlock
    // ends the loop.
    while (memGetLockCount(movie_) > 0 && memUnlockHandle(movie_) == 0) {
    }
    memFreeHandle(movie_);
    movie_ = nullptr;
}

void RMoviePageObject::DisposeMovieHandle() {
    FreeMovieHandle(true);
}

// Ownership passes to the caller: the pointer is read before the handle holding it is freed, and
// the movie itself stays open.
RPageMovie* RMoviePageObject::GiveUpMovie() {
    RPageMovie* movie = OpenMovie();
    DetachPlayer();
    FreeMovieHandle(false);
    ForgetArchiveResource();
    return movie;
}

int32_t RMoviePageObject::SetMovie(RPageMovie* movie) {
    // Setting the movie already held must do nothing, or it would be disposed of and then stored
    // again.
    if (movie == OpenMovie()) return 0;
    DisposeMovieHandle();
    if (!movie) return 0;
    if (StoreMovie(movie)) return 0;
    // The object takes the movie over even on failure: the unusable handle is dropped and the
    // movie disposed of, so the caller must not use it after an error.
    DisposeMovieHandle();
    if (RPageMovieLayer* layer = GetPageMovieLayer()) layer->DisposeMovie(movie);
    return memErrNoMemory;
}

RQVKFile* RMoviePageObject::SetArchive(RQVKFile* archive) {
    RQVKFile* previous = ownArchive_;
    RQVKFile* ownerArchive = previous == archive || !owner_ ? nullptr : owner_->GetArchive();
    // A null archive stands for the owner's. Going from null to a second object on the owner's
    // file therefore counts as no change, and the movie stays open.
    const bool same = previous == archive || SameArchive(previous ? previous : ownerArchive,
                                                         archive ? archive : ownerArchive);
    const bool reopen = movie_ && !same && resIsValid(reference_);
    // The release has to precede the switch, since the reference belongs to the old archive. A
    // movie without a valid reference is left alone.
    if (reopen) ReleaseRuntime();
    ownArchive_ = archive;
    // A temporary picture file belongs to the movie that reads from it.
    const bool deleted = !same && previous && dynamic_cast<RPcnTempFile*>(previous);
    if (deleted) delete previous;
    if (reopen) CreateRuntime(1);
    // Null tells the caller that the previous archive was deleted here; otherwise its pointer is
    // handed back.
    return deleted ? nullptr : previous;
}

int32_t RMoviePageObject::RemoveResources() {
    ReleaseRuntime();
    if (ownArchive_ && dynamic_cast<RPcnTempFile*>(ownArchive_)) {
        SetArchive(nullptr);
        return 0;
    }
    return RPageObject::RemoveResources();
}

void RMoviePageObject::SetBounds(const dcRect& r) {
    bounds_ = r;
    RPageMovieLayer* layer = GetPageMovieLayer();
    if (player_ && layer) layer->SetMovieRect(player_, r);
}

// The result is the loaded flag, 1 or 0, not an error status. A null player marks the runtime as
// unloaded.
int32_t RMoviePageObject::SetContent(void* player, uint32_t) {
    player_ = static_cast<RPageMoviePlayer*>(player);
    runtimeLoaded_ = player_ ? 1 : 0;
    return runtimeLoaded_;
}

int32_t RMoviePageObject::CreateRuntime(int16_t flag) {
    RPageMovieLayer* layer = GetPageMovieLayer();
    if (!layer) return 0;
    if (!movie_ && !player_) {
        RPageMovie* movie = nullptr;
        resObject reference;
        RQVKFile* archive = GetReadArchive();
        const int32_t opened =
            archive ? layer->OpenArchiveMovie(archive, id_, &movie, &reference) : -1;
        if (opened != 0 || !movie || !StoreMovie(movie)) {
            // The open may have succeeded and only the storing failed, so the movie and its
            // resource are given back here.
            if (opened == 0 && movie) layer->DisposeMovie(movie);
            if (opened == 0 && archive) archive->ForgetResource(reference);
            DisposeMovieHandle();
            // When the movie can't be opened, a player without one is requested instead, and the
            // call still returns 0.
            SetContent(MakePlayer(*layer, nullptr, this, flag), 0);
            return 0;
        }
        reference_ = reference;
    }
    if (runtimeLoaded_) return 0;
    memLockHandle(movie_);
    SetContent(MakePlayer(*layer, OpenMovie(), this, flag), 0);
    memUnlockHandle(movie_);
    return 0;
}

void RMoviePageObject::DetachPlayer() {
    if (RPageMovieLayer* layer = GetPageMovieLayer()) {
        if (player_) layer->DetachPlayer(player_);
        player_ = nullptr;
        runtimeLoaded_ = 0;
    }
}

void RMoviePageObject::ForgetArchiveResource() {
    if (!resIsValid(reference_)) return;
    if (RQVKFile* archive = GetReadArchive()) archive->ForgetResource(reference_);
    reference_ = resObject{};
}

void RMoviePageObject::ReleaseMovie(bool dispose) {
    DetachPlayer();
    // Read before the reference is cleared below. A movie that did not come from the archive can't
    // be reopened from there, so it is kept unless disposal is asked for.
    const bool fromArchive = resIsValid(reference_);
    if (movie_ && (dispose || fromArchive)) DisposeMovieHandle();
    ForgetArchiveResource();
}

int32_t RMoviePageObject::DrawToPort(const dcRect& r, uint16_t port) {
    // A runtime made just for this drawing is released again afterwards, while one that was
    // already loaded stays. Only the rectangle's top-left is used.
    const bool madeForThis = !runtimeLoaded_;
    if (madeForThis) CreateRuntime(0);
    RPageMovieLayer* layer = GetPageMovieLayer();
    if (player_ && layer) layer->DrawFrame(player_, port, {r.left, r.top});
    if (madeForThis && runtimeLoaded_) ReleaseRuntime();
    return 0;
}

void RMoviePageObject::Hide() {
    RPageMovieLayer* layer = GetPageMovieLayer();
    if (player_ && layer) layer->SetDisplayState(player_, 1);
    removed_ = 1;
}

void RMoviePageObject::Show() {
    RPageMovieLayer* layer = GetPageMovieLayer();
    if (player_ && layer) layer->SetDisplayState(player_, 0);
    removed_ = 0;
}

int16_t RMoviePageObject::IsPlaying() {
    RPageMovieLayer* layer = GetPageMovieLayer();
    return player_ && layer && layer->IsPlaying(player_) ? 1 : 0;
}

RMoviePageObject& RMoviePageObject::Assign(const RMoviePageObject& source) {
    RPageObject::Assign(source);
    packed_ = source.packed_;
    return *this;
}

void RMoviePageObject::SetLoopFlag(int16_t value) {
    // The player is told only of a change; without one the value is still remembered.
    if (value == loop_) return;
    loop_ = value;
    RPageMovieLayer* layer = GetPageMovieLayer();
    if (player_ && layer) layer->SetLooping(player_, value != 0);
}

uint32_t RMoviePageObject::GetDurationMs() const {
    RPageMovie* movie = OpenMovie();
    RPageMovieLayer* layer = GetPageMovieLayer();
    if (!movie || !layer) return kNoDuration;
    uint32_t duration = 0, scale = 0;
    if (layer->GetDuration(movie, &duration, &scale) != 0 || scale == 0) return kNoDuration;
    // Duration is in units of scale per second: 900 units at scale 600 give 900 * 1000 / 600 =
    // 1500 ms. The product needs 64 bits, as it passes the 32-bit range from 4294968 units on.
    // Larger results are capped at the no-duration value.
    const uint64_t ms = uint64_t(duration) * 1000 / scale;
    return ms > kNoDuration ? kNoDuration : uint32_t(ms);
}

uint32_t RMoviePageObject::GetPackedInfo(RPackedInfo* info) const {
    if (info) *info = UnpackInfo(packed_);
    return packed_;
}

void RMoviePageObject::SaveEditMenuState() {
    if (RDocumentServices* services = GetDocumentServices())
        services->GetEditItemsEnabled(savedEditStates_);
}

void RMoviePageObject::RestoreEditMenuState() {
    if (RDocumentServices* services = GetDocumentServices())
        services->SetEditItemsEnabled(savedEditStates_);
}

// The handle stays locked while the movie is written and is unlocked whatever the outcome. A
// handle holding a null pointer gives status 1.
int32_t RMoviePageObject::Save(RPcnFile& file) {
    if (!movie_) return -1;
    if (!memLockHandle(movie_)) return memGetLastError();
    RPageMovie* movie = OpenMovie();
    const int32_t status = movie ? SaveMovie(file, movie) : 1;
    memUnlockHandle(movie_);
    return status;
}

// The movie goes into a private temporary file first, which the picture
// then copies in as the resource.
int32_t RMoviePageObject::SaveMovie(RPcnFile& file, RPageMovie* movie) {
    RPageMovieLayer* layer = GetPageMovieLayer();
    if (!layer) return -1;
    fileSpec flattened;
    if (int32_t status = MakeMovieFlattenFile(&flattened)) return status;
    int32_t status = layer->FlattenMovie(movie, flattened);
    if (status == 0) status = file.WriteResourceFromFile(uint16_t(id_), type_, flattened, 0, true);
    // The temporary file goes whether or not flattening and copying worked. From here each step
    // runs only if those before it succeeded, so the first failure's status is returned and the
    // archive is updated last.
    fileDelete(flattened);
    if (status == 0)
        status = file.WriteResourceWithHeader(id_, type_, bounds_, int32_t(GetHeaderValue()),
                                              nullptr, 0, false);
    if (status == 0) status = file.WriteHeader();
    if (status == 0) status = resUpdateArchive(file.Archive());
    return status;
}

} // namespace Pictorion
