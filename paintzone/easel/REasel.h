#pragma once
// Pictorion::REasel: the paint screen, the module that is current while
// the child paints. It owns the canvas on which the current picture is
// shown and drawn and the tool panel of the selected tool button, and it
// is the paint zone's message hub: the main window's commands, its
// buttons' ids and the undo manager's notices reach its message
// operation. This is its first form: the module, the buttons of button
// record 75 (the pencil and the eraser), the canvas, a stand-in tool panel
// per tool button, saving, opening a picture file and quitting.

#include "framework/graphics/InterfaceServices.h"
#include "interface/modules/IEaselView.h"
#include "interface/modules/RModule.h"
#include "paintzone/easel/EaselEditState.h"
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

namespace Pictorion {

class RBubbleCleaner;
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
    // Messages it acts on.
    static constexpr uint32_t kMsgEraserButton = 228;
    static constexpr uint32_t kMsgPencilButton = 232;
    static constexpr uint32_t kMsgQuitButton = 267;
    static constexpr uint32_t kMsgQuit = 268;
    static constexpr uint32_t kMsgSave = 281;
    static constexpr uint32_t kMsgSaveCommand = 6604;
    static constexpr uint32_t kMsgShowPage = 6605;
    static constexpr uint32_t kMsgPrint = 6630;
    static constexpr uint32_t kMsgUndoManagerPushed = fourCC("umdb");
    static constexpr uint32_t kMsgUndoManagerGoes = fourCC("umwi");
    // The Help key: help mode starts.
    static constexpr uint32_t kMsgHelpKey = 239;
    static constexpr uint32_t kMsgHelpKeyOther = 6640;

    REasel();
    // The tool panel, the canvas, the listeners, then the module.
    ~REasel() override;

    // ---- the module ----
    void ListenToMessage(RMessage& message, int value) override;
    // Help starts with the screen and stops when it goes.
    // The module opens (content file "Easel", hot-spot list), the buttons
    // of record 75, the canvas set up and erased, the pencil selected (232),
    // the stage redrawn, the easel listening to the main window and the
    // undo manager, and the pending key and mouse events discarded. The
    // module's answer: 0, or 1 when its content file is missing.
    int16_t Open() override;
    // The current panel's hot-spot list; none: the stand-in panel has none.
    RHotSpotList* GetHotSpotList() override { return nullptr; }
    // Quits when there is no page or it is unmodified; a modified page is
    // saved in place first, and the program quits only when that save
    // succeeded. 1 when the quit was asked for.
    int16_t RequestQuit() override;
    // A picture file to show: read into a new page (slide 0) that becomes
    // current and shows on the canvas. 1, reported, when it cannot be read.
    int16_t OpenFile(const fileSpec& file) override;
    // The current picture printed through the print dialog: one page that
    // names the picture. 0 when printed; 1 when there is nothing to print,
    // the dialog was cancelled or the print failed.
    int16_t Print() override;

    // ---- the input part: the easel takes no input of its own yet ----
    int16_t MouseDown(int16_t, int32_t, int16_t, int32_t) override { return 0; }
    int16_t MouseUp(int16_t, int32_t) override { return 0; }

    // ---- what the main window and the panels see ----
    bool IsCanvasEngaged() override;
    int16_t CanvasMouseDown(int16_t button, int32_t point, int16_t doubleClick,
                            int32_t tripleClick) override;
    bool IsBusy() override { return false; }
    bool IsExclusive() override { return false; }
    bool HasInteraction() override { return false; }
    void ResetInteraction() override {}
    void ReleasePressedButton() override {}
    void PrepareForDialog() override { EndObjectEditing(); }
    RHotSpotList* CurrentPanelHotSpotList() override { return nullptr; }
    RToolPanelKind CurrentToolPanelKind() override;
    std::unique_ptr<RFrameMaker> NewFrameMaker(CListener*, RHotSpotList*) override {
        return nullptr;
    }

    // ---- operations ----
    // Nothing can be edited on the page yet.
    void EndObjectEditing() {}
    // 0: no panel has object frames yet.
    int16_t CloseCurrentPanel() { return 0; }
    // Saves the current page in place, with the check for a file changed
    // on disk; 0 without a page, else the failure, reported.
    int32_t SaveCurrentPage();
    // A tool becomes the current one as a panel makes it: bound to the
    // canvas port and rectangle and handed to the tool manager ("born",
    // "acct", and "chng" with the size selector). The easel keeps it until
    // the next tool button.
    void UseTool(std::unique_ptr<RTool> tool, float sizeSelector);

