#pragma once
// Pictorion::RTextEditFrame: the edit frame of text objects. The text
// itself is typed into the object's editor, which draws it on a stage
// object of its own; the frame adds an optional title strip 10 pixels high
// above the text (the text is moved by it), a hot spot over the text, a new
// layout of the text when a corner is dragged (a size at which the text no
// longer fits is refused and snaps back) and the optional pair of
// path-animation buttons above the frame. The cut-and-move panel's frames
// have no strip: the whole text is the grab area and the outline hugs it.

#include "documents/pages/PageEngines.h"
#include "paintzone/frames/REditFrame.h"
#include "paintzone/frames/REditFrameMaker.h"
#include "vdriver/paths/pathSprites.h"

#include <cstdint>
#include <memory>

class vObject;

namespace Pictorion {

class CListener;
class RHotSpotItem;
class RHotSpotList;
class RTextPageObject;

class RTextEditFrame : public REditFrame, public RStageSpriteOwner {
  public:
    static constexpr uint32_t kSenderId = fourCC("TXED");
    static constexpr int16_t kStripHeight = 10;
    // The sound of a refused size; the system beep while sounds are off.
    static constexpr uint16_t kRefusalSound = 31503;
    // The cursor over editable text.
    static constexpr int32_t kTextCursor = 35;
    // The path buttons: record (0), switch (1), and the switch's images
    // while on (2) and while pressed without a path animation (3).
    static constexpr int16_t kPathButtonImages[4] = {7028, 7029, 7030, 7031};
    static constexpr uint32_t kButtonFlags = 0x80200C;
    // What HitButton answers: record a path animation, switch it.
    static constexpr int16_t kRecordPathCode = 4;
    static constexpr int16_t kSwitchPathCode = 5;
    // To the easel: a text move begins and ends (its hot spot goes off and
    // on again).
    static constexpr uint32_t kTextMoveBegins = 290;
    static constexpr uint32_t kTextMoveEnds = 291;

    // The maker listens to the text's hot spot; path buttons when asked.
    RTextEditFrame(REditFrameHost* host, RHotSpotList* hotSpots, CListener* maker,
                   bool pathButtons);
    ~RTextEditFrame() override;

    // 1 (refused) for a text object without an editor; otherwise the frame
    // attaches to it with or without the title strip, the editor active. 0.
    int16_t AttachText(RTextPageObject* text, bool titleStrip);
    // AttachText with the strip chosen at SetTitleStrip, then the frame is
    // drawn at once.
    void Attach(RPageObject* object) override;
    void SetTitleStrip(bool on) { titleStrip_ = on ? 1 : 0; }
    // The text panel made the frame: the easel's hot spot comes back after
    // a move.
    void SetTextPanelOwner(bool on) { textPanel_ = on ? 1 : 0; }
    bool HasTitleStrip() const { return titleStrip_ != 0; }
    int16_t GetStripHeight() const { return kStripHeight; }

    // ---- the frame rectangle ----
    // The editor's text rectangle, its top raised by the strip's height
    // with the strip.
    dcRect GetFrameRect() override;
    // The text takes the rectangle less the strip; the object the same.
    void ApplyRect(const dcRect& r) override;
    int16_t MinimumWidth() const override { return 10; }
    int16_t MinimumHeight() const override { return 20; }
    // The base's, with the top at the canvas's top with the strip (else 10
    // pixels lower than the base's) and the bottom 10 pixels higher.
    dcRect GetMoveLimits(const dcRect& r) override;
    // The bottom-right handle's size plus 1 each way (26 when it has none).
    dcPoint GetTextMargins();
    // Where the text laid out in the rectangle ends: (left + 1, top + the
    // height of its lines).
    dcPoint GetTextEndPoint(const dcRect& r);
    // Whether the text laid out in the editor's click rectangle in the
    // style's font (size and face) ends inside it. False when the font
    // cannot be made.
    bool TextFitsWithFont(const RTextObjectStyle& style);

