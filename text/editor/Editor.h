#pragma once
// Pictorion::Editor, the program's one text engine: the text objects on the
// canvas, the fields of the dialogs and the one-line field voTextEdit. It
// keeps its characters in a fixed buffer of UTF-16 units, a selection and a
// caret, breaks the text into at most 128 lines inside its text rectangle
// with the metrics of every line, and draws through its own ATSUIInterface,
// which also keeps the style runs. Offsets and lengths count UTF-16 units;
// coordinates are those of the port the editor draws into.

#include "documents/pages/PageEngines.h"
#include "framework/events/CListener.h"
#include "framework/graphics/dcColor.h"
#include "framework/graphics/rects.h"
#include "framework/text/tString.h"
#include "interface/keys/EditKeyFilters.h"
#include "text/editor/ChSpAsYouType.h"
#include "text/styled/ATSUIInterface.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class vObject;

namespace Pictorion {

class UndoManager;

// The style description owners, the text panel and text objects exchange
// with an editor.
struct tTextStyle {
    char fontName[32] = {}; // zero-ended family name
    uint16_t size = 0;
    uint8_t face = 0; // 1 bold, 2 italic, 4 underline
    dcColor color = dcColorBlack;
    uint32_t fontID = 0; // 0: the name is used
};

// The one style of a field as the dialogs give it.
struct RTextStyle {
    std::string fontName; // empty: the system font
    int16_t size = 12;
    int16_t face = 0; // 1 bold, 2 italic, 4 underline
    dcColor color = dcColorBlack;
};

// The one converter between the three descriptions.
tTextStyle ToTextStyle(const RTextStyle& s);
tTextStyle ToTextStyle(const RTextObjectStyle& s);
RTextObjectStyle ToObjectStyle(const tTextStyle& s);

// Attribute codes of SetStyleAttributes.
enum : uint16_t {
    kStyleBoldCode = 1,
    kStyleItalicCode = 2,
    kStyleUnderlineCode = 3,
    kStyleFontNameCode = 4,
    kStyleFontIdCode = 5,
    kStyleSizeCode = 6,
    kStyleColorCode = 7,
};

// One value of SetStyleAttributes: bytes for codes 1-3 (on), the name for 4,
// fontId for 5, size for 6, rgb for 7.
struct StyleValue {
    uint8_t on = 0;
    const char* name = nullptr;
    uint32_t fontId = 0;
    uint16_t size = 0;
    uint16_t rgb[3] = {};
};

// The key filter of decimal-number fields: the digits and a full stop.
// An editor holding it also keeps its value from 0 to 99.9.
int16_t DecimalNumberKeyFilter(plat::EditTextControl* control, uint16_t keyCode, char16_t* c,
                               uint32_t modifiers);

class Editor : public CListener, public RPageTextEditor, public RTextFrameEditor {
  public:
    static constexpr uint16_t kBufferSize = 32000;
    static constexpr uint16_t kMaxLineCount = 128;
    static constexpr uint16_t kNoLine = 0xFFFF;
    static constexpr dcPoint kNoPosition{-1, -1};
    // The blink interval of the caret, in milliseconds.
    static constexpr uint32_t kBlinkInterval = 600;
    // The automatic scrolling of a one-line field, in milliseconds.
    static constexpr uint32_t kAutoScrollPeriod = 1000 / 6;
    // The background of near-white text.
    static constexpr uint8_t kDarkBack[3] = {97, 103, 107};
    // The selection of fields and dialogs.
    static constexpr uint8_t kFieldHighlight[3] = {45, 166, 245};

    using ChangeCallback = void (*)(Editor* editor, void* data);
    using RefusalSignal = void (*)();
    // Milliseconds of the framework clock; tests install their own.
    using Clock = uint32_t (*)();

    Editor(uint16_t ownerPort, uint16_t drawPort);
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;
    ~Editor() override;

