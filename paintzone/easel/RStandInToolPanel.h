#pragma once
// The easel's hand-a-tool holder: a tool handed to the easel (its
// UseTool, for the stamp and text tools' hooks and the text panel) is
// bound to the canvas port and rectangle and handed to the tool manager as
// a panel does: "born", "acct", then "chng" with the size and the current
// colour, and "chng" again whenever the colour picker sets a colour
// (17647). It owns its tool, and takes it back from the manager ("kild")
// before it goes. It also keeps what the tool panels share: the strips'
// images and the shrinking of pictures to their cells, and the once-a-run
// notice of a missing microphone.

#include "interface/panels/RPanel.h"
#include "painting/tools/tToolParams.h"

#include "framework/graphics/rects.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Pictorion {

class RTool;
class RToolMgr;

class RStandInToolPanel : public RPanel {
  public:
    static constexpr uint32_t kSenderId = fourCC("tpnl");
    // The size selector the panel starts its tool with: the middle size.
    static constexpr float kStartSize = 2.0f;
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

    // The run's "no microphone" notice is shown again (a test starting a
    // fresh run inside one process).
    static void ForgetMicrophoneNotice();
    // A copy of a 32-bit picture at side x side, for a strip's cell; none
    // for a picture of another depth. DisposeBitmapData frees it.
    static void* ShrunkPicture(const void* record, int side);
    // The flatten dialog's answers (1600, 1601) go to the panel's frame
    // maker; false for another message.
    static bool PassFlattenAnswer(RPanel& panel, RMessage& message, int value);
    // Once a run, the first voice brush chosen without a microphone tells
    // the child why it will not paint.
    static void TellWhenNoMicrophone();
    // Hands the tool (none: nothing) to the manager for the canvas at once.
    RStandInToolPanel(RToolMgr* manager, std::unique_ptr<RTool> tool, uint16_t canvasPort,
                      const dcRect& canvasRect, float sizeSelector = kStartSize);
    ~RStandInToolPanel() override;

    // 17647 (a colour set): "chng" with that colour.
    void ListenToMessage(RMessage& message, int value) override;

    RTool* Tool() const { return tool_.get(); }
    const tToolParams& Params() const { return params_; }

  private:
    void handOver(uint16_t canvasPort, const dcRect& canvasRect);
    // The tool goes; the application hears that a brush painting by
    // itself has stopped.
    void dropTool();
    void broadcast(uint32_t id, void* data);

    RToolMgr* manager_;
    std::unique_ptr<RTool> tool_;
    tToolParams params_;
};

} // namespace Pictorion
