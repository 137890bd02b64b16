#pragma once
// The easel's stand-in tool panel, until the tool option panels come: it
// makes the tool of its tool button, binds it to the canvas port and
// rectangle and hands it to the tool manager as a panel does: "born",
// "acct", then "chng" with the middle size and the current colour, and
// "chng" again whenever the colour picker sets a colour (17647). It owns its
// tool, and takes it back from the manager ("kild") before it goes.
//
// A button has one tool (234 the solid fill, 230 the drippy brush) or a
// list of them: 228 the round and square erasers, then the whole-canvas
// erasers (the firecracker, the thirteen transitions and Vanish), which the
// panel owns and gives the canvas rectangle instead of handing a tool over;
// 232 the round pencil, the chalk, the crayon and the marker; 233 the
// brushes of tool ids 0 to 19, the voice brushes 45 to 54 and the
// hands-free brushes 55 to 64 (chosen, these first push an undo record of
// the canvas and tell the application 5581, and 5582 when they go); 237 the
// mixer's picture effects (65-86), then the smear, blur, greyscale and
// colorize brushes and the effect brushes (87-98). A list shows as a strip on
// a card on the floor below the canvas: its tools' pictures, shrunk to the
// cells, in a scroller of eight cells with two arrows. The first tool is chosen at
// open; a click on a cell takes the old tool back ("kild") and hands the
// cell's tool over. A double click on a picture effect's cell then applies
// it at once ("tfst"); after every press of a picture effect ("kWea") the
// panel tells its listeners, the canvas among them, 6665.
//
// Made by the easel's table it is a panel like the others: the easel adds
// the tool manager and the canvas to its listeners and the panel hands its
// tool over when it opens. Made with a tool in hand (the easel's UseTool)
// it hands it over at once.

#include "interface/panels/RPanel.h"
#include "painting/tools/tToolParams.h"

#include "framework/graphics/rects.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Pictorion {

class RDblClckBitmapScroller;
class REraser;
class RTool;
class RToolMgr;

// A tool of a strip: its tool id and the 'tBMP' its cell shows (0: the
// tool's palette icon).
struct RStandInItem {
    int16_t toolId;
    int16_t picture;
    int16_t shape = 0; // the eraser's shape (887 round, 888 square), else 0
};

class RStandInToolPanel : public RPanel {
  public:
    static constexpr uint32_t kSenderId = fourCC("tpnl");
    // The size selector the panel starts its tool with: the middle size.
    static constexpr float kStartSize = 2.0f;
    // The solid fill's tile: the tool panels' solid coverage.
    static constexpr int16_t kSolidFillTile = 20500;
    // The content file the panels keep open while they show: the fill
    // tiles, the brushes' icons, the drips.
    static constexpr const char* kToolPanelsContent = "ToolPanels";
    // The strip's images in the easel's animation: the card, the layout of
    // its eight cells, the cells' hovers, the arrows (back, then forward:
    // normal, pressed, hover) and the cells' selection markers.
    static constexpr int16_t kCardImage = 1001;
    static constexpr int16_t kLayoutImage = 1002;
    static constexpr int16_t kCellImages = 1003;
    static constexpr int16_t kArrowImages = 1011;
    static constexpr int16_t kMarkerImages = 1027;
    static constexpr uint32_t kCardFlags = 0x800030;
    static constexpr uint32_t kStripFlags = 0xC00000;
    // The side of the strip's cells, to which the pictures are shrunk.
    static constexpr int kCellSide = 40;

    // The tool of a tool button (the first of its list); none for a button
    // without one.
    static std::unique_ptr<RTool> MakeTool(uint32_t toolButton);
    // The tools of a tool button's strip; empty for a button of one tool.
    static const std::vector<RStandInItem>& ItemsOf(uint32_t toolButton);
    // The run's "no microphone" notice is shown again (a test starting a
    // fresh run inside one process).
    static void ForgetMicrophoneNotice();
    // The tool of a tool id of the strips; none for another id.
    static std::unique_ptr<RTool> MakeListedTool(int16_t toolId, int16_t shape = 0);
    // The whole-canvas eraser of a tool id (123 to 137) with its owner; none
    // for another id.
    static std::unique_ptr<REraser> MakeWholeCanvasEraser(int16_t toolId, CListener* owner);
    // A copy of a 32-bit picture at side x side, for a strip's cell; none
    // for a picture of another depth. DisposeBitmapData frees it.
    static void* ShrunkPicture(const void* record, int side);
    // Once a run, the first voice brush chosen without a microphone tells
    // the child why it will not paint.
    static void TellWhenNoMicrophone();
    // The panel kind of a tool button's stand-in.
    static RToolPanelKind KindOf(uint32_t toolButton);

    // The panel of a tool button for the easel; `manager` is the tool
    // manager it will hand its tool to.
    RStandInToolPanel(IEaselView* easel, RToolMgr* manager, uint32_t toolButton);
    // Hands the tool (none: nothing) to the manager for the canvas at once.
    RStandInToolPanel(RToolMgr* manager, std::unique_ptr<RTool> tool, uint16_t canvasPort,
                      const dcRect& canvasRect, float sizeSelector = kStartSize);
    ~RStandInToolPanel() override;

    // Opens the content file, shows the strip of a list, binds the tool
    // to the canvas port and the panel's canvas rectangle and broadcasts
    // "born", "acct" and "chng".
    int16_t Open() override;
    // 17647 (a colour set): "chng" with that colour; a picked cell of the
    // strip: its tool.
    void ListenToMessage(RMessage& message, int value) override;
    RToolPanelKind Kind() const override { return kind_; }

    // Item n of the list becomes the tool: "kild" for the old one, which
    // goes, then the new one made, bound and handed over. Nothing for an n
    // outside the list.
    void Choose(int16_t n);

    RTool* Tool() const { return tool_.get(); }
    // The whole-canvas eraser chosen in the eraser strip, else none.
    REraser* Eraser() const { return eraser_.get(); }
    const tToolParams& Params() const { return params_; }
    uint32_t ToolButton() const { return toolButton_; }
    const std::vector<RStandInItem>& Items() const { return items_; }
    int16_t Chosen() const { return chosen_; }
    RDblClckBitmapScroller* Strip() const { return strip_.get(); }
    int16_t CardSprite() const { return card_; }

  private:
    void handOver(uint16_t canvasPort, const dcRect& canvasRect);
    // The tool goes; the application hears that a brush painting by
    // itself has stopped.
    void dropTool();
    void broadcast(uint32_t id, void* data);
    // The card and the scroller of the list's pictures.
    void showStrip();
    void releasePictures();

    RToolMgr* manager_;
    std::unique_ptr<RTool> tool_;
    std::unique_ptr<REraser> eraser_;
    tToolParams params_;
    uint32_t toolButton_ = 0;
    RToolPanelKind kind_ = RToolPanelKind::None;
    std::vector<RStandInItem> items_;
    int16_t chosen_ = -1;
    // The strip: the card's sprite, the scroller and the pictures it shows.
    int16_t card_ = 0;
    std::unique_ptr<RDblClckBitmapScroller> strip_;
    std::vector<void*> pictures_;
};

} // namespace Pictorion
