// Writing QuickTime movies into memory through a custom FFmpeg I/O context.

#include "platform/movie/Movie.h"
#include "platform/movie/PictureConvert.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

namespace plat {

namespace {

// Sets how much the muxer's output gathers before writeSink is called; it does not limit the
// movie's size.
constexpr int kIoBufferSize = 32768;

// A growing file in memory that the muxer may seek in.
struct MemorySink {
    // The vector belongs to writeMovie, which declares it and the sink before the Writer, so both
    // outlive the I/O context that points at them.
    std::vector<uint8_t>* bytes;
    uint64_t position = 0;
};

// Writes at the current position, over what is there, and grows the vector only when the end
// passes its size. With 100 bytes held, 10 bytes at position 40 leave the size at 100; at position
// 120 they make it 130, and resize fills bytes 100 to 119 with zeros.
int writeSink(void* opaque, uint8_t* data, int size) {
    auto* sink = static_cast<MemorySink*>(opaque);
    if (size < 0) return AVERROR(EINVAL);
    uint64_t end = sink->position + uint64_t(size);
    if (end > sink->bytes->size()) sink->bytes->resize(end);
    std::memcpy(sink->bytes->data() + sink->position, data, size_t(size));
    sink->position = end;
    return size;
}

int64_t seekSink(void* opaque, int64_t offset, int whence) {
    auto* sink = static_cast<MemorySink*>(opaque);
    // The size query arrives as a flag in whence and must leave the position alone.
    if (whence & AVSEEK_SIZE) return int64_t(sink->bytes->size());
    // AVSEEK_FORCE is only a hint, so it is masked off before the comparison. What is neither
    // SEEK_CUR nor SEEK_END counts from the start.
    int64_t base = (whence & ~AVSEEK_FORCE) == SEEK_CUR   ? int64_t(sink->position)
                   : (whence & ~AVSEEK_FORCE) == SEEK_END ? int64_t(sink->bytes->size())
                                                          : 0;
    if (base + offset < 0) return AVERROR(EINVAL);
    sink->position = uint64_t(base + offset);
    return int64_t(sink->position);
}

// Owns the FFmpeg objects of one movie, so writeMovie can return early without cleaning up by
// hand. The pointers start null, which the free calls accept.
struct Writer {
    AVFormatContext* format = nullptr;
    AVIOContext* io = nullptr;
    AVCodecContext* encoder = nullptr;
    AVCodecContext* soundEncoder = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    ~Writer() {
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&encoder);
        avcodec_free_context(&soundEncoder);
        avformat_free_context(format);
        // avio_context_free does not free the buffer. It is taken from the context because
        // libavformat may have replaced the one first handed over.
        if (io) av_freep(&io->buffer);
        avio_context_free(&io);
    }
};

// Sends one picture or sound frame (or null to flush) and writes what
// comes out.
Status encode(Writer& w, AVCodecContext* encoder, AVStream* stream, AVFrame* frame) {
    if (avcodec_send_frame(encoder, frame) < 0) return kStatusIO;
    for (;;) {
        int got = avcodec_receive_packet(encoder, w.packet);
        // EAGAIN means the encoder wants more input, EOF that a flush has drained it. Both are
        // normal ends, and a frame may well yield no packet yet.
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return kStatusOK;
        if (got < 0) return kStatusIO;
        // Must come before the rescaling, since 1 here is a tick of the encoder's time base: one
        // picture for the video.
        if (w.packet->duration == 0) w.packet->duration = 1;
        // The muxer may have changed the stream's time base while writing the header. At 30
        // pictures a second, with a stream base of 1/15360, pts 3 becomes 1536.
        av_packet_rescale_ts(w.packet, encoder->time_base, stream->time_base);
        w.packet->stream_index = stream->index;
        // This call takes over the packet's data and leaves the packet blank, so the same one
        // serves the next round and the other stream.
        if (av_interleaved_write_frame(w.format, w.packet) < 0) return kStatusIO;
    }
}

} // namespace

// The sound as a 16-bit big-endian linear PCM track, in frames of 1024.
Status writeSound(Writer& w, AVStream* stream, const MovieSound& sound) {
    AVFrame* f = av_frame_alloc();
    if (!f) return kStatusMemory;
    struct Free {
        AVFrame* f;
        ~Free() { av_frame_free(&f); }
    } freeing{f};
    // Counts sample frames, one value per channel: 5000 stereo values make 2500 frames, sent as
    // 1024, 1024 and 452. The channel count must not be zero, which writeMovie checks.
    const size_t total = sound.samples.size() / size_t(sound.channels);
    constexpr size_t kChunk = 1024;
    for (size_t at = 0; at < total; at += kChunk) {
        const size_t n = std::min(kChunk, total - at);
        // The fields are set again in each round because av_frame_unref below clears them together
        // with the buffer.
        f->format = AV_SAMPLE_FMT_S16;
        f->nb_samples = int(n);
        f->sample_rate = sound.rate;
        av_channel_layout_copy(&f->ch_layout, &w.soundEncoder->ch_layout);
        if (av_frame_get_buffer(f, 0) < 0) return kStatusMemory;
        // S16 samples are interleaved, so both channels of a stereo sound lie in data[0].
        std::memcpy(f->data[0], sound.samples.data() + at * size_t(sound.channels),
                    n * size_t(sound.channels) * sizeof(int16_t));
        // The sound encoder's time base is 1/rate, so the index of the first sample frame is the
        // time stamp.
        f->pts = int64_t(at);
        Status s = encode(w, w.soundEncoder, stream, f);
        av_frame_unref(f);
        if (s) return s;
    }
    return encode(w, w.soundEncoder, stream, nullptr);
}

