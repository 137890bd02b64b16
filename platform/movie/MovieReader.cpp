// Reading movies from a byte range of a file through a custom FFmpeg I/O
// context: pictures in order or at a time, and the sound track resampled.

#include "platform/movie/Movie.h"
#include "platform/movie/PictureConvert.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
}

namespace plat {

namespace {

// Opens movies through libavformat over a byte window of a file, with replacement bytes laid over
// it, and hands out pictures as surfaces and sound as 16-bit samples. Both ways of opening end in
// one shared step that picks the picture stream, opens its decoder and walks the packets once to
// list the picture times; lookups by time become an index into that list. Reading in order and
// reading by time share one demuxer and decoder, so each moves the other's place. Sound goes
// through a second demuxer on the same descriptor, which leaves that place alone.
constexpr int kIoBufferSize = 32768;

// The range of the file the movie lives in; offsets are range-relative.
struct RangeSource {
    // Borrowed: whoever opened the descriptor closes it, so copies of this struct can share it.
    int fd = -1;
    uint64_t start = 0;
    uint64_t length = 0;
    // The next byte to read, counted from the start of the range and not of the file. It is kept
    // here because pread leaves the descriptor's own offset alone, which lets two sources read one
    // descriptor.
    uint64_t position = 0;
    Movie::Overlay overlay;
    // A whole file of any kind (probed) rather than a stored QuickTime movie.
    bool anyFormat = false;
};

// libavformat's read callback: returns the count of bytes delivered, or a negative AVERROR. A
// short read is allowed, so what pread gave is passed on as it is.
int readRange(void* opaque, uint8_t* buffer, int size) {
    auto* src = static_cast<RangeSource*>(opaque);
    if (size <= 0 || src->position >= src->length) return AVERROR_EOF;
    // Cuts the request at the end of the range, so bytes of the file after the movie are not
    // delivered.
    size_t count = size_t(std::min<uint64_t>(uint64_t(size), src->length - src->position));
    ssize_t got;
    do {
        got = ::pread(src->fd, buffer, count, off_t(src->start + src->position));
    } while (got < 0 && errno == EINTR);
    if (got < 0) return AVERROR(EIO);
    if (got == 0) return AVERROR_EOF;
    // The overlay's bytes win where they cover the part just read.
    const Movie::Overlay& o = src->overlay;
    // The overlap of the part just read and the overlay, in range offsets. Reading 50 bytes at
    // position 100 with 10 overlay bytes at 120 gives 120 to 130, copied to buffer + 20. An empty
    // overlay gives to <= from and copies nothing.
    uint64_t from = std::max(src->position, o.offset);
    uint64_t to = std::min(src->position + uint64_t(got), o.offset + o.bytes.size());
    if (from < to)
        std::memcpy(buffer + (from - src->position), o.bytes.data() + (from - o.offset),
                    size_t(to - from));
    src->position += uint64_t(got);
    return int(got);
}

// libavformat's seek callback: moves the position within the range and returns it. Nothing is read
// here; the next readRange uses the new place.
int64_t seekRange(void* opaque, int64_t offset, int whence) {
    auto* src = static_cast<RangeSource*>(opaque);
    // A question about the size and not a move: the position must stay as it is.
    if (whence & AVSEEK_SIZE) return int64_t(src->length);
    int64_t base = 0;
    // AVSEEK_FORCE is a hint that may be mixed into whence; it is masked off so that the plain
    // origin remains to be matched.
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
    // The length itself is a valid target; the next read there reports the end of the file.
    if (target < 0 || uint64_t(target) > src->length) return AVERROR(EINVAL);
    src->position = uint64_t(target);
    return target;
}

// Files without track headers (a DV stream) have every track enabled: their
// first sound stream counts as the enabled one.
void markTracksEnabled(AVFormatContext* format) {
    // The QuickTime demuxer family has "mov" in its name and sets the default flag from the track
    // headers, so its flags are left as they are.
    if (std::strstr(format->iformat->name, "mov")) return;
    for (unsigned i = 0; i < format->nb_streams; ++i)
        if (format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            format->streams[i]->disposition |= AV_DISPOSITION_DEFAULT;
            return;
        }
}

// A demuxer over a range source.
struct Demuxer {
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    // The format goes first, since it still refers to the I/O context. The buffer is freed through
    // io->buffer and not through the pointer from open, because libavformat may have replaced it.
    // Each step copes with a demuxer that was opened halfway.
    ~Demuxer() {
        avformat_close_input(&format);
        if (io) av_freep(&io->buffer);
        avio_context_free(&io);
    }
    // Keeps the source's address for the callbacks, so the source must stay in place and outlive
    // this demuxer. After a failure the destructor releases whatever was already made.
    Status open(RangeSource* source) {
        auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
        if (!buffer) return kStatusMemory;
        io = avio_alloc_context(buffer, kIoBufferSize, 0, source, readRange, nullptr, seekRange);
        if (!io) {
            // The buffer belongs to the I/O context once that exists; until then it has to be
            // freed here.
            av_free(buffer);
            return kStatusMemory;
        }
        format = avformat_alloc_context();
        if (!format) return kStatusMemory;
        format->pb = io;
        // Tells libavformat that the I/O context is the caller's, so closing the input leaves it
        // for the destructor to free.
        format->flags |= AVFMT_FLAG_CUSTOM_IO;
        // Only QuickTime movies are stored this way: no probing of others.
        const AVInputFormat* mov = source->anyFormat ? nullptr : av_find_input_format("mov");
        // On failure libavformat frees the format and nulls the pointer, so the destructor finds
        // nothing left to close.
        if (avformat_open_input(&format, nullptr, mov, nullptr) < 0) return kStatusParam;
        if (avformat_find_stream_info(format, nullptr) < 0) return kStatusParam;
        if (source->anyFormat) markTracksEnabled(format);
        return kStatusOK;
    }
};

// The sound track: the first audio stream whose track is enabled (the
// demuxer marks enabled tracks as default), else the first audio stream.
int soundStream(const AVFormatContext* format, bool enabledOnly) {
    int any = -1;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* st = format->streams[i];
        if (st->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) continue;
        // Streams without a decoder are passed over, so an index returned from here can be handed
        // to decodeSoundOf.
        if (!avcodec_find_decoder(st->codecpar->codec_id)) continue;
        if (st->disposition & AV_DISPOSITION_DEFAULT) return int(i);
        if (any < 0) any = int(i);
    }
    // With sound streams 1 and 2 and only 2 marked default, the loop has already returned 2. With
    // neither marked, the answer is 1, or -1 when only enabled tracks count.
    return enabledOnly ? -1 : any;
}

} // namespace

