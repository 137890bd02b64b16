/*
 * Runs the painting screen: Open builds the backdrop, buttons, canvas and listeners in order, and
 * the destructor takes them down again. Presses and program steps are often turned into messages
 * that the easel hands to its own ListenToMessage, so both take the same path. UpdateEditState
 * carries the page's state to the screen: it stores mEditState, sets the menu entries and chooses
 * the play button's look. The sprite callbacks are static and find the easel through the current
 * module. Canvas, panel and tool manager can each be absent, so the accessors return null and
 * callers test for it.
 */
#include "paintzone/easel/REasel.h"
#include "painting/effects/RStarsDraw.h"
#include "paintzone/PaintZoneServices.h"
#include "paintzone/canvas/RCanvas.h"
#include "paintzone/easel/RStandInToolPanel.h"

#include "audio/RAppleSpeechHandler.h"
#include "documents/DocumentServices.h"
#include "documents/library/RLibraryMgr.h"
#include "documents/pages/RPage.h"
#include "documents/undo/UndoManager.h"
#include "framework/bitmaps/bmDraw.h"
#include "framework/bitmaps/bmRecord.h"
#include "framework/events/wkxEventLoop.h"
#include "framework/global/NeighbourServices.h"
#include "framework/global/globals.h"
#include "framework/graphics/dcText.h"
#include "interface/hotspots/RHotSpotItem.h"
#include "interface/hotspots/RHotSpotList.h"
#include "interface/layout/RDocumentTransformer.h"
#include "interface/panels/RPanel.h"
#include "painting/manager/RToolMgr.h"
#include "painting/tools/RTool.h"
#include "platform/core/Log.h"
#include "platform/core/Value.h"
#include "vdriver/ShellServices.h"
#include "vdriver/sound/vdSound.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"
#include "vdriver/vdScriptRecords.h"

