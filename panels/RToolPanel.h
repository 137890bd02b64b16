#pragma once
// The bases of the tool option panels beside the canvas. A tool panel owns
// the current drawing tool: it builds it from its tool id (MakeTool), binds
// it to the canvas port and rectangle and announces it to the tool manager
// ("born", then "chng" with its options); before a tool goes it takes it
// back ("kild"). A scroll tool panel shows its choices as a strip of tool
// icons on the card on the floor below the canvas.

#include "interface/panels/RPanel.h"
#include "painting/tools/RTool.h"
#include "painting/tools/tToolParams.h"

#include <cstdint>
#include <memory>
#include <vector>

class vObject;

namespace Pictorion {

class RDblClckBitmapScroller;

// The tool of a tool id: ids 0-102, 115-119 and 122 build their tool (the
// picture effects and effect brushes through the mixer's maker); every
// other id (the shape and cut modifiers, the whole-canvas erasers, 123 and
// above, negatives) gives none.
std::unique_ptr<RTool> MakeToolOfId(int16_t toolId);

// The two digits a page number shows: the number divided by ten until it is
// below 100 (7 shows "07", 123 shows "12").
struct PageDigits {
    int tens, units;
};
PageDigits PageNumberDigits(int page);

// The two-digit page number beside a strip (image 1078, with its hint); 0
// when it cannot be made. ShowPageNumberOn shows n on it.
int16_t CreatePageNumberSprite();
void ShowPageNumberOn(int16_t sprite, int n);

// Where a tool button's coloured part is drawn: the second frame at its
// offset from the first (a negative offset counts as 0), as wide and as
// high as the smaller of the two frames.
dcRect ToolButtonColourArea(const dcRect& first, const dcRect& second);
// The draw operation of a tool button's sprite: its pictures, then the
// second frame of its image over them as a tint in the paint colour.
void DrawToolButton(vObject* sprite);

class RToolPanel : public RPanel {
  public:
    static constexpr uint32_t kSenderId = fourCC("Tool");
    // The colour picker set a colour: the tool hears it, the tool buttons
    // redraw.
    static constexpr uint32_t kColourChanged = 17647;
    static constexpr const char* kContentFile = "ToolPanels";

    explicit RToolPanel(IEaselView* easel, uint32_t senderId = kSenderId);
    // The tool taken back and deleted, the sub-panel deleted, the content
    // file closed.
    ~RToolPanel() override;

    // The base's open, then the tool panels' content file.
    int16_t Open() override;
    RPanel* GetSubPanel() override { return mSubPanel.get(); }
    // The buttons, the tool buttons among them drawn with their coloured
    // part in the paint colour.
    int16_t LoadButtons(int16_t id) override;
    void ListenToMessage(RMessage& message, int value) override;
    // The tool buttons' pictures restarted, so that their coloured part
    // shows the paint colour again.
    virtual void RefreshToolButtons();
    // The first and last of the panel's buttons that are tool buttons; -1
    // for none.
    virtual int16_t FirstToolButton() const { return -1; }
    virtual int16_t LastToolButton() const { return -1; }
    // The hint of every cell of the panel's strip.
    virtual int16_t ItemHelpID() const { return mItemHelpId; }

    virtual std::unique_ptr<RTool> MakeTool(int16_t toolId) { return MakeToolOfId(toolId); }

    // "kild" for the current tool, which is deleted.
    void DisposeTool();
    // The tool of the id becomes the current one, bound to the canvas and
    // announced; false (and no tool) when the id builds none.
    bool ChooseTool(int16_t toolId);
    // The current tool bound to the canvas and announced ("born", "acct",
    // then "chng" with the options and the paint colour).
    void AnnounceTool();
    void Broadcast(uint32_t id, void* data, int16_t value = 0);
    // The strip's card on the floor below the canvas, behind the panel:
    // the stand-in strip's eight-cell card, or the one given; `behind`, a
    // panel's own board, under everything the panel shows.
    void ShowCard(int16_t image = 1001, bool behind = false);

