#pragma once
// The movie layer's movie: the movie opened where its bytes lie, and its
// sound track turned into a sound container once, when first played.

#include "documents/files/MovieFiles.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Pictorion {

struct RPageMovie {
    std::unique_ptr<RMovieFile> file;
    bool soundRead = false;
    std::vector<uint8_t> soundContainer;

    plat::Movie* Movie() const { return file ? file->movie.get() : nullptr; }
    // The container of the sound (empty without an enabled sound track).
    const std::vector<uint8_t>& SoundContainer();
};

// The longest sound a movie plays (ten minutes).
constexpr size_t kMaxMovieSoundFrames = size_t(44100) * 600;

} // namespace Pictorion