// The file's descriptor for reading, or -1.
static int openForReading(const std::string& path) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// The movie's file, closed after everything that reads it.
struct FileHandle {
    int fd = -1;
    ~FileHandle() {
        if (fd >= 0) ::close(fd);
    }
};

// What an open movie owns. Members are destroyed in reverse order, so the demuxer closes before
// the source its callbacks read and before the descriptor. The demuxer points at the source in
// here, so a State is handed on by pointer and not moved itself.
struct Movie::State {
    FileHandle file;
    RangeSource source;
    Demuxer demuxer;
    AVCodecContext* decoder = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    // Set once the demuxer has run out and the decoder was told so; decodeNext then sends no more
    // packets until seekTo clears it.
    bool draining = false;
    bool soundOff = false;
    std::vector<int64_t> times;   // picture times in ms, sorted
    // Made from the same packets as times and sorted the same way, so one index means the same
    // picture in both lists.
    std::vector<int64_t> units;   // the same in the picture track's units
    // The picture decoded last (for pictureAt): its index in times, or -1.
    long shown = -1;
    SurfaceRef shownSurface;

    ~State() {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&decoder);
    }

    AVStream* video() const { return demuxer.format->streams[stream]; }
    // Rounds to the nearest millisecond: with a time base of 1/600, pts 20 becomes 33 ms. A
    // missing time counts as 0.
    int64_t toMs(int64_t pts) const {
        return pts == AV_NOPTS_VALUE ? 0 : av_rescale_q(pts, video()->time_base, {1, 1000});
    }
    // Decodes the next picture into frame; its time in ms.
    Status decodeNext(int64_t* ms) {
        for (;;) {
            // Asks the decoder before feeding it, because one packet may yield several pictures or
            // none, and pictures may come out later than their packets went in.
            int got = avcodec_receive_frame(decoder, frame);
            if (got == 0) break;
            if (got == AVERROR_EOF) return kStatusEndOfMovie;
            if (got != AVERROR(EAGAIN)) return kStatusIO;
            if (draining) return kStatusEndOfMovie;
            int read = av_read_frame(demuxer.format, packet);
            if (read < 0) {
                draining = true;
                // An empty packet makes the decoder give up the pictures it still holds back for
                // reordering; without it the last ones would be lost.
                avcodec_send_packet(decoder, nullptr);
                continue;
            }
            // The file interleaves its streams; packets of the others are read and dropped.
            if (packet->stream_index == stream) avcodec_send_packet(decoder, packet);
            av_packet_unref(packet);
        }
        *ms = toMs(frame->best_effort_timestamp);
        return kStatusOK;
    }
    // Back to the key picture at or before ms.
    Status seekTo(int64_t ms) {
        const int64_t ts = av_rescale_q(ms, {1, 1000}, video()->time_base);
        if (av_seek_frame(demuxer.format, stream, ts, AVSEEK_FLAG_BACKWARD) < 0 &&
            av_seek_frame(demuxer.format, stream, INT64_MIN, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY) < 0)
            return kStatusIO;
        // The decoder still holds pictures from the old place, and after the end of the movie it
        // takes no packets until it is flushed. The draining flag has to be cleared along with it,
        // or decodeNext would stop at the decoder's first request for data.
        avcodec_flush_buffers(decoder);
        draining = false;
        shown = -1;
        shownSurface.reset();
        return kStatusOK;
    }
    // The index of the picture on show at ms.
    long indexAt(int64_t ms) const {
        // upper_bound finds the first picture after ms, and the one before it is on show. With
        // times 0, 40 and 80, both 40 and 79 give index 1, 500 gives 2, and -5 is held at 0. The
        // list must not be empty, which finishOpening sees to.
        auto it = std::upper_bound(times.begin(), times.end(), ms);
        return it == times.begin() ? 0 : long(it - times.begin()) - 1;
    }
};

