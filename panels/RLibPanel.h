#pragma once
// Pictorion::RLibPanel: the panel that shows one art library of one content
// type (backgrounds, stickers, animations, sounds, movies) as a paged strip
// of thumbnails under the canvas. The child picks another library of the
// kind from the popup on the name button or with the previous and next
// buttons, and drags an item onto the picture (or double-clicks it), where
// it becomes a page object through the canvas's place message (5570).
//
// The libraries of the kind come from the library manager: the child's own
// (location 2) first, then the others, each group sorted by display name;
// display names come from the kind's category list ("BGCategories.plist"
// and the like). The current library and each library's page are kept in
// the child's preferences under the decimal text of the content type.

#include "interface/panels/RPanel.h"

#include "framework/graphics/rects.h"
#include "platform/core/Value.h"
#include "platform/toolbox/CarbonEvent.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class vObject;

namespace Pictorion {

class RDblClckBitmapScroller;
class RLibrary;
class RLibraryMgr;
class RSound;
class RTextPopup;

// One item of the open library as the strip shows it.
struct RLibItemEntry {
    void* thumbnail = nullptr; // a raw 32-bit record of the cell's size, none without
    int16_t itemId = 0;
    dcRect slot{};
    dcRect drag{};
    int16_t decoded = 0;
};

// One library file of the panel's kind.
struct RLibDescriptor {
    std::string name;          // the file name up to its first "."
    std::string localizedName; // empty when the lists name none
    bool hasPlacement = false;
    int32_t placement = 0; // the manager's location: 2 the child's own
    int16_t category = 0;
    int16_t positionInCategory = 0;
    // The localized name, else the file name.
    const std::string& DisplayName() const { return localizedName.empty() ? name : localizedName; }
    bool IsSeparator() const;
    bool IsUsers() const { return hasPlacement && placement == 2; }
};

// The list order: "-" after everything, then display names compared as a
// person reads them, letter case aside.
bool LibraryDescriptorBefore(const RLibDescriptor& a, const RLibDescriptor& b);
// The category list of a content type ("BGCategories" ...); none for others.
const char* LibraryCategoryListName(uint32_t type);

class RLibPanel : public RPanel {
  public:
    static constexpr uint32_t kSenderId = fourCC("lpnl");
    // Messages.
    static constexpr uint32_t kMsgChooseItem = 5567;
    static constexpr uint32_t kMsgOpenLibrary = 5568;
    static constexpr uint32_t kMsgLibraryChanged = 5569;
    static constexpr uint32_t kSoundLibraryType = fourCC("tWAV");
    static constexpr uint32_t kMsgPlace = 5570;
    static constexpr uint32_t kMsgSwitch = 5571;
    static constexpr uint32_t kMsgDrop = 5573;
    static constexpr uint32_t kMsgLibraryCreated = 5574;
    static constexpr uint32_t kMsgEndDrag = 5575;
    static constexpr uint32_t kMsgChooseLibrary = 14769;
    static constexpr uint32_t kMsgNameButton = 18801;
    static constexpr uint32_t kMsgPrevious = 18802;
    static constexpr uint32_t kMsgNext = 18803;
    static constexpr uint32_t kMsgItemChosen = 244;
    // The content file the library panels keep open: their buttons and
    // pictures.
    static constexpr const char* kContentFile = "LibraryPanels";
    static constexpr int16_t kAnimation = 18900;
    static constexpr int16_t kAnimationImages = 76;
    static constexpr int16_t kLibraryButtons = 18900;
    static constexpr int16_t kAlertNoPanel = 7550;
    static constexpr int kRememberedPages = 75;
    // A double-clicked item lands this far right of and below the canvas's
    // top-left corner.
    static constexpr int16_t kDoubleClickOffset = 25;

    RLibPanel(IEaselView* easel, CListener* canvas, RLibraryMgr* libraries, uint32_t senderId,
              RToolPanelKind kind = RToolPanelKind::Library);
    // Saves the settings, frees the entries, the library and the strip.
    ~RLibPanel() override;

    RToolPanelKind Kind() const override { return kind_; }
    bool IsLibraryPanel() const override { return true; }
    // Opens the content file, loads the buttons; without buttons the child
    // is told (7550) and the panel stays empty.
    int16_t Open() override;
    void OpenWithContentType(uint32_t type) override;
    void ListenToMessage(RMessage& message, int value) override;
    int16_t RestoreSettings() override;
    int16_t SaveSettings() override;
    void SetEnabled(int16_t value) override;
    bool DeletePreviewSound() override;
    // A press on a cell may start a drag; a move carries it; the release
    // drops it.
    int16_t MouseDown(int16_t button, int32_t point, int16_t doubleClick,
                      int32_t tripleClick) override;
    int16_t MouseMoved(int16_t part, int32_t point) override;
    int16_t MouseUp(int16_t button, int32_t point) override;

