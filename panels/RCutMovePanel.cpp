/*
 * Runs a tool panel with two modes: cutting pieces out of the picture, and moving objects already
 * placed on the page. ListenToMessage is the hub: mode messages go to SetMode, cut tools report a
 * finished region that MakeSelection turns into a floating clip, and that clip reports its states
 * back for sounds, cursor and buttons. In cut mode HandleChoice either hands a cut tool over or
 * picks up a ready-made shape; in move mode the frame maker does the editing. Both modes share
 * mHasSelection, which also switches the copy and cut buttons. Tools are announced by broadcast,
 * so a kill message precedes each modifier's destruction.
 */
#include "panels/RCutMovePanel.h"

#include "paintzone/PaintZoneServices.h"
#include "paintzone/canvas/RCanvas.h"
#include "paintzone/canvas/RGraphicClip.h"
#include "paintzone/easel/REasel.h"
#include "paintzone/easel/RStandInToolPanel.h"
#include "paintzone/frames/REditFrameMaker.h"

#include "documents/clipboard/ClipList.h"
#include "documents/clipboard/ClipObject.h"
#include "documents/pages/RPage.h"
#include "documents/pages/RPageData.h"
#include "documents/pages/RPageObject.h"

#include "framework/drawing/dcDraw.h"
#include "framework/global/globals.h"
#include "framework/graphics/ports.h"
#include "framework/graphics/regions.h"
#include "framework/memory/memory.h"
#include "interface/buttons/RButton.h"
#include "interface/hotspots/RSpriteLinks.h"
#include "interface/scrollers/RBitmapScroller.h"
#include "painting/manager/RToolMgr.h"
#include "painting/manager/ToolUndo.h"
#include "painting/shapes/RCutCircle.h"
#include "painting/shapes/RCutTools.h"
#include "audio/RSpatialSound.h"
#include "framework/config/profile.h"
#include "framework/files/files.h"
#include "platform/core/Log.h"
#include "platform/image/PictWriter.h"
#include "platform/image/TiffCodec.h"
#include "platform/textedit/Scrap.h"
#include "vdriver/ShellServices.h"
#include "vdriver/packedPoint.h"

#include <algorithm>

