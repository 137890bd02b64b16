#pragma once
// Pictorion::RMoviePageObject ('tMOV'): a movie on a page, played by a
// player of the movie layer while the page is shown. The movie is opened
// from its resource in the object's archive (its own, often a temporary
// picture file that the object then owns, else its owner's). It keeps the
// packed word of its header entry and its loop flag, which the picture
// stores as the value of a 'tMLP' header entry with the movie's id.

#include "documents/pages/PageEngines.h"
#include "documents/pages/RPageObject.h"

#include <cstdint>

namespace Pictorion {

// The Edit menu items whose states a movie's edit frame keeps.
constexpr int kMovieEditItemCount = 4;

class RMoviePageObject : public RPageObject, public RMovieObjectView {
  public:
    RMoviePageObject(uint32_t type, int16_t id, uint32_t packedWord);
    // The base copy; loop 1, not playable, packed word 0, no player, no
    // movie, no own archive.
    RMoviePageObject(const RMoviePageObject& source);
    // Disposes of the movie, then lets go of the own archive (deleting a
    // temporary one).
    ~RMoviePageObject() override;

    // Moving from a temporary archive to another file deletes the
    // temporary one; a movie opened from the old archive is opened again
    // from the new one. The previous own archive (none when it was deleted).
    RQVKFile* SetArchive(RQVKFile* archive) override;
    // A movie in a temporary archive only lets go of it: 0. Otherwise the
    // base removal.
    int32_t RemoveResources() override;
    // Stores the bounds; the player's rectangle follows.
    void SetBounds(const dcRect& r) override;
    // The argument is the player (the size is not used); the runtime is
    // loaded while there is one. Answers whether there is.
    int32_t SetContent(void* player, uint32_t size) override;
    // The player.
    void* GetContent() override { return player_; }
    // The handle of the movie.
    memObject* GetSaveData() override { return movie_; }
    uint32_t GetHeaderValue() override { return packed_; }
    // The movie flattened into the picture's 'tMOV' resource under the
    // header entry, then the header and the archive. -1 without a movie
    // handle, 1 when it holds no movie, else the first failure (10313 when
    // no file could be made to flatten into).
    int32_t Save(RPcnFile& file) override;
    // Draws the current frame with its top-left at the rectangle's, making
    // the runtime for the call when there is none. 0.
    int32_t DrawToPort(const dcRect& r, uint16_t port) override;
    void Hide() override;
    void Show() override;
    int16_t IsPlaying() override;
    void ReleaseRuntime() override { ReleaseMovie(false); }
    // Opens the movie when none is open (a player without a movie when it
    // cannot be), then makes its player. 0.
    int32_t CreateRuntime(int16_t flag) override;
    vObject* GetStageSprite() const override { return nullptr; }

    // The kind's own assignment: the base state and the packed word; the
    // player stays this object's.
    RMoviePageObject& Assign(const RMoviePageObject& source);
    using RPageObject::Assign;

    // The player lets go; the movie is disposed of when asked or when it
    // was opened from the archive, which then forgets the resource.
    void ReleaseMovie(bool dispose);

    // Whether there is a movie handle, and whether it holds a movie; a
    // reload gives the runtime back in the same state.
    bool HasMovieHandle() const { return movie_ != nullptr; }
    bool HasMovieData() const { return OpenMovie() != nullptr; }
    // The open movie; none while none is open.
    RPageMovie* OpenMovie() const;
    // Takes a movie opened elsewhere (an import); the previous one is
    // disposed of.
    int32_t SetMovie(RPageMovie* movie);
    // Hands the movie over to another object (a copy for a page): the
    // player lets go, the movie handle goes without the movie being
    // disposed of, and the archive stops holding its resource. The movie,
    // or none.
    RPageMovie* GiveUpMovie();

    int32_t GetLoopFlag() const override { return loop_; }
    // A change reaches the player.
    void SetLoopFlag(int16_t value);
    // The movie's length in milliseconds (0 ... 0xFFFFFFFF), 0xFFFFFFFF
    // without an open movie or when the movie layer fails.
    uint32_t GetDurationMs() const;
    // The packed word, unpacked into *info when asked.
    uint32_t GetPackedInfo(RPackedInfo* info) const;

    // The Edit items' states kept while the object's edit frame is open.
    void SaveEditMenuState();
    void RestoreEditMenuState();

    RPageMoviePlayer* GetPlayer() const { return player_; }
    const resObject& GetResourceReference() const { return reference_; }
    int16_t IsFirstUse() const { return firstUse_; }
    void SetFirstUse(int16_t value) { firstUse_ = value; }
    // The placing mark: the importer sets it on a movie it has just
    // imported, so that the canvas places it.
    bool IsPlacingMarked() const { return placingMark_ != 0; }
    void SetPlacingMarked(bool on) { placingMark_ = on ? 1 : 0; }

  private:
    // The movie handle with the movie in it; false without memory.
    bool StoreMovie(RPageMovie* movie);
    void DisposeMovieHandle();
    // Frees the movie handle; the movie itself is disposed of when asked.
    void FreeMovieHandle(bool disposeMovie);
    void DetachPlayer();
    void ForgetArchiveResource();
    int32_t SaveMovie(RPcnFile& file, RPageMovie* movie);

    int16_t firstUse_ = 1;
    int16_t placingMark_ = 0;
    RPageMoviePlayer* player_ = nullptr;
    // Holds the movie's address while a movie is open.
    memObject* movie_ = nullptr;
    uint32_t packed_ = 0;
    resObject reference_;
    uint8_t savedEditStates_[kMovieEditItemCount] = {};
    int16_t loop_ = 1;
};

} // namespace Pictorion
