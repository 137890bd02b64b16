#include "audio/FileSoundChain.h"

#include <algorithm>

namespace audiolayer {

namespace {
constexpr uint32_t kSlice = 512;
// As a player's buffer: at most 15 s ahead.
constexpr double kMostBuffered = 15.0 * FileSoundChain::kRate;
} // namespace

std::unique_ptr<FileSoundChain> FileSoundChain::open(const std::string& path) {
    std::unique_ptr<FileSoundChain> chain(new FileSoundChain());
    if (path.empty() ||
        chain->mInput.setProperty(kAUInputPropFilePath, plat::kUnitScopeInput, 0, path.data(),
                                  uint32_t(path.size())) != 0 ||
        !chain->mInput.Source())
        return nullptr;
    float duration = 0;
    chain->mInput.getParameter(kAULimitedInputDurationParam, plat::kUnitScopeGlobal, 0, duration);
    if (!(duration > 0)) return nullptr;

    const plat::UnitConnection fromInput{chain->mInput.handle(), 0, 0};
    const plat::UnitConnection fromBuffer{chain->mBuffer.handle(), 0, 0};
    const uint32_t queue = uint32_t(std::min<double>(duration, kMostBuffered));
    if (chain->mBuffer.setProperty(plat::kUnitPropMakeConnection, plat::kUnitScopeInput, 0,
                                   &fromInput, sizeof fromInput) != 0 ||
        chain->mBuffer.setProperty(kBufferPropQueueSize, plat::kUnitScopeGlobal, 0, &queue,
                                   sizeof queue) != 0 ||
        chain->mTime.setProperty(plat::kUnitPropMakeConnection, plat::kUnitScopeInput, 0,
                                 &fromBuffer, sizeof fromBuffer) != 0 ||
        chain->mInput.initialize() != 0 || chain->mBuffer.initialize() != 0 ||
        chain->mTime.initialize() != 0)
        return nullptr;
    chain->mTime.setParameter(kTimeManagerEndTime, plat::kUnitScopeGlobal, 0, duration);
    float end = 0;
    chain->mTime.getParameter(kTimeManagerEndTime, plat::kUnitScopeGlobal, 0, end);
    chain->mFrames = end;
    chain->mLeft.resize(kSlice);
    chain->mRight.resize(kSlice);
    // The start (the low mark of it) is read before the first play asks for
    // it; the pull thread reads the rest while it plays.
    const AudioTimeStamp start = plat::sampleTimeStamp(0);
    AUBufferPrefillRequest request{&start, 0, RoundBufferListQueue::kLowMark};
    chain->mBuffer.dispatch(kBufferSelectorPrefill, &request);
    return chain;
}

FileSoundChain::~FileSoundChain() {
    mBuffer.dispatch(plat::kUnitSelectorStop);
}

void FileSoundChain::moveTo(double frame) {
    mBuffer.dispatch(plat::kUnitSelectorStop);
    mTime.setParameter(kTimeManagerCurrentTime, plat::kUnitScopeGlobal, 0, float(frame));
    float at = 0;
    mTime.getParameter(kTimeManagerCurrentTime, plat::kUnitScopeGlobal, 0, at);
    const AudioTimeStamp stamp = plat::sampleTimeStamp(at);
    mBuffer.setProperty(kBufferPropStartTime, plat::kUnitScopeInput, 0, &stamp, sizeof stamp);
    mBuffer.dispatch(plat::kUnitSelectorStart);
}

double FileSoundChain::position() const {
    float at = 0;
    mTime.getParameter(kTimeManagerCurrentTime, plat::kUnitScopeGlobal, 0, at);
    return at;
}

size_t FileSoundChain::render(float* out, size_t frames, float gain) {
    size_t done = 0;
    while (done < frames) {
        const double left = mFrames - position();
        if (left <= 0) break;
        const uint32_t n = uint32_t(std::min<double>({double(frames - done), double(kSlice), left}));
        AudioBufferList io;
        io.count = 2;
        io.buffers[0] = {1, n * 4, mLeft.data()};
        io.buffers[1] = {1, n * 4, mRight.data()};
        uint32_t flags = 0;
        if (mTime.render(flags, plat::sampleTimeStamp(0), 0, n, io) != 0) break;
        float* to = out + done * kChannels;
        for (uint32_t i = 0; i < n; ++i) {
            to[2 * i] = mLeft[i] * gain;
            to[2 * i + 1] = mRight[i] * gain;
        }
        done += n;
    }
    return done;
}

} // namespace audiolayer
