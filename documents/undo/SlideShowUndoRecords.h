#pragma once
// The undo records of the slide-show builder: a slide's time to the next
// slide, its transition, and the order and set of slides. They change
// nothing themselves: each application posts the values to restore to the
// application object, which hands them to the builder. Every posted value
// is a copy that travels with its message (the receiver owns it), so that
// the record may be applied again or deleted before the queue delivers it.

#include "documents/undo/UndoRecord.h"
#include "framework/events/RSender.h"

#include <cstdint>
#include <memory>

namespace Pictorion {

class CListener;

// The messages posted to the application object for the builder.
constexpr uint32_t kMsgSetSlideDuration = 2010;   // data: DurationData
constexpr uint32_t kMsgSetSlideTransition = 2011; // data: TransitionData
constexpr uint32_t kMsgSlidesRestored = 1447;     // data: PickerClipData (before)
constexpr uint32_t kMsgSlidesReapplied = 1448;    // data: PickerClipData (after)

// The undo action keys of the records.
constexpr uint32_t kSlideDurationAction = fourCC("pDUR");
constexpr uint32_t kSlideTransitionAction = fourCC("pTRA");
constexpr uint32_t kSlidesMovedAction = fourCC("pMPG");
constexpr uint32_t kSlidesPastedAction = fourCC("pPPG");
constexpr uint32_t kSlidesDeletedAction = fourCC("pDPG");

// A slide's time to the next slide, as the page keeps it.
class DurationData {
  public:
    DurationData(float duration, uint8_t advanceFlag, int32_t slideNumber)
        : duration_(duration), advanceFlag_(advanceFlag), slideNumber_(slideNumber) {}
    virtual ~DurationData() = default;

    float GetDuration() const { return duration_; }
    uint8_t GetAdvanceFlag() const { return advanceFlag_; }
    int32_t GetSlideNumber() const { return slideNumber_; }
    void SetValues(float duration, uint8_t advanceFlag) {
        duration_ = duration;
        advanceFlag_ = advanceFlag;
    }

  private:
    float duration_;
    uint8_t advanceFlag_;
    int32_t slideNumber_;
};

// A slide's two transition settings: the effect and its sound.
class TransitionData {
  public:
    TransitionData(int16_t firstSetting, int16_t secondSetting, int32_t slideNumber)
        : first_(firstSetting), second_(secondSetting), slideNumber_(slideNumber) {}
    virtual ~TransitionData() = default;

    int16_t GetFirstSetting() const { return first_; }
    int16_t GetSecondSetting() const { return second_; }
    int32_t GetSlideNumber() const { return slideNumber_; }
    void SetValues(int16_t first, int16_t second) {
        first_ = first;
        second_ = second;
    }

  private:
    int16_t first_;
    int16_t second_;
    int32_t slideNumber_;
};

// The data of the slides a move, paste or delete touched, as the builder's
// slide strip copies them. The builder supplies the concrete kind.
class PickerClipData {
  public:
    virtual ~PickerClipData() = default;
    // An independent copy.
    virtual std::unique_ptr<PickerClipData> Copy() const = 0;
};

// A slide show's project configuration: its slide entries and settings.
// The slide shows supply the concrete kind.
class RProjectConfiguration {
  public:
    // The most slides a project holds.
    static constexpr int16_t kMaxSlides = 96;
    virtual ~RProjectConfiguration() = default;
    // A new configuration on this one's path, with room for kMaxSlides
    // slides, filled from this one.
    virtual std::unique_ptr<RProjectConfiguration> Copy() const = 0;
};

class DurationToNextSlideUndoRecord : public UndoRecord, public RSender {
  public:
    static constexpr uint32_t kSenderId = fourCC("upir");
    // The slide's values before the change.
    DurationToNextSlideUndoRecord(float duration, uint8_t advanceFlag, int32_t slideNumber);
    ~DurationToNextSlideUndoRecord() override;

    // Posts the held values (2010) and holds the slide's present ones
    // instead: 0 and 0 when there is no document or no such slide.
    int16_t Apply() override;

    const DurationData& Current() const { return *current_; }
    // The copy of the last application; none before it.
    const DurationData* Posted() const { return posted_.get(); }

  private:
    std::unique_ptr<DurationData> current_;
    std::unique_ptr<DurationData> posted_;
};

class TransitionSlideUndoRecord : public UndoRecord, public RSender {
  public:
    static constexpr uint32_t kSenderId = fourCC("upir");
    TransitionSlideUndoRecord(int16_t firstSetting, int16_t secondSetting, int32_t slideNumber);
    ~TransitionSlideUndoRecord() override;

    // As the duration record, with the transition settings and 2011.
    int16_t Apply() override;

    const TransitionData& Current() const { return *current_; }
    const TransitionData* Posted() const { return posted_.get(); }

  private:
    std::unique_ptr<TransitionData> current_;
    std::unique_ptr<TransitionData> posted_;
};

class RPickerUndoRecord : public UndoRecord, public RSender {
  public:
    static constexpr uint32_t kSenderId = fourCC("upir");
    // Keeps copies of the slide data and of both configurations; the
    // action name is the maker's ("pMPG", "pPPG" or "pDPG").
    RPickerUndoRecord(const PickerClipData& slides, const RProjectConfiguration& before,
                      const RProjectConfiguration& after);
    ~RPickerUndoRecord() override;

    // Nothing without a document. Otherwise the document takes the before
    // configuration and 1447 is posted (state 1), or the after one and
    // 1448 (state 2); the state turns round.
    int16_t Apply() override;

    int16_t State() const { return state_; }

  private:
    int16_t state_ = 1;
    std::unique_ptr<PickerClipData> slides_;
    std::unique_ptr<RProjectConfiguration> before_;
    std::unique_ptr<RProjectConfiguration> after_;
};

} // namespace Pictorion
