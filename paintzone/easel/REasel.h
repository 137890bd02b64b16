#pragma once
// Pictorion::REasel: the paint screen, the module that is current while
// the child paints. It owns the canvas on which the current picture is
// shown and drawn, the tool panel of the selected tool button and the
// warning dialog, and manages the buttons of its screen (tool buttons,
// play and stop, undo and redo, the undo character, texture, colour,
// bubble, new, open, save, print, help, slide show and quit). It is the
// paint zone's message hub: the main window's commands, its buttons' ids,
// the dialogs' replies and the undo manager's notices reach its message
// operation (REasel_Messages.cpp).

#include "framework/graphics/InterfaceServices.h"
#include "interface/modules/IEaselView.h"
#include "interface/modules/RModule.h"
#include "paintzone/easel/EaselEditState.h"
#include "paintzone/easel/REaselFrameHost.h"
#include "paintzone/easel/REaselPictures.h"
#include "paintzone/easel/REaselWarning.h"
// The tool panels, pickers and bubble clean-up the easel owns.
#include "documents/library/RLibraryMgr.h"
#include "interface/panels/RPanel.h"
#include "interface/pickers/RColorPicker.h"
#include "interface/pickers/RTexturePicker.h"
#include "painting/effects/RBubbleCleaner.h"
#include "vdriver/vObject.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Pictorion {

class RBubbleCleaner;
class RStarsDraw;
class RButton;
class RCanvas;
class RColorPicker;
class RHotSpotItem;
class RLibraryMgr;
class RPanel;
class RStandInToolPanel;
class RTool;
class RTexturePicker;
class RToolMgr;

class REasel : public RModule, public RInputObject, public IEaselView {
  public:
    // The module's content id and its buttons' record.
    static constexpr int16_t kContentId = 1000;
    static constexpr int16_t kButtonRecord = 75;
    // The animations and images of its screen.
    static constexpr int16_t kStarsAnimation = 18000;
    // The sky behind the screen: the sprite of a content file of its own.
    static constexpr const char* kSkyContent = "StarySky";
    static constexpr int16_t kSkySprite = 6000;
    static constexpr int16_t kModuleAnimation = 7000;
    static constexpr int16_t kUndoCharacterImage = 1094;
    static constexpr int16_t kUndoCharacterFirstPose = 1095;
    static constexpr int16_t kUndoCharacterLastPose = 1114;
    static constexpr int16_t kUndoCharacterArea = 1115;
    static constexpr int16_t kPageNumberArea = 1085;
    static constexpr int16_t kTextureListImage = 1121;
    static constexpr int16_t kSwatchPicture = 7000;
    static constexpr int16_t kSmallKidsSwatchPicture = 7001;
    // Its buttons, by their normal image.
    static constexpr int16_t kPencilButton = 1020;
    static constexpr int16_t kPlayButton = 1041;
    static constexpr int16_t kStopButton = 1045;
    static constexpr int16_t kNewButton = 1046;
    static constexpr int16_t kPrintButton = 1049;
    static constexpr int16_t kTextureButton = 1052;
    static constexpr int16_t kHelpButton = 1079;
    static constexpr int16_t kOpenButton = 1082;
    static constexpr int16_t kSaveButton = 1038;
    static constexpr int16_t kSlideShowButton = 1123;
    static constexpr int16_t kQuitButton = 1086;
    static constexpr int16_t kBubbleButton = 1089;
    static constexpr int16_t kPageNumberButton = 1126;
    static constexpr int16_t kUndoButton = 1129;
    static constexpr int16_t kRedoButton = 1133;
    // The sounds of the screen: a button's click, and the five started at
    // open.
    static constexpr int16_t kClickSound = 1005;
    static constexpr int16_t kFirstOpenSound = 31500;
    static constexpr int16_t kLastOpenSound = 31504;

