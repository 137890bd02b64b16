// The movie writer over the movie layer's file writer: pictures encoded as
// they come into a scratch movie (a segment's are held until its end, to
// be repeated), sounds decoded and mixed as they come (their files are
// often temporary), the scratch movie finished and put in place at the end.
#include "media/export/RMovieComponent.h"

#include "documents/prefs/RUserFile.h"
#include "framework/files/filePath.h"
#include "framework/files/files.h"
#include "platform/gfx/Surface.h"
#include "platform/movie/MovieFileWriter.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace Pictorion {

namespace {

// A frame's length when none is given: 40 units of 1/600 s.
constexpr uint32_t kDefaultFrameMs = 66;
constexpr int64_t kDefaultFrameTime = 40;
// The longest sound mixed in, in frames (about 25 minutes).
constexpr size_t kMaxSoundFrames = size_t(1) << 26;

bool SameWord(const std::string& a, const char* b) {
    if (a.size() != std::strlen(b)) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(uint8_t(a[i])) != std::tolower(uint8_t(b[i]))) return false;
    return true;
}

uint32_t UserCodec() {
    const plat::ValueRef value = RUserFile().CopyUserValue("Export Bitmap Codec Type");
    if (!value) return 0;
    if (auto number = value->asInteger()) return uint32_t(*number);
    if (auto text = value->asUTF8(); text && text->size() == 4)
        return uint32_t(uint8_t((*text)[0])) << 24 | uint32_t(uint8_t((*text)[1])) << 16 |
               uint32_t(uint8_t((*text)[2])) << 8 | uint8_t((*text)[3]);
    return 0;
}

std::string UserQuality() {
    const plat::ValueRef value = RUserFile().CopyUserValue("Export Bitmap Codec Quality");
    auto text = value ? value->asUTF8() : std::nullopt;
    return text ? *text : std::string();
}

} // namespace

uint32_t ExportCodecType(uint32_t value) {
    return value == 0 ? kCodecH264 : value;
}

int32_t ExportCodecQuality(const std::string& word) {
    const struct {
        const char* word;
        int32_t quality;
    } kWords[] = {{"Normal", 512}, {"High", 768}, {"Max", 1023}, {"Lossless", 1024}};
    for (const auto& w : kWords)
        if (SameWord(word, w.word)) return w.quality;
    return 768;
}

RMovieComponent::RMovieComponent(dcPoint topLeft, dcPoint bottomRight)
    : RMovieComponent(topLeft, bottomRight, ExportCodecType(UserCodec()),
                      ExportCodecQuality(UserQuality())) {}

RMovieComponent::RMovieComponent(dcPoint topLeft, dcPoint bottomRight, uint32_t codec,
                                 int32_t quality)
    : width_(int16_t(bottomRight.x - topLeft.x)), height_(int16_t(bottomRight.y - topLeft.y)),
      codec_(ExportCodecType(codec)), quality_(quality) {}

RMovieComponent::~RMovieComponent() {
    writer_.reset();
    if (!scratch_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(scratch_, ignored);
    }
}

uint32_t RMovieComponent::LengthMs() const {
    return writer_ ? uint32_t(writer_->end() * 1000 / plat::kMovieTimeScale) : 0;
}

int32_t RMovieComponent::ensureWriter() {
    if (writer_) return 0;
    if (failed_) return failed_;
    // The encoder takes even sides only: an odd last row or column is left
    // out.
    plat::MovieFileSettings settings;
    settings.width = width_ & ~1;
    settings.height = height_ & ~1;
    settings.codec = codec_ == kCodecJPEG ? plat::MovieFileCodec::jpeg : plat::MovieFileCodec::h264;
    settings.quality = quality_;
    // The scratch is MPEG-4, the one form whose muxer keeps a poster; it
    // is copied into the wanted form at the end.
    settings.form = plat::MovieFileForm::mp4;
    if (settings.width <= 0 || settings.height <= 0) return failed_ = kMovieBadArguments;
    fileSpec scratch;
    if (fileMakeTempFile(&scratch) != 0) return failed_ = kMovieFailed;
    scratch_ = scratch.path();
    if (plat::MovieFileWriter::create(scratch_, settings, &writer_) != plat::kStatusOK)
        return failed_ = kMovieFailed;
    if (poster_ && writer_->setPoster(*poster_) != plat::kStatusOK) return failed_ = kMovieFailed;
    return 0;
}

std::shared_ptr<plat::Surface> RMovieComponent::fitted(const plat::Surface& picture) const {
    // Narrower or lower than the movie: at its own size at the top left;
    // wider or taller: scaled to the movie on that axis.
    const int width = width_ & ~1, height = height_ & ~1;
    auto out = plat::Surface::create(width, height, 32);
    if (!out) return nullptr;
    const int w = std::min(picture.width(), width), h = std::min(picture.height(), height);
    for (int y = 0; y < h; ++y) {
        const int sy = picture.height() > height ? int(int64_t(y) * picture.height() / height) : y;
        const uint32_t* from = reinterpret_cast<const uint32_t*>(picture.row(sy));
        uint32_t* to = reinterpret_cast<uint32_t*>(out->row(y));
        for (int x = 0; x < w; ++x)
            to[x] = from[picture.width() > width ? int(int64_t(x) * picture.width() / width) : x];
    }
    return out;
}