    RTool* Tool() const { return mTool.get(); }
    tToolParams& ToolOptions() { return mToolOptions; }
    void SetCanvasRect(const dcRect& rect) override;

  protected:
    std::unique_ptr<RPanel> mSubPanel;
    tToolParams mToolOptions;
    std::unique_ptr<RTool> mTool;
    bool mContentOpen = false;
    int16_t mCard = 0;
    bool mCardBehind = false;
    int16_t mItemHelpId = -1;
};

class RScrollToolPanel : public RToolPanel {
  public:
    // The strip's card and scroller, in the easel's animation: the card,
    // the layout of its eight cells, the cells' hovers, the arrows and the
    // markers of the chosen cell.
    static constexpr int16_t kCardImage = 1001;
    static constexpr int16_t kLayoutImage = 1002;
    static constexpr int16_t kCellImages = 1003;
    static constexpr int16_t kArrowImages = 1011;
    static constexpr int16_t kMarkerImages = 1027;
    static constexpr uint32_t kStripFlags = 0xC00000;
    // The tool panels' own strip of six cells, in the easel's animation
    // 18000: its layout, arrows and card; its cells' hovers and markers
    // are 18008 and 18015 less the layout's cell count.
    static constexpr int16_t kSixCellLayout = 18027;
    static constexpr int16_t kSixCellArrows = 18028;
    static constexpr int16_t kSixCellCard = 18045;
    static constexpr int16_t kCellImageBase = 18008, kMarkerImageBase = 18015;
    static constexpr int kCellSide = 40;
    static constexpr uint32_t kSelectItem = 18800;
    // The page number shown beside the strip (two digit parts), its hint,
    // and the hints of the strip's arrows.
    static constexpr int16_t kPageNumberImage = 1078;
    static constexpr uint32_t kPageNumberFlags = 0x800600;
    static constexpr int16_t kPageNumberHelp = 17;
    static constexpr int16_t kBackArrowHelp = 159, kForwardArrowHelp = 160;
    static constexpr int16_t kBackArrowMoreHelp = 29, kForwardArrowMoreHelp = 30;

    // `owner` hears the strip's choices instead of the panel itself (a
    // sub-panel's owner); null: the panel handles them.
    RScrollToolPanel(IEaselView* easel, CListener* owner = nullptr);
    ~RScrollToolPanel() override;

    // 18800 (n): SelectItem(n); the strip paged: the page number; a cell
    // chosen: to the owner, or HandleChoice.
    void ListenToMessage(RMessage& message, int value) override;

    // Makes the strip of FillScroller's icons and chooses `select` (-1:
    // nothing chosen): on the stand-in's eight-cell layout, or on the
    // layout image given.
    virtual int16_t OpenScroller(int16_t select);
    int16_t OpenScroller(int16_t layout, int16_t select);
    // The half-open range of tool ids the strip shows.
    virtual int16_t FirstToolID() const { return 1; }
    virtual int16_t EndToolID() const { return 0; }
    // The icons of the range, in order, shrunk to the cells.
    virtual void FillScroller();
    // The strip's items are these 'tBMP' pictures, shrunk to the cells.
    void FillScrollerWithBitmaps(const std::vector<int16_t>& ids);
    // The item scrolled into view and chosen, as a click chooses it.
    // Nothing for an index outside the strip.
    void SelectItem(int16_t index);
    // The strip chose item n.
    virtual void HandleChoice(int16_t /*n*/) {}

    size_t ItemCount() const { return mPictures.size(); }
    RDblClckBitmapScroller* Scroller() const { return mScroller.get(); }
    int PageNumber() const { return mPage; }
    // Page n shown by the page-number object.
    void ShowPageNumber(int n);
    int16_t PageNumberObject() const { return mPageNumber; }

  protected:
    // The strip made over the current pictures, on the layout image.
    void makeScroller(int16_t layout = kLayoutImage);
    CListener* mOwner;
    std::unique_ptr<RDblClckBitmapScroller> mScroller;
    std::vector<void*> mPictures;
    int mPage = 1;
    int16_t mPageNumber = 0;

  private:
    void releasePictures();
};

} // namespace Pictorion