    // Messages it acts on (the rest are in REasel_Messages.cpp).
    static constexpr uint32_t kMsgEraserButton = 228;
    static constexpr uint32_t kMsgPencilButton = 232;
    static constexpr uint32_t kMsgQuitButton = 267;
    static constexpr uint32_t kMsgQuit = 268;
    static constexpr uint32_t kMsgQuitNow = 269;
    static constexpr uint32_t kMsgAskToSave = 264;
    static constexpr uint32_t kMsgPlay = 243;
    static constexpr uint32_t kMsgStop = 244;
    static constexpr uint32_t kMsgSave = 281;
    static constexpr uint32_t kMsgSaveCommand = 6604;
    static constexpr uint32_t kMsgShowPage = 6605;
    static constexpr uint32_t kMsgPrint = 6630;
    static constexpr uint32_t kMsgNewPicture = 245;
    static constexpr uint32_t kMsgNewPage = 6603;
    static constexpr uint32_t kMsgPageSounds = 6653;
    static constexpr uint32_t kMsgPageSoundsStop = 6654;
    static constexpr uint32_t kMsgUndoCharacter = 260;
    static constexpr uint32_t kMsgUndoManagerPushed = fourCC("umdb");
    static constexpr uint32_t kMsgUndoManagerGoes = fourCC("umwi");
    // The Help key: help mode starts.
    static constexpr uint32_t kMsgHelpKey = 239;
    static constexpr uint32_t kMsgHelpKeyOther = 6640;
    // The warning dialog's answers.
    static constexpr int16_t kAnswerSaveFirst = 1702;
    static constexpr int16_t kAnswerDontSave = 1703;
    static constexpr int16_t kAnswerCancel = 1395;

    REasel();
    // Stops the open sounds, lets go of the listeners, the dialogs, the
    // undo character, the panel, the canvas and the animations.
    ~REasel() override;

    // ---- the module ----
    void ListenToMessage(RMessage& message, int value) override;
    // A message handed to another listener: the current panel passes it
    // on (and may look at it first); without a panel it goes straight on.
    void TellListener(RMessage& message, CListener* other) override;
    // The start-up sequence: the module's content file and hot-spot list
    // (nothing more when that fails), the animations, the undo character
    // and the buttons of record 75, the canvas, the texture list, the
    // pencil (232), the page number 1 of 1, the play button, the undo and
    // redo buttons dimmed, the limits, the open sounds. 0, or the module's
    // failure.
    int16_t Open() override;
    // The current panel's hot-spot list; none without a panel.
    RHotSpotList* GetHotSpotList() override;
    // 1 when the program may quit now. 0 while a save dialog or the warning
    // dialog is up, while the sound panel records, and whenever it asked
    // the save question: the question's answer quits through 269.
    int16_t RequestQuit() override;
    // A picture file to show: read into a new page (slide 0) that becomes
    // current and shows on the canvas. 1, reported, when it cannot be read.
    int16_t OpenFile(const fileSpec& file) override;
    // The current picture printed through the print dialog: one page that
    // names the picture. 0 when printed; 1 when there is nothing to print,
    // the dialog was cancelled or the print failed.
    int16_t Print() override;
    // File > Page Setup…: the run's page format.
    int16_t PageSetup() override;
    // The system services have no counterpart here: never handled.
    plat::OSStatus HandleCarbonEvent(plat::CarbonEvent& event) override;
    // Menu commands are disabled while the warning dialog is open.
    int16_t UpdateCommandStatus(const plat::HICommand& command) override;
    int16_t ReservedHook() override { return 0; }

    // ---- the input part: taken only in play and in sound mode ----
    int16_t MouseDown(int16_t button, int32_t point, int16_t doubleClick,
                      int32_t tripleClick) override;
    int16_t MouseUp(int16_t, int32_t) override { return 0; }

    // ---- what the main window, the panels and the help see ----
    bool IsCanvasEngaged() override;
    int16_t CanvasMouseDown(int16_t button, int32_t point, int16_t doubleClick,
                            int32_t tripleClick) override;
    bool IsBusy() override;
    bool IsExclusive() override { return mPlayMode || mSoundMode; }
    bool HasInteraction() override { return false; }
    void ResetInteraction() override {}
    void ReleasePressedButton() override;
    void PrepareForDialog() override { EndObjectEditing(); }
    void CanvasIdle() override;
    RHotSpotList* CurrentPanelHotSpotList() override { return GetHotSpotList(); }
    RToolPanelKind CurrentToolPanelKind() override;
    // The eraser panel shows and takes the child's presses (the bubble
    // mode disables it).
    bool IsEraserOptionSet() override;
    bool IsToolInUse() override;
    bool IsCoachingBusy() override;
    std::unique_ptr<RFrameMaker> NewFrameMaker(CListener* owner, RHotSpotList* hotSpots) override {
        return MakeFrameMaker(owner, FrameMakerOwnerOf(this, owner), hotSpots,
                              std::make_unique<REaselFrameHost>(this, hotSpots));
    }
    CListener* MessageTarget() override { return this; }
    void TellToolManager(uint32_t message) override;

