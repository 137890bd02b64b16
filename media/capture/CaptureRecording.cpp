/*
 * Writes camera pictures into a movie as they arrive, while the sound gathers in memory until the
 * end. begin opens the writer; addPicture scales and queues a picture, and writes it once its end
 * is known and lies at least kCutMs back; finish writes what remains up to the cut and hands over
 * the sound. An open writer_ marks a recording in progress: without one, nothing is added and
 * abandon leaves the file alone.
 */
#include "media/capture/CaptureRecording.h"

#include "platform/image/ImageScale.h"
#include "platform/movie/MovieFileWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Pictorion {

CaptureRecording::CaptureRecording() = default;
CaptureRecording::~CaptureRecording() { abandon(); }

plat::Status CaptureRecording::begin(const std::string& path) {
    abandon();
    plat::MovieFileSettings settings;
    settings.width = kWidth;
    settings.height = kHeight;
    settings.form = plat::MovieFileForm::mov;
    const plat::Status status = plat::MovieFileWriter::create(path, settings, &writer_);
    if (status != plat::kStatusOK) {
        writer_.reset();
        return status;
    }
    path_ = path;
    written_ = 0;
    lastUnit_ = -1;
    failure_ = 0;
    return plat::kStatusOK;
}

plat::Status CaptureRecording::addPicture(const plat::Surface& picture, int64_t ms) {
    if (!writer_) return plat::kStatusParam;
    if (picture.depth() != 32) return plat::kStatusParam;
    // Two times within one movie unit count as the same: 0 ms and 1 ms both give unit 0, so the
    // second picture is dropped.
    if (!pending_.empty() && MovieUnits(ms) <= MovieUnits(pending_.back().ms)) return plat::kStatusOK;
    plat::SurfaceRef copy = plat::Surface::create(kWidth, kHeight, 32);
    if (!copy) return plat::kStatusMemory;
    if (picture.width() == kWidth && picture.height() == kHeight) {
        for (int y = 0; y < kHeight; ++y) std::memcpy(copy->row(y), picture.row(y), size_t(kWidth) * 4);
    } else {
        plat::ScaleOptions replace;
        replace.over = false;
        plat::drawScaled(picture, *copy, copy->bounds(), copy->bounds(), replace);
    }
    pending_.push_back({std::move(copy), ms});
    // Everything that ends more than the cut before now is safe to write.
    while (pending_.size() >= 2 && pending_[1].ms <= ms - kCutMs) {
        // A picture lasts until the next one starts. With pictures at 0, 100 and 600 ms, the one
        // at 600 releases the first, as 100 <= 600 - 500.
        const plat::Status status = write(pending_[0], pending_[1].ms);
        pending_.pop_front();
        if (status != plat::kStatusOK) return status;
    }
    return failure_;
}

void CaptureRecording::addSound(const float* stereo, size_t frames) {
    if (!writer_ || !stereo) return;
    sound_.insert(sound_.end(), stereo, stereo + frames * 2);
}

plat::Status CaptureRecording::write(const Pending& p, int64_t endMs) {
    const int64_t start = MovieUnits(p.ms);
    const int64_t end = MovieUnits(endMs);
    if (end <= start || start <= lastUnit_) return plat::kStatusOK;
    const plat::Status status = writer_->addPicture(*p.picture, start, end - start);
    if (status != plat::kStatusOK) {
        // Kept so that later addPicture calls report it and finish, which ignores this return
        // value, gives the movie up.
        failure_ = status;
        return status;
    }
    lastUnit_ = start;
    ++written_;
    return plat::kStatusOK;
}

plat::Status CaptureRecording::finish(int64_t ms, int64_t* keptMs) {
    if (keptMs) *keptMs = 0;
    if (!writer_) return plat::kStatusParam;
    // 3200 ms keeps 2700; 400 ms is kept whole.
    const int64_t kept = ms > kCutMs ? ms - kCutMs : ms;
    while (!pending_.empty()) {
        const Pending p = pending_.front();
        pending_.pop_front();
        if (p.ms >= kept) continue;
        const int64_t next = pending_.empty() ? kept : std::min(pending_.front().ms, kept);
        write(p, next);
    }
    if (failure_ != 0 || written_ == 0) {
        const plat::Status status = failure_ ? failure_ : plat::kStatusParam;
        abandon();
        return status;
    }
    // 2700 ms make 119070 frames, so 238140 floats. Shorter sound is not padded.
    const size_t frames = size_t(kept) * kSoundRate / 1000;
    if (sound_.size() > frames * 2) sound_.resize(frames * 2);
    const plat::Status status = writer_->finish(sound_);
    // Let go before either return, so a later abandon or the destructor doesn't remove the
    // finished movie.
    writer_.reset();
    sound_.clear();
    if (status != plat::kStatusOK) {
        std::remove(path_.c_str());
        return status;
    }
    if (keptMs) *keptMs = kept;
    return plat::kStatusOK;
}

void CaptureRecording::abandon() {
    pending_.clear();
    sound_.clear();
    if (!writer_) return;
    writer_.reset();
    std::remove(path_.c_str());
}

} // namespace Pictorion
