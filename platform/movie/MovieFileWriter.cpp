// Writing movie files through libavformat: the header goes out before the
// first picture (the poster stream must be known by then), pictures go
// out as they are encoded, the sound at the end.

#include "platform/movie/MovieFileWriter.h"
#include "platform/movie/PictureConvert.h"

#include <algorithm>
#include <cstring>
#include <map>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace plat {

// Encodes pictures and stereo sound into a QuickTime or MPEG-4 file, and can also rewrap an
// existing movie or decode its sound to floats. The writer is used in order: create, setPoster if
// wanted, addPicture with rising times, then finish. Each picture is converted into a reused
// frame, encoded, and its packet passed through PictureTimer, which keeps one packet back so that
// the last can be stretched to the movie's end. State owns the FFmpeg objects and the running end
// time that these calls share. remuxMovie uses the same timer on copied packets; readMovieSound
// stands apart and needs no writer.
int h264RateFactor(int quality) {
    if (quality >= 1024) return -1;
    // Below 512 the first slope goes on: quality 0 gives 20 + (4608 + 128) / 256 = 38, the
    // coarsest factor.
    quality = std::clamp(quality, 0, 1023);
    // 512 -> 26, 768 -> 20, 1023 -> 16, straight between; below 512 on
    // the first slope.
    if (quality <= 768) return 20 + ((768 - quality) * 6 + 128) / 256;
    // The 127 rounds to nearest: 1023 gives 20 - (1020 + 127) / 255 = 16.
    return 20 - ((quality - 768) * 4 + 127) / 255;
}

// Each picture packet waits for the next one, so that the last one can
// be made to last until the movie's end: with B-frames it need not be the
// last picture shown, and the muxer ends the track at the last packet's
// showing time plus its duration.
class PictureTimer {
  public:
    // Both packets are owned here; callers only borrow the one handed out and must not free it.
    ~PictureTimer() {
        av_packet_free(&held_);
        av_packet_free(&ready_);
    }
    // Takes the packet's contents; `ready` is the one before it.
    Status take(AVPacket* packet, AVPacket** ready) {
        *ready = nullptr;
        // Both packets are allocated before anything is moved, so running out of memory leaves the
        // caller's packet untouched, and last can count on ready_ once something is held.
        if (!held_ && !(held_ = av_packet_alloc())) return kStatusMemory;
        if (!ready_ && !(ready_ = av_packet_alloc())) return kStatusMemory;
        // The packet objects are reused, so it is the data pointer that tells whether one is held.
        // A move leaves its source blank.
        if (held_->data) {
            // Noted before the packet is handed out, since the caller rescales and empties it, and
            // last still needs this time in the original units.
            readyDts_ = held_->dts;
            // The move overwrites ready_ without releasing what it holds, so the caller must have
            // written or unreferenced the previous packet by now.
            av_packet_move_ref(ready_, held_);
            *ready = ready_;
        }
        // Packets come in decode order, so the first decode time seen is also the lowest.
        if (packet->dts != AV_NOPTS_VALUE && firstDts_ == AV_NOPTS_VALUE) firstDts_ = packet->dts;
        // With B-frames showing times do not rise from packet to packet, so the earliest is found
        // as a running minimum.
        if (packet->pts != AV_NOPTS_VALUE)
            firstPts_ = firstPts_ == AV_NOPTS_VALUE ? packet->pts : std::min(firstPts_, packet->pts);
        // Leaves the caller's packet blank, ready to receive the next one without an unref.
        av_packet_move_ref(held_, packet);
        return kStatusOK;
    }
    // The last packet, lasting until `end` (showing time), or none. The
    // muxer makes the track's media as long as the decode times span (the
    // first packet's to the last one's end) and its edit as long as the
    // showing times span: the two agree when the last packet is shown as
    // long after its decode time as the first picture is, so its decode
    // time is moved there when that keeps the decode times rising.
    AVPacket* last(int64_t end) {
        // Nothing was ever taken, or the last packet has already been handed out.
        if (!held_ || !held_->data) return nullptr;
        if (held_->dts != AV_NOPTS_VALUE && firstDts_ != AV_NOPTS_VALUE &&
            firstPts_ != AV_NOPTS_VALUE && held_->pts != AV_NOPTS_VALUE) {
            // With a first decode time of -200 and a first showing time of 0, a last picture shown
            // at 1000 gets decode time 800. That is used if the packet before it was decoded at
            // 700, but not if at 900, since decode times must rise. It must not pass the showing
            // time either.
            const int64_t dts = held_->pts - (firstPts_ - firstDts_);
            if (dts <= held_->pts && (readyDts_ == AV_NOPTS_VALUE || dts > readyDts_))
                held_->dts = dts;
        }
        // At least one unit, even if the end given is not after the picture's start.
        held_->duration = std::max<int64_t>(1, end - held_->pts);
        av_packet_move_ref(ready_, held_);
        return ready_;
    }