Movie::Movie(std::unique_ptr<State> state) : state_(std::move(state)) {}
Movie::~Movie() = default;

Status Movie::openRange(const std::string& path, uint64_t start, uint64_t length, Overlay overlay,
                        std::unique_ptr<Movie>* out) {
    if (!out) return kStatusParam;
    // Cleared before anything can fail, so the caller holds no movie unless the result is
    // kStatusOK.
    out->reset();
    auto s = std::make_unique<State>();
    s->file.fd = openForReading(path);
    if (s->file.fd < 0) return kStatusFileNotFound;
    s->source.fd = s->file.fd;
    s->source.start = start;
    s->source.length = length;
    s->source.overlay = std::move(overlay);
    return finishOpening(std::move(s), out);
}

// The common end of openRange and openFile; expects the file open and the source filled in. The
// movie is handed out only after the last step has succeeded.
Status Movie::finishOpening(std::unique_ptr<State> s, std::unique_ptr<Movie>* out) {
    if (Status st = s->demuxer.open(&s->source)) return st;
    AVFormatContext* format = s->demuxer.format;
    const AVCodec* codec = nullptr;
    s->stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (s->stream < 0 || !codec) return kStatusParam;
    AVCodecParameters* par = format->streams[s->stream]->codecpar;
    // Refuses sizes a surface cannot take before a decoder is set up for them.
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
    // The pictures' times from the demuxer's packets (presentation order),
    // then back to the start.
    while (av_read_frame(format, s->packet) >= 0) {
        if (s->packet->stream_index == s->stream) {
            // The decode time stands in for packets that carry no presentation time.
            int64_t pts = s->packet->pts != AV_NOPTS_VALUE ? s->packet->pts : s->packet->dts;
            s->times.push_back(s->toMs(pts));
            // Multiplying by the numerator gives units of 1/den s, the scale timeScale reports. At
            // a time base of 1001/30000, pts 3 becomes 3003; at 1/600 it stays 3.
            s->units.push_back(pts == AV_NOPTS_VALUE ? 0 : pts * s->video()->time_base.num);
        }
        av_packet_unref(s->packet);
    }
    // Packets come in decoding order, which differs from presentation order where pictures refer
    // to later ones; the binary searches need sorted lists.
    std::sort(s->times.begin(), s->times.end());
    std::sort(s->units.begin(), s->units.end());
    // From here on there is at least one picture, which is why the lookups by time index the lists
    // without a check.
    if (s->times.empty()) return kStatusParam;
    if (Status st = s->seekTo(s->times.front())) return st;
    out->reset(new Movie(std::move(s)));
    return kStatusOK;
}

