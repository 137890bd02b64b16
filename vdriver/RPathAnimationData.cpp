/*
 * Walks a page object along a list of relative moves and converts that list to and from its
 * big-endian resource. Playback by tick keeps its place in the object and hands out one move per
 * call, while the walk by time computes an offset from the steps alone and changes nothing.
 * Writing encodes the steps and flags into bytes for the picture file; reading checks the bytes
 * and builds a new record, which has no page object until one is set.
 */
#include "vdriver/RPathAnimationData.h"

#include "vdriver/packedPoint.h"

#include <algorithm>
#include <cstdlib>

namespace Pictorion {

namespace {

void put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
    put16(b, uint16_t(v >> 16));
    put16(b, uint16_t(v));
}
uint16_t be16(const uint8_t* p) {
    return uint16_t(p[0] << 8 | p[1]);
}
uint32_t be32(const uint8_t* p) {
    return uint32_t(be16(p)) << 16 | be16(p + 2);
}

// Each coordinate is negated by itself; negating the packed word as one number would carry from
// one half into the other.
int32_t negate(int32_t step) {
    return PackPoint(int16_t(-PackedX(step)), int16_t(-PackedY(step)));
}

} // namespace

RPathAnimationData::RPathAnimationData(std::vector<int32_t> steps, bool pingPong, bool loop)
    : steps_(std::move(steps)), loop_(loop), pingPong_(pingPong) {}

// The walk's state is left at its defaults, so a copy starts from the beginning even when the
// source is halfway. The page object pointer is shared, not owned.
RPathAnimationData::RPathAnimationData(const RPathAnimationData& other)
    : pageObject_(other.pageObject_), steps_(other.steps_), loop_(other.loop_),
      pingPong_(other.pingPong_), disabled_(other.disabled_) {}

std::unique_ptr<RPathAnimationData> RPathAnimationData::Clone(const RPathAnimationData* data) {
    return data ? std::make_unique<RPathAnimationData>(*data) : nullptr;
}

int32_t RPathAnimationData::SetLoop(bool loop) {
    if (loop == loop_) return 0;
    // The notice goes out before the flag is stored, so a page object that asks GetLoop during
    // Changed still sees the old value.
    int32_t answer = pageObject_ ? pageObject_->Changed(1, 0) : 0;
    loop_ = loop;
    return answer;
}

int32_t RPathAnimationData::GetTravelledOffset() const {
    return PackPoint(travelledX_, travelledY_);
}

// The result has one point more than there are steps: (5, 0) and (0, 3) give (0, 0), (5, 0), (5,
// 3).
std::vector<plat::PixelPoint> RPathAnimationData::CreatePath() const {
    std::vector<plat::PixelPoint> path;
    if (steps_.empty()) return path;
    plat::PixelPoint at{0, 0};
    path.push_back(at);
    for (int32_t step : steps_) {
        at.x += PackedX(step);
        at.y += PackedY(step);
        path.push_back(at);
    }
    return path;
}

// Needed to replay a path that ran off its end. It only clears the state; the page object is not
// moved back.
void RPathAnimationData::Reset() {
    position_ = 0;
    travelledX_ = travelledY_ = 0;
    reverse_ = false;
    firstStep_ = true;
}

// One tick: the step under the position (negated while walking back) is
// the move, and the travelled offset keeps the way back to the start. At an
// end, ping-pong turns round on the same step, a loop goes back to the
// start with one jump, and otherwise the walk runs off the end and stops.
int32_t RPathAnimationData::NextStep(bool* reachedEnd) {
    if (reachedEnd) *reachedEnd = false;
    const uint32_t count = uint32_t(steps_.size());
    // A finished walk gives no move and reports no end, so the caller must note reachedEnd on the
    // last step itself.
    if (position_ >= count) return 0;
    // The jump back takes a call of its own and uses up no step. With two steps of (5, 0), the
    // third call returns (-10, 0) and the fourth the first step again. A closed path has nothing
    // to undo and goes straight on.
    if (loop_ && !pingPong_ && position_ == 0 && (travelledX_ || travelledY_)) {
        int32_t back = GetTravelledOffset();
        travelledX_ = travelledY_ = 0;
        return back;
    }
    int32_t step = reverse_ ? negate(steps_[position_]) : steps_[position_];
    // Subtracting keeps the sum pointing from the object to its start, ready to be used as a move.
    travelledX_ = int16_t(travelledX_ - PackedX(step));
    travelledY_ = int16_t(travelledY_ - PackedY(step));
    bool end = reverse_ ? position_ == 0 : position_ == count - 1;
    // The position stays put so that the last step is undone first: A, B, C is followed by -C, -B,
    // -A, then A again. Ping-pong takes precedence over the loop flag.
    if (pingPong_ && end && !firstStep_) {
        reverse_ = !reverse_;
    } else if (loop_ && !pingPong_ && position_ == count - 1) {
        position_ = 0;
    } else if (reverse_) {
        position_ = position_ == 0 ? count : position_ - 1; // off the start: stopped
    } else {
        ++position_;
    }
    firstStep_ = false;
    if (reachedEnd) *reachedEnd = end;
    return step;
}

