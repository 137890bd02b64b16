// DV stream files through libavcodec's dvvideo encoder and libavformat's
// "dv" muxer. The muxer builds a DV frame once it holds the picture and that
// frame's sound, so each picture's sound goes out right behind it, one
// picture's worth ahead (the per-frame sample counts of NTSC vary).

#include "platform/movie/DVStream.h"

#include <algorithm>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswscale/swscale.h>
}

namespace plat {

// The rate is a fraction of pictures per second: 30000/1001 is about 29.97, kept exact so that
// times do not drift over a long file.
DVFormat dvFormatOf(DVStandard standard) {
    if (standard == DVStandard::PAL) return {720, 576, 25, 1};
    return {720, 480, 30000, 1001};
}

struct DVStreamWriter::State {
    DVFormat dv;
    int soundRate = 48000;
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* soundStream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    std::vector<int16_t> pending; // queued stereo samples not yet written
    int64_t frames = 0;
    int64_t soundWritten = 0; // sample frames handed to the muxer
    bool headerWritten = false;
    bool finished = false;

    ~State() {
        // Applies when create fails after writing the header. Once finish() has run, the trailer
        // is written and pb is null, so the avio_closep below does nothing.
        if (format && headerWritten && !finished) av_write_trailer(format);
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&video);
        if (format) avio_closep(&format->pb);
        avformat_free_context(format);
    }

    // Sample frames the sound must reach by the end of picture `count`.
    int64_t soundFor(int64_t count) const {
        // Counted from the start of the file, so rounding does not add up. NTSC at 48000 Hz needs
        // 1601.6 a picture: the totals after one, two and three pictures are 1602, 3203 and 4805,
        // in steps of 1602, 1601 and 1602. PAL steps by exactly 1920.
        return av_rescale(count, int64_t(soundRate) * dv.rateDenominator, dv.rateNumerator);
    }

    // Hands the muxer one packet that brings the sound up to sample frame upTo. When too little is
    // pending, silence fills the rest, so the sound keeps step with the pictures. With 1920 frames
    // due and 1000 pending, 2000 values are copied and 1840 zeros follow.
    Status writeSound(int64_t upTo) {
        const int64_t need = upTo - soundWritten;
        if (need <= 0) return kStatusOK;
        const size_t samples = size_t(need) * 2;
        AVPacket* p = packet;
        if (av_new_packet(p, int(samples * sizeof(int16_t))) < 0) return kStatusMemory;
        auto* out = reinterpret_cast<int16_t*>(p->data);
        const size_t have = std::min(samples, pending.size());
        std::copy(pending.begin(), pending.begin() + long(have), out);
        std::fill(out + have, out + samples, int16_t(0));
        pending.erase(pending.begin(), pending.begin() + long(have));
        p->stream_index = soundStream->index;
        p->pts = p->dts = av_rescale_q(soundWritten, {1, soundRate}, soundStream->time_base);
        p->duration = av_rescale_q(need, {1, soundRate}, soundStream->time_base);
        soundWritten = upTo;
        const int written = av_write_frame(format, p);
        // av_write_frame does not take over the packet's data, and encode uses the same packet, so
        // it is emptied here.
        av_packet_unref(p);
        return written < 0 ? kStatusIO : kStatusOK;
    }

    // Sends one picture, or null to drain the encoder at the end, and writes the packets that come
    // out. AVERROR(EAGAIN) means it wants another picture, AVERROR_EOF that draining is complete;
    // both are normal ends.
    Status encode(const AVFrame* f) {
        if (avcodec_send_frame(video, f) < 0) return kStatusIO;
        for (;;) {
            const int got = avcodec_receive_packet(video, packet);
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return kStatusOK;
            if (got < 0) return kStatusIO;
            packet->stream_index = videoStream->index;
            // The encoder counts in pictures, but the muxer may have changed the stream's time
            // base when the header was written.
            av_packet_rescale_ts(packet, video->time_base, videoStream->time_base);
            const int written = av_write_frame(format, packet);
            av_packet_unref(packet);
            if (written < 0) return kStatusIO;
        }
    }
};

DVStreamWriter::DVStreamWriter(std::unique_ptr<State> state) : state_(std::move(state)) {}

DVStreamWriter::~DVStreamWriter() {
    // The status is lost here; a caller that needs it calls finish() before letting go of the
    // writer.
    finish();
}

