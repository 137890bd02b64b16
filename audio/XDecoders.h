#pragma once
// The registry of sample decoders by encoding number, and the least PCM
// decoder that others derive from. A decoder reads the sound container it
// was made for: the 'Data' chunk's sample header and the sample bytes after
// it. The newest factory registered for an encoding wins; encoding 0
// (big-endian linear PCM) is there from the start.

#include <cstdint>
#include <span>

// A container's sample format, from the 'Data' chunk's header.
struct pcmXDecFormat {
    int32_t rate = 0;
    uint32_t frames = 0;
    int bits = 0;
    int channels = 0;
    uint16_t encoding = 0;
    uint16_t loopCount = 0;
    uint32_t loopStart = 0, loopEnd = 0;
};

class pcmXDec {
  public:
    // Over a container (kept by the caller while the decoder lives) whose
    // samples begin at `samplesAt`.
    pcmXDec(std::span<const uint8_t> container, size_t samplesAt, const pcmXDecFormat& format);
    virtual ~pcmXDec() = default;
    pcmXDec(const pcmXDec&) = delete;
    pcmXDec& operator=(const pcmXDec&) = delete;

    // Starts decoding; the base clears both flags and answers 0.
    virtual int32_t Open(int16_t* nativeSamples, int16_t* ownData);
    // `count` frames from frame `first` as 16-bit samples, channels
    // interleaved; the base converts 8-bit (unsigned) and 16-bit big-endian
    // samples. 0, or 10752 past the data.
    virtual int32_t Decode(int16_t* destination, int32_t count, int32_t first);

    const pcmXDecFormat& format() const { return format_; }

  protected:
    // `length` sample bytes from byte `position` of the samples; 10752 past
    // the container.
    int32_t ReadDecoderData(void* destination, uint32_t length, uint32_t position);

  private:
    std::span<const uint8_t> container_;
    size_t samplesAt_;
    pcmXDecFormat format_;
};

using audioDecoderFactory = pcmXDec* (*)(std::span<const uint8_t> container, size_t samplesAt,
                                         const pcmXDecFormat& format);

struct audioDecoderEntry;

// Registers a factory at the head of the registry; null (last error 2)
// without memory.
audioDecoderEntry* audioRegisterDecoder(uint16_t encoding, audioDecoderFactory factory);
// 0, or 10751 for null.
int32_t audioUnregisterDecoder(audioDecoderEntry* entry);
// A decoder from the newest factory for the encoding; null when none.
pcmXDec* audioMakeDecoder(uint16_t encoding, std::span<const uint8_t> container, size_t samplesAt,
                          const pcmXDecFormat& format);
