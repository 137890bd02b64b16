// The easel's message operation: every command of the paint screen, in
// five groups (tool and picker buttons; play, sounds, undo and help;
// pictures, pages and projects; leaving the picture and quitting; the
// canvas's commands), and the warning dialog's question and replies.

#include "paintzone/PaintZoneServices.h"
#include "paintzone/canvas/RCanvas.h"
#include "paintzone/easel/REasel.h"
#include "paintzone/easel/RStandInToolPanel.h"
#include "paintzone/frames/REditFrame.h"
#include "paintzone/frames/REditFrameMaker.h"

#include "documents/DocumentServices.h"
#include "documents/clipboard/ClipList.h"
#include "documents/pages/RPage.h"
#include "documents/pages/RPageData.h"
#include "documents/undo/UndoManager.h"
#include "framework/events/wkxEventLoop.h"
#include "framework/global/NeighbourServices.h"
#include "framework/global/globals.h"
#include "interface/hotspots/HotSpotServices.h"
#include "interface/hotspots/RHotSpotList.h"
#include "interface/panels/RPanel.h"
#include "painting/manager/RToolMgr.h"
#include "painting/tools/RTool.h"
#include "platform/core/Log.h"
#include "vdriver/ShellServices.h"
#include "vdriver/sound/vdSound.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"

#include <algorithm>

