#pragma once
// The drawn dialog in which the child picks the background colour of the
// current slide show: colour buttons that send 1000 with their index, a
// swatch that shows the picked colour, and OK to set it (cancel keeps the
// slide show's background as it was).

#include "shell/dialogs/RDlgBase.h"

namespace Pictorion {

class RSlideShowDocument;

class RPickBgColorDlg final : public RDlgBase {
  public:
    static constexpr int16_t kDialogImage = 7700;
    static constexpr int16_t kSwatchImage = 7734;
    static constexpr uint32_t kSwatchFlags = 0xC00000;
    static constexpr uint32_t kMsgColorPicked = 1000;

    RPickBgColorDlg(CListener* owner, uint32_t replyId);
    ~RPickBgColorDlg() override;

    // Layout "RPickBgColorDlg", starting from the document's colour; 0, or
    // 1 when the layout cannot be opened.
    int16_t Open(RSlideShowDocument* document);
    using RDlgBase::Open;

    void ListenToMessage(RMessage& message, int value) override;
    int16_t KeyDown(wkxKeyWord key) override;
    int16_t TextInput(int8_t character, const uint16_t* text, uint8_t count) override;

    int16_t Answer() const { return answer_; }
    int16_t ColorIndex() const { return colorIndex_; }
    RSlideShowDocument* Document() const { return document_; }
    int16_t SwatchId() const { return swatch_; }
    const dcRect& SwatchRect() const { return swatchRect_; }

  private:
    static void drawSwatch(vObject* sprite);
    void redrawSwatch();

    RSlideShowDocument* document_ = nullptr;
    int16_t colorIndex_ = 0;
    int16_t swatch_ = 0;
    dcRect swatchRect_{};
    int16_t answer_ = kDlgCancel;
    dcRect parts_[kMaxParts] = {};
};

} // namespace Pictorion
