#pragma once
// Pictorion::RTextPanel: the text button's panel. While it is open the
// child writes on the canvas:
//   - it hands the text tool (RText) to the tool manager and frames the
//     page's texts; a press of the tool (235) on empty canvas makes a new
//     text object there, one line high, from the point to 27 pixels inside
//     the canvas's right edge, in the panel's style (the default text font
//     at 36 points in the colour picker's colour), and edits it;
//   - a press on a text edits it (the panel takes it before the text's hot
//     spot does): a click places the caret, a double click
//     selects a word, a triple click a paragraph, a drag extends the
//     selection;
//   - it takes the keys as an input object: typed text and the editing
//     keys go to the edited text, and the Edit menu's cut, copy, paste and
//     select all reach it as a clip node for 'tTXT'; when the text grew,
//     its frame follows;
//   - its strip's buttons make the selection bold, italic or underlined
//     (207-209, or Command-B, I, U) and larger or smaller (18104, 18107)
//     through the size list, and a colour chosen in the picker (17647)
//     colours it, each with its undo step; with only a caret the next typed
//     characters take the style;
//   - its font button (18096) pops up the font menu, each font's name
//     drawn in that font; a pick (333) sets the font the same way;
//   - its justification buttons (204-206) set the edited text flush left,
//     centred or flush right, with an undo step; new texts take the choice;
//   - its read-aloud button (230) reads the edited text with the program's
//     voice, shown pressed while it reads; a second press, a press on the
//     canvas or the end of the speech (the easel's 5593) stops it;
//   - Command with the arrows moves to the line's or the text's ends.
// When it closes the edit ends; a new text left empty goes without an undo
// step.

#include "documents/undo/UndoRecord.h"
#include "documents/clipboard/ClipNode.h"
#include "interface/panels/RPanel.h"
#include "text/editor/Editor.h"
#include "text/fonts/FontMenuLoader.h"
#include "panels/PronounceDlgMaker.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class vObject;

