#pragma once
// The drawn dialog in which the child says when the show leaves a slide:
// after a number of seconds typed in its field (0.1 to 99.9, with up and
// down buttons), or on a click, a key, the end of the slide's talking, the
// end of its sounds, or at once; and whether every slide takes the same.
// It changes nothing itself: its owner reads the answer after the reply.

#include "interface/slideshows/RSlideShowDocument.h"
#include "shell/dialogs/RDlgTextBase.h"

#include <cstdint>

namespace Pictorion {

class RDlgTiming final : public RDlgTextBase {
  public:
    static constexpr int16_t kDialogImage = 17000;
    static constexpr int16_t kFieldImage = 17006;
    static constexpr int16_t kButtons = 1889;
    // The "after some seconds" choice: the field takes keys while it is on.
    static constexpr int16_t kSecondsChoice = 17002;
    static constexpr uint16_t kFieldLength = 4;
    static constexpr int16_t kFieldRaise = 4;
    // The button messages.
    static constexpr uint32_t kMsgAfterInterval = 1407, kMsgOnClick = 1408, kMsgOnKey = 1409,
                              kMsgAfterSpeech = 1411, kMsgAfterSounds = 1470, kMsgAtOnce = 1413,
                              kMsgUp = 1410, kMsgDown = 1412, kMsgApplyToAll = 1462;
    static constexpr float kDefaultInterval = 7.0f;
    static constexpr float kShortest = 0.1f;
    static constexpr float kLongest = 99.9f;

    RDlgTiming(CListener* owner, uint32_t replyId);
    ~RDlgTiming() override;

    // Layout "TimerSettings" for the slide: its interval in the field, its
    // advance choice on. 0, or 1 without a slide or when the layout cannot
    // be opened.
    int16_t Open(const SlideSettings* slide);
    using RDlgBase::Open;

    void ListenToMessage(RMessage& message, int value) override;
    int16_t KeyDown(wkxKeyWord key) override;
    int16_t TextInput(int8_t character, const uint16_t* text, uint8_t count) override;
    void Idle(uint32_t now) override;
    int16_t MouseUp(int16_t button, int32_t point) override;
    int16_t LoadButtons() override;

    // ---- the answer ----
    float Interval() const { return interval_; }
    uint8_t AdvanceMode() const { return mode_; }
    bool ApplyToAll() const { return applyToAll_ != 0; }
    float ShownInterval() const { return shown_; }
    // The field's value: its first 4 bytes read as a number, 7.0 without
    // a field or text.
    float ReadInterval() const;
    // "%2.1f" of the value into the field; exactly 0 empties it.
    void ShowInterval(float value);
    // Whether the seconds choice is on (the field takes keys).
    bool SecondsChosen() const;

  private:
    void choose(uint8_t mode);
    void accept();
    std::string fieldHead() const;

    SlideSettings slide_{};
    bool hasSlide_ = false;
    int16_t box_ = 0;
    float interval_ = kDefaultInterval;
    uint8_t mode_ = 0;
    float shown_ = 0;
    int16_t applyToAll_ = 0;
    dcRect parts_[kMaxParts] = {};
    dcRect fieldParts_[kMaxParts] = {};
};

} // namespace Pictorion