// The steps walked by the time (at least the first) are summed.
void RPathAnimationData::PositionAt(uint32_t milliseconds, bool backwards, int32_t* offset,
                                    bool* reachedEnd) const {
    const uint32_t n = uint32_t(steps_.size());
    if (n == 0) {
        if (offset) *offset = 0;
        if (reachedEnd) *reachedEnd = true;
        return;
    }
    // Time past the path's end is capped, so count never exceeds n and the subtraction for walking
    // backwards cannot wrap. With 4 steps, 120 ms gives count 2.
    uint32_t count = std::min(n * kPathFrameInterval, milliseconds) / kPathFrameInterval;
    // Backwards, fewer steps are summed as time passes, but still from the first one, so the
    // offset is measured from the path's start.
    if (backwards) count = n - count;
    // At 0 ms the first step already counts.
    uint32_t summed = std::clamp<uint32_t>(count, 1, n);
    int x = 0, y = 0;
    for (uint32_t i = 0; i < summed; ++i) {
        x += PackedX(steps_[i]);
        y += PackedY(steps_[i]);
    }
    if (offset) *offset = PackPoint(int16_t(x), int16_t(y));
    if (reachedEnd) *reachedEnd = backwards ? summed == 1 : summed + 1 >= n;
}

// Layout: type at byte 0, id at 4, step count at 6, steps from 10 with x before y, then the loop
// and ping-pong words. Three steps make 26 bytes, with the flags at 22 and 24. The disabled flag
// is left out.
std::vector<uint8_t> EncodePathResource(const RPathAnimationData& data, uint32_t objectType,
                                        int16_t objectId) {
    const std::vector<int32_t>& steps = data.GetSteps();
    std::vector<uint8_t> bytes;
    bytes.reserve(kPathResourceFixed + 4 * steps.size());
    put32(bytes, objectType);
    put16(bytes, uint16_t(objectId));
    put32(bytes, uint32_t(steps.size()));
    for (int32_t step : steps) {
        put16(bytes, uint16_t(PackedX(step)));
        put16(bytes, uint16_t(PackedY(step)));
    }
    put16(bytes, data.GetLoop() ? 1 : 0);
    put16(bytes, data.GetPingPong() ? 1 : 0);
    return bytes;
}

std::unique_ptr<RPathAnimationData> DecodePathResource(const uint8_t* bytes, size_t length,
                                                       uint32_t* objectType, int16_t* objectId) {
    // The count occupies bytes 6 to 9 and must be present before it is read.
    if (!bytes || length <= 10) return nullptr;
    uint32_t n = be32(bytes + 6);
    // The 64-bit sum keeps a huge count from wrapping past the length check, and the check comes
    // before the vector is sized. Extra bytes at the end are accepted; a path of no steps is not.
    if (n == 0 || uint64_t(length) < kPathResourceFixed + 4 * uint64_t(n)) return nullptr;
    std::vector<int32_t> steps(n);
    const uint8_t* p = bytes + 10;
    for (uint32_t i = 0; i < n; ++i, p += 4)
        steps[i] = PackPoint(int16_t(be16(p)), int16_t(be16(p + 2)));
    bool loop = be16(p) != 0, pingPong = be16(p + 2) != 0;
    // The outputs are written only once the bytes have passed, so they keep their values on
    // failure.
    if (objectType) *objectType = be32(bytes);
    if (objectId) *objectId = int16_t(be16(bytes + 4));
    return std::make_unique<RPathAnimationData>(std::move(steps), pingPong, loop);
}

int32_t WritePathResource(const RPathAnimationData& data, RPictureFileView& file, int16_t id,
                          uint32_t objectType, int16_t objectId) {
    std::vector<uint8_t> bytes;
    try {
        bytes = EncodePathResource(data, objectType, objectId);
    } catch (const std::bad_alloc&) {
        return 1;
    }
    const int32_t noRect[2] = {};
    // With keepEntry false, an existing entry is recorded anew.
    return file.WriteWithHeader(id, kPathResourceType, noRect, 0, bytes.data(),
                                uint32_t(bytes.size()), false);
}

std::unique_ptr<RPathAnimationData> ReadPathResource(RPictureFileView& file, int16_t id,
                                                     uint32_t* objectType, int16_t* objectId) {
    int32_t rect[2] = {};
    int32_t value = 0;
    void* data = nullptr;
    uint32_t length = 0;
    if (file.ReadWithHeader(id, kPathResourceType, rect, &value, &data, &length) != 0) {
        // The buffer is released on failure too; if none was handed out, the pointer is still null
        // and free ignores it.
        std::free(data);
        return nullptr;
    }
    // The bytes came from the system allocator and go back to it.
    std::unique_ptr<void, decltype(&std::free)> owned(data, std::free);
    return DecodePathResource(static_cast<const uint8_t*>(data), length, objectType, objectId);
}

} // namespace Pictorion
