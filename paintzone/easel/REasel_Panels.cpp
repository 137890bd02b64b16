// The easel's tool panels, its colour and texture pickers and the bubble
// clean-up. A panel comes from the table of makers by tool button id;
// library panels first find their art library, tool panels are wired to
// the tool manager and the canvas. The colour picker lives as long as the
// easel (its kind follows small-kids mode), the texture picker only while
// it is open, and the bubble cleaner from the start of a clean-up to its
// end.
#include "paintzone/easel/REasel.h"
#include "paintzone/PaintZoneServices.h"
#include "paintzone/canvas/RCanvas.h"
#include "paintzone/easel/RStandInToolPanel.h"
#include "paintzone/easel/RToolPanelMakers.h"

#include "documents/DocumentServices.h"
#include "documents/pages/RPage.h"
#include "documents/pages/RPageData.h"
#include "documents/pages/RPageObject.h"
#include "documents/undo/UndoManager.h"
#include "framework/cursors/dcCursor.h"
#include "framework/global/NeighbourServices.h"
#include "framework/global/globals.h"
#include "framework/navigation/NavigationBase.h"
#include "interface/buttons/RButton.h"
#include "interface/hotspots/RHotSpotItem.h"
#include "interface/hotspots/RHotSpotList.h"
#include "interface/hotspots/RSpriteLinks.h"
#include "painting/manager/RToolMgr.h"
#include "painting/tools/RTool.h"
#include "painting/tools/ToolServices.h"
#include "platform/core/Log.h"
#include "vdriver/ShellServices.h"
#include "vdriver/packedPoint.h"
#include "vdriver/vdCore.h"

#include <string>
#include <utility>

