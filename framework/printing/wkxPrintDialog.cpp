/*
 * Lets the user choose a printer or a PDF file, the copies and the pages, and hands the settings
 * back only when the dialog ends accepted. The window fills its controls from the settings;
 * notices go through handle(), and accept() checks everything on a copy before it replaces
 * chosen_. Beside this sits an optional pane owned by the program: controls send it commands, and
 * showPane() then reads its state back into the controls and redraws the preview. The pane must be
 * set before the window is built, since the constructor picks it up, and the item classes must be
 * registered by then too.
 */
#include "framework/printing/wkxPrintDialog.h"

#include "framework/controls/wkxButton.h"
#include "framework/controls/wkxStaticControl.h"
#include "framework/controls/wkxTextList.h"
#include "framework/dialogs/wkxDialog.h"
#include "framework/events/wkxEventLoop.h"
#include "framework/events/wkxXcept.h"
#include "framework/graphics/dcGlobals.h"
#include "framework/navigation/NavigationBase.h"
#include "framework/printing/dcPrintSession.h"
#include "framework/printing/wkxDigitsEditor.h"
#include "framework/printing/wkxPrintDialogRun.h"

#include "platform/core/Log.h"
#include "platform/gfx/GraphicsPort.h"
#include "platform/gfx/Surface.h"
#include "platform/fs/UserFolders.h"
#include "platform/toolbox/DialogResources.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/Resources.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {

constexpr uint32_t kPdfFileType = 0x50444620; // 'PDF '
constexpr const char* kPdfExtension = ".pdf";
constexpr size_t kLongestFileName = 255; // bytes, as the file systems allow
constexpr size_t kMostPrinters = 1000;   // rows of the list are 16-bit

// Replaces the first occurrence only; a text without the mark comes back unchanged.
std::string replaced(std::string text, const std::string& mark, const std::string& by) {
    const size_t at = text.find(mark);
    if (at != std::string::npos) text.replace(at, mark.size(), by);
    return text;
}

// Upper case counts too, so "a.PDF" passes. A bare ".pdf" does not, as nothing would stand before
// the extension.
bool endsWithPdf(const std::string& name) {
    const size_t n = std::char_traits<char>::length(kPdfExtension);
    if (name.size() <= n) return false;
    std::string end = name.substr(name.size() - n);
    // The unsigned char parameter matters: std::tolower is undefined for the negative values that
    // bytes of a UTF-8 name can have as plain char.
    std::transform(end.begin(), end.end(), end.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return end == kPdfExtension;
}

// The save dialog for the PDF, starting with a proposed name.
class PdfFileDesignator final : public FileDesignator {
  public:
    PdfFileDesignator(const std::string& title, const std::string& name)
        : FileDesignator(kPdfFileType, 0) {
        options_.windowTitle = title;
        options_.saveFileName = name;
    }
};

// Holds a borrowed pointer: nothing here deletes the pane, and a window keeps its own copy of the
// pointer from construction on.
wkxPrintPane*& currentPane() {
    static wkxPrintPane* pane = nullptr;
    return pane;
}

wkxControl* makePreview(wkxWindow* window, uint16_t id, const dcRect& rect, const char*) {
    return new wkxPrintPreview(window, id, rect);
}


// The slide layouts' radio buttons, the layout each chooses and its command.
struct SlideLayoutItem {
    uint16_t item;
    int32_t layout;
    uint32_t command;
};
// The layout numbers must stay within 4 to 8 and be distinct, since layout - 4 is the slot in
// slideLayouts_: kwkxPrintSlideTwo has layout 8 and lands in slot 4. The order of the rows does
// not matter.
constexpr SlideLayoutItem kSlideLayoutItems[] = {
    {kwkxPrintSlideOne, 4, kwkxPaneSlideOne},
    {kwkxPrintSlideTwo, 8, kwkxPaneSlideTwo},
    {kwkxPrintSlideCard, 6, kwkxPaneSlideCard},
    {kwkxPrintSlideSix, 5, kwkxPaneSlideSix},
    {kwkxPrintSlideTwentyFour, 7, kwkxPaneSlideTwentyFour},
};

constexpr plat::RGB kPreviewBack{220, 220, 220};
constexpr plat::RGB kTileFace{255, 255, 255};
constexpr plat::RGB kTileChosen{120, 190, 255};
constexpr plat::RGB kTileEdge{60, 60, 60};

} // namespace

