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
    void ListenToMessage(RMessage& message, int value) override;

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
    // The strip's card on the floor below the canvas, behind the panel.
    void ShowCard();

    RTool* Tool() const { return mTool.get(); }
    tToolParams& ToolOptions() { return mToolOptions; }
    void SetCanvasRect(const dcRect& rect) override;

  protected:
    std::unique_ptr<RPanel> mSubPanel;
    tToolParams mToolOptions;
    std::unique_ptr<RTool> mTool;
    bool mContentOpen = false;
    int16_t mCard = 0;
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
    static constexpr int kCellSide = 40;
    static constexpr uint32_t kSelectItem = 18800;

    // `owner` hears the strip's choices instead of the panel itself (a
    // sub-panel's owner); null: the panel handles them.
    RScrollToolPanel(IEaselView* easel, CListener* owner = nullptr);
    ~RScrollToolPanel() override;

    // 18800 (n): SelectItem(n); the strip paged: the page number; a cell
    // chosen: to the owner, or HandleChoice.
    void ListenToMessage(RMessage& message, int value) override;

    // Makes the strip of FillScroller's icons and chooses `select` (-1:
    // nothing chosen).
    virtual int16_t OpenScroller(int16_t select);
    // The half-open range of tool ids the strip shows.
    virtual int16_t FirstToolID() const { return 1; }
    virtual int16_t EndToolID() const { return 0; }
    // The icons of the range, in order, shrunk to the cells.
    virtual void FillScroller();
    // The item scrolled into view and chosen, as a click chooses it.
    // Nothing for an index outside the strip.
    void SelectItem(int16_t index);
    // The strip chose item n.
    virtual void HandleChoice(int16_t /*n*/) {}

    size_t ItemCount() const { return mPictures.size(); }
    RDblClckBitmapScroller* Scroller() const { return mScroller.get(); }
    int PageNumber() const { return mPage; }

  protected:
    CListener* mOwner;
    std::unique_ptr<RDblClckBitmapScroller> mScroller;
    std::vector<void*> mPictures;
    int mPage = 1;

  private:
    void releasePictures();
};

} // namespace Pictorion
