#pragma once
// Pictorion::REditFrameMaker: for the picture on the easel, one object
// frame per page object the current panel lets the child pick, and at most
// one edit frame for the object being edited. It decides which edit frame
// an object gets, starts and ends editing, and turns presses, releases and
// keys into edit-frame operations (move, resize, arrow nudges, delete, Tab
// to the next object). Pictorion::REditObjectFrame is the clickable marker
// of an object that is not being edited: a hot spot over it that asks the
// maker to begin editing it, and a sprite that outlines it.

#include "framework/events/CListener.h"
#include "framework/global/NeighbourServices.h"
#include "framework/graphics/InterfaceServices.h"
#include "vdriver/paths/pathSprites.h"

#include <cstdint>
#include <memory>
#include <vector>

class vObject;

namespace Pictorion {

class ClipObject;
class REditFrame;
class REditFrameHost;
class REditFrameMaker;
class RHotSpotItem;
class RHotSpotList;
class RPageObject;

// The kinds a Flash frame edits: Flash, Flash animation and 3-D animation.
bool IsFlashFrameKind(uint32_t kind);

// Messages the maker answers and sends.
namespace FrameMakerMessages {
constexpr uint32_t kBeginEditing = 1248; // data: an object frame's hot-spot item
constexpr uint32_t kAddFrame = 1250;     // data: page object; value: begin editing
constexpr uint32_t kRemoveFrame = 1251;  // data: page object
constexpr uint32_t kFramesChanging = 244;
// The flatten dialog's answers; data: the list of kinds (std::vector<uint32_t>).
constexpr uint32_t kFlattenEdited = 1600; // the edited object, when its kind is listed
constexpr uint32_t kFlattenKinds = 1601;  // every object of the listed kinds
// The edited object cut and copied; data of a paste: the clip.
constexpr uint32_t kCutEdited = 1253;
constexpr uint32_t kCopyEdited = 1254;
constexpr uint32_t kPasteClip = 1255;
} // namespace FrameMakerMessages

// Who made the maker: what it is asked depends on it.
enum class EFrameMakerOwner : int16_t { kPanel, kCanvas, kCutMovePanel, kTextPanel };

class REditObjectFrame : public RObjectFrame, public RStageSpriteOwner {
  public:
    static constexpr uint32_t kMarkerFlags = 0x80002F;

    REditObjectFrame(RPageObject* object, REditFrameMaker* maker);
    // Releases the marker and removes the hot spot.
    ~REditObjectFrame() override;

    // Makes the marker and, with the maker's hot-spot list, the hot spot.
    void Init(const dcRect& r, bool armed);
    void Arm();
    void Disarm();
    void SetRect(const dcRect& r) override;
    // The edited object moved: its edit frame places its parts again.
    void MoveTo(int32_t packedCentre) override;

    RPageObject* Object() const { return object_; }
    const dcRect& Rect() const { return rect_; }
    bool IsArmed() const { return armed_ != 0; }
    RHotSpotItem* HotSpot() const { return item_; }

    void StepSprite(vObject* sprite, memObject* dirty) override;
    void DrawSprite(vObject* sprite) override;

  private:
    RPageObject* object_;
    REditFrameMaker* maker_;
    dcRect rect_{};
    int16_t armed_ = 0;
    RHotSpotItem* item_ = nullptr;
    vObject* marker_ = nullptr;
};

class REditFrameMaker : public RFrameMaker, public CListener, public RInputObject {
  public:
    // The host outlives the maker.
    REditFrameMaker(CListener* owner, EFrameMakerOwner kind, RHotSpotList* hotSpots,
                    REditFrameHost* host);
    // The maker keeps the host.
    REditFrameMaker(CListener* owner, EFrameMakerOwner kind, RHotSpotList* hotSpots,
                    std::unique_ptr<REditFrameHost> host);
    ~REditFrameMaker() override;

    // ---- the frame maker's hooks ----
    void RegisterInput() override;
    RObjectFrame* FindFrame(const RPageObjectView* object) override;
    RObjectFrame* EditedFrame() override;
    int32_t EditedIndex() override { return editedIndex_; }
    void EndEdit() override;
    void BeginEdit(int32_t index) override;
    void HideOtherFrames() override;
    void ShowOtherFrames() override;

    // ---- input ----
    int16_t MouseDown(int16_t button, int32_t point, int16_t doubleClick,
                      int32_t tripleClick) override;
    int16_t MouseUp(int16_t button, int32_t point) override;
    // The pressed body or corner follows the pointer; never taken.
    int16_t MouseMoved(int16_t part, int32_t point) override;
    int16_t KeyDown(wkxKeyWord key) override;
    int16_t TextInput(int8_t character, const uint16_t* text, uint8_t count) override;
    void ListenToMessage(RMessage& message, int value) override;

    // ---- the frames ----
    // Object frames for the page's objects whose kind passes the filter (0
    // passes all); the selected object (or the first) is edited. The count.
    int32_t BuildFrames(uint32_t kindFilter);
    // A frame for the object, edited at once when asked; its index.
    int32_t AddFrame(RPageObject* object, bool beginEditing);
    void RemoveFrameOf(RPageObject* object);
    void RemoveCurrent();
    // 1600: the edited object, when its kind is listed, stamped into the
    // picture; 1601: every object of the listed kinds. Each plays the
    // flatten sound; the stamped objects' frames go with them.
    void FlattenEdited(const std::vector<uint32_t>& kinds);
    void FlattenKinds(const std::vector<uint32_t>& kinds);
    static constexpr int16_t kFlattenSound = 31502;
    void Clear();
    // Tab: the next object is edited, the first after the last.
    void SelectNext();
    // The edit frame's trail cleared, or that of the selected object's path
    // animation shown.
    void RefreshPathTrail();
    void ShowSelectedPathTrail();