namespace Pictorion {

namespace {

// ---- group A ----
constexpr uint32_t kMsgTexturePicker = 238;
constexpr uint32_t kMsgTextureClosed = 3456;
constexpr uint32_t kMsgTextureChosen = 3457;
constexpr uint32_t kMsgColourPickerValue = 293;
constexpr uint32_t kMsgColourPicker = 295;
constexpr uint32_t kMsgTextureHotSpotOff = 296;
constexpr uint32_t kMsgTextureHotSpotOn = 297;
constexpr uint32_t kMsgColourHotSpotOff = 290;
constexpr uint32_t kMsgColourHotSpotOn = 291;
constexpr uint32_t kMsgColourHotSpotRestore = fourCC("RCPE");
constexpr uint32_t kMsgColourHotSpotEnable = fourCC("TECP");
constexpr uint32_t kMsgColourHotSpotDisable = fourCC("TDCP");
constexpr uint32_t kMsgPanelEnable = 292;
constexpr uint32_t kMsgPanelLeavesPicker = 17645;
constexpr uint32_t kMsgColourChosen = 17646;
constexpr uint32_t kMsgColourChosenToo = 17647;
constexpr uint32_t kMsgPanelOn = 17650;
constexpr uint32_t kMsgPanelOff = 17651;
constexpr uint32_t kMsgBubbleButton = 8201;
constexpr uint32_t kMsgBubbleCleanup = 266;
constexpr uint32_t kMsgBubbleCleanupEnded = 1333;
constexpr uint32_t kMsgBubbleMode = 294;
constexpr uint32_t kMsgToolsActivate = 298;
constexpr uint32_t kMsgToolsDeactivate = 299;
// The hot-spot list's message that sets the cursor switch again.
constexpr uint32_t kMsgListCursorSwitch = 105;

// ---- group B ----
constexpr uint32_t kMsgUndoCharacterHover = 261;
constexpr uint32_t kMsgUndo = 302;
constexpr uint32_t kMsgRedo = 303;
constexpr uint32_t kMsgUndoManagerRetitles = fourCC("umnu");
constexpr uint32_t kMsgUndoManagerRedoes = fourCC("umwr");
constexpr uint32_t kMsgUndoManagerUndoes = fourCC("umwu");
constexpr uint32_t kMsgLeaveHelp = 5589;
constexpr uint32_t kMsgModalBegins = fourCC("tclk");
constexpr uint32_t kMsgModalEnds = fourCC("tulk");

// ---- group C ----
constexpr uint32_t kMsgNewPictureToo = 285;
constexpr uint32_t kMsgNameDialogReply = 1444;
constexpr uint32_t kMsgNewPageNow = 248;
constexpr uint32_t kMsgOpen = 6648;
constexpr uint32_t kMsgOpenNow = 250;
constexpr uint32_t kMsgOpenIdea = 6657;
constexpr uint32_t kMsgOpenIdeaNow = 247;
constexpr uint32_t kMsgSaveAs = 282;
constexpr uint32_t kMsgSaveAsCommand = 6645;
constexpr uint32_t kMsgOpenPath = 5598;
constexpr uint32_t kMsgOpenKeptPicture = 5599;
constexpr uint32_t kMsgChooseSlidesFolder = 5597;
constexpr uint32_t kMsgClosePage = 5575;
constexpr uint32_t kMsgAddToSlideShow = 301;
constexpr uint32_t kMsgExportFirst = 240;
constexpr uint32_t kMsgExportSecond = 241;
constexpr uint32_t kMsgPrintButton = 242;
constexpr uint32_t kMsgPageSetup = 6631;
constexpr uint32_t kMsgStopRecording = 300;
constexpr uint32_t kMsgFramePlay = 304;
constexpr uint32_t kMsgFramePause = 305;
// A cut-and-move panel hands its selection back to the canvas (value 1).
constexpr uint32_t kMsgCutMoveDrop = 6644;

// ---- group D ----
constexpr uint32_t kMsgGoToSlideShowButton = 270;
constexpr uint32_t kMsgGoToSlideShow = 5567;
constexpr uint32_t kMsgLogin = 5576;
constexpr uint32_t kMsgAfterLogin = 265;
constexpr uint32_t kMsgSmallKidsChanged = 263;
constexpr uint32_t kMsgWarnUnknown = 271;
constexpr uint32_t kMsgWarnUnknownReply = 272;
constexpr uint32_t kMsgTextPanelCommand = 5593;
constexpr uint32_t kRequestLogin = 279;

// ---- to the canvas ----
constexpr uint32_t kCanvasPlay = 6609;
constexpr uint32_t kCanvasStop = 6606;
constexpr uint32_t kCanvasRecordingEnds = 6616;
constexpr uint32_t kCanvasSecondExport = 6611;
constexpr uint32_t kCanvasFirstExport = 6612;
constexpr uint32_t kCanvasCommandsWithSoundPanel = 6613;
constexpr uint32_t kCanvasCloseColourFirst = 6659;
// Group E: what goes to the canvas as it is.
constexpr uint32_t kCanvasCommands[] = {5570, 6606, 6607, 6608, 6609, 6610, 6611, 6612, 6613, 6615,
                                        6616, 6617, 6618, 6619, 6620, 6621, 6622, 6623, 6624, 6626,
                                        6627, 6628, 6629, 6632, 6634, 6642, 6644, 6651, 6654, 6655,
                                        6656, 6659, 6661, 6662, 6663, 6666, 6667};

// ---- to the application ----
constexpr uint32_t kAppAutoHelpOff = 5584;
constexpr uint32_t kAppAutoHelpOn = 5585;
constexpr uint32_t kAppModalBegins = 5578;
constexpr uint32_t kAppModalEnds = 5573;
constexpr uint32_t kAppPanelHelpEnds = 1257;
constexpr uint32_t kAppPanelHelpBegins = 1258;
constexpr uint32_t kPanelModeChanged = 18900;

// The menu set of the paint screen outside small-kids mode.
constexpr int16_t kPaintMenuSet = 128;

// The tools whose buttons reselect after a log-in, and the text tool whose
// panel follows small-kids mode.
constexpr uint16_t kToolReselectedFirst = 224;
constexpr uint16_t kToolReselectedSecond = 225;
constexpr uint16_t kTextTool = 229;
// The buttons small-kids mode takes away.
constexpr int16_t kSmallKidsButtons[] = {REasel::kOpenButton, REasel::kPrintButton,
                                         REasel::kSaveButton, REasel::kSlideShowButton,
                                         REasel::kQuitButton, REasel::kPageNumberButton};
// The alert asking whether to stop: QUIT (16) or Cancel (2).
constexpr int16_t kAlertQuitCancel = 4112;
constexpr int16_t kAnswerQuit = 16;

// The request words of the save question, its warnings and replies.
struct SaveQuestion {
    uint32_t request;
    int16_t warning;       // asked from the menu
    int16_t buttonWarning; // asked from a button
    uint32_t reply;
};
// Each row ties a request to the warning that asks it and to the reply id that WarningReply
// switches on. Request 246, for example, asks warning 7548 and hears reply 256. Only the quit row
// tells menu from button: 7544 from the menu, 7550 from a button. A new request needs a row here,
// a case in WarningReply and its reply id in LeavingMessage.
constexpr SaveQuestion kSaveQuestions[] = {
    {249, 7547, 7547, 251}, // open another picture
    {REasel::kMsgNewPicture, 7546, 7546, 259},
    {246, 7548, 7548, 256}, // open from the idea folder
    {kRequestLogin, 7545, 7545, 257},
    {kMsgGoToSlideShow, 7542, 7542, 262},
    {REasel::kMsgQuitNow, 7544, 7550, 258},
};
constexpr uint32_t kReplyOpen = 251, kReplyIdea = 256, kReplyLogin = 257, kReplyQuit = 258,
                   kReplyNew = 259, kReplySlideShow = 262;
constexpr int16_t kWarningUnknown = 7539;

// The three ranges leave gaps at 226 and 231, which are not tools. An id accepted here becomes
// mCurrentTool, so 229 selects the text tool.
bool isToolButton(uint32_t id) {
    return (id >= 222 && id <= 225) || (id >= 227 && id <= 230) || (id >= 232 && id <= 237);
}

// This list is the last filter of the handler: an id that no earlier group took and that is
// missing here is dropped.
bool isCanvasCommand(uint32_t id) {
    return std::find(std::begin(kCanvasCommands), std::end(kCanvasCommands), id) !=
           std::end(kCanvasCommands);
}

bool smallKidsMode() {
    // Without the services the answer is no, so the screen then behaves as outside small-kids
    // mode.
    RPaintZoneServices* services = GetPaintZoneServices();
    return services && services->IsSmallKidsMode();
}

} // namespace

// ---- helpers ----

void REasel::ToCanvas(uint32_t id, void* data, int16_t value, int button) {
    // The message lives on the stack for the length of the call, which is enough because the
    // canvas is called directly and not through a post.
    RMessage message(id, data, value);
    ToCanvas(message, button);
}

void REasel::ToCanvas(RMessage& message, int button) {
    if (mCanvas) mCanvas->ListenToMessage(message, button);
}

void REasel::Post(uint32_t id, void* data, int16_t value) {
    // The easel posts to itself, so the command comes back through ListenToMessage and passes the
    // busy check and the groups like one from outside.
    PostToListener(this, id, data, value);
}

void REasel::TellApplication(uint32_t id, void* data, int16_t value) {
    RPaintZoneServices* services = GetPaintZoneServices();
    if (!services) return;
    RMessage message(id, data, value);
    services->TellApplication(message);
}

// Keeps no count of its own: a single call with true follows any number of calls with false.
// Commands that turn the hot spot off before a question rely on WarningReply to turn it on again.
void REasel::SetCanvasHotSpot(bool active) {
    if (!mCanvas) return;
    if (active)
        mCanvas->RefreshHotSpot();
    else
        mCanvas->DeactivateHotSpot();
}

void REasel::CurrentToolBeforeStroke() {
    RToolMgr* manager = GetToolManager();
    if (RTool* tool = manager ? manager->CurrentTool() : nullptr) tool->BeforeStroke();
}

// True means that the Sound panel, recording or about to, has taken the message to deal with
// later, and the caller must stop at once. False means no such recording stands in the way and the
// caller goes on.
bool REasel::DeferredToSoundPanel(RMessage& message) {
    RPanel* panel = GetCurrentPanel();
    if (!panel || panel->Kind() != RToolPanelKind::Sound || !panel->IsRecordingOrPending())
        return false;
    if (message.target) {
        panel->DeferMessage(message);
    } else {
        // A message without a target is deferred as a copy that names the easel, so that it has a
        // receiver when the panel lets it go. The copy gives up its hold on the owned data; the
        // caller's message is left as it was.
        RMessage copy = message;
        copy.owned.reset();
        copy.target = this;
        panel->DeferMessage(copy);
    }
    return true;
}

void REasel::DiscardCurrentPage() {
    // The panel closes while the page is still the current one, and then the page goes. Nothing is
    // asked or saved here, so a caller that cares about changes has to settle them first.
    CloseCurrentPanel();
    if (RPaintZoneServices* services = GetPaintZoneServices()) services->SetCurrentPage(nullptr);
}

void REasel::UpdateUndoButtons() {
    // With no undo manager both buttons show as spent, the same as with an empty history.
    UndoManager* undo = GetUndoManager();
    SendButtonEvent(kUndoButton,
                    undo && undo->CanUndo() ? RButton::kEventReset : RButton::kEventSpend);
    SendButtonEvent(kRedoButton,
                    undo && undo->CanRedo() ? RButton::kEventReset : RButton::kEventSpend);
}

void REasel::ShowUndoPose() {
    // Both a zero id and an id that finds no object mean there is no character on the stage, and
    // then no pose is shown.
    vObject* character = mUndoCharacter ? voFindById(mUndoCharacter) : nullptr;
    if (!character) return;
    const int16_t pose = int16_t(RandomInRange(kUndoCharacterFirstPose, kUndoCharacterLastPose));
    voSetImage(character, pose, nullptr, true);
}

// ---- the handler ----

void REasel::TellListener(RMessage& message, CListener* other) {
    // An open panel speaks in the easel's place; the module's own way is used only while no panel
    // is open.
    if (RPanel* panel = GetCurrentPanel())
        panel->TellListener(message, other);
    else
        RModule::TellListener(message, other);
}

// Offers the message to the five groups in a fixed order, and the first to return true ends the
// search. A group also returns true when it knows the id but decides to do nothing, which keeps
// later groups from acting on it.
void REasel::ListenToMessage(RMessage& message, int value) {
    // Messages that arrive while the bubble cleaner is busy are dropped, not queued.
    if (IsBubbleCleanerBusy()) return;
    plat::logf(plat::LogLevel::Debug, "easel: message %u (%d)", unsigned(message.messageId),
               int(message.value));
    if (ToolAndPickerMessage(message, value)) return;
    if (PlayUndoHelpMessage(message, value)) return;
    if (PictureMessage(message, value)) return;
    if (LeavingMessage(message, value)) return;
    CanvasMessage(message, value);
}

bool REasel::ToolAndPickerMessage(RMessage& message, int) {
    const uint32_t id = message.messageId;
    // Tool ids are tested by range ahead of the switch, so they need no case labels below.
    if (isToolButton(id)) {
        SelectTool(id, message);
        return true;
    }
    RPanel* panel = GetCurrentPanel();
    switch (id) {
    case kMsgTexturePicker:
        EndObjectEditing();
        OpenTexturePicker();
        return true;
    case kMsgTextureClosed:
    case kMsgTextureChosen:
        // Closing and choosing both bring the index along; the picker itself is closed here only
        // when the message carries data.
        mTextureIndex = message.value;
        if (message.data) CloseTexturePicker();
        if (RButton* button = ButtonByImage(kTextureButton)) button->Draw();
        return true;
    case kMsgColourPickerValue:
        // Any value other than 1 counts as handled without opening the picker.
        if (message.value == 1) OpenColorPicker();
        return true;
    case kMsgColourPicker:
        OpenColorPicker();
        return true;
    case kMsgTextureHotSpotOff:
    case kMsgTextureHotSpotOn:
        SetButtonHotSpot(kTextureButton, id == kMsgTextureHotSpotOn);
        return true;
    case kMsgColourHotSpotOff:
    case kMsgColourHotSpotOn:
        // These two messages set the active state and the enabled state together. The
        // four-character messages below change only the active state, so the enabled flag
        // remembers what to go back to.
        SetColorHotSpotActive(id == kMsgColourHotSpotOn);
        SetColorHotSpotEnabled(id == kMsgColourHotSpotOn);
        return true;
    case kMsgColourHotSpotRestore:
        // Brings the active state back to the remembered one: after 291, then TDCP, this message
        // makes the hot spot active again, while after 290 it leaves it inactive.
        SetColorHotSpotActive(IsColorHotSpotEnabled());
        return true;
    case kMsgColourHotSpotEnable:
    case kMsgColourHotSpotDisable:
        SetColorHotSpotActive(id == kMsgColourHotSpotEnable);
        return true;
    case kMsgPanelEnable:
        if (panel) panel->SetEnabled(message.value);
        return true;
    case kMsgPanelLeavesPicker:
        DetachPanelFromColorPicker();
        return true;
    case kMsgColourChosen:
    case kMsgColourChosenToo:
        // The pickers send a pointer to the colour.
        if (message.data) ColorChosen(*static_cast<const dcColor*>(message.data));
        // The canvas hears of the choice even when the message carried no colour and the easel's
        // own colour stayed as it was.
        ToCanvas(message, 0);
        return true;
    case kMsgPanelOn:
    case kMsgPanelOff:
        if (panel) {
            // The panel is switched before it hears the message, so it handles the message in its
            // new state.
            panel->SetEnabled(id == kMsgPanelOn ? 1 : 0);
            panel->ListenToMessage(message, 0);
        }
        return true;
    case kMsgBubbleButton:
        BubbleButtonChanged(message.value);
        return true;
    case kMsgBubbleCleanup:
        StartBubbleCleanup();
        return true;
    case kMsgBubbleCleanupEnded:
        EndBubbleCleanup();
        return true;
    case kMsgBubbleMode:
        // The value -1 stops the hot-spot animations and leaves the bubble mode alone; every other
        // value sets mode 2.
        if (message.value == -1) {
            if (RHotSpotList* list = GetHotSpotList()) list->StopAnimations();
        } else {
            SetBubbleMode(2, false);
        }
        // The sprite comes to the front only outside play mode and while automatic help is not
        // active; missing services count as not active.
        if (!mPlayMode) {
            RPaintZoneServices* services = GetPaintZoneServices();
            if (!services || !services->IsAutoHelpActive())
                PlaceBubbleSprite(false, kStageFront);
        }
        return true;
    case kMsgToolsActivate:
    case kMsgToolsDeactivate:
        if (RToolMgr* manager = GetToolManager())
            PostToListener(manager,
                           id == kMsgToolsActivate ? RToolMgr::kEnableMessage
                                                   : RToolMgr::kDisableMessage,
                           nullptr, 0);
        return true;
    default:
        return false;
    }
}

void REasel::SelectTool(uint32_t id, RMessage& message) {
    // Asked first, so a choice made during a recording changes neither the edited object nor the
    // tool until the panel hands the message on.
    if (DeferredToSoundPanel(message)) return;
    EndObjectEditing();
    // Pressing the current tool again still ends the object editing, but its panel stays and is
    // not built anew.
    if (id == mCurrentTool) return;
    // Set before the panel switch, so code that runs during the switch already sees the new tool.
    mCurrentTool = uint16_t(id);
    GetInteractionRecord().alternateCursors = 0;
    SwitchToolPanel(mCurrentTool, kSelectToolPanel);
    if (RHotSpotList* list = GetHotSpotList())
        PostToListener(list, kMsgListCursorSwitch, nullptr, 1);
}

bool REasel::PlayUndoHelpMessage(RMessage& message, int) {
    const uint32_t id = message.messageId;
    RPanel* panel = GetCurrentPanel();
    UndoManager* undo = GetUndoManager();
    switch (id) {
    case kMsgPlay:
        StartPlay();
        return true;
    case kMsgStop:
        StopPlay(message.value);
        return true;
    case kMsgPageSounds:
        // A repeated request must not register a second time, since EndSoundMode unregisters once
        // for the whole mode.
        if (mSoundMode) return true;
        ToCanvas(message, 0);
        Register(kInputAllEvents);
        mSoundMode = true;
        return true;
    case kMsgUndoCharacter:
        UndoCharacterPressed();
        return true;
    case kMsgUndoCharacterHover:
        // The hover picture waits while the character is animating, so moving the pointer over it
        // does not cut short a pose that an undo has just started.
        if (message.value == 1)
            if (vObject* character = mUndoCharacter ? voFindById(mUndoCharacter) : nullptr;
                character && !character->animating)
                voSetImage(character, kUndoCharacterArea, nullptr, true);
        return true;
    case kMsgUndo:
    case kMsgRedo:
        // Editing ends before the history moves, so no object is open for editing while Undo or
        // Redo changes the page.
        EndObjectEditing();
        ShowUndoPose();
        SendButtonEvent(id == kMsgUndo ? kUndoButton : kRedoButton, RButton::kEventReset);
        if (undo && id == kMsgUndo) undo->Undo();
        if (undo && id == kMsgRedo) undo->Redo();
        return true;
    case kMsgUndoManagerPushed:
        // The easel listens to the manager that is now current. The toggle is cleared because the
        // undo it remembered belonged to the manager that was current before.
        if (undo) undo->AddListener(this);
        UpdateUndoButtons();
        mUndoToggle = false;
        return true;
    case kMsgUndoManagerRetitles:
        UpdateUndoButtons();
        return true;
    case kMsgUndoManagerRedoes:
    case kMsgUndoManagerUndoes:
        // An undo or redo reported by the manager ends the character's undo-and-redo pair, so its
        // next press starts with an undo again.
        mUndoToggle = false;
        return true;
    case kMsgUndoManagerGoes:
        // The easel stops listening to the leaving manager. Both buttons are spent without asking
        // CanUndo or CanRedo, because the history they stood for is going.
        if (undo) undo->RemoveListener(this);
        SendButtonEvent(kUndoButton, RButton::kEventSpend);
        SendButtonEvent(kRedoButton, RButton::kEventSpend);
        mUndoToggle = false;
        return true;
    case kMsgHelpKey:
    case kMsgHelpKeyOther:
        // Help does not start while the bubble button is down or a tool is in use; the key is
        // still counted as handled, so no later group sees it.
        if (IsBubbleButtonPressed() || IsToolInUse()) return true;
        CloseColorPicker();
        EndObjectEditing();
        SetCanvasHotSpot(false);
        // From here the tool manager, the colour hot spot, the canvas hot spot and the panel are
        // put on hold for help. kMsgLeaveHelp releases each of them, so a step added on this side
        // needs its counterpart there.
        TellToolManager(kMsgModalBegins);
        CloseColorPicker();
        SetColorHotSpotActive(false);
        if (panel) {
            RMessage begins(kAppPanelHelpBegins, nullptr, 0);
            panel->ListenToMessage(begins, 0);
        }
        StartScreenHelpMode();
        SendButtonEvent(kHelpButton, RButton::kEventSelect);
        return true;
    case kMsgLeaveHelp:
        // Restored from the enabled flag and not simply set to true, so a colour hot spot that was
        // off before help stays off after it.
        SetColorHotSpotActive(IsColorHotSpotEnabled());
        if (panel) {
            RMessage ends(kAppPanelHelpEnds, nullptr, 0);
            panel->ListenToMessage(ends, 0);
        }
        TellToolManager(kMsgModalEnds);
        SetCanvasHotSpot(true);
        SendButtonEvent(kHelpButton, RButton::kEventReset);
        return true;
    case kMsgModalBegins:
    case kMsgModalEnds:
        ToCanvas(message, 0);
        return true;
    default:
        return false;
    }
}

void REasel::StartPlay() {
    // A second start is ignored, which keeps the Register below matched by the single Unregister
    // in StopPlay.
    if (mPlayMode) return;
    PlaceBubbleSprite(true, kStageBack);
    mPlayMode = true;
    // The play button has three looks: 2 while playing, and after the stop 1 when the page can be
    // played or 0 when it cannot.
    ShowPlayButton(2);
    Register(kInputAllEvents);
    ToCanvas(kCanvasPlay, nullptr, 0, 0);
    TellApplication(kAppAutoHelpOff, nullptr, 0);
}

void REasel::StopPlay(int16_t value) {
    // The canvas is told to stop in both branches. Only a real play mode has a button, an event
    // registration and the automatic help to put back, so a stop without a start cannot unregister
    // what was not registered.
    if (mPlayMode) {
        mPlayMode = false;
        Unregister();
        ShowPlayButton(mEditState.pagePlayable ? 1 : 0);
        ToCanvas(kCanvasStop, nullptr, 0, 0);
        TellApplication(kAppAutoHelpOn, nullptr, 0);
    } else {
        ToCanvas(kCanvasStop, nullptr, 0, 0);
    }
    // Value 0 asks for the canvas to be painted again after the stop; other values leave that out.
    if (value == 0 && mCanvas) vdInvalidateRect(mCanvas->CanvasRect());
}

void REasel::EndSoundMode(int button) {
    // Does nothing outside the sound mode, so commands can call it without checking first. Within
    // the mode it undoes the registration made when the mode began and tells the canvas to stop
    // the sounds.
    if (!mSoundMode) return;
    Unregister();
    ToCanvas(kMsgPageSoundsStop, nullptr, 0, button);
    mSoundMode = false;
}

// Undo, and on the next press redo what was undone (not in small-kids
// mode, where the character only undoes).
void REasel::UndoCharacterPressed() {
    EndObjectEditing();
    ShowUndoPose();
    UndoManager* undo = GetUndoManager();
    if (!undo) return;
    // With strokes A and B on the page, the first press undoes B, the second brings B back and the
    // third undoes B again. In small-kids mode the second press goes on to undo A. A set toggle
    // with nothing left to redo falls through to an undo.
    if (mUndoToggle && undo->CanRedo() && !smallKidsMode()) {
        undo->Redo();
        mUndoToggle = false;
    } else if (undo->CanUndo()) {
        undo->Undo();
        // Set after Undo returns, so a kMsgUndoManagerUndoes heard during the call cannot clear
        // it.
        mUndoToggle = true;
    }
}

bool REasel::PictureMessage(RMessage& message, int value) {
    const uint32_t id = message.messageId;
    RPanel* panel = GetCurrentPanel();
    switch (id) {
    case kMsgNewPicture:
    case kMsgNewPictureToo:
        NewPictureCommand();
        return true;
    case kMsgNameDialogReply:
        mPictures->NameDialogReply(*this, message);
        return true;
    case kMsgNewPage:
        EndObjectEditing();
        // The same id means two things. Sent to the easel, kMsgNewPage goes through
        // kMsgNewPicture, where unsaved changes raise a question; sent to the canvas, as in the
        // next case, it makes the page at once.
        Post(kMsgNewPicture, nullptr, 0);
        return true;
    case kMsgNewPageNow:
        ToCanvas(kMsgNewPage, nullptr, 0, value);
        return true;
    case kMsgOpen:
        EndObjectEditing();
        if (IsPageModified()) {
            // The command stops here and goes on by itself after the answer: request 249 brings
            // reply 251, and WarningReply then posts kMsgOpenNow, which opens without asking
            // again.
            AskToSave(249, 0);
            return true;
        }
        SetCanvasHotSpot(false);
        mPictures->RunOpenDialog(*this, false);
        CancelPendingCutShape();
        SetCanvasHotSpot(true);
        return true;
    case kMsgOpenNow:
        mPictures->RunOpenDialog(*this, false);
        CancelPendingCutShape();
        return true;
    case kMsgOpenIdea:
    case kMsgOpenIdeaNow: {
        EndObjectEditing();
        // Only the first form of the command looks for changes. kMsgOpenIdeaNow comes after the
        // save question has been answered, and asking again would loop.
        if (id == kMsgOpenIdea && IsPageModified()) {
            AskToSave(246, 0);
            return true;
        }
        // When no idea was opened the sound mode must not begin, so the command ends here.
        if (!mPictures->RunOpenDialog(*this, true)) return true;
        if (id == kMsgOpenIdeaNow) {
            // The idea's page sounds play as it opens.
            if (mCanvas) PostToListener(mCanvas.get(), kMsgPageSounds, nullptr, 0);
            // The post above goes straight to the canvas and so bypasses the easel's own
            // kMsgPageSounds case. The registration and the flag are therefore set here, for
            // EndSoundMode to undo.
            Register(kInputAllEvents);
            mSoundMode = true;
        }
        return true;
    }
    case kMsgSave:
    case kMsgSaveCommand:
    case kMsgSaveAs:
    case kMsgSaveAsCommand:
        // Both save-as ids force the dialog; the plain save ids leave the choice to the picture
        // operations.
        mPictures->SaveBeforeSwitch(*this, message, id == kMsgSaveAs || id == kMsgSaveAsCommand);
        CancelPendingCutShape();
        return true;
    case kMsgShowPage: {
        EndObjectEditing();
        // The data is the application's handle of the page; the canvas
        // shows the paint zone's current page.
        ShowCurrentPage();
        // A count of -1 means no slide show is kept, and the page number is left alone. A kept
        // show with 0 pages still counts. With 5 pages both numbers become 5.
        if (const int16_t count = mPictures->KeptSlideShowPageCount(); count >= 0)
            UpdatePageNumber(uint16_t(count), uint16_t(count));
        return true;
    }
    case kMsgOpenPath: {
        // Without a path nothing is opened, but the page number is still brought up to date. Value
        // 3 with a kept show of 5 pages gives 3 and 5; with no kept show both are 0.
        if (const fileSpec* path = static_cast<const fileSpec*>(message.data)) OpenFile(*path);
        const int16_t count = mPictures->KeptSlideShowPageCount();
        if (count >= 0)
            UpdatePageNumber(uint16_t(message.value), uint16_t(count));
        else
            UpdatePageNumber(0, 0);
        return true;
    }
    case kMsgOpenKeptPicture:
        if (const int16_t count = mPictures->KeptSlideShowPageCount(); count >= 0) {
            mPictures->OpenKeptSlideShowPicture(*this);
            UpdatePageNumber(uint16_t(count), uint16_t(count));
        }
        return true;
    case kMsgChooseSlidesFolder:
        mPictures->SetSlidesFolder(*this);
        return true;
    case kMsgClosePage:
        EndObjectEditing();
        if (PaintZoneCurrentPage()) DiscardCurrentPage();
        return true;
    case kMsgAddToSlideShow:
        mPictures->AddToSlideShow(*this);
        return true;
    case kMsgEaselEditState:
        UpdateEditState();
        return true;
    case kMsgExportFirst:
    case kMsgExportSecond: {
        // An untitled picture is saved first; the command goes on once it
        // has a name and a file.
        RPage* page = PaintZoneCurrentPage();
        RPageData* data = page ? page->GetPageData() : nullptr;
        const bool untitled = data && data->SetUntitled(-1) != 0;
        // A save that is cancelled or fails ends the export here, and the message counts as
        // handled.
        if (untitled && !mPictures->SaveBeforeSwitch(*this, message, false)) return true;
        ToCanvas(id == kMsgExportFirst ? kCanvasFirstExport : kCanvasSecondExport, nullptr, 0,
                 value);
        return true;
    }
    case kMsgPrintButton:
    case kMsgPrint:
        vdSoundPlay(uint16_t(kClickSound), 0, false, nullptr, nullptr, 0, nullptr, 0, nullptr);
        SendButtonEvent(kPrintButton, RButton::kEventPress);
        PrintWithFramesClosed();
        SendButtonEvent(kPrintButton, RButton::kEventReset);
        // A value other than 0 asks to quit after printing. The quit is sent as a menu quit, not a
        // button one, so the child may still be asked about changes or whether to stop.
        if (message.value != 0) {
            RMessage quit(kMsgQuit, nullptr, 0);
            ListenToMessage(quit, 0);
        }
        return true;
    case kMsgPageSetup:
        PageSetup();
        return true;
    case kMsgStopRecording:
        EndObjectEditing();
        // The sound mode ends before the canvas hears that the recording is over, so its stop
        // message arrives first.
        EndSoundMode(value);
        ToCanvas(kCanvasRecordingEnds, nullptr, 1, value);
        return true;
    case kMsgFramePlay:
    case kMsgFramePause:
        TellEditedFrame(id == kMsgFramePlay ? EditFrameMessages::kStartPlaying
                                             : EditFrameMessages::kStopPlaying);
        return true;
    default:
        (void)panel;
        return false;
    }
}

void REasel::NewPictureCommand() {
    EndObjectEditing();
    CloseColorPicker();
    vdSoundPlay(uint16_t(kClickSound), 0, false, nullptr, nullptr, 0, nullptr, 0, nullptr);
    SendButtonEvent(kNewButton, RButton::kEventReset);
    SetCanvasHotSpot(false);
    const bool modified = IsPageModified();
    if (smallKidsMode()) {
        // Small-kids mode asks for a name in place of the save question. An unmodified picture
        // gives way to a new page at once in both modes.
        if (modified)
            mPictures->OpenNameDialog(*this);
        else
            ToCanvas(kMsgNewPage, nullptr, 0, 0);
    } else {
        CurrentToolBeforeStroke();
        if (modified)
            AskToSave(kMsgNewPicture, 0);
        else
            ToCanvas(kMsgNewPage, nullptr, 0, 0);
    }
    if (const int16_t count = mPictures->KeptSlideShowPageCount(); count >= 0) {
        // The new picture is not one of the show's pages, so the kept show also forgets which
        // picture it had open.
        UpdatePageNumber(uint16_t(count), uint16_t(count));
        mPictures->ForgetKeptSlideShowPicture();
    }
    SetCanvasHotSpot(true);
}

// ---- the save question ----

void REasel::AskToSave(uint32_t request, int fromButton) {
    EndObjectEditing();
    const SaveQuestion* question = nullptr;
    for (const SaveQuestion& q : kSaveQuestions)
        if (q.request == request) question = &q;
    // A request without a row is dropped before the application is told of a modal state, so the
    // begin and end messages stay paired.
    if (!question) return;
    TellApplication(kAppModalBegins, nullptr, 0);
    // A running sound recording is finished before the question appears, so it does not go on
    // under the dialog.
    if (RPanel* panel = GetCurrentPanel(); panel && panel->Kind() == RToolPanelKind::Sound)
        panel->FinishRecording();
    OpenWarning(fromButton ? question->buttonWarning : question->warning, question->reply);
    TellApplication(kAppModalEnds, nullptr, 0);
}

void REasel::OpenWarning(int16_t warningId, uint32_t reply) {
    // One question at a time: while a dialog is held in mWarning, another request to ask is
    // ignored.
    if (mWarning) return;
    mWarning = NewEaselWarning(this, reply);
    REaselWarning* asking = mWarning.get();
    // Without an installed maker the question is logged and given up. No reply will come, so the
    // command that asked does not continue.
    if (!asking) {
        plat::logf(plat::LogLevel::Error, "easel: warning %d cannot be asked", int(warningId));
        return;
    }
    plat::logf(plat::LogLevel::Info, "easel: warning %d asks (reply %u)", int(warningId),
               unsigned(reply));
    // The reply may arrive while Open is still running. The flag tells the reply handlers not to
    // destroy the dialog then, since that would delete an object whose own method is still on the
    // stack.
    mAsking = true;
    asking->Open(warningId);
    mAsking = false;
    // A reply heard while it asked retired the dialog; it goes now.
    mRetiredWarning.reset();
}

void REasel::RetireWarning() {
    // The dialog is moved aside, not deleted. mWarning is empty from here on, so a repeated reply
    // finds nothing to match, while the object lives until mRetiredWarning is reset.
    if (mWarning) mRetiredWarning = std::move(mWarning);
}

void REasel::WarningReply(RMessage& message) {
    // Only the dialog that is asking now may answer. A late or doubled reply, or one that carries
    // another dialog's data, is ignored.
    if (!mWarning || message.data != mWarning->Identity()) return;
    // Read before RetireWarning, which empties mWarning.
    const int16_t answer = mWarning->Answer();
    const uint32_t reply = message.messageId;
    plat::logf(plat::LogLevel::Info, "easel: reply %u answer %d", unsigned(reply), int(answer));
    EndObjectEditing();
    RetireWarning();
    // The stage is marked and drawn at once, ahead of a save or a follow-up command that may take
    // a while.
    vdInvalidateStage();
    vdScreenUpdate(true);
    // Cancel leaves both flags false, so no case below acts and the picture stays as it is. The
    // canvas hot spot still comes back at the end.
    const bool saveFirst = answer == kAnswerSaveFirst;
    const bool dontSave = answer == kAnswerDontSave;
    RMessage save(kMsgSave, nullptr, 0);
    switch (reply) {
    case kReplyOpen:
        // The picture is opened only if the save went through; a cancelled or failed save leaves
        // the child with the current picture.
        if (saveFirst && mPictures->SaveBeforeSwitch(*this, save, false))
            Post(kMsgOpenNow, nullptr, 0);
        if (dontSave) {
            SetSavePromptFlag(false);
            Post(kMsgOpenNow, nullptr, 0);
        }
        break;
    case kReplyIdea:
        if ((saveFirst && mPictures->SaveBeforeSwitch(*this, save, false)) || dontSave) {
            // The clips go only once it is certain that the picture will be left, so a cancelled
            // save keeps them.
            GetClipList().RemoveNonBitmapClips();
            if (dontSave) SetSavePromptFlag(false);
            Post(kMsgOpenIdeaNow, nullptr, 0);
        }
        break;
    case kReplyLogin:
        // The data is no pointer to memory but the number of the message that is to follow the
        // log-in, kMsgAfterLogin, and must not be dereferenced.
        if ((saveFirst && mPictures->SaveBeforeSwitch(*this, save, false)) || dontSave)
            TellApplication(kMsgLogin, reinterpret_cast<void*>(uintptr_t(kMsgAfterLogin)), 1);
        break;
    case kReplyQuit:
        if (saveFirst) {
            SetSavePromptFlag(true);
            if (mPictures->SaveBeforeSwitch(*this, save, false)) {
                RMessage quit(kMsgQuitNow, nullptr, 0);
                ListenToMessage(quit, 0);
            }
        } else if (dontSave) {
            // The unsaved page and its undo history go before the quit is posted. QuitNow does not
            // look for changes, so the question does not come up a second time.
            PopUndoManager();
            DiscardCurrentPage();
            SetSavePromptFlag(false);
            Post(kMsgQuitNow, nullptr, 0);
        }
        break;
    case kReplyNew:
        if (saveFirst && mPictures->SaveBeforeSwitch(*this, save, false))
            Post(kMsgNewPageNow, nullptr, 0);
        if (dontSave) {
            // Unlike opening another picture, a new page without saving first drops the undo
            // manager and the current page here, before kMsgNewPageNow reaches the canvas.
            PopUndoManager();
            DiscardCurrentPage();
            Post(kMsgNewPageNow, nullptr, 0);
        }
        break;
    case kReplySlideShow:
        if (saveFirst) {
            // The id of the command to follow travels as the data of the save message, which runs
            // through the normal save case. Nothing is posted from here, because the picture
            // operations receive that id together with the message.
            RMessage switchAfter(kMsgSave, reinterpret_cast<void*>(uintptr_t(kMsgGoToSlideShow)),
                                 0);
            ListenToMessage(switchAfter, 0);
        } else if (dontSave) {
            PopUndoManager();
            DiscardCurrentPage();
            // This goes to the application, not back to the easel: the page is already gone, and
            // the easel's own case would check and discard again.
            RMessage go(kMsgGoToSlideShow, nullptr, 0);
            if (RDocumentServices* documents = GetDocumentServices())
                documents->PostToApplication(go);
        }
        break;
    default:
        break;
    }
    SetCanvasHotSpot(true);
    // Outside Open the dialog can be deleted now; during Open this is left to OpenWarning.
    if (!mAsking) mRetiredWarning.reset();
}

// ---- leaving and quitting ----

bool REasel::LeavingMessage(RMessage& message, int value) {
    const uint32_t id = message.messageId;
    RPanel* panel = GetCurrentPanel();
    switch (id) {
    case kMsgAskToSave:
        // The data holds the request number itself, and the second argument says whether a button
        // asked, which selects between the two warnings of the row.
        AskToSave(uint32_t(reinterpret_cast<uintptr_t>(message.data)), value);
        return true;
    case kReplyOpen:
    case kReplyIdea:
    case kReplyLogin:
    case kReplyQuit:
    case kReplyNew:
    case kReplySlideShow:
        WarningReply(message);
        return true;
    case kMsgQuitButton:
    case kMsgQuit:
        // The quit button and any call with a value other than 0 count as a button quit, which
        // skips the final "are you sure" alert in QuitRequested.
        QuitRequested(message, id == kMsgQuitButton || value != 0);
        return true;
    case kMsgQuitNow:
        QuitNow();
        return true;
    case kMsgGoToSlideShowButton:
    case kMsgGoToSlideShow:
        if (mPictures->IsSaveDialogRunning()) return true;
        EndObjectEditing();
        // Checked before the hot spot is turned off and the canvas stopped, so a deferred command
        // leaves both as they were for the recording.
        if (DeferredToSoundPanel(message)) return true;
        SetCanvasHotSpot(false);
        ToCanvas(kMsgStop, nullptr, 0, value);
        if (IsPageModified()) {
            // The question is posted and not asked on the spot. Its reply 262 then takes over,
            // either saving first or discarding the page and telling the application.
            Post(kMsgAskToSave, reinterpret_cast<void*>(uintptr_t(kMsgGoToSlideShow)), 0);
            return true;
        }
        DiscardCurrentPage();
        PopUndoManager();
        if (RDocumentServices* documents = GetDocumentServices()) {
            RMessage go(kMsgGoToSlideShow, nullptr, 0);
            documents->PostToApplication(go);
        }
        return true;
    case kMsgLogin:
        if (DeferredToSoundPanel(message)) return true;
        EndObjectEditing();
        // The kept slide show is settled first and the picture second. A cancel at the slide show
        // ends the log-in before the picture is asked about.
        if (mPictures->KeptSlideShowPageCount() >= 0 &&
            !mPictures->ConfirmSaveProject(*this, "LoginWithCurrentSlideShow"))
            return true;
        if (IsPageModified())
            AskToSave(kRequestLogin, 0);
        else
            TellApplication(kMsgLogin, reinterpret_cast<void*>(uintptr_t(kMsgAfterLogin)), 1);
        return true;
    case kMsgAfterLogin:
        if (message.value == 1704) {
            ToCanvas(kMsgNewPage, nullptr, 1704, value);
            // The panels of these two tools are opened anew after the page changed. SelectTool
            // would not do it, because it returns early when the tool is already the current one.
            if (mCurrentTool == kToolReselectedFirst || mCurrentTool == kToolReselectedSecond) {
                EndObjectEditing();
                SwitchToolPanel(mCurrentTool, kSelectToolPanel);
            }
        }
        mPictures->SetSlidesFolder(*this);
        // Runs for every value, not just 1704: after this message the slides folder is chosen anew
        // and the page number starts from 0.
        UpdatePageNumber(0, 0);
        vdInvalidateRect(mPageNumberRect);
        return true;
    case kMsgSmallKidsChanged: {
        SetColorHotSpotActive(false);
        RPaintZoneServices* services = GetPaintZoneServices();
        if (services) services->MoveHideItem();
        // The picture's undo history stays across the switch.
        EndObjectEditing();
        const bool on = message.value != 0;
        if (services) {
            services->SetApplicationItemsRestricted(on);
            if (on)
                services->ShowRestrictedMenus();
            else
                services->ShowMenuSet(kPaintMenuSet);
        }
        // The buttons follow the opposite of the mode: turning it on takes their hot spots away,
        // turning it off gives them back.
        for (int16_t button : kSmallKidsButtons)
            SetButtonHotSpot(button, !on);
        DimUnavailableButtons();
        CreateColorPicker();
        if (panel) {
            // The panel hears of the change first and is replaced afterwards if its kind depends
            // on the mode.
            RMessage changed(kPanelModeChanged, nullptr, message.value);
            panel->ListenToMessage(changed, 0);
            const RToolPanelKind kind = panel->Kind();
            // The Alphabet and Text panels both belong to tool 229. Selecting that tool again lets
            // SwitchToolPanel open the one that fits the new mode.
            if (kind == RToolPanelKind::Alphabet || kind == RToolPanelKind::Text) {
                mCurrentTool = kTextTool;
                SwitchToolPanel(kTextTool, kSelectToolPanel);
            } else if (kind == RToolPanelKind::Stamp) {
                // Set once more after the colour picker was created and the panel heard of the
                // change, so that the Stamp panel ends with the colour hot spot inactive.
                SetColorHotSpotActive(false);
            }
            // Fetched again because the switch above may have replaced the panel, and the older
            // pointer would then refer to one that is gone.
            if (RPanel* now = GetCurrentPanel()) now->UpdateButtonStates();
        }
        return true;
    }
    case kMsgWarnUnknown:
        SetCanvasHotSpot(false);
        OpenWarning(kWarningUnknown, kMsgWarnUnknownReply);
        return true;
    case kMsgWarnUnknownReply:
        // This warning has a single outcome, so the answer is not read; the identity check and the
        // delayed deletion are the same as in WarningReply.
        if (!mWarning || message.data != mWarning->Identity()) return true;
        RetireWarning();
        if (!mAsking) mRetiredWarning.reset();
        SetCanvasHotSpot(true);
        return true;
    case 5569:
    case 5574:
    case 5592:
        if (panel) panel->ListenToMessage(message, 0);
        return true;
    case kMsgTextPanelCommand:
        // Any other panel leaves the command unanswered, yet it counts as handled.
        if (panel && panel->Kind() == RToolPanelKind::Text) panel->TextCommand(message);
        return true;
    default:
        return false;
    }
}

void REasel::QuitRequested(RMessage& message, int fromButton) {
    if (IsBubbleButtonPressed()) ReleaseBubbleButton();
    CloseColorPicker();
    // A running save dialog or an open question must be finished first; a quit during either is
    // ignored.
    if (mPictures->IsSaveDialogRunning() || mWarning) return;
    EndObjectEditing();
    SetCanvasHotSpot(false);
    CurrentToolBeforeStroke();
    // During a recording the whole quit is handed to the Sound panel, before any question is
    // asked, and starts from the top when it returns.
    if (DeferredToSoundPanel(message)) return;
    if (mPictures->KeptSlideShowPageCount() >= 0 &&
        !mPictures->ConfirmSaveProject(*this, "QuitWithCurrentSlideShow"))
        return;
    if (IsPageModified()) {
        // The quit continues from the reply: after saving or on "don't save", WarningReply sends
        // kMsgQuitNow. A button quit asks warning 7550, a menu quit 7544.
        AskToSave(kMsgQuitNow, fromButton);
        return;
    }
    // With nothing left to save, a button quits at once, while a menu quit still asks. Any answer
    // other than QUIT keeps the program open and gives the canvas its hot spot back.
    if (fromButton) {
        QuitNow();
        return;
    }
    tString text;
    GetLocalizedString(text, "ContentStrings", "AreYouSureQuit");
    if (VDriverRunAlert(text, kAlertQuitCancel, 0, nullptr, 0, 0) == kAnswerQuit)
        QuitNow();
    else
        SetCanvasHotSpot(true);
}

void REasel::QuitNow() {
    // Asks nothing and saves nothing: it drops the non-bitmap clips and the kept slide show.
    // Callers have to settle the picture and the show before they come here.
    EndObjectEditing();
    GetClipList().RemoveNonBitmapClips();
    mPictures->DeleteKeptSlideShow();
    plat::logf(plat::LogLevel::Info, "easel: quit");
    wkxRequestQuit();
}

// The quit without questions. It makes the same preparations as QuitRequested but finishes a
// recording where that one defers, and writes the work where that one asks. It does not request
// the quit itself; it returns the result of KeepForQuit to its caller.
int32_t REasel::KeepWorkForQuit() {
    if (IsBubbleButtonPressed()) ReleaseBubbleButton();
    CloseColorPicker();
    EndObjectEditing();
    SetCanvasHotSpot(false);
    CurrentToolBeforeStroke();
    if (RPanel* panel = GetCurrentPanel(); panel && panel->Kind() == RToolPanelKind::Sound)
        panel->FinishRecording();
    // The kept slide show has to be written here before DeleteKeptSlideShow removes it below.
    const int32_t result = mPictures->KeepForQuit(*this);
    GetClipList().RemoveNonBitmapClips();
    mPictures->DeleteKeptSlideShow();
    return result;
}

// ---- group E: the canvas's commands ----

bool REasel::CanvasMessage(RMessage& message, int value) {
    const uint32_t id = message.messageId;
    if (!isCanvasCommand(id)) return false;
    if (id == kCanvasCloseColourFirst) CloseColorPicker();
    EndObjectEditing();
    // Read before EndSoundMode clears the flag. If kMsgPageSoundsStop arrives during the sound
    // mode, EndSoundMode has sent that stop itself, and passing the message on would send it
    // twice; outside the mode the message has to go on to the canvas.
    const bool wasSoundMode = mSoundMode;
    EndSoundMode(value);
    // Ending the sound mode already told the canvas to stop the sounds.
    if (!(id == kMsgPageSoundsStop && wasSoundMode)) ToCanvas(message, value);
    // The Sound panel's buttons are brought up to date after the canvas has handled the command,
    // so they can show its result.
    if (id == kCanvasCommandsWithSoundPanel &&
        (message.value == 112 || message.value == 121 || message.value == 134))
        if (RPanel* panel = GetCurrentPanel(); panel && panel->Kind() == RToolPanelKind::Sound)
            panel->UpdateSoundButtons();
    return true;
}

// ---- the panel's frames: printing, and the edited frame's commands ----

int16_t REasel::PrintWithFramesClosed() {
    // Prints with the panel's frames out of the way: it ends the frame edit, closes the panel,
    // prints and then puts back what was open. The page is drawn afresh before printing, without
    // the frames, and again after it.
    RPanel* panel = GetCurrentPanel();
    RFrameMaker* maker = panel ? panel->FrameMaker() : nullptr;
    // The index is kept instead of a pointer, since closing the panel may destroy its frames. -1
    // means that no frame was being edited.
    int32_t edited = -1;
    if (panel) {
        if (panel->Kind() == RToolPanelKind::CutMove) {
            // The selection goes back without the hot spots re-checking
            // hover on the way.
            RInteractionRecord& record = GetInteractionRecord();
            const uint8_t recheck = record.hoverRecheck;
            record.hoverRecheck = 0;
            RMessage drop(kMsgCutMoveDrop, nullptr, 1);
            panel->ListenToMessage(drop, 0);
            record.hoverRecheck = recheck;
        }
        if (maker && maker->EditedFrame()) {
            // Read before EndEdit, after which no frame is the edited one.
            edited = maker->EditedIndex();
            maker->EndEdit();
        }
        CloseColorPicker();
    }
    EndObjectEditing();
    // The result decides about the reopening: a panel is opened again only if closing it reported
    // that something was closed.
    const bool framesClosed = CloseCurrentPanel() != 0;
    vdInvalidateStage();
    vdScreenUpdate(true);
    Print();
    vdInvalidateStage();
    vdScreenUpdate(true);
    if (framesClosed) ReopenCurrentPanel();
    // The panel and its maker are fetched again after the reopening, because the pointers from the
    // start may be out of date. Without a panel or maker the edit is not resumed.
    if (edited >= 0)
        if (RPanel* now = GetCurrentPanel(); now && now->FrameMaker())
            now->FrameMaker()->BeginEdit(edited);
    // Skipped when another module has become current in the meantime, since the panel is then no
    // longer the one in use.
    if (PaintZoneCurrentModule() == this) CancelPendingCutShape();
    return 1;
}

void REasel::CancelPendingCutShape() {
    // Other panels are left alone, so callers need not check which panel is open.
    if (RPanel* panel = GetCurrentPanel(); panel && panel->Kind() == RToolPanelKind::CutMove)
        panel->CancelPendingCut(0);
}

void REasel::TellEditedFrame(uint32_t message) {
    RPanel* panel = GetCurrentPanel();
    auto* maker = panel ? dynamic_cast<REditFrameMaker*>(panel->FrameMaker()) : nullptr;
    // Nothing is sent unless the panel has an edit-frame maker with a frame being edited; a
    // different kind of maker fails the cast and ends here too.
    if (!maker || !maker->EditedFrame()) return;
    // The movie and Flash frames take messages; the other frames do not.
    if (auto* frame = dynamic_cast<CListener*>(maker->GetEditFrame())) {
        RMessage m(message, nullptr, 0);
        frame->ListenToMessage(m, 0);
    }
}

} // namespace Pictorion