Status writeMovie(const std::vector<SurfaceRef>& frames, int framesPerSecond, MovieCodec codec,
                  std::vector<uint8_t>* out, const MovieSound* sound) {
    if (!out || frames.empty() || !frames[0] || framesPerSecond <= 0) return kStatusParam;
    // Warnings and the encoders' reports stay out of the program's log.
    av_log_set_level(AV_LOG_ERROR);
    if (sound && (sound->rate <= 0 || sound->channels < 1 || sound->channels > 2)) return kStatusParam;
    int width = frames[0]->width(), height = frames[0]->height();
    // 4:2:0 chroma has half the width and height, so odd sizes are refused.
    if (width % 2 || height % 2) return kStatusParam;
    for (const SurfaceRef& f : frames)
        if (!f || f->width() != width || f->height() != height) return kStatusParam;

    // The movie grows in a local vector and reaches the caller only at the end; after a failure
    // *out is as it was.
    std::vector<uint8_t> bytes;
    MemorySink sink{&bytes};
    Writer w;
    if (avformat_alloc_output_context2(&w.format, nullptr, "mov", nullptr) < 0) return kStatusIO;
    auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
    if (!buffer) return kStatusMemory;
    w.io = avio_alloc_context(buffer, kIoBufferSize, 1, &sink, nullptr, writeSink, seekSink);
    if (!w.io) {
        // Without a context nothing else owns the buffer yet; from here on the Writer frees it.
        av_free(buffer);
        return kStatusMemory;
    }
    w.format->pb = w.io;

    bool mjpeg = codec == MovieCodec::MotionJpeg;
    const AVCodec* encoder = avcodec_find_encoder(mjpeg                        ? AV_CODEC_ID_MJPEG
                                                  : codec == MovieCodec::H264 ? AV_CODEC_ID_H264
                                                                              : AV_CODEC_ID_MPEG4);
    if (!encoder) return kStatusParam;
    AVStream* stream = avformat_new_stream(w.format, nullptr);
    w.encoder = avcodec_alloc_context3(encoder);
    w.frame = av_frame_alloc();
    w.packet = av_packet_alloc();
    if (!stream || !w.encoder || !w.frame || !w.packet) return kStatusMemory;
    w.encoder->width = width;
    w.encoder->height = height;
    // One tick per picture lets the loop below use the picture's index as its pts.
    w.encoder->time_base = {1, framesPerSecond};
    w.encoder->framerate = {framesPerSecond, 1};
    w.encoder->pix_fmt = mjpeg ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_YUV420P;
    w.encoder->gop_size = 12;
    w.encoder->colorspace = AVCOL_SPC_SMPTE170M;
    w.encoder->color_range = mjpeg ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
    w.encoder->bit_rate = 400000;
    // Asks the encoder to put its headers in extradata instead of the packets. The flag has to be
    // set before avcodec_open2, and the parameters are copied after it so that they carry the
    // extradata.
    if (w.format->oformat->flags & AVFMT_GLOBALHEADER)
        w.encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(w.encoder, encoder, nullptr) < 0) return kStatusParam;
    if (avcodec_parameters_from_context(stream->codecpar, w.encoder) < 0) return kStatusIO;
    stream->time_base = w.encoder->time_base;
    AVStream* soundStream = nullptr;
    if (sound) {
        const AVCodec* pcm = avcodec_find_encoder(AV_CODEC_ID_PCM_S16BE);
        soundStream = pcm ? avformat_new_stream(w.format, nullptr) : nullptr;
        w.soundEncoder = pcm ? avcodec_alloc_context3(pcm) : nullptr;
        if (!soundStream || !w.soundEncoder) return kStatusMemory;
        w.soundEncoder->sample_fmt = AV_SAMPLE_FMT_S16;
        w.soundEncoder->sample_rate = sound->rate;
        av_channel_layout_default(&w.soundEncoder->ch_layout, sound->channels);
        w.soundEncoder->time_base = {1, sound->rate};
        if (avcodec_open2(w.soundEncoder, pcm, nullptr) < 0) return kStatusParam;
        if (avcodec_parameters_from_context(soundStream->codecpar, w.soundEncoder) < 0)
            return kStatusIO;
        soundStream->time_base = w.soundEncoder->time_base;
    }
    // Both streams must be complete by now, and their time bases are final only after this call.
    if (avformat_write_header(w.format, nullptr) < 0) return kStatusIO;

    // surfaceToFrame picks its conversion from these fields, so they must agree with the encoder's
    // settings.
    w.frame->format = w.encoder->pix_fmt;
    w.frame->width = width;
    w.frame->height = height;
    w.frame->color_range = mjpeg ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
    w.frame->colorspace = AVCOL_SPC_SMPTE170M;
    if (av_frame_get_buffer(w.frame, 0) < 0) return kStatusMemory;
    for (size_t i = 0; i < frames.size(); ++i) {
        // The encoder may still hold a reference to the last picture's buffer; this gives the
        // frame a fresh one in that case.
        if (av_frame_make_writable(w.frame) < 0) return kStatusMemory;
        if (Status s = surfaceToFrame(*frames[i], w.frame)) return s;
        w.frame->pts = int64_t(i);
        if (Status s = encode(w, w.encoder, stream, w.frame)) return s;
    }
    // Encoders can hold pictures back, so each stream is flushed before the trailer.
    if (Status s = encode(w, w.encoder, stream, nullptr)) return s;
    if (sound)
        if (Status s = writeSound(w, soundStream, *sound)) return s;
    // The trailer completes the movie's index and seeks back to fill in sizes, which is why the
    // sink needs seekSink.
    if (av_write_trailer(w.format) < 0) return kStatusIO;
    // Bytes still in the I/O buffer must reach the vector before it is moved out.
    avio_flush(w.io);
    *out = std::move(bytes);
    return kStatusOK;
}

} // namespace plat