  private:
    AVPacket* held_ = nullptr;
    AVPacket* ready_ = nullptr;
    // Times here are in whatever units the packets arrive in; rescaling comes after the timer.
    int64_t firstDts_ = AV_NOPTS_VALUE;
    int64_t firstPts_ = AV_NOPTS_VALUE;
    int64_t readyDts_ = AV_NOPTS_VALUE; // the packet before the held one
};

// What the writer holds between calls. Early returns in create rely on its destructor to release
// whatever was made so far, so it copes with members that are still null.
struct MovieFileWriter::State {
    MovieFileSettings settings;
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* sound = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* soundStream = nullptr;
    AVStream* posterStream = nullptr;
    // The one picture buffer that addPicture fills again and again; encoder and pending may share
    // its pixels by reference.
    AVFrame* frame = nullptr;
    // Scratch packet for the encoders' output, blank between uses.
    AVPacket* packet = nullptr;
    // The poster as encoded JPEG bytes; empty means no poster stream is made.
    std::vector<uint8_t> poster;
    bool headerWritten = false;
    bool finished = false;
    // Where the latest picture ends, in units of kMovieTimeScale; the next one may not start
    // before it.
    int64_t end = 0;

    ~State() {
        // A writer dropped without finish still gets its trailer, which holds the index. This has
        // to come before the output is closed below.
        if (format && headerWritten && !finished) av_write_trailer(format);
        av_packet_free(&packet);
        av_frame_free(&pending);
        av_frame_free(&frame);
        avcodec_free_context(&video);
        avcodec_free_context(&sound);
        if (format && !(format->oformat->flags & AVFMT_NOFILE)) avio_closep(&format->pb);
        avformat_free_context(format);
    }

    PictureTimer timer;
    // The last picture given, sent on the next one or, as a key picture, at
    // the finish: decoded last, it is also shown last, so the last picture
    // shown has the last decode time and lasts to the movie's end (readers
    // time a picture by its decode times).
    AVFrame* pending = nullptr;
    // Each picture's length by its time: encoded packets carry it on.
    std::map<int64_t, int64_t> durations;

    Status put(AVCodecContext* encoder, AVStream* stream, AVPacket* p) {
        // The encoder counts in its own time base, while the muxer may have changed the stream's
        // when the header was written.
        av_packet_rescale_ts(p, encoder->time_base, stream->time_base);
        p->stream_index = stream->index;
        // The sound comes after every picture: written as it comes, the
        // muxer's index finds both.
        const int written = av_write_frame(format, p);
        // av_write_frame leaves the reference with the caller, so it is released here; this also
        // blanks the timer's packet for its next move.
        av_packet_unref(p);
        return written < 0 ? kStatusIO : kStatusOK;
    }

    // Sends one frame, then collects packets until the encoder wants more input. A null frame
    // flushes the encoder, which can accept no further frames after that.
    Status writePackets(AVCodecContext* encoder, AVStream* stream, const AVFrame* f) {
        if (avcodec_send_frame(encoder, f) < 0) return kStatusIO;
        for (;;) {
            const int got = avcodec_receive_packet(encoder, packet);
            // End of stream comes only after a flush: no picture packet can follow, so the held
            // one goes out, lasting to the movie's end.
            if (got == AVERROR_EOF && encoder == video) {
                AVPacket* last = timer.last(end);
                return last ? put(video, videoStream, last) : kStatusOK;
            }
            // Needing more input is the normal way out; a delaying encoder may yield no packet for
            // a frame, or several.
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return kStatusOK;
            if (got < 0) return kStatusIO;
            if (encoder != video) {
                if (Status status = put(encoder, stream, packet)) return status;
                continue;
            }
            // Packets come out in decode order, so a picture's length is looked up by its showing
            // time. This works because the encoder's time base is the movie's own unit and pts
            // passes through unchanged.
            const auto found = durations.find(packet->pts);
            if (found != durations.end()) {
                packet->duration = found->second;
                // Keeps the map down to the pictures still inside the encoder.
                durations.erase(found);
            }
            AVPacket* ready = nullptr;
            if (Status status = timer.take(packet, &ready)) return status;
            if (ready)
                if (Status status = put(video, videoStream, ready)) return status;
        }
    }

