#pragma once
// The registry of sample decoders by encoding number, and the least PCM
// decoder that others derive from. A decoder reads the sound container it
// was made for: the 'Data' chunk's sample header and the sample bytes after
// it. The newest factory registered for an encoding wins.

#include <cstdint>
#include <span>
#include <vector>

struct waveObj;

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

    // Reads go through the container reader from now on (it may sit in an
    // archive's file or a file rather than in memory), bounded by the
    // sample byte count.
    void SetReader(waveObj* reader, uint32_t sampleBytes);
    // Offered each chunk the reader does not know before Open; true keeps it.
    virtual bool ClaimChunk(uint32_t type, std::span<const uint8_t> body);
    // Caches the first `frames` frames' bytes of a reader that is no memory
    // block; 0, or the read's code (the cache is then dropped).
    int32_t Prefetch(uint32_t frames);

  protected:
    // `length` sample bytes from byte `position` of the samples; 10752 past
    // the container, -39 past the reader's samples.
    int32_t ReadDecoderData(void* destination, uint32_t length, uint32_t position);

  private:
    std::span<const uint8_t> container_;
    size_t samplesAt_;
    pcmXDecFormat format_;
    waveObj* reader_ = nullptr;
    uint32_t sampleBytes_ = 0;
    std::vector<uint8_t> cache_;
};

// 4-bit IMA ADPCM: mono two frames a byte, the earlier in the high nibble;
// stereo one frame a byte, the left sample in the high nibble. The 'ADPC'
// chunk's checkpoints of the coder state let a seek start near its frame
// instead of at 0, and so do the decoder's own: the coder state at every
// multiple of kKeepEvery frames it decodes through. Decoding runs from a
// 4096-byte code buffer.
class adpcmXDec : public pcmXDec {
  public:
    using pcmXDec::pcmXDec;
    ~adpcmXDec() override;
    // 10705 unless 16 bits and 1 or 2 channels; native samples.
    int32_t Open(int16_t* nativeSamples, int16_t* ownData) override;
    // -39 for a frame past the frames or the codes.
    int32_t Decode(int16_t* destination, int32_t count, int32_t first) override;
    bool ClaimChunk(uint32_t type, std::span<const uint8_t> body) override;

    struct State {
        uint32_t frame = 0;
        int32_t predictor[2] = {0, 0};
        int32_t index[2] = {0, 0};
    };
    // The checkpoints from the 'ADPC' chunk, in frame order.
    const std::vector<State>& checkpoints() const { return checkpoints_; }
    // Those the decoder kept itself, in frame order (room for all of them
    // is made at Open, so decoding allocates nothing).
    static constexpr uint32_t kKeepEvery = 8192;
    const std::vector<State>& kept() const { return kept_; }
    // Frames decoded and thrown away to reach the starts asked for so far.
    uint64_t skippedFrames() const { return skipped_; }

    static pcmXDec* make(std::span<const uint8_t> container, size_t samplesAt, const pcmXDecFormat& format);

  private:
    int32_t fill(uint32_t frame);
    int32_t run(int16_t* destination, uint32_t count);

    std::vector<State> checkpoints_;
    std::vector<State> kept_;
    State state_;
    uint8_t codes_[4096];
    uint32_t codesFirst_ = 0, codesFrames_ = 0; // frames the code buffer holds
    uint64_t skipped_ = 0;
    std::vector<int16_t> scratch_;
};

using audioDecoderFactory = pcmXDec* (*)(std::span<const uint8_t> container, size_t samplesAt,
                                         const pcmXDecFormat& format);

struct audioDecoderEntry;

// Registers a factory at the head of the registry; null (last error 2)
// without memory.
audioDecoderEntry* audioRegisterDecoder(uint16_t encoding, audioDecoderFactory factory);
// 0, or 10751 for null.
int32_t audioUnregisterDecoder(audioDecoderEntry* entry);
// Linear PCM (encoding 0) and IMA ADPCM (1), each unless its factory is
// registered already (the sound layer's start): 0, or 2 without memory.
// A process begins with both registered.
int32_t audioRegisterStandardDecoders();
// Empties the registry (the sound layer's shutdown): no container can be
// read until the standard decoders are registered again.
void audioRemoveAllDecoders();
// A decoder from the newest factory for the encoding; null when none.
pcmXDec* audioMakeDecoder(uint16_t encoding, std::span<const uint8_t> container, size_t samplesAt,
                          const pcmXDecFormat& format);
// A linear PCM (0) or IMA ADPCM (1) decoder, registered or not; null for
// any other encoding.
pcmXDec* audioMakeStandardDecoder(uint16_t encoding, std::span<const uint8_t> container,
                                  size_t samplesAt, const pcmXDecFormat& format);
