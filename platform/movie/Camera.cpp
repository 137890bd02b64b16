// Cameras through libavdevice: video4linux2 nodes and libavfilter sources,
// decoded and scaled into 32-bit surfaces.

#include "platform/movie/Camera.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace plat {

namespace {

constexpr const char* kLavfiPrefix = "lavfi:";

// Takes "video" followed by at least one digit and nothing else: "video10" passes, "video" and
// "video0a" do not.
bool isVideoNodeName(const std::string& name) {
    if (name.size() <= 5 || name.compare(0, 5, "video") != 0) return false;
    return std::all_of(name.begin() + 5, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void registerDevices() {
    static std::once_flag once;
    std::call_once(once, [] { avdevice_register_all(); });
}

// The node's capture capability and card name; false when it is no
// capture device or does not answer.
bool queryNode(const std::string& path, std::string* name) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    v4l2_capability cap{};
    const bool ok = ::ioctl(fd, VIDIOC_QUERYCAP, &cap) == 0;
    ::close(fd);
    if (!ok) return false;
    // capabilities covers the whole physical device, device_caps just this node. A camera may have
    // a second node, for metadata say, and testing the first field would list that one as a camera
    // too. A driver that does not set the flag fills in no device_caps, so the first field has to
    // do.
    const uint32_t caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps
                                                                    : cap.capabilities;
    if (!(caps & V4L2_CAP_VIDEO_CAPTURE)) return false;
    // card is a fixed array, so strnlen bounds the read should it hold no terminator.
    const auto* card = reinterpret_cast<const char*>(cap.card);
    *name = std::string(card, strnlen(card, sizeof cap.card));
    if (name->empty()) *name = std::filesystem::path(path).filename().string();
    return true;
}

} // namespace

// Compares text and touches no device. "/dev/video0" passes; "none" and "/dev/v4l/video0" fail,
// the latter because its parent is not "/dev" itself.
bool cameraSourceAccepted(const std::string& source) {
    if (source.rfind(kLavfiPrefix, 0) == 0) return source.size() > std::strlen(kLavfiPrefix);
    const std::filesystem::path p(source);
    return p.parent_path() == "/dev" && isVideoNodeName(p.filename().string());
}

std::vector<CameraInfo> scanVideoNodes(const std::string& folder) {
    std::vector<CameraInfo> found;
    std::error_code error;
    // A folder that cannot be opened gives an empty range through `error`, hence an empty list.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string file = entry.path().filename().string();
        if (!isVideoNodeName(file)) continue;
        std::string name;
        if (queryNode(entry.path().string(), &name)) found.push_back({entry.path().string(), name});
    }
    // Putting shorter paths first keeps the numbers in order: "/dev/video2" comes before
    // "/dev/video10", which plain text order would reverse.
    std::sort(found.begin(), found.end(), [](const CameraInfo& a, const CameraInfo& b) {
        return a.source.size() != b.source.size() ? a.source.size() < b.source.size()
                                                  : a.source < b.source;
    });
    return found;
}

std::vector<CameraInfo> listCameras() {
    const char* chosen = std::getenv("DAUBERY_VIDEO_IN");
    if (!chosen || !*chosen) return scanVideoNodes("/dev");
    const std::string source = chosen;
    // "none" needs no case of its own: it is not an accepted source and ends here with an empty
    // list.
    if (!cameraSourceAccepted(source)) return {};
    if (source.rfind(kLavfiPrefix, 0) == 0) return {{source, "Test Camera"}};
    std::string name;
    if (!queryNode(source, &name)) return {};
    return {{source, name}};
}

bool cameraInUseElsewhere(const std::string& source) {
    if (source.rfind(kLavfiPrefix, 0) == 0) return false;
    const int fd = ::open(source.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    // Other failures, such as a missing node, count as not busy and come to light when the stream
    // is opened.
    return errno == EBUSY;
}

// Owns the whole decoding chain. CameraStream::open fills it step by step and may return between
// steps; the destructor then releases what exists, as these free functions accept null pointers.
struct CameraStream::State {
    AVFormatContext* format = nullptr;
    AVCodecContext* decoder = nullptr;
    SwsContext* scaler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    int width = 0, height = 0;
    SurfaceRef picture;

    ~State() {
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&decoder);
        avformat_close_input(&format);
    }

    // Scales the decoded frame into `picture`, whatever size and pixel format the source
    // delivered. The cached context is reused while the parameters stay the same and rebuilt when
    // they change, so a source that switches size midway still fits the surface.
    bool toPicture() {
        scaler = sws_getCachedContext(scaler, frame->width, frame->height,
                                      AVPixelFormat(frame->format), width, height, AV_PIX_FMT_ARGB,
                                      SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!scaler) return false;
        uint8_t* planes[4] = {picture->data(), nullptr, nullptr, nullptr};
        int strides[4] = {int(picture->rowBytes()), 0, 0, 0};
        sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
        return true;
    }
};