int Movie::width() const {
    return state_->decoder->width;
}
int Movie::height() const {
    return state_->decoder->height;
}

// The stream's own length comes first, then the container's, which is in microseconds. An unknown
// length is a negative number in libavformat, so the tests for > 0 pass over it too.
int64_t Movie::durationMs() const {
    const AVStream* st = state_->video();
    if (st->duration > 0) return av_rescale_q(st->duration, st->time_base, {1, 1000});
    if (state_->demuxer.format->duration > 0)
        return state_->demuxer.format->duration / (AV_TIME_BASE / 1000);
    return 0;
}

// Continues from wherever the decoder stands, which a call of pictureAt or pictureAtTime changes.
Status Movie::nextFrame(SurfaceRef* out, int64_t* timeMs) {
    if (!out) return kStatusParam;
    out->reset();
    State& s = *state_;
    int64_t ms = 0;
    if (Status st = s.decodeNext(&ms)) return st;
    if (timeMs) *timeMs = ms;
    Status status = frameToSurface(s.frame, out);
    av_frame_unref(s.frame);
    // The decoder has moved past the picture that shown named. Marking it unknown makes the next
    // request by time seek instead of counting on from a wrong place.
    s.shown = -1;
    return status;
}

const std::vector<int64_t>& Movie::frameTimes() const {
    return state_->times;
}

namespace {

// Shows the picture of index `want` of s.times: the one shown last, or
// decoded on from it, or from the key picture before it.
Status showPicture(Movie::State& s, long want, SurfaceRef* out) {
    // A repeated request for the same picture returns the same surface, without decoding.
    if (want == s.shown && s.shownSurface) {
        *out = s.shownSurface;
        return kStatusOK;
    }
    // Decoding on is cheaper than a seek while the picture is near ahead.
    constexpr long kDecodeAhead = 30;
    // Decoding on works only forwards and from a known place. With picture 10 shown, 11 to 40 are
    // decoded on to, while 9 and 41 seek.
    if (s.shown < 0 || want < s.shown || want > s.shown + kDecodeAhead) {
        if (Status st = s.seekTo(s.times[size_t(want)])) return st;
    }
    const int64_t target = s.times[size_t(want)];
    bool any = false;
    for (;;) {
        int64_t at = 0;
        Status st = s.decodeNext(&at);
        if (st == kStatusEndOfMovie && any) break;
        if (st) return st;
        any = true;
        // Pictures come out in presentation order, so the first one at or past the target ends the
        // search. After a seek to a key picture at 0 with a target of 80, those at 0 and 40 are
        // decoded and dropped, because later pictures are built from earlier ones.
        if (at >= target) break;
        av_frame_unref(s.frame);
    }
    // The picture shown last is drawn over when nobody else holds it.
    SurfaceRef picture;
    Status status;
    // A count of 1 means that only the state holds the surface; drawing into one a caller still
    // keeps would change that caller's picture. The size is compared as well, since the frame must
    // fit the old surface.
    if (s.shownSurface && s.shownSurface.use_count() == 1 && s.shownSurface->width() == s.frame->width &&
        s.shownSurface->height() == s.frame->height) {
        picture = std::move(s.shownSurface);
        status = frameIntoSurface(s.frame, *picture);
    } else {
        status = frameToSurface(s.frame, &picture);
    }
    av_frame_unref(s.frame);
    if (status) {
        // The decoder has moved on: the next picture asked for seeks.
        s.shown = -1;
        s.shownSurface.reset();
        return status;
    }
    // Index and surface are set together, and the decoder now stands just after this picture,
    // which is what decoding on relies on.
    s.shown = want;
    s.shownSurface = picture;
    *out = std::move(picture);
    return kStatusOK;
}

} // namespace