    // ---- set-up ----
    // Once: the text rectangle (also the bounds), the style, at most
    // maxLines lines (1: a one-line field that scrolls) and maxLength
    // characters (0: 32000). 0; nothing and 0 when done before.
    virtual int16_t Init(const dcRect& rect, const RTextStyle& style, uint16_t maxLines,
                         uint16_t maxLength, bool redraw);
    int16_t Init(const dcRect& rect, const tTextStyle& style, uint16_t maxLines,
                 uint16_t maxLength, bool redraw);
    void Init(const dcRect& rect, const RTextObjectStyle& style, uint16_t maxLines,
              uint16_t maxLength, bool redraw) override;
    bool IsInitialised() const { return initialised; }
    void SetBoundsRect(const dcRect& r) override { boundsRect = r; }
    dcRect GetBoundsRect() const override { return boundsRect; }
    const dcRect& BoundsRect() const { return boundsRect; }
    bool SetChanged(bool value) override;
    bool Changed() const { return changed; }
    bool IsChanged() const override { return changed; }
    // Also switches spelling as you type to the program's setting.
    void SetCanvasText(bool on);
    void SetMultiStyle(bool on) override;

    // ---- text ----
    // Every edit passes here: the selection is replaced by count characters
    // (none given: the gap keeps what was there).
    void ReplaceSelection(const uint16_t* chars, uint16_t count, bool setChanged);
    uint16_t SetTextUTF8(const char* bytes, size_t count, bool redraw, bool setChanged,
                         const char* encodingName = nullptr) override;
    uint16_t SetTextUTF16(const uint16_t* chars, size_t count, bool redraw, bool setChanged);
    uint16_t SetTextString(const tString& s, size_t count, bool redraw, bool setChanged);
    void SetTextString(const tString& text) override;
    // A new block (memFreePtr) with the first count characters (0: all);
    // *outLength the text's length. None when out of memory.
    uint16_t* CopyTextUTF16(uint16_t count, uint16_t* outLength) const;
    std::u16string CopyTextUTF16() override;
    // Zero-ended UTF-8 in a new block, cut at a character so that it and its
    // zero fit in limit bytes (0: no limit). None when out of memory.
    virtual char* CopyTextUTF8(size_t limit, size_t* outCount) const;
    std::string CopyTextUTF8() const override;
    virtual char* CopyTextAsFileName(size_t limit, size_t* outCount) const;
    uint16_t* CopySelectionUTF16(uint16_t* outCount) const;
    char* CopySelectionUTF8(size_t* outCount) const;
    tString GetTextString() const override;
    tString GetDeletedText() const;
    // The text as UTF-8 ("?" for what does not convert).
    std::string TextUTF8() const;
    uint16_t Length() const { return length; }
    uint16_t GetTextLength() const override { return length; }
    const uint16_t* Text() const { return text.data(); }

    // ---- selection ----
    // Ignored when end < start or end > length.
    void SetSelection(uint16_t start, uint16_t end) override;
    virtual void SelectAll();
    uint16_t SelectionStart() const { return selStart; }
    uint16_t SelectionEnd() const { return selEnd; }
    uint16_t GetSelectionStart() const override { return selStart; }
    uint16_t GetSelectionEnd() const override { return selEnd; }