CameraStream::CameraStream(std::unique_ptr<State> state) : state_(std::move(state)) {}
CameraStream::~CameraStream() = default;
int CameraStream::width() const { return state_->width; }
int CameraStream::height() const { return state_->height; }

Status CameraStream::open(const std::string& source, int width, int height, int framesPerSecond,
                          std::unique_ptr<CameraStream>* out) {
    out->reset();
    // (width | height) & 1 is set when either side is odd: 640 | 481 ends in a 1 bit, so 640x481
    // is refused.
    if (width <= 0 || height <= 0 || (width | height) & 1 || width > 4096 || height > 4096 ||
        framesPerSecond <= 0 || framesPerSecond > 120)
        return kStatusParam;
    if (!cameraSourceAccepted(source)) return kCameraUnavailable;
    registerDevices();
    auto state = std::make_unique<State>();
    state->width = width;
    state->height = height;
    AVDictionary* options = nullptr;
    const AVInputFormat* input = nullptr;
    std::string url;
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    if (source.rfind(kLavfiPrefix, 0) == 0) {
        input = av_find_input_format("lavfi");
        url = source.substr(std::strlen(kLavfiPrefix));
        // A bare source name gets the size and rate asked for.
        if (url.find_first_of("=,;[") == std::string::npos)
            url += "=size=" + size + ":rate=" + std::to_string(framesPerSecond);
    } else {
        if (cameraInUseElsewhere(source)) return kCameraBusy;
        input = av_find_input_format("video4linux2");
        url = source;
        av_dict_set(&options, "video_size", size.c_str(), 0);
        av_dict_set(&options, "framerate", std::to_string(framesPerSecond).c_str(), 0);
    }
    if (!input) return kCameraUnavailable;
    state->format = avformat_alloc_context();
    if (!state->format) return kStatusMemory;
    // Set before the open, which is why the context is allocated by hand. It lets av_read_frame
    // answer AVERROR(EAGAIN) instead of waiting for the device, and read() turns that into 1.
    if (source.rfind(kLavfiPrefix, 0) != 0) state->format->flags |= AVFMT_FLAG_NONBLOCK;
    const int opened = avformat_open_input(&state->format, url.c_str(), input, &options);
    // avformat_open_input leaves the options it did not use in the dictionary, so it is freed on
    // success and failure alike.
    av_dict_free(&options);
    if (opened < 0) {
        state->format = nullptr; // freed by the failed open
        return opened == AVERROR(EBUSY) ? kCameraBusy : kCameraUnavailable;
    }
    if (avformat_find_stream_info(state->format, nullptr) < 0) return kCameraUnavailable;
    state->stream = av_find_best_stream(state->format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (state->stream < 0) return kCameraUnavailable;
    const AVCodecParameters* par = state->format->streams[state->stream]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    if (!codec) return kCameraUnavailable;
    state->decoder = avcodec_alloc_context3(codec);
    state->packet = av_packet_alloc();
    state->frame = av_frame_alloc();
    if (!state->decoder || !state->packet || !state->frame) return kStatusMemory;
    if (avcodec_parameters_to_context(state->decoder, par) < 0 ||
        avcodec_open2(state->decoder, codec, nullptr) < 0)
        return kCameraUnavailable;
    // One surface serves the whole stream, so a caller that wants to keep a picture must copy it
    // before the next read().
    state->picture = Surface::create(width, height, 32);
    if (!state->picture) return kStatusMemory;
    out->reset(new CameraStream(std::move(state)));
    return kStatusOK;
}

Status CameraStream::read(SurfaceRef* out) {
    State& s = *state_;
    // Asks the decoder first and feeds it a packet just when it wants more, so a packet that
    // yields several pictures gives them up one per call. The loop ends when a picture is ready,
    // the device has no data yet or a step fails.
    for (;;) {
        const int got = avcodec_receive_frame(s.decoder, s.frame);
        if (got == 0) {
            const bool ok = s.toPicture();
            av_frame_unref(s.frame);
            if (!ok) return kCameraUnavailable;
            *out = s.picture;
            return kStatusOK;
        }
        if (got != AVERROR(EAGAIN)) return kCameraUnavailable;
        const int read = av_read_frame(s.format, s.packet);
        if (read == AVERROR(EAGAIN)) return 1;
        if (read < 0) return kCameraUnavailable;
        // Packets of other streams are not decoded, but still have to be unreferenced below.
        const bool ours = s.packet->stream_index == s.stream;
        const int sent = ours ? avcodec_send_packet(s.decoder, s.packet) : 0;
        av_packet_unref(s.packet);
        if (sent < 0 && sent != AVERROR(EAGAIN)) return kCameraUnavailable;
    }
}

} // namespace plat