void wkxRegisterPrintDialogItems() {
    wkxRegisterDigitsEditor();
    // The static's initialiser runs on the first call only, so later calls do not register the
    // preview class again.
    static const bool done = [] {
        wkxRegisterDialogItemClass("wkxPrintPreview", makePreview);
        return true;
    }();
    (void)done;
}

void wkxSetPrintPane(wkxPrintPane* pane) {
    currentPane() = pane;
}

wkxPrintPane* wkxCurrentPrintPane() {
    return currentPane();
}

// ---- the preview ----

wkxPrintPreview::wkxPrintPreview(wkxWindow* window, uint16_t id, const dcRect& rect)
    : wkxStaticControl(window, id, rect) {}

// Posts the click as a notice instead of calling the pane, so that handle() can forward it and
// then refresh the controls.
void wkxPrintPreview::click(const plat::EventRecord& event, uint8_t) {
    wkxWindow* w = getWindow();
    if (!w) return;
    const dcPoint local = w->globalToLocal({event.where.h, event.where.v});
    wkxControlNotice notice;
    notice.code = kwkxNoticeMouseDown;
    notice.id = getId();
    // Local point x 40, y 10 becomes 10 * 65536 + 40 = 655400. The casts to uint16_t keep the sign
    // bits of a negative x out of y's half; pointOf() turns both halves back into signed values.
    notice.data = int32_t(uint32_t(uint16_t(local.y)) << 16 | uint16_t(local.x));
    postNotice(notice);
}

// The area passed in is ignored: the whole item is painted each time, and the tiles are asked for
// afresh, so drawing is also what brings tiles_ up to date with the pane.
void wkxPrintPreview::draw(wkxQDRect) {
    wkxWindow* w = getWindow();
    if (!w || !isVisible()) return;
    tiles_ = pane_ ? pane_->preview(rect_) : std::vector<wkxPrintPane::Tile>{};
    wkxControlDrawing drawing(*w, wkxControlDrawing::Colours::Plain);
    plat::GraphicsPort* port = drawing.port();
    if (!port) return;
    port->penNormal();
    // The port's colour is kept here and put back at the end, because the drawing below changes it
    // several times.
    const plat::RGB fore = port->foreColor();
    port->setForeColor(kPreviewBack);
    port->paintRect({rect_.left, rect_.top, rect_.right, rect_.bottom}, plat::TransferMode::SrcCopy);
    for (const wkxPrintPane::Tile& t : tiles_) {
        const plat::Rect cell{t.cell.left, t.cell.top, t.cell.right, t.cell.bottom};
        port->setForeColor(t.selected ? kTileChosen : kTileFace);
        port->paintRect(cell, plat::TransferMode::SrcCopy);
        if (t.picture) {
            // The picture inside the cell's frame, the chosen colour round it.
            const int16_t inset = t.selected ? 3 : 1;
            const plat::Rect inside{int16_t(cell.left + inset), int16_t(cell.top + inset),
                                    int16_t(cell.right - inset), int16_t(cell.bottom - inset)};
            // The const is cast away only to make a port over the picture; the surface serves as
            // the source of the copy and is not drawn on.
            auto surface = std::const_pointer_cast<plat::Surface>(t.picture);
            // A small cell can leave no room inside its frame: a selected one 6 wide has 6 - 3 - 3
            // = 0 left, and the copy is skipped.
            if (auto source = plat::GraphicsPort::create(surface, surface->bounds()))
                if (inside.right > inside.left && inside.bottom > inside.top)
                    plat::copyBits(*source, *port, surface->bounds(), inside,
                                   plat::TransferMode::SrcCopy, nullptr);
        }
        port->setForeColor(kTileEdge);
        port->frameRect(cell);
        // A selected tile gets a second frame one pixel further in. With the picture starting at
        // 3, pixels 0 and 1 are edge and pixel 2 shows the chosen colour.
        if (t.selected)
            port->frameRect({int16_t(cell.left + 1), int16_t(cell.top + 1), int16_t(cell.right - 1),
                             int16_t(cell.bottom - 1)});
    }
    port->setForeColor(kTileEdge);
    port->frameRect({rect_.left, rect_.top, rect_.right, rect_.bottom});
    port->setForeColor(fore);
}