    Status writeHeader() {
        // Called before each picture and again at the finish, so that a movie without pictures
        // gets a header too; only the first success does the work.
        if (headerWritten) return kStatusOK;
        if (!poster.empty()) {
            // Streams can be added only before the header; this one comes after video and sound in
            // the file.
            posterStream = avformat_new_stream(format, nullptr);
            if (!posterStream) return kStatusMemory;
            posterStream->disposition |= AV_DISPOSITION_ATTACHED_PIC;
            posterStream->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
            posterStream->codecpar->codec_id = AV_CODEC_ID_MJPEG;
            posterStream->codecpar->width = settings.width;
            posterStream->codecpar->height = settings.height;
            if (av_new_packet(&posterStream->attached_pic, int(poster.size())) < 0)
                return kStatusMemory;
            std::memcpy(posterStream->attached_pic.data, poster.data(), poster.size());
            posterStream->attached_pic.stream_index = posterStream->index;
            posterStream->attached_pic.flags |= AV_PKT_FLAG_KEY;
        }
        AVDictionary* options = nullptr;
        if (settings.form == MovieFileForm::mov) av_dict_set(&options, "movflags", "+faststart", 0);
        // Fixes the track's units at the movie's own, so that picture times are stored without
        // rounding to a scale of the muxer's choosing.
        av_dict_set_int(&options, "video_track_timescale", kMovieTimeScale, 0);
        const int written = avformat_write_header(format, &options);
        // The call leaves the options it did not use in the dictionary, so it needs freeing on
        // success and failure alike.
        av_dict_free(&options);
        if (written < 0) return kStatusIO;
        headerWritten = true;
        // The muxer takes the poster from its stream's one packet.
        if (posterStream) {
            // The clone shares the data by reference; freeing it leaves the stream's own packet
            // for the format context to release.
            AVPacket* picture = av_packet_clone(&posterStream->attached_pic);
            if (!picture) return kStatusMemory;
            picture->stream_index = posterStream->index;
            const int put = av_write_frame(format, picture);
            av_packet_free(&picture);
            if (put < 0) return kStatusIO;
        }
        return kStatusOK;
    }
};

MovieFileWriter::MovieFileWriter(std::unique_ptr<State> state) : state_(std::move(state)) {}
MovieFileWriter::~MovieFileWriter() = default;

int64_t MovieFileWriter::end() const {
    return state_->end;
}