// Times before the first picture give the first and times past the end give the last. frameMs is
// filled in before decoding, so it is set even if decoding then fails.
Status Movie::pictureAt(int64_t ms, SurfaceRef* out, int64_t* frameMs) {
    if (!out) return kStatusParam;
    State& s = *state_;
    const long want = s.indexAt(ms);
    if (frameMs) *frameMs = s.times[size_t(want)];
    return showPicture(s, want, out);
}

// Counts a disabled track too and ignores setSoundEnabled, unlike hasSound.
bool Movie::hasSoundTrack() const {
    return soundStream(state_->demuxer.format, false) >= 0;
}

bool Movie::hasSound() const {
    return !state_->soundOff && soundStream(state_->demuxer.format, true) >= 0;
}

// Sets a flag that hasSound, and through it readSound, goes by; the file and the track list are
// not touched.
void Movie::setSoundEnabled(bool on) {
    state_->soundOff = !on;
}

namespace {

// The stream `index` of the demuxer, decoded and resampled.
Status decodeSoundOf(Demuxer& demuxer, int index, int rate, int channels, size_t maxFrames,
                     std::vector<int16_t>* out) {
    AVStream* st = demuxer.format->streams[index];
    const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
    // Frees the decoder, resampler, packet and frame on each of the early returns below.
    struct Owned {
        AVCodecContext* decoder = nullptr;
        SwrContext* swr = nullptr;
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        ~Owned() {
            av_frame_free(&frame);
            av_packet_free(&packet);
            swr_free(&swr);
            avcodec_free_context(&decoder);
        }
    } o;
    if (!codec || !o.packet || !o.frame) return kStatusMemory;
    o.decoder = avcodec_alloc_context3(codec);
    if (!o.decoder || avcodec_parameters_to_context(o.decoder, st->codecpar) < 0 ||
        avcodec_open2(o.decoder, codec, nullptr) < 0)
        return kStatusParam;
    AVChannelLayout outLayout;
    av_channel_layout_default(&outLayout, channels);
    AVChannelLayout inLayout = o.decoder->ch_layout;
    // Some streams give a channel count without saying which speakers are meant; the resampler
    // needs a real layout, so the usual one for that count is taken.
    if (inLayout.order == AV_CHANNEL_ORDER_UNSPEC) av_channel_layout_default(&inLayout, inLayout.nb_channels);
    if (swr_alloc_set_opts2(&o.swr, &outLayout, AV_SAMPLE_FMT_S16, rate, &inLayout,
                            o.decoder->sample_fmt, o.decoder->sample_rate, 0, nullptr) < 0 ||
        swr_init(o.swr) < 0)
        return kStatusParam;
    std::vector<int16_t>& pcm = *out;
    // Appends one frame's sound to the output, resampled; a null frame fetches what the resampler
    // still holds back.
    auto convert = [&](const AVFrame* frame) -> Status {
        // An upper bound that includes samples buffered from earlier frames, so the real count may
        // be smaller.
        const int room = swr_get_out_samples(o.swr, frame ? frame->nb_samples : 0);
        if (room <= 0) return kStatusOK;
        const size_t have = pcm.size() / size_t(channels);
        if (have >= maxFrames) return kStatusOK;
        // Grown to the upper bound first and cut back after the conversion. With 1000 frames held,
        // room for 1100, 1024 converted and a limit of 2000, it grows to 2100 and ends at 2000
        // frames, or 4000 values in stereo.
        pcm.resize((have + size_t(room)) * size_t(channels));
        uint8_t* dst = reinterpret_cast<uint8_t*>(pcm.data() + have * size_t(channels));
        const int got = swr_convert(o.swr, &dst, room, frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr,
                                    frame ? frame->nb_samples : 0);
        if (got < 0) return kStatusIO;
        pcm.resize(std::min(have + size_t(got), maxFrames) * size_t(channels));
        return kStatusOK;
    };
    // Takes every frame the decoder has ready. Wanting more input and having reached the end both
    // count as success here.
    auto drain = [&]() -> Status {
        for (;;) {
            int got = avcodec_receive_frame(o.decoder, o.frame);
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return kStatusOK;
            if (got < 0) return kStatusIO;
            Status s = convert(o.frame);
            av_frame_unref(o.frame);
            if (s) return s;
        }
    };
    while (av_read_frame(demuxer.format, o.packet) >= 0) {
        if (o.packet->stream_index == index) {
            avcodec_send_packet(o.decoder, o.packet);
            if (Status s = drain()) {
                av_packet_unref(o.packet);
                return s;
            }
        }
        av_packet_unref(o.packet);
        // Stops reading once the limit is reached, so a short excerpt does not decode the whole
        // track.
        if (pcm.size() / size_t(channels) >= maxFrames) break;
    }
    // Two stages hold sound back: first the decoder is emptied into the resampler, then the
    // resampler itself. The other way round the tail would be cut short. Once the limit is
    // reached, both add nothing.
    avcodec_send_packet(o.decoder, nullptr);
    if (Status s = drain()) return s;
    return convert(nullptr);
}

} // namespace