namespace Pictorion {

namespace {

constexpr uint32_t kPictFlavour = fourCC("PICT");
constexpr uint32_t kTiffFlavour = fourCC("TIFF");
// The help panel stays the same in both modes; SetMode pairs it with the cut or the move help.
constexpr int16_t kHelpPanel = 887, kCutHelp = 889, kMoveHelp = 888;
// The strip never holds more shapes than this.
constexpr int16_t kMostShapes = 64;
// KeyDown tests for backspace and 46, TextInput for backspace and 127.
constexpr char kBackspace = 8, kDelete = 127, kForwardDelete = 46;
// The sounds' sections in the tool configuration file.
constexpr const char* kSettingsFile = "DBSX.cfg";
// The order is the sound index of PlayCutSound: 0 when a shape is picked up, 1 when a region has
// been cut, 2 while dragging, 3 at the end.
constexpr const char* kSoundSections[] = {"CutShapePosSnd", "CutShapeActiveSnd", "CutShapeDragSnd",
                                          "CutShapeEndSnd"};

// Whether the current page holds a movie, an animation, a 3-D animation or
// a text, which move mode edits.
bool pageHasMovableObjects() {
    RPage* page = PaintZoneCurrentPage();
    RPageData* data = page ? page->GetPageData() : nullptr;
    // Without a page or its data there is nothing to move, so RestoreSettings falls back to cut
    // mode.
    if (!data) return false;
    // The callback cannot stop the walk, so each object is visited and the flag only ever goes
    // from false to true.
    bool found = false;
    data->ForEachObject([&](RPageObject* object) {
        const uint32_t t = object->GetType();
        found = found || t == fourCC("tMOV") || t == fourCC("tSWF") || t == fourCC("tSWA") ||
                t == fourCC("t3DA") || t == fourCC("tTXT");
    });
    return found;
}

// A null region, or a handle that gives no header, yields an empty rectangle, so callers can
// measure without checking first.
dcRect boundsOf(memObject* region) {
    const auto* header = region ? static_cast<const rgnHeader*>(memDerefHandle(region)) : nullptr;
    return header ? header->bounds : dcRect{};
}

// Returned by pointInside when no point was found; PickUpShape then makes no press and the piece
// stays where it was placed.
constexpr int32_t kNoPoint = -1;

// A point of the region, its middle when it is inside, else the first one
// found along the middle row and then the middle column.
int32_t pointInside(memObject* region) {
    // For bounds 10..30 across and 40..60 down the first try is (20, 50). A ring has a hole there,
    // so the search goes on from x = 10 along row 50.
    const dcRect b = boundsOf(region);
    const int16_t mx = int16_t((b.left + b.right) / 2), my = int16_t((b.top + b.bottom) / 2);
    if (rgnPtInRgn(region, {mx, my}) == 1) return PackPoint(mx, my);
    for (int16_t x = b.left; x < b.right; ++x)
        if (rgnPtInRgn(region, {x, my}) == 1) return PackPoint(x, my);
    for (int16_t y = b.top; y < b.bottom; ++y)
        if (rgnPtInRgn(region, {mx, y}) == 1) return PackPoint(mx, y);
    // A region that touches neither its middle row nor its middle column ends here, even though it
    // is not empty.
    return kNoPoint;
}

} // namespace

// The types given to ClipNode are the clips this panel takes. Paste sends tSWA, tSWF, t3DA and
// tTXT to the frame maker and leaves the others to the canvas.
RCutMovePanel::RCutMovePanel(IEaselView* easel)
    : RScrollToolPanel(easel), ClipNode({fourCC("tSWA"), fourCC("tSWF"), fourCC("t3DA"),
                                         fourCC("tBMP"), fourCC("tMBM"), fourCC("tMOV"),
                                         fourCC("tTXT")}) {
    mItemHelpId = kItemHelp;
}

RCutMovePanel::~RCutMovePanel() {
    // Saved first, while mMode and the chosen item still hold their values.
    SaveSettings();
    mStripCover.Hide();
    Unregister();
    EndSelection();
    mRetiredSelection.reset();
    for (auto& sound : mSounds)
        sound.reset();
    if (mModifier) {
        // Listeners were given the modifier's pointer by announce, so they must hear of its end
        // before it is destroyed.
        Broadcast(RToolMgr::kKildMessage, nullptr);
        mModifier.reset();
    }
    // Comes after the modifier, which holds this tool as its inner tool by plain pointer.
    mTool.reset();
    forgetRegions();
    DeleteFrameMaker();
    DestroyButtons(Buttons());
}

// Null when the panel sits in a view that is not an REasel; callers must check.
RCanvas* RCutMovePanel::canvas() const {
    auto* easel = dynamic_cast<REasel*>(Easel());
    return easel ? easel->GetCanvas() : nullptr;
}

int16_t RCutMovePanel::Open() {
    // The scissors take neither a texture nor a colour.
    mSwitches.TurnOff(Easel(), true);
    RToolPanel::Open();
    mArt.Load(false);
    ShowCard(kBoard, true);
    LoadButtons(kButtons);
    // Nothing is selected yet, so copy and cut start switched off.
    setClipButtons(false);
    // The cut tools draw their outline with black marching ants.
    mToolOptions.sizeSelector = 1.0f;
    // Set before RestoreSettings, because the mode it asks for leads to announce, which broadcasts
    // these options.
    mToolOptions.color = 0;
    Register(kInputKeys);
    fileSpec base;
    fileSetToBaseFolder(&base);
    const fileSpec settings(base, kSettingsFile, fileEncodingPOSIX);
    for (size_t i = 0; i < std::size(kSoundSections); ++i) {
        int16_t id = 0;
        // A section that cannot be read, or an id of 0, leaves the slot empty. Each use of mSounds
        // tests the slot, so a missing sound is just silence.
        if (profileGetShort(&settings, kSoundSections[i], "startSoundID", &id, -32768, 32767) != 0 ||
            id == 0)
            continue;
        mSounds[i] = RSpatialSound::Make(id);
        if (mSounds[i]) mSounds[i]->Prepare();
    }
    // Comes last: it asks for the starting mode, and SetMode relies on the board, buttons and tool
    // options set up above.
    RestoreSettings();
    return 0;
}

// Stops whatever cut sound is playing before starting sound i, so two never overlap. An index
// outside 0..3 or an empty slot only stops the others, but the cursor is still updated.
void RCutMovePanel::PlayCutSound(int16_t i) {
    for (auto& sound : mSounds)
        if (sound && sound->IsPlaying()) sound->Stop();
    if (i >= 0 && i <= 3 && mSounds[size_t(i)]) {
        // Heard from where the mouse is.
        const int32_t mouse = GetMouseInCanvas();
        // The mouse is known in canvas coordinates while the sound is placed in screen
        // coordinates; the empty rectangle carries just the point through the conversion.
        const RFloatRect screen = CanvasToScreenRect({float(PackedX(mouse)), float(PackedY(mouse)), 0, 0});
        mSounds[size_t(i)]->SetPosition(PackPoint(int16_t(screen.x), int16_t(screen.y)));
        mSounds[size_t(i)]->Play(0);
        plat::logf(plat::LogLevel::Info, "panel: cut sound %d", int(i));
    }
    // A piece just cut or being dragged shows the dragging hand.
    showCursor(i == 1 || i == 2 ? kDragCursor : 0);
}

// Zero means the mode's own cursor. Any mode other than move, including none set yet, counts as
// cutting.
void RCutMovePanel::showCursor(int16_t cursor) {
    if (cursor == 0) cursor = mMode == kMoveMode ? kMoveCursor : kCutCursor;
    mCursor = cursor;
    Broadcast(kSetCanvasCursor, nullptr, cursor);
}

void RCutMovePanel::updatePasteButton() {
    // Either source is enough: a clip in the program's own list, or a picture on the scrap.
    const bool any = GetClipList().Count() > 0 || plat::scrap().has(kPictFlavour);
    if (RButton* b = Button(kPasteButton)) b->SetHotSpotActive(any);
}

int16_t RCutMovePanel::RestoreSettings() {
    if (RPanel::RestoreSettings() != 0) return 1;
    // These defaults stand when no saved choices can be loaded.
    tCutMoveSaveData s{int16_t(kCutMode), 0};
    tCutMoveSaveData loaded{};
    if (LoadPanelChoices(kSection, loaded)) s = loaded;
    // A page without movable objects opens in cut mode, whatever was saved.
    if (s.mode != int16_t(kMoveMode) || !pageHasMovableObjects()) s.mode = int16_t(kCutMode);
    // Only the range 0..63 is checked here, as the strip is not filled yet; SetMode checks again
    // against the real item count.
    if (s.item < 0 || s.item >= kMostShapes) s.item = 0;
    mSavedItem = s.item;
    // The mode is entered through ListenToMessage, whose mode messages call SetMode, so restoring
    // and pressing a mode button take the same path.
    PostToListener(this, uint32_t(s.mode), nullptr, 0);
    PressPanelButton(Buttons(), s.mode == int16_t(kMoveMode) ? 1 : 0);
    return 0;
}

int16_t RCutMovePanel::SaveSettings() {
    if (RPanel::SaveSettings() != 0) return 1;
    // In cut mode the current item counts; in move mode the strip is empty, so the item remembered
    // in mSavedItem is written instead.
    const int16_t item = mMode == kCutMode ? mShapeItem : mSavedItem;
    // A mode of 0 means SetMode has not run yet, and cut mode is saved in its place.
    SavePanelChoices(kSection, tCutMoveSaveData{int16_t(mMode ? mMode : kCutMode), item});
    return 0;
}

// The panel owns these regions. Entries may be null, since FillScroller keeps a place for each
// shape without a usable region.
void RCutMovePanel::forgetRegions() {
    for (memObject* region : mShapeRegions)
        if (region) rgnDispose(region);
    mShapeRegions.clear();
}

// Rebuilds the strip's pictures and the shape regions from the resources, releasing the earlier
// ones first. It depends on mMode being set already: outside cut mode it only empties both lists.
void RCutMovePanel::FillScroller() {
    for (void* picture : mPictures)
        if (picture) DisposeBitmapData(picture);
    mPictures.clear();
    forgetRegions();
    if (mMode != kCutMode) return;
    for (int16_t n = 0; n < kMostShapes; ++n) {
        void* loaded = LoadBitmapResource(uint16_t(kFirstIcon + n));
        // The first missing picture ends the strip, so the resources must be numbered without gaps
        // from kFirstIcon.
        if (!loaded) break;
        mPictures.push_back(RStandInToolPanel::ShrunkPicture(loaded, kCellSide));
        DisposeBitmapData(loaded);
        // The first kCutTools items are tools and have no region, so item kCutTools + 2 belongs to
        // mShapeRegions[2].
        if (n < kCutTools) continue;
        // A ready-made shape keeps its own region, none when it is missing:
        // a later shape never takes another's.
        bool found = false;
        memObject* region = LoadLayoutRegion(int16_t(kFirstIcon + n), &found);
        // A region without width is useless as a shape. It is freed and stored as null, which
        // PickUpShape ignores.
        if (region && boundsOf(region).right <= boundsOf(region).left) {
            rgnDispose(region);
            region = nullptr;
        }
        // Pushed even when null, because PickUpShape finds a shape by its position in this list.
        mShapeRegions.push_back(region);
    }
}

// Hands a tool to the listeners in a fixed order: prepared on the stage port, then born with its
// pointer, then enabled, then given the options.
void RCutMovePanel::announce(RTool* tool) {
    tool->BeginUseRect(StageCanvasPort(), -1, CanvasRect());
    Broadcast(RToolMgr::kBornMessage, tool);
    Broadcast(RToolMgr::kEnableMessage, nullptr);
    Broadcast(RToolMgr::kChangeMessage, &mToolOptions);
    const char* name = RTool::ToolName(tool->ToolId());
    plat::logf(plat::LogLevel::Info, "panel: %s handed over (%u)", name ? name : "",
               unsigned(tool->ToolId()));
}

void RCutMovePanel::SetMode(uint32_t mode) {
    // The old selection is ended while the old mode is still in force.
    EndSelection();
    // Must be set before the rest: FillScroller, CreateFrameMaker and HandleChoice all decide by
    // mMode.
    mMode = mode;
    if (mode == kCutMode) {
        if (RPaintZoneServices* s = GetPaintZoneServices()) s->SetHelpPanelIds(kHelpPanel, kCutHelp);
        DeleteFrameMaker();
        // The marching ants tool survives a repeated switch to cut mode; it is made anew only
        // after move mode has dropped it.
        if (!mTool) {
            mTool = MakeTool(kMarchingAnts);
            if (mTool) mTool->BeginUseRect(StageCanvasPort(), -1, CanvasRect());
        }
        ShowCard(kBoard, true);
        mStripCover.Hide();
        OpenScroller(kLayout, -1);
        int16_t item = mSavedItem;
        // With a saved item of 40 and a strip of 20 items, the first item is chosen instead.
        if (size_t(item) >= ItemCount()) item = 0;
        SelectItem(item);
        // An empty strip has no item to choose, so the free cut tool is handed over directly and
        // cutting still works.
        if (ItemCount() == 0) ChooseCutTool(0);
        showCursor(kCutCursor);
        updatePasteButton();
        return;
    }
    if (RPaintZoneServices* s = GetPaintZoneServices()) s->SetHelpPanelIds(kHelpPanel, kMoveHelp);
    // Remembered so that a return to cut mode chooses the same item again.
    mSavedItem = mShapeItem;
    if (mModifier) {
        Broadcast(RToolMgr::kKildMessage, nullptr);
        mModifier.reset();
    }
    mTool.reset();
    // The scroller is gone before FillScroller disposes the pictures. With mMode at move mode that
    // call only frees and loads nothing.
    mScroller.reset();
    FillScroller();
    // Move mode's own board; the empty strip rests under its cover.
    ShowCard(RPanelCover::kMoveBoard, true);
    mStripCover.Show(RPanelCover::kStripCover);
    // The page's movable objects get their frames.
    CreateFrameMaker();
    showCursor(kMoveCursor);
    updatePasteButton();
    plat::logf(plat::LogLevel::Info, "panel: move mode");
}

void RCutMovePanel::CreateFrameMaker() {
    RScrollToolPanel::CreateFrameMaker();
    // In move mode the page's objects get their frames at once, also when
    // an undo has made the maker anew.
    REditFrameMaker* maker = frameMaker();
    // In cut mode a maker may exist just for a paste, and it must not put frames round the page's
    // objects.
    if (mMode != kMoveMode || !maker) return;
    maker->BuildFrames(0);
    setClipButtons(maker->EditedFrame() != nullptr);
}

void RCutMovePanel::ChooseCutTool(int16_t t) {
    // Sent while the old modifier still exists, since listeners may hold its pointer.
    if (mModifier) Broadcast(RToolMgr::kKildMessage, nullptr);
    mModifier.reset();
    switch (t) {
    case 0: mModifier = std::make_unique<RCutFree>(this); break;
    case 1: mModifier = std::make_unique<RCutPoly>(this); break;
    case 2: mModifier = std::make_unique<RCutCircle>(this); break;
    default: mModifier = std::make_unique<RCutSquare>(this); break;
    }
    // The modifier only borrows mTool, so mTool must outlive it; SetMode and the destructor reset
    // them in that order.
    mModifier->SetInnerTool(mTool.get());
    announce(mModifier.get());
}

// Items below kCutTools are cut tools, the rest ready-made shapes. Negative items and choices made
// outside cut mode are ignored.
void RCutMovePanel::HandleChoice(int16_t n) {
    if (mMode != kCutMode || n < 0) return;
    // Recorded before acting, because SaveSettings, CancelPendingCut, Cut and the empty-cut
    // message all go by it.
    mShapeItem = n;
    if (n >= kCutTools) {
        // Ready-made shapes work with the free cut tool active, so the child can cut by hand after
        // placing one. A free tool already in use is kept.
        if (!mModifier || mModifier->ToolId() != RCutFree::kToolId) ChooseCutTool(0);
        PickUpShape(int16_t(n - kCutTools));
        return;
    }
    // The shape branch has no such call, since MakeSelection ends the old selection itself.
    EndSelection();
    ChooseCutTool(n);
}

void RCutMovePanel::PickUpShape(int16_t k) {
    // A shape with no region is skipped before the undo step, so it leaves no undo record and the
    // current selection stays.
    if (k < 0 || size_t(k) >= mShapeRegions.size() || !mShapeRegions[size_t(k)]) return;
    // Cut sets mSkipUndo for a ready-made shape, and the next pick-up uses it up, so cutting and
    // picking up again do not add two undo steps.
    if (!mSkipUndo) PushToolUndoRecord(this, CanvasRect(), nullptr);
    mSkipUndo = false;
    memObject* region = rgnNew();
    if (!region) return;
    // A copy is moved about, so the strip's own region keeps its place for the next pick-up.
    rgnCopy(region, mShapeRegions[size_t(k)]);
    // The shape's middle under the mouse, the whole shape on the canvas.
    const int32_t mouse = GetMouseInCanvas();
    const dcRect b = boundsOf(region);
    const dcRect& c = CanvasRect();
    const int w = b.right - b.left, h = b.bottom - b.top;
    // On a canvas 0..640 wide, a shape 100 wide with the mouse at 20 would start at -30 and is
    // moved to 0; with the mouse at 620 it starts at 540, not 570. For a shape wider than the
    // canvas the max keeps the upper limit from falling below the lower one, which std::clamp
    // requires.
    const int left = std::clamp(PackedX(mouse) - w / 2, int(c.left), std::max<int>(c.left, c.right - w));
    const int top = std::clamp(PackedY(mouse) - h / 2, int(c.top), std::max<int>(c.top, c.bottom - h));
    rgnOffset(region, int16_t(left - b.left), int16_t(top - b.top));
    MakeSelection(region);
    // The drag begins at once: the piece follows the mouse from a point of
    // its own, as if the child had pressed it there.
    // Its own sound is the picking up's, not the drag's.
    if (mSelection) {
        const int32_t grip = pointInside(region);
        // While this is set, ListenToMessage ignores the clip's state messages, so the simulated
        // press makes no drag sound and changes neither cursor nor buttons.
        mPickingUp = true;
        if (grip != kNoPoint && mSelection->Press(grip, false)) mSelection->MouseMoved(0, mouse);
        mPickingUp = false;
    }
    // MakeSelection does not take the region over; the caller still owns and frees it.
    rgnDispose(region);
    PlayCutSound(0);
}

// Replaces the current selection with a new clip over the given region. If the clip cannot be
// prepared, nothing is selected and the copy and cut buttons stay off.
void RCutMovePanel::MakeSelection(memObject* region) {
    EndSelection();
    // A clip retired after stamping is freed here at the latest, when the next selection begins.
    mRetiredSelection.reset();
    auto selection = std::make_unique<RGraphicClip>(this, 0);
    if (selection->Prepare(nullptr, region, CanvasRect(), HotSpotList(), true) != 0) return;
    mSelection = std::move(selection);
    const dcRect b = boundsOf(mSelection->Shape());
    plat::logf(plat::LogLevel::Info, "panel: selection %d,%d %dx%d", int(b.left), int(b.top),
               int(b.right - b.left), int(b.bottom - b.top));
    setClipButtons(true);
}

void RCutMovePanel::EndSelection() {
    if (mSelection) mSelection->End(false);
    mSelection.reset();
    setClipButtons(false);
}

void RCutMovePanel::DeleteSelection() {
    if (!mSelection) return;
    // The undo record is taken before any pixel changes, so undo brings the piece back.
    PushToolUndoRecord(this, CanvasRect(), nullptr);
    // Lifted pixels float away; a piece still in place is rubbed off.
    if (!mSelection->HasPixels()) mSelection->EraseSource(false);
    mSelection->End(true);
    mSelection.reset();
    setClipButtons(false);
    plat::logf(plat::LogLevel::Info, "panel: selection deleted");
}

// Drops the current piece and starts the chosen item afresh: a cut tool is handed over again, a
// ready-made shape is picked up again.
void RCutMovePanel::CancelPendingCut(int16_t value) {
    if (mMode != kCutMode) return;
    EndSelection();
    HandleChoice(mShapeItem);
    // After a library item was placed: a ready-made shape picked up again
    // away from the canvas rests there, silent, instead of following the
    // mouse.
    if (value != 1 || !mSelection) return;
    const int32_t mouse = GetMouseInCanvas();
    const dcRect& c = CanvasRect();
    const int16_t x = PackedX(mouse), y = PackedY(mouse);
    // The right and bottom edges do not belong to the canvas: on one 640 wide, x = 639 is inside
    // and 640 is not. Inside, the piece goes on following the mouse.
    if (x >= c.left && x < c.right && y >= c.top && y < c.bottom) return;
    for (auto& sound : mSounds)
        if (sound && sound->IsPlaying()) sound->Stop();
    // Ends the press that PickUpShape simulated, so the piece is no longer being dragged.
    mSelection->MouseUp(0, mouse);
}

void RCutMovePanel::setClipButtons(bool on) {
    // Also the gate for the delete keys. In move mode it means that an object is being edited,
    // which is why KeyDown and TextInput check the mode too.
    mHasSelection = on;
    // Copy and cut (the buttons after the two modes) want a selection.
    for (int16_t i = 2; i < 4; ++i)
        if (RButton* b = Button(i)) b->SetHotSpotActive(on);
}

REditFrameMaker* RCutMovePanel::frameMaker() const {
    return dynamic_cast<REditFrameMaker*>(FrameMaker());
}

void RCutMovePanel::Copy() {
    if (mMode == kMoveMode) {
        // The object being edited becomes the clip.
        if (REditFrameMaker* maker = frameMaker(); maker && maker->CopyEdited())
            plat::logf(plat::LogLevel::Info, "panel: object copied");
        updatePasteButton();
        return;
    }
    if (!mSelection) return;
    const dcRect b = boundsOf(mSelection->Shape());
    const int16_t w = int16_t(b.right - b.left), h = int16_t(b.bottom - b.top);
    // Bounds without an area cannot make a port, so the scrap keeps what it held.
    if (w <= 0 || h <= 0) return;
    const uint16_t port = dcNewMemoryPort(w, h, 32, nullptr, 0);
    if (!port) return;
    const dcRect local{0, 0, w, h};
    if (dcLockPort(port) != 0) {
        dcDisposePort(port);
        return;
    }
    {
        const int32_t previous = dcSetPort(port);
        dcFillRect(local, dcColorFromRGB(255, 255, 255, 0), 0);
        // A lifted piece carries its own pixels and draws itself; one not lifted yet is still part
        // of the canvas and is copied from there.
        if (mSelection->HasPixels()) {
            mSelection->DrawAt({0, 0}, 0);
        } else if (memObject* clip = rgnNew()) {
            // The canvas's pixels inside the selection's shape.
            rgnCopy(clip, mSelection->Shape());
            // Moves the shape to the port's origin: with bounds starting at (100, 50) it shifts by
            // (-100, -50), to match the port, which starts at (0, 0).
            rgnOffset(clip, int16_t(-b.left), int16_t(-b.top));
            dcSetClipRegion(clip);
            dcCopyBits(port, StageCanvasPort(), local, b, 0);
            // The clip is opened to the whole port again before its region is freed, so the shape
            // no longer limits drawing there.
            rgnSetRect(clip, local);
            dcSetClipRegion(clip);
            rgnDispose(clip);
        }
        // The former port must be current again before this one is unlocked and disposed.
        dcSetPort(uint16_t(previous > 0 ? previous : 0));
    }
    // The port's pixels as a picture and as TIFF; no TIFF, only the picture.
    std::vector<uint8_t> pict, tiff;
    if (plat::GraphicsPort* world = dcBeginGWorld(port)) {
        if (plat::encodePict(world->surface(), &pict) != 0) pict.clear();
        if (plat::encodeTiff(world->surface(), &tiff) != 0) tiff.clear();
        dcEndGWorld(port);
    }
    dcUnlockPort(port);
    dcDisposePort(port);
    // Checked before the scrap is cleared, so a failed encoding does not cost the child the
    // earlier clip.
    if (pict.empty()) return;
    plat::Scrap& scrap = plat::scrap();
    scrap.clear();
    scrap.put(kPictFlavour, pict.data(), pict.size(), 0);
    if (!tiff.empty()) scrap.put(kTiffFlavour, tiff.data(), tiff.size(), 0);
    updatePasteButton();
    plat::logf(plat::LogLevel::Info, "panel: copied %dx%d", int(w), int(h));
}

// Gives 0 when the panel has no canvas.
int16_t RCutMovePanel::CanPaste() {
    RCanvas* c = canvas();
    return c ? c->CanPaste() : 0;
}

void RCutMovePanel::Paste() {
    RCanvas* c = canvas();
    // The clip list is asked only while the scrap carries the waiting flavour, the mark that a
    // clip from the list is to be pasted.
    ClipObject* clip = plat::scrap().has(kClipWaitingFlavor) ? GetClipList().FindClipFor(this) : nullptr;
    const uint32_t type = clip ? clip->GetType() : 0;
    if (type == fourCC("t3DA") || type == fourCC("tSWA") || type == fourCC("tSWF") ||
        type == fourCC("tTXT")) {
        // A placed object copied or cut: its copy is placed and edited.
        // Placing it is its own undo step.
        if (!frameMaker()) CreateFrameMaker();
        REditFrameMaker* maker = frameMaker();
        if (!maker) return;
        // Waits until a maker is certain, so a paste that cannot happen leaves the selection
        // alone.
        EndSelection();
        RPageObject* pasted = maker->PasteClip(clip);
        if (mMode == kCutMode) {
            // Cut mode shows no frames, so the pasted object's frame is cleared at once.
            maker->Clear();
        } else {
            setClipButtons(maker->EditedFrame() != nullptr);
        }
        plat::logf(plat::LogLevel::Info, "panel: pasted %s", pasted ? "an object" : "nothing");
        return;
    }
    // Pictures and pieces of the picture go through the canvas.
    if (!c || !c->CanPaste()) return;
    EndSelection();
    c->Paste();
}

void RCutMovePanel::Cut() {
    if (mMode == kMoveMode) {
        Copy();
        if (REditFrameMaker* maker = frameMaker()) {
            if (maker->CutEdited()) plat::logf(plat::LogLevel::Info, "panel: object cut");
            setClipButtons(maker->EditedFrame() != nullptr);
        }
        return;
    }
    if (!mSelection) return;
    // Must come before DeleteSelection, which destroys the clip that Copy reads from.
    Copy();
    DeleteSelection();
    // A ready-made shape was its own undo step already.
    mSkipUndo = mShapeItem >= kCutTools;
}

int16_t RCutMovePanel::KeyDown(wkxKeyWord key) {
    const char c = char(KeyWordCharacter(key));
    // DeleteSelection clears mHasSelection, so if one press of backspace arrives both here and
    // through TextInput, the second call finds nothing to delete.
    if (mMode != kCutMode || !mHasSelection || (c != kBackspace && c != kForwardDelete)) return 0;
    DeleteSelection();
    return 1;
}

int16_t RCutMovePanel::TextInput(int8_t character, const uint16_t*, uint8_t) {
    if (mMode != kCutMode || !mHasSelection || (character != kBackspace && character != kDelete))
        return 0;
    // Returning 1 tells the caller the character was used; 0 leaves it to others.
    DeleteSelection();
    return 1;
}

void RCutMovePanel::ListenToMessage(RMessage& message, int value) {
    switch (message.messageId) {
    case kCutMode:
    case kMoveMode:
        SetMode(message.messageId);
        return;
    case kCopy:
        Copy();
        return;
    case kPaste:
        Paste();
        return;
    case kCut:
        Cut();
        return;
    case kChooseShape:
        SelectItem(message.value);
        return;
    case FrameMakerMessages::kAddFrame:
    case FrameMakerMessages::kRemoveFrame:
    case FrameMakerMessages::kFlattenEdited:
    case FrameMakerMessages::kFlattenKinds:
        // Move mode's frames are the frame maker's; copy and cut want an
        // object it edits.
        if (REditFrameMaker* maker = frameMaker()) {
            maker->ListenToMessage(message, value);
            // Frames may have come or gone, so the buttons are matched to whether an object is
            // still being edited.
            setClipButtons(maker->EditedFrame() != nullptr);
        }
        return;
    case kHelpModeEnds:
        // Help mode is over: the object edited before comes back.
        if (REditFrameMaker* maker = frameMaker()) {
            // The other frames return before editing starts again, the reverse of how help mode
            // put them away.
            maker->ShowOtherFrames();
            maker->BeginEdit(mHelpEdited);
            setClipButtons(maker->EditedFrame() != nullptr);
        }
        return;
    case kHelpModeBegins:
        if (REditFrameMaker* maker = frameMaker()) {
            // The index is read before EndEdit and kept in mHelpEdited, so the same object can be
            // taken up again when help mode ends.
            mHelpEdited = maker->EditedIndex();
            maker->EndEdit();
            maker->HideOtherFrames();
        }
        RScrollToolPanel::ListenToMessage(message, value);
        return;
    case kCutRegionMessage:
        // The message's data is the region the cut tool has closed; without one the selection
        // stays as it is.
        if (message.data) {
            MakeSelection(static_cast<memObject*>(message.data));
            PlayCutSound(1);
        }
        return;
    case kCutEmptyMessage:
        // A ready-made shape rests while the free cut tool is active, so an empty cut by that tool
        // must not end it.
        if (mShapeItem < kCutTools) EndSelection();
        return;
    case RGraphicClip::kMsgClipStamped:
        if (message.sender == mSelection.get()) {
            // The sender is the selection itself and may still be running the method that sent
            // this message. It is moved aside rather than destroyed, and freed by the next
            // MakeSelection or the destructor.
            mRetiredSelection = std::move(mSelection);
            setClipButtons(false);
        }
        return;
    case RGraphicClip::kMsgClipState:
        if (mPickingUp) return;
        // The clip's state number serves directly as the sound index, and PlayCutSound also sets
        // the cursor from it.
        PlayCutSound(message.value);
        if (message.value == RGraphicClip::kDropped && mSelection) {
            const dcRect b = mSelection->GetSpriteRect();
            plat::logf(plat::LogLevel::Info, "panel: piece set down %d,%d %dx%d", int(b.left),
                       int(b.top), int(b.right - b.left), int(b.bottom - b.top));
        }
        // A press outside the selection ended it.
        if (message.value == RGraphicClip::kPressedOutside ||
            message.value == RGraphicClip::kEnded)
            setClipButtons(false);
        return;
    case RGraphicClip::kMsgClipLifted:
        return;
    default:
        // Everything not handled above is left to the base panel. Of the cases above, only the
        // start of help mode is passed on as well.
        RScrollToolPanel::ListenToMessage(message, value);
    }
}

} // namespace Pictorion
