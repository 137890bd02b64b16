/*
 * Turns picks in scrolling strips into tools and pictures. Brush and voice strips pass the picked
 * number to their owner, which builds the tool. The picture strips list the bitmaps they find by
 * id; the roller strip makes its own tool, while the spray strip asks its owner for a gun and then
 * broadcasts the pictures for it. Owners are called directly, not through the queue, so they have
 * reacted before the strip goes on.
 */
#include "panels/RScrollSubPanels.h"

#include "interface/scrollers/RScroller.h"
#include "painting/manager/ToolUndo.h"
#include "painting/tools/ToolServices.h"
#include "painting/stamps/RCyclic.h"

#include "framework/global/globals.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"

namespace Pictorion {

void TellOwnerOfChoice(CListener* owner, RPanel* from, int16_t n, void* data) {
    if (!owner) return;
    RMessage choice(RScroller::kItemPicked, data, n);
    choice.sender = from;
    owner->ListenToMessage(choice, n);
}

RBrushSubPanel::RBrushSubPanel(CListener* owner, int16_t kind)
    : RScrollToolPanel(nullptr, owner), mKind(kind == kWackyBrushes ? kWackyBrushes : kBrushes) {
    mItemHelpId = 136;
}

void RBrushSubPanel::HandleChoice(int16_t n) {
    TellOwnerOfChoice(mOwner, this, n);
}

RVoiceSubPanel::RVoiceSubPanel(CListener* owner, int16_t kind)
    : RScrollToolPanel(nullptr, owner), mKind(kind == kHandsFree ? kHandsFree : kVoice) {
    mItemHelpId = 69;
    // OpenMode destroys the old strip before it makes the next, so the old strip's ended message
    // comes ahead of a new hands-free strip's begins message. In the other order the end would
    // follow the new beginning.
    ToolTellApplication(mKind == kHandsFree ? kMsgInteractionBegins : kMsgInteractionEnded);
}

RVoiceSubPanel::~RVoiceSubPanel() {
    ToolTellApplication(kMsgInteractionEnded);
}

void RVoiceSubPanel::HandleChoice(int16_t n) {
    // The undo record is pushed before the owner hears of the choice, and so before the new tool
    // is made.
    if (mKind == kHandsFree) PushToolUndoRecord(this, CanvasRect(), nullptr);
    TellOwnerOfChoice(mOwner, this, n);
}

// Each bitmap is loaded only to learn whether it exists, and the first missing id ends the list:
// with first 100, step 10 and pictures 100, 110 and 130, the result is 100 and 110. The step must
// be above zero, and the int counter lets the loop pass 32767 and end.
std::vector<int16_t> PictureIdsFrom(int16_t first, int16_t step) {
    std::vector<int16_t> ids;
    for (int id = first; id <= 32767; id += step) {
        void* picture = LoadBitmapResource(uint16_t(id));
        if (!picture) break;
        DisposeBitmapData(picture);
        ids.push_back(int16_t(id));
    }
    return ids;
}

namespace {

bool isChoice(uint32_t id) {
    return (id & ~RScroller::kDoubleClickBit) == RScroller::kItemPicked;
}

// The number of images the stage registered for an animation's slot (its
// latest range).
int16_t registeredImages(int16_t slot) {
    const vdState* s = vdGetState();
    if (!s || slot < 0) return 0;
    for (int r = s->rangeTotal - 1; r >= 0; --r)
        if (s->rangeSlot[r] == slot) return s->rangeCount[r];
    return 0;
}

} // namespace

// ---- RPictureSubPanel -------------------------------------------------------------------

RPictureSubPanel::RPictureSubPanel(CListener* owner, const char* contentFile)
    : RScrollToolPanel(nullptr, owner) {
    SetName(contentFile);
}

int16_t RPictureSubPanel::Open() {
    RToolPanel::Open();
    openStrip(0);
    return 0;
}

void RPictureSubPanel::SelectImage(int16_t n) {
    openStrip(n);
    SelectItem(n);
}

void RPictureSubPanel::openStrip(int16_t n) {
    // SelectImage may come before Open, as it does from OpenMode. The base class's Open is named
    // outright because this class's own would come back here with item 0.
    if (!IsOpened()) RToolPanel::Open();
    FillScrollerWithBitmaps(PictureIdsFrom(kFirstImage, kImageStep));
    makeScroller(kSixCellLayout);
    // Comes last because the subclasses check n against the items filled in above.
    StripOpened(n);
}

// ---- RRollerSubPanel --------------------------------------------------------------------

RRollerSubPanel::RRollerSubPanel(CListener* owner) : RPictureSubPanel(owner, "Cyclic") {}

RRollerSubPanel::~RRollerSubPanel() {
    DisposeTool();
    if (mRollerImage > 0) vdAnimUnload(mRollerImage);
}

void RRollerSubPanel::StripOpened(int16_t n) {
    // Only queued here; until kStart is first handled mTool is empty and useRoller returns at
    // once.
    PostToListener(this, kStart, nullptr, n);
}

void RRollerSubPanel::HandleChoice(int16_t n) {
    useRoller(n);
}

void RRollerSubPanel::useRoller(int16_t n) {
    auto* roller = dynamic_cast<RCyclic*>(mTool.get());
    if (!roller || n < 0 || size_t(n) >= ItemCount()) return;
    if (mRollerImage > 0) vdAnimUnload(mRollerImage);
    // The same series of ids that PictureIdsFrom walks through, so strip position n and its image
    // stay in step.
    mRollerImage = int16_t(kFirstImage + kImageStep * n);
    roller->UseRoller(n);
    Broadcast(kItemChosen, nullptr, n);
}

void RRollerSubPanel::ListenToMessage(RMessage& message, int value) {
    if (message.messageId == kStart) {
        // The owner gives up its tool; the roller is this panel's own.
        TellOwnerOfChoice(mOwner, this, message.value, reinterpret_cast<void*>(uintptr_t(1)));
        DisposeTool();
        mTool = std::make_unique<RCyclic>();
        AnnounceTool();
        // Comes last because useRoller needs the RCyclic in mTool and does nothing without it.
        useRoller(message.value);
        return;
    }
    // The rollers print their own pictures: no colour to take.
    if (message.messageId == kColourUpdate) return;
    RScrollToolPanel::ListenToMessage(message, value);
}

// ---- RSpraySubPanel ---------------------------------------------------------------------

RSpraySubPanel::RSpraySubPanel(CListener* owner) : RPictureSubPanel(owner, "RSprayPanel") {
    mItemHelpId = 136;
}

RSpraySubPanel::~RSpraySubPanel() {
    releaseImages();
}

void RSpraySubPanel::StripOpened(int16_t n) {
    // The owner must have the gun before useSpray broadcasts the pictures, or it would drop them.
    TellOwnerOfChoice(mOwner, this, kSprayGun);
    useSpray(n);
}

void RSpraySubPanel::ListenToMessage(RMessage& message, int value) {
    if (isChoice(message.messageId)) {
        useSpray(message.value);
        return;
    }
    RScrollToolPanel::ListenToMessage(message, value);
}

void RSpraySubPanel::useSpray(int16_t n) {
    if (n < 0 || size_t(n) >= ItemCount()) return;
    // Runs while mPictures still holds the old id, which is the one to unload.
    releaseImages();
    mSprayItem = n;
    mSprayImage = int16_t(kFirstImage + kImageStep * n);
    const int16_t slot = vdAnimLoad(mSprayImage, -1, 0, true, -1);
    // A failed load is recorded as 0, which releaseImages reads as nothing to free; the image
    // count sent is then 0 too.
    mPictures.animationId = slot >= 0 ? mSprayImage : 0;
    mSprayImageCount = registeredImages(slot);
    Broadcast(kItemChosen, nullptr, n);
    Broadcast(kPictures, &mPictures, mSprayImageCount);
}

void RSpraySubPanel::releaseImages() {
    if (mPictures.animationId == 0) return;
    const int16_t slot = vdAnimFindSlot(mPictures.animationId);
    vdState* s = vdGetState();
    // Pictures still in flight land first, so none shows a freed image.
    if (s && slot >= 0 && mPictures.useCount > 0 && s->firstObject) {
        vdDirtyAddRect(s->dirtyRegion, CanvasRect());
        // The list's first and last objects are passed over. The next pointer is read before
        // onEvent, as the handler may take the object out of the list.
        for (vObject* o = s->firstObject->next; o && o != s->lastObject;) {
            vObject* following = o->next;
            if (o->slot == slot && o->onEvent) o->onEvent(o, kvoEventStopped);
            o = following;
        }
    }
    vdAnimUnload(mPictures.animationId);
    // Cleared so that a second call, such as the destructor's, does not unload the same images
    // again.
    mPictures.animationId = 0;
}

// ---- RWackyToolPanel --------------------------------------------------------------------

RWackyToolPanel::RWackyToolPanel(IEaselView* easel) : RScrollToolPanel(easel) {}

int16_t RWackyToolPanel::Open() {
    RToolPanel::Open();
    ShowCard(kSixCellCard);
    OpenScroller(kSixCellLayout, -1);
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
    // Item 3 is tool 23, from the same run of ids that the brushes panel uses for its wacky
    // brushes.
    ChooseTool(int16_t(n + 20));
}

} // namespace Pictorion
