/*
 * Samples slide through a fixed-length history, and Transform turns it into bins; Magnitude reads
 * the last transform, so samples added since do not show until the next one.
 */
#include "audio/VoiceAnalysis.h"

#include <algorithm>
#include <cmath>

bool SpectrumAnalyzer::Init(uint16_t n, int32_t sampleRate) {
    transform_ = plat::FourierTransform::create(n);
    size_ = transform_ ? n : 0;
    stages_ = 0;
    // Counts the bits of n - 1, the base-2 logarithm for a power of two: 1024 starts from 1023 and
    // gives 10.
    for (uint16_t rest = uint16_t(size_ - 1); size_ && rest != 0; rest >>= 1)
        ++stages_;
    sampleRate_ = sampleRate;
    norm_ = std::sqrt(double(std::max<uint16_t>(1, size_)));
    history_.assign(size_, 0.0);
    dirty_ = true;
    return transform_ != nullptr;
}

void SpectrumAnalyzer::AddSamples(Block& block) {
    if (block.count > size_ || !block.samples) return;
    // The ranges overlap, which std::move permits because the target begins before the source.
    std::move(history_.begin() + block.count, history_.end(), history_.begin());
    double* end = history_.data() + (size_ - block.count);
    for (uint16_t i = 0; i < block.count; ++i)
        end[i] = double(block.samples[block.readIndex++]);
    dirty_ = true;
}

void SpectrumAnalyzer::Transform() {
    if (!transform_) return;
    std::complex<float>* in = transform_->input();
    for (uint16_t i = 0; i < size_; ++i)
        in[i] = {float(history_[i]), 0.0f};
    transform_->run();
    dirty_ = false;
}

double SpectrumAnalyzer::Magnitude(uint16_t bin) const {
    if (!transform_ || bin >= size_) return 0;
    return double(std::abs(transform_->output()[bin])) / norm_;
}