namespace Pictorion {

namespace {

// The tool of the last switch with code 2341, for the whole program.
uint16_t gRememberedTool = 0;

// These ids are both button ids and hot spot messages. DimUnavailableButtons tests the four
// library ids as the range 222 to 225, so they must stay consecutive.
constexpr uint16_t kStickers = 222, kToons = 223, kBackgrounds = 224, kSounds = 225;
constexpr uint16_t kText = 229, kWacky = 230, kStampButton = 236;

// The help panel and mode ids of the panels that set both.
struct PanelHelp {
    uint16_t tool;
    int16_t panel, mode;
};
// Looked up by SetPanelHelpIds: tool 222, for example, gives panel 797 and mode 798. The text tool
// is left out because its help depends on the kind of panel that was made, and 230 because it
// leaves the help ids alone.
constexpr PanelHelp kPanelHelp[] = {
    {kStickers, 797, 798}, {kToons, 807, 808}, {kBackgrounds, 787, 788}, {kSounds, 817, 818},
    {227, 887, 888},       {228, 897, 898},    {232, 827, 828},          {233, 837, 838},
    {234, 847, 848},       {236, 867, 868},    {237, 857, 858},
};
constexpr int16_t kTextHelpPanel = 877;

// The tool panels' buttons; every other id has a library panel.
bool isToolPanelButton(uint16_t tool) {
    // An id missing here, 0 included, goes down the library path of CreateToolPanel. A new tool
    // panel must therefore be added here as well, or its button looks for a bitmap library.
    switch (tool) {
    case 227:
    case 228:
    case kText:
    case kWacky:
    case 232:
    case 233:
    case 234:
    case 236:
    case 237:
        return true;
    default:
        return false;
    }
}

// The default covers kBackgrounds and also any id that is not listed, so an unknown tool asks for
// bitmaps rather than failing.
uint32_t libraryTypeOf(uint16_t tool) {
    switch (tool) {
    case kStickers:
        return fourCC("tSWF");
    case kToons:
        return fourCC("tSWA");
    case kSounds:
        return fourCC("tWAV");
    default:
        return fourCC("tBMP");
    }
}

// The dimmed look of each button that may have nothing behind it yet (by
// its normal image): the four library buttons and the slide show's.
constexpr std::pair<int16_t, int16_t> kDimmedLooks[] = {
    {1140, 1177}, {1143, 1178}, {1146, 1179}, {1149, 1180}, {REasel::kSlideShowButton, 1181}};

// The animations panel's two program-wide values.
constexpr int16_t kToonsFirstValue = 40, kToonsSecondValue = 39;

// The colour hot spot's cursors, and the swatch's stage flags.
constexpr int32_t kSwatchCursor = 20, kSmallSwatchCursor = 200, kNoCursor = -1;
constexpr int16_t kBareHotSpot = 5;
constexpr uint32_t kSwatchFlags = 0x800000;
// The texture button's hover image, restored when the picker closes.
constexpr int16_t kTextureHover = 1054;
// Transfer mode of the swatch: the picture as a tint mask.
constexpr uint16_t kTintMode = 9;
// How far above the canvas's bottom the bubbles start, in document units.
constexpr float kBubbleRise = 50.0f;

const char* const kGeneralTable = "General";
// The library alert says the program goes on (the general "not found"
// text says it stops).
const char* const kMissingLibraryKey = "LibraryNotFound";
constexpr int16_t kAlertKindOK = 4;
constexpr int16_t kAlertMovable = 1;
constexpr int16_t kAlertDefaultButton = 1;

// May be null, so callers test the result before using it.
RPaintZoneServices* services() {
    return GetPaintZoneServices();
}

bool smallKidsMode() {
    RPaintZoneServices* s = services();
    return s && s->IsSmallKidsMode();
}

// Calls the one listener directly, before returning, and reaches nobody else. Data behind the
// pointer therefore only has to live as long as the call, unless the listener keeps the pointer.
void tellListener(CListener& listener, uint32_t id, int16_t value, void* data = nullptr,
                  int argument = 0) {
    RMessage message(id, data, value);
    listener.ListenToMessage(message, argument);
}

// An image without rectangles gives a zeroed rect, which callers recognise with rectIsEmpty.
dcRect firstRect(int16_t image) {
    dcRect rects[1] = {};
    return vdGetImageRects(image, rects, 1) > 0 ? rects[0] : dcRect{};
}

// The cast is unchecked. A sprite may carry one of the easel's callbacks only while its link's
// userData points to the easel, which is why the two are set and given back together throughout.
REasel* ownerOf(const vObject* sprite) {
    const RSpriteLink* link = FindSpriteLink(sprite);
    return link ? static_cast<REasel*>(link->userData) : nullptr;
}

} // namespace

REasel::OwnedSprite::~OwnedSprite() {
    DeleteSprite(&id);
}

void REasel::BitmapDeleter::operator()(void* bitmap) const {
    DisposeBitmapData(bitmap);
}

uint16_t REasel::RememberedTool() {
    return gRememberedTool;
}

RPanel* REasel::GetCurrentPanel() const {
    return mCurrentPanel.get();
}

// FindButton is not const, hence the cast. A button that is not on this screen gives null, and
// callers have to allow for that.
RButton* REasel::FindScreenButton(int16_t id) const {
    const int16_t index = const_cast<REasel*>(this)->FindButton(id);
    return index >= 0 ? Button(index) : nullptr;
}

void REasel::TellPanel(uint32_t id, int16_t value, void* data) {
    if (mCurrentPanel) tellListener(*mCurrentPanel, id, value, data);
}

// Takes ownership and destroys the earlier manager, so a pointer got from Libraries() before this
// call must not be used after it.
void REasel::UseLibraryManager(std::unique_ptr<RLibraryMgr> libraries) {
    mLibraries = std::move(libraries);
}

RLibraryMgr* REasel::Libraries() {
    // Made at open over the folder layout; without one it finds nothing.
    if (!mLibraries) {
        RPaintZoneServices* s = services();
        mLibraries = std::make_unique<RLibraryMgr>(s ? s->GetFolderLayout() : nullptr);
    }
    return mLibraries.get();
}

void REasel::DimUnavailableButtons() {
    auto dim = [](RButton* button) {
        if (!button) return;
        // The button is recognised by its normal image: one showing 1140 gets 1177 as its spent
        // image. A button without an entry keeps the spent image it has.
        for (const auto& [normal, dimmed] : kDimmedLooks)
            if (button->GetBitmapID(RButton::kNormal) == normal)
                button->SetBitmapID(RButton::kSpent, dimmed);
        // Comes after the dimmed image is set, so that the change to the spent state already finds
        // it.
        button->OnHotSpotEvent(RButton::kEventSpend, 1);
        button->SetHotSpotActive(false);
    };
    RPaintZoneServices* s = services();
    if (!s || !s->HasSlideShowBuilder()) dim(FindScreenButton(kSlideShowButton));
    for (size_t i = 0; i < size_t(ButtonCount()); ++i) {
        RButton* button = Button(int16_t(i));
        RHotSpotItem* item = button ? button->HotSpot() : nullptr;
        const int32_t tool = item ? item->Message() : 0;
        // Tested on the full 32-bit message before it is narrowed. A message of 65758 would
        // otherwise be cut to 222 and be taken for the stickers button.
        if (tool < kStickers || tool > kSounds) continue;
        if (!Libraries()->OffersLibrary(libraryTypeOf(uint16_t(tool)))) dim(button);
    }
}

void REasel::SetMenuCommandEnabled(uint32_t command, bool enabled) {
    if (RPaintZoneServices* s = services()) s->SetMenuCommandEnabled(command, enabled);
}

// ---- switching and making panels ------------------------------------------------------

void REasel::SwitchToolPanel(uint16_t tool, int16_t code) {
    // Selecting stores the new tool and makes its panel; recreating makes the remembered tool's
    // panel again and ignores the tool argument. Any other code keeps the present panel and runs
    // just the last steps below.
    if (code == kSelectToolPanel) {
        // The outgoing library panel has to hear this before CreateToolPanel destroys it.
        // Recreating the panel does not send it.
        if (mCurrentPanel && mCurrentPanel->IsLibraryPanel()) TellPanel(kMsgLibrarySwitch, 0);
        gRememberedTool = tool;
    }
    if (code == kSelectToolPanel || code == kRecreateToolPanel) {
        CreateToolPanel(gRememberedTool);
        // A bubble animation is running: the tools come back on.
        RButton* bubble = FindScreenButton(kBubbleButton);
        vObject* sprite = bubble ? bubble->Sprite() : nullptr;
        // While BubbleIdleEvent is still on the sprite nothing is posted here, because that
        // callback posts the same message itself when the animation stops.
        if (sprite && sprite->onEvent != BubbleIdleEvent) PostToListener(this, kMsgToolsOn, nullptr, 0);
    }
    // By now this is the new panel, if one was made, so a library panel gets 0 on its way out and
    // 1 on its way in.
    if (mCurrentPanel && mCurrentPanel->IsLibraryPanel()) TellPanel(kMsgLibrarySwitch, 1);
    RMessage changed(kMsgEaselEditState, nullptr, 0);
    ListenToMessage(changed, 0);
}

// The text case reads mCurrentPanel, so for that tool the new panel must be in place before this
// is called. A tool without an entry gets the help screen id and nothing more.
void REasel::SetPanelHelpIds(uint16_t tool) {
    RPaintZoneServices* s = services();
    if (!s || tool == kWacky) return;
    s->SetHelpScreenId(kHelpScreen);
    for (const PanelHelp& help : kPanelHelp)
        if (help.tool == tool) return s->SetHelpPanelIds(help.panel, help.mode);
    if (tool == kText) {
        const bool alphabet = mCurrentPanel && mCurrentPanel->Kind() == RToolPanelKind::Alphabet;
        s->SetHelpPanelIds(alphabet ? 0 : kTextHelpPanel, 0);
    }
}

void REasel::CreateToolPanel(uint16_t tool) {
    // The old panel goes before the new one is tried, so whenever making the new one fails the
    // easel is left with no panel, and every user of mCurrentPanel must expect null.
    mCurrentPanel.reset();
    mFramesClosedPanel = nullptr;
    // The panel a test hook handed a tool to goes too.
    UseTool(nullptr, RStandInToolPanel::kStartSize);
    if (RButton* bubble = FindScreenButton(kBubbleButton)) bubble->SetHotSpotActive(true);

    const bool small = smallKidsMode();
    // The context starts without libraries. They are filled in for the stamp panel and, once a
    // library file has been found, for library panels.
    RToolPanelContext context{*this, mCanvas.get(), nullptr, tool, small};
    const bool toolPanel = isToolPanelButton(tool);
    // The stamp panel lists the stamp libraries.
    if (tool == kStampButton) context.libraries = Libraries();
    if (!toolPanel) {
        const uint32_t type = libraryTypeOf(tool);
        // Stickers, animations and sounds set their help after their panel has opened, so a
        // missing library leaves the help as it was. Backgrounds set theirs before the search,
        // whether or not a file turns up.
        const bool ownHelp = tool == kStickers || tool == kToons || tool == kSounds;
        if (!ownHelp) {
            if (RPaintZoneServices* s = services()) {
                s->SetHelpScreenId(kHelpScreen);
                if (tool == kBackgrounds) SetPanelHelpIds(tool);
            }
        }
        std::string path;
        int32_t location = 0;
        // An answer of 0 means a file was found, and path and location are then filled in.
        if (Libraries()->GetFirstLibraryFile(type, &path, &location) == 0) {
            if (tool == kToons) SetLibraryPanelValues(kToonsFirstValue, kToonsSecondValue);
            context.libraries = Libraries();
            std::unique_ptr<RPanel> panel = MakeToolPanel(context);
            // The panel stays in the local pointer until it has opened. If opening fails it is
            // destroyed at the end of this block, mCurrentPanel is still null, and the alert below
            // is shown.
            if (panel && OpenLibraryPanel(*panel, tool, type)) {
                // The message points into the local path string, so it has to be delivered
                // directly and cannot be posted for later.
                RMessage open(kMsgLibraryOpen, const_cast<char*>(path.c_str()), int16_t(location));
                panel->ListenToMessage(open, int(type));
                // Until this line TellPanel finds no panel, so messages sent through it while the
                // library opens are dropped.
                mCurrentPanel = std::move(panel);
                mPanelContentType = type;
                if (ownHelp) SetPanelHelpIds(tool);
            }
        }
        if (!mCurrentPanel) {
            // The picture must not be lost over a missing library: the
            // child is told, no panel is made, and painting goes on.
            plat::logf(plat::LogLevel::Error, "easel: no library panel for tool %d",
                       int(tool));
            tString text;
            GetLocalizedString(text, kGeneralTable, kMissingLibraryKey);
            VDriverRunAlert(text, kAlertKindOK, 0, nullptr, kAlertMovable, kAlertDefaultButton);
        }
        return;
    }

    // Unlike a missing library, a tool panel that cannot be made is just logged; no alert is shown
    // and mCurrentPanel stays null.
    mCurrentPanel = MakeToolPanel(context);
    if (!mCurrentPanel) {
        plat::logf(plat::LogLevel::Info, "easel: no panel for tool %d yet", int(tool));
        return;
    }
    RToolMgr* manager = GetToolManager();
    // The text panel opens before anyone listens to it, so whatever it broadcasts while opening
    // reaches neither the tool manager nor the canvas. The other tool panels below are connected
    // first, so that both hear the opening.
    if (mCurrentPanel->Kind() == RToolPanelKind::Text) {
        mCurrentPanel->Open();
        if (manager) mCurrentPanel->AddListener(manager);
        if (mCanvas) mCurrentPanel->AddListener(mCanvas.get());
        SetPanelHelpIds(tool);
        return;
    }
    // The panel gets the canvas rectangle before Open, so it is known by the time the panel opens.
    if (mCanvas) mCurrentPanel->SetCanvasRect(mCanvas->CanvasRect());
    SetPanelHelpIds(tool);
    if (manager) mCurrentPanel->AddListener(manager);
    if (mCanvas) mCurrentPanel->AddListener(mCanvas.get());
    mCurrentPanel->Open();
    // Now the panel also listens to the canvas. Coming after Open, this keeps canvas broadcasts
    // made during the opening away from the panel.
    if (mCanvas) mCanvas->AddListener(mCurrentPanel.get());
}

// The content type (the sound panel: its own open, which must answer 0).
bool REasel::OpenLibraryPanel(RPanel& panel, uint16_t tool, uint32_t type) {
    // Any other answer makes CreateToolPanel discard the panel and show the missing library alert.
    if (tool == kSounds) return panel.Open() == 0;
    panel.OpenWithContentType(type);
    return true;
}

// ---- the colour picker --------------------------------------------------------------------

void REasel::CreateColorPicker() {
    mColorPicker.reset();
    const bool small = smallKidsMode();
    if (small)
        mColorPicker = std::make_unique<RSmallColorPicker>();
    else
        mColorPicker = std::make_unique<RColorPicker>();
    mColorPicker->Load();
    mColorPicker->AddListener(this);
    // Until a colour is chosen the swatch shows the one the tools paint
    // with.
    if (!mColorChosen) {
        // Once ColorChosen has run, mColorChosen stays set here, so making the picker again, as
        // for a change of mode, keeps the chosen colour instead of taking the tools' colour.
        mCursorColor = ToolCurrentColor();
        dcSetCursorColor(mCursorColor);
    }
    // Must follow the making of the picker, which is handed the button's rectangle in this call.
    // In small-kids mode the hot spot and the swatch use two different images; otherwise one image
    // places both.
    PlaceColorHotSpot(small ? kSmallColourSpotImage : kSwatchImage, small);
    PlaceSwatch(small ? kSmallSwatchImage : kSwatchImage, small);
}

void REasel::PlaceColorHotSpot(int16_t image, bool small) {
    RHotSpotList* list = RModule::GetHotSpotList();
    if (!list) return;
    if (mColorHotSpot) list->RemoveItem(mColorHotSpot);
    // Cleared at once, because the early returns below would otherwise leave a pointer to the
    // removed item.
    mColorHotSpot = nullptr;
    const dcRect rect = firstRect(image);
    // Without its image there is nothing to press.
    if (rectIsEmpty(rect)) return;
    // A second press on the button closes the open picker.
    if (mColorPicker) mColorPicker->SetColourButtonRect(rect);
    HSInfo info;
    info.kind = kBareHotSpot;
    // A press sends this message to the item's target, which is set to the easel below.
    info.message = int32_t(kMsgOpenColorPicker);
    info.hoverMessage = int16_t(kMsgHoverColorPicker);
    info.rect = rect;
    info.hoverCursor = small ? kSmallSwatchCursor : kSwatchCursor;
    info.pressedCursor = small ? kNoCursor : kSwatchCursor;
    mColorHotSpot = list->NewItem(info);
    if (!mColorHotSpot) return;
    mColorHotSpot->SetTarget(this);
    // The new item has to take over the stored setting, since SetColorHotSpotEnabled does not
    // touch the item itself.
    if (!mColorHotSpotEnabled) mColorHotSpot->Deactivate();
}

void REasel::PlaceSwatch(int16_t image, bool small) {
    // Both pictures are loaded on the first call and kept, so a change of mode just switches
    // pointers. The flag is set even when a load gave nothing, so loading is not tried again.
    if (!mSwatchPicturesLoaded) {
        mSwatchPictures[0].reset(LoadBitmapResource(uint16_t(kSwatchPicture)));
        mSwatchPictures[1].reset(LoadBitmapResource(uint16_t(kSmallKidsSwatchPicture)));
        mSwatchPicturesLoaded = true;
    }
    // Points into mSwatchPictures, which keeps ownership. It may be null, and DrawSwatch then
    // draws nothing.
    mSwatchPicture = mSwatchPictures[small ? 1 : 0].get();
    const dcRect rect = firstRect(image);
    if (rectIsEmpty(rect)) return;
    mSwatchRect = rect;
    // The sprite is kept by id and looked up each time, so one that has been deleted elsewhere
    // shows up as null and is made again.
    vObject* sprite = LiveSprite(mSwatchSprite.id);
    if (!sprite) {
        mSwatchSprite.id = voCreateWithCallback(kSwatchFlags, image, nullptr, nullptr, nullptr,
                                                DrawSwatch);
        sprite = LiveSprite(mSwatchSprite.id);
        if (!sprite) return;
        // DrawSwatch finds the easel through this link; without it the callback would return
        // without drawing.
        LinkSprite(sprite).userData = this;
    } else {
        voMoveTo(sprite, {rect.left, rect.top});
    }
    // Needed even when the sprite has not moved, because the picture or the colour may have
    // changed.
    vdInvalidateRect(rect);
}

void REasel::DrawSwatch(vObject* sprite) {
    const REasel* easel = ownerOf(sprite);
    if (!easel || !easel->mSwatchPicture) return;
    DrawBitmapData(easel->mSwatchRect.left, easel->mSwatchRect.top, easel->mSwatchPicture,
                   easel->mCursorColor, kTintMode, nullptr);
}

void REasel::OpenColorPicker() {
    // The picker stays shut without a page, in play mode, while the selected animation plays,
    // while a tool is drawing and while automatic help is on.
    if (!mColorPicker || !PaintZoneCurrentPage() || IsPlayMode()) return;
    if (IsSelectedAnimationPlaying()) return;
    if (RToolMgr* manager = GetToolManager(); manager && manager->IsDrawing()) return;
    if (RPaintZoneServices* s = services(); s && s->IsAutoHelpActive()) return;
    mColorPicker->Open();
    // Connects the panel of this moment, so that it hears the colour chosen.
    // DetachPanelFromColorPicker is the counterpart.
    if (mCurrentPanel) mColorPicker->AddListener(mCurrentPanel.get());
}

// A Flash or 3-D animation selected on the page whose movie plays on (it
// answers playing only while it has frames left).
bool REasel::IsSelectedAnimationPlaying() const {
    // A missing page, page data or selection counts as not playing, as does a selected object of
    // any other type.
    RPage* page = PaintZoneCurrentPage();
    RPageData* data = page ? page->GetPageData() : nullptr;
    RPageObject* selected = data ? data->GetSelectedObject() : nullptr;
    if (!selected) return false;
    const uint32_t type = selected->GetResourceType();
    if (type != kFlashObjectType && type != k3DAnimationObjectType) return false;
    return selected->IsPlaying() != 0;
}

void REasel::CloseColorPicker() {
    // The colour picker is told to close but goes on existing, ready for the next opening, while
    // the texture picker is destroyed by its closing.
    if (mColorPicker) tellListener(*mColorPicker, RColorPicker::kClose, 0);
    if (mTexturePicker) CloseTexturePicker();
}

void REasel::DetachPanelFromColorPicker() {
    if (mColorPicker && mCurrentPanel) mColorPicker->RemoveListener(mCurrentPanel.get());
}

void REasel::ColorChosen(uint32_t colour) {
    // Set before the swatch is invalidated, since DrawSwatch reads it at the next drawing.
    mCursorColor = colour;
    mColorChosen = true;
    dcSetCursorColor(colour);
    if (vObject* sprite = LiveSprite(mSwatchSprite.id)) vdInvalidateRect(voArea(sprite));
}

// Changes the present item but not the stored setting, so the next PlaceColorHotSpot goes by
// mColorHotSpotEnabled again.
void REasel::SetColorHotSpotActive(bool active) {
    if (!mColorHotSpot) return;
    if (active)
        mColorHotSpot->Activate();
    else
        mColorHotSpot->Deactivate();
}

void REasel::SetColorHotSpotEnabled(bool enabled) {
    // Takes effect when PlaceColorHotSpot next makes the hot spot; the item already there is not
    // changed.
    mColorHotSpotEnabled = enabled;
}

bool REasel::IsColorHotSpotEnabled() const {
    return mColorHotSpotEnabled;
}

// ---- the texture picker ------------------------------------------------------------------

void REasel::OpenTexturePicker() {
    if (mTexturePicker) return;
    // The canvas does not take presses while the picker is open. CloseTexturePicker refreshes its
    // hot spot again.
    if (mCanvas) mCanvas->DeactivateHotSpot();
    mTexturePicker = std::make_unique<RTexturePicker>(this);
    if (RButton* button = FindScreenButton(kTextureButton); button && button->HotSpot()) {
        // The hover information is cleared as well as the item being switched off;
        // CloseTexturePicker puts both back.
        button->HotSpot()->SetHoverInfo(0, 0, 0, 0);
        button->HotSpot()->Deactivate();
    }
    mTexturePicker->Open(firstRect(kTextureButton), mTextureIndex);
    if (smallKidsMode())
        if (RButton* print = FindScreenButton(kPrintButton)) print->SetHotSpotActive(false);
}

void REasel::CloseTexturePicker() {
    if (!mTexturePicker) return;
    // The picker goes first, so a further call made during the steps below returns at the check
    // above, and the panel told at the end finds the picker closed.
    mTexturePicker.reset();
    if (RButton* button = FindScreenButton(kTextureButton)) {
        button->OnHotSpotEvent(RButton::kEventReset, 1);
        if (RHotSpotItem* item = button->HotSpot()) {
            item->SetHoverInfo(kTextureHover, 1, 0, 0);
            item->Activate();
        }
    }
    if (mCanvas) mCanvas->RefreshHotSpot();
    TellPanel(kMsgPanelTexture, 0);
}

// ---- what the pickers ask ------------------------------------------------------------------

bool REasel::IsToolActive() {
    RToolMgr* manager = GetToolManager();
    return manager && manager->IsDrawing();
}

void REasel::StopCurrentTool() {
    // Ends the stroke as if the mouse button had been let go at the present position. When nothing
    // is being drawn no mouse-up is sent.
    if (RToolMgr* manager = GetToolManager(); manager && manager->IsDrawing())
        manager->MouseUp(0, GetMouseInCanvas());
}

// ---- the bubble clean-up -----------------------------------------------------------------

void REasel::SetUpBubbleButton() {
    // Makes the next clean-up load the bubble animation again.
    mBubbleAnimationLoaded = false;
    RButton* button = FindScreenButton(kBubbleButton);
    if (!button) return;
    button->SetOptions(1, 0);
    button->SetStateFlag(RButton::kPressed, true);
    button->SetStateFlag(RButton::kNormal, true);
    vObject* sprite = button->Sprite();
    if (!sprite) return;
    // The callback and the owner are saved as a pair before either is replaced. What is saved here
    // is what the button gets back later, so the sprite must still carry the button's own callback
    // at this point.
    mSavedBubbleCallback = sprite->onEvent;
    RSpriteLink& link = LinkSprite(sprite);
    mSavedBubbleOwner = link.userData;
    link.userData = this;
    sprite->onEvent = BubbleIdleEvent;
}

void REasel::BubbleIdleEvent(vObject* sprite, int16_t code) {
    // The sprite reports other events through the same callback; the idle animation is over only
    // at this one.
    if (code != kvoEventStopped) return;
    REasel* easel = ownerOf(sprite);
    if (!easel) return;
    // The easel was looked up before this, because once the saved owner is back in the link the
    // sprite no longer leads to the easel.
    sprite->onEvent = easel->mSavedBubbleCallback;
    LinkSprite(sprite).userData = easel->mSavedBubbleOwner;
    easel->PostToListener(easel, kMsgToolsOn, nullptr, 0);
}

void REasel::BubbleButtonChanged(int16_t value) {
    const bool eraser = mCurrentPanel && mCurrentPanel->Kind() == RToolPanelKind::Eraser;
    if (value == 1) {
        // The eraser is switched off before bubble mode begins and on again after it ends, so it
        // is never enabled by this method while the mode is on. BubbleCleanupEvent also enables it
        // when the animation stops.
        if (eraser) mCurrentPanel->SetEnabled(0);
        SetBubbleMode(kBubbleModeOn, true);
    } else {
        SetBubbleMode(kBubbleModeOff, true);
        if (eraser) mCurrentPanel->SetEnabled(1);
    }
}

void REasel::StartBubbleCleanup() {
    RPaintZoneServices* s = services();
    // Refused before any state changes, so a press during a dialog leaves the easel as it was.
    if ((s && s->IsMainWindowModal()) || NavigationBase::IsDialogRunning()) return;
    mBubbleActive = true;
    EndObjectEditing();
    // A clean-up already under way goes on with its own cleaner; this call has then just ended the
    // editing of objects.
    if (mBubbleCleaner) return;
    if (mCurrentPanel && mCurrentPanel->Kind() == RToolPanelKind::Text)
        TellPanel(kMsgBubbleStart, 0);
    if (RPanel* sub = mCurrentPanel ? mCurrentPanel->GetSubPanel() : nullptr;
        sub && sub->IsSpraySubPanel())
        tellListener(*sub, kMsgSprayValue, sub->CurrentValue());
    // Paste stays off until EndBubbleCleanup, which every early end below must therefore go
    // through.
    SetMenuCommandEnabled(kPasteCommand, false);
    TellToolManager(kMsgBubbleStart);
    // Loaded once for each set-up of the button, not at each clean-up.
    if (!mBubbleAnimationLoaded) {
        vdAnimLoad(kBubbleAnimation, -1, 0, false, -1);
        mBubbleAnimationLoaded = true;
    }
    RButton* button = FindScreenButton(kBubbleButton);
    if (vObject* sprite = button ? button->Sprite() : nullptr) {
        // The idle callback may still be on: the button's own is kept.
        if (sprite->onEvent != BubbleIdleEvent && sprite->onEvent != BubbleCleanupEvent) {
            mSavedBubbleCallback = sprite->onEvent;
            RSpriteLink& link = LinkSprite(sprite);
            mSavedBubbleOwner = link.userData;
            link.userData = this;
        }
        button->SetHotSpotActive(false);
        // Switched off for the length of the animation; BubbleCleanupEvent and RestoreBubbleSprite
        // set it to 1 again.
        sprite->clips = 0;
        button->OnHotSpotEvent(RButton::kEventPressAgain, 0);
        // Installs the cleanup callback together with the animation. It has to come after the
        // saving above, which reads the callback being replaced.
        voSetImage(sprite, kBubbleAnimation, BubbleCleanupEvent, false);
        PlaceBubbleSprite(false, kStageFront);
    }
    mBubbleCleaner = MakeBubbleCleaner(*this);
    // With no cleaner, or with the mode no longer on, everything started above is undone at once
    // by the normal ending.
    if (!mBubbleCleaner || mBubbleMode != kBubbleModeOn) {
        EndBubbleCleanup();
        return;
    }
    const dcRect canvas = mCanvas ? mCanvas->CanvasRect() : PaintZoneCanvasRect();
    if (mBubbleCleaner->SetEraseRect(canvas) == 0) {
        // The bubbles start at the middle of the canvas, a little above its bottom. A canvas from
        // 100 to 740 across with its bottom at 480 gives x = 100 + 640 / 2 = 420, and y = 480 - 50
        // = 430 at scale 1 or 480 - 100 = 380 at scale 2.
        const int16_t x = int16_t(canvas.left + (canvas.right - canvas.left) / 2);
        const int16_t y = int16_t(float(canvas.bottom) - GetCanvasDisplayScale() * kBubbleRise);
        mBubbleCleaner->Begin(PackPoint(x, y));
    }
}

void REasel::PlaceBubbleSprite(bool inFront, int16_t stageObject) {
    RButton* button = FindScreenButton(kBubbleButton);
    if (vObject* sprite = button ? button->Sprite() : nullptr)
        voMoveRelative(sprite, inFront, stageObject);
}

// The animation and the clean-up may end in either order. If the button is not back to normal yet,
// the callback stays on the sprite and EndBubbleCleanup gives it back later through
// RestoreBubbleSprite.
void REasel::BubbleCleanupEvent(vObject* sprite, int16_t code) {
    if (code != kvoEventStopped) return;
    REasel* easel = ownerOf(sprite);
    if (!easel) return;
    sprite->clips = 1;
    if (easel->mCurrentPanel && easel->mCurrentPanel->Kind() == RToolPanelKind::Eraser)
        easel->mCurrentPanel->SetEnabled(1);
    RButton* button = easel->FindScreenButton(kBubbleButton);
    if (!button || button->State() != RButton::kNormal) return;
    easel->RestoreBubbleSprite();
}

void REasel::RestoreBubbleSprite() {
    RButton* button = FindScreenButton(kBubbleButton);
    vObject* sprite = button ? button->Sprite() : nullptr;
    // Works only while the cleanup callback is on the sprite, so a second call does nothing and an
    // idle callback is left alone.
    if (!sprite || sprite->onEvent != BubbleCleanupEvent) return;
    sprite->clips = 1;
    sprite->onEvent = mSavedBubbleCallback;
    LinkSprite(sprite).userData = mSavedBubbleOwner;
    button->SetHotSpotActive(true);
}

// Takes the easel's callback and pointer off the sprite, so that the sprite does not call into an
// easel that has gone. It searches the easel's buttons, so it must be destroyed while those still
// exist.
REasel::BubbleSpriteKeeper::~BubbleSpriteKeeper() {
    RButton* button = easel->FindScreenButton(kBubbleButton);
    vObject* sprite = button ? button->Sprite() : nullptr;
    if (!sprite || (sprite->onEvent != BubbleIdleEvent && sprite->onEvent != BubbleCleanupEvent))
        return;
    sprite->onEvent = easel->mSavedBubbleCallback;
    LinkSprite(sprite).userData = easel->mSavedBubbleOwner;
}

void REasel::EndBubbleCleanup() {
    RButton* button = FindScreenButton(kBubbleButton);
    // The reset must come before RestoreBubbleSprite at the end, so that the button is back in its
    // normal state when it takes its sprite over.
    if (button) button->OnHotSpotEvent(RButton::kEventReset, 1);
    // The cleaner goes before the tools and the easel hear of the end, so IsBubbleCleanerBusy
    // already answers false to them.
    mBubbleCleaner.reset();
    TellToolManager(kMsgBubbleEnd);
    RMessage changed(kMsgEaselEditState, nullptr, 0);
    ListenToMessage(changed, 0);
    SetMenuCommandEnabled(kPasteCommand, true);
    // Bubble mode 0, undo recording left as it is.
    mBubbleMode = kBubbleModeOff;
    mBubbleActive = false;
    // An animation that ended before the button came back leaves the
    // easel's callback on the sprite: the button takes its sprite back.
    RestoreBubbleSprite();
}

bool REasel::IsBubbleCleanerBusy() const {
    return mBubbleCleaner && mBubbleCleaner->IsBusy();
}

bool REasel::IsBubbleButtonPressed() const {
    RButton* button = FindScreenButton(kBubbleButton);
    return button && button->State() == RButton::kPressed;
}

void REasel::ReleaseBubbleButton() {
    // The reset is sent just to a pressed button, so one in another state, such as spent, is not
    // disturbed.
    if (RButton* button = FindScreenButton(kBubbleButton); button && IsBubbleButtonPressed())
        button->OnHotSpotEvent(RButton::kEventReset, 1);
}

void REasel::DeletePanelsAndPickers() {
    // The pickers go before the panel, because the colour picker may still have the panel among
    // its listeners.
    mTexturePicker.reset();
    mColorPicker.reset();
    mCurrentPanel.reset();
    mFramesClosedPanel = nullptr;
    mBubbleCleaner.reset();
    DeleteSprite(&mSwatchSprite.id);
}

} // namespace Pictorion
