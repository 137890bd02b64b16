#pragma once
// The ADPCM sound coding of Flash movies, through libavcodec: a whole
// stream decoded into 16-bit interleaved samples, and samples encoded into
// one stream (4-bit codes, a block header every 4096 frames).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat {

// Decodes `frames` frames of a stream (the 2-bit code size first) into
// interleaved samples. False when the stream cannot be decoded or holds
// fewer frames.
bool decodeSwfAdpcm(const uint8_t* data, size_t size, int channels, int rate, uint32_t frames,
                    std::vector<int16_t>* samples);

// Encodes interleaved samples at 11025, 22050 or 44100 Hz. False for other
// rates or when the encoder fails.
bool encodeSwfAdpcm(const int16_t* samples, uint32_t frames, int channels, int rate, std::vector<uint8_t>* stream);

} // namespace plat
