#include "paintzone/easel/REasel.h"
#include "paintzone/PaintZoneServices.h"
#include "paintzone/canvas/RCanvas.h"
#include "paintzone/easel/RStandInToolPanel.h"

#include "documents/DocumentServices.h"
#include "documents/pages/RPage.h"
#include "documents/undo/UndoManager.h"
#include "framework/events/wkxEventLoop.h"
#include "framework/global/NeighbourServices.h"
#include "framework/global/globals.h"
#include "interface/layout/RDocumentTransformer.h"
#include "painting/manager/RToolMgr.h"
#include "painting/tools/RTool.h"
#include "platform/core/Log.h"
#include "vdriver/ShellServices.h"
#include "vdriver/vdCore.h"

namespace Pictorion {

namespace {

constexpr const char* kGeneralStringsTable = "GeneralStrings";
constexpr const char* kTooManyPageObjectsKey = "TooManyPageObjects";
constexpr int16_t kAlertKindOK = 4;
constexpr int16_t kAlertMovable = 1;
constexpr int16_t kAlertDefaultButton = 1;

REaselOpenHook& openHook() {
    static REaselOpenHook hook;
    return hook;
}

} // namespace

REaselOpenHook SetEaselOpenHook(REaselOpenHook hook) {
    REaselOpenHook previous = std::move(openHook());
    openHook() = std::move(hook);
    return previous;
}

float GetCanvasDisplayScale() {
    const RDocumentTransformer transform(PaintZoneCanvasRect());
    return (transform.ScaleX() + transform.ScaleY()) / 2.0f;
}

REasel::REasel() : RModule("Easel") {
    SetScreenId(kContentId);
}

REasel::~REasel() {
    StopScreenHelp();
    mPanel.reset();
    if (mListening) {
        if (RPaintZoneServices* services = GetPaintZoneServices())
            services->RemoveMainWindowListener(this);
        if (UndoManager* undo = GetUndoManager()) undo->RemoveListener(this);
    }
    mCanvas.reset();
}

RToolPanelKind REasel::CurrentToolPanelKind() {
    if (mCurrentTool == kMsgPencilButton) return RToolPanelKind::Pencil;
    if (mCurrentTool == kMsgEraserButton) return RToolPanelKind::Eraser;
    return RToolPanelKind::None;
}

RToolMgr* REasel::GetToolManager() const {
    return mCanvas ? mCanvas->GetToolManager() : nullptr;
}

int16_t REasel::Open() {
    if (const int16_t result = RModule::Open()) return result;
    mLimits = ReadPageObjectLimits();
    // The screen: its backdrop (the easel with the canvas white) and its
    // animation, whose images the buttons and the canvas's items show.
    DrawBackdrop(Name().cString(), 0);
    vdAnimLoad(kContentId, -1, 0, false, -1);
    LoadButtons(kButtonRecord, 0);

    mCanvas = std::make_unique<RCanvas>(PaintZoneCanvasRect());
    mCanvas->SetUp(RModule::GetHotSpotList());
    mCanvas->EraseCanvas();
    mCanvas->RefreshHotSpot();
    // A drawing is kept on a page: without one the easel starts on a new
    // untitled picture of the user's.
    if (RPaintZoneServices* services = GetPaintZoneServices();
        services && !services->GetCurrentPage()) {
        if (std::unique_ptr<RPage> page = services->CreateUntitledPage())
            services->SetCurrentPage(std::move(page));
        else
            plat::logf(plat::LogLevel::Error, "easel: no new picture could be made");
    }

    RMessage pencil(kMsgPencilButton, nullptr, 0);
    ListenToMessage(pencil, 0);

    vdInvalidateStage();
    vdScreenUpdate(true);

    if (RPaintZoneServices* services = GetPaintZoneServices())
        services->AddMainWindowListener(this);
    if (UndoManager* undo = GetUndoManager()) undo->AddListener(this);
    mListening = true;

    wkxFlushKeyEvents();
    wkxFlushMouseEvents();
    const dcRect& c = mCanvas->CanvasRect();
    plat::logf(plat::LogLevel::Info, "easel: open, canvas %d,%d %dx%d", c.left, c.top,
               c.right - c.left, c.bottom - c.top);
    StartScreenHelp();
    if (openHook()) openHook()(*this);
    return 0;
}

void REasel::ListenToMessage(RMessage& message, int) {
    switch (message.messageId) {
    case kMsgPencilButton:
    case kMsgEraserButton:
        SelectTool(message.messageId);
        break;
    case kMsgSave:
    case kMsgSaveCommand:
        SaveCurrentPage();
        break;
    case kMsgShowPage:
        EndObjectEditing();
        ShowCurrentPage();
        break;
    case kMsgPrint:
        Print();
        break;
    case kMsgQuitButton:
    case kMsgQuit:
        QuitSavingFirst();
        break;
    case kMsgUndoManagerPushed:
        if (UndoManager* undo = GetUndoManager()) undo->AddListener(this);
        break;
    case kMsgUndoManagerGoes:
        if (UndoManager* undo = GetUndoManager()) undo->RemoveListener(this);
        break;
    case kMsgEaselEditState:
        UpdateEditState();
        break;
    case kMsgHelpKey:
    case kMsgHelpKeyOther:
        StartScreenHelpMode();
        break;
    default:
        break;
    }
}

void REasel::SelectTool(uint32_t id) {
    EndObjectEditing();
    if (id == mCurrentTool) return;
    mCurrentTool = uint16_t(id);
    SwitchToolPanel(mCurrentTool, kSelectToolPanel);
}

void REasel::UseTool(std::unique_ptr<RTool> tool, float sizeSelector) {
    mPanel.reset();
    if (!mCanvas) return;
    mPanel = std::make_unique<RStandInToolPanel>(
        GetToolManager(), std::move(tool), StageCanvasPort(), mCanvas->CanvasRect(), sizeSelector);
}

void REasel::ShowCurrentPage() {
    if (mCanvas) mCanvas->ChangePage(PaintZoneCurrentPage());
}

bool REasel::IsCanvasEngaged() {
    return mCanvas && mCanvas->IsPlacingObject();
}

int16_t REasel::CanvasMouseDown(int16_t button, int32_t point, int16_t doubleClick,
                                int32_t tripleClick) {
    return mCanvas ? mCanvas->MouseDown(button, point, doubleClick, tripleClick) : 0;
}

int16_t REasel::QuitSavingFirst() {
    EndObjectEditing();
    if (IsPageModified() && SaveCurrentPage() != 0) return 0;
    wkxRequestQuit();
    return 1;
}

int16_t REasel::CanAddPageObject(uint32_t type) {
    if (PageObjectFits(PaintZoneCurrentPage(), type, mLimits)) return 1;
    tString text;
    GetLocalizedString(text, kGeneralStringsTable, kTooManyPageObjectsKey);
    VDriverRunAlert(text, kAlertKindOK, 0, nullptr, kAlertMovable, kAlertDefaultButton);
    return 0;
}

void REasel::UpdateEditState() {
    RPage* page = PaintZoneCurrentPage();
    if (!page) return;
    RPaintZoneServices* services = GetPaintZoneServices();
    REditContext context;
    context.panel = CurrentToolPanelKind();
    if (services) {
        context.smallKids = services->IsSmallKidsMode();
        context.speechAvailable = services->IsSpeechAvailable();
    }
    if (RDocumentServices* documents = GetDocumentServices())
        context.pageSoundSetting = documents->GetPageSoundSetting();
    mEditState = ComputeEditState(*page, context);
    if (services)
        for (const auto& [code, enabled] : mEditState.menus) services->SetMenuItemEnabled(code, enabled);
}

int16_t REasel::RequestQuit() {
    return QuitSavingFirst();
}

} // namespace Pictorion
