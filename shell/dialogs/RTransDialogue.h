#pragma once
// The drawn dialog in which the child picks how a slide comes on in the
// show: a row of transition pictures (seven at a time) and a row of
// transition sounds (four at a time, "no sound" first), the chosen names
// under them, a preview that plays the choice onto the slide on the stage,
// and whether every slide takes the same. Picking a transition also picks
// its own sound. It changes nothing itself: its owner reads the answer.

#include "interface/slideshows/RSlideShowDocument.h"
#include "shell/dialogs/RDlgBase.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Pictorion {

class RTransDialogue final : public RDlgBase {
  public:
    static constexpr int16_t kDialogImage = 7000;
    // The places of the effect row's seven cells and the sound row's four,
    // the two labels' places, and the sprite the rows are drawn on.
    static constexpr int16_t kEffectCells = 7002;
    static constexpr int16_t kSoundCells = 7012;
    static constexpr int16_t kLabelPlaces = 7020;
    static constexpr int16_t kRowsImage = 7022;
    static constexpr int16_t kPreviewButton = 7030;
    static constexpr int kEffectsPerPage = 7;
    static constexpr int kSoundsPerPage = 4;
    // The pictures: effect r is 12000 + r; sound row 0 ("no sound") 12062,
    // sound row r 12031 + r, and one more above row 30.
    static constexpr int16_t kEffectPictures = 12000;
    static constexpr int16_t kNoSoundPicture = 12062;
    // The sound names, one for each button of the sound row, in the
    // builder's archive.
    static constexpr int16_t kSoundNamesList = 8500;
    static constexpr int16_t kNone = 30;
    static constexpr uint32_t kMsgEffect = 1500, kMsgSound = 1501, kMsgPreview = 1433,
                              kMsgApplyToAll = 1462;
    // The rows' arrows: effects back and on, sounds back and on.
    static constexpr uint32_t kMsgEffectsBack = 1502, kMsgEffectsOn = 1503,
                              kMsgSoundsBack = 1504, kMsgSoundsOn = 1505;
    // The sound the dialog plays as it opens and at each pick.
    static constexpr int16_t kPickSound = 7002;

    // Plays the choice onto the slide on the stage (the program's).
    using Previewer = std::function<void(const RTransDialogue& dialog)>;
    static Previewer SetPreviewer(Previewer previewer);

    RTransDialogue(CListener* owner, uint32_t replyId);
    ~RTransDialogue() override;

    // Layout "TransSound" for the slide: its transition and its sound
    // chosen and in view. 0, or 1 without a slide or when the layout
    // cannot be opened.
    int16_t Open(const SlideSettings* slide, int16_t slideNumber = 0);
    using RDlgBase::Open;

    void ListenToMessage(RMessage& message, int value) override;
    int16_t KeyDown(wkxKeyWord key) override;
    int16_t TextInput(int8_t character, const uint16_t* text, uint8_t count) override;
    int16_t MouseDown(int16_t button, int32_t point, int16_t doubleClick,
                      int32_t tripleClick) override;

    // The sound number of a row of the sound row and back.
    static int16_t SoundOfRow(int16_t row);
    static int16_t RowOfSound(int16_t sound);

    // Picks effect `row` (nothing without a name for it), and the sound of
    // the same number.
    void SelectEffect(int16_t row);
    // Picks the sound of `row` (nothing without a name for its number).
    void SelectSound(int16_t row);

    // ---- the answer and what shows ----
    int16_t Effect() const { return effect_; }
    int16_t Sound() const { return sound_; }
    // The effect and the sound a preview plays: a surprise (a number above
    // 30) becomes rand() % 30, drawn apart for each, the effect first.
    std::pair<int16_t, int16_t> PreviewChoice() const;
    bool ApplyToAll() const { return applyToAll_ != 0; }
    int16_t SlideNumber() const { return slideNumber_; }
    const SlideSettings& Slide() const { return slide_; }
    const std::string& EffectLabel() const { return effectLabel_; }
    const std::string& SoundLabel() const { return soundLabel_; }
    int16_t EffectTop() const { return effectTop_; }
    int16_t SoundTop() const { return soundTop_; }
    int16_t EffectCount() const { return int16_t(effectNames_.size()); }
    int16_t SoundRowCount() const { return soundRowCount_; }
    bool PreviewActive() const;

  private:
    static void drawRows(vObject* sprite);
    void draw() const;
    void redraw();
    void setPreviewActive(bool on);
    // The row's name, empty without one.
    std::string effectName(int16_t n) const;
    std::string soundName(int16_t n) const;

    SlideSettings slide_{};
    int16_t slideNumber_ = 0;
    int16_t effect_ = kNone;
    int16_t sound_ = kNone;
    int16_t applyToAll_ = 0;
    int16_t effectTop_ = 0;
    int16_t soundTop_ = 0;
    std::vector<std::string> effectNames_, soundNames_;
    // The sound row's length: the sound-name list's count.
    int16_t soundRowCount_ = 0;
    std::vector<void*> effectPictures_, soundPictures_;
    std::string effectLabel_, soundLabel_;
    dcRect effectCells_[kMaxParts] = {};
    dcRect soundCells_[kMaxParts] = {};
    dcRect labels_[kMaxParts] = {};
    int16_t effectCellCount_ = 0, soundCellCount_ = 0;
    int16_t rows_ = 0;
    uint32_t font_ = 0;
};

} // namespace Pictorion
