#pragma once
// What the text engine asks of the program around it: whether the easel and
// its text panel are current, the easel's dialog flag, the messages to the
// easel and the text panel, the canvas rectangle, the theme's highlight, and
// the text panel's current style. The application installs the host; tests
// install fakes. Without a host the easel is never current.

#include "documents/undo/UndoRecord.h"
#include "framework/graphics/dcColor.h"
#include "framework/graphics/rects.h"

#include <cstdint>
#include <memory>

namespace Pictorion {

struct tTextStyle;

// To the easel: a canvas text became empty or not (value 1: not empty).
constexpr uint32_t kTextEmptinessMessage = 280;
// To the text panel: the edited text has characters (1) or none (0).
constexpr uint32_t kTextPanelHasTextMessage = 253;

class RTextHost {
  public:
    virtual ~RTextHost() = default;
    virtual bool EaselIsCurrent() const = 0;
    // The easel's current panel is the text panel.
    virtual bool TextPanelIsCurrent() const = 0;
    // The easel's dialog flag (a dialog of the easel is open).
    virtual bool EaselDialogOpen() const = 0;
    virtual void TellEasel(uint32_t message, int32_t value) = 0;
    virtual void TellTextPanel(uint32_t message, int32_t value) = 0;
    virtual dcRect CanvasRect() const = 0;
    virtual dcColor ThemeHighlight() const = 0;
    // The text panel's current style; false when there is no text panel.
    virtual bool TextPanelStyle(tTextStyle* style) const = 0;
    // The text panel follows the style and the justification.
    virtual void ShowStyleInTextPanel(const tTextStyle& style, int16_t justification) = 0;
    // The family name of a font of the text panel's font list; false when
    // the list does not hold it.
    virtual bool FontListFamilyName(uint32_t fontId, char* name, size_t size) const = 0;
    // The first typing step of a text that was empty, for the text panel,
    // which makes it part of the step that placed the text.
    virtual void TakeFirstTextStep(std::unique_ptr<UndoRecord> step) { (void)step; }
    // The program's "Check Spelling As You Type" setting, and switching it.
    virtual bool CheckSpellingAsYouType() const { return false; }
    virtual void SwitchSpellingAsYouType() {}
    // A canvas point in screen coordinates, for a menu.
    virtual dcPoint CanvasToScreen(dcPoint p) const { return p; }
};

// Installs the host (null removes it); answers the previous one.
RTextHost* SetTextHost(RTextHost* host);
RTextHost* GetTextHost();

} // namespace Pictorion
