#pragma once
// The frequency analyser of the voice-input monitor: a history of the newest
// n samples, oldest first, and the magnitude of each frequency bin of its
// n-point Fourier transform, divided by the square root of n. A bin is
// sampleRate / n wide.

#include "platform/audio/FourierTransform.h"

#include <cstdint>
#include <memory>
#include <vector>

class SpectrumAnalyzer {
  public:
    // Samples handed to AddSamples: `count` of them from `samples[readIndex]`
    // on; the read index moves past them.
    struct Block {
        const int16_t* samples = nullptr;
        uint16_t readIndex = 0;
        uint16_t count = 0;
    };

    // Sets the analyser up for n points (a power of two) and clears the
    // history; the analyser is dirty until the first Transform. False when
    // the transform cannot be made.
    bool Init(uint16_t n, int32_t sampleRate);
    // Moves the history left by the block's count and puts the block's
    // samples at its end; a block longer than n changes nothing.
    void AddSamples(Block& block);
    // Transforms the history; no longer dirty.
    void Transform();
    // |X[bin]| / sqrt(n) of the last transform; 0 outside 0 to n - 1.
    double Magnitude(uint16_t bin) const;

    bool Dirty() const { return dirty_; }
    uint16_t Size() const { return size_; }
    uint16_t Stages() const { return stages_; }
    int32_t SampleRate() const { return sampleRate_; }

  private:
    bool dirty_ = true;
    uint16_t size_ = 0;
    uint16_t stages_ = 0;
    int32_t sampleRate_ = 0;
    double norm_ = 1;
    std::vector<double> history_;
    std::unique_ptr<plat::FourierTransform> transform_;
};