    // ---- hooks of the kinds ----
    virtual void LibraryLoaded() {}
    virtual void UpdateButtons() {}
    // The name, previous and next buttons; 1 when there are none.
    virtual int16_t LoadPanelButtons();
    virtual void BuildLibraryList();
    virtual int16_t DefaultLibraryIndex();
    virtual void UpdateLibraryButtons(int16_t index);
    virtual void SelectLibraryByName(const std::string& name);
    virtual bool MayForwardFrameMessages() const { return true; }
    // The popup's entries (the kinds with categories: the current one's).
    virtual std::vector<std::string> PopupEntries() const;
    // The popup position of a list index, and back; -1 when none.
    virtual int16_t PopupPositionOf(int16_t index) const { return index; }
    virtual int16_t IndexOfPopupPosition(int16_t position) const { return position; }
    // What the popup sends with a chosen position: the list index (14769)
    // here; the kinds with categories map positions first.
    virtual uint32_t PopupChoiceMessage() const { return kMsgChooseLibrary; }
    // The previous or next button went to a popup position.
    virtual void ChoosePopupPosition(int16_t position) { SwitchLibrary(IndexOfPopupPosition(position)); }
    virtual void RebuildPopup();

    // ---- the category lists ----
    // The kind's category list, read once; empty when missing.
    const plat::ValueRef& CategoryDictionary();
    // The entry of the array under `key` that names `name`: {"name",
    // "localizedName"}; null when none.
    plat::ValueRef LookUpCategoryEntry(const std::string& key, const std::string& name);

    // ---- libraries ----
    // Opens the file (the old library closed first, kept as the fallback);
    // 0, or the loader's failure when neither opened.
    int16_t OpenLibraryFile(const std::string& path, uint32_t type, bool readOnly, bool user);
    // Reads the header and the items; failures tell the child.
    int16_t LoadLibrary(RLibrary& library, bool quiet);
    // The popup chose list index `index`.
    void SwitchLibrary(int16_t index);
    // An item of the strip chosen (a press or a double click).
    void ChooseItem(int16_t index, bool doubleClick);
    // Places the entry's item with its top-left at `where` (stage
    // coordinates); false when it was not placed.
    bool PlaceItem(const RLibItemEntry& entry, dcPoint where);
    void SaveLibraryState();
    void RestoreLibraryState();

    // ---- what the panel shows ----
    uint32_t ContentType() const { return type_; }
    const std::string& LibraryPath() const { return path_; }
    int16_t LibraryEntry() const { return entry_; }
    // The value of the last 5571, -1 before any.
    int16_t SwitchState() const { return switching_; }
    CListener* Canvas() const { return canvas_; }
    RLibraryMgr* Libraries() const { return libraries_; }
    RLibrary* Library() const { return library_.get(); }
    const std::vector<RLibDescriptor>& LibraryList() const { return list_; }
    const std::vector<RLibItemEntry>& Entries() const { return entries_; }
    int16_t CurrentIndex() const { return current_; }
    int16_t CurrentItem() const { return currentItem_; }
    const std::string& Caption() const { return caption_; }
    int Page() const { return page_; }
    // The two-digit page number right of the library's name; 0 before the
    // strip is filled.
    int16_t PageNumberObject() const { return pageNumber_; }
    // Where it lies: on the library row, right of the name and caption.
    static constexpr dcPoint kPageNumberAt{688, 509};
    // The chosen item's caption under the library's name (the easel's
    // picture); made once, on demand.
    static constexpr int16_t kCaptionImage = 18037;
    // The board the strip lies on (the easel's picture); a kind may lay its
    // own instead.
    static constexpr int16_t kBoardImage = 18039;
    int16_t BoardObject() const { return card_; }
    // The hints of the name button, the caption and the strip's items and
    // arrows. The caption's and the items' are shared by the panels: each
    // kind sets its own when it opens, the sound panel also by its mode.
    static constexpr int16_t kNameButtonHelp = 36;
    static constexpr int16_t kArrowHelp[2] = {159, 160};
    static constexpr int16_t kArrowMoreHelp[2] = {29, 30};
    static void SetSharedHelpIds(int16_t caption, int16_t item);
    static int16_t CaptionHelpId();
    static int16_t ItemHelpId();
    // The shared hints onto the caption and the strip's cells.
    void ApplyHelpIds();
    // Before an item is chosen: with no room left for a block this big, the
    // child is asked whether to add the item all the same.
    static constexpr uint32_t kRoomForItem = 1000000;
    static constexpr int16_t kAskRoomKind = 4097;
    static constexpr int16_t kAnswerAddItem = 16;
    static constexpr const char* kAskRoomText =
        "Your canvas is getting full.\rDo you still wish to add this item?";
    // Whether a block of `bytes` can be had (a locked block, freed at once);
    // a test puts its own in (nullptr: the real one again).
    using RoomCheck = bool (*)(uint32_t bytes);
    static void SetRoomCheck(RoomCheck check);
    // True when there is room, or the child chose to add the item anyway.
    bool RoomForItemOrAsked();
    void CreateCaption();
    int16_t CaptionObject() const { return captionObject_; }
    // Where the caption's text goes: the picture's second part.
    static dcRect CaptionTextRect();
    // The program came to the front again: it tells itself so through the
    // queue, and then the panel reads the library files afresh (a library
    // may have come or gone meanwhile), keeping the library, page and item
    // shown.
    static constexpr uint32_t kReactivateClass = fourCC("uapp");
    static constexpr uint32_t kReactivateKind = fourCC("diac");
    void Reactivate();
    int16_t RememberedPage(int16_t index) const;
    void SetRememberedPage(int16_t index, int16_t page);
    int16_t ItemsPerPage() const { return itemsPerPage_; }
    RDblClckBitmapScroller* Scroller() const { return scroller_.get(); }
    RTextPopup* Popup() const { return popup_.get(); }
    bool DoubleClickPlacement() const { return doubleClicked_ != 0; }
    void ClearDoubleClickPlacement() { doubleClicked_ = 0; }
    bool IsDragging() const { return dragging_; }
    RSound* PreviewSound() const { return preview_.get(); }

