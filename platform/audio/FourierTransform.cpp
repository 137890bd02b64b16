/*
 * Wraps a libavutil FFT context and its two buffers in one object. create() hands it out only once
 * the context and both buffers exist; the caller then fills input(), calls run() and reads
 * output(), as often as needed.
 */
#include "platform/audio/FourierTransform.h"

extern "C" {
#include <libavutil/mem.h>
#include <libavutil/tx.h>
}

namespace plat {

std::unique_ptr<FourierTransform> FourierTransform::create(size_t points) {
    // Clearing the lowest set bit leaves zero only for a power of two: 8 & 7 is 0, but 12 & 11 is
    // 8.
    if (points < 2 || points > 65536 || (points & (points - 1)) != 0) return nullptr;
    std::unique_ptr<FourierTransform> t(new FourierTransform(points));
    AVTXContext* context = nullptr;
    av_tx_fn function = nullptr;
    const float scale = 1.0f;
    if (av_tx_init(&context, &function, AV_TX_FLOAT_FFT, 0, int(points), &scale, 0) < 0 ||
        !context)
        return nullptr;
    t->context_ = context;
    t->function_ = reinterpret_cast<void (*)(void*, void*, void*, ptrdiff_t)>(function);
    t->input_ = static_cast<std::complex<float>*>(av_calloc(points, sizeof(AVComplexFloat)));
    t->output_ = static_cast<std::complex<float>*>(av_calloc(points, sizeof(AVComplexFloat)));
    // Destroying t on this return frees whatever was made; av_free accepts null.
    if (!t->input_ || !t->output_) return nullptr;
    return t;
}

FourierTransform::~FourierTransform() {
    auto* context = static_cast<AVTXContext*>(context_);
    av_tx_uninit(&context);
    av_free(input_);
    av_free(output_);
}

void FourierTransform::run() {
    reinterpret_cast<av_tx_fn>(function_)(static_cast<AVTXContext*>(context_), output_, input_,
                                          ptrdiff_t(sizeof(AVComplexFloat)));
}

} // namespace plat
