#pragma once
// Editable text fields: wkxEditor holds an edit record (text, selection,
// caret, limit), takes the keyboard focus, blinks its caret while it holds
// it, shows the I-beam over itself and reports typed keys with notices.
// wkxLineEditor is one line in a plain frame, wkxTextEditor wraps its lines
// in a theme frame. The text is UTF-8; lengths and offsets count bytes, and
// typing and deleting always take whole characters.

#include "framework/controls/wkxControl.h"

#include "platform/textedit/TextEdit.h"

#include <memory>
#include <string_view>

// The 'CURS' resource of the I-beam.
constexpr uint32_t kwkxCursorType = 0x43555253; // 'CURS'
constexpr int16_t kwkxIBeamCursorId = 1;
// A line editor's destination reaches this far right, so it never wraps.
constexpr int16_t kwkxLineEditorDestRight = 4000;
constexpr uint16_t kwkxEditorDefaultMaximum = 0x7FFF;

class wkxEditor : public wkxControl {
  public:
    ~wkxEditor() override;

    bool isKindOf(const wkxClassRecord& record) const override;
    void setEnabled(uint16_t enabled) override;
    uint16_t getMaximum() const override { return maximum_; }
    dcRect getBounds() const override;
    tString getText() const override;
    // In bytes.
    uint16_t getTextLength() const override;
    // The selection's start.
    uint16_t getValue() const override;
    bool acceptsFocus() const override { return true; }
    // The view only (the text moves with it); no drawing.
    void setBounds(dcPoint topLeft, dcPoint bottomRight) override;
    void setMaximum(uint16_t maximum) override { maximum_ = maximum; }
    // Line feeds (and the byte 7) become carriage returns; the limit does
    // not apply.
    void setText(const char* utf8) override;
    // The caret at that byte.
    void setValue(uint16_t value) override;
    void idle() override;
    void keyDown(const plat::EventRecord& event) override;
    void keyUp(const plat::EventRecord&) override {}
    void click(const plat::EventRecord& event, uint8_t doubleClick) override;
    void mouseMoved(const plat::EventRecord& event) override;
    void focusChanged(int16_t focused) override;
    void draw(wkxQDRect area) override;

    virtual int32_t getSelectionLength() const;
    // `count` bytes from byte `start`; -1 for the rest. Empty when start
    // lies outside the text.
    virtual tString getTextRange(int32_t start, int32_t count) const;
    // Before the selection; no limit, no notice.
    virtual void insertText(const char* utf8);
    // The selection from its start to `end`; -1 is the end of the text.
    virtual void setSelectionEnd(int32_t end);
    virtual void textChanged();
    // Text typed through the input method (whole characters, UTF-8): the
    // limit applies, a beep when it would be passed, else code 20.
    virtual void typeText(std::string_view utf8);

    // The edit record (tests and the dialogs' text input).
    const plat::TextEdit& record() const { return *te_; }

    // Line ends as setText stores them: LF followed by 7, a lone LF and a
    // lone 7 each become one CR.
    static std::string convertLineEnds(std::string_view bytes);

  protected:
    // The record is made with the item rectangle as destination and view.
    wkxEditor(wkxWindow* window, uint16_t id, const dcRect& rect);
    // Whether a change adding `added` bytes in place of the selection would
    // pass the limit.
    bool wouldExceed(size_t added) const;
    // The common typing: Command keys do nothing; the key goes to the record
    // and code 20 follows.
    void typeKey(const plat::EventRecord& event);
    void drawText(wkxQDRect area);
    // Moves the view (and the text with it) to the rectangle.
    void moveView(const dcRect& r);
    void redraw();
    void frameBounds(bool theme);

    std::unique_ptr<plat::TextEdit> te_;
    uint16_t maximum_ = kwkxEditorDefaultMaximum;
};

class wkxLineEditor : public wkxEditor {
  public:
    // Throws wkxXcept(4) when no record can be made.
    wkxLineEditor(wkxWindow* window, uint16_t id, const dcRect& rect, const char* text);
    bool isKindOf(const wkxClassRecord& record) const override;
    void setEnabled(uint16_t enabled) override;
    void setBounds(dcPoint topLeft, dcPoint bottomRight) override;
    // Return is ignored; a key past the limit beeps.
    void keyDown(const plat::EventRecord& event) override;
    void draw(wkxQDRect area) override;
    virtual void drawFrame();
};

class wkxTextEditor : public wkxEditor {
  public:
    wkxTextEditor(wkxWindow* window, uint16_t id, const dcRect& rect, const char* text);
    bool isKindOf(const wkxClassRecord& record) const override;
    void setBounds(dcPoint topLeft, dcPoint bottomRight) override;
    // Return starts a line; a key past the limit beeps.
    void keyDown(const plat::EventRecord& event) override;
    void draw(wkxQDRect area) override;
    virtual int16_t getLineCount() const;
    virtual int16_t getLineLength(int16_t line) const;
    virtual int16_t getLineStart(int16_t line) const;
    virtual uint16_t reserved1() const { return 0xFFFF; }
    virtual void reserved2() {}
    virtual void drawFrame();
};

// The dialogs' route for typed text: the window's focus control takes it
// when it is an editor. True when it was taken.
bool wkxEditorTypeText(wkxWindow* window, std::string_view utf8);

// Factories of the dialog items "wkxLineEditor" and "wkxTextEditor".
wkxControl* wkxMakeLineEditor(wkxWindow* window, uint16_t id, const dcRect& rect,
                              const char* text);
wkxControl* wkxMakeTextEditor(wkxWindow* window, uint16_t id, const dcRect& rect,
                              const char* text);