    REditFrame* GetEditFrame() const { return editFrame_.get(); }
    // The panel or canvas that made it.
    CListener* Owner() const { return owner_; }
    size_t FrameCount() const { return frames_.size(); }
    REditObjectFrame* FrameAt(size_t index) const { return frames_[index].get(); }
    RHotSpotList* HotSpots() const { return hotSpots_; }
    REditFrameHost* Host() const { return host_; }
    void SetArrowKeysEnabled(bool on) { arrowKeys_ = on ? 1 : 0; }

    // ---- path buttons, option-drag copies and a frame's full extent ----
    // (REditFrameMaker_Copy.cpp)
    // Text frames begun from now on show the path-animation buttons.
    void SetPathButtons(bool on) { pathButtons_ = on ? 1 : 0; }
    // The release of a body drag with the option key held: the source
    // stays where it was and a copy of the selected Flash, 3-D or text
    // object lands where the body was dropped, kept inside the move limits,
    // and is edited. 0 when copied; 1 when nothing was (the move applied as
    // usual when the requirements are not met; the source left in place for
    // other kinds); else the failure of preparing the copy's data.
    int32_t OptionDragCopy(int32_t point);
    // The rectangle an object's frame takes with its handles and button
    // rows, from the images the stage holds.
    dcRect FullExtent(RPageObject* object);
    // The same from the sizes: the first handle part's (Hw, Hh) and the
    // bottom and top rows' (width, height), (0, 0) for an absent row.
    static dcRect FullExtentOf(const dcRect& object, dcPoint handle, dcPoint bottomRow,
                               dcPoint topRow);
    // To the canvas: place the new object in the data.
    static constexpr uint32_t kPlaceObjectMessage = 5570;

    // ---- the clipboard (REditFrameMaker_Clip.cpp) ----
    // 1254: the edited and selected object (with its path animation) as
    // the program's only clip, "DBIF" on the scrap for this program; false
    // when nothing is edited.
    bool CopyEdited();
    // 1253: the edited and selected object leaves the page, with its undo
    // step, and its frame goes; false when nothing is edited.
    bool CutEdited();
    // 1255: a copy of the clip's object, with an id of its own, placed by
    // the canvas and edited: where the cut object was right after a cut,
    // else at the canvas's next paste position. Movies are not pasted. The
    // copy, or null when nothing was pasted.
    RPageObject* PasteClip(ClipObject* clip);
    // The last of 1253, 1254 and 1255 handled; 0 before any.
    uint32_t LastClipOperation() const { return lastClipOperation_; }

  protected:
    // The canvas places a new object: message 5570 with the object as its
    // data. The canvas adds it to the page with its undo step and replies;
    // when it neither replies nor puts the object on the page, the maker
    // adds it to the page itself.
    virtual void PlaceNewObject(RPageObject* object, int32_t centre);
    // The width and height of an image's first part on the stage; (0, 0)
    // for an image the stage does not hold.
    virtual dcPoint ImagePartSize(int16_t image);
    dcPoint RowSize(std::initializer_list<int16_t> images);

  private:
    // A copy of the source in the rectangle, with the next id of its kind
    // and, for Flash, 3-D and text, its data prepared from the source's;
    // null with the failure in status.
    RPageObject* NewCopyOf(RPageObject* source, const dcRect& to, int32_t* status);
    int16_t pathButtons_ = 0;
    uint32_t lastClipOperation_ = 0;
    // ---- end of path buttons, option-drag copies and full extent ----

  protected:
    // The edit frame of a kind other than stickers and bitmaps; none until
    // those kinds have their frames.
    virtual std::unique_ptr<REditFrame> NewEditFrame(RPageObject* object);

  private:
    int32_t indexOf(const RPageObjectView* object) const;
    void clearSelection();
    void setSelection(RPageObject* object);
    // The frames of the objects stamped into the picture go.
    void dropStampedFrames();
    // Deletes the object with a puff (the kinds the delete keys take).
    void deleteObject(RPageObject* object);

    // Declared first: it goes after the frames.
    std::unique_ptr<REditFrameHost> ownedHost_;
    CListener* owner_;
    EFrameMakerOwner ownerKind_;
    RHotSpotList* hotSpots_;
    REditFrameHost* host_;
    int32_t editedIndex_ = -1;
    std::unique_ptr<REditFrame> editFrame_;
    int16_t resizing_ = 0;
    int16_t arrowKeys_ = 1;
    int32_t pressPoint_ = 0;
    int32_t lastPress_ = 0;
    std::vector<std::unique_ptr<REditObjectFrame>> frames_;
};

// The easel's frame maker for a panel or the canvas, keeping its host:
// what REasel's NewFrameMaker hands out.
std::unique_ptr<RFrameMaker> MakeFrameMaker(CListener* owner, EFrameMakerOwner kind,
                                            RHotSpotList* hotSpots,
                                            std::unique_ptr<REditFrameHost> host);

} // namespace Pictorion