// The global session counts only if it wraps this very platform session, compared by address.
// Otherwise the result is the default, first 1 and last 0, which the dialog takes as an unknown
// length.
wkxPrintPages wkxPrintPagesOf(const plat::PrintSession& session) {
    const dcPrintSession* s = dcGetGlobals().printSession;
    if (!s || s->platform.get() != &session) return {};
    return {s->documentFirst, s->documentLast};
}

// ---- the dialog window ----

wkxPrintDialogWindow::wkxPrintDialogWindow(const plat::PrintSession& session,
                                           const plat::PrintSettings& settings, wkxPrintPages pages)
    : wkxModalDialog(nullptr, kwkxPrintDialogId), pages_(pages), chosen_(settings) {
    std::optional<std::vector<std::string>> texts = plat::getStringList(kwkxPrintDialogId);
    // kwkxPrintNoFileMessage is the highest text index, so a list that reaches it holds all the
    // texts used below.
    if (!texts || texts->size() < size_t(kwkxPrintNoFileMessage)) throw wkxXcept(2);
    texts_ = std::move(*texts);

    destinations_ = wkxDialogItem<wkxTextList1>(*this, kwkxPrintDestinations);
    copies_ = wkxDialogItem<wkxDigitsEditor>(*this, kwkxPrintCopies);
    collate_ = wkxDialogItem<wkxCheckButton>(*this, kwkxPrintCollate);
    from_ = wkxDialogItem<wkxDigitsEditor>(*this, kwkxPrintFromPage);
    to_ = wkxDialogItem<wkxDigitsEditor>(*this, kwkxPrintToPage);
    all_ = wkxDialogItem<wkxRadioButton>(*this, kwkxPrintAllPages);
    some_ = wkxDialogItem<wkxRadioButton>(*this, kwkxPrintSomePages);
    message_ = wkxDialogItem<wkxStaticText>(*this, kwkxPrintMessage);
    setCancelButton(wkxDialogItem<wkxPushButton>(*this, kwkxPrintCancelButton));
    // These limits cap the number of digits, not the value; accept() does the range checks.
    copies_->setMaximum(3);
    from_->setMaximum(4);
    to_->setMaximum(4);

    // printers_ and the list rows must stay in step: row n is printers_[n - 1], and the PDF row
    // follows the last printer. Printers beyond the limit are left out of both.
    for (const plat::PrinterInfo& p : session.printers())
        if (printers_.size() < kMostPrinters) printers_.push_back(p.name);
    for (const std::string& name : printers_)
        destinations_->insertRow(-1, name.c_str());
    destinations_->insertRow(-1, text(kwkxPrintSaveAsPdfText).c_str());

    // The PDF row is the fallback. A printer destination tries the wanted name, then the session's
    // current printer: with three printers and the second one wanted, row becomes 2; if neither
    // name is listed it stays 4.
    uint16_t row = pdfRow();
    if (settings.destination == plat::PrintDestination::Printer) {
        const std::string& wanted =
            settings.printerName.empty() ? session.currentPrinter() : settings.printerName;
        auto it = std::find(printers_.begin(), printers_.end(), wanted);
        if (it == printers_.end())
            it = std::find(printers_.begin(), printers_.end(), session.currentPrinter());
        if (it != printers_.end()) row = uint16_t(it - printers_.begin() + 1);
    }
    destinations_->setValue(row);
    showSettings(settings);

    layouts_[0] = wkxDialogItem<wkxRadioButton>(*this, kwkxPrintOnePage);
    layouts_[1] = wkxDialogItem<wkxRadioButton>(*this, kwkxPrintFourPages);
    layouts_[2] = wkxDialogItem<wkxRadioButton>(*this, kwkxPrintNinePages);
    stretch_ = wkxDialogItem<wkxCheckButton>(*this, kwkxPrintStretch);
    mirror_ = wkxDialogItem<wkxCheckButton>(*this, kwkxPrintMirror);
    preview_ = wkxDialogItem<wkxPrintPreview>(*this, kwkxPrintPreviewItem);
    // Slots are filled by layout number, not by table position, which lets layoutButton() and
    // showPane() index by layout - 4.
    for (size_t i = 0; i < std::size(kSlideLayoutItems); ++i)
        slideLayouts_[kSlideLayoutItems[i].layout - 4] =
            wkxDialogItem<wkxRadioButton>(*this, kSlideLayoutItems[i].item);
    firstSlide_ = wkxDialogItem<wkxDigitsEditor>(*this, kwkxPrintFirstSlide);
    lastSlide_ = wkxDialogItem<wkxDigitsEditor>(*this, kwkxPrintLastSlide);
    firstSlide_->setMaximum(2);
    lastSlide_->setMaximum(2);
    portrait_ = wkxDialogItem<wkxRadioButton>(*this, kwkxPrintPortrait);
    landscape_ = wkxDialogItem<wkxRadioButton>(*this, kwkxPrintLandscape);
    pane_ = wkxCurrentPrintPane();
    preview_->setPane(pane_);
    // The picture's choices, or a slide show's, or none.
    const bool slides = pane_ && pane_->slides();
    // Without a pane, items 20 to 38 are all hidden. A picture pane shows 20 to 26, a slide show's
    // pane 26 to 38; the preview, 26, belongs to both. Ids that have no control are skipped.
    for (uint16_t id = kwkxPrintPaneTitle; id <= kwkxPrintLandscape; ++id) {
        wkxControl* c = findControl(id);
        if (!c) continue;
        const bool slideItem = id >= kwkxPrintSlidesTitle;
        const bool shown = pane_ && (id == kwkxPrintPreviewItem || slideItem == slides);
        c->setVisible(shown ? 1 : 0);

    }
    if (pane_) {
        // Sent before showPane(), so whatever the pane changes in answer is already in what the
        // controls show.
        pane_->command(kwkxPaneShown);
        showPane();
    }
    setFocusControl(copies_);
}