    // Whether an object of the content type may go on the current page:
    // 1, or 0 when a page-object limit is reached (the child is told).
    int16_t CanAddPageObject(uint32_t type);
    // After a change to what the page holds (280): the menu entries that
    // act on objects follow the page's objects and the current panel.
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
    static constexpr uint32_t kMsgTextureChosen = 1469;   // to the panel
    static constexpr uint32_t kMsgBubbleDrawn = 8201;     // the bubble button
    static constexpr uint32_t kMsgBubbleStart = 266;
    static constexpr uint32_t kMsgBubbleEnd = 1333;
    static constexpr uint32_t kMsgToolsOn = 298;
    static constexpr uint32_t kMsgSprayValue = fourCC("scht");
    static constexpr uint32_t kMsgOpenColorPicker = 295; // the swatch's click
    static constexpr uint32_t kMsgHoverColorPicker = 293; // its hover (value 1)
    static constexpr uint32_t kPasteCommand = fourCC("past");
    // The buttons (by their first image), images and pictures used here.
    static constexpr int16_t kBubbleButton = 1089;
    static constexpr int16_t kTextureButton = 1052;
    static constexpr int16_t kPrintButton = 1049;
    static constexpr int16_t kSwatchImage = 1092;
    static constexpr int16_t kSmallSwatchImage = 1501;
    static constexpr int16_t kSmallColourSpotImage = 1502;
    static constexpr int16_t kSwatchPicture = 7000;
    static constexpr int16_t kSmallSwatchPicture = 7001;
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
    void OpenTexturePicker();
    void CloseTexturePicker();
    // 3456/3457: the value becomes the texture index; with data the
    // texture picker closes.
    void TexturePickerReplied(const RMessage& message);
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
    // The bubble mode: with mode 2 and `undoSwitch` undo recording goes
    // off; with 0 or 1 it comes on.
    void SetBubbleMode(int16_t mode, bool undoSwitch);
    int16_t BubbleMode() const { return mBubbleMode; }
    bool IsBubbleModeOff() const { return mBubbleMode == kBubbleModeOff; }
    bool IsBubbleActive() const { return mBubbleActive; }
    // The texture button's index into the texture list.
    int16_t TextureIndex() const { return mTextureIndex; }
    RColorPicker* GetColorPicker() const { return mColorPicker.get(); }
    RTexturePicker* GetTexturePicker() const { return mTexturePicker.get(); }
    RHotSpotItem* ColorHotSpot() const { return mColorHotSpot; }
    dcColor CursorColor() const { return mCursorColor; }
    // A colour was chosen in the picker since the easel opened.
    bool HasChosenColor() const { return mColorChosen; }
    // The library manager the library panels look in; made from the
    // folder layout at first need unless one is given.
    void UseLibraryManager(std::unique_ptr<RLibraryMgr> libraries);
    // The tool of the last switch with code 2341 (program-wide).
    static uint16_t RememberedTool();
    // The panel, the pickers, the swatch and the cleaner go (before the
    // canvas does).
    void DeletePanelsAndPickers();
    // What the pickers ask of the easel.
    bool HasCurrentPanel() override { return GetCurrentPanel() != nullptr; }
    CListener* MessageTarget() override { return this; }
    void TellToolManager(uint32_t message) override;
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
    std::unique_ptr<RColorPicker> mColorPicker;
    std::unique_ptr<RTexturePicker> mTexturePicker;
    std::unique_ptr<RBubbleCleaner> mBubbleCleaner;
    std::unique_ptr<RLibraryMgr> mLibraries;
    RHotSpotItem* mColorHotSpot = nullptr;
    OwnedSprite mSwatchSprite;
    dcRect mSwatchRect{};
    OwnedBitmap mSwatchPictures[2];
    bool mSwatchPicturesLoaded = false;
    const void* mSwatchPicture = nullptr;
    dcColor mCursorColor = 0;
    bool mColorChosen = false;
    bool mColorHotSpotEnabled = true;
    int16_t mTextureIndex = 0;
    int16_t mBubbleMode = kBubbleModeOn;
    bool mBubbleActive = false;
    bool mBubbleAnimationLoaded = false;
    voEventFn mSavedBubbleCallback = nullptr;
    void* mSavedBubbleOwner = nullptr;

  public:
    RCanvas* GetCanvas() const { return mCanvas.get(); }
    // The canvas's tool manager; none before Open.
    RToolMgr* GetToolManager() const;
    uint16_t CurrentTool() const { return mCurrentTool; }
    RStandInToolPanel* CurrentPanel() const { return mPanel.get(); }

  private:
    // The tool buttons: the same id twice does nothing.
    void SelectTool(uint32_t id);
    // The current page is there and modified.
    bool IsPageModified() const;
    // The save, then the quit when allowed.
    int16_t QuitSavingFirst();
    void ShowCurrentPage();

    std::unique_ptr<RCanvas> mCanvas;
    std::unique_ptr<RStandInToolPanel> mPanel;
    uint16_t mCurrentTool = 0;
    bool mListening = false;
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
