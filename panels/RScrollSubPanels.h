#pragma once
// The strips of tool icons: the brush and voice sub-panels that the
// brushes panel shows for its kinds (they pass the child's choice up to
// the brushes panel, which builds the tool), and the wacky brushes' panel
// of tools 20-44 (the easel's wacky button), which builds its own.

#include "panels/RToolPanel.h"

namespace Pictorion {

// Kinds 18003 (the brushes, tools 0-19) and 18004 (the wacky brushes,
// tools 20-44).
class RBrushSubPanel : public RScrollToolPanel {
  public:
    static constexpr int16_t kBrushes = 18003;
    static constexpr int16_t kWackyBrushes = 18004;
    RBrushSubPanel(CListener* owner, int16_t kind);
    int16_t FirstToolID() const override { return mKind == kBrushes ? 0 : 20; }
    int16_t EndToolID() const override { return mKind == kBrushes ? 20 : 45; }
    // A cell chosen: "scht" with its index to the owner.
    void HandleChoice(int16_t n) override;
    int16_t Kind16() const { return mKind; }

  private:
    int16_t mKind;
};

// Kinds 18006 (the voice brushes, 45-54) and 18005 (the hands-free brushes,
// 55-64). The application keeps its hints quiet while a hands-free strip
// is open (5581 at its making, 5582 when it goes); a hands-free brush
// chosen first pushes an undo record of the canvas, so one undo takes back
// all it paints.
class RVoiceSubPanel : public RScrollToolPanel {
  public:
    static constexpr int16_t kVoice = 18006;
    static constexpr int16_t kHandsFree = 18005;
    RVoiceSubPanel(CListener* owner, int16_t kind);
    ~RVoiceSubPanel() override;
    int16_t FirstToolID() const override { return mKind == kVoice ? 45 : 55; }
    int16_t EndToolID() const override { return mKind == kVoice ? 55 : 65; }
    void HandleChoice(int16_t n) override;
    int16_t Kind16() const { return mKind; }

  private:
    int16_t mKind;
};

// The wacky button's strip: tools 20-44; a cell builds its tool.
class RWackyToolPanel : public RScrollToolPanel {
  public:
    static constexpr uint32_t kSizeMessage = 18200;
    explicit RWackyToolPanel(IEaselView* easel);
    int16_t Open() override;
    void ListenToMessage(RMessage& message, int value) override;
    int16_t FirstToolID() const override { return 20; }
    int16_t EndToolID() const override { return 45; }
    void HandleChoice(int16_t n) override;
    RToolPanelKind Kind() const override { return RToolPanelKind::Wacky; }
};

// "scht" with the item n, as a sub-panel tells its owner.
void TellOwnerOfChoice(CListener* owner, RPanel* from, int16_t n);

} // namespace Pictorion