    // ---- operations ----
    // Ends what is in progress on the page: play mode stops (and nothing
    // else happens); a sound panel's preview sound goes.
    void EndObjectEditing();
    // The panel's object frames closed (its frame maker deleted): 1 when it
    // had them, then ReopenCurrentPanel makes them again; 0 without a panel.
    int16_t CloseCurrentPanel();
    void ReopenCurrentPanel();
    // The current panel's frames made afresh (an undo added or removed an
    // object): when it has a frame maker, or the last close took its maker
    // away; a panel that shows no frames stays without.
    void RefreshCurrentPanel();
    // Saves the current page in place, with the check for a file changed
    // on disk; 0 without a page, else the failure, reported.
    int32_t SaveCurrentPage();
    // The question about a modified picture ("SaveChangesPrompt"): 1 stop
    // (cancelled, or the save failed), 0 go on.
    int16_t ConfirmSaveChanges();
    // Before the program ends without a question: what the child was doing
    // ends (a recording is finished, object editing and the tool's
    // interaction end) and the work is kept (REaselPictures::KeepForQuit).
    // 0 when all was kept, else the failure.
    int32_t KeepWorkForQuit();
    // A tool becomes the current one as a panel makes it: bound to the
    // canvas port and rectangle and handed to the tool manager ("born",
    // "acct", and "chng" with the size selector). The easel keeps it until
    // the next tool button.
    void UseTool(std::unique_ptr<RTool> tool, float sizeSelector);

    // The bubble mode: 2 with the undo switch turns undo recording off, 0
    // and 1 turn it on.
    bool IsBubbleModeOff() const { return mBubbleMode == 0; }
    void SetBubbleMode(int16_t mode, bool undoSwitch);
    int16_t BubbleMode() const { return mBubbleMode; }
    // The page-number text "NumberOfPagesFormat" of the numbers, drawn;
    // a count of 0 (no slide show) reads page 1 of 1.
    void UpdatePageNumber(uint16_t number, uint16_t count);
    const std::string& PageNumberText() const { return mPageNumberText; }
    // The play and stop buttons: 1 playable, 2 stop shown, else dimmed play.
    void ShowPlayButton(int16_t kind);

    // Whether an object of the content type may go on the current page:
    // 1, or 0 when a page-object limit is reached (the child is told).
    int16_t CanAddPageObject(uint32_t type);
    // After a change to what the page holds (280): the menu entries that
    // act on objects follow the page's objects and the current panel, and
    // the play button the playable count.
    void UpdateEditState();
    const RPageObjectLimits& PageObjectLimits() const { return mLimits; }
    const REditState& EditState() const { return mEditState; }

    // ---- tool panels, pickers and the bubble clean-up (REasel_Panels.cpp) ----
    // SwitchToolPanel's codes: select the tool, re-create the remembered
    // tool's panel, only refresh.
    static constexpr int16_t kSelectToolPanel = 2341;
    static constexpr int16_t kRecreateToolPanel = 2342;
    static constexpr int16_t kRefreshToolPanel = 2343;
    // What the panels, pickers and the bubble button are told or tell.
    static constexpr uint32_t kMsgLibraryOpen = 5568;     // data: the path
    static constexpr uint32_t kMsgLibrarySwitch = 5571;   // 0 before, 1 after
    static constexpr uint32_t kMsgPanelTexture = 1469;    // to the panel
    static constexpr uint32_t kMsgBubbleDrawn = 8201;     // the bubble button
    static constexpr uint32_t kMsgBubbleStart = 266;
    static constexpr uint32_t kMsgBubbleEnd = 1333;
    static constexpr uint32_t kMsgToolsOn = 298;
    static constexpr uint32_t kMsgSprayValue = fourCC("scht");
    static constexpr uint32_t kMsgOpenColorPicker = 295; // the swatch's click
    static constexpr uint32_t kMsgHoverColorPicker = 293; // its hover (value 1)
    static constexpr uint32_t kPasteCommand = fourCC("past");
    // The buttons (by their first image), images and pictures used here.
    static constexpr int16_t kSwatchImage = 1092;
    static constexpr int16_t kSmallSwatchImage = 1501;
    static constexpr int16_t kSmallColourSpotImage = 1502;
    static constexpr int16_t kBubbleAnimation = 3900;
    static constexpr int16_t kHelpScreen = 777;
    // The bubble modes.
    static constexpr int16_t kBubbleModeOff = 0;
    static constexpr int16_t kBubbleModeOn = 2;

