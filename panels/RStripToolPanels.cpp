/*
 * Runs three tool panels whose mode buttons choose what a strip shows and whose strip cells choose
 * the tool. Opening a panel loads its buttons, then restores the saved choices, checks them and
 * posts them to the panel itself as messages, so a restored choice and a clicked one go through
 * the same handlers. A mode change drops the current tool, opens or closes the strip and selects
 * the item remembered for that mode. An item choice makes the new tool or whole-picture eraser.
 * Destructors save first, while the state they read still exists, and take tools and buttons down
 * afterwards.
 */
#include "panels/RStripToolPanels.h"

#include "paintzone/PaintZoneServices.h"
#include "paintzone/easel/RStandInToolPanel.h"

#include "framework/global/globals.h"
#include "framework/memory/memory.h"
#include "interface/hotspots/RSpriteLinks.h"
#include "interface/scrollers/RBitmapScroller.h"
#include "painting/effects/RDFirecracker.h"
#include "painting/effects/RFullCutEraser.h"
#include "painting/effects/RQuickTimeEraser.h"
#include "painting/fill/RFill.h"
#include "painting/manager/RToolMgr.h"
#include "painting/tools/REraserTool.h"
#include "painting/wacky/RWackyEffect.h"
#include "painting/wacky/WackyMaker.h"
#include "platform/core/Log.h"
#include "vdriver/packedPoint.h"