namespace Pictorion {

class RPageObject;
class RStandInToolPanel;
class RText;
class RTextEditFrame;
class RTextPageObject;
class RToolMgr;
class RFontPopup;
class RTextPopup;
class UndoManager;
class RButton;

class RTextPanel : public RPanel, public ClipNode {
  public:
    static constexpr uint32_t kSenderId = fourCC("TEXT");
    // The content file that holds the panel's pictures and buttons.
    static constexpr const char* kContent = "ToolPanels";
    // The strip's animation (its first image is the card) and its images.
    static constexpr int16_t kAnimation = 18034;
    static constexpr int16_t kImageCount = 220;
    // Among the stage's back objects, like the buttons made after it: so
    // behind them.
    static constexpr uint32_t kCardFlags = 0x808000;
    static constexpr int16_t kButtonSet = 9383;
    // The buttons' normal images, by which the panel finds them.
    static constexpr int16_t kFontButton = 18096;
    static constexpr int16_t kSizeButton = 18097;
    static constexpr int16_t kPreviousFontButton = 18098;
    static constexpr int16_t kNextFontButton = 18101;
    static constexpr int16_t kLargerButton = 18104;
    static constexpr int16_t kSmallerButton = 18107;
    static constexpr int16_t kBoldButton = 18110;
    static constexpr int16_t kItalicButton = 18113;
    static constexpr int16_t kUnderlineButton = 18116;
    static constexpr int16_t kLeftButton = 18119;
    static constexpr int16_t kCentreButton = 18122;
    static constexpr int16_t kRightButton = 18125;
    static constexpr int16_t kReadAloudButton = 18238;
    static constexpr int16_t kVoiceButton = 18241;
    static constexpr int16_t kPreviousVoiceButton = 18242;
    static constexpr int16_t kNextVoiceButton = 18245;
    static constexpr int16_t kReadSelectionButton = 18249;
    // Bold and italic are the tenth and eleventh buttons, the
    // pronunciation button the sixteenth.
    static constexpr int16_t kBoldPosition = 9;
    static constexpr int16_t kItalicPosition = 10;
    static constexpr int16_t kPronounceButtonPosition = 15;
    // The messages of the buttons, the popups and the others.
    static constexpr uint32_t kPreviousFontMessage = 200;
    static constexpr uint32_t kNextFontMessage = 201;
    static constexpr uint32_t kLargerMessage = 202;
    static constexpr uint32_t kSmallerMessage = 203;
    static constexpr uint32_t kLeftMessage = 204;
    static constexpr uint32_t kCentreMessage = 205;
    static constexpr uint32_t kRightMessage = 206;
    static constexpr uint32_t kBoldMessage = 207;
    static constexpr uint32_t kItalicMessage = 208;
    static constexpr uint32_t kUnderlineMessage = 209;
    static constexpr uint32_t kFontMessage = 210;
    static constexpr uint32_t kSizeMessage = 211;
    static constexpr uint32_t kReadAloudMessage = 230;
    static constexpr uint32_t kVoiceMessage = 231;
    static constexpr uint32_t kReadSelectionMessage = 232;
    static constexpr uint32_t kPreviousVoiceMessage = 236;
    static constexpr uint32_t kNextVoiceMessage = 237;
    static constexpr uint32_t kPronounceClosedMessage = 248;
    static constexpr uint32_t kPronounceReadMessage = 249;
    static constexpr uint32_t kPronounceReadingEndedMessage = 250;
    static constexpr uint32_t kPronounceReadAsWrittenMessage = 251;
    static constexpr uint32_t kPronounceStopMessage = 252;
    static constexpr uint32_t kHasTextMessage = 253;
    static constexpr uint32_t kFontChosenMessage = 333;
    static constexpr uint32_t kSizeChosenMessage = 334;
    static constexpr uint32_t kVoiceChosenMessage = 335;
    static constexpr uint32_t kSpellingMessage = 6621;
    static constexpr uint32_t kPronounceMessage = 6622;
    static constexpr uint32_t kColourMessage = 17647;
    static constexpr uint32_t kSetCanvasCursorMessage = 6619;
    // The easel's: help mode ends (1257) or begins (1258), its objects'
    // flattening (1600 the edited one, 1601 every one of some kinds), the
    // preferences window closed (5592), and an empty edited text to go
    // (266, value: with a puff).
    static constexpr uint32_t kHelpEndsMessage = 1257;
    static constexpr uint32_t kHelpBeginsMessage = 1258;
    static constexpr uint32_t kFlattenEditedMessage = 1600;
    static constexpr uint32_t kFlattenKindsMessage = 1601;
    static constexpr uint32_t kPreferencesClosedMessage = 5592;
    static constexpr uint32_t kRemoveEmptyTextMessage = 266;
    // The text engine's first step of an empty text (data: the record).
    static constexpr uint32_t kFirstTextStepMessage = 30100;
    // The easel's text command: the speech handler ended the reading.
    static constexpr uint32_t kSpeechEndedMessage = 5593;
    // Voice index that greys both voice arrows (no speech offered).
    static constexpr int16_t kNoVoices = -128;
    // The string table and keys of the default text font and the voices'
    // names.
    static constexpr const char* kStringTable = "TextPanel";
    static constexpr const char* kDefaultFontKey = "DefaultTextFont";
    static constexpr const char* kVoiceNameKey = "VoiceName";
    // New texts' size when the user has no default size.
    static constexpr int16_t kFallbackSize = 48;
    // The size when the user's default size reads 0.
    static constexpr int16_t kZeroSizeDefault = 14;
    // New texts keep this far inside the canvas (27 at the sides and the
    // bottom, 37 below the top).
    static constexpr int16_t kCanvasMargin = 27;
    static constexpr int16_t kCanvasTopMargin = 37;
    // How far from a corner of the edited text a press is its frame's
    // handle's.
    static constexpr int16_t kHandleReach = 6;
    // The sizes of the size list.
    static constexpr std::array<uint16_t, 23> kSizes = {7,  9,   10,  12,  14,  16,  18,  20,
                                                        22, 24,  28,  32,  36,  48,  72,  96,
                                                        120, 144, 168, 192, 240, 288, 336};
    // The panel's settings: 22 values under "TextPanel" in the user's
    // preferences.
    struct tTextPanelSaveData {
        int16_t voiceIndex = -1; // negative: no record stored
        char fontName[32] = {};
        int16_t fontSize = 0;
        int16_t face = 0;
        int16_t colorLow = 0, colorHigh = 0;
        int16_t justification = -1;
    };
    static constexpr size_t kSaveValueCount = 22;
    // The record as its 22 values and back.
    static std::array<int16_t, kSaveValueCount> PackSaveData(const tTextPanelSaveData& data);
    static tTextPanelSaveData UnpackSaveData(const std::array<int16_t, kSaveValueCount>& values);
    // The first list entry equal to the size; 3 (12 points) when none is.
    static int16_t SizeIndexOf(int32_t size);