namespace Pictorion {

namespace {

constexpr const char* kGeneralStringsTable = "GeneralStrings";
constexpr const char* kTooManyPageObjectsKey = "TooManyPageObjects";
constexpr const char* kPaintModeTable = "PaintMode";
constexpr const char* kPageNumberFormatKey = "NumberOfPagesFormat";
constexpr int16_t kAlertKindOK = 4;
constexpr int16_t kAlertMovable = 1;
constexpr int16_t kAlertDefaultButton = 1;
// The undo character: a bare hot spot (kind 5) with cursor 21, and its
// sprite's layers.
constexpr int16_t kBareHotSpot = 5;
constexpr int32_t kUndoCharacterCursor = 21;
constexpr uint32_t kUndoCharacterFlags = 0xC00000;
constexpr uint32_t kMsgUndoCharacterHover = 261;
// The textures offered when the layout lists none.
constexpr int16_t kFirstDefaultTexture = 217;
constexpr int16_t kLastDefaultTexture = 237;
constexpr uint16_t kTextureIdMask = 0x0FFF;
// The texture's picture sits this far inside the texture button, blended.
constexpr int16_t kTextureInset = 8;
constexpr uint16_t kBlendMode = 8;
// The page number's colour, theme font and alignment (right, truncated).
constexpr uint8_t kPageNumberColour[4] = {10, 50, 60, 255};
constexpr int16_t kPageNumberFont = 34;
// Centred in the plate, across and down.
constexpr uint16_t kPageNumberAlign = dcAlignCenter | dcAlignMiddle;
// A button option: the button toggles.
constexpr int16_t kToggleOption = 1;
// The buttons that small-kids mode takes away.
constexpr int16_t kSmallKidsHidden[] = {REasel::kOpenButton, REasel::kPrintButton,
                                        REasel::kSaveButton};

// Shared by the whole process, so the value outlives any one easel.
bool gSavePrompt = false;

// The hook lives in a function-local static, so it is constructed on first use, whatever the
// initialisation order of other globals.
REaselOpenHook& openHook() {
    static REaselOpenHook hook;
    return hook;
}

// Gives null when there is no current module or it is not an easel; the drawing callbacks depend
// on that test.
REasel* currentEasel() {
    return dynamic_cast<REasel*>(PaintZoneCurrentModule());
}

// A point packs x in the low 16 bits and y in the high 16: 0x00640032 is x 50, y 100. The int16_t
// casts bring back negative coordinates, so 0xFFFF becomes -1. Left and top edges are inside,
// right and bottom edges outside.
bool inside(const dcRect& r, int32_t point) {
    const int16_t x = int16_t(point & 0xFFFF), y = int16_t(uint32_t(point) >> 16);
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

} // namespace

// The previous hook is handed back so that a caller can put it in place again afterwards.
REaselOpenHook SetEaselOpenHook(REaselOpenHook hook) {
    REaselOpenHook previous = std::move(openHook());
    openHook() = std::move(hook);
    return previous;
}

// The mean of the two axis scales: 1.0 across and 1.5 down give 1.25.
float GetCanvasDisplayScale() {
    const RDocumentTransformer transform(PaintZoneCanvasRect());
    return (transform.ScaleX() + transform.ScaleY()) / 2.0f;
}

bool REasel::SavePromptFlag() {
    return gSavePrompt;
}

void REasel::SetSavePromptFlag(bool on) {
    gSavePrompt = on;
}

// The speech handler tells the easel, while it is the current module, of
// the end of a speech started without waiting. The current easel is asked
// each time, so an easel made before the last one goes takes nothing away.
REasel::REasel() : RModule("Easel"), mPictures(&ProgramEaselPictures()) {
    SetScreenId(kContentId);
    RAppleSpeechHandler::SetEndListener(
        []() -> CListener* { return dynamic_cast<REasel*>(PaintZoneCurrentModule()); });
}

REasel::~REasel() {
    // mOpened is set only once the base class has opened, so an easel whose Open failed there
    // stops no sounds and unloads no animations.
    if (mOpened)
        for (int16_t id = kFirstOpenSound; id <= kLastOpenSound; ++id)
            vdSoundStopById(uint16_t(id));
    StopScreenHelp();
    // Both registrations hold a pointer to this easel, so they go before the members that a notice
    // might use are torn down.
    if (mListening) {
        if (RPaintZoneServices* services = GetPaintZoneServices())
            services->RemoveMainWindowListener(this);
        if (UndoManager* undo = GetUndoManager()) undo->RemoveListener(this);
    }
    mRetiredWarning.reset();
    mWarning.reset();
    // The list belongs to the base class, which is still intact here. The item is removed through
    // it, and the pointer is then cleared.
    if (mUndoItem)
        if (RHotSpotList* list = RModule::GetHotSpotList()) list->RemoveItem(mUndoItem);
    mUndoItem = nullptr;
    if (mUndoCharacter) voDelete(&mUndoCharacter);
    // The panel goes before the canvas because UseTool builds it on the canvas's tool manager.
    mPanel.reset();
    mLibraries.reset();
    mCanvas.reset();
    if (mOpened) {
        // The identifier is recorded only after a successful load, so zero means there is nothing
        // to unload.
        if (mModuleAnimation) vdAnimUnload(mModuleAnimation);
        vdAnimUnload(kStarsAnimation);
    }
}

// Passing null brings back the program's own operations. mPictures is therefore never null, and
// Open and RequestQuit use it without a test.
void REasel::SetPictureOperations(REaselPictures* pictures) {
    mPictures = pictures ? pictures : &ProgramEaselPictures();
}

// A current panel decides the kind. Only without one does the current tool's message count, and
// then just for the pencil and the eraser.
RToolPanelKind REasel::CurrentToolPanelKind() {
    if (RPanel* panel = GetCurrentPanel()) return panel->Kind();
    if (mCurrentTool == kMsgPencilButton) return RToolPanelKind::Pencil;
    if (mCurrentTool == kMsgEraserButton) return RToolPanelKind::Eraser;
    return RToolPanelKind::None;
}

bool REasel::IsEraserOptionSet() {
    RPanel* panel = GetCurrentPanel();
    return panel && panel->Kind() == RToolPanelKind::Eraser && panel->IsEnabled() != 0;
}

RToolMgr* REasel::GetToolManager() const {
    return mCanvas ? mCanvas->GetToolManager() : nullptr;
}

RHotSpotList* REasel::GetHotSpotList() {
    RPanel* panel = GetCurrentPanel();
    return panel ? panel->HotSpotList() : nullptr;
}

// FindButton is called through a non-const pointer although nothing is meant to change. A negative
// index becomes null, which callers take to mean that the layout has no such button.
RButton* REasel::ButtonByImage(int16_t imageId) const {
    const int16_t index = const_cast<REasel*>(this)->FindButton(imageId);
    return index >= 0 ? Button(index) : nullptr;
}

// Returns the base class's nonzero result unchanged, otherwise 0. The order of the steps matters:
// buttons must be loaded before they are looked up or sent events, and the canvas must exist
// before a tool is chosen, since UseTool makes no panel without one.
int16_t REasel::Open() {
    // 1. The module: its content file and hot-spot list.
    if (const int16_t result = RModule::Open()) return result;
    mOpened = true;
    // 2. The screen: the starry sky of its content "StarySky" (sprite
    // 6000) behind the easel's own backdrop, which covers it where the
    // stage is no larger than the layout; its animations.
    vdAnimLoad(kContentId, -1, 0, false, -1);
    DrawBackdrop(kSkyContent, kSkySprite);
    DrawBackdrop(Name().cString(), 0);
    vdAnimLoad(kStarsAnimation, -1, 0, false, -1);
    // 3. The undo character, then the buttons.
    MakeUndoCharacter();
    LoadButtons(kButtonRecord, 0);
    // 4. The canvas.
    mCanvas = std::make_unique<RCanvas>(PaintZoneCanvasRect());
    mCanvas->SetUp(RModule::GetHotSpotList());
    mCanvas->EraseCanvas();
    mCanvas->RefreshHotSpot();
    // A drawing is kept on a page: without one the easel starts on a new
    // untitled picture of the user's.
    if (RPaintZoneServices* services = GetPaintZoneServices();
        services && !services->GetCurrentPage()) {
        // A failure here is only logged and the easel still opens. UpdateEditState then returns
        // early for want of a page.
        if (std::unique_ptr<RPage> page = services->CreateUntitledPage())
            services->SetCurrentPage(std::move(page));
        else
            plat::logf(plat::LogLevel::Error, "easel: no new picture could be made");
    }
    // 5. The textures; 6. the play and stop buttons.
    ReadTextures();
    mPlayIndex = FindButton(kPlayButton);
    mStopIndex = FindButton(kStopButton);
    // 7. The pencil.
    RMessage pencil(kMsgPencilButton, nullptr, 0);
    // A direct call, not a posted message, so the handler has returned before the tray button is
    // marked as selected.
    ListenToMessage(pencil, 0);
    // Its tray button shows it chosen, as a press on it would.
    SendButtonEvent(kPencilButton, RButton::kEventSelect);
    // 8, 9. The page number, drawn by its button.
    dcRect areas[4]{};
    // If no area is found the rectangle is left alone, and DrawPageNumber does nothing while it
    // has no width.
    if (vdGetImageRects(kPageNumberArea, areas, 4) > 0) mPageNumberRect = areas[0];
    if (RButton* button = ButtonByImage(kPageNumberButton))
        button->SetDrawCallbacks(nullptr, drawPageNumberSprite, nullptr, false);
    // A count of zero is turned into page 1 of 1.
    UpdatePageNumber(0, 0);
    // 10. The play button; 11. the texture button shows its texture.
    ShowPlayButton(0);
    if (RButton* button = ButtonByImage(kTextureButton))
        button->SetDrawCallbacks(nullptr, drawTextureSprite, nullptr, false);
    // 12. Help toggles; the bubble button.
    if (RButton* help = ButtonByImage(kHelpButton)) help->SetOptions(kToggleOption, 0);
    SetUpBubbleButton();
    // The stars, where the stage shows more than the design: not while a
    // stroke is drawn or the easel is busy.
    if (const RDriverLayout& layout = GetDriverLayout();
        !rectIsEmpty(layout.layoutRect) && !(layout.visibleStageRect == layout.layoutRect)) {
        // The predicate runs later, during the animation, so it fetches the tool manager anew each
        // time and copes with there being none.
        mStars = std::make_unique<RStarsDraw>([this] {
            RToolMgr* manager = GetToolManager();
            return (manager && manager->IsDrawing()) || IsBusy();
        });
        mStars->Start(kSkyContent, layout.visibleStageRect, layout.layoutRect);
    }
    // 13. The stage, then the screen's animation.
    vdInvalidateStage();
    vdScreenUpdate(true);
    // Stored only when the load succeeds, since the destructor unloads whatever is recorded here.
    if (vdAnimLoad(kModuleAnimation, -1, 0, false, -1) >= 0) mModuleAnimation = kModuleAnimation;
    // 14. The main window's and the undo manager's notices.
    if (RPaintZoneServices* services = GetPaintZoneServices())
        services->AddMainWindowListener(this);
    if (UndoManager* undo = GetUndoManager()) undo->AddListener(this);
    // Tells the destructor that there are registrations to take back.
    mListening = true;
    // 16. The colour picker, and the cursors take the current colour.
    CreateColorPicker();
    // 17. The art libraries' manager, with the libraries' folder postfix.
    if (RPaintZoneServices* services = GetPaintZoneServices())
        if (Paths* layout = services->GetFolderLayout()) {
            // Without a folder layout no manager is made, and mLibraries stays null.
            mLibraries = std::make_unique<RLibraryMgr>(layout);
            mLibraries->ReadLibraryPostfix();
        }
    // 18. Small-kids mode takes away opening, printing and saving.
    if (RPaintZoneServices* services = GetPaintZoneServices();
        services && services->IsSmallKidsMode()) {
        for (int16_t id : kSmallKidsHidden)
            SetButtonHotSpot(id, false);
        services->ShowRestrictedMenus();
    }
    // 19. Nothing to undo or redo yet, and nothing behind some buttons.
    SendButtonEvent(kUndoButton, RButton::kEventSpend);
    SendButtonEvent(kRedoButton, RButton::kEventSpend);
    DimUnavailableButtons();
    // 20. The limits; 21. the screen's sounds.
    mLimits = ReadPageObjectLimits();
    for (int16_t id = kFirstOpenSound; id <= kLastOpenSound; ++id)
        vdSoundPlay(uint16_t(id), 0, false, nullptr, nullptr, 0, nullptr, 0, nullptr);
    // 22. Nothing typed or clicked before the screen was there counts.
    wkxFlushKeyEvents();
    wkxFlushMouseEvents();
    // 23. The slides folder, and help knows the screen.
    mPictures->SetSlidesFolder(*this);
    const dcRect& c = mCanvas->CanvasRect();
    plat::logf(plat::LogLevel::Info, "easel: open, canvas %d,%d %dx%d", c.left, c.top,
               c.right - c.left, c.bottom - c.top);
    StartScreenHelp();
    // Runs last, so the hook receives an easel whose canvas, buttons, limits and listeners are
    // already in place.
    if (openHook()) openHook()(*this);
    return 0;
}

// The hot spot needs both a list and an area in the layout, but the sprite is requested either
// way. One can exist without the other, which is why the destructor tests them separately.
void REasel::MakeUndoCharacter() {
    dcRect areas[4]{};
    RHotSpotList* list = RModule::GetHotSpotList();
    if (list && vdGetImageRects(kUndoCharacterArea, areas, 4) > 0) {
        HSInfo info;
        info.kind = kBareHotSpot;
        info.rect = areas[0];
        info.message = int32_t(kMsgUndoCharacter);
        info.hoverMessage = int16_t(kMsgUndoCharacterHover);
        info.hoverCursor = kUndoCharacterCursor;
        info.pressedCursor = kUndoCharacterCursor;
        mUndoItem = list->NewItem(info, true);
    }
    mUndoCharacter = voCreate(kUndoCharacterFlags, kUndoCharacterImage, nullptr);
}

// Takes the identifiers from the first frames record alone: the callback returns true to go on
// past other records and false once it has read that one. A frames record with no entries yields
// an empty list, not the defaults.
std::vector<int16_t> REasel::ReadTextureList(uint8_t* script, uint32_t size) {
    std::vector<int16_t> list;
    bool found = false;
    vdWalkScriptRecords(script, size, [&](vdScriptRecord& record) {
        if (record.op != kvoOpFrames) return true;
        found = true;
        // Entries are 6 bytes apart after a 2-byte start, so the first identifier is read at
        // offset 2 and the third at 14. The mask keeps the low 12 bits: 0x10D9 becomes 0x0D9,
        // which is 217.
        for (uint32_t k = 0; k < record.entries; ++k)
            list.push_back(int16_t(bmRead16(record.data + 2 + 6 * k) & kTextureIdMask));
        return false;
    });
    if (found) return list;
    // Both ends are included, giving 21 textures.
    for (int16_t id = kFirstDefaultTexture; id <= kLastDefaultTexture; ++id)
        list.push_back(id);
    return list;
}

void REasel::ReadTextures() {
    uint32_t size = 0;
    uint8_t* script = vdScriptAfterBase(kContentId, kTextureListImage, &size);
    mTextures = ReadTextureList(script, size);
}

// The texture button: its own look, and inside it the picture of the
// texture the index selects (nothing outside the list).
void REasel::drawTextureSprite(vObject* sprite) {
    // The button's own images come first, because the texture is blended over them.
    voDrawImages(sprite);
    REasel* easel = currentEasel();
    const void* picture = easel ? easel->TexturePicture() : nullptr;
    if (!picture) return;
    const dcRect area = sprite->bounds;
    // A button spanning 100 to 160 across and 100 to 140 down gets its picture in 108 to 152 by
    // 108 to 132.
    const dcRect inside{int16_t(area.left + kTextureInset), int16_t(area.top + kTextureInset),
                        int16_t(area.right - kTextureInset), int16_t(area.bottom - kTextureInset)};
    dcDrawBitmapInRect(picture, inside, kBlendMode, 0);
}

// Keeps one picture, that of the last identifier asked for. The returned pointer stays owned by
// mTexturePicture and is valid only until a different texture is loaded.
const void* REasel::TexturePicture() {
    if (mTextureIndex < 0 || size_t(mTextureIndex) >= mTextures.size()) return nullptr;
    const int16_t id = mTextures[size_t(mTextureIndex)];
    if (id != mTexturePictureId) {
        mTexturePicture.reset(LoadBitmapResource(uint16_t(id)));
        // Recorded even when the load gave null, so a missing picture is not looked for again at
        // each redraw.
        mTexturePictureId = id;
    }
    return mTexturePicture.get();
}

void REasel::UpdatePageNumber(uint16_t number, uint16_t count) {
    // Without a slide show the picture alone is its one page.
    if (count == 0) number = count = 1;
    tString format;
    GetLocalizedString(format, kPaintModeTable, kPageNumberFormatKey);
    // A missing format string leaves the text empty, and then no number is drawn.
    std::string text = format.cfString() ? format.cfString()->utf8() : std::string();
    // The format's two numbers, in order ("%d" or "%@").
    for (uint16_t value : {number, count}) {
        // Each search starts from the beginning, which works because the previous placeholder has
        // already become digits: "%d of %d" with 3 and 12 turns into "3 of %d" and then "3 of 12".
        // When no placeholder is left, the remaining values are dropped.
        size_t at = text.find("%d");
        if (at == std::string::npos) at = text.find("%@");
        if (at == std::string::npos) break;
        text.replace(at, 2, std::to_string(value));
    }
    mPageNumberText = text;
    plat::logf(plat::LogLevel::Info, "easel: page number \"%s\"", text.c_str());
    DrawPageNumber();
}

// Only marks the area for redrawing; the text itself is drawn by drawPageNumberSprite when the
// stage next draws the button.
void REasel::DrawPageNumber() {
    if (mPageNumberText.empty() || mPageNumberRect.right <= mPageNumberRect.left) return;
    vdInvalidateRect(mPageNumberRect);
}

void REasel::drawPageNumberSprite(vObject* sprite) {
    // The plate has to be drawn before the text, or it would cover the number.
    voDrawImages(sprite);
    REasel* easel = currentEasel();
    if (!easel || easel->mPageNumberText.empty()) return;
    dcTextRequest request;
    request.text = plat::makeString(easel->mPageNumberText);
    request.rect = easel->mPageNumberRect;
    for (int i = 0; i < 4; ++i)
        request.color[i] = kPageNumberColour[i];
    request.align = kPageNumberAlign;
    request.themeFont = kPageNumberFont;
    request.truncate = 1;
    dcDrawString(request);
}

// Kind 2 swaps the play button for the stop button. Other kinds hide stop and show play, whose
// state then depends on the kind and on mEditState.playable, so the edit state must be current
// before this is called.
void REasel::ShowPlayButton(int16_t kind) {
    RButton* play = mPlayIndex >= 0 ? Button(mPlayIndex) : nullptr;
    RButton* stop = mStopIndex >= 0 ? Button(mStopIndex) : nullptr;
    const int16_t playable = mEditState.playable;
    if (kind == 2) {
        if (play) play->Hide();
        if (!stop) return;
        stop->Show(1);
        stop->SetHotSpotActive(true);
        stop->OnHotSpotEvent(RButton::kEventReset, 1);
        return;
    }
    if (stop) stop->Hide();
    if (!play) return;
    play->Show(1);
    // Kind 1 is a request, not a guarantee: with a playable count of 0 it falls through to the
    // spent state below.
    if (kind == 1 && playable > 0) {
        play->SetHotSpotActive(true);
        play->OnHotSpotEvent(RButton::kEventReset, 1);
    } else if (!(playable > 0 && kind != 0)) {
        // Reached for kind 0 whatever the count, and for any kind when nothing is playable.
        play->OnHotSpotEvent(RButton::kEventSpend, 1);
    }
}

// Mode 2 switches undo off only when asked to, and modes 0 and 1 switch it on again. Any other
// mode leaves undo as it was. The mode is recorded even without an undo manager.
void REasel::SetBubbleMode(int16_t mode, bool undoSwitch) {
    mBubbleMode = mode;
    UndoManager* undo = GetUndoManager();
    if (!undo) return;
    if (mode == 2 && undoSwitch) undo->SetEnabled(0);
    if (mode == 0 || mode == 1) undo->SetEnabled(1);
}

void REasel::SetButtonHotSpot(int16_t imageId, bool active) {
    if (RButton* button = ButtonByImage(imageId)) button->SetHotSpotActive(active);
}

// An identifier with no button in the layout is passed over silently, so Open can address optional
// buttons without testing for each.
void REasel::SendButtonEvent(int16_t imageId, int16_t event) {
    if (RButton* button = ButtonByImage(imageId)) button->OnHotSpotEvent(event, 1);
}

void REasel::UseTool(std::unique_ptr<RTool> tool, float sizeSelector) {
    // Released first on purpose: a plain assignment would build the new panel while the old one
    // still held the same tool manager. Without a canvas the easel ends up with no panel, and the
    // tool is destroyed along with the parameter.
    mPanel.reset();
    if (!mCanvas) return;
    mPanel = std::make_unique<RStandInToolPanel>(
        GetToolManager(), std::move(tool), StageCanvasPort(), mCanvas->CanvasRect(), sizeSelector);
}

void REasel::ShowCurrentPage() {
    if (mCanvas) mCanvas->ChangePage(PaintZoneCurrentPage());
}

// ---- input ----

int16_t REasel::MouseDown(int16_t, int32_t point, int16_t, int32_t) {
    const bool onCanvas = mCanvas && inside(mCanvas->CanvasRect(), point);
    if (mPlayMode) {
        RButton* stop = mStopIndex >= 0 ? Button(mStopIndex) : nullptr;
        // A press on the stop button is left to the button itself, so the play is not halted
        // twice. A press anywhere else halts it, and is reported as taken only on the canvas, so
        // that a press elsewhere can still act on what it hit.
        if (stop && inside(stop->Rect(), point)) return 0;
        RMessage halt(kMsgStop, nullptr, 0);
        ListenToMessage(halt, 0);
        return onCanvas ? 1 : 0;
    }
    // Play mode is tested first, so with both modes on a press ends the play and leaves the page
    // sounds alone.
    if (mSoundMode) {
        RMessage hush(kMsgPageSoundsStop, nullptr, 0);
        ListenToMessage(hush, 0);
        return onCanvas ? 1 : 0;
    }
    return 0;
}

bool REasel::IsCanvasEngaged() {
    return mCanvas && mCanvas->IsPlacingObject();
}

int16_t REasel::CanvasMouseDown(int16_t button, int32_t point, int16_t doubleClick,
                                int32_t tripleClick) {
    return mCanvas ? mCanvas->MouseDown(button, point, doubleClick, tripleClick) : 0;
}

bool REasel::IsBusy() {
    return mWarning != nullptr || IsBubbleCleanerBusy();
}

void REasel::ReleasePressedButton() {
    if (IsBubbleButtonPressed()) ReleaseBubbleButton();
}

void REasel::CanvasIdle() {
    if (mCanvas) mCanvas->Idle(0);
}

bool REasel::IsToolInUse() {
    RToolMgr* manager = GetToolManager();
    return manager && manager->IsDrawing();
}

// Unlike IsBusy, this also counts playing, page sounds, a stroke under way and a sound being
// recorded, but not the bubble cleaner.
bool REasel::IsCoachingBusy() {
    if (mPlayMode || mSoundMode || mWarning || IsToolInUse()) return true;
    RPanel* panel = GetCurrentPanel();
    return panel && panel->Kind() == RToolPanelKind::Sound && panel->IsRecordingOrPending();
}

void REasel::TellToolManager(uint32_t message) {
    if (RToolMgr* manager = GetToolManager()) {
        // The message lives on the stack, which suffices because the manager is called directly.
        RMessage m(message, nullptr, 0);
        manager->ListenToMessage(m, 0);
    }
}

// ---- editing ----

void REasel::EndObjectEditing() {
    // While playing, stopping is the whole job; the preview sound is not looked at in that case.
    if (mPlayMode) {
        StopPlay(1);
        return;
    }
    // The application is told only when the sound panel really deleted a preview, so repeated
    // calls send nothing more.
    RPanel* panel = GetCurrentPanel();
    if (panel && panel->Kind() == RToolPanelKind::Sound && panel->DeletePreviewSound())
        TellApplication(5582, nullptr, 0);
}

int16_t REasel::CloseCurrentPanel() {
    RPanel* panel = GetCurrentPanel();
    if (!panel) return 0;
    // The edit ends while the frame maker still exists; only then is the frame maker deleted.
    panel->EndObjectEdit();
    const int16_t closed = panel->DeleteFrameMaker();
    // Remembers whose frames were closed, so that RefreshCurrentPanel can bring them back. If
    // nothing was closed, any earlier note is cleared.
    mFramesClosedPanel = closed ? panel : nullptr;
    return closed;
}

// Creates the frames whether or not there were any before, whereas RefreshCurrentPanel restores
// them only to a panel that has them or lost them through CloseCurrentPanel.
void REasel::ReopenCurrentPanel() {
    mFramesClosedPanel = nullptr;
    if (RPanel* panel = GetCurrentPanel()) panel->CreateFrameMaker();
}

void REasel::RefreshCurrentPanel() {
    RPanel* panel = GetCurrentPanel();
    // The remembered pointer is only compared here, never followed, so a panel replaced in the
    // meantime simply does not match. The leading test keeps a null panel from matching a null
    // note.
    const bool hadFrames = panel && (panel->FrameMaker() || panel == mFramesClosedPanel);
    mFramesClosedPanel = nullptr;
    if (hadFrames) panel->CreateFrameMaker();
}

// ---- quitting ----

int16_t REasel::RequestQuit() {
    // A result of 0 keeps the program running and 1 lets it quit. With a dialog or warning already
    // up, the request is refused before any editing is disturbed.
    if (mPictures->IsSaveDialogRunning() || mWarning) return 0;
    EndObjectEditing();
    SetCanvasHotSpot(false);
    CurrentToolBeforeStroke();
    if (RPanel* panel = GetCurrentPanel();
        panel && panel->Kind() == RToolPanelKind::Sound && panel->IsRecordingOrPending()) {
        // A recording in progress holds up the quit: the panel gets a message with code 0 to
        // defer, and this request is refused without asking about saving.
        RMessage none(0, nullptr, 0);
        panel->DeferMessage(none);
        return 0;
    }
    if (!IsPageModified()) return 1;
    // The question's answer quits (through 269) or keeps the picture: the
    // program does not quit under it.
    AskToSave(kMsgQuitNow, 0);
    return 0;
}

// The value is Carbon's eventNotHandledErr, returned for each event, so the easel itself consumes
// none.
plat::OSStatus REasel::HandleCarbonEvent(plat::CarbonEvent&) {
    return plat::OSStatus(-9874);
}

int16_t REasel::UpdateCommandStatus(const plat::HICommand&) {
    return 1;
}

// ---- limits and the edit state ----

int16_t REasel::CanAddPageObject(uint32_t type) {
    // The limits are those read in Open, so a changed configuration takes effect when an easel is
    // next opened. A refusal has already shown its alert by the time 0 is returned, and callers
    // need not show another.
    if (PageObjectFits(PaintZoneCurrentPage(), type, mLimits)) return 1;
    tString text;
    GetLocalizedString(text, kGeneralStringsTable, kTooManyPageObjectsKey);
    VDriverRunAlert(text, kAlertKindOK, 0, nullptr, kAlertMovable, kAlertDefaultButton);
    return 0;
}

// Without a page nothing is touched: the previous edit state, menu entries and buttons stay as
// they were.
void REasel::UpdateEditState() {
    RPage* page = PaintZoneCurrentPage();
    if (!page) return;
    RPaintZoneServices* services = GetPaintZoneServices();
    REditContext context;
    context.panel = CurrentToolPanelKind();
    RPanel* panel = GetCurrentPanel();
    // The stored content type counts only while a library panel is current; otherwise the context
    // keeps its 0, which matches no animation library.
    if (panel && panel->IsLibraryPanel()) context.libraryContentType = mPanelContentType;
    if (services) {
        context.smallKids = services->IsSmallKidsMode();
        context.speechAvailable = services->IsSpeechAvailable();
    }
    if (RDocumentServices* documents = GetDocumentServices())
        context.pageSoundSetting = documents->GetPageSoundSetting();
    // Stored before the buttons are updated, because ShowPlayButton reads the playable count from
    // this member.
    mEditState = ComputeEditState(*page, context);
    if (services)
        for (const auto& [code, enabled] : mEditState.menus)
            services->SetMenuItemEnabled(code, enabled);
    if (panel && panel->Kind() == RToolPanelKind::Sound) panel->UpdateSoundButtons();
    // When the page has nothing left to play, a running play is stopped through StopPlay; the play
    // button is set directly only when nothing is running.
    if (mEditState.pagePlayable)
        ShowPlayButton(1);
    else if (mPlayMode)
        StopPlay(1);
    else
        ShowPlayButton(0);
}

} // namespace Pictorion
