// Imported sounds decoded by an independent IMA ADPCM decoder: FFmpeg's
// headerless decoder that starts at prediction 0 and step index 0 and reads
// the codes as the container packs them (mono: the earlier sample in the
// high nibble; stereo: one frame per byte, the first channel high).

#include "vdriver/sound/vdSoundImport.h"
#include "vdriver/tests/sound/SoundTestSupport.h"

#include "framework/memory/memPtr.h"
#include "platform/audio/Resampler.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
}

#include <memory>
#include <string>

using namespace soundtest;
using vdsound::be16;
using vdsound::be32;

namespace {

// One deleter serves three FFmpeg types, the overload being chosen by pointer type. The free
// functions take the address of a pointer, so each operator passes the address of its own by-value
// copy.
struct CodecDeleter {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
    void operator()(AVPacket* p) const { av_packet_free(&p); }
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};

// The interleaved samples FFmpeg decodes from the codes; empty on failure.
std::vector<int16_t> ffmpegDecode(const uint8_t* codes, size_t bytes, int channels, int rate,
                                  std::string* error) {
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_ADPCM_IMA_SSI);
    if (!codec) {
        *error = "no IMA ADPCM decoder";
        return {};
    }
    std::unique_ptr<AVCodecContext, CodecDeleter> ctx(avcodec_alloc_context3(codec));
    std::unique_ptr<AVPacket, CodecDeleter> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, CodecDeleter> frame(av_frame_alloc());
    if (!ctx || !packet || !frame) {
        *error = "out of memory";
        return {};
    }
    // Bare codes carry no header, so the rate and the channel layout have to be set before the
    // codec is opened.
    ctx->sample_rate = rate;
    av_channel_layout_default(&ctx->ch_layout, channels);
    if (avcodec_open2(ctx.get(), codec, nullptr) < 0 ||
        av_new_packet(packet.get(), int(bytes)) < 0) {
        *error = "decoder not opened";
        return {};
    }
    // av_new_packet has allocated the payload with the padding FFmpeg's readers need behind it, so
    // the codes are copied in instead of being pointed at.
    std::memcpy(packet->data, codes, bytes);
    std::vector<int16_t> out;
    // The null packet after the real one puts the decoder into draining, so that frames it still
    // holds come out too.
    for (AVPacket* p : {packet.get(), static_cast<AVPacket*>(nullptr)}) {
        if (avcodec_send_packet(ctx.get(), p) < 0) {
            *error = "packet refused";
            return {};
        }
        // Any nonzero result ends the inner loop, a wish for more input as well as a decoding
        // error; the caller notices missing samples by the count.
        while (avcodec_receive_frame(ctx.get(), frame.get()) == 0) {
            if (frame->format != AV_SAMPLE_FMT_S16) {
                *error = "unexpected sample format";
                return {};
            }
            // S16 is the interleaved format: all channels lie in data[0], and nb_samples counts
            // samples per channel.
            const auto* s = reinterpret_cast<const int16_t*>(frame->data[0]);
            out.insert(out.end(), s, s + size_t(frame->nb_samples) * size_t(channels));
        }
    }
    return out;
}

// Rate, depth and frame count describe the source file; containerRate is what the import should
// store, as in 8000 Hz kept at 11025. The 4411 mono frames at an unchanged rate leave a last code
// without a partner.
struct FfmpegCase {
    bool aiff;
    uint32_t rate;
    int bits;
    int channels;
    size_t frames;
    uint32_t containerRate;
};

TEST(SoundImportDecodedByFfmpeg, ImportedFilesDecodeBackToTheirSourceWithinTheAdpcmError) {
    const FfmpegCase cases[] = {
        {false, 22050, 16, 1, 4410, 22050}, {false, 44100, 16, 2, 8820, 44100},
        {false, 11025, 8, 1, 2205, 11025},  {false, 8000, 16, 1, 1601, 11025},
        {true, 48000, 24, 2, 9600, 44100},  {true, 22050, 16, 1, 4411, 22050},
    };
    for (const FfmpegCase& c : cases) {
        SCOPED_TRACE(std::string(c.aiff ? "AIFF " : "WAVE ") + std::to_string(c.rate) + " Hz " +
                     std::to_string(c.bits) + "-bit " + std::to_string(c.channels) + " ch " +
                     std::to_string(c.frames) + " frames");
        const std::vector<int32_t> source = testSamples(c.frames, c.channels, int(c.rate), c.bits);
        const Bytes file = c.aiff ? pcmAiff(source, c.channels, c.rate, c.bits)
                                  : pcmWave(source, c.channels, c.rate, c.bits);
        uint32_t size = 0;
        uint16_t code = 0xFFFF;
        void* block =
            vdSoundImportFile(file.data(), uint32_t(file.size()), kvdImportConvert, &size, &code);
        ASSERT_EQ(code, kvdImportDone);
        ASSERT_NE(block, nullptr);
        // Copied before the block is freed, so an ASSERT that returns early further down leaks
        // nothing.
        const Bytes container(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + size);
        memFreePtr(block);

        // The Data chunk follows the ADPC chunk; its codes start 28 bytes in.
        ASSERT_GE(container.size(), 24u);
        // The ADPC size at offset 16 excludes the 20 bytes before its body. A 12-byte body puts
        // Data at 32 and the codes at 60.
        const size_t data = 20 + be32(container.data() + 16);
        ASSERT_LE(data + 28, container.size());
        ASSERT_EQ(be32(container.data() + data), kvdContainerData);
        const uint32_t rate = be16(container.data() + data + 8);
        const uint32_t frames = be32(container.data() + data + 10);
        EXPECT_EQ(rate, c.containerRate);
        // A last unpaired mono sample has a byte of its own after the
        // counted ones.
        const size_t codeBytes = c.channels == 2 ? frames : (size_t(frames) + 1) / 2;
        ASSERT_LE(data + 28 + codeBytes, container.size());

        std::string error;
        std::vector<int16_t> decoded =
            ffmpegDecode(container.data() + data + 28, codeBytes, c.channels, int(rate), &error);
        ASSERT_TRUE(error.empty()) << error;
        ASSERT_GE(decoded.size(), size_t(frames) * size_t(c.channels));
        // Two samples come out of each mono byte: 4411 frames take 2206 bytes and decode to 4412
        // samples, the last of which is filler.
        decoded.resize(size_t(frames) * size_t(c.channels));

        std::vector<int16_t> reference = as16(source, c.bits);
        // The source is brought to the container's rate first, since samples taken at different
        // rates cannot be compared one by one.
        if (rate != c.rate) {
            std::vector<int16_t> resampled;
            ASSERT_EQ(plat::resample(reference, c.channels, int(c.rate), int(rate), resampled),
                      plat::kAudioOK);
            reference = std::move(resampled);
        }
        EXPECT_EQ(reference.size(), decoded.size());
        const double minSnr = rate >= 44100 ? 31.0 : rate >= 22050 ? 26.0 : 22.0;
        EXPECT_GT(snrDb(reference, decoded), minSnr);

        // The sound layer's reading of the container gives the same samples.
        const Decoded own = readContainer(container.data(), container.size());
        ASSERT_TRUE(own.ok) << own.error;
        // Equality, not a ratio: both decoders read the same codes and IMA arithmetic is integer,
        // so a single differing sample means they disagree on packing or steps.
        EXPECT_EQ(own.samples, decoded);
    }
}

} // namespace