Status DVStreamWriter::create(const std::string& path, DVStandard standard, int soundRate,
                              std::unique_ptr<DVStreamWriter>* out) {
    if (!out) return kStatusParam;
    out->reset();
    const bool rateTaken = soundRate == 48000 ||
                           (standard == DVStandard::PAL && (soundRate == 44100 || soundRate == 32000));
    if (!rateTaken) return kStatusParam;
    auto s = std::make_unique<State>();
    s->dv = dvFormatOf(standard);
    s->soundRate = soundRate;
    if (avformat_alloc_output_context2(&s->format, nullptr, "dv", path.c_str()) < 0 || !s->format)
        return kStatusMemory;

    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_DVVIDEO);
    if (!codec) return kStatusParam;
    s->video = avcodec_alloc_context3(codec);
    if (!s->video) return kStatusMemory;
    s->video->width = s->dv.width;
    s->video->height = s->dv.height;
    s->video->pix_fmt = standard == DVStandard::PAL ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_YUV411P;
    // The inverse of the rate, so that a pts of n stands for picture n, counted from 0.
    s->video->time_base = {s->dv.rateDenominator, s->dv.rateNumerator};
    s->video->framerate = {s->dv.rateNumerator, s->dv.rateDenominator};
    // Both give a 4:3 picture: 720 x 16/15 is 768 against 576 lines, 720 x 8/9 is 640 against 480.
    s->video->sample_aspect_ratio = standard == DVStandard::PAL ? AVRational{16, 15} : AVRational{8, 9};
    s->video->colorspace = AVCOL_SPC_SMPTE170M;
    s->video->color_range = AVCOL_RANGE_MPEG;
    if (avcodec_open2(s->video, codec, nullptr) < 0) return kStatusParam;
    s->videoStream = avformat_new_stream(s->format, nullptr);
    if (!s->videoStream) return kStatusMemory;
    s->videoStream->time_base = s->video->time_base;
    avcodec_parameters_from_context(s->videoStream->codecpar, s->video);

    s->soundStream = avformat_new_stream(s->format, nullptr);
    if (!s->soundStream) return kStatusMemory;
    AVCodecParameters* par = s->soundStream->codecpar;
    par->codec_type = AVMEDIA_TYPE_AUDIO;
    par->codec_id = AV_CODEC_ID_PCM_S16LE;
    par->sample_rate = soundRate;
    av_channel_layout_default(&par->ch_layout, 2);
    par->format = AV_SAMPLE_FMT_S16;
    par->bits_per_coded_sample = 16;
    s->soundStream->time_base = {1, soundRate};

    if (avio_open(&s->format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return kStatusIO;
    // Both streams must be set up by now, as the muxer takes in their parameters here.
    if (avformat_write_header(s->format, nullptr) < 0) return kStatusIO;
    s->headerWritten = true;

    s->frame = av_frame_alloc();
    s->packet = av_packet_alloc();
    if (!s->frame || !s->packet) return kStatusMemory;
    s->frame->format = s->video->pix_fmt;
    s->frame->width = s->dv.width;
    s->frame->height = s->dv.height;
    if (av_frame_get_buffer(s->frame, 0) < 0) return kStatusMemory;
    out->reset(new DVStreamWriter(std::move(s)));
    return kStatusOK;
}

// Takes interleaved stereo, frames * 2 values; null is accepted with a count of 0. Queue sound
// before the picture it belongs to: the first picture already takes two pictures' worth, 3840
// sample frames for PAL at 48000 Hz, and silence stands in for what is not there yet.
Status DVStreamWriter::addSound(const int16_t* samples, size_t frames) {
    State& s = *state_;
    if (s.finished || (!samples && frames)) return kStatusParam;
    s.pending.insert(s.pending.end(), samples, samples + frames * 2);
    return kStatusOK;
}

Status DVStreamWriter::addFrame(const Surface& picture, int repeat) {
    State& s = *state_;
    if (s.finished || picture.depth() != 32 || repeat < 0) return kStatusParam;
    // 32-bit pixels hold alpha, red, green, blue bytes in memory.
    s.scaler = sws_getCachedContext(s.scaler, picture.width(), picture.height(), AV_PIX_FMT_ARGB,
                                    s.dv.width, s.dv.height, s.video->pix_fmt, SWS_BILINEAR,
                                    nullptr, nullptr, nullptr);
    if (!s.scaler) return kStatusParam;
    // The encoder may still hold a reference to the last picture's buffers; in that case the frame
    // gets new ones, so that scaling does not overwrite them.
    if (av_frame_make_writable(s.frame) < 0) return kStatusMemory;
    const uint8_t* src[4] = {picture.data(), nullptr, nullptr, nullptr};
    int srcStride[4] = {int(picture.rowBytes()), 0, 0, 0};
    if (sws_scale(s.scaler, src, srcStride, 0, picture.height(), s.frame->data, s.frame->linesize) !=
        s.dv.height)
        return kStatusIO;
    // The picture is scaled once and encoded `repeat` times under rising pts values; 0 writes
    // nothing and still succeeds.
    for (int i = 0; i < repeat; ++i) {
        s.frame->pts = s.frames;
        if (Status st = s.encode(s.frame)) return st;
        ++s.frames;
        // `frames` already counts this picture, so the + 1 asks for sound up to the end of the
        // next one.
        if (Status st = s.writeSound(s.soundFor(s.frames + 1))) return st;
    }
    return kStatusOK;
}

int64_t DVStreamWriter::frameCount() const {
    return state_->frames;
}

Status DVStreamWriter::finish() {
    State& s = *state_;
    if (s.finished) return kStatusOK;
    // Set first, so that a second call, such as the destructor's, returns at once and further
    // sound or pictures are refused even if a step below fails.
    s.finished = true;
    // The drained packets must go out before the trailer, and the trailer before the file closes.
    // A failed step does not stop the later ones; the first error is returned.
    Status status = s.encode(nullptr);
    if (av_write_trailer(s.format) < 0 && !status) status = kStatusIO;
    if (avio_closep(&s.format->pb) < 0 && !status) status = kStatusIO;
    return status;
}

} // namespace plat