Status Movie::readSound(int rate, int channels, size_t maxFrames, std::vector<int16_t>* out) const {
    if (!out || rate <= 0 || (channels != 1 && channels != 2)) return kStatusParam;
    out->clear();
    if (!hasSound()) return kStatusParam;
    // A demuxer of its own over the same bytes, so the pictures keep their
    // place.
    RangeSource source = state_->source;
    // The copy carries the place the picture demuxer had reached; the new one has to begin at the
    // start of the range.
    source.position = 0;
    Demuxer demuxer;
    if (Status st = demuxer.open(&source)) return st;
    // Chosen afresh from the streams of this demuxer, by the same rule hasSound applied to the
    // other one.
    const int index = soundStream(demuxer.format, true);
    if (index < 0) return kStatusParam;
    return decodeSoundOf(demuxer, index, rate, channels, maxFrames, out);
}

// Needs no picture stream, and takes a sound track that is not enabled when no enabled one exists,
// where readSound refuses.
Status readSoundFile(const std::string& path, int rate, int channels, size_t maxFrames,
                     std::vector<int16_t>* out) {
    if (!out || rate <= 0 || (channels != 1 && channels != 2)) return kStatusParam;
    out->clear();
    FileHandle file;
    do {
        file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (file.fd < 0 && errno == EINTR);
    if (file.fd < 0) return kStatusFileNotFound;
    struct stat info {};
    if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) return kStatusParam;
    RangeSource source;
    source.fd = file.fd;
    source.length = uint64_t(info.st_size);
    Demuxer demuxer;
    if (Status st = demuxer.open(&source)) return st;
    const int index = soundStream(demuxer.format, false);
    if (index < 0) return kStatusParam;
    return decodeSoundOf(demuxer, index, rate, channels, maxFrames, out);
}

// Whole movie files of any kind, their tracks and times in units.

Status Movie::openFile(const std::string& path, std::unique_ptr<Movie>* out) {
    if (!out) return kStatusParam;
    out->reset();
    auto s = std::make_unique<State>();
    s->file.fd = openForReading(path);
    if (s->file.fd < 0) return kStatusFileNotFound;
    struct stat info {};
    // The length of the range comes from the file's size, which means something only for a regular
    // file; directories and pipes are refused.
    if (::fstat(s->file.fd, &info) != 0 || !S_ISREG(info.st_mode)) return kStatusParam;
    s->source.fd = s->file.fd;
    s->source.length = uint64_t(info.st_size);
    // Lets libavformat probe the format. The range starts at 0 and has no overlay, so the file is
    // read as it is.
    s->source.anyFormat = true;
    return finishOpening(std::move(s), out);
}