Status MovieFileWriter::create(const std::string& path, const MovieFileSettings& settings,
                               std::unique_ptr<MovieFileWriter>* out) {
    if (!out) return kStatusParam;
    // Destroys a writer still in *out, which completes and closes its file before a new one is
    // opened, perhaps at the same path.
    out->reset();
    // Warnings and the encoders' reports stay out of the program's log.
    av_log_set_level(AV_LOG_ERROR);
    // The sides must be even because 4:2:0 pictures keep one colour sample for each 2 x 2 block.
    if (settings.width <= 0 || settings.height <= 0 || settings.width % 2 || settings.height % 2 ||
        path.empty())
        return kStatusParam;
    auto s = std::make_unique<State>();
    s->settings = settings;
    const char* muxer = settings.form == MovieFileForm::mp4 ? "mp4" : "mov";
    if (avformat_alloc_output_context2(&s->format, nullptr, muxer, path.c_str()) < 0)
        return kStatusIO;

    const bool jpeg = settings.codec == MovieFileCodec::jpeg;
    const AVCodec* videoCodec = avcodec_find_encoder(jpeg ? AV_CODEC_ID_MJPEG : AV_CODEC_ID_H264);
    const AVCodec* soundCodec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    // The sound encoder is required even for a silent movie, since the file gets a sound track
    // either way.
    if (!videoCodec || !soundCodec) return kStatusParam;
    s->videoStream = avformat_new_stream(s->format, nullptr);
    s->soundStream = avformat_new_stream(s->format, nullptr);
    s->video = avcodec_alloc_context3(videoCodec);
    s->sound = avcodec_alloc_context3(soundCodec);
    s->frame = av_frame_alloc();
    s->packet = av_packet_alloc();
    if (!s->videoStream || !s->soundStream || !s->video || !s->sound || !s->frame || !s->packet)
        return kStatusMemory;

    AVCodecContext* v = s->video;
    v->width = settings.width;
    v->height = settings.height;
    // One tick is one movie unit, so the start given to addPicture serves directly as the frame's
    // pts.
    v->time_base = {1, kMovieTimeScale};
    v->pix_fmt = jpeg ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_YUV420P;
    v->gop_size = 24;
    // H.264 tagged BT.709 throughout; JPEG pictures keep JPEG's own matrix
    // (BT.601), which their decoders assume.
    v->colorspace = jpeg ? AVCOL_SPC_BT470BG : AVCOL_SPC_BT709;
    v->color_primaries = AVCOL_PRI_BT709;
    v->color_trc = AVCOL_TRC_BT709;
    v->color_range = jpeg ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
    // These containers keep the codec's setup data in the file header rather than in the packets.
    // The flag must be set before the encoder is opened, which is when that data is made.
    if (s->format->oformat->flags & AVFMT_GLOBALHEADER) v->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    if (jpeg) {
        // The quality as a fixed quantizer: 1024 -> 1, 0 -> 31.
        v->flags |= AV_CODEC_FLAG_QSCALE;
        // FFmpeg takes the quantizer in lambda units. Quality 512 gives 31 - 15 = 16, times
        // FF_QP2LAMBDA.
        v->global_quality = FF_QP2LAMBDA * (31 - std::clamp(settings.quality, 0, 1024) * 30 / 1024);
    } else {
        // Up to three B-frames between the references (see finish for the
        // last picture's copy that their reordering asks for).
        v->max_b_frames = 3;
        // A negative factor, from quality 1024 up, selects constant quantizer 0 instead, which is
        // lossless in x264.
        const int crf = h264RateFactor(settings.quality);
        if (crf < 0)
            av_dict_set(&options, "qp", "0", 0);
        else
            av_dict_set_int(&options, "crf", crf, 0);
        av_dict_set(&options, "preset", "veryfast", 0);
    }
    const int opened = avcodec_open2(v, videoCodec, &options);
    av_dict_free(&options);
    if (opened < 0) return kStatusParam;
    // Copied only after opening, when the encoder has filled in its setup data.
    if (avcodec_parameters_from_context(s->videoStream->codecpar, v) < 0) return kStatusIO;
    // Only a hint to the muxer; the time base that counts is the one in the stream after the
    // header is written.
    s->videoStream->time_base = v->time_base;

    AVCodecContext* a = s->sound;
    // Planar floats: left and right go into separate planes, which is how finish fills them.
    a->sample_fmt = AV_SAMPLE_FMT_FLTP;
    a->sample_rate = kMovieSoundRate;
    a->bit_rate = 128000;
    av_channel_layout_default(&a->ch_layout, 2);
    a->time_base = {1, kMovieSoundRate};
    a->profile = FF_PROFILE_AAC_LOW;
    if (s->format->oformat->flags & AVFMT_GLOBALHEADER) a->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(a, soundCodec, nullptr) < 0) return kStatusParam;
    if (avcodec_parameters_from_context(s->soundStream->codecpar, a) < 0) return kStatusIO;
    s->soundStream->time_base = a->time_base;

    // Opened only after both encoders have accepted their settings, so a refusal up to here leaves
    // an existing file at the path as it was.
    if (!(s->format->oformat->flags & AVFMT_NOFILE) &&
        avio_open(&s->format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0)
        return kStatusIO;

    s->frame->format = v->pix_fmt;
    s->frame->width = v->width;
    s->frame->height = v->height;
    s->frame->colorspace = v->colorspace;
    s->frame->color_range = v->color_range;
    // Format and size must be set first, as they decide how large the planes are.
    if (av_frame_get_buffer(s->frame, 0) < 0) return kStatusMemory;
    out->reset(new MovieFileWriter(std::move(s)));
    return kStatusOK;
}