    // The open panel, none while no text panel is open.
    static RTextPanel* Current();

    RTextPanel(IEaselView* easel, RToolMgr* manager);
    ~RTextPanel() override;

    // The strip and its buttons, the displays and their lists, the frames
    // of the page's texts, the text tool handed over, and the panel's
    // input.
    int16_t Open() override;
    // The frame maker over the page's texts only (again after an undone
    // or redone page step): a selected text is edited, its caret at the
    // start, and the panel takes the keys before the maker.
    void CreateFrameMaker() override;
    int16_t SaveSettings() override;
    int16_t RestoreSettings() override;
    // The easel's text command (5593): the reading ended.
    int16_t TextCommand(RMessage& message) override;
    void ListenToMessage(RMessage& message, int value) override;
    RToolPanelKind Kind() const override { return RToolPanelKind::Text; }

    // ---- input ----
    // A press on a text places the caret there (a double click selects a
    // word, a triple click a paragraph); elsewhere the clicks are kept for
    // the tool's press message that follows.
    int16_t MouseDown(int16_t button, int32_t point, int16_t doubleClick,
                      int32_t tripleClick) override;
    int16_t MouseUp(int16_t button, int32_t point) override;
    int16_t MouseMoved(int16_t part, int32_t point) override;
    int16_t KeyDown(wkxKeyWord key) override;
    int16_t TextInput(int8_t character, const uint16_t* text, uint8_t count) override;
    void Idle(uint32_t now) override;
    // Leaving the window stops the reading; coming back wakes the edited
    // text's caret and the controls follow it.
    void Activate(int16_t active) override;

    // ---- the clip node ----
    void Copy() override;
    void Cut() override;
    void Paste() override;
    int16_t CanPaste() override;
    void SelectAll() override;

