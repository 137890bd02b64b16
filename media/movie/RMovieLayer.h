#pragma once
// The movie layer of the pages over the one movie manager: movies opened
// from archives where their bytes lie, their playback objects, and movies
// flattened into files.

#include "documents/pages/PageEngines.h"

#include <functional>

namespace Pictorion {

class RMovie;

class RMovieLayer final : public RPageMovieLayer {
  public:
    // The view source, when given, gives the manager its view rectangle
    // (the canvas) before each new playback object.
    explicit RMovieLayer(RMovie* manager, std::function<dcRect()> viewSource = {})
        : manager_(manager), viewSource_(std::move(viewSource)) {}

    int32_t OpenArchiveMovie(RQVKFile* archive, int16_t id, RPageMovie** outMovie,
                             resObject* outReference) override;
    void DisposeMovie(RPageMovie* movie) override;
    int32_t GetDuration(RPageMovie* movie, uint32_t* duration, uint32_t* timeScale) override;
    int32_t FlattenMovie(RPageMovie* movie, const fileSpec& file) override;
    // A playback object of the manager; none without a movie, and none
    // (logged) for a movie it cannot show.
    RPageMoviePlayer* MakePlayer(RPageMovie* movie, RPageObject* object, int16_t flag) override;
    void DetachPlayer(RPageMoviePlayer* player) override;
    void SetMovieRect(RPageMoviePlayer* player, const dcRect& r) override;
    void SetDisplayState(RPageMoviePlayer* player, int16_t state) override;
    bool IsPlaying(RPageMoviePlayer* player) override;
    void SetLooping(RPageMoviePlayer* player, bool on) override;
    void DrawFrame(RPageMoviePlayer* player, uint16_t port, dcPoint topLeft) override;
    void Rewind(RPageMoviePlayer* player) override;
    void Play(RPageMoviePlayer* player) override;
    void Stop(RPageMoviePlayer* player) override;
    void StepForward(RPageMoviePlayer* player) override;
    void StepBackward(RPageMoviePlayer* player) override;

    // A movie of a whole file (an import); null when it is none.
    static RPageMovie* OpenFileMovie(const std::string& path);

  private:
    RMovie* manager_;
    std::function<dcRect()> viewSource_;
};

} // namespace Pictorion