Status MovieFileWriter::setPoster(const Surface& picture) {
    State& s = *state_;
    // The poster needs a stream of its own, so it must be set before the first picture writes the
    // header. Setting it again before then replaces it.
    if (s.headerWritten || picture.depth() != 32) return kStatusParam;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    AVCodecContext* jpeg = codec ? avcodec_alloc_context3(codec) : nullptr;
    AVFrame* f = av_frame_alloc();
    // Holds references to the two pointers, so whichever was allocated is freed on every return,
    // the check just below included.
    struct Free {
        AVCodecContext*& c;
        AVFrame*& f;
        ~Free() {
            avcodec_free_context(&c);
            av_frame_free(&f);
        }
    } freeing{jpeg, f};
    if (!jpeg || !f) return kStatusMemory;
    // Odd sides are rounded down for 4:2:0: 721 becomes 720.
    jpeg->width = picture.width() & ~1;
    jpeg->height = picture.height() & ~1;
    jpeg->pix_fmt = AV_PIX_FMT_YUVJ420P;
    jpeg->time_base = {1, 1};
    jpeg->color_range = AVCOL_RANGE_JPEG;
    jpeg->flags |= AV_CODEC_FLAG_QSCALE;
    jpeg->global_quality = FF_QP2LAMBDA * 3;
    if (avcodec_open2(jpeg, codec, nullptr) < 0) return kStatusParam;
    f->format = jpeg->pix_fmt;
    f->width = jpeg->width;
    f->height = jpeg->height;
    f->color_range = AVCOL_RANGE_JPEG;
    f->colorspace = AVCOL_SPC_BT470BG;
    if (av_frame_get_buffer(f, 0) < 0) return kStatusMemory;
    if (Status status = surfaceToFrame(picture, f)) return status;
    f->quality = jpeg->global_quality;
    // The null frame flushes at once, so the single packet is ready for the one receive that
    // follows.
    if (avcodec_send_frame(jpeg, f) < 0 || avcodec_send_frame(jpeg, nullptr) < 0) return kStatusIO;
    // The shared packet is free to borrow, since no picture has been encoded before the header.
    if (avcodec_receive_packet(jpeg, s.packet) < 0) return kStatusIO;
    s.poster.assign(s.packet->data, s.packet->data + s.packet->size);
    av_packet_unref(s.packet);
    return kStatusOK;
}

Status MovieFileWriter::addPicture(const Surface& picture, int64_t start, int64_t duration) {
    State& s = *state_;
    // Requiring start >= end and a positive duration makes the start times strictly rising and not
    // negative, which keeps the keys of durations distinct. Gaps between pictures are let through.
    if (s.finished || picture.depth() != 32 || picture.width() != s.settings.width ||
        picture.height() != s.settings.height || duration <= 0 || start < s.end)
        return kStatusParam;
    if (Status status = s.writeHeader()) return status;
    // The encoder or pending may still refer to these pixels; if so the frame gets a buffer of its
    // own, and the earlier picture is not overwritten.
    if (av_frame_make_writable(s.frame) < 0) return kStatusMemory;
    if (Status status = surfaceToFrame(picture, s.frame)) return status;
    s.frame->pts = start;
    s.durations[start] = duration;
    // With a fixed quantizer the encoder reads the quality from each frame, not only from its
    // context.
    if (s.settings.codec == MovieFileCodec::jpeg) s.frame->quality = s.video->global_quality;
    s.end = start + duration;
    // JPEG pictures are all key pictures and are never reordered, so none needs to wait for the
    // finish.
    if (s.settings.codec == MovieFileCodec::jpeg) return s.writePackets(s.video, s.videoStream, s.frame);
    if (s.pending)
        if (Status status = s.writePackets(s.video, s.videoStream, s.pending)) return status;
    av_frame_free(&s.pending);
    // A clone shares the pixel buffer rather than copying it; the writable check on the next
    // picture keeps the two apart.
    s.pending = av_frame_clone(s.frame);
    return s.pending ? kStatusOK : kStatusMemory;
}

