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

#include <array>
#include <cstdint>
#include <memory>

namespace Pictorion {

class RPageObject;
class RStandInToolPanel;
class RText;
class RTextEditFrame;
class RTextPageObject;
class RToolMgr;
class RFontPopup;

class RTextPanel : public RPanel, public ClipNode {
  public:
    static constexpr uint32_t kSenderId = fourCC("TEXT");
    // The content file that holds the panel's pictures and buttons.
    static constexpr const char* kContent = "ToolPanels";
    // The strip's animation (its first image is the card) and its images.
    static constexpr int16_t kAnimation = 18034;
    static constexpr int16_t kImageCount = 207;
    // Among the stage's back objects, like the buttons made after it: so
    // behind them.
    static constexpr uint32_t kCardFlags = 0x808000;
    static constexpr int16_t kButtonSet = 9383;
    // The buttons' normal images, by which the panel finds them.
    static constexpr int16_t kBoldButton = 18110;
    static constexpr int16_t kItalicButton = 18113;
    static constexpr int16_t kUnderlineButton = 18116;
    static constexpr int16_t kLeftButton = 18119;
    static constexpr int16_t kCentreButton = 18122;
    static constexpr int16_t kRightButton = 18125;
    static constexpr int16_t kReadAloudButton = 18238;
    // The messages of the buttons.
    static constexpr uint32_t kBoldMessage = 207;
    static constexpr uint32_t kItalicMessage = 208;
    static constexpr uint32_t kUnderlineMessage = 209;
    static constexpr uint32_t kLeftMessage = 204;
    static constexpr uint32_t kCentreMessage = 205;
    static constexpr uint32_t kRightMessage = 206;
    static constexpr uint32_t kReadAloudMessage = 230;
    // The easel's text command: the speech handler ended the reading.
    static constexpr uint32_t kSpeechEndedMessage = 5593;
    static constexpr uint32_t kLargerMessage = 18104;
    static constexpr uint32_t kSmallerMessage = 18107;
    static constexpr uint32_t kColourMessage = 17647;
    // The font button (its normal image and its message) and the font
    // popup's choice.
    static constexpr int16_t kFontButton = 18096;
    static constexpr uint32_t kFontMessage = 18096;
    static constexpr uint32_t kFontChosenMessage = 333;
    // The string table and key of the default text font.
    static constexpr const char* kStringTable = "TextPanel";
    static constexpr const char* kDefaultFontKey = "DefaultTextFont";
    static constexpr int16_t kStartSize = 36;
    // New texts keep this far inside the canvas's right and bottom edges.
    static constexpr int16_t kCanvasMargin = 27;
    // How far from a corner of the edited text a press is its frame's
    // handle's.
    static constexpr int16_t kHandleReach = 6;
    // The narrowest new text.
    static constexpr int16_t kMinimumWidth = 40;
    // The sizes larger and smaller step through.
    static constexpr std::array<uint16_t, 23> kSizes = {7,  9,   10,  12,  14,  16,  18,  20,
                                                        22, 24,  28,  32,  36,  48,  72,  96,
                                                        120, 144, 168, 192, 240, 288, 336};

    // The open panel, none while no text panel is open.
    static RTextPanel* Current();
    // The size after `size` in the list (larger) or before it; `size` itself
    // at either end.
    static uint16_t NextSize(uint16_t size, bool larger);

    RTextPanel(IEaselView* easel, RToolMgr* manager);
    ~RTextPanel() override;

    // The strip and its buttons, the frames of the page's texts, the text
    // tool handed over, and the panel's input.
    int16_t Open() override;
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
    // A new text at the point, edited; none without a page or a frame maker.
    RTextPageObject* CreateTextAt(dcPoint p);
    // Bold, italic or underline (face bit 1, 2 or 4) switched over the
    // selection, larger or smaller, or the colour.
    void ToggleFace(uint8_t bit);
    void StepSize(bool larger);
    void SetColour(dcColor colour);
    // Flush left (-1), centred (0) or flush right (1): the edited text with
    // an undo step, and the texts made next.
    void SetJustification(int16_t justification);
    int16_t Justification() const { return justification_; }
    // The edited text read aloud, or the reading stopped while it runs.
    void ReadAloud();
    void StopSpeaking();
    bool Speaking() const { return speaking_; }
    // The font popup over the font button, the current font checked; a
    // pick sets the font (SetFont).
    void ShowFontMenu();
    void SetFont(uint32_t fontID, const std::string& family);
    RFontPopup* FontPopup() const { return fontPopup_.get(); }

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
    // step, else its record made from the editor.
    void endEditing();
    void edit(RTextPageObject* text);
    // One attribute over the selection with its undo step; the frame
    // follows a text that grew.
    void applyAttribute(uint16_t code, const StyleValue& value);
    void followGrowth();
    void showFaceButtons();
    void showJustificationButtons();
    void showReadAloudButton();
    // The button shown on (its selected state) or not.
    void showButtonOn(int16_t image, bool on);
    int16_t lineHeightOf(const tTextStyle& style) const;

    RToolMgr* manager_;
    tTextStyle style_;
    int16_t justification_ = kJustifyLeft;
    bool speaking_ = false;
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
    // Made on the font button's first press.
    std::unique_ptr<RFontPopup> fontPopup_;
};

} // namespace Pictorion
