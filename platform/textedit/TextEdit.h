#pragma once
// An edit record for UTF-8 text: the text, a selection of whole characters
// (byte offsets on character boundaries), a blinking caret, typing and
// deletion by character, cut, copy and paste through the clipboard, lines
// wrapped to the destination rectangle's width and broken at carriage
// returns, scrolling of the destination rectangle behind the view, and
// drawing on a port with the text library. Coordinates are the port's local
// ones.

#include "platform/gfx/Geometry.h"
#include "platform/gfx/PixelFormat.h"
#include "platform/toolbox/Events.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

class Font;
class GraphicsPort;

// Character boundaries of UTF-8 text: the boundary after (before) the one at
// `at`, and `at` moved back onto a boundary. Invalid bytes count as one
// character each.
size_t utf8NextBoundary(std::string_view text, size_t at);
size_t utf8PreviousBoundary(std::string_view text, size_t at);
size_t utf8Boundary(std::string_view text, size_t at);

class TextEdit {
  public:
    // The character codes that key() treats as editing keys.
    enum : uint8_t {
        kBackspace = 8,
        kReturn = 13,
        kLeftArrow = 28,
        kRightArrow = 29,
        kUpArrow = 30,
        kDownArrow = 31,
        kForwardDelete = 127,
    };
    // The caret blinks at this many ticks (1/60 s).
    static constexpr uint32_t kCaretTicks = 30;

    TextEdit(const Rect& dest, const Rect& view);
    ~TextEdit();
    TextEdit(const TextEdit&) = delete;
    TextEdit& operator=(const TextEdit&) = delete;

    // The font the text is measured and drawn in; the theme's control font
    // by default. NULL measures nothing (every line 16 pixels, no widths).
    void setFont(std::shared_ptr<Font> font);

    const std::string& text() const { return text_; }
    size_t length() const { return text_.size(); }
    size_t selectionStart() const { return start_; }
    size_t selectionEnd() const { return end_; }

    // Replaces the text; the caret goes to its end.
    void setText(std::string_view bytes);
    // Offsets below 0 or past the end stand for the end; an end before the
    // start is the start; both move back onto character boundaries.
    void setSelection(int32_t start, int32_t end);
    // One typed key: a printable character replaces the selection, backspace
    // and forward delete remove the selection or one whole character, the
    // arrows move the caret by a character or a line, return starts a line.
    // Other control characters do nothing. A byte from 0x80 up is the
    // character of that code point (Latin-1).
    void key(uint8_t character);
    // Replaces the selection with the text, the caret after it (typed text).
    void replaceSelection(std::string_view utf8);
    // Inserts the text before the selection, which moves along with it.
    void insert(std::string_view utf8);
    void cut();
    void copy() const;
    void paste();

    // A press at a local point: places the caret (with `extend`, stretches
    // the selection from its anchor), a double press selects the word.
    void click(Point local, bool extend, bool doublePress);
    // The pointer moved with the button down after a click.
    void dragTo(Point local);

    void activate();
    void deactivate();
    bool isActive() const { return active_; }
    // Blinks the caret; true when its look changed (the caller redraws).
    bool idle(uint32_t ticks);
    bool caretShown() const { return active_ && caretOn_ && start_ == end_; }

    const Rect& view() const { return view_; }
    const Rect& dest() const { return dest_; }
    void setView(const Rect& view) { view_ = view; }
    void setDest(const Rect& dest);
    // Keeps the selection in view after every edit and click.
    void setAutoView(bool on) { autoView_ = on; }
    // Scrolls the destination so that the selection's start is in view.
    void showSelection();
    void scroll(int dh, int dv);

    int lineCount() const;
    // The byte offset where a line begins; lines count from 0; past the last
    // line the text's length.
    size_t lineStart(int line) const;
    int lineHeight() const;
    // The caret's top in local coordinates, for a given offset.
    Point pointOfOffset(size_t offset) const;
    size_t offsetOfPoint(Point local) const;

    // Draws the part of the text in `area` and the view: text in `ink`, the
    // selection over `highlight` while active, the caret while shown. Does
    // not erase.
    void draw(GraphicsPort& port, const Rect& area, RGB ink, RGB highlight) const;

  private:
    struct Line {
        size_t start = 0;
        size_t end = 0; // the drawn bytes end here (line break excluded)
        size_t next = 0;
    };
    const std::vector<Line>& lines() const;
    int lineOf(size_t offset) const;
    int xOf(const Line& line, size_t offset) const;
    void changed();
    void after(bool edited);
    void removeRange(size_t from, size_t to);

    std::string text_;
    size_t start_ = 0;
    size_t end_ = 0;
    size_t anchor_ = 0;
    Rect dest_;
    Rect view_;
    bool active_ = false;
    bool caretOn_ = true;
    bool autoView_ = false;
    bool wordDrag_ = false;
    uint32_t lastBlink_ = 0;
    std::shared_ptr<Font> font_;
    mutable bool linesValid_ = false;
    mutable std::vector<Line> lines_;
};

} // namespace plat
