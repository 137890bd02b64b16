#pragma once
// Pictorion::Editor, the program's text engine, in the form the dialogs'
// one-line fields need: one style of text in a text rectangle, a selection
// and caret on whole characters, typing and deletion through the owner's
// key filter and length limit, clipboard, mouse selection, and drawing into
// a drawing port (the stage's, for the drawn fields). Offsets and lengths
// count UTF-16 units, as the callers store them; the text itself is kept as
// UTF-8 by the platform's edit record.
//
// The engine lives below the screens that use it (the one-line field
// derives from it, and the log-in and name dialogs sit lower than the text
// subsystem), so the styled, multi-line engine grows from this class.

#include "framework/graphics/dcColor.h"
#include "framework/graphics/rects.h"
#include "framework/text/tString.h"
#include "interface/keys/EditKeyFilters.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class vObject;
namespace plat {
class TextEdit;
}

namespace Pictorion {

// The one style of an editor's text.
struct RTextStyle {
    std::string fontName; // empty: the system font
    int16_t size = 12;
    int16_t face = 0; // 1 bold, 2 italic
    dcColor color = dcColorBlack;
};

// Justifications.
enum : int16_t {
    kJustifyLeft = -1,
    kJustifyCentre = 0,
    kJustifyRight = 1,
};

class Editor {
  public:
    using ChangeCallback = void (*)(Editor* editor, void* data);
    // The refusal signal: the system beep unless the application installs
    // its own (the refusal sound while tool sounds are on).
    using RefusalSignal = void (*)();

    // The ports are drawing-port indices: the owner's, and the one the
    // editor draws into (0: the current port).
    Editor(uint16_t ownerPort, uint16_t drawPort);
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;
    virtual ~Editor();

    // Once: the text rectangle (also the bounds), the style, at most
    // maxLines lines (1: a one-line field that scrolls) and maxLength
    // characters (0: 32000). 0; nothing and 0 when done before.
    virtual int16_t Init(const dcRect& rect, const RTextStyle& style, uint16_t maxLines,
                         uint16_t maxLength, bool redraw);
    bool IsInitialised() const { return initialised_; }

    // ---- text ----
    // The whole text from UTF-8 bytes; bytes that are not UTF-8 are read in
    // the named encoding when one is given ("macintosh", "iso-8859-1"),
    // else nothing happens. The caret goes to the end. The new length.
    virtual uint16_t SetTextUTF8(const char* bytes, size_t count, bool redraw, bool setChanged,
                                 const char* encodingName = nullptr);
    // The text as zero-ended UTF-8 in a new block (memFreePtr), cut at a
    // character boundary so that it and its zero fit in `limit` bytes
    // (limit 0: no limit); the byte count out. None when out of memory.
    virtual char* CopyTextUTF8(size_t limit, size_t* outCount) const;
    // The same with the name precomposed, as the file layer stores names.
    virtual char* CopyTextAsFileName(size_t limit, size_t* outCount) const;
    tString GetTextString() const;
    const std::string& TextUTF8() const;
    uint16_t Length() const;

    // ---- selection ----
    // Ignored when end < start or end > Length().
    virtual void SetSelection(uint16_t start, uint16_t end);
    virtual void SelectAll();
    uint16_t SelectionStart() const;
    uint16_t SelectionEnd() const;

    // ---- events, while active ----
    virtual void Activate();
    virtual void Deactivate();
    bool IsActive() const { return active_; }
    // Blinks the caret; a change asks for a redraw.
    virtual void Idle();
    // The text of a key press (UTF-16). Printable characters and return go
    // through the key filter and the length limit; 8, 127 and 28 to 31 edit.
    virtual void KeyDown(const char16_t* chars, size_t count);
    // A key word: bits 0-7 the key code (8 backspace, 13 return, 35 end,
    // 36 home, 37 to 40 the arrows, 46 forward delete), bit 9 shift,
    // bits 16-23 the character.
    virtual void InsertChar(uint32_t keyWord);
    // Presses, in the drawing port's coordinates.
    virtual void Click(dcPoint p);
    virtual void SelectWordAt(dcPoint p);
    virtual void SelectParagraphAt(dcPoint p);
    virtual void MouseDrag(dcPoint p);
    virtual void MouseUp();
    virtual void Cut();
    virtual void Copy();
    // Refused whole when a character does not pass the filter or the text
    // would pass its limit.
    virtual void Paste();

    // ---- layout and drawing ----
    virtual void SetViewRect(const dcRect& r, bool redraw);
    const dcRect& TextRect() const { return textRect_; }
    void SetBoundsRect(const dcRect& r) { boundsRect_ = r; }
    const dcRect& BoundsRect() const { return boundsRect_; }
    // Of one-line fields: where the text sits in its rectangle.
    virtual void SetJustification(int16_t justification, bool redraw, bool undo);
    int16_t Justification() const { return justification_; }
    // Mode 0 asks for a redraw (the owner's stage object becomes due and
    // the rectangle is invalidated on the stage); otherwise draws the text,
    // the selection and the caret into `port` (0: the drawing port),
    // erasing the rectangle first when asked.
    virtual void Draw(int16_t mode, bool erase, uint16_t port);
    void DrawCaret(bool blink);
    void HideCaret();

    // ---- the owner's settings ----
    void SetKeyFilter(EditKeyFilter filter) { keyFilter_ = filter; }
    EditKeyFilter KeyFilter() const { return keyFilter_; }
    void SetChangeCallback(ChangeCallback callback, void* data) {
        changeCallback_ = callback;
        changeData_ = data;
    }
    void SetOwnerSprite(vObject* sprite) { ownerSprite_ = sprite; }
    vObject* OwnerSprite() const { return ownerSprite_; }
    void SetDrawingSuspended(bool on) { drawingSuspended_ = on; }
    // The previous value.
    bool SetChanged(bool changed);
    bool Changed() const { return changed_; }
    uint16_t MaxLength() const { return maxLength_; }
    uint16_t DrawPort() const { return drawPort_; }

    static void SetRefusalSignal(RefusalSignal signal);
    static void Refuse();

  protected:
    plat::TextEdit& record() { return *te_; }
    const plat::TextEdit& record() const { return *te_; }

  private:
    bool accepts(const std::u16string& chars) const;
    bool fits(size_t added) const;
    void replaced(bool setChanged);
    void layOut();
    void edited();

    uint16_t ownerPort_, drawPort_;
    std::unique_ptr<plat::TextEdit> te_;
    bool initialised_ = false;
    bool active_ = false;
    bool drawingSuspended_ = false;
    bool singleLine_ = true;
    bool changed_ = false;
    bool dragging_ = false;
    EditKeyFilter keyFilter_ = nullptr;
    ChangeCallback changeCallback_ = nullptr;
    void* changeData_ = nullptr;
    vObject* ownerSprite_ = nullptr;
    dcRect textRect_{}, boundsRect_{};
    RTextStyle style_;
    uint32_t font_ = 0;
    uint16_t maxLines_ = 1;
    uint16_t maxLength_ = 32000;
    int16_t justification_ = kJustifyLeft;
};

} // namespace Pictorion
