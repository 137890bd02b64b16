#include "audio/XDecoders.h"

#include "audio/audioLayer.h"
#include "vdriver/audioObj.h"

#include <cstring>
#include <new>

struct audioDecoderEntry {
    uint32_t tag = 0x58446563; // 'XDec'
    audioDecoderEntry* next = nullptr;
    audioDecoderEntry* previous = nullptr;
    audioDecoderFactory factory = nullptr;
    uint16_t encoding = 0;
};

namespace {

pcmXDec* makePcm(std::span<const uint8_t> container, size_t samplesAt, const pcmXDecFormat& format) {
    return new (std::nothrow) pcmXDec(container, samplesAt, format);
}

// The registry, with linear PCM in it from the start.
audioDecoderEntry*& head() {
    static audioDecoderEntry pcm{0x58446563, nullptr, nullptr, makePcm, 0};
    static audioDecoderEntry* first = &pcm;
    return first;
}

} // namespace

pcmXDec::pcmXDec(std::span<const uint8_t> container, size_t samplesAt, const pcmXDecFormat& format)
    : container_(container), samplesAt_(samplesAt), format_(format) {}

int32_t pcmXDec::Open(int16_t* nativeSamples, int16_t* ownData) {
    if (nativeSamples) *nativeSamples = 0;
    if (ownData) *ownData = 0;
    return 0;
}

int32_t pcmXDec::ReadDecoderData(void* destination, uint32_t length, uint32_t position) {
    if (samplesAt_ > container_.size() || position > container_.size() - samplesAt_ ||
        length > container_.size() - samplesAt_ - position)
        return audioErrNoData;
    std::memcpy(destination, container_.data() + samplesAt_ + position, length);
    return 0;
}

int32_t pcmXDec::Decode(int16_t* destination, int32_t count, int32_t first) {
    const int bytes = format_.bits == 8 ? 1 : 2;
    if (format_.bits != 8 && format_.bits != 16) return audioErrNoData;
    const uint64_t frameBytes = uint64_t(bytes) * uint64_t(format_.channels);
    const uint64_t length = uint64_t(count) * frameBytes, at = uint64_t(first) * frameBytes;
    if (count < 0 || first < 0 || length > 0xFFFFFFFFu || at > 0xFFFFFFFFu) return audioErrNoData;
    uint8_t* raw = reinterpret_cast<uint8_t*>(destination);
    // Read into the back half of the destination, then widen forwards.
    uint8_t* in = raw + (bytes == 1 ? length : 0);
    if (int32_t e = ReadDecoderData(in, uint32_t(length), uint32_t(at))) return e;
    const size_t n = size_t(count) * size_t(format_.channels);
    for (size_t i = 0; i < n; ++i)
        destination[i] = bytes == 1 ? int16_t((int(in[i]) - 128) << 8) : int16_t(in[2 * i] << 8 | in[2 * i + 1]);
    return 0;
}

audioDecoderEntry* audioRegisterDecoder(uint16_t encoding, audioDecoderFactory factory) {
    auto* entry = new (std::nothrow) audioDecoderEntry;
    if (!entry) {
        audioNoteError(2);
        return nullptr;
    }
    entry->factory = factory;
    entry->encoding = encoding;
    entry->next = head();
    if (head()) head()->previous = entry;
    head() = entry;
    return entry;
}

int32_t audioUnregisterDecoder(audioDecoderEntry* entry) {
    if (!entry) return 10751;
    if (entry->previous) entry->previous->next = entry->next;
    else if (head() == entry) head() = entry->next;
    if (entry->next) entry->next->previous = entry->previous;
    delete entry;
    return 0;
}

pcmXDec* audioMakeDecoder(uint16_t encoding, std::span<const uint8_t> container, size_t samplesAt,
                          const pcmXDecFormat& format) {
    for (audioDecoderEntry* e = head(); e; e = e->next)
        if (e->encoding == encoding && e->factory) return e->factory(container, samplesAt, format);
    return nullptr;
}
