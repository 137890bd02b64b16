// Reading movies from a byte range of a file through a custom FFmpeg I/O
// context, and turning decoded YUV pictures into 32-bit surfaces.

#include "platform/movie/Movie.h"
#include "platform/movie/YuvConvert.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
}

namespace plat {

namespace {

constexpr int kIoBufferSize = 32768;

// The range of the file the movie lives in; offsets are range-relative.
struct RangeSource {
    int fd = -1;
    uint64_t start = 0;
    uint64_t length = 0;
    uint64_t position = 0;
    Movie::Overlay overlay;
};

int readRange(void* opaque, uint8_t* buffer, int size) {
    auto* src = static_cast<RangeSource*>(opaque);
    if (size <= 0 || src->position >= src->length) return AVERROR_EOF;
    size_t count = size_t(std::min<uint64_t>(uint64_t(size), src->length - src->position));
    ssize_t got;
    do {
        got = ::pread(src->fd, buffer, count, off_t(src->start + src->position));
    } while (got < 0 && errno == EINTR);
    if (got < 0) return AVERROR(EIO);
    if (got == 0) return AVERROR_EOF;
    // The overlay's bytes win where they cover the part just read.
    const Movie::Overlay& o = src->overlay;
    uint64_t from = std::max(src->position, o.offset);
    uint64_t to = std::min(src->position + uint64_t(got), o.offset + o.bytes.size());
    if (from < to)
        std::memcpy(buffer + (from - src->position), o.bytes.data() + (from - o.offset),
                    size_t(to - from));
    src->position += uint64_t(got);
    return int(got);
}

int64_t seekRange(void* opaque, int64_t offset, int whence) {
    auto* src = static_cast<RangeSource*>(opaque);
    if (whence & AVSEEK_SIZE) return int64_t(src->length);
    int64_t base = 0;
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET:
        base = 0;
        break;
    case SEEK_CUR:
        base = int64_t(src->position);
        break;
    case SEEK_END:
        base = int64_t(src->length);
        break;
    default:
        return AVERROR(EINVAL);
    }
    int64_t target = base + offset;
    if (target < 0 || uint64_t(target) > src->length) return AVERROR(EINVAL);
    src->position = uint64_t(target);
    return target;
}

} // namespace

struct Movie::State {
    RangeSource source;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* decoder = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    bool draining = false;

    ~State() {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&decoder);
        avformat_close_input(&format);
        if (io) av_freep(&io->buffer);
        avio_context_free(&io);
        if (source.fd >= 0) ::close(source.fd);
    }
};

Movie::Movie(std::unique_ptr<State> state) : state_(std::move(state)) {}
Movie::~Movie() = default;

Status Movie::openRange(const std::string& path, uint64_t start, uint64_t length, Overlay overlay,
                        std::unique_ptr<Movie>* out) {
    if (!out) return kStatusParam;
    out->reset();
    auto s = std::make_unique<State>();
    do {
        s->source.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (s->source.fd < 0 && errno == EINTR);
    if (s->source.fd < 0) return kStatusFileNotFound;
    s->source.start = start;
    s->source.length = length;
    s->source.overlay = std::move(overlay);

    auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
    if (!buffer) return kStatusMemory;
    s->io = avio_alloc_context(buffer, kIoBufferSize, 0, &s->source, readRange, nullptr, seekRange);
    if (!s->io) {
        av_free(buffer);
        return kStatusMemory;
    }
    s->format = avformat_alloc_context();
    if (!s->format) return kStatusMemory;
    s->format->pb = s->io;
    s->format->flags |= AVFMT_FLAG_CUSTOM_IO;
    // Only QuickTime movies are stored this way: no probing of other formats.
    const AVInputFormat* mov = av_find_input_format("mov");
    if (avformat_open_input(&s->format, nullptr, mov, nullptr) < 0) return kStatusParam;
    if (avformat_find_stream_info(s->format, nullptr) < 0) return kStatusParam;
    const AVCodec* codec = nullptr;
    s->stream = av_find_best_stream(s->format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (s->stream < 0 || !codec) return kStatusParam;
    AVCodecParameters* par = s->format->streams[s->stream]->codecpar;
    if (par->width <= 0 || par->height <= 0 || par->width > Surface::kMaxSide ||
        par->height > Surface::kMaxSide)
        return kStatusParam;
    s->decoder = avcodec_alloc_context3(codec);
    if (!s->decoder) return kStatusMemory;
    if (avcodec_parameters_to_context(s->decoder, par) < 0 ||
        avcodec_open2(s->decoder, codec, nullptr) < 0)
        return kStatusParam;
    s->packet = av_packet_alloc();
    s->frame = av_frame_alloc();
    if (!s->packet || !s->frame) return kStatusMemory;
    out->reset(new Movie(std::move(s)));
    return kStatusOK;
}

int Movie::width() const {
    return state_->decoder->width;
}
int Movie::height() const {
    return state_->decoder->height;
}

int64_t Movie::durationMs() const {
    const AVStream* st = state_->format->streams[state_->stream];
    if (st->duration > 0) return av_rescale_q(st->duration, st->time_base, {1, 1000});
    if (state_->format->duration > 0) return state_->format->duration / (AV_TIME_BASE / 1000);
    return 0;
}

Status Movie::nextFrame(SurfaceRef* out, int64_t* timeMs) {
    if (!out) return kStatusParam;
    out->reset();
    State& s = *state_;
    for (;;) {
        int got = avcodec_receive_frame(s.decoder, s.frame);
        if (got == 0) break;
        if (got == AVERROR_EOF) return kStatusEndOfMovie;
        if (got != AVERROR(EAGAIN)) return kStatusIO;
        if (s.draining) return kStatusEndOfMovie;
        int read = av_read_frame(s.format, s.packet);
        if (read < 0) {
            s.draining = true;
            avcodec_send_packet(s.decoder, nullptr);
            continue;
        }
        if (s.packet->stream_index == s.stream) avcodec_send_packet(s.decoder, s.packet);
        av_packet_unref(s.packet);
    }
    const AVStream* st = s.format->streams[s.stream];
    int64_t pts = s.frame->best_effort_timestamp;
    if (timeMs) *timeMs = pts == AV_NOPTS_VALUE ? 0 : av_rescale_q(pts, st->time_base, {1, 1000});
    Status status = yuvFrameToSurface(s.frame, out);
    av_frame_unref(s.frame);
    return status;
}

} // namespace plat