void wkxPrintDialogWindow::showSettings(const plat::PrintSettings& settings) {
    // Settings outside the range are brought into it: 0 copies shows as 1, and 5000 as 999.
    copies_->setNumber(std::clamp(settings.copies, 1, kwkxPrintMostCopies));
    collate_->setValue(settings.collate ? 1 : 0);
    const bool all = settings.lastPage == plat::kPrintAllPages;
    chooseAllPages(all);
    // With all pages chosen, the fields offer the document's own range as a starting point. If its
    // last page is unknown, the "to" field gets -1, the number of an empty field.
    from_->setNumber(all ? pages_.first : settings.firstPage);
    if (!all)
        to_->setNumber(settings.lastPage);
    else
        to_->setNumber(pages_.last > 0 ? pages_.last : -1);
}

// The dialog's ground under what an update draws again: a hidden item
// leaves nothing behind.
void wkxPrintDialogWindow::drawContent(const dcRect& area) {
    wkxControlDrawing drawing(*this, wkxControlDrawing::Colours::Plain);
    // Nothing is erased when the drawing yields no port.
    if (plat::GraphicsPort* port = drawing.port())
        port->eraseRect({area.left, area.top, area.right, area.bottom});
}

wkxRadioButton* wkxPrintDialogWindow::layoutButton(int32_t layout) const {
    if (layout >= 1 && layout <= 3) return layouts_[layout - 1];
    return layout >= 4 && layout <= 8 ? slideLayouts_[layout - 4] : nullptr;
}

