#pragma once
// Pictorion::RMoviePageObject ('tMOV'): a movie on a page. It keeps the
// packed word of its header entry and its loop flag, which the picture
// stores as the value of a 'tMLP' header entry with the movie's id.

#include "documents/pages/RPageObject.h"

#include <cstdint>

namespace Pictorion {

class RMoviePageObject : public RPageObject, public RMovieObjectView {
  public:
    RMoviePageObject(uint32_t type, int16_t id, uint32_t packedWord);
    // The base copy; loop 1, not playable, packed word 0.
    RMoviePageObject(const RMoviePageObject& source);
    ~RMoviePageObject() override;

    uint32_t GetHeaderValue() override { return packed_; }
    void Hide() override { removed_ = 1; }
    void Show() override { removed_ = 0; }
    void ReleaseRuntime() override { runtimeLoaded_ = 0; }
    int32_t CreateRuntime(int16_t) override { return 0; }

    // Whether a movie is open, and whether its data is loaded; a reload
    // gives the runtime back in the same state.
    virtual bool HasMovieHandle() const { return false; }
    virtual bool HasMovieData() const { return false; }

    int32_t GetLoopFlag() const override { return loop_; }
    void SetLoopFlag(int16_t value) { loop_ = value; }

  private:
    uint32_t packed_ = 0;
    int16_t loop_ = 1;
};

} // namespace Pictorion