std::vector<Movie::Track> Movie::tracks() const {
    std::vector<Track> out;
    const AVFormatContext* format = state_->demuxer.format;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* st = format->streams[i];
        Track t;
        switch (st->codecpar->codec_type) {
        case AVMEDIA_TYPE_VIDEO:
            // Cover pictures are stored as video streams but are not tracks. The continue goes on
            // with the loop over the streams, so a position in the result may differ from the
            // stream index.
            if (st->disposition & AV_DISPOSITION_ATTACHED_PIC) continue;
            t.kind = 0x76696465; // 'vide'
            break;
        case AVMEDIA_TYPE_AUDIO:
            t.kind = 0x736F756E; // 'soun'
            break;
        default:
            break;
        }
        // The tag as the file stores it, first character in the top byte.
        const uint32_t tag = st->codecpar->codec_tag;
        // libavformat keeps the first character in the lowest byte, so the four bytes are turned
        // round: 'avc1' is 0x31637661 there and becomes 0x61766331.
        t.format = (tag & 0xFF) << 24 | (tag >> 8 & 0xFF) << 16 | (tag >> 16 & 0xFF) << 8 | tag >> 24;
        // The opened picture track has its packets counted already; for the others the container's
        // own count is used, or 0 where it gives none.
        if (int(i) == state_->stream) t.samples = int64_t(state_->units.size());
        else t.samples = st->nb_frames > 0 ? st->nb_frames : 0;
        t.enabled = t.kind != 0x736F756E || (st->disposition & AV_DISPOSITION_DEFAULT);
        out.push_back(t);
    }
    return out;
}

// Units per second for duration, pictureAtTime and nextFrameTime. The numerator is left out here
// because the times are already multiplied by it.
int32_t Movie::timeScale() const {
    return state_->video()->time_base.den;
}

int64_t Movie::duration() const {
    const AVStream* st = state_->video();
    if (st->duration > 0 && st->duration != AV_NOPTS_VALUE) return st->duration * st->time_base.num;
    // The container's length is in microseconds: 2,000,000 at a scale of 600 becomes 1200.
    if (state_->demuxer.format->duration > 0)
        return av_rescale(state_->demuxer.format->duration, st->time_base.den, AV_TIME_BASE);
    // The last picture lasts as long as the one before it.
    const auto& u = state_->units;
    // Pictures at 0, 20 and 40 give 40 + 20 = 60. A single picture has no neighbour to go by and
    // is given one unit.
    if (u.size() >= 2) return u.back() + (u.back() - u[u.size() - 2]);
    return u.empty() ? 0 : u.back() + 1;
}

Status Movie::pictureAtTime(int64_t time, SurfaceRef* out, int64_t* frameTime) {
    if (!out) return kStatusParam;
    State& s = *state_;
    auto it = std::upper_bound(s.units.begin(), s.units.end(), time);
    // The same rule as indexAt, but searched in the track's own units, so pictures that fall into
    // one millisecond can still be told apart here. The index goes on to showPicture, which looks
    // it up in times.
    const long want = it == s.units.begin() ? 0 : long(it - s.units.begin()) - 1;
    if (frameTime) *frameTime = s.units[size_t(want)];
    return showPicture(s, want, out);
}

int64_t Movie::nextFrameTime(int64_t time) const {
    const auto& u = state_->units;
    // Strictly later than time, so feeding each result back in steps through the pictures: with 0,
    // 20 and 40, 0 gives 20, 20 gives 40, and 40 gives -1.
    auto it = std::upper_bound(u.begin(), u.end(), time);
    return it == u.end() ? -1 : *it;
}

// The rate stored in the file, not the one readSound resamples to; 0 without a decodable sound
// track. A disabled track counts too.
int Movie::soundRate() const {
    const int index = soundStream(state_->demuxer.format, false);
    return index < 0 ? 0 : state_->demuxer.format->streams[index]->codecpar->sample_rate;
}

int Movie::soundChannels() const {
    const int index = soundStream(state_->demuxer.format, false);
    return index < 0 ? 0 : state_->demuxer.format->streams[index]->codecpar->ch_layout.nb_channels;
}

} // namespace plat