int32_t RMovieComponent::placeFrame(const plat::Surface& picture, int64_t start, int64_t length) {
    if (int32_t status = ensureWriter()) return status;
    const plat::Status s = writer_->addPicture(picture, std::max(start, writer_->end()), length);
    return s == plat::kStatusOK ? 0 : kMovieFailed;
}

int32_t RMovieComponent::AddFrame(const plat::Surface& picture, bool poster,
                                  const MovieTimeRange& range) {
    if (picture.depth() != 32 || picture.width() <= 0) return kMoviePictureUnusable;
    auto frame = fitted(picture);
    if (!frame) return kMoviePictureUnusable;
    if (poster) {
        // Stands for the movie in players; it takes no time of its own.
        poster_ = frame;
        if (writer_) return kMovieFailed;
        return 0;
    }
    const uint32_t durationMs = range.flags & kRangeDuration ? range.duration : kDefaultFrameMs;
    if (IsInSegment()) {
        if (segment_.empty()) {
            segmentWidth_ = picture.width();
            segmentHeight_ = picture.height();
        } else if (picture.width() != segmentWidth_ || picture.height() != segmentHeight_) {
            return kMovieMismatch;
        }
        segment_.push_back({frame, durationMs});
        return 0;
    }
    const int64_t length = range.flags & kRangeDuration
                               ? std::max<int64_t>(1, MovieTime(range.duration))
                               : kDefaultFrameTime;
    return placeFrame(*frame, MovieTime(range.flags & kRangeInsertAt ? range.insertAt : 0), length);
}

int32_t RMovieComponent::EndSegment(const MovieTimeRange& range) {
    if (nesting_ == 0) return 1;
    if (--nesting_ > 0) return 0;
    std::vector<Frame> frames = std::move(segment_);
    segment_.clear();
    if (frames.empty()) return 0;
    const int64_t start = MovieTime(range.flags & kRangeInsertAt ? range.insertAt : 0);
    uint32_t own = 0;
    for (const Frame& f : frames)
        own += f.durationMs;
    const int64_t end = start + MovieTime(range.flags & kRangeDuration ? range.duration : own);
    // The frames again and again, from the insertion point, the last one
    // cut to fit.
    int64_t at = start;
    uint32_t elapsed = 0;
    for (size_t i = 0; at < end; i = (i + 1) % frames.size()) {
        elapsed += std::max<uint32_t>(frames[i].durationMs, 1);
        const int64_t next = std::min(end, start + MovieTime(elapsed));
        if (next > at)
            if (int32_t status = placeFrame(*frames[i].picture, at, next - at)) return status;
        at = std::max(at, next);
    }
    return 0;
}

int32_t RMovieComponent::AddSoundFile(const fileSpec& file, const MovieTimeRange& range) {
    if (!file.isValid()) return kMovieBadArguments;
    if (file.exists() != 0) return kMovieFileMissing;
    std::vector<float> decoded;
    if (plat::readMovieSound(file.path(), kMaxSoundFrames, &decoded) != plat::kStatusOK)
        return kMovieFailed;
    const auto frameOf = [](uint32_t ms) {
        return size_t(uint64_t(ms) * plat::kMovieSoundRate / 1000);
    };
    const size_t own = decoded.size() / 2;
    const size_t from = range.flags & kRangeStart ? std::min(own, frameOf(range.start)) : 0;
    if (from >= own) return 0;
    const size_t wanted = range.flags & kRangeDuration ? frameOf(range.duration) : own - from;
    const size_t at = range.flags & kRangeInsertAt ? frameOf(range.insertAt) : 0;
    const float volume = range.flags & kRangeVolume ? std::clamp(range.volume, -1.0f, 1.0f) : 1.0f;
    if (at + wanted > kMaxSoundFrames) return kMovieFailed;
    if (sound_.size() < (at + wanted) * 2) sound_.resize((at + wanted) * 2, 0.0f);
    // Repeated from its start point until the wanted length is filled.
    for (size_t i = 0; i < wanted; ++i) {
        const size_t source = from + i % (own - from);
        for (int c = 0; c < 2; ++c)
            sound_[(at + i) * 2 + c] += decoded[source * 2 + c] * volume;
    }
    return 0;
}

int32_t RMovieComponent::WriteToFile(const fileSpec& file, int16_t form) {
    if (!file.isValid()) return kMovieBadArguments;
    if (file.exists() != 0) return kMovieFileMissing;
    if (int32_t status = ensureWriter()) return status;
    // The sound as long as the pictures, summed and clamped.
    const size_t frames = size_t(writer_->end() * plat::kMovieSoundRate / plat::kMovieTimeScale);
    std::vector<float> sound = sound_;
    sound.resize(frames * 2, 0.0f);
    for (float& s : sound)
        s = std::clamp(s, -1.0f, 1.0f);
    const plat::Status finished = writer_->finish(sound);
    writer_.reset();
    if (finished != plat::kStatusOK) return kMovieFailed;
    const plat::MovieFileForm wanted =
        form == 1 ? plat::MovieFileForm::mp4 : plat::MovieFileForm::mov;
    if (plat::remuxMovie(scratch_, file.path(), wanted) != plat::kStatusOK) return kMovieFailed;
    return 0;
}

} // namespace Pictorion