Status MovieFileWriter::finish(const std::vector<float>& stereoSound) {
    State& s = *state_;
    // A second finish is refused: the encoders are flushed and the trailer is out.
    if (s.finished) return kStatusParam;
    if (Status status = s.writeHeader()) return status;
    if (s.pending) {
        // Forces a key picture, so no later picture is needed to decode it and it stays last in
        // decode order apart from its copy.
        s.pending->pict_type = AV_PICTURE_TYPE_I;
        // Once pictures are reordered (B-frames) the movie has composition
        // offsets, and FFmpeg's mov reader then gives its packets no
        // durations: its players end the last picture where it starts. A
        // copy of it one unit before the end (a P picture of nothing but
        // skips after the key picture) keeps it on screen to the end.
        const int64_t copyAt = s.end - 1;
        // A last picture only one unit long starts at copyAt itself, leaving no room for a copy.
        AVFrame* copy = s.video->max_b_frames > 0 && copyAt > s.pending->pts
                            ? av_frame_clone(s.pending)
                            : nullptr;
        if (copy) {
            // The picture's length is split. One at 900 lasting 100 ends at 1000, so it now lasts
            // 99 and the copy at 999 lasts 1.
            s.durations[s.pending->pts] = copyAt - s.pending->pts;
            copy->pts = copyAt;
            // The clone inherited the forced key type; clearing it lets the encoder choose a
            // cheaper one.
            copy->pict_type = AV_PICTURE_TYPE_NONE;
            s.durations[copyAt] = 1;
        }
        Status status = s.writePackets(s.video, s.videoStream, s.pending);
        if (status == kStatusOK && copy) status = s.writePackets(s.video, s.videoStream, copy);
        // Both frames are freed before the status is looked at, so a failed write does not leak
        // the copy.
        av_frame_free(&copy);
        av_frame_free(&s.pending);
        if (status) return status;
    }
    // Flushes the video encoder, which also releases the timer's held packet. It must come before
    // the sound, which is written after every picture.
    if (Status status = s.writePackets(s.video, s.videoStream, nullptr)) return status;

    // The sound, or silence as long as the pictures.
    const int64_t frames = stereoSound.empty() ? s.end * kMovieSoundRate / kMovieTimeScale
                                               : int64_t(stereoSound.size() / 2);
    // A frame size of 0 means the encoder takes any length. Otherwise each frame but the last must
    // have exactly this many samples.
    const int chunk = s.sound->frame_size > 0 ? s.sound->frame_size : 1024;
    AVFrame* f = av_frame_alloc();
    if (!f) return kStatusMemory;
    struct Free {
        AVFrame*& f;
        ~Free() { av_frame_free(&f); }
    } freeing{f};
    // With chunks of 1024, 2500 frames go out as 1024, 1024 and 452.
    for (int64_t at = 0; at < frames; at += chunk) {
        const int n = int(std::min<int64_t>(chunk, frames - at));
        // The unref at the end of each round clears these fields along with the buffer, so they
        // are set anew; a fresh buffer is needed because the encoder may still hold the previous
        // one.
        f->format = AV_SAMPLE_FMT_FLTP;
        f->nb_samples = n;
        f->sample_rate = kMovieSoundRate;
        av_channel_layout_copy(&f->ch_layout, &s.sound->ch_layout);
        if (av_frame_get_buffer(f, 0) < 0) return kStatusMemory;
        auto* left = reinterpret_cast<float*>(f->data[0]);
        auto* right = reinterpret_cast<float*>(f->data[1]);
        for (int i = 0; i < n; ++i) {
            // Interleaved input: frame 1024 has its left sample at 2048 and its right at 2049.
            const size_t k = size_t(at + i) * 2;
            left[i] = stereoSound.empty() ? 0.0f : stereoSound[k];
            right[i] = stereoSound.empty() ? 0.0f : stereoSound[k + 1];
        }
        // Counted in samples, matching the sound encoder's time base of one over the rate.
        f->pts = at;
        const Status status = s.writePackets(s.sound, s.soundStream, f);
        av_frame_unref(f);
        if (status) return status;
    }
    if (Status status = s.writePackets(s.sound, s.soundStream, nullptr)) return status;
    // Set before the trailer is tried, so that the destructor does not write a second one if this
    // fails.
    s.finished = true;
    if (av_write_trailer(s.format) < 0) return kStatusIO;
    return kStatusOK;
}