namespace Pictorion {

namespace {

RPaintZoneServices* services() {
    return GetPaintZoneServices();
}

// Without paint zone services the help ids are dropped quietly, so panels can call this at any
// time.
void setHelp(int16_t panel, int16_t mode) {
    if (RPaintZoneServices* s = services()) s->SetHelpPanelIds(panel, mode);
}

// A strip's pictures never run past this many.
constexpr int16_t kMostTiles = 64;

// A picked cell of the panel's strip: its item and whether it was a double
// click.
bool stripPick(const RMessage& message, const RDblClckBitmapScroller* strip, bool* doubleClick) {
    // The sender is checked as well as the id, so the same message from another scroller is not
    // taken for a pick on this strip. On false, doubleClick is left as it was.
    if (!strip || message.sender != strip) return false;
    // The double-click bit is masked out for the comparison, so single and double picks both
    // match; the bit itself is read afterwards.
    if ((message.messageId & ~RScroller::kDoubleClickBit) != RScroller::kItemPicked) return false;
    *doubleClick = (message.messageId & RScroller::kDoubleClickBit) != 0;
    return true;
}

} // namespace

// ---- RFillPanel -------------------------------------------------------------------------

namespace {

struct FillKind {
    int16_t toolId, helpMode, tiles, variantBase;
};
// Solid, gradient, pattern: the tool, the help mode, the strip's first
// picture and the first fill resource.
constexpr FillKind kFills[] = {{116, 848, 21500, 20500}, {118, 849, 21300, 21300},
                               {117, 850, 21400, 20400}};
constexpr int16_t kFillHelpPanel = 847;

} // namespace

namespace {
// The strips' cell hints and the sizes' hints.
constexpr int16_t kFillItemHelp = 73, kEraserItemHelp = 148, kEffectItemHelp = 76;
constexpr int16_t kEffectBrushItemHelp = 136;
constexpr int16_t kEraserSizeHelp = 101, kMixerSizeHelp = 77;
// The canvas's cursors: the fill's bucket, the rubber, the whole-picture
// erasers, the effects and the effect brushes.
constexpr int16_t kFillCursor = 7, kRubberCursor = 5, kWholeEraserCursor = 4;
constexpr int16_t kEffectCursor = 10, kEffectBrushCursor = 11;
} // namespace

RFillPanel::RFillPanel(IEaselView* easel) : RScrollToolPanel(easel) {
    mItemHelpId = kFillItemHelp;
}

// Inside a destructor the virtual call resolves to this class's own SaveSettings, so the fill
// choices are still written.
RFillPanel::~RFillPanel() {
    SaveSettings();
    DisposeTool();
    DestroyButtons(Buttons());
}

int16_t RFillPanel::Open() {
    // The fills take no texture.
    mSwitches.TurnOff(Easel(), false);
    RToolPanel::Open();
    mArt.Load(false);
    ShowCard(kBoard, true);
    LoadButtons(kButtons);
    // Restoring comes last because it presses one of the buttons loaded just above.
    RestoreSettings();
    return 0;
}

int16_t RFillPanel::RestoreSettings() {
    if (RPanel::RestoreSettings() != 0) return 1;
    tFillPanelSaveData loaded{};
    // If loading fails, mState keeps its present values; on a new panel these are all zero, the
    // solid fill with its first tile.
    if (LoadPanelChoices(kSection, loaded)) mState = loaded;
    // The index later selects a row of kFills, which has three, so a stored value outside 0 to 2
    // must not get through.
    if (mState.fillIndex < 0 || mState.fillIndex > 2) mState.fillIndex = 0;
    // This bounds an item by the longest possible strip. The real strip may be shorter and is
    // known only once it is open, so ChooseFill checks again.
    for (int16_t& item : mState.fillItem)
        if (item < 0 || item >= kMostTiles) item = 0;
    // The index becomes a button id: a fillIndex of 2 posts 18302, kPattern, which ListenToMessage
    // passes to ChooseFill.
    PostToListener(this, kSolid + uint32_t(mState.fillIndex), nullptr, 0);
    PressPanelButton(Buttons(), size_t(mState.fillIndex));
    return 0;
}

int16_t RFillPanel::SaveSettings() {
    if (RPanel::SaveSettings() != 0) return 1;
    SavePanelChoices(kSection, mState);
    return 0;
}

// Owns the handles in mPictures: the old ones are freed before the new strip is read. With no fill
// chosen yet the base is -1 and the strip stays empty.
void RFillPanel::FillScroller() {
    for (void* picture : mPictures)
        if (picture) DisposeBitmapData(picture);
    mPictures.clear();
    if (mBitmapBase < 0) return;
    // Picture ids must run without a gap, since the first one that fails to load ends the strip.
    for (int16_t id = mBitmapBase; id < mBitmapBase + kMostTiles; ++id) {
        void* loaded = LoadBitmapResource(uint16_t(id));
        if (!loaded) break;
        // The strip keeps the shrunk picture; the loaded one is freed straight after.
        mPictures.push_back(RStandInToolPanel::ShrunkPicture(loaded, kCellSide));
        DisposeBitmapData(loaded);
    }
}

void RFillPanel::ChooseFill(uint32_t button) {
    // Choosing the current fill again returns here, so its tool and strip are not rebuilt.
    // mFillButton starts at -1, which lets the first choice through.
    if (button < kSolid || button > kPattern || int16_t(button) == mFillButton) return;
    const int index = int(button - kSolid);
    const FillKind& fill = kFills[index];
    // FillScroller reads mBitmapBase, so it has to be set before the strip is opened.
    mBitmapBase = fill.tiles;
    OpenScroller(kLayout, -1);
    mFillButton = int16_t(button);
    mState.fillIndex = int16_t(index);
    DisposeTool();
    setHelp(kFillHelpPanel, fill.helpMode);
    Broadcast(kSetCanvasCursor, nullptr, kFillCursor);
    int16_t item = mState.fillItem[index];
    // A remembered tile the strip does not have falls back to the first: item 40 in a strip of 30
    // becomes 0.
    if (size_t(item) >= ItemCount()) item = 0;
    // Without its tiles the fill still pours its first one.
    if (ItemCount() == 0)
        HandleChoice(item);
    else
        SelectItem(item);
}

// Remembers the tile under the current fill, so each fill keeps its own, then replaces the tool.
// The fill resource is the fill's base plus the tile: gradient tile 3 gives 21300 + 3 = 21303. It
// is set before AnnounceTool so that the tool is announced already carrying its tile.
void RFillPanel::HandleChoice(int16_t n) {
    if (mFillButton < 0) return;
    const int index = mFillButton - int16_t(kSolid);
    mState.fillItem[index] = n;
    DisposeTool();
    mTool = MakeTool(kFills[index].toolId);
    if (auto* fill = dynamic_cast<RFill*>(mTool.get()))
        fill->SetFillResource(int16_t(kFills[index].variantBase + n));
    AnnounceTool();
}

void RFillPanel::ListenToMessage(RMessage& message, int value) {
    const uint32_t id = message.messageId;
    if (id >= kSolid && id <= kPattern) {
        ChooseFill(id);
        return;
    }
    RScrollToolPanel::ListenToMessage(message, value);
}

// ---- REraserPanel -----------------------------------------------------------------------

namespace {
constexpr int16_t kEraserHelpPanel = 897;
constexpr int16_t kRubberTool = 115;
// These are button sets for LoadButtonsInto, not messages, although their numbers coincide with
// kSizeMessage and kRound.
constexpr int16_t kRoundSizes = 18200, kSquareSizes = 18201;
} // namespace

// Always returns an eraser: an id outside the first two cases ends as the firecracker. With
// fifteen items counted from 124, the last one, 14, has id 138 and gets there.
std::unique_ptr<REraser> REraserPanel::MakeEraser(int16_t id, CListener* owner) {
    if (id >= RQuickTimeEraser::kFirstToolId && id <= RQuickTimeEraser::kLastToolId)
        return std::make_unique<RQuickTimeEraser>(id, owner);
    if (id == RFullCutEraser::kToolId) return std::make_unique<RFullCutEraser>(id, owner);
    return std::make_unique<RDFirecracker>(owner);
}

REraserPanel::REraserPanel(IEaselView* easel) : RScrollToolPanel(easel) {
    mItemHelpId = kEraserItemHelp;
}

REraserPanel::~REraserPanel() {
    // Must run before mEraser is reset: Saved takes the mode from whether an eraser is held, so
    // the other order would always store the rubber mode.
    SaveSettings();
    mEraser.reset();
    mStripCover.Hide();
    mModeCover.Hide();
    mShapeMarker.Hide();
    DisposeTool();
    mSizeButtons.clear();
    mShapeButtons.clear();
    DestroyButtons(Buttons());
}

int16_t REraserPanel::Open() {
    // The erasers take neither a texture nor a colour.
    mSwitches.TurnOff(Easel(), true);
    RToolPanel::Open();
    mArt.Load(true);
    LoadButtons(kModeButtons);
    RestoreSettings();
    return 0;
}

int16_t REraserPanel::RestoreSettings() {
    if (RPanel::RestoreSettings() != 0) return 1;
    tEraserSaveData s = Defaults();
    tEraserSaveData loaded{};
    if (LoadPanelChoices(kSection, loaded, 1)) s = loaded;
    const tEraserSaveData d = Defaults();
    // Every field is checked on its own, so one bad value falls back to its default without losing
    // the other choices.
    if (s.mode != int16_t(kWholeMode) && s.mode != int16_t(kRubberMode)) s.mode = d.mode;
    if (s.size < 1 || s.size > 3) s.size = d.size;
    if (s.shapeButton != int16_t(kRound) && s.shapeButton != int16_t(kSquare))
        s.shapeButton = d.shapeButton;
    if (s.item < 0 || s.item >= kEraserCount) s.item = d.item;
    mToolOptions.sizeSelector = float(s.size);
    mEraserShape = s.shapeButton == int16_t(kRound) ? REraserTool::kCircle : REraserTool::kSquare;
    mEraserItem = s.item;
    // The mode is posted last because SetEraserMode builds its buttons, covers and tool from the
    // size, shape and item. On a first opening mMode is still 0 when the shape arrives, so
    // ChooseEraserShape loads no size buttons yet.
    PostToListener(this, kSizeMessage, nullptr, s.size);
    PostToListener(this, uint32_t(s.shapeButton), nullptr, 0);
    PostToListener(this, uint32_t(s.mode), nullptr, 0);
    PressPanelButton(Buttons(), size_t(s.mode - int16_t(kWholeMode)));
    return 0;
}

// The mode comes from mEraser, not from mMode: SetEraserMode clears the eraser and ChooseEraser
// makes one.
REraserPanel::tEraserSaveData REraserPanel::Saved() const {
    tEraserSaveData s;
    s.mode = int16_t(mEraser ? kWholeMode : kRubberMode);
    s.size = int16_t(mToolOptions.sizeSelector);
    s.shapeButton = int16_t(mEraserShape == REraserTool::kCircle ? kRound : kSquare);
    s.item = mEraserItem;
    return s;
}

int16_t REraserPanel::SaveSettings() {
    if (RPanel::SaveSettings() != 0) return 1;
    SavePanelChoices(kSection, Saved());
    return 0;
}

void REraserPanel::FillScroller() {
    for (void* picture : mPictures)
        if (picture) DisposeBitmapData(picture);
    mPictures.clear();
    // In rubber mode the call serves just to free the old pictures.
    if (mMode != kWholeMode) return;
    for (int16_t n = 0; n < kEraserCount; ++n) {
        // A temporary eraser without an owner is made merely to ask for its icon, and is gone at
        // the end of the round.
        const std::unique_ptr<REraser> eraser = MakeEraser(int16_t(kFirstEraser + n), nullptr);
        const int16_t icon = eraser->IconId();
        void* loaded = icon > 0 ? LoadBitmapResource(uint16_t(icon)) : nullptr;
        // An eraser without a picture still gets an empty entry, so that cell n stays eraser n.
        mPictures.push_back(loaded ? RStandInToolPanel::ShrunkPicture(loaded, kCellSide) : nullptr);
        DisposeBitmapData(loaded);
    }
}

// Loads the size buttons drawn for the current shape and presses the ones in force. Sizes count
// from 1 and buttons from 0, so size 3 presses button 2. The shape buttons should be loaded before
// this, as one of them is pressed too.
void REraserPanel::loadSizeButtons() {
    mSizeButtons.clear();
    LoadButtonsInto(mEraserShape == REraserTool::kCircle ? kRoundSizes : kSquareSizes,
                    &mSizeButtons, &mSizeButtonCount);
    PressPanelButton(mSizeButtons, size_t(int(mToolOptions.sizeSelector) - 1));
    PressPanelButton(mShapeButtons, mEraserShape == REraserTool::kCircle ? 0 : 1);
    SetButtonsHelp(mSizeButtons, kEraserSizeHelp);
}

// Switches between the rubber, held in mTool, and a whole-picture eraser, held in mEraser. Both
// are dropped first, so the two never stay active together. mMode is set before any strip work
// because FillScroller depends on it.
void REraserPanel::SetEraserMode(uint32_t mode) {
    DisposeTool();
    mEraser.reset();
    mMode = mode;
    if (mode == kRubberMode) {
        setHelp(kEraserHelpPanel, 898);
        // The scroller goes first, then FillScroller frees the pictures it was showing.
        mScroller.reset();
        FillScroller();
        ShowCard(kBoard, true);
        // The shape buttons are loaded once and kept; the whole-picture mode merely switches their
        // hot spots off, and they are switched on again below. The size buttons are loaded anew.
        if (mShapeButtons.empty()) LoadButtonsInto(kShapeButtons, &mShapeButtons, &mShapeButtonCount);
        for (auto& b : mShapeButtons)
            if (b) b->SetHotSpotActive(true);
        loadSizeButtons();
        // The strip rests under its cover; the shapes and sizes are live.
        mModeCover.Hide();
        mShapeMarker.Hide();
        mStripCover.Show(RPanelCover::kStripCover);
        mTool = MakeTool(kRubberTool);
        if (auto* rubber = dynamic_cast<REraserTool*>(mTool.get())) rubber->SetShape(mEraserShape);
        AnnounceTool();
        Broadcast(kSetCanvasCursor, nullptr, kRubberCursor);
        return;
    }
    setHelp(kEraserHelpPanel, 899);
    Broadcast(kSetCanvasCursor, nullptr, kWholeEraserCursor);
    ShowCard(kBoard, true);
    mStripCover.Hide();
    OpenScroller(kLayout, -1);
    // The shape and size buttons rest under a cover that shows the shape
    // kept for the rubber.
    for (RButtonArray* buttons : {&mShapeButtons, &mSizeButtons})
        for (auto& b : *buttons)
            if (b) b->SetHotSpotActive(false);
    mModeCover.Show(RPanelCover::kModeCover);
    mShapeMarker.Show(mEraserShape == REraserTool::kCircle ? RPanelCover::kRoundMarker
                                                           : RPanelCover::kSquareMarker);
    SelectItem(mEraserItem);
}

// Any id other than kRound counts as square. With the whole-picture erasers there is no rubber to
// change, so the shape is just kept for the next time the rubber is chosen.
void REraserPanel::ChooseEraserShape(uint32_t button) {
    mEraserShape = button == kRound ? REraserTool::kCircle : REraserTool::kSquare;
    if (auto* rubber = dynamic_cast<REraserTool*>(mTool.get())) rubber->SetShape(mEraserShape);
    if (mMode == kRubberMode) loadSizeButtons();
}

void REraserPanel::ChooseEraser(int16_t n, bool now) {
    // A refused choice returns before mEraserItem changes, so the last accepted eraser stays
    // remembered.
    if (!IsEnabled() || n < 0 || n >= kEraserCount) return;
    mEraserItem = n;
    mEraser = MakeEraser(int16_t(kFirstEraser + n), this);
    // The rectangle is set before a double click can start the eraser below.
    mEraser->SetEraseRect(CanvasRect());
    const char* name = RTool::ToolName(uint32_t(mEraser->ToolId()));
    plat::logf(plat::LogLevel::Info, "panel: %s handed over (%d)", name ? name : "",
               int(mEraser->ToolId()));
    if (now) {
        const dcRect& r = CanvasRect();
        // The start point is the middle of the canvas: edges at 10 and 630 give 320. Both
        // coordinates travel packed in one value.
        mEraser->RequestBegin(PackPoint(int16_t((r.left + r.right) / 2),
                                        int16_t((r.top + r.bottom) / 2)));
    }
}

void REraserPanel::ListenToMessage(RMessage& message, int value) {
    bool doubleClick = false;
    if (stripPick(message, mScroller.get(), &doubleClick)) {
        ChooseEraser(message.value, doubleClick);
        return;
    }
    switch (message.messageId) {
    case kEnableMessage:
        SetEnabled(message.value);
        return;
    case kSizeMessage:
        // Sizes outside 1 to 3 are ignored; loadSizeButtons turns the kept size into a button
        // index by subtracting 1.
        if (message.value < 1 || message.value > 3) return;
        mToolOptions.sizeSelector = float(message.value);
        Broadcast(RToolMgr::kChangeMessage, &mToolOptions);
        plat::logf(plat::LogLevel::Info, "panel: size %d", int(message.value));
        return;
    case kRound:
    case kSquare:
        ChooseEraserShape(message.messageId);
        return;
    case kWholeMode:
    case kRubberMode:
        SetEraserMode(message.messageId);
        return;
    default:
        RScrollToolPanel::ListenToMessage(message, value);
    }
}

// ---- RMixerPanel ------------------------------------------------------------------------

namespace {
constexpr int16_t kMixerHelpPanel = 857;
} // namespace

RMixerPanel::RMixerPanel(IEaselView* easel) : RScrollToolPanel(easel), mState(Defaults()) {}

RMixerPanel::~RMixerPanel() {
    SaveSettings();
    DisposeTool();
    mSizeButtons.clear();
    DestroyButtons(Buttons());
}

// FirstToolID and EndToolID bound the current mode's tools, the end being one past the last. The
// brushes begin right after the picture effects. Any other mode gives 0 for both, an empty range.
int16_t RMixerPanel::FirstToolID() const {
    if (mMixerMode == kEffects) return kFirstPictureEffect;
    if (mMixerMode == kEffectBrushes) return kLastPictureEffect + 1;
    return 0;
}

int16_t RMixerPanel::EndToolID() const {
    if (mMixerMode == kEffects) return kLastPictureEffect + 1;
    if (mMixerMode == kEffectBrushes) return kLastEffectBrush + 1;
    return 0;
}

int16_t RMixerPanel::Open() {
    mSwitches.TurnOff(Easel(), false);
    RToolPanel::Open();
    mArt.Load(true);
    ShowCard(kBoard, true);
    LoadButtons(kModeButtons);
    LoadButtonsInto(kSizeButtons, &mSizeButtons, &mSizeButtonCount);
    SetButtonsHelp(mSizeButtons, kMixerSizeHelp);
    RestoreSettings();
    return 0;
}

int16_t RMixerPanel::RestoreSettings() {
    if (RPanel::RestoreSettings() != 0) return 1;
    tMixerSaveData loaded{};
    if (LoadPanelChoices(kSection, loaded, 1)) mState = loaded;
    const tMixerSaveData d = Defaults();
    if (mState.modeIndex < 0 || mState.modeIndex > 1) mState.modeIndex = d.modeIndex;
    if (mState.sizeIndex < 0 || mState.sizeIndex > 2) mState.sizeIndex = d.sizeIndex;
    // The largest index is the last id minus the first, and is itself allowed.
    if (mState.effectItem < 0 || mState.effectItem > kLastPictureEffect - kFirstPictureEffect)
        mState.effectItem = 0;
    // The first brush id is kLastPictureEffect + 1, hence the extra 1: if the effects ended at 10
    // and the brushes at 14, items 0 to 3 would be valid.
    if (mState.brushItem < 0 || mState.brushItem > kLastEffectBrush - kLastPictureEffect - 1)
        mState.brushItem = 0;
    PostToListener(this, kEffects + uint32_t(mState.modeIndex), nullptr, 0);
    PressPanelButton(Buttons(), size_t(mState.modeIndex));
    // The state counts sizes from 0 and the message from 1: the default index 1 is posted as 2,
    // and ListenToMessage stores it as 1 again.
    PostToListener(this, kSizeMessage, nullptr, int16_t(mState.sizeIndex + 1));
    PressPanelButton(mSizeButtons, size_t(mState.sizeIndex));
    return 0;
}

int16_t RMixerPanel::SaveSettings() {
    if (RPanel::SaveSettings() != 0) return 1;
    SavePanelChoices(kSection, mState);
    return 0;
}

void RMixerPanel::SetMixerMode(uint32_t mode) {
    DisposeTool();
    // Set before the strip opens and an item is selected, since FirstToolID and EndToolID answer
    // for this mode.
    mMixerMode = mode;
    mState.modeIndex = int16_t(mode - kEffects);
    mItemHelpId = mode == kEffects ? kEffectItemHelp : kEffectBrushItemHelp;
    OpenScroller(kLayout, -1);
    // The effects' colorize takes the paint colour; no effect brush does.
    mSwitches.SetColourPicker(Easel(), mode == kEffects);
    Broadcast(kSetCanvasCursor, nullptr, mode == kEffects ? kEffectCursor : kEffectBrushCursor);
    SelectItem(mode == kEffects ? mState.effectItem : mState.brushItem);
}

// Remembers the item under the current mode, even if the tool then cannot be chosen. The tool id
// is the mode's first id plus n.
void RMixerPanel::ChooseItem(int16_t n, bool doubleClick) {
    if (mMixerMode == kEffects)
        mState.effectItem = n;
    else
        mState.brushItem = n;
    if (!ChooseTool(int16_t(FirstToolID() + n))) return;
    // A picture effect says when it has changed the picture.
    if (auto* effect = dynamic_cast<RWackyEffect*>(mTool.get())) effect->AddListener(this);
    // Sent after the tool is chosen and the panel listens to it. On an effect brush a double click
    // does no more than a single one.
    if (doubleClick && mMixerMode == kEffects) Broadcast(RToolMgr::kApplyOnceMessage, nullptr);
}

void RMixerPanel::ListenToMessage(RMessage& message, int value) {
    bool doubleClick = false;
    if (stripPick(message, mScroller.get(), &doubleClick)) {
        ChooseItem(message.value, doubleClick);
        return;
    }
    switch (message.messageId) {
    case kSizeMessage:
        if (message.value < 1 || message.value > 3) return;
        mState.sizeIndex = int16_t(message.value - 1);
        mToolOptions.sizeSelector = float(message.value);
        Broadcast(RToolMgr::kChangeMessage, &mToolOptions);
        plat::logf(plat::LogLevel::Info, "panel: size %d", int(message.value));
        return;
    case kEffects:
    case kEffectBrushes:
        setHelp(kMixerHelpPanel, message.messageId == kEffects ? 858 : 859);
        SetMixerMode(message.messageId);
        return;
    case RWackyEffect::kEffectDoneMessage:
        Broadcast(kDropKeptBackground, nullptr);
        return;
    default:
        RScrollToolPanel::ListenToMessage(message, value);
    }
}

} // namespace Pictorion