// Makes the pane the one source of truth: called after each command, click or change of range, it
// sets the controls from the pane's answers, whatever the user pressed.
void wkxPrintDialogWindow::showPane() {
    if (!pane_) return;
    // While this is set, handle() does not pass a text change in the slide fields on to
    // rangeChanged(), so numbers written here are not taken for typing.
    showingPane_ = true;
    if (!pane_->slides()) {
        // At most one button ends up on; a layout outside 1 to 3 turns all three off.
        for (int32_t layout = 1; layout <= 3; ++layout)
            layouts_[layout - 1]->setValue(pane_->layout() == layout ? 1 : 0);
        stretch_->setValue(pane_->stretch() ? 1 : 0);
        mirror_->setValue(pane_->mirror() ? 1 : 0);
    } else {
        for (int32_t layout = 4; layout <= 8; ++layout)
            slideLayouts_[layout - 4]->setValue(pane_->layout() == layout ? 1 : 0);
        // A field shows its slide, or nothing and is off for none. The field
        // being typed in is rewritten only when its number was cut: the
        // child may empty it to type another.
        const auto showSlide = [this](wkxDigitsEditor* field, int32_t slide) {
            // With the focus in the field, 12 typed against a slide of 9 is rewritten to 9, while
            // an empty field (-1) or a 1 against a slide of 3 is left alone. Without the focus,
            // any difference is rewritten. For slide 0, a typed 5 is emptied and the field goes
            // off.
            const int32_t typed = field->number();
            const bool typing = focusControl() == field;
            if (typed != (slide > 0 ? slide : -1) && (!typing || typed > slide))
                field->setNumber(slide > 0 ? slide : -1);
            field->setEnabled(slide > 0 ? 1 : 0);
        };
        showSlide(firstSlide_, pane_->firstSlide());
        showSlide(lastSlide_, pane_->lastSlide());
        // Any orientation other than 1 shows as landscape, so exactly one of the two buttons is
        // on.
        portrait_->setValue(pane_->orientation() == 1 ? 1 : 0);
        landscape_->setValue(pane_->orientation() == 1 ? 0 : 1);
        portrait_->setEnabled(pane_->orientationEnabled() ? 1 : 0);
        landscape_->setEnabled(pane_->orientationEnabled() ? 1 : 0);
        for (wkxControl* c : {static_cast<wkxControl*>(firstSlide_),
                              static_cast<wkxControl*>(lastSlide_),
                              static_cast<wkxControl*>(portrait_),
                              static_cast<wkxControl*>(landscape_)})
            c->draw({});
    }
    // Drawing the preview also fetches its tiles again, which is how a new layout or selection
    // becomes visible.
    preview_->draw({});
    showingPane_ = false;
}

bool wkxPrintDialogWindow::allPages() const {
    return all_->getValue() != 0;
}

// Both buttons are set together, which keeps them opposite; allPages() can therefore read just one
// of them.
void wkxPrintDialogWindow::chooseAllPages(bool all) {
    all_->setValue(all ? 1 : 0);
    some_->setValue(all ? 0 : 1);
}

// Text indexes count from 1; one outside the list gives an empty string.
std::string wkxPrintDialogWindow::text(int16_t index) const {
    if (index < 1 || size_t(index) > texts_.size()) return {};
    return texts_[size_t(index - 1)];
}

