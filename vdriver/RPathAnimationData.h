#pragma once
// The path of an animated page object: relative steps walked one per timer
// tick (or by elapsed time), with loop and ping-pong, and its resource
// "tPTH" in the picture file.

#include "platform/gfx/Geometry.h"
#include "vdriver/PictureServices.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Pictorion {

// Milliseconds per step, for the playback timer and the walk by time.
constexpr uint32_t kPathFrameInterval = 50;
constexpr uint32_t kPathResourceType = 0x74505448; // "tPTH"
// Object type, object id and step count; then the steps; then two flags.
constexpr uint32_t kPathResourceFixed = 14;

class RPathAnimationData {
  public:
    // Steps are packed points: the move from one path point to the next.
    RPathAnimationData(std::vector<int32_t> steps, bool pingPong, bool loop);
    RPathAnimationData(const RPathAnimationData& other);
    RPathAnimationData& operator=(const RPathAnimationData&) = delete;
    ~RPathAnimationData() = default;

    static std::unique_ptr<RPathAnimationData> Clone(const RPathAnimationData* data);

    void SetPageObject(RPageObjectView* object) { pageObject_ = object; }
    RPageObjectView* GetPageObject() const { return pageObject_; }
    // Tells the page object when the flag changes; that notice's answer, 0
    // when unchanged.
    int32_t SetLoop(bool loop);
    bool GetLoop() const { return loop_; }
    // A switched-off path stays with its object but does not play. Not
    // stored in the picture file.
    bool IsDisabled() const { return disabled_; }
    void SetDisabled(bool disabled) { disabled_ = disabled; }
    bool GetPingPong() const { return pingPong_; }
    const std::vector<int32_t>& GetSteps() const { return steps_; }
    // The move back to the start, as a packed point.
    int32_t GetTravelledOffset() const;
    uint32_t GetDuration() const { return uint32_t(steps_.size()) * kPathFrameInterval; }
    // (0, 0), then each running sum of the steps; empty for no steps.
    std::vector<plat::PixelPoint> CreatePath() const;

    void Reset();
    // The packed move of one tick; reachedEnd tells whether an end of the
    // path was reached.
    int32_t NextStep(bool* reachedEnd);
    // Where the object stands after `milliseconds`, as a packed offset from
    // the start (or from the end, walking backwards).
    void PositionAt(uint32_t milliseconds, bool backwards, int32_t* offset, bool* reachedEnd) const;

  private:
    RPageObjectView* pageObject_ = nullptr;
    std::vector<int32_t> steps_;
    uint32_t position_ = 0;
    int16_t travelledX_ = 0;
    int16_t travelledY_ = 0;
    bool loop_;
    bool pingPong_;
    bool reverse_ = false;
    bool firstStep_ = true;
    bool disabled_ = false;
};

// Stores the record as resource "tPTH" of the id in the picture file; 1
// when the bytes cannot be built, else the file's answer.
int32_t WritePathResource(const RPathAnimationData& data, RPictureFileView& file, int16_t id,
                          uint32_t objectType, int16_t objectId);
// The record stored under the id, with the object's type and id; null for
// a missing or malformed resource.
std::unique_ptr<RPathAnimationData> ReadPathResource(RPictureFileView& file, int16_t id,
                                                     uint32_t* objectType, int16_t* objectId);

// The resource's bytes, and the record they hold (null when malformed).
std::vector<uint8_t> EncodePathResource(const RPathAnimationData& data, uint32_t objectType,
                                        int16_t objectId);
std::unique_ptr<RPathAnimationData> DecodePathResource(const uint8_t* bytes, size_t length,
                                                       uint32_t* objectType, int16_t* objectId);

} // namespace Pictorion