    // ---- moving and resizing ----
    // The editor goes inactive and the easel hears that the text moves.
    int16_t BeginMove(int32_t point) override;
    // The text goes where the body was dropped, and its click rectangle
    // with it; the editor is active again.
    void EndMove(int32_t point) override;
    int16_t BeginResize(int32_t point) override;
    // A dragged corner always lays the text out again in the new
    // rectangle, moved or not; a rectangle too large for the canvas or too
    // small for the text is refused: the text goes back with the refusal
    // sound.
    int16_t EndResize(int32_t point) override;
    // The text lays itself out again in its rectangle and the frame
    // follows (the text panel calls it after an edit changed the text).
    void AfterAttach();

    // ---- hot spots ----
    // The base's items, then the text's over the editor's text rectangle
    // (the text cursor with the strip, the grab cursors without).
    void BuildHotSpots() override;
    void RemoveTextHotSpot();
    // The items' bounds follow the handles and the text.
    void UpdateHotSpotBounds();
    RHotSpotItem* TextHotSpot() const { return textItem_; }

    // ---- the path buttons ----
    // On button 0: 4 (record a path). On button 1: 5 (switch the path
    // animation); the button shows its "on" image when the object has a
    // path animation, else its pressed image until the release. 0
    // elsewhere or without path buttons.
    int16_t HitButton(dcPoint p) override;
    // The shown path button under the point (1 then 0); -1 for none.
    int HitTopButton(dcPoint p) const override;
    // The base's parts, the strip and the path buttons; without the strip
    // also the text's own sprite, the whole text being the grab area. With
    // the strip a press on the text is the text tool's.
    bool OwnsSprite(const vObject* sprite) const override;
    // The button shown in a slot (0 and 1 shown, 2 and 3 hidden); none
    // without path buttons.
    vObject* TopButton(int slot) const { return topButtons_[slot]; }
    // Puts the pressed image of the switch back.
    int16_t MouseUp(int16_t button, int32_t point) override;

    RTextPageObject* Text() const { return text_; }
    RPageTextEditor* GetEditor() const;

    void StepSprite(vObject* sprite, memObject* dirty) override;
    void DrawSprite(vObject* sprite) override;

  private:
    RTextFrameEditor* frameEditor() const;
    void activateEditor(bool on);
    dcRect textRect() const;
    void setTextRect(const dcRect& r);
    // The old area of a move or resize: the frame with its top-right and
    // bottom-left handles.
    dcRect oldArea();
    void invalidateInCanvas(dcRect r);
    // The click rectangle: the text rectangle, reaching down to the
    // canvas's bottom less the margin when the frame lies inside the
    // canvas (or, with `whenAbove`, when the text ends above that line).
    void updateClickRect(bool whenAbove);
    void relayout(ECorner corner, dcPoint at, const dcRect& before);
    void refuse();
    void createButtons();
    void releaseButtons();
    void swapTopButtons(int a, int b);
    void placeButtons();
    vObject* bodySprite() const;
    void bringTextToFront();

    RHotSpotList* list_;
    CListener* maker_;
    RTextPageObject* text_ = nullptr;
    int16_t outlineOwn_ = 1;
    RHotSpotItem* textItem_ = nullptr;
    int16_t titleStrip_ = 1;
    int16_t pathButtons_ = 0;
    int16_t textPanel_ = 0;
    vObject* strip_ = nullptr;
    vObject* topButtons_[4] = {};
    // The slots swapped by a press on the switch, undone at the release.
    int16_t pressedSwap_ = 0;
    int16_t suppressApply_ = 0;
};

// The text frame the maker gives a text object: null (nothing edited) for
// an object that is no text or has no editor. The text panel's frames take
// the style of the edited text.
std::unique_ptr<REditFrame> NewTextEditFrame(REditFrameHost* host, RHotSpotList* hotSpots,
                                             CListener* maker, RPageObject* object,
                                             EFrameMakerOwner owner, bool pathButtons);

} // namespace Pictorion
