#pragma once
// The scissors button's panel. In cut mode the child cuts a piece out of the
// picture with a shape of its strip (free hand, polygon, circle, square) or
// lifts one of its ready-made shapes (heart, star, cloud, fish); the piece
// floats as a selection to drag, copy (a picture on the scrap as 'PICT'
// and 'TIFF'), cut, delete (Backspace) or paste back in the middle. In move
// mode the page's movable objects get their edit frames. The choices are
// kept per user ("CutPanel").

#include "panels/RToolPanel.h"
#include "panels/TrayPanelParts.h"

#include "documents/clipboard/ClipNode.h"
#include "painting/shapes/RDragTool.h"

class memObject;

namespace Pictorion {

class RCanvas;
class REditFrameMaker;
class RGraphicClip;
class RSpatialSound;

class RCutMovePanel : public RScrollToolPanel, public ClipNode {
  public:
    struct tCutMoveSaveData {
        int16_t mode; // 22300 cut, 22301 move
        int16_t item; // the strip's item
    };
    static constexpr const char* kSection = "CutPanel";
    static constexpr uint32_t kCutMode = 22300, kMoveMode = 22301;
    // Its board and its strip's layout.
    static constexpr int16_t kBoard = 18050, kLayout = 18020;
    static constexpr uint32_t kCopy = 22350, kPaste = 22351, kCut = 22352;
    static constexpr uint32_t kClipState = 22353, kClipButtons = 22354;
    static constexpr uint32_t kChooseShape = 13001;
    // The easel's help mode ends and begins.
    static constexpr uint32_t kHelpModeEnds = 1257, kHelpModeBegins = 1258;
    static constexpr int16_t kButtons = 926;
    static constexpr int16_t kFirstIcon = 13000;
    // Items 0-3 are the cut tools; the ready-made shapes follow.
    static constexpr int16_t kCutTools = 4;
    static constexpr int16_t kMarchingAnts = 122;
    // The canvas's cursors: the scissors, move mode's hand, the hand that
    // drags a piece.
    static constexpr int16_t kCutCursor = 13, kMoveCursor = 14, kDragCursor = 27;
    // The paste button among the panel's buttons, and the strip's hint.
    static constexpr int16_t kPasteButton = 4;
    static constexpr int16_t kItemHelp = 98;

    explicit RCutMovePanel(IEaselView* easel);
    ~RCutMovePanel() override;

    int16_t Open() override;
    int16_t RestoreSettings() override;
    int16_t SaveSettings() override;
    void ListenToMessage(RMessage& message, int value) override;
    RToolPanelKind Kind() const override { return RToolPanelKind::CutMove; }
    // The strip's choice again (a new cut, or the ready-made shape picked
    // up again); value 1 (a library item placed) also lets a shape picked
    // up away from the canvas rest, its sounds stopped.
    void CancelPendingCut(int16_t value) override;
    // The strip's pictures, and the ready-made shapes' regions by item.
    void FillScroller() override;
    void HandleChoice(int16_t n) override;

    // Backspace and Delete delete the selection in cut mode.
    int16_t KeyDown(wkxKeyWord key) override;
    int16_t TextInput(int8_t character, const uint16_t* text, uint8_t count) override;

    // Cut mode: the selection as a picture on the scrap; nothing without
    // one. Move mode: the object being edited as the clip, and cut takes
    // it off the page. Paste places a copied object again (edited in move
    // mode) or pastes a picture.
    void Copy() override;
    int16_t CanPaste() override;
    void Paste() override;
    void Cut() override;

    void SetMode(uint32_t mode);
    void CreateFrameMaker() override;
    // Cut tool t (0-3) draws with the marching ants.
    void ChooseCutTool(int16_t t);
    // Ready-made shape k (strip item k + 4) lifts its piece under the
    // mouse (kept on the canvas) and starts dragging it; nothing for a
    // shape without a region.
    void PickUpShape(int16_t k);
    // The region (canvas coordinates) becomes the floating selection.
    void MakeSelection(memObject* region);
    // The selection rubbed off the canvas and dropped, one undo step.
    void DeleteSelection();
    void EndSelection();
    // Every cut sound stopped, then sound i played once (0 a shape picked
    // up, 1 a piece cut, 2 dragged, 3 let go); -1 only stops them.
    void PlayCutSound(int16_t i);
    // The sound of the index, none when its section or id is missing.
    RSpatialSound* Sound(int i) const { return mSounds[size_t(i)].get(); }

    uint32_t Mode() const { return mMode; }
    int16_t ShapeItem() const { return mShapeItem; }
    RGraphicClip* Selection() const { return mSelection.get(); }
    RToolModifier* CutTool() const { return mModifier.get(); }
    bool HasSelection() const { return mHasSelection; }
    // The canvas cursor last asked for.
    int16_t Cursor() const { return mCursor; }
    // The strip's cover shown (0 for none).
    int16_t StripCover() const { return mStripCover.Image(); }
    // The ready-made shapes' regions, by item from 4; null for one whose
    // region is missing.
    const std::vector<memObject*>& ShapeRegions() const { return mShapeRegions; }

  private:
    RCanvas* canvas() const;
    REditFrameMaker* frameMaker() const;
    void setClipButtons(bool on);
    // The canvas's cursor: 0 for the mode's own.
    void showCursor(int16_t cursor);
    // Paste wants something on the program's clip list or a picture on
    // the scrap.
    void updatePasteButton();
    void forgetRegions();
    void announce(RTool* tool);

    std::unique_ptr<RToolModifier> mModifier;
    std::unique_ptr<RSpatialSound> mSounds[4];
    std::unique_ptr<RGraphicClip> mSelection;
    // A selection that said it was stamped: it told us from inside its own
    // broadcast, so it is deleted later (at the next selection or with the
    // panel), never while it is still sending.
    std::unique_ptr<RGraphicClip> mRetiredSelection;
    std::vector<memObject*> mShapeRegions;
    uint32_t mMode = 0;
    int16_t mShapeItem = 0;
    int16_t mSavedItem = 0;
    int16_t mCursor = 0;
    // The object edited when help mode began.
    int32_t mHelpEdited = -1;
    bool mHasSelection = false;
    bool mSkipUndo = false;
    bool mPickingUp = false;
    RTrayPanelArt mArt;
    REaselSwitches mSwitches;
    // Over the empty strip in move mode.
    RPanelCover mStripCover;
};

static_assert(sizeof(RCutMovePanel::tCutMoveSaveData) == 2 * sizeof(int16_t));

} // namespace Pictorion
