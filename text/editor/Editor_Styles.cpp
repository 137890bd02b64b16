// The editor's styles: one style for the whole text, attributes on the
// selection, runs over a range or the whole text, the style at the caret and
// of the selection, the typing style, font matching, near-white text and the
// hand-over to the text panel.

#include "text/editor/Editor.h"

#include "text/editor/EditorText.h"
#include "text/editor/TextHost.h"
#include "text/styled/FontHelpers.h"
#include "text/styled/RTextStyleTable.h"

#include "documents/DocumentServices.h"
#include "documents/undo/TextUndoRecords.h"
#include "documents/undo/UndoManager.h"

#include <algorithm>
#include <cstring>

namespace Pictorion {

// The flag lives both here and in the layout, so the two have to change together. What counts as
// white text is worked out again from the runs at the same time.
void Editor::SetMultiStyle(bool on) {
    multiStyle = on;
    layout->multiStyle = on ? 1 : 0;
    recomputeWhite();
}

// The record is given the changed flag as it was before this edit, which is why the flag is set
// last. It is set even when nothing was recorded, for an empty text or without an undo manager.
void Editor::RecordStylesUndo(const MultiStyleStorage* storage) {
    if (length > 0) {
        if (UndoManager* undo = GetUndoManager())
            undo->AddRecord(
                std::make_unique<TextStylesUndoRecord>(this, int16_t(changed), storage));
    }
    changed = true;
}

// The caller passes the justification that was in force before its change. Unlike the styles
// record, this one leaves the changed flag alone.
void Editor::RecordJustificationUndo(int16_t previous) {
    if (length == 0) return;
    if (UndoManager* undo = GetUndoManager())
        undo->AddRecord(
            std::make_unique<TextJustificationUndoRecord>(this, int16_t(changed), previous));
}

// Looks for one run that is nearly white and has characters. Runs without a style or a readable
// colour are skipped, and the first hit ends the search.
void Editor::recomputeWhite() {
    hasWhiteText = false;
    for (const MultiStyleSpec& run : layout->runs.runs) {
        ATSURGBColor c;
        size_t size = 0;
        if (!run.style || run.style->Get(kATSUColorTag, sizeof c, &c, &size) != kATSUNoErr)
            continue;
        // Near means a component of at least 62976: 65535 - 62976 is 2559 and passes, while 62975
        // gives 2560 and fails. All three components must pass, so a bright yellow does not count.
        auto near = [](uint16_t v) { return 65535 - int(v) < 2560; };
        if (near(c.red) && near(c.green) && near(c.blue) && run.length != 0) {
            hasWhiteText = true;
            return;
        }
    }
}

// The common tail of SetStyleAttributes, ApplyStyles and SetStyles once the runs have changed. It
// draws nothing itself; the callers draw after it, when the new layout stands.
void Editor::afterStyleChange(bool) {
    Relayout();
    recomputeWhite();
}

// Replaces all runs by a single one from 0 to length. The undo record is made first, because it is
// handed the layout's runs, which SetStyles is about to replace.
int16_t Editor::SetTextStyle(const tTextStyle& style, bool redraw, bool undo, bool grow) {
    if (undo) RecordStylesUndo(&layout->runs);
    MultiStyleStorage storage;
    const ATSUIStyle s = StyleOfDescription(style);
    storage.Append(&s, 0, length);
    const OSStatus status = layout->SetStyles(&storage);
    Relayout();
    if (redraw) Draw(1, true, 0);
    recomputeWhite();
    if (!grow) return status == kATSUNoErr ? 0 : 1;
    if (length == 0) return 1;
    grew = false;
    if (GrowIfNeeded()) return 1;
    if (redraw) Draw(1, true, 0);
    return 0;
}

void Editor::SetTextStyle(const RTextObjectStyle& style, bool redraw, bool undo, bool grow) {
    SetTextStyle(ToTextStyle(style), redraw, undo, grow);
}

int16_t Editor::SetStyleAttributes(const uint16_t* codes, const StyleValue* values,
                                   uint16_t count, bool redraw, bool undo, bool grow,
                                   const MultiStyleStorage* undoStyles) {
    // With a bare caret in a text that has characters there is no range to style, so only the
    // typing style is marked as pending and no run changes. An empty text goes on below with a
    // range of 0.
    if (selStart == selEnd && length > 0) {
        gPendingTypingStyle = 1;
        grew = false;
        if (redraw) Draw(1, true, 0);
        return 0;
    }
    gPendingTypingStyle = 0;
    if (undo) RecordStylesUndo(undoStyles ? undoStyles : &layout->runs);
    grew = false;
    uint32_t start = selStart, range = selEnd - selStart;
    // A selection that starts on the second of two returns in a row is widened back over the
    // first. With returns at 2 and 3 and a selection from 3 to 4, start becomes 2 and range 2. The
    // selection itself stays as it was.
    if (start >= 2 && start < length && text[start] == 13 && text[start - 1] == 13) {
        start -= 1;
        range += 1;
    }
    OSStatus status = kATSUNoErr;
    // The first value that fails ends the loop, but those before it stay applied, so the layout is
    // brought up to date in either case.
    for (uint16_t i = 0; i < count && status == kATSUNoErr; ++i) {
        const StyleValue& v = values[i];
        switch (codes[i]) {
        case kStyleBoldCode:
            status = layout->SetAttributeInRange(start, range, kATSUBoldTag, 1, &v.on);
            break;
        case kStyleItalicCode:
            status = layout->SetAttributeInRange(start, range, kATSUItalicTag, 1, &v.on);
            break;
        case kStyleUnderlineCode:
            status = layout->SetAttributeInRange(start, range, kATSUUnderlineTag, 1, &v.on);
            break;
        case kStyleFontNameCode: {
            ATSUFontID font = kATSUInvalidFontID;
            status = FindFontByName(v.name, &font, kFontFamilyName);
            if (status == kATSUNoErr)
                status = layout->SetAttributeInRange(start, range, kATSUFontTag, sizeof font,
                                                     &font);
            break;
        }
        case kStyleFontIdCode: {
            ATSUFontID font = v.fontId;
            status =
                layout->SetAttributeInRange(start, range, kATSUFontTag, sizeof font, &font);
            RTextHost* host = GetTextHost();
            char family[64];
            // An id the layout rejects as invalid may still be known to the text panel's font
            // list. Its family name is then looked up to get a usable id, and the attribute is set
            // a second time with that.
            if (status == kATSUInvalidFontErr && host &&
                host->FontListFamilyName(font, family, sizeof family) &&
                FindFontByFamilyName(family, &font) == kATSUNoErr)
                status =
                    layout->SetAttributeInRange(start, range, kATSUFontTag, sizeof font, &font);
            // The chosen font may lack some of the characters, so those parts are given other
            // fonts afterwards. This has to follow the font change, which would otherwise
            // overwrite the matches.
            if (status == kATSUNoErr) MatchFonts(uint16_t(start), uint16_t(range));
            break;
        }
        case kStyleSizeCode: {
            // Sizes are 16.16 fixed point: 12 points become 12 << 16, that is 786432.
            const Fixed size = Fixed(uint32_t(v.size) << 16);
            status = layout->SetAttributeInRange(start, range, kATSUSizeTag, sizeof size, &size);
            break;
        }
        case kStyleColorCode: {
            const ATSURGBColor c{v.rgb[0], v.rgb[1], v.rgb[2]};
            status = layout->SetAttributeInRange(start, range, kATSUColorTag, sizeof c, &c);
            break;
        }
        default:
            break;
        }
    }
    afterStyleChange(redraw);
    int16_t result = 0;
    if (grow && length > 0 && !GrowIfNeeded()) result = 1;
    if (redraw) Draw(1, true, 0);
    return result;
}

// Hands the layout the runs for a stretch where replacedLength characters gave way to
// insertedLength new ones. If the layout refuses them, it returns before any new layout or
// drawing.
int16_t Editor::ApplyStyles(uint16_t start, uint16_t replacedLength, uint16_t insertedLength,
                            MultiStyleStorage* storage, bool redraw, bool undo, bool grow) {
    gPendingTypingStyle = 0;
    if (undo) RecordStylesUndo(&layout->runs);
    grew = false;
    if (layout->InsertStyles(start, replacedLength, insertedLength, storage) != kATSUNoErr)
        return 1;
    afterStyleChange(redraw);
    if (!grow) {
        if (redraw) Draw(1, true, 0);
        return 0;
    }
    if (length > 0) GrowIfNeeded();
    if (redraw) Draw(1, true, 0);
    return 1;
}

int16_t Editor::SetStyles(const MultiStyleStorage* storage, bool redraw, bool undo, bool grow) {
    gPendingTypingStyle = 0;
    if (undo) RecordStylesUndo(&layout->runs);
    grew = false;
    if (layout->SetStyles(storage) != kATSUNoErr) return 1;
    afterStyleChange(redraw);
    if (grow && length > 0) GrowIfNeeded();
    if (redraw) Draw(1, true, 0);
    return 0;
}

// Runs of another kind, and null, are ignored. The cast also selects the overload above; passing
// the base pointer on would call this one again.
void Editor::SetStyles(const RTextStyleRuns* runs, bool redraw, bool undo, bool grow) {
    if (const auto* storage = dynamic_cast<const MultiStyleStorage*>(runs))
        SetStyles(storage, redraw, undo, grow);
}

std::unique_ptr<RTextStyleRuns> Editor::CopyStyles() const {
    if (layout->runs.Count() == 0) return nullptr;
    return layout->CopyStyles();
}

// Runs are counted from 1. The copy has length 0, so it carries a style without covering any text;
// the answer is null when there are no runs.
std::unique_ptr<MultiStyleStorage> Editor::CopyFirstStyle() const {
    const MultiStyleSpec* first = layout->runs.GetSpec(1);
    if (!first) return nullptr;
    auto storage = std::make_unique<MultiStyleStorage>();
    storage->Append(first->style.get(), 0, 0);
    return storage;
}

namespace {

// The face is a set of bits: bold 1, italic 2, underline 4, so bold and underlined gives 5. A
// style without a font of its own is described with the system font, and a fraction of a point is
// dropped: 12.5 reads as 12.
void describe(const ATSUIStyle* s, tTextStyle* out) {
    *out = tTextStyle{};
    if (!s) return;
    uint8_t on = 0;
    size_t size = 0;
    if (s->Get(kATSUBoldTag, 1, &on, &size) == kATSUNoErr && on) out->face |= 1;
    if (s->Get(kATSUItalicTag, 1, &on, &size) == kATSUNoErr && on) out->face |= 2;
    if (s->Get(kATSUUnderlineTag, 1, &on, &size) == kATSUNoErr && on) out->face |= 4;
    ATSUFontID font = kATSUInvalidFontID;
    if (s->Get(kATSUFontTag, sizeof font, &font, &size) != kATSUNoErr) font = SystemFontID();
    out->fontID = font;
    FindFontName(font, sizeof out->fontName, out->fontName, kFontFamilyName, nullptr);
    Fixed points = Fixed(12 << 16);
    s->Get(kATSUSizeTag, sizeof points, &points, &size);
    out->size = uint16_t(points >> 16);
    ATSURGBColor c;
    s->Get(kATSUColorTag, sizeof c, &c, &size);
    out->color = dcColorFromRGB(uint8_t(c.red >> 8), uint8_t(c.green >> 8), uint8_t(c.blue >> 8));
}

} // namespace

// When no run is found the caller's style is left untouched, so it should hold sensible values
// beforehand.
void Editor::GetStyleAt(uint16_t offset, tTextStyle* style) {
    if (!style) return;
    MultiStyleSpec* run = layout->FindSpecAt(offset);
    if (!run) return;
    describe(run->style.get(), style);
}

// The first run sets the answer and the later ones reduce it to what they share. A bare caret
// takes the style at its offset instead.
void Editor::GetSelectionStyle(tTextStyle* style) {
    if (!style) return;
    if (selStart == selEnd) return GetStyleAt(selStart, style);
    std::unique_ptr<MultiStyleStorage> runs =
        layout->CopyStylesInRange(selStart, selEnd - selStart);
    bool first = true;
    for (const MultiStyleSpec& run : runs->runs) {
        tTextStyle s;
        describe(run.style.get(), &s);
        if (first) {
            *style = s;
            first = false;
            continue;
        }
        // Only face bits common to all runs survive: 5 and 1 give 1. Differing sizes give 0,
        // differing colours black, and differing font names an empty name with id 0. These values
        // hold through later runs, since a further difference only sets them again.
        style->face &= s.face;
        if (s.size != style->size) style->size = 0;
        if (dcColorRed(s.color) != dcColorRed(style->color) ||
            dcColorGreen(s.color) != dcColorGreen(style->color) ||
            dcColorBlue(s.color) != dcColorBlue(style->color))
            style->color = dcColorBlack;
        if (s.fontName[0] && std::strcmp(s.fontName, style->fontName) != 0) {
            style->fontName[0] = 0;
            style->fontID = 0;
        }
    }
}

void Editor::GetSelectionStyle(RTextObjectStyle* style) const {
    if (!style) return;
    tTextStyle t;
    const_cast<Editor*>(this)->GetSelectionStyle(&t);
    *style = ToObjectStyle(t);
}

void Editor::UpdateTextPanel() {
    if (!canvasText) return;
    tTextStyle style;
    GetSelectionStyle(&style);
    gPendingTypingStyle = 0;
    // The flag is down only while the host shows the style, and goes back to 1 even if there was
    // no host to tell.
    gLayoutUpdatesEnabled = 0;
    RTextHost* host = GetTextHost();
    if (host && host->EaselIsCurrent() && host->TextPanelIsCurrent())
        host->ShowStyleInTextPanel(style, justification);
    gLayoutUpdatesEnabled = 1;
}

void Editor::MatchFonts(uint16_t start, uint16_t count) {
    uint32_t at = start;
    // The sum is made in 32 bits, as start and count together can pass 65535, and is then held to
    // the text's length.
    const uint32_t end = std::min<uint32_t>(uint32_t(start) + count, length);
    while (at < end) {
        ATSUFontID font = kATSUInvalidFontID;
        uint32_t changedOffset = 0, changedLength = 0;
        const OSStatus status =
            layout->MatchFontsToText(at, end - at, &font, &changedOffset, &changedLength);
        if (status != kATSUFontsMatched && status != kATSUFontsNotMatched) break;
        // Without this stop a match of length 0 could leave the position where it was and the loop
        // would not end.
        if (changedLength == 0) break;
        // A part no face shows keeps its run's font (the missing glyph
        // shows); matching goes on after it.
        if (status == kATSUFontsMatched)
            layout->SetAttributeInRange(changedOffset, changedLength, kATSUFontTag, sizeof font,
                                        &font);
        at = changedOffset + changedLength;
    }
}

// Gives the number of bytes WriteStyleTable needs. Both build the table anew from the runs, so the
// styles must not change between the two calls.
int32_t Editor::MeasureStyleTable(uint32_t* size) const {
    RTextStyleTable table;
    uint32_t n = 0;
    const OSStatus status = StylesToTable(&layout->runs, &table, &n);
    if (status != kATSUNoErr) return status;
    if (size) *size = n;
    return 0;
}

int32_t Editor::WriteStyleTable(uint8_t* bytes, uint32_t size) const {
    RTextStyleTable table;
    uint32_t n = 0;
    const OSStatus status = StylesToTable(&layout->runs, &table, &n);
    if (status != kATSUNoErr) return status;
    // Nothing is written unless the whole table fits: 120 bytes for a buffer of 100 answer -50.
    if (!bytes || size < n) return -50;
    std::memcpy(bytes, table.GetData(), n);
    return 0;
}

std::unique_ptr<RTextStyleRuns> Editor::StylesFromTable(const uint8_t* bytes, uint32_t size,
                                                        uint16_t textLength) const {
    RTextStyleTable table;
    if (!table.SetData(bytes, size)) return nullptr;
    // The qualified name reaches the free function; unqualified, it would find this method.
    return Pictorion::StylesFromTable(&table, textLength);
}

} // namespace Pictorion
