#pragma once
// Pictorion::RStampEditor: the child edits one stamp picture pixel by
// pixel on its own screen layer over the easel: a magnified grid, a small
// actual-size view, a palette with a swatch of the colour, and buttons to
// paint, fill, undo, clear (a growing oval), mirror, rotate, revert, and
// to finish (done) or cancel. The stamp panel makes it, opens it, gives it
// the stamp and hears when the child is done. While it is open it takes
// all input, its own undo manager is the top one and the menus are modal.
//
// The editor works on a square whose side n is the stamp's width. Its
// working picture is a bitmap record in a locked block: an 8-byte header
// (n, n, n x 4, and the format of plain 32-bit rows) and n x n 32-bit pixels.

#include "framework/events/CListener.h"
#include "framework/events/RSender.h"
#include "framework/graphics/InterfaceServices.h"
#include "framework/graphics/dcColor.h"
#include "framework/graphics/rects.h"
#include "interface/buttons/RButton.h"
#include "interface/text/RTextDrawingObject.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class memObject;
class vObject;

namespace Pictorion {

class IStampEditorHost;
class IStampPanel;
class RHotSpotItem;
class RHotSpotList;
class UndoManager;

namespace StampEditorMessages {
constexpr uint32_t kPaintMode = 19000;
constexpr uint32_t kFillMode = 19001;
constexpr uint32_t kUndo = 19002;
constexpr uint32_t kClear = 19003;
constexpr uint32_t kMirror = 19004;
constexpr uint32_t kRotate = 19005;
constexpr uint32_t kRevert = 19006;
constexpr uint32_t kCancel = 19007;
constexpr uint32_t kDone = 19008;
constexpr uint32_t kPalettePress = 19009;
constexpr uint32_t kGridPress = 19010;
constexpr uint32_t kClearEnded = 19011;
} // namespace StampEditorMessages

class RStampEditor : public CListener,
                     public RSender,
                     public RInputObject,
                     public RTextDrawerOwner {
  public:
    static constexpr uint32_t kSenderId = fourCC("sted");
    static constexpr const char* kContentName = "StampEditor";
    // The content: the animation, its stage images, the buttons' record and
    // the palette picture.
    static constexpr int16_t kAnimation = 14000;
    static constexpr int16_t kFrameImage = 14000;
    static constexpr int16_t kGridImage = 14001;
    static constexpr int16_t kViewImage = 14002;
    static constexpr int16_t kPaletteImage = 14003;
    static constexpr int16_t kSwatchImage = 14031;
    static constexpr int16_t kButtons = 14000;
    static constexpr int16_t kPaletteBitmap = 14000;
    static constexpr uint32_t kStageFlags = 0x800031;
    // The sounds.
    static constexpr int16_t kClearSound = 14006;
    static constexpr int16_t kFillSound = 14007;
    static constexpr int16_t kPaintSound = 14008;
    static constexpr int16_t kUndoSound = 14009;
    static constexpr int16_t kPickSound = 14010;
    // The undo action keys.
    static constexpr uint32_t kRevertAction = fourCC("txRe");
    static constexpr uint32_t kMirrorAction = fourCC("txFl");
    static constexpr uint32_t kRotateAction = fourCC("txRo");
    static constexpr uint32_t kClearAction = fourCC("txEx");
    static constexpr uint32_t kFillAction = fourCC("txFi");
    static constexpr uint32_t kPaintAction = fourCC("txEd");
    // The palette's hot spot starts this far below its picture's top.
    static constexpr int16_t kPaletteTopMargin = 12;
    // The cursors over the grid in paint and in fill mode.
    static constexpr int16_t kPaintCursor = 3;
    static constexpr int16_t kFillCursor = 7;

    RStampEditor(IStampPanel* owner, IStampEditorHost* host);
    // Stops listening and every sound, deletes the buttons, the hot spots
    // and the stage objects, frees the pictures, drops the undo manager,
    // closes the content, gives the easel its menus back and restores the
    // program's colour.
    ~RStampEditor() override;

    // Builds the screen and pushes the undo manager: 0; 1 when the palette
    // picture is missing (the editor stays inactive).
    int16_t Open();
    void ListenToMessage(RMessage& message, int value) override;

    // ---- input: it takes every event ----
    int16_t KeyDown(wkxKeyWord key) override;
    int16_t TextInput(int8_t character, const uint16_t* text, uint8_t count) override;
    int16_t KeyUp(wkxKeyWord) override { return 1; }
    int16_t MouseDown(int16_t button, int32_t point, int16_t doubleClick,
                      int32_t tripleClick) override;
    int16_t MouseUp(int16_t button, int32_t point) override;
    int16_t MouseMoved(int16_t part, int32_t point) override;

    // ---- the stamp ----
    // Nothing unless the editor is open. A changed stamp it holds is first
    // given to the panel; the new picture's width is the side n; a new
    // stamp starts empty, any other is drawn into the square (a picture of
    // another height fills its part, the rest stays empty).
    void SetStamp(memObject* picture, bool newStamp);
    void ForgetStamp();
    // The cell at (column, row) becomes the colour, or empty with erase;
    // nothing outside the square.
    void SetPixel(int32_t column, int32_t row, bool erase);
    void Fill(int32_t column, int32_t row);
    void Rotate();
    void Mirror(bool horizontal);
    void Revert();
    void StartClear();
    // A new handle of the working picture; none when nothing changed, when
    // there is no source or when the source, a plain 32-bit record of n
    // rows of n pixels, took the edit in place.
    memObject* MakeResult();
    // The grid cell under a stage point: column and row (each -1 outside
    // an empty grid).
    void CellAt(int32_t point, int32_t* column, int32_t* row) const;

    // ---- state ----
    bool IsChanged() const { return changed_ != 0; }
    int16_t DirtyState() const { return dirty_; }
    bool IsClearRunning() const { return clearRunning_ != 0; }
    bool IsPaintMode() const { return paintMode_ != 0; }
    bool IsFillMode() const { return fillMode_ != 0; }
    bool IsEditingActive() const { return editingActive_ != 0; }
    int32_t Side() const { return side_; }
    // The working picture (record) and its pixels; none without a stamp.
    memObject* WorkingPicture() const { return working_; }
    std::span<uint32_t> Pixels() const;
    // The picture the grid shows: the backup while the clear runs.
    memObject* GridPicture() const { return clearRunning_ && backup_ ? backup_ : working_; }
    uint32_t CurrentColour() const { return colour_; }
    void SetCurrentColour(uint32_t pixel) { colour_ = pixel; }
    UndoManager* GetUndoManager() const { return undo_; }
    const dcRect& GridRect() const { return gridRect_; }
    const dcRect& PaletteRect() const { return paletteRect_; }
    // Places the grid and the palette (the screen does once their stage
    // objects are laid out).
    void SetGridRect(const dcRect& r);
    void SetPaletteRect(const dcRect& r) { paletteRect_ = r; }
    const RButtonArray& Buttons() const { return buttons_; }
    const dcRect& ClearOval() const { return clearOval_; }
    RHotSpotItem* GridHotSpot() const { return gridHotSpot_; }

  private:
    // ---- the screen (RStampEditor_Screen.cpp) ----
    int16_t buildScreen();
    RHotSpotItem* addPressHotSpot(const dcRect& r, uint32_t message, int16_t cursor);
    void makeGridHotSpot();
    void setGridCursor(int16_t cursor);
    void makePaletteHotSpot();
    void loadButtons();
    void pressButtonWithMessage(uint32_t message);
    void redraw();
    void deleteScreen();
    static void drawGrid(vObject* sprite);
    static void drawView(vObject* sprite);
    static void drawSwatch(vObject* sprite);
    static RStampEditor* editorOf(const vObject* sprite);

    // ---- editing (RStampEditor.cpp) ----
    void pushUndo(uint32_t action);
    void drawSourceIntoWorking(memObject* source);
    void pressGrid(int32_t point);
    void pickColour(int32_t point);
    void clearStep();
    void clearEnded();
    void done(bool keepChanges);
    void markEdited();
    void setProgramColour(uint32_t pixel);

    IStampPanel* owner_;
    IStampEditorHost* host_;
    RButtonArray buttons_;
    int16_t buttonCount_ = 0;
    std::unique_ptr<RHotSpotList> hotSpots_;
    RHotSpotItem* gridHotSpot_ = nullptr;
    RHotSpotItem* paletteHotSpot_ = nullptr;

    int16_t changed_ = 0;
    int16_t dirty_ = -1;
    int16_t editingActive_ = 0;
    int16_t newStamp_ = 0;
    int16_t contentOpen_ = 0;
    int16_t animationLoaded_ = 0;
    UndoManager* undo_ = nullptr;
    int16_t sprites_[5] = {};
    uint32_t colour_;
    uint32_t replaceColour_ = 0;
    dcColor savedProgramColour_ = 0;

    memObject* source_ = nullptr; // the panel's, not owned
    memObject* working_ = nullptr;
    memObject* backup_ = nullptr;
    void* palette_ = nullptr; // the decoded record, locked
    int32_t side_ = 0;
    dcRect gridRect_{};
    dcRect paletteRect_{};
    dcRect clearOval_{};
    uint16_t clearRunning_ = 0;
    uint16_t paintMode_ = 0;
    uint16_t fillMode_ = 0;
    std::vector<uint32_t> scratch_;
    int16_t undoPending_ = 0;
    // The redraw marks the undo records set when there are no stage objects.
    uint8_t gridMark_ = 0, viewMark_ = 0;
};

} // namespace Pictorion