    // ---- layout and geometry ----
    void Relayout();
    void UpdateLayout() override { Relayout(); }
    dcPoint CaretPointAt(uint16_t offset);
    // The offset at the point, its caret point out; see the flag's cases.
    uint16_t HitTest(dcPoint p, dcPoint* caret, int16_t flag);
    uint16_t HitTestSimple(dcPoint p, dcPoint* caret, int16_t flag);
    int16_t LineHeightAt(uint16_t offset) const;
    int16_t LineAscentAt(uint16_t offset) const;
    int16_t LineDescentAt(uint16_t offset) const;
    int32_t TextWidth();
    int16_t TextHeight(const dcRect& r) override;
    virtual void SetViewRect(const dcRect& r, bool redraw) override;
    dcRect GetViewRect() const override { return textRect; }
    dcRect GetTextRect() const override { return textRect; }
    const dcRect& TextRect() const { return textRect; }
    void SetJustification(int16_t value, bool redraw, bool undo) override;
    int16_t Justification() const { return justification; }
    int16_t GetJustification() const override { return justification; }
    // The number of lines laid out.
    uint16_t LineCount() const;
    uint16_t LineStart(uint16_t line) const { return lineStart[line]; }
    int16_t LineHeight(uint16_t line) const { return lineHeight[line]; }
    int16_t LineLeading(uint16_t line) const { return lineLeading[line]; }
    // The text grows its rectangle when it became taller; false (and the
    // refusal signal) when the bounds do not allow it.
    bool GrowIfNeeded();
    bool Grew() const { return grew; }
    float ScrollX() const { return scrollX; }

    // ---- drawing ----
    void Draw(int16_t mode, bool erase, uint16_t port) override;
    void DrawInRect(const dcRect& rect);
    void DrawAt(const dcRect& r) override { DrawInRect(r); }
    void DrawCaret(bool blink) override;
    void HideCaret();
    dcPoint CaretPoint() const { return caretPoint; }
    bool CaretDrawn() const { return caretDrawn; }

    // ---- events, while active ----
    void Activate() override;
    void Deactivate() override;
    bool IsActive() const override { return active; }
    void SetActivationMark() override { activationMark = true; }
    // The caret's blink and a one-line field's automatic scrolling.
    virtual void Idle();
    bool AutoScrolling() const { return autoScrolling; }
    // The text of a key press: printable characters and return go through
    // the key filter and the length limit; 8, 127, 28-31, 1 and 4 edit.
    virtual void KeyDown(const char16_t* chars, size_t count);
    // A key word: bits 0-7 the key code (8 backspace, 13 return, 35 end, 36
    // home, 37-40 arrows, 46 forward delete), bits 16-23 the character.
    virtual void InsertChar(uint32_t keyWord);
    virtual void Click(dcPoint p);
    virtual void SelectWordAt(dcPoint p);
    virtual void SelectParagraphAt(dcPoint p);
    virtual void MouseDrag(dcPoint p);
    virtual void MouseUp();
    // The spelling menu of the word at the point.
    virtual void ContextClick(dcPoint p);
    virtual void Cut();
    virtual void Copy();
    // Refused whole when a character does not pass the filter or the text
    // would pass its limit.
    virtual void Paste();
    void ListenToMessage(RMessage& message, int value) override;

    // ---- spelling as you type ----
    // On: every word but the one at the caret checked; off: no marks.
    void SetSpellingEnabled(bool on, bool redraw);
    bool SpellingEnabled() const { return spelling->enabled; }
    // Every text of the canvas switched, drawn again; answers how many.
    static int SetSpellingOfCanvasTexts(bool on);
    ChSpAsYouType& Spelling() { return *spelling; }
    // The marks kept with the text while it is saved, and put back after.
    std::vector<uint8_t> CopySpellingMarks() const;
    int16_t RestoreSpellingMarks(const std::vector<uint8_t>& snapshot);