std::string wkxPrintDialogWindow::message() const {
    return message_->getText().cString();
}

// The dialog stays open after this: callers return Step::Going. A null field leaves the focus
// where it is, for a failure that no field can mend.
void wkxPrintDialogWindow::refuse(int16_t index, wkxControl* field, const std::string& first,
                                  const std::string& last) {
    message_->setText(replaced(replaced(text(index), "^1", first), "^2", last).c_str());
    plat::events().beep();
    if (field) setFocusControl(field);
}

// Only Cancel and Print can end the dialog, and Print only if accept() agrees. A press on another
// item first updates the dialog's own buttons and then, if there is a pane, goes on to the command
// tables.
wkxPrintDialogWindow::Step wkxPrintDialogWindow::handle(const wkxControlNotice& notice) {
    switch (notice.code) {
    case kwkxNoticeButtonPressed:
        if (notice.id == kwkxPrintCancelButton) return Step::Cancelled;
        if (notice.id == kwkxPrintButton) return accept();
        if (notice.id == kwkxPrintAllPages || notice.id == kwkxPrintSomePages)
            chooseAllPages(notice.id == kwkxPrintAllPages);
        // The box does not keep its own state here: the press is only reported, and this line
        // flips the value.
        if (notice.id == kwkxPrintCollate) collate_->setValue(collate_->getValue() ? 0 : 1);
        if (pane_) {
            static constexpr std::pair<uint16_t, uint32_t> kCommands[] = {
                {kwkxPrintOnePage, kwkxPaneOnePage},   {kwkxPrintFourPages, kwkxPaneFourPages},
                {kwkxPrintNinePages, kwkxPaneNinePages}, {kwkxPrintStretch, kwkxPaneStretch},
                {kwkxPrintMirror, kwkxPaneMirror},
            };
            // Stretch and mirror are not flipped here as collate is. The pane holds their state,
            // and showPane() sets the boxes from it, so a command the pane turns down leaves the
            // box as it was.
            for (const auto& [item, command] : kCommands)
                if (notice.id == item) {
                    pane_->command(command);
                    showPane();
                }
            for (const SlideLayoutItem& s : kSlideLayoutItems)
                if (notice.id == s.item) {
                    pane_->command(s.command);
                    showPane();
                }
            if (notice.id == kwkxPrintPortrait || notice.id == kwkxPrintLandscape) {
                pane_->command(notice.id == kwkxPrintPortrait ? kwkxPanePortrait
                                                              : kwkxPaneLandscape);
                showPane();
            }
        }
        return Step::Going;
    case kwkxNoticeMouseDown:
        if (pane_ && notice.id == kwkxPrintPreviewItem) {
            // The point comes back out of the notice in the dialog's content coordinates, the same
            // ones the tiles were laid out in.
            pane_->previewClick(wkxPrintPreview::pointOf(notice.data));
            showPane();
        }
        return Step::Going;
    case kwkxNoticeTextChanged:
        if (pane_ && !showingPane_ &&
            (notice.id == kwkxPrintFirstSlide || notice.id == kwkxPrintLastSlide)) {
            // Both numbers are sent even if one field changed, with -1 for an empty one. The pane
            // may cut them, so the fields are shown again afterwards.
            pane_->rangeChanged(firstSlide_->number(), lastSlide_->number());
            showPane();
            return Step::Going;
        }
        // Typing in a page field acts like entering it: either one moves the choice from all pages
        // to the range.
        [[fallthrough]];
    case kwkxNoticeFocusGained:
        if (notice.id == kwkxPrintFromPage || notice.id == kwkxPrintToPage) chooseAllPages(false);
        return Step::Going;
    default:
        return Step::Going;
    }
}

