#include "panels/RScrollSubPanels.h"

#include "interface/scrollers/RScroller.h"
#include "painting/manager/ToolUndo.h"
#include "painting/tools/ToolServices.h"

namespace Pictorion {

void TellOwnerOfChoice(CListener* owner, RPanel* from, int16_t n) {
    if (!owner) return;
    RMessage choice(RScroller::kItemPicked, nullptr, n);
    choice.sender = from;
    owner->ListenToMessage(choice, n);
}

RBrushSubPanel::RBrushSubPanel(CListener* owner, int16_t kind)
    : RScrollToolPanel(nullptr, owner), mKind(kind == kWackyBrushes ? kWackyBrushes : kBrushes) {}

void RBrushSubPanel::HandleChoice(int16_t n) {
    TellOwnerOfChoice(mOwner, this, n);
}

RVoiceSubPanel::RVoiceSubPanel(CListener* owner, int16_t kind)
    : RScrollToolPanel(nullptr, owner), mKind(kind == kHandsFree ? kHandsFree : kVoice) {
    ToolTellApplication(mKind == kHandsFree ? kMsgInteractionBegins : kMsgInteractionEnded);
}

RVoiceSubPanel::~RVoiceSubPanel() {
    ToolTellApplication(kMsgInteractionEnded);
}

void RVoiceSubPanel::HandleChoice(int16_t n) {
    if (mKind == kHandsFree) PushToolUndoRecord(this, CanvasRect(), nullptr);
    TellOwnerOfChoice(mOwner, this, n);
}

RWackyToolPanel::RWackyToolPanel(IEaselView* easel) : RScrollToolPanel(easel) {}

int16_t RWackyToolPanel::Open() {
    RToolPanel::Open();
    ShowCard();
    OpenScroller(-1);
    return 0;
}

void RWackyToolPanel::ListenToMessage(RMessage& message, int value) {
    if (message.messageId == kSizeMessage) {
        mToolOptions.sizeSelector = float(message.value);
        return;
    }
    RScrollToolPanel::ListenToMessage(message, value);
}

void RWackyToolPanel::HandleChoice(int16_t n) {
    ChooseTool(int16_t(n + 20));
}

} // namespace Pictorion