// Copies the encoded packets into a new container without decoding them. The two paths must name
// different files, since the source is still being read while the target is written.
Status remuxMovie(const std::string& from, const std::string& to, MovieFileForm form) {
    AVFormatContext* in = nullptr;
    AVFormatContext* out = nullptr;
    AVPacket* packet = av_packet_alloc();
    struct Free {
        AVFormatContext*& in;
        AVFormatContext*& out;
        AVPacket*& packet;
        ~Free() {
            av_packet_free(&packet);
            avformat_close_input(&in);
            if (out && !(out->oformat->flags & AVFMT_NOFILE)) avio_closep(&out->pb);
            avformat_free_context(out);
        }
    } freeing{in, out, packet};
    if (!packet) return kStatusMemory;
    if (avformat_open_input(&in, from.c_str(), nullptr, nullptr) < 0) return kStatusIO;
    if (avformat_find_stream_info(in, nullptr) < 0) return kStatusIO;
    // A poster survives only the MPEG-4 form of the muxer: a QuickTime movie
    // with one is written in it under the QuickTime brand.
    bool poster = false;
    for (unsigned i = 0; i < in->nb_streams; ++i)
        poster = poster || (in->streams[i]->disposition & AV_DISPOSITION_ATTACHED_PIC);
    const char* muxer = form == MovieFileForm::mp4 || poster ? "mp4" : "mov";
    if (avformat_alloc_output_context2(&out, nullptr, muxer, to.c_str()) < 0) return kStatusIO;
    // One output stream for each input stream, in the same order, so a stream index means the same
    // on both sides.
    for (unsigned i = 0; i < in->nb_streams; ++i) {
        const AVStream* source = in->streams[i];
        AVStream* copy = avformat_new_stream(out, nullptr);
        if (!copy || avcodec_parameters_copy(copy->codecpar, source->codecpar) < 0)
            return kStatusMemory;
        // The tag belongs to the source container; zero lets the muxer pick the one that suits the
        // new file.
        copy->codecpar->codec_tag = 0;
        copy->time_base = source->time_base;
        // Carries over the mark that makes a stream a poster.
        copy->disposition = source->disposition;
    }
    if (avio_open(&out->pb, to.c_str(), AVIO_FLAG_WRITE) < 0) return kStatusIO;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "movflags", "+faststart", 0);
    if (form != MovieFileForm::mp4 && poster) av_dict_set(&options, "brand", "qt  ", 0);
    av_dict_set_int(&options, "video_track_timescale", kMovieTimeScale, 0);
    const int header = avformat_write_header(out, &options);
    av_dict_free(&options);
    if (header < 0) return kStatusIO;
    // Pictures are timed again as the writer times them (B-frames), each
    // picture stream up to its showing end.
    std::vector<std::unique_ptr<PictureTimer>> timers(in->nb_streams);
    // Sound, posters and picture streams of unknown length get no timer, and their packets are
    // passed straight on.
    for (unsigned i = 0; i < in->nb_streams; ++i)
        if (in->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
            !(in->streams[i]->disposition & AV_DISPOSITION_ATTACHED_PIC) &&
            in->streams[i]->duration > 0)
            timers[i] = std::make_unique<PictureTimer>();
    const auto write = [&](AVPacket* p) {
        const int index = p->stream_index;
        // Rescaled only here, after the timer, which works in the source stream's units.
        av_packet_rescale_ts(p, in->streams[index]->time_base, out->streams[index]->time_base);
        p->stream_index = index;
        // The byte position belonged to the source file.
        p->pos = -1;
        // Takes over the packet's reference and leaves it blank, so callers need no unref. It also
        // orders the packets of the different streams by decode time.
        return av_interleaved_write_frame(out, p) < 0 ? kStatusIO : kStatusOK;
    };
    while (av_read_frame(in, packet) >= 0) {
        const int index = packet->stream_index;
        if (!timers[size_t(index)]) {
            if (Status status = write(packet)) return status;
            continue;
        }
        AVPacket* ready = nullptr;
        if (Status status = timers[size_t(index)]->take(packet, &ready)) return status;
        if (ready) {
            ready->stream_index = index;
            if (Status status = write(ready)) return status;
        }
    }
    for (unsigned i = 0; i < in->nb_streams; ++i) {
        if (!timers[i]) continue;
        const AVStream* source = in->streams[i];
        // A missing start time counts as 0. The end must be in showing time: a stream starting at
        // 200 and lasting 6000 ends at 6200.
        const int64_t start = source->start_time == AV_NOPTS_VALUE ? 0 : source->start_time;
        if (AVPacket* last = timers[i]->last(start + source->duration)) {
            last->stream_index = int(i);
            if (Status status = write(last)) return status;
        }
    }
    if (av_write_trailer(out) < 0) return kStatusIO;
    return kStatusOK;
}