wkxPrintDialogWindow::Step wkxPrintDialogWindow::accept() {
    // All choices are gathered in a copy, so a refusal at any point leaves chosen_ as it was.
    plat::PrintSettings next = chosen_;
    const int32_t copies = copies_->number();
    // An empty field reads as -1 and is refused by the same test as 0.
    if (copies < 1 || copies > kwkxPrintMostCopies) {
        refuse(kwkxPrintCopiesMessage, copies_);
        return Step::Going;
    }
    next.copies = copies;
    next.collate = collate_->getValue() != 0;

    // The numbers left in the page fields are neither read nor checked in this case.
    if (allPages()) {
        next.firstPage = pages_.first;
        next.lastPage = plat::kPrintAllPages;
    } else {
        const int32_t from = from_->number(), to = to_->number();
        const bool known = pages_.last > 0;
        // With an unknown length the document sets no last page to check against, and the refusal
        // below uses the text that names only the first page.
        const int32_t highest = known ? pages_.last : plat::kPrintAllPages;
        // For pages 1 to 20, from 5 to 3 fails on the second test, as 3 < 5, and the focus goes to
        // "to". An empty "from" is -1; the max then measures "to" against page 1 instead. If both
        // are bad, "from" gets the focus.
        const bool fromBad = from < pages_.first || from > highest;
        const bool toBad = to < std::max(from, int32_t(pages_.first)) || to > highest;
        if (fromBad || toBad) {
            const std::string first = std::to_string(pages_.first);
            if (known)
                refuse(kwkxPrintRangeMessage, fromBad ? from_ : to_, first,
                       std::to_string(pages_.last));
            else
                refuse(kwkxPrintOpenRangeMessage, fromBad ? from_ : to_, first);
            return Step::Going;
        }
        next.firstPage = from;
        next.lastPage = to;
    }

    const uint16_t row = destinations_->getValue();
    // Any value that is not a printer's row, 0 included, is handled as the PDF choice.
    if (row >= 1 && row <= printers_.size()) {
        next.destination = plat::PrintDestination::Printer;
        // outputPath is not cleared here, so an earlier PDF path stays in the settings and can be
        // proposed again.
        next.printerName = printers_[row - 1];
    } else {
        bool failed = false;
        // The save dialog comes last, so it opens only after the numbers have passed.
        const std::string path = askForPdfPath(&failed);
        if (path.empty()) {
            // A cancelled save dialog comes back to this one.
            if (failed) refuse(kwkxPrintNoFileMessage, nullptr);
            return Step::Going;
        }
        next.destination = plat::PrintDestination::File;
        next.outputPath = path;
    }
    // Clears a refusal left from an earlier press of Print.
    message_->setText("");
    chosen_ = std::move(next);
    return Step::Accepted;
}

std::string wkxPrintDialogWindow::askForPdfPath(bool* failed) const {
    namespace fs = std::filesystem;
    *failed = false;
    std::string name, folder;
    // An earlier PDF path supplies both the proposed name and the starting folder; without one,
    // the name is made from the job's.
    if (!chosen_.outputPath.empty()) {
        const fs::path previous(chosen_.outputPath);
        name = previous.filename().string();
        folder = previous.parent_path().string();
    }
    if (name.empty()) {
        name = chosen_.jobName;
        // A slash in the job name would be read as a folder separator: "Q1/Q2" is proposed as
        // "Q1_Q2.pdf".
        std::replace(name.begin(), name.end(), '/', '_');
        name += kPdfExtension;
    }
    PdfFileDesignator designator(text(kwkxPrintSaveTitleText), name);
    // The documents folder is used when there is no earlier folder or when it cannot be set as the
    // start, which a non-zero result tells.
    if (folder.empty() || designator.SetStartLocation(folder) != 0) {
        const std::string documents = plat::documentsFolder();
        if (!documents.empty()) designator.SetStartLocation(documents);
    }
    plat::logf(plat::LogLevel::Info, "print: where the PDF goes, asked");
    if (designator.Run() != 0) {
        *failed = true;
        return {};
    }
    // No valid reply counts as a cancel: the path is empty but failed stays false, so accept()
    // returns to the dialog without a message.
    if (!designator.replyValid()) return {};
    const plat::NavReply& reply = designator.reply();
    const fs::path chosenFolder(reply.selection.front());
    std::string file = reply.saveFileName;
    // A relative folder would make the PDF's place depend on the working directory, so it is
    // reported as a failure.
    if (!chosenFolder.is_absolute()) {
        *failed = true;
        return {};
    }
    // The extension is added before the length is tested: a 252-byte name without it grows to 256
    // and is refused.
    if (!endsWithPdf(file)) file += kPdfExtension;
    if (file.size() > kLongestFileName) {
        *failed = true;
        return {};
    }
    return (chosenFolder / file).string();
}

