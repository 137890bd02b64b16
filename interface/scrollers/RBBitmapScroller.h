#pragma once
// The picture-button scroller: one push button per entry of a list of
// pictures (each entry a name and the user document it stands for), the
// entry's name drawn under its picture. Scrolling plays a short animation
// of the strip moving the pictures with it, and a picture can be dragged
// out of the scroller onto a drop target.

#include "framework/graphics/dcColor.h"
#include "interface/scrollers/DragRecord.h"
#include "interface/scrollers/RBMOScroller.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Pictorion {

class RButton;

// An entry of the list: the caller keeps it; the scroller refers to it.
struct RPictureEntry {
    std::string name;
    const void* document = nullptr;
};

class RBBitmapScroller : public RBMOScroller {
  public:
    // The still strip, its sprite's and the arrows' stage flags.
    static constexpr int16_t kStripImage = 5231;
    static constexpr uint32_t kStripFlags = 0x4C00000;
    static constexpr uint32_t kArrowFlags = 0x4800000;
    static constexpr int32_t kEntrySpriteFlags = 0x4800008;
    // What an entry's button sends, and its hover.
    static constexpr uint32_t kEntryMessage = 19500;
    static constexpr uint32_t kEntryHover = 18355;
    static constexpr uint32_t kNameMessage = 19502;
    static constexpr uint32_t kDragStarted = 1456;
    static constexpr uint32_t kDragEnded = 1457;
    static constexpr int16_t kShownHelp = 151;
    static constexpr int16_t kArrowHelp = 161;
    static constexpr int16_t kLabelSize = 11;
    // The drag sprite's flags.
    static constexpr uint32_t kDragFlags = 0xC02000;

    // What an entry's button carries.
    struct EntryRecord {
        std::string name; // at most 511 bytes
        const RPictureEntry* entry = nullptr;
        dcRect labelRect{}; // from the button's corner
        RBBitmapScroller* scroller = nullptr;
    };

    explicit RBBitmapScroller(CListener* owner);
    // Deletes every button and its record, the drag sprite and the font.
    ~RBBitmapScroller() override;

    // ---- changed operations ----
    void ListenToMessage(RMessage& message, int value) override;
    void DrawItem(int16_t, const dcRect&, memObject*) override {}
    void CreateArrows() override {}
    void Scroll(bool forward) override;
    int16_t KeyDown(wkxKeyWord) override { return 0; }
    int16_t KeyUp(wkxKeyWord) override { return 0; }
    int16_t MouseDown(int16_t button, int32_t point, int16_t doubleClick,
                      int32_t tripleClick) override;
    int16_t MouseUp(int16_t button, int32_t point) override;
    int16_t Wheel(int16_t axis, int16_t delta, int32_t point) override;

    // ---- added operations ----
    // Answers the cell count.
    int16_t SetupButtons(int16_t arrowBase, int16_t forwardAnimation, int16_t layoutImage,
                         int16_t group, int16_t arrowFrameImage, int16_t alternateArrowBase);
    void AddEntry(int16_t pictureImage, int16_t markerImageBase, const RPictureEntry* entry,
                  bool scroll);
    // The neighbour of the removed entry (the next, the previous for the
    // last), none when fewer than two were there or none matched.
    const RPictureEntry* RemoveEntry(const RPictureEntry* entry);
    void RemoveAllEntries();
    // True when the button went out of sight.
    bool PlaceButton(RButton* button, int16_t cell);
    void LayOutButtons(const dcRect* rects, int16_t count, int16_t first);
    const RPictureEntry* GetEntry(int16_t n) const;
    const RPictureEntry* GetNextEntry(const RPictureEntry* entry) const;
    int16_t IndexOfEntry(const RPictureEntry* entry) const;
    void PressEntry(int16_t n);
    void SelectEntry(const RPictureEntry* entry, bool press);
    void ReleaseByName(const char* name);
    // n = -1: the selected item.
    void ReleaseEntry(int16_t n);
    void PostName(uint32_t tag, int16_t button);
    void ActivateVisibleButtons();
    void DeactivateButtons();
    void SetReserved(void* pointer) { reserved_ = pointer; }
    void StartDrag(int32_t point);
    void Drop(int16_t dragSprite, int32_t point);
    // Sorts the buttons by the comparison (by default, none differs).
    using EntryCompare = int (*)(const EntryRecord& a, const EntryRecord& b);
    void SetSortCompare(EntryCompare compare) { compare_ = compare; }
    void SortEntries();
    void DeleteAllButtons();

    // ---- state ----
    bool IsAnimating() const { return animating_ != 0; }
    int16_t PressedEntry() const { return pressedEntry_; }
    int16_t ButtonCount() const { return int16_t(buttons_.size()); }
    RButton* Button(int16_t n) const;
    const EntryRecord* Record(int16_t n) const;
    void SetLabelColor(dcColor color) { labelColor_ = color; }

  private:
    static void stripEvent(vObject* sprite, int16_t code);
    static void stripStep(vObject* sprite, memObject* dirty);
    static void stripDraw(vObject* sprite);
    static void labelStep(vObject* sprite, memObject* dirty);
    static void labelDraw(vObject* sprite);
    static int16_t beginDrag(vObject* sprite, const plat::EventRecord* event, uint16_t, int32_t);
    void finishScroll();
    void buildArrows(int16_t arrowFrameImage);
    void deleteButton(size_t n);
    void postToOwner(uint32_t id, void* data, int16_t value);

    std::vector<std::unique_ptr<RButton>> buttons_;
    std::vector<std::unique_ptr<EntryRecord>> records_;
    dcRect labelRects_[kMaxCells] = {};
    int16_t group_ = 0;
    RButton* currentButton_ = nullptr;
    void* reserved_ = nullptr;
    EntryCompare compare_ = nullptr;
    int16_t stepCount_ = 0;
    int16_t animating_ = 0;
    int16_t backAnimation_ = 0;
    int16_t forwardAnimation_ = 0;
    bool movingForward_ = false;
    int16_t framesSeen_ = 0;
    int16_t firstShown_ = 0;
    int16_t pressedEntry_ = -1;
    uint32_t labelFont_ = 0;
    dcColor labelColor_ = dcColorBlack;
    int16_t frameSprites_[2] = {0, 0};
    // The entries' hot spots are on (ActivateVisibleButtons).
    int16_t buttonsActive_ = 0;
};

} // namespace Pictorion