    // ---- styles ----
    int16_t SetTextStyle(const tTextStyle& style, bool redraw, bool undo, bool grow);
    void SetTextStyle(const RTextObjectStyle& style, bool redraw, bool undo, bool grow) override;
    int16_t SetStyleAttributes(const uint16_t* codes, const StyleValue* values, uint16_t count,
                               bool redraw, bool undo, bool grow,
                               const MultiStyleStorage* undoStyles);
    int16_t ApplyStyles(uint16_t start, uint16_t replacedLength, uint16_t insertedLength,
                        MultiStyleStorage* storage, bool redraw, bool undo, bool grow);
    int16_t SetStyles(const MultiStyleStorage* storage, bool redraw, bool undo, bool grow);
    void SetStyles(const RTextStyleRuns* runs, bool redraw, bool undo, bool grow) override;
    MultiStyleStorage* GetStyles() { return &layout->runs; }
    std::unique_ptr<RTextStyleRuns> CopyStyles() const override;
    std::unique_ptr<MultiStyleStorage> CopyFirstStyle() const;
    void GetStyleAt(uint16_t offset, tTextStyle* style);
    void GetCaretStyle(tTextStyle* style) { GetStyleAt(selStart, style); }
    void GetSelectionStyle(tTextStyle* style);
    void GetSelectionStyle(RTextObjectStyle* style) const override;
    void UpdateTextPanel() override;
    void MatchFonts(uint16_t start, uint16_t count);
    void RecordStylesUndo(const MultiStyleStorage* storage);
    bool HasWhiteText() const { return hasWhiteText; }
    int32_t MeasureStyleTable(uint32_t* size) const override;
    int32_t WriteStyleTable(uint8_t* table, uint32_t size) const override;
    std::unique_ptr<RTextStyleRuns> StylesFromTable(const uint8_t* table, uint32_t size,
                                                    uint16_t textLength) const override;

    // ---- the owner's settings ----
    void SetKeyFilter(EditKeyFilter filter) override { keyFilter = filter; }
    EditKeyFilter KeyFilter() const { return keyFilter; }
    void SetChangeCallback(ChangeCallback callback, void* data) {
        changeCallback = callback;
        changeCallbackData = data;
    }
    void SetOwnerSprite(vObject* sprite) { ownerSprite = sprite; }
    vObject* OwnerSprite() const { return ownerSprite; }
    void SetDrawingSuspended(bool on) { drawingSuspended = on; }
    // Where a field's typing, cuts and pastes are recorded while its owner
    // keeps the manager (a dialog's own); none: canvas text records on the
    // program's current manager, other fields not at all.
    void SetUndoManager(UndoManager* undo);
    uint16_t MaxLength() const { return maxLength; }
    uint16_t DrawPort() const { return drawPort; }
    void SetWindowFlag(bool on) override { windowFlag = on; }
    // A hidden editor draws nothing on the screen (Draw into a port of its
    // own still does).
    void SetHidden(bool hidden) override { hiddenFlag = hidden; }
    bool IsHidden() const override { return hiddenFlag; }
    bool IsSecondDisplay() const override { return false; }
    int32_t CopyState(std::vector<uint8_t>* out) override;
    int32_t SetState(const uint8_t* bytes, uint32_t size) override;
    vObject* GetSprite() const override { return ownerSprite; }
    void SetSprite(vObject* sprite) override { ownerSprite = sprite; }
    ATSUIInterface& Layout() { return *layout; }

    // Installs the signal of refused edits (null: the beep); answers the
    // previous one.
    static RefusalSignal SetRefusalSignal(RefusalSignal signal);
    static void Refuse();
    static void SetClock(Clock clock);
    static uint16_t EditorCount();

  protected:
    bool IsCanvasTextOnEasel() const;
    bool ShowsCaretNow() const;