// ---- the dialog ----

plat::Status wkxPrintDialog::run(const plat::PrintSession& session, plat::PrintSettings& settings,
                                 bool* accepted) {
    *accepted = false;
    // Must come before the window is built, as its constructor fetches digits fields and the
    // preview by their classes.
    wkxRegisterPrintDialogItems();
    std::unique_ptr<wkxPrintDialogWindow> dialog;
    try {
        dialog =
            std::make_unique<wkxPrintDialogWindow>(session, settings, wkxPrintPagesOf(session));
    } catch (const wkxXcept&) {
        // The settings are untouched here and accepted is already false.
        return plat::kPrintDialogUnavailable;
    }
    dialog->showAndSelect();
    // The choices of the other kind of pane, hidden, leave no trace.
    dialog->update();
    plat::logf(plat::LogLevel::Info, "print: the print dialog is shown");
    // Where the visible rows of "Print to:" are, as drivers of the window
    // click them.
    if (wkxTextList1* list = dialog->destinations()) {
        const dcRect b = list->getBounds();
        // The cell's height is in the upper 16 bits of the size.
        const int cell = int(list->getCellSize() >> 16);
        // Only rows that fit wholly inside the list are logged. With the top at 100, cells 16 high
        // and row 3 first, row 4 has its middle at 100 + 16 + 8 = 124. A height of 0 logs none.
        for (int row = list->getFirstVisibleRow();
             cell > 0 && row <= int(list->getMaximum()) &&
             b.top + (row - list->getFirstVisibleRow() + 1) * cell <= b.bottom;
             ++row) {
            const int y = b.top + (row - list->getFirstVisibleRow()) * cell + cell / 2;
            const dcPoint at = dialog->localToGlobal({int16_t(b.left + 40), int16_t(y)});
            plat::logf(plat::LogLevel::Info, "print: destination %d (%s) at %d,%d", row,
                       list->getRowText(int16_t(row)).cString(), int(at.x), int(at.y));
        }
    }
    // The loop starts after the pane's title and skips hidden controls, so only the items of the
    // kind of pane on show are logged.
    if (dialog->pane()) {
        // Where the pane's controls are, as drivers of the window look for them.
        for (uint16_t id = kwkxPrintOnePage; id <= kwkxPrintLandscape; ++id)
            if (wkxControl* c = dialog->findControl(id); c && c->isVisible()) {
                const dcPoint at = wkxGlobalCentreOf(*dialog, *c);
                plat::logf(plat::LogLevel::Info, "print: pane item %u at %d,%d", unsigned(id),
                           int(at.x), int(at.y));
            }
    }
    // When the loop returns false, the caller's settings stay as they were and the status is still
    // kStatusOK; accepted alone tells the two endings apart.
    if (wkxRunDialogNotices(*dialog, observer_)) {
        settings = dialog->chosen();
        *accepted = true;
    }
    return plat::kStatusOK;
}

void wkxInstallPrintDialog() {
    plat::setPrintDialog(std::make_shared<wkxPrintDialog>());
}