    // ---- what the panel does ----
    // The text tool's press at a stage point: the text there is edited with
    // the remembered clicks, else a new text is made there.
    void PressAt(dcPoint p);
    // A new text at the point, edited, in the panel's style: its size the
    // largest from the current one down that fits the canvas's height, its
    // width 25 half characters, kept inside the canvas; none without a
    // page or a frame maker.
    RTextPageObject* CreateTextObjectAt(dcPoint p);
    // Removes the edited text (with a puff); with an undo step unless told.
    void RemoveTextObject(bool noUndoStep, bool puff);
    // The panel's choices handed to the edited text: the pending attribute
    // (or the whole style of a plain text) with an undo step; a change the
    // text refuses puts the last applied style back. 0 when applied, 1
    // when nothing was.
    int16_t ApplyTextSettings(bool styleUndo, bool undo);
    // The controls follow a style (mixed fonts: an empty name; mixed sizes:
    // 0) and justification; with apply, it is handed to the edited text.
    void TakeStyle(const tTextStyle& style, int16_t justification, bool apply);
    // The controls follow the edited text's selection.
    void RefreshFromEditor();
    // When editing of an object begins: the panel takes its style; with
    // none edited, the defaults.
    void SyncToTextObject();
    // The user's default font and size ("Default Font Name", "Default
    // Font Size"), else the default text font at 48 points; with keepStyle
    // the face, colour and justification stay.
    void ApplyDefaults(bool keepStyle);
    // The arrows of the fonts (kind 0), sizes (1) or voices (2) greyed at
    // the ends of their list and for a mixed (-1) index.
    void UpdateArrowButtons(int16_t index, int16_t kind);
    // Bold and italic greyed and taken off for a font without those faces.
    void UpdateFaceButtons(bool apply);
    // The voice display and its arrows follow whether speech is offered.
    void UpdateSpeechButtons();
    // Bold, italic or underline (face bit 1, 2 or 4) switched, the size
    // list stepped, the font list stepped, or the colour.
    void ToggleFace(uint8_t bit);
    void StepSize(bool larger);
    void StepFont(int16_t by);
    void StepVoice(int16_t by);
    void ChooseFont(int16_t index);
    void ChooseSize(int16_t index);
    void ChooseVoice(int16_t index);
    void SetColour(dcColor colour);
    // Flush left (-1), centred (0) or flush right (1): the edited text with
    // an undo step, and the texts made next.
    void SetJustification(int16_t justification);
    int16_t Justification() const { return justification_; }
    // Reading aloud: the whole edited text, or its selection; a second
    // press stops it.
    void ReadAloud();
    void ReadSelection();
    void Speak(const char* text, int32_t length, bool asWritten, bool utf8);
    void StopSpeaking();
    bool Speaking() const { return speaking_; }
    // The canvas's cursor: the text tool's (1), reading aloud (2), else the
    // canvas's own (0).
    void SetCanvasCursor(int16_t kind);
    // The popups over the displays.
    void ShowFontMenu();
    // The loader drops a font its image tool failed on, and its menu with it,
    // also after the panel took its list: the list follows, keeping the
    // current font by name, so a menu choice names the font it shows.
    void FollowLoadersFonts();
    void ShowSizeList();
    void ShowVoiceList();
    RFontPopup* FontPopup() const { return fontPopup_.get(); }
    RTextPopup* SizePopup() const { return sizePopup_.get(); }
    RTextPopup* VoicePopup() const { return voicePopup_.get(); }
    int16_t FontIndex() const { return fontIndex_; }
    int16_t SizeIndex() const { return sizeIndex_; }
    int16_t VoiceIndex() const { return voiceIndex_; }
    const tTextPanelSaveData& SaveData() const { return saveData_; }
    // The voices' names as the voice display shows them.
    std::vector<tString> VoiceNames() const;
    // The font list's entry for a name (exact: the name itself, without
    // regard to case); the default text font's, else 0.
    int16_t FindFontIndex(const char* name, bool* exact) const;
    // The font list as the text engine reads it: the font id of a name
    // (the system font's when the list lacks it), the name and index of a
    // font id (0; -1 when none is listed, the loader's status while it has
    // no list), and a listed font's id set.
    uint32_t FontIdForName(const char* name, int16_t* index) const;
    int32_t FindFontById(uint32_t fontId, std::string* name, int16_t* index) const;
    void SetFontIdAt(int16_t index, uint32_t fontId);
    // Stores the edited text's words and style in its object; 0 when it
    // was empty and went, else 1.
    int16_t CommitTextObject();

    // ---- the spelling walk ----
    // Checks the page's texts one after another in the spelling dialog.
    void CheckSpelling();
    // The dialog's callbacks: the replacement put into the checked text
    // (0 accepted, -1 refused or nothing to change), the word shown
    // selected, and the next text.
    int32_t SpellingChange(const std::u16string& newText, const std::u16string& replacement,
                           int32_t position, int32_t length);
    void SpellingShowWord(int32_t position, int32_t length);
    bool SpellingNextText(std::u16string* text);

    // ---- the pronunciation dialog ----
    // Opens it unless it is open; none is made until a maker is installed.
    void OpenPronounceDialog();
    IPronounceDlg* PronounceDialog() const { return pronounceDlg_.get(); }