    void SwitchToolPanel(uint16_t tool, int16_t code);
    // Deletes the current panel and makes the panel of a tool button.
    void CreateToolPanel(uint16_t tool);
    // The colour picker of the mode (at open and when small-kids mode
    // changes), with its hot spot and the swatch.
    void CreateColorPicker();
    void OpenColorPicker();
    void CloseColorPicker();
    // The canvas's hot spot on or off (off while a save runs).
    void SetCanvasHotSpot(bool active);
    void OpenTexturePicker();
    void CloseTexturePicker();
    // The colour hot spot: active or not (290/291, "RCPE", "TECP"/"TDCP"),
    // and the enabled flag that "RCPE" follows.
    void SetColorHotSpotActive(bool active);
    void SetColorHotSpotEnabled(bool enabled);
    bool IsColorHotSpotEnabled() const;
    // A colour chosen in the picker (17646/17647): the cursor colour.
    void ColorChosen(uint32_t colour);
    // 17645: the current panel no longer hears the colour picker.
    void DetachPanelFromColorPicker();
    // Open's set-up of the bubble button (1089) with the idle callback.
    void SetUpBubbleButton();
    // 8201 from the bubble button, 266 start, 1333 end of the clean-up.
    void BubbleButtonChanged(int16_t value);
    void StartBubbleCleanup();
    void EndBubbleCleanup();
    // The bubble cleaner exists and is busy: every message is ignored.
    bool IsBubbleCleanerBusy() const;
    // The bubble button is pressed (released by a quit).
    bool IsBubbleButtonPressed() const;
    void ReleaseBubbleButton();
    // The current panel of the selected tool button, or none.
    RPanel* GetCurrentPanel() const;
    bool IsBubbleActive() const { return mBubbleActive; }
    RColorPicker* GetColorPicker() const { return mColorPicker.get(); }
    RTexturePicker* GetTexturePicker() const { return mTexturePicker.get(); }
    RHotSpotItem* ColorHotSpot() const { return mColorHotSpot; }
    dcColor CursorColor() const { return mCursorColor; }
    // Where the swatch shows the current colour.
    const dcRect& SwatchRect() const { return mSwatchRect; }
    // A colour was chosen in the picker since the easel opened.
    bool HasChosenColor() const { return mColorChosen; }
    // The library manager the library panels look in (tests: one of their
    // own); made at open over the folder layout.
    void UseLibraryManager(std::unique_ptr<RLibraryMgr> libraries);
    // The tool of the last switch with code 2341 (program-wide).
    static uint16_t RememberedTool();
    // The panel, the pickers, the swatch and the cleaner go (before the
    // canvas does).
    void DeletePanelsAndPickers();
    // The bubble button's sprite re-placed in the stage order, before or
    // after a stage object: before the front end to come to the front (the
    // clean-up, 294), after the back end to go to the back (play).
    static constexpr int16_t kStageFront = 1;
    static constexpr int16_t kStageBack = 10;
    void PlaceBubbleSprite(bool inFront, int16_t stageObject);
    // Printing with the panel's frames out of the way: a cut-and-move
    // panel's selection is handed back (6644), the frame under edit is
    // ended, the pickers and frames close, the picture prints, and the
    // frames and the edit come back. 1.
    int16_t PrintWithFramesClosed();
    // The edited object frame of the current panel's frame maker hears the
    // message (304 and 305: play and pause).
    void TellEditedFrame(uint32_t message);
    // What the pickers ask of the easel.
    bool HasCurrentPanel() override { return GetCurrentPanel() != nullptr; }
    bool IsToolActive() override;
    void StopCurrentTool() override;

