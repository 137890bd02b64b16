#pragma once
// The forward discrete Fourier transform of a power-of-two number of complex
// points (through libavutil's av_tx, single precision): X[k] = sum over n of
// x[n] e^(-2 pi i k n / N), unscaled. The buffers are the transform's own,
// aligned as the library wants them.

#include <complex>
#include <cstddef>
#include <memory>

namespace plat {

class FourierTransform {
  public:
    // None for a count that is not a power of two from 2 to 65536, or when
    // the library cannot set the transform up.
    static std::unique_ptr<FourierTransform> create(size_t points);
    ~FourierTransform();
    FourierTransform(const FourierTransform&) = delete;
    FourierTransform& operator=(const FourierTransform&) = delete;

    size_t points() const { return points_; }
    // The points to transform; written by the caller before run().
    std::complex<float>* input() { return input_; }
    // The transform of the input, after run().
    const std::complex<float>* output() const { return output_; }
    void run();

  private:
    explicit FourierTransform(size_t points) : points_(points) {}

    size_t points_;
    void* context_ = nullptr; // AVTXContext*
    void (*function_)(void*, void*, void*, ptrdiff_t) = nullptr;
    std::complex<float>* input_ = nullptr;
    std::complex<float>* output_ = nullptr;
};

} // namespace plat
