/*
 * Runs libavcodec's SWF ADPCM codec over whole buffers held in memory. Decoding hands the stream
 * over as one packet and collects frames until the asked count is reached. Encoding goes block by
 * block and joins the packets at bit level, since a block need not end on a byte boundary. Both
 * open their codec through openCodec and hold the libav objects in owning pointers, so an early
 * return frees them.
 */
#include "platform/audio/SwfAdpcm.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
}

#include <algorithm>
#include <cstring>
#include <memory>

namespace plat {

namespace {

struct CodecFree {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
using Context = std::unique_ptr<AVCodecContext, CodecFree>;
using Frame = std::unique_ptr<AVFrame, FrameFree>;
using Packet = std::unique_ptr<AVPacket, PacketFree>;

// Null when the codec is not built in, the parameters are out of range or opening fails. An
// encoder needs its sample format set before it is opened; a decoder may choose its own, which is
// why the decoding loop looks at each frame's format.
Context openCodec(const AVCodec* codec, int channels, int rate) {
    if (!codec || channels < 1 || channels > 2 || rate <= 0) return nullptr;
    Context c(avcodec_alloc_context3(codec));
    if (!c) return nullptr;
    av_channel_layout_default(&c->ch_layout, channels);
    c->sample_rate = rate;
    c->sample_fmt = AV_SAMPLE_FMT_S16;
    if (avcodec_open2(c.get(), codec, nullptr) < 0) return nullptr;
    return c;
}

// Appends `count` bits of `from`, starting at bit `first`, most significant
// bit first, to the bit string in `to` (whose length in bits is `*bits`).
void appendBits(std::vector<uint8_t>& to, size_t* bits, const uint8_t* from, size_t first, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const size_t b = first + i;
        const int bit = (from[b >> 3] >> (7 - (b & 7))) & 1;
        // A new zero byte is begun only when the last one is full, so `to` holds the bit count
        // rounded up to bytes: 16404 bits take 2051 bytes, with the last one half used.
        if ((*bits & 7) == 0) to.push_back(0);
        if (bit) to.back() |= uint8_t(0x80 >> (*bits & 7));
        ++*bits;
    }
}

} // namespace

bool decodeSwfAdpcm(const uint8_t* data, size_t size, int channels, int rate, uint32_t frames,
                    std::vector<int16_t>* samples) {
    samples->clear();
    if (frames == 0) return true;
    // av_new_packet takes an int and adds the padding itself, so the sum has to fit in one.
    if (!data || size == 0 || size > size_t(INT32_MAX) - AV_INPUT_BUFFER_PADDING_SIZE) return false;
    Context c = openCodec(avcodec_find_decoder(AV_CODEC_ID_ADPCM_SWF), channels, rate);
    Packet packet(av_packet_alloc());
    Frame frame(av_frame_alloc());
    if (!c || !packet || !frame || av_new_packet(packet.get(), int(size)) < 0) return false;
    std::memcpy(packet->data, data, size);
    if (avcodec_send_packet(c.get(), packet.get()) < 0) return false;
    // The null packet tells the decoder that no more input follows, so it gives out what it still
    // holds.
    avcodec_send_packet(c.get(), nullptr);
    const size_t wanted = size_t(frames) * size_t(channels);
    try {
        samples->reserve(wanted);
        while (samples->size() < wanted && avcodec_receive_frame(c.get(), frame.get()) == 0) {
            const size_t n = size_t(frame->nb_samples);
            if (frame->format == AV_SAMPLE_FMT_S16) {
                const auto* s = reinterpret_cast<const int16_t*>(frame->data[0]);
                // Samples past the wanted count are dropped: with 5000 wanted in mono and 4096
                // held, 904 are taken from the next frame.
                samples->insert(samples->end(), s, s + std::min(n * size_t(channels), wanted - samples->size()));
            } else if (frame->format == AV_SAMPLE_FMT_S16P) {
                for (size_t i = 0; i < n && samples->size() < wanted; ++i)
                    for (int ch = 0; ch < channels; ++ch)
                        samples->push_back(reinterpret_cast<const int16_t*>(frame->data[ch])[i]);
            } else {
                return false;
            }
            av_frame_unref(frame.get());
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return samples->size() == wanted;
}

bool encodeSwfAdpcm(const int16_t* samples, uint32_t frames, int channels, int rate, std::vector<uint8_t>* stream) {
    stream->clear();
    if (rate != 11025 && rate != 22050 && rate != 44100) return false;
    Context c = openCodec(avcodec_find_encoder(AV_CODEC_ID_ADPCM_SWF), channels, rate);
    Packet packet(av_packet_alloc());
    Frame frame(av_frame_alloc());
    if (!c || !packet || !frame || c->frame_size <= 0) return false;
    const uint32_t block = uint32_t(c->frame_size);
    // Each packet starts with its own code-size field; the movie's stream
    // has one at its start, then the blocks back to back.
    const size_t blockBits = size_t(channels) * (22 + 4 * (size_t(block) - 1));
    // For mono blocks of 4096 frames, blockBits is 22 + 4 * 4095 = 16402; the first frame sits in
    // the block header and costs no code.
    size_t bits = 0;
    const uint8_t codeSize[1] = {0x80}; // 4-bit codes
    appendBits(*stream, &bits, codeSize, 0, 2);
    for (uint32_t first = 0; first < frames; first += block) {
        const uint32_t n = std::min(block, frames - first);
        // av_frame_unref below resets the frame's fields, so they are set anew for each block.
        frame->nb_samples = int(block);
        frame->format = AV_SAMPLE_FMT_S16;
        frame->sample_rate = rate;
        if (av_channel_layout_copy(&frame->ch_layout, &c->ch_layout) < 0 || av_frame_get_buffer(frame.get(), 0) < 0)
            return false;
        auto* to = reinterpret_cast<int16_t*>(frame->data[0]);
        std::memcpy(to, samples + size_t(first) * channels, size_t(n) * channels * sizeof(int16_t));
        // A short last block is padded with its last frame.
        for (uint32_t i = n; i < block; ++i)
            for (int ch = 0; ch < channels; ++ch) to[size_t(i) * channels + ch] = to[size_t(n - 1) * channels + ch];
        const int sent = avcodec_send_frame(c.get(), frame.get());
        av_frame_unref(frame.get());
        if (sent < 0) return false;
        while (avcodec_receive_packet(c.get(), packet.get()) == 0) {
            // The padding's codes are cut off again: a last block of 100 mono frames keeps 22 + 4
            // * 99 = 418 bits.
            const size_t keep = n == block ? blockBits : size_t(channels) * (22 + 4 * (size_t(n) - 1));
            if (size_t(packet->size) * 8 < 2 + keep) return false;
            appendBits(*stream, &bits, packet->data, 2, keep);
            av_packet_unref(packet.get());
        }
    }
    return true;
}

} // namespace plat