  private:
    int16_t lineOf(uint16_t offset) const;
    int16_t lineAtPoint(dcPoint p) const;
    uint16_t offsetAtPoint(dcPoint p, int16_t line);
    void updateCaretPoint();
    int32_t baselineOf(int16_t line) const;
    void measureLines();
    void setFlush(int16_t value);
    void updateScroll();
    void recomputeWhite();
    void afterStyleChange(bool redraw);
    bool accepts(const uint16_t* chars, size_t count) const;
    bool fits(size_t added) const;
    bool decimalAccepts(const uint16_t* chars, size_t count, uint16_t deletion) const;
    void typed(const uint16_t* chars, uint16_t count, MultiStyleStorage* pastedRuns = nullptr);
    bool pastedText(std::u16string* units, std::unique_ptr<MultiStyleStorage>* runs) const;
    void redrawRequest();
    void paintHighlight(int32_t originX, int32_t firstBaseline);
    void drawLines(int32_t originX, int32_t firstBaseline, const dcRect& rect, bool clipToCanvas);
    void RecordJustificationUndo(int16_t previous);
    void refreshSpelling();
    void markGeometry(uint16_t start, uint16_t end, int16_t* startX, int16_t* endX,
                      std::vector<int16_t>* ys);
    void recordTyping();
    // A text step of the kind: always when `always`, else only when a new
    // typing step is due.
    void recordStep(uint32_t kind, bool always);
    uint16_t wordStart(uint16_t offset);
    uint16_t wordEnd(uint16_t offset);
    void placeSelection(uint16_t start, uint16_t end, int16_t direction);
    uint16_t lineStartAt(uint16_t offset) const;
    uint16_t lineEndAt(uint16_t offset) const;
    uint16_t paragraphStep(uint16_t from, bool forward) const;
    uint16_t paragraphStartAt(uint16_t offset) const;
    uint16_t paragraphEndAt(uint16_t offset) const;
    uint16_t lineStep(uint16_t from, bool down);
    uint16_t keyTarget(uint16_t from, uint16_t key, bool option, bool command);
    void moveByKey(uint16_t key, bool extend);
    void followDragOutside(dcPoint p);
    void autoScrollTick();
    void stopAutoScroll();

    // The editor's state, as the text engine names it.
    bool initialised = false;
    bool active = false;
    bool drawingSuspended = false;
    bool singleLine = false;
    float scrollX = 0;
    EditKeyFilter keyFilter = nullptr;
    ChangeCallback changeCallback = nullptr;
    void* changeCallbackData = nullptr;
    bool wordDrag = false;
    std::unique_ptr<ATSUIInterface> layout;
    bool editable = true;
    bool canvasText = false;
    bool changed = false;
    std::array<uint16_t, kBufferSize> text{};
    uint16_t length = 0;
    uint16_t selStart = 0, selEnd = 0;
    dcPoint caretPoint{0, 0};
    uint32_t lastBlink = 0;
    bool caretDrawn = false;
    int16_t caretAscent = 0, caretDescent = 0;
    bool showCaret = true;
    dcRect textRect{};
    bool multiStyle = false;
    std::array<int16_t, kMaxLineCount> lineHeight{}, lineDescent{}, lineAscent{}, lineLeading{};
    int16_t justification = kJustifyLeft;
    std::array<uint16_t, kMaxLineCount> lineStart{};
    uint16_t maxLines = 1;
    uint16_t maxLength = kBufferSize;
    bool dragging = false;
    uint16_t anchor = 0;
    int16_t extendDirection = 0;
    uint16_t ownerPort, drawPort;
    vObject* ownerSprite = nullptr;
    bool grew = false;
    dcRect boundsRect{};
    bool paragraphDrag = false;
    bool autoScrolling = false;
    int16_t autoScrollDirection = 0; // -1 left, 1 right
    uint32_t autoScrollDue = 0;
    bool newUndoStep = true;
    std::array<uint16_t, kBufferSize> deletedText{};
    uint16_t deletedLength = 0;
    bool hasWhiteText = false;
    bool windowFlag = false;
    bool hiddenFlag = false;
    bool activationMark = false;
    std::unique_ptr<ChSpAsYouType> spelling;
    UndoManager* fieldUndo = nullptr;
    // Laid out in another rectangle for a measurement only.
    bool measuring = false;
};

// The class-wide flags of the editors.
extern uint8_t gLayoutUpdatesEnabled;
extern uint8_t gPendingTypingStyle;
// The phase of the caret blink, common to all editors.
extern bool gBlinkOn;

// Makes real editors for the text objects: canvas text of many styles.
class RTextEngineFactory : public RTextEditorFactory {
  public:
    RPageTextEditor* MakeEditor(uint16_t windowPort, uint16_t drawPort) override;
};
// Installs the factory above for the program; answers it.
RTextEditorFactory* InstallTextEngineFactory();

} // namespace Pictorion