  private:
    // ---- tool panels, pickers and the bubble clean-up (REasel_Panels.cpp) ----
    void SetPanelHelpIds(uint16_t tool);
    bool OpenLibraryPanel(RPanel& panel, uint16_t tool, uint32_t type);
    void TellPanel(uint32_t id, int16_t value, void* data = nullptr);
    void PlaceColorHotSpot(int16_t image, bool small);
    void PlaceSwatch(int16_t image, bool small);
    RButton* FindScreenButton(int16_t id) const;
    RLibraryMgr* Libraries();
    bool IsSelectedAnimationPlaying() const;
    void SetMenuCommandEnabled(uint32_t command, bool enabled);
    void RestoreBubbleSprite();
    static void BubbleIdleEvent(vObject* sprite, int16_t code);
    static void BubbleCleanupEvent(vObject* sprite, int16_t code);
    static void DrawSwatch(vObject* sprite);

    // A stage object and a bitmap the easel owns.
    struct OwnedSprite {
        int16_t id = 0;
        ~OwnedSprite();
    };
    struct BitmapDeleter {
        void operator()(void* bitmap) const;
    };
    using OwnedBitmap = std::unique_ptr<void, BitmapDeleter>;

    std::unique_ptr<RPanel> mCurrentPanel;
    // The panel whose frames the last CloseCurrentPanel took away (compared,
    // never used), until they are made again.
    const RPanel* mFramesClosedPanel = nullptr;
    // The content type the current library panel was given.
    uint32_t mPanelContentType = 0;
    std::unique_ptr<RColorPicker> mColorPicker;
    std::unique_ptr<RTexturePicker> mTexturePicker;
    std::unique_ptr<RBubbleCleaner> mBubbleCleaner;
    RHotSpotItem* mColorHotSpot = nullptr;
    OwnedSprite mSwatchSprite;
    dcRect mSwatchRect{};
    OwnedBitmap mSwatchPictures[2];
    bool mSwatchPicturesLoaded = false;
    const void* mSwatchPicture = nullptr;
    dcColor mCursorColor = 0;
    bool mColorChosen = false;
    bool mColorHotSpotEnabled = true;
    bool mBubbleActive = false;
    bool mBubbleAnimationLoaded = false;
    voEventFn mSavedBubbleCallback = nullptr;
    void* mSavedBubbleOwner = nullptr;
    // Gives the bubble button's sprite back its own callback and owner as
    // the easel goes, so that no callback of the easel's outlives it.
    struct BubbleSpriteKeeper {
        REasel* easel;
        ~BubbleSpriteKeeper();
    } mBubbleSpriteKeeper{this};

  public:
    RCanvas* GetCanvas() const { return mCanvas.get(); }
    // The art libraries' manager, made at open; none without a folder
    // layout.
    RLibraryMgr* GetLibraryManager() const { return mLibraries.get(); }
    // The canvas's tool manager; none before Open.
    RToolMgr* GetToolManager() const;
    uint16_t CurrentTool() const { return mCurrentTool; }
    RStandInToolPanel* CurrentPanel() const { return mPanel.get(); }

    // The pictures' operations of the messages (save, open, the slide
    // show); the program's own unless replaced (tests: a recording double).
    void SetPictureOperations(REaselPictures* pictures);
    REaselPictures& Pictures() const { return *mPictures; }

    // ---- states, for the pictures' operations and the tests ----
    bool IsPlayMode() const { return mPlayMode; }
    bool IsSoundMode() const { return mSoundMode; }
    bool UndoToggle() const { return mUndoToggle; }
    bool HasWarningDialog() const { return mWarning != nullptr; }
    int16_t TextureIndex() const { return mTextureIndex; }
    // The picture the texture button shows ('tBMP' of the texture index's
    // entry), loaded once per entry; none outside the list or when missing.
    const void* TexturePicture();
    const std::vector<int16_t>& TextureList() const { return mTextures; }
    int16_t UndoCharacterSprite() const { return mUndoCharacter; }
    const dcRect& PageNumberRect() const { return mPageNumberRect; }
    // The button whose normal image is the id, or none.
    RButton* ButtonByImage(int16_t imageId) const;

    // The program-wide save-prompt flag: set when a picture is opened
    // through the open dialog and by the save-first answer of the quit
    // question, cleared by the don't-save answers.
    static bool SavePromptFlag();
    static void SetSavePromptFlag(bool on);