  protected:
    // The list index of the descriptor named so, -1 when none.
    int16_t IndexOfName(const std::string& name) const;
    // Shows the library of this panel's kind the changed file is; false
    // when the file is of no library the panel lists.
    bool ShowChangedLibrary(const std::string& path);
    void SetCaption(const std::string& text);
    void ShowItemCaption(int16_t itemId);
    void ShowLibraryName();
    void StopPreview();
    void FillStrip();
    void ReleaseEntries();
    void CloseLibrary();
    void ShowPage(int page);
    // The descriptor's file: 0 with its path and whether it is the child's.
    bool FindLibraryPath(const RLibDescriptor& descriptor, std::string* path, bool* user);
    void SetLibraryButtons(int16_t id) { libraryButtonsId_ = id; }
    // The panel's own board lies at the back under its strip, in place of
    // the shared card.
    void ShowBoard(int16_t image);
    // A one-picture animation of the panel's content file, loaded while
    // the panel shows; false when it is missing.
    bool LoadOwnPicture(int16_t animation);
    // The name button's hint, now and after the buttons load.
    void SetNameButtonHelp(int16_t id);
    // Another content type (the sound panel's movies tab): its own
    // category list and libraries.
    void SetContentType(uint32_t type) {
        type_ = type;
        categoriesRead_ = false;
        categories_.reset();
        rebuildList_ = true;
    }
    void SetCurrentIndex(int16_t index) { current_ = index; }
    void TellChild(const char* table, const char* key);
    // An alert of the table's text with the kind's buttons; its answer.
    int16_t Ask(const char* table, const char* key, int16_t kind);
    // The library list is built again before its next use.
    void InvalidateLibraryList() { rebuildList_ = true; }
    void ReloadLibrary() { reloadLibrary(LibraryPath()); }
    bool LibraryIsUsers() const { return libraryUser_; }

    std::vector<RLibDescriptor> list_;
    bool rebuildList_ = true;

  private:
    static void drawNameSprite(vObject* sprite);
    static void drawCaptionSprite(vObject* sprite);
    void endDrag(int32_t point);
    void cancelDrag();
    void reloadLibrary(const std::string& path);

    CListener* canvas_;
    RLibraryMgr* libraries_;
    RToolPanelKind kind_;
    uint32_t type_ = 0;
    std::string path_;
    int16_t entry_ = 0;
    int16_t switching_ = -1;
    int16_t libraryButtonsId_ = kLibraryButtons;

    std::unique_ptr<RLibrary> library_;
    bool libraryUser_ = false;
    std::vector<RLibItemEntry> entries_;
    std::unique_ptr<RDblClckBitmapScroller> scroller_;
    std::vector<void*> cells_;
    std::unique_ptr<RTextPopup> popup_;
    std::unique_ptr<RSound> preview_;
    int16_t previewItem_ = -1;
    plat::ValueRef categories_;
    bool categoriesRead_ = false;

    int16_t current_ = 0;
    int16_t pages_[kRememberedPages] = {};
    int16_t currentItem_ = -1;
    int16_t itemsPerPage_ = -1;
    int page_ = 1;
    std::string caption_;
    std::string shownName_;
    int16_t card_ = 0;
    int16_t pageNumber_ = 0;
    int16_t captionObject_ = 0;
    int16_t nameHelp_ = kNameButtonHelp;
    std::vector<int16_t> ownPictures_;
    plat::EventHandlerRef appHandler_;
    int16_t doubleClicked_ = 0;
    bool opened_ = false;

    // A drag out of the strip: the entry, where the press was, the cell's
    // top-left, and the sprite that follows the pointer.
    int16_t pressedEntry_ = -1;
    dcPoint pressPoint_{};
    bool dragging_ = false;
    int16_t dragSprite_ = 0;
    dcPoint dragCell_{};
};

} // namespace Pictorion
