#pragma once
// The tool panels of a strip with mode buttons: the fill panel (solid,
// gradient and pattern fills, the strip of their tiles), the eraser panel
// (the rubber with its round or square shape and sizes, or the strip of
// the whole-picture erasers) and the mixer (the strip of the picture
// effects, or of the effect brushes, with sizes). Each keeps its choices
// per user ("FillPanel", "EraserPanel", "MixerPanel").

#include "panels/RToolPanel.h"
#include "panels/TrayPanelParts.h"

namespace Pictorion {

class REraser;

class RFillPanel : public RScrollToolPanel {
  public:
    struct tFillPanelSaveData {
        int16_t fillIndex; // 0 solid, 1 gradient, 2 pattern
        int16_t fillItem[3];
    };
    static constexpr const char* kSection = "FillPanel";
    static constexpr int16_t kButtons = 18300;
    // Its board and its strip's layout.
    static constexpr int16_t kBoard = 18046, kLayout = 18018;
    static constexpr uint32_t kSolid = 18300, kGradient = 18301, kPattern = 18302;

    explicit RFillPanel(IEaselView* easel);
    ~RFillPanel() override;

    int16_t Open() override;
    int16_t RestoreSettings() override;
    int16_t SaveSettings() override;
    void ListenToMessage(RMessage& message, int value) override;
    RToolPanelKind Kind() const override { return RToolPanelKind::Fill; }
    // The three fill buttons show the paint colour.
    int16_t FirstToolButton() const override { return 0; }
    int16_t LastToolButton() const override { return 2; }
    // The tiles of the current fill, from its first picture up to the
    // first one missing.
    void FillScroller() override;
    // A cell chosen: the fill pours that tile.
    void HandleChoice(int16_t n) override;

    // The fill of a fill button, its strip, and its last tile chosen;
    // nothing for the current button.
    void ChooseFill(uint32_t button);
    int16_t FillButton() const { return mFillButton; }
    const tFillPanelSaveData& State() const { return mState; }

  private:
    int16_t mFillButton = -1;
    int16_t mBitmapBase = -1;
    tFillPanelSaveData mState{};
    RTrayPanelArt mArt;
    REaselSwitches mSwitches;
};

class REraserPanel : public RScrollToolPanel {
  public:
    struct tEraserSaveData {
        int16_t mode;        // 18500 whole picture, 18501 the rubber
        int16_t size;        // 1-3
        int16_t shapeButton; // 18201 round, 18202 square
        int16_t item;        // the whole-picture eraser, 0-14
    };
    static constexpr const char* kSection = "EraserPanel";
    static constexpr uint32_t kWholeMode = 18500, kRubberMode = 18501;
    static constexpr uint32_t kRound = 18201, kSquare = 18202;
    static constexpr uint32_t kSizeMessage = 18200;
    static constexpr uint32_t kEnableMessage = 292;
    static constexpr int16_t kModeButtons = 18500;
    static constexpr int16_t kBoard = 18051, kLayout = 18024;
    static constexpr int16_t kShapeButtons = 18203;
    // The whole-picture erasers: the thirteen transitions, Vanish, then
    // the firecracker.
    static constexpr int16_t kFirstEraser = 124;
    static constexpr int16_t kEraserCount = 15;

    explicit REraserPanel(IEaselView* easel);
    ~REraserPanel() override;

    int16_t Open() override;
    int16_t RestoreSettings() override;
    int16_t SaveSettings() override;
    void ListenToMessage(RMessage& message, int value) override;
    RToolPanelKind Kind() const override { return RToolPanelKind::Eraser; }
    void FillScroller() override;

    // 124-136 a transition, 137 Vanish, any other id the firecracker.
    static std::unique_ptr<REraser> MakeEraser(int16_t id, CListener* owner);

    void SetEraserMode(uint32_t mode);
    void ChooseEraserShape(uint32_t button);
    // Whole-picture eraser n chosen; with `now` it starts at once at the
    // canvas's centre. Nothing while the panel is disabled.
    void ChooseEraser(int16_t n, bool now);

    REraser* Eraser() const { return mEraser.get(); }
    // The covers shown: the strip's, the buttons', the shape's marker (0
    // for none).
    int16_t StripCover() const { return mStripCover.Image(); }
    int16_t ModeCover() const { return mModeCover.Image(); }
    int16_t ShapeMarker() const { return mShapeMarker.Image(); }
    uint32_t Mode() const { return mMode; }
    int32_t EraserShape() const { return mEraserShape; }
    tEraserSaveData Saved() const;
    static tEraserSaveData Defaults() { return {int16_t(kRubberMode), 3, int16_t(kRound), 0}; }

  private:
    void loadSizeButtons();

    RButtonArray mSizeButtons;
    int16_t mSizeButtonCount = 0;
    RButtonArray mShapeButtons;
    int16_t mShapeButtonCount = 0;
    uint32_t mMode = 0;
    int32_t mEraserShape = 887;
    int16_t mEraserItem = 0;
    std::unique_ptr<REraser> mEraser;
    // The strip's cover in rubber mode; the buttons' cover and the shape
    // shown on it with the whole-picture erasers.
    RPanelCover mStripCover;
    RPanelCover mModeCover;
    RPanelCover mShapeMarker;
    RTrayPanelArt mArt;
    REaselSwitches mSwitches;
};

class RMixerPanel : public RScrollToolPanel {
  public:
    struct tMixerSaveData {
        int16_t modeIndex; // 0 effects, 1 effect brushes
        int16_t sizeIndex;
        int16_t effectItem;
        int16_t brushItem;
    };
    static constexpr const char* kSection = "MixerPanel";
    static constexpr uint32_t kEffects = 18600, kEffectBrushes = 18601;
    static constexpr int16_t kModeButtons = 18600;
    static constexpr int16_t kBoard = 18047, kLayout = 18021;
    static constexpr int16_t kSizeButtons = 18200;
    static constexpr uint32_t kSizeMessage = 18200;
    // What the canvas hears after a picture effect changed the picture:
    // its kept copy of the background is out of date.
    static constexpr uint32_t kDropKeptBackground = 6665;

    explicit RMixerPanel(IEaselView* easel);
    ~RMixerPanel() override;

    int16_t Open() override;
    int16_t RestoreSettings() override;
    int16_t SaveSettings() override;
    void ListenToMessage(RMessage& message, int value) override;
    RToolPanelKind Kind() const override { return RToolPanelKind::Mixer; }
    int16_t FirstToolID() const override;
    int16_t EndToolID() const override;

    // The mode's strip, on its last item chosen.
    void SetMixerMode(uint32_t mode);
    // Item n of the mode's strip becomes the tool; a double click on a
    // picture effect applies it at once.
    void ChooseItem(int16_t n, bool doubleClick);

    uint32_t MixerMode() const { return mMixerMode; }
    const tMixerSaveData& State() const { return mState; }
    static tMixerSaveData Defaults() { return {0, 1, 0, 0}; }

  private:
    RButtonArray mSizeButtons;
    int16_t mSizeButtonCount = 0;
    tMixerSaveData mState;
    uint32_t mMixerMode = kEffectBrushes;
    RTrayPanelArt mArt;
    REaselSwitches mSwitches;
};

static_assert(sizeof(RFillPanel::tFillPanelSaveData) == 4 * sizeof(int16_t));
static_assert(sizeof(REraserPanel::tEraserSaveData) == 4 * sizeof(int16_t));
static_assert(sizeof(RMixerPanel::tMixerSaveData) == 4 * sizeof(int16_t));

} // namespace Pictorion