    // The style the panel gives new texts and the next typed characters.
    const tTextStyle& Style() const { return style_; }
    RTextPageObject* EditedText() const;
    Editor* EditedEditor() const;
    RTextPageObject* NewText() const { return newText_; }
    // The first typing step of the edited text while it was empty: for a
    // text placed here, one step with its placing, so that an undo takes
    // the new text away with all its typing.
    void TakeFirstTextStep(std::unique_ptr<UndoRecord> typing);
    // The text's frame goes (the text is taken off the page).
    void LetGoOf(RTextPageObject* text);
    RText* TextTool() const { return tool_; }

  private:
    RTextEditFrame* editFrame() const;
    RTextPageObject* textAt(dcPoint p) const;
    // The edited text let go: an empty new one removed without an undo
    // step, else its record made from the editor. Let go by a press
    // elsewhere, a text emptied by the child goes with a puff as one undo
    // step that brings it back with its words; true when it went so.
    bool endEditing(bool byPress = false);
    void edit(RTextPageObject* text);
    // The pending attribute for the next ApplyTextSettings.
    void setPending(uint16_t code, const StyleValue& value);
    void followGrowth();
    void showFaceButtons();
    void showJustificationButtons();
    void showReadAloudButton();
    void redrawDisplays();
    void setUpPopups();
    RButton* buttonAt(int16_t image) const;
    // The button shown on (its selected state) or not.
    void showButtonOn(int16_t image, bool on);
    void setArrowEnabled(int16_t image, bool on);
    int16_t lineHeightOf(const tTextStyle& style, int16_t* widest = nullptr) const;
    bool speechOffered() const;
    RTextPageObject* nextTextForSpelling();
    void helpBegins();
    void helpEnds();
    void flatten(RMessage& message, int value);
    void editTextObject(RTextPageObject* text);
    static void drawFontName(vObject* sprite);
    static void drawSizeText(vObject* sprite);
    static void drawVoiceName(vObject* sprite);

    RToolMgr* manager_;
    tTextStyle style_;
    tTextPanelSaveData saveData_;
    int16_t fontIndex_ = 1;
    int16_t sizeIndex_ = 4;
    int16_t voiceIndex_ = 0;
    int16_t justification_ = kJustifyLeft;
    std::vector<FontRecord> fonts_;
    std::vector<tString> sizeTexts_;
    // The greyed images of the arrows, by their normal image.
    std::vector<std::pair<int16_t, int16_t>> disabledImages_;
    // The one pending attribute (code 0: none).
    uint16_t pendingCode_ = 0;
    StyleValue pendingValue_{};
    bool speaking_ = false;
    bool placing_ = false;
    // The undo manager the panel hears, and an undo or redo under way.
    UndoManager* undo_ = nullptr;
    bool stepping_ = false;
    // The tool's holder hands it to the manager and takes it back.
    std::unique_ptr<RStandInToolPanel> toolHolder_;
    RText* tool_ = nullptr;
    RTextPageObject* newText_ = nullptr;
    // The new text's placing is on the undo stack: it stays on the page.
    bool newTextRecorded_ = false;
    int16_t card_ = 0;
    int16_t animationLoaded_ = 0;
    int16_t doubleClick_ = 0;
    int32_t tripleClick_ = 0;
    bool dragging_ = false;
    // The character the last key inserted, which its text event repeats.
    uint16_t keyTyped_ = 0;
    std::unique_ptr<RFontPopup> fontPopup_;
    std::unique_ptr<RTextPopup> sizePopup_;
    std::unique_ptr<RTextPopup> voicePopup_;
    std::unique_ptr<IPronounceDlg> pronounceDlg_;
    // The spelling walk's state, for one run of the dialog.
    struct SpellWalk {
        size_t next = 0;
        RTextPageObject* first = nullptr;
        RTextPageObject* current = nullptr;
        RTextPageObject* shown = nullptr;
    } spell_;
    // The text edited when help mode began, and its selection.
    RTextPageObject* helpText_ = nullptr;
    uint16_t helpSelection_[2] = {0, 0};
};

} // namespace Pictorion
