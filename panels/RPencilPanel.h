#pragma once
// The pencil button's panel: four pencils (the round pencil, chalk,
// crayon, marker), three sizes and nine shape buttons (line, curve, square,
// filled square, circle, filled circle, polygon, filled polygon, none). A
// shape is a tool modifier that draws with the chosen pencil: the tool
// manager then has the shape, which wraps the pencil. The choices are kept
// per user ("PencilPanel").

#include "panels/RToolPanel.h"
#include "panels/TrayPanelParts.h"

#include "painting/shapes/RDragTool.h"

namespace Pictorion {

class RPencilPanel : public RToolPanel {
  public:
    struct tPencilPanelSaveData {
        int16_t pencil;      // 0-3: tool id pencil + 99
        int16_t sizeIndex;   // 0-2
        int16_t shapeButton; // 18450-18457 a shape, 18458 none
    };
    static constexpr const char* kSection = "PencilPanel";
    static constexpr int16_t kMainButtons = 18400;
    // The board the buttons lie on.
    static constexpr int16_t kBoard = 18044;
    static constexpr int16_t kSizeButtons = 18200;
    static constexpr uint32_t kPencilMessage = 18400;
    static constexpr uint32_t kSizeMessage = 18200;
    static constexpr uint32_t kFirstShape = 18450;
    static constexpr uint32_t kNoShape = 18458;
    static constexpr int16_t kFirstPencilId = 99;

    explicit RPencilPanel(IEaselView* easel);
    // The choices saved; the shape and the pencil taken back.
    ~RPencilPanel() override;

    // The card, the pencil and shape buttons, the sizes, then the saved
    // choices through the message queue.
    int16_t Open() override;
    int16_t RestoreSettings() override;
    int16_t SaveSettings() override;
    void ListenToMessage(RMessage& message, int value) override;
    RToolPanelKind Kind() const override { return RToolPanelKind::Pencil; }
    // The four pencils show their tips in the paint colour.
    int16_t FirstToolButton() const override { return 0; }
    int16_t LastToolButton() const override { return 3; }

    // Pencil n (0-3) becomes the one drawn with; under a shape the shape
    // keeps drawing, with the new pencil, and nothing is announced.
    void ChoosePencil(int16_t n);
    // The shape of a shape button (18450-18457), or none (18458): the
    // shape, wrapping the pencil, or the pencil itself is announced.
    void ChooseShape(uint32_t button);

    static tPencilPanelSaveData Defaults() { return {0, 1, int16_t(kNoShape)}; }
    const tPencilPanelSaveData& State() const { return mState; }
    RToolModifier* Shape() const { return mModifier.get(); }

  private:
    // The tool bound to the canvas and handed to the tool manager.
    void announce(RTool* tool);

    std::unique_ptr<RToolModifier> mModifier;
    RButtonArray mSizeButtons;
    int16_t mSizeButtonCount = 0;
    tPencilPanelSaveData mState;
    RTrayPanelArt mArt;
};

static_assert(sizeof(RPencilPanel::tPencilPanelSaveData) == 3 * sizeof(int16_t),
              "the pencil panel keeps three values");

} // namespace Pictorion
