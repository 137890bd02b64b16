#pragma once
// The drawn dialog with a slide's two switches: play the slide's sounds,
// and read the slide's text aloud; and whether every slide takes the same.
// It changes nothing itself: its owner reads the answer after the reply.

#include "interface/slideshows/RSlideShowDocument.h"
#include "shell/dialogs/RDlgBase.h"

namespace Pictorion {

class RDlgToggle final : public RDlgBase {
  public:
    static constexpr int16_t kDialogImage = 7000;
    static constexpr int16_t kSoundsButton = 7001;
    static constexpr int16_t kReadAloudButton = 7005;
    static constexpr uint32_t kMsgSounds = 1415, kMsgReadAloud = 1416, kMsgApplyToAll = 1462;

    RDlgToggle(CListener* owner, uint32_t replyId);

    // Layout "SlideShow" for the slide, its switches as the slide has
    // them. 0, or 1 without a slide or when the layout cannot be opened.
    int16_t Open(const SlideSettings* slide);
    using RDlgBase::Open;

    void ListenToMessage(RMessage& message, int value) override;
    int16_t KeyDown(wkxKeyWord key) override;
    int16_t TextInput(int8_t character, const uint16_t* text, uint8_t count) override;

    bool PlaySounds() const { return playSounds_ != 0; }
    bool ReadAloud() const { return readAloud_ != 0; }
    bool ApplyToAll() const { return applyToAll_ != 0; }

  private:
    void switchOn(int16_t bitmapId);

    int16_t playSounds_ = 0;
    int16_t readAloud_ = 0;
    int16_t applyToAll_ = 0;
};

} // namespace Pictorion