// Produces interleaved stereo floats at kMovieSoundRate, the layout finish takes. On a failure
// partway, *out keeps what was decoded until then.
Status readMovieSound(const std::string& path, size_t maxFrames, std::vector<float>* out) {
    if (!out) return kStatusParam;
    out->clear();
    AVFormatContext* in = nullptr;
    AVCodecContext* decoder = nullptr;
    SwrContext* resampler = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    struct Free {
        AVFormatContext*& in;
        AVCodecContext*& decoder;
        SwrContext*& resampler;
        AVPacket*& packet;
        AVFrame*& frame;
        ~Free() {
            av_frame_free(&frame);
            av_packet_free(&packet);
            swr_free(&resampler);
            avcodec_free_context(&decoder);
            avformat_close_input(&in);
        }
    } freeing{in, decoder, resampler, packet, frame};
    if (!packet || !frame) return kStatusMemory;
    if (avformat_open_input(&in, path.c_str(), nullptr, nullptr) < 0) return kStatusFileNotFound;
    if (avformat_find_stream_info(in, nullptr) < 0) return kStatusParam;
    const AVCodec* codec = nullptr;
    const int index = av_find_best_stream(in, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (index < 0 || !codec) return kStatusParam;
    decoder = avcodec_alloc_context3(codec);
    if (!decoder || avcodec_parameters_to_context(decoder, in->streams[index]->codecpar) < 0 ||
        avcodec_open2(decoder, codec, nullptr) < 0)
        return kStatusParam;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    // Some sources give only a channel count; the resampler needs to know which channel is which
    // to mix down to stereo.
    if (decoder->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&decoder->ch_layout, decoder->ch_layout.nb_channels);
    if (swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_FLT, kMovieSoundRate,
                            &decoder->ch_layout, decoder->sample_fmt, decoder->sample_rate, 0,
                            nullptr) < 0 ||
        swr_init(resampler) < 0)
        return kStatusParam;
    // Resamples one decoded frame onto the end of *out; a null frame drains what the resampler
    // still holds back.
    const auto take = [&](const AVFrame* f) -> Status {
        // An upper bound that includes buffered samples, so the vector is grown to it and then cut
        // to what was really made. With room for 1100 frames and 1024 returned, 2200 floats are
        // added and 152 dropped again.
        const int room = swr_get_out_samples(resampler, f ? f->nb_samples : 0);
        if (room <= 0) return kStatusOK;
        const size_t at = out->size();
        out->resize(at + size_t(room) * 2);
        // Taken after the resize, which may have moved the data.
        auto* to = reinterpret_cast<uint8_t*>(out->data() + at);
        const int got = swr_convert(resampler, &to, room,
                                    f ? const_cast<const uint8_t**>(f->extended_data) : nullptr,
                                    f ? f->nb_samples : 0);
        if (got < 0) return kStatusIO;
        out->resize(at + size_t(got) * 2);
        // The limit is applied on each call, since one decoded frame can run past it; the reading
        // loop then stops.
        if (out->size() / 2 > maxFrames) out->resize(maxFrames * 2);
        return kStatusOK;
    };
    const auto drain = [&]() -> Status {
        for (;;) {
            const int got = avcodec_receive_frame(decoder, frame);
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return kStatusOK;
            if (got < 0) return kStatusIO;
            const Status s = take(frame);
            av_frame_unref(frame);
            if (s) return s;
        }
    };
    while (out->size() / 2 < maxFrames && av_read_frame(in, packet) >= 0) {
        if (packet->stream_index == index) {
            // The decoder was drained after the previous packet, so it has room for this one.
            if (avcodec_send_packet(decoder, packet) < 0) {
                av_packet_unref(packet);
                return kStatusIO;
            }
            if (Status s = drain()) {
                av_packet_unref(packet);
                return s;
            }
        }
        av_packet_unref(packet);
    }
    // The decoder is flushed first and the resampler after it, because the last decoded frames
    // still have to pass through the resampler.
    avcodec_send_packet(decoder, nullptr);
    if (Status s = drain()) return s;
    return take(nullptr);
}

} // namespace plat
