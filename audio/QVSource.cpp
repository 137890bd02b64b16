/*
 * Feeds a player's input with decoded frames from a container reader. FactoryProperty packs Make
 * and the reader into an input property, Make builds the source from it, and the source creates
 * providers that decode into a buffer of their own. Providers made this way only borrow the
 * reader, which has to outlive them.
 */
#include "audio/QVSource.h"

#include "audio/waveObj.h"

#include <algorithm>

QVSource::DataProvider::DataProvider(waveObj* reader)
    : AULimitedDataProvider(
          plat::makePCMStreamFormat(reader->rate, uint32_t(reader->channels), 16, false, true),
          double(reader->frames)),
      mReader(reader), mOwnsReader(false) {
    // Gives the buffer its least size now, so a pull has room before the engine announces a slice
    // size.
    ApplyMinFrameCount(kDefaultInputBufferFrameSize);
}

QVSource::DataProvider::DataProvider(waveObj* owned, std::vector<uint8_t> bytes)
    : DataProvider(owned) {
    // The vector's buffer does not move when the vector does.
    mBytes = std::move(bytes);
    // The destructor body now releases the reader, and it runs before mBytes is destroyed.
    mOwnsReader = true;
}

QVSource::DataProvider::~DataProvider() {
    if (mOwnsReader) waveObjRelease(mReader);
}

OSStatus QVSource::DataProvider::Reset() {
    mPosition = 0;
    return 0;
}

OSStatus QVSource::DataProvider::GetRawData(const plat::UnitTimeStamp& time, uint32_t& frames,
                                            plat::UnitBufferList& list, void*) {
    const size_t channels = size_t(mReader->channels);
    // A stamp without a valid, non-negative sample time reads on from mPosition. A time past the
    // sound is held at its length, which leaves nothing to read.
    if ((time.flags & plat::kTimeStampSampleTimeValid) && time.sampleTime >= 0)
        mPosition = uint32_t(std::min<double>(time.sampleTime, mReader->frames));
    // The least of the request, the buffer's room and what is left: 512 frames asked for at 700 of
    // 1000 give 300.
    const uint32_t want = std::min<uint32_t>(
        {frames, uint32_t(mPiece.size() / channels), mReader->frames - mPosition});
    // A failed decode becomes silence and the position still moves on, so the sound keeps its
    // timing.
    if (want && waveObjDecode(mReader, mPiece.data(), int32_t(want), int32_t(mPosition)) != 0)
        std::fill(mPiece.begin(), mPiece.begin() + std::ptrdiff_t(want * channels), int16_t(0));
    mPosition += want;
    frames = want;
    list.count = 1;
    list.buffers[0].channels = uint32_t(channels);
    list.buffers[0].byteSize = uint32_t(want * channels * sizeof(int16_t));
    // The list borrows the buffer, so its contents hold only until the next pull or a resize.
    list.buffers[0].data = mPiece.data();
    return 0;
}

void QVSource::DataProvider::ApplyMinFrameCount(uint32_t frames) {
    const size_t samples =
        size_t(std::max(frames, kDefaultInputBufferFrameSize)) * size_t(mReader->channels);
    // Grows only; a smaller slice size later keeps the room already there.
    if (samples > mPiece.size()) mPiece.resize(samples);
}

AULimitedDataProvider* QVSource::CreateDataProvider() {
    return new DataProvider(mReader);
}

AUSourceBase* QVSource::Make(void* reader, AUInputBase* unit) {
    if (!reader) return nullptr;
    return new QVSource(unit, static_cast<waveObj*>(reader));
}

AUPropertyData QVSource::FactoryProperty(waveObj* reader) {
    // Without a reader the factory is empty, which makes the input let go of its source.
    const AUSourceFactory factory = reader ? AUSourceFactory{&QVSource::Make, reader}
                                           : AUSourceFactory{};
    AUPropertyData p;
    p.mID = kAUInputPropSourceFactory;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&factory);
    // Copies the struct byte by byte, pointers included; the property does not keep the reader
    // alive.
    p.mData.assign(bytes, bytes + sizeof factory);
    return p;
}