    // The texture list of the screen's layout: the entries of image 1121's
    // frame record (ids masked with 0x0FFF), or 217 to 237 when the script
    // is missing or has no frame record before the end or a broken record.
    static std::vector<int16_t> ReadTextureList(uint8_t* script, uint32_t size);

  private:
    // ---- the message groups (REasel_Messages.cpp) ----
    bool ToolAndPickerMessage(RMessage& message, int value);
    bool PlayUndoHelpMessage(RMessage& message, int value);
    bool PictureMessage(RMessage& message, int value);
    bool LeavingMessage(RMessage& message, int value);
    bool CanvasMessage(RMessage& message, int value);
    void SelectTool(uint32_t id, RMessage& message);
    void AskToSave(uint32_t request, int fromButton);
    void WarningReply(RMessage& message);
    void QuitRequested(RMessage& message, int fromButton);
    void QuitNow();
    void NewPictureCommand();
    void StartPlay();
    void StopPlay(int16_t value);
    void EndSoundMode(int button);
    void UndoCharacterPressed();
    void ShowUndoPose();
    void UpdateUndoButtons();
    void DiscardCurrentPage();
    void PopUndoManager();
    void OpenWarning(int16_t warningId, uint32_t reply);
    void RetireWarning();
    // Sound-panel deferral: true when the sound panel took the message.
    bool DeferredToSoundPanel(RMessage& message);
    void ToCanvas(uint32_t id, void* data, int16_t value, int button);
    void ToCanvas(RMessage& message, int button);
    void Post(uint32_t id, void* data, int16_t value);
    void TellApplication(uint32_t id, void* data, int16_t value);
    void CurrentToolBeforeStroke();
    // Buttons with nothing behind them yet take no click and look dimmed:
    // the slide show without its builder, a library button of a kind the
    // installation neither has nor comes with.
    void DimUnavailableButtons();
    void SetButtonHotSpot(int16_t imageId, bool active);
    void SendButtonEvent(int16_t imageId, int16_t event);
    // A cut-and-move panel drops its pending cut shape.
    void CancelPendingCutShape();

    // ---- open's steps ----
    void MakeUndoCharacter();
    void ReadTextures();
    void DrawPageNumber();
    static void drawPageNumberSprite(vObject* sprite);
    static void drawTextureSprite(vObject* sprite);

    // The current page is there and modified.
    bool IsPageModified() const;
    void ShowCurrentPage();

    std::unique_ptr<RCanvas> mCanvas;
    std::unique_ptr<RLibraryMgr> mLibraries;
    std::unique_ptr<RStandInToolPanel> mPanel;
    std::unique_ptr<REaselWarning> mWarning;
    // The stars twinkling round the design on a stage larger than it.
    std::unique_ptr<RStarsDraw> mStars;
    // A warning dialog whose reply came while it was still asking: it goes
    // once its question has returned.
    std::unique_ptr<REaselWarning> mRetiredWarning;
    REaselPictures* mPictures;
    uint16_t mCurrentTool = 0;
    bool mListening = false;
    bool mOpened = false;
    // The warning dialog is asking its question (its reply may come before
    // it returns).
    bool mAsking = false;
    bool mPlayMode = false;
    bool mSoundMode = false;
    bool mUndoToggle = false;
    int16_t mBubbleMode = 2;
    int16_t mPlayIndex = -1;
    int16_t mStopIndex = -1;
    int16_t mTextureIndex = 0;
    int16_t mModuleAnimation = 0;
    int16_t mUndoCharacter = 0;
    RHotSpotItem* mUndoItem = nullptr;
    std::vector<int16_t> mTextures;
    OwnedBitmap mTexturePicture;
    int16_t mTexturePictureId = 0;
    std::string mPageNumberText;
    dcRect mPageNumberRect{};
    RPageObjectLimits mLimits;
    REditState mEditState;
};

// Called at the end of every easel's Open (end-to-end tests only: it hands
// the tool manager a tool of the test's own); answers the previous hook.
using REaselOpenHook = std::function<void(REasel& easel)>;
REaselOpenHook SetEaselOpenHook(REaselOpenHook hook);

// The mean of the document-to-screen transform's horizontal and vertical
// scale: the tools' display scale.
float GetCanvasDisplayScale();

} // namespace Pictorion
