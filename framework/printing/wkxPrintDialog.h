#pragma once
// The print dialog the program draws: where to print (each printer CUPS
// offers, its default chosen, or "Save as PDF"), how many copies (1 to
// 999) and which pages (all, or from one page to another within the
// document). Print checks the choices: a bad number is refused with a
// message and the dialog stays open; for a PDF the file is asked for with
// the save dialog. Cancel leaves the settings as they were.

#include "framework/controls/wkxStaticControl.h"
#include "framework/dialogs/wkxModalDialog.h"

#include "platform/print/PrintDialog.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plat {
class Surface;
}

class wkxCheckButton;
class wkxDigitsEditor;
class wkxPrintPreview;
class wkxRadioButton;
class wkxStaticText;
class wkxTextList1;

constexpr int16_t kwkxPrintDialogId = 2100; // its 'DLOG', 'DITL' and 'STR#'

// The items of the print dialog.
enum : uint16_t {
    kwkxPrintDestinations = 2,
    kwkxPrintCopies = 4,
    kwkxPrintAllPages = 6,
    kwkxPrintSomePages = 7,
    kwkxPrintFromPage = 8,
    kwkxPrintToPage = 10,
    kwkxPrintMessage = 11,
    kwkxPrintCollate = 12,
    // The pane of the program's own choices.
    kwkxPrintPaneTitle = 20,
    kwkxPrintOnePage = 21,
    kwkxPrintFourPages = 22,
    kwkxPrintNinePages = 23,
    kwkxPrintStretch = 24,
    kwkxPrintMirror = 25,
    kwkxPrintPreviewItem = 26,
    // The pane for a slide show: the slides on a sheet, which ones, and the
    // sheet's orientation.
    kwkxPrintSlidesTitle = 27,
    kwkxPrintSlideOne = 28,
    kwkxPrintSlideTwo = 29,
    kwkxPrintSlideCard = 30,
    kwkxPrintSlideSix = 31,
    kwkxPrintSlideTwentyFour = 32,
    kwkxPrintSlidesFromText = 33,
    kwkxPrintFirstSlide = 34,
    kwkxPrintSlidesToText = 35,
    kwkxPrintLastSlide = 36,
    kwkxPrintPortrait = 37,
    kwkxPrintLandscape = 38,
    kwkxPrintButton = 1000,
    kwkxPrintCancelButton = 1001,
};

// The texts of its 'STR#', from 1.
enum : int16_t {
    kwkxPrintSaveAsPdfText = 1,
    kwkxPrintSaveTitleText = 2,
    kwkxPrintCopiesMessage = 3,
    kwkxPrintRangeMessage = 4,     // ^1 first page, ^2 last page
    kwkxPrintOpenRangeMessage = 5, // ^1 first page
    kwkxPrintNoFileMessage = 6,
};

inline constexpr int kwkxPrintMostCopies = 999;

// A four-character command id, first character in the high byte.
constexpr uint32_t wkxCommandId(const char (&id)[5]) {
    return uint32_t(uint8_t(id[0])) << 24 | uint32_t(uint8_t(id[1])) << 16 |
           uint32_t(uint8_t(id[2])) << 8 | uint32_t(uint8_t(id[3]));
}

// The commands the pane's controls send.
inline constexpr uint32_t kwkxPaneStretch = wkxCommandId("4005");
inline constexpr uint32_t kwkxPaneMirror = wkxCommandId("4022");
inline constexpr uint32_t kwkxPaneOnePage = wkxCommandId("4013");
inline constexpr uint32_t kwkxPaneFourPages = wkxCommandId("4014");
inline constexpr uint32_t kwkxPaneNinePages = wkxCommandId("4015");
inline constexpr uint32_t kwkxPaneSlideOne = wkxCommandId("4016");
inline constexpr uint32_t kwkxPaneSlideSix = wkxCommandId("4017");
inline constexpr uint32_t kwkxPaneSlideCard = wkxCommandId("4018");
inline constexpr uint32_t kwkxPaneSlideTwentyFour = wkxCommandId("4019");
inline constexpr uint32_t kwkxPaneSlideTwo = wkxCommandId("4023");
inline constexpr uint32_t kwkxPanePortrait = wkxCommandId("4020");
inline constexpr uint32_t kwkxPaneLandscape = wkxCommandId("4021");
inline constexpr uint32_t kwkxPaneShown = wkxCommandId("4099");
inline constexpr uint32_t kwkxPaneRedraw = wkxCommandId("4100");

// The program's own choices shown beside the print dialog's: the picture
// on one, four or nine pages, stretched and mirrored, and a preview whose
// tiles a click selects. The program that prints answers the commands of
// the pane's controls and says what the pane shows.
class wkxPrintPane {
  public:
    struct Tile {
        dcRect cell;
        bool selected = false;
        // What the tile shows, drawn over the cell (none: a blank page).
        std::shared_ptr<const plat::Surface> picture;
    };
    virtual ~wkxPrintPane() = default;
    // A control's command (kwkxPane...); what the pane shows may change.
    virtual int32_t command(uint32_t id) = 0;
    // A click in the preview, in the dialog's content coordinates.
    virtual int32_t previewClick(dcPoint where) = 0;
    // The preview's tiles laid out in the area (content coordinates).
    virtual std::vector<Tile> preview(const dcRect& area) = 0;
    virtual int32_t layout() const = 0; // 1 one page, 2 four, 3 nine; 4 to 8 slides
    virtual bool stretch() const = 0;
    virtual bool mirror() const = 0;
    // A slide show's pane: the slide layouts, the first and last slides (0:
    // none, the field off) and the orientation (1 portrait, 2 landscape).
    virtual bool slides() const { return false; }
    virtual int32_t firstSlide() const { return 0; }
    virtual int32_t lastSlide() const { return 0; }
    virtual int32_t orientation() const { return 2; }
    virtual bool orientationEnabled() const { return true; }
    // The slide fields were changed by the child (-1: empty).
    virtual int32_t rangeChanged(int32_t /*first*/, int32_t /*last*/) { return 0; }
};

// The pane the print dialogs show from now on; null: none (its controls
// hidden). The caller keeps it alive while it is set.
void wkxSetPrintPane(wkxPrintPane* pane);
wkxPrintPane* wkxCurrentPrintPane();

// The pane's preview: the page with its tiles, the selected ones coloured.
// A click reports a mouse-down notice whose data holds the point (content
// coordinates, x in the low 16 bits, y in the high).
class wkxPrintPreview final : public wkxStaticControl {
  public:
    wkxPrintPreview(wkxWindow* window, uint16_t id, const dcRect& rect);
    bool isHitTestable() const override { return isVisible() != 0; }
    void click(const plat::EventRecord& event, uint8_t doubleClick) override;
    void draw(wkxQDRect area) override;
    void setPane(wkxPrintPane* pane) { pane_ = pane; }
    // The tiles as last drawn.
    const std::vector<wkxPrintPane::Tile>& tiles() const { return tiles_; }
    static dcPoint pointOf(int32_t data) { return {int16_t(data & 0xFFFF), int16_t(data >> 16)}; }

  private:
    wkxPrintPane* pane_ = nullptr;
    std::vector<wkxPrintPane::Tile> tiles_;
};

// The pages of the document being printed; last 0 when it is not known.
struct wkxPrintPages {
    int first = 1;
    int last = 0;
};

// The pages of the job whose platform session this is, as it was opened.
wkxPrintPages wkxPrintPagesOf(const plat::PrintSession& session);

class wkxPrintDialogWindow final : public wkxModalDialog {
  public:
    enum class Step { Going, Accepted, Cancelled };

    // Builds the dialog from its resources and shows the settings in it.
    // Throws wkxXcept(2) when a resource is missing.
    wkxPrintDialogWindow(const plat::PrintSession& session, const plat::PrintSettings& settings,
                         wkxPrintPages pages);

    // What a notice of the dialog's controls does: Print checks the choices
    // (Accepted when they hold and, for a PDF, a file was chosen), Cancel
    // cancels, and typing or clicking in a page field chooses "From".
    Step handle(const wkxControlNotice& notice);
    // The settings with the choices, once accepted.
    const plat::PrintSettings& chosen() const { return chosen_; }
    // The message last shown; empty when none.
    std::string message() const;

    // The row of "Save as PDF" in the destinations (after the printers).
    uint16_t pdfRow() const { return uint16_t(printers_.size() + 1); }
    wkxTextList1* destinations() const { return destinations_; }
    wkxDigitsEditor* copies() const { return copies_; }
    wkxCheckButton* collate() const { return collate_; }
    wkxDigitsEditor* fromPage() const { return from_; }
    wkxDigitsEditor* toPage() const { return to_; }
    bool allPages() const;
    void chooseAllPages(bool all);
    // The pane's controls; null pane when none is shown.
    wkxPrintPane* pane() const { return pane_; }
    // The layout's radio button: 1 to 3 the picture's, 4 to 8 the slides'.
    wkxRadioButton* layoutButton(int32_t layout) const;
    wkxDigitsEditor* firstSlide() const { return firstSlide_; }
    wkxDigitsEditor* lastSlide() const { return lastSlide_; }
    wkxRadioButton* orientationButton(int32_t orientation) const {
        return orientation == 1 ? portrait_ : orientation == 2 ? landscape_ : nullptr;
    }
    wkxCheckButton* stretchBox() const { return stretch_; }
    wkxCheckButton* mirrorBox() const { return mirror_; }
    wkxPrintPreview* preview() const { return preview_; }

    void drawContent(const dcRect& area) override;

  private:
    // The pane's controls show what the pane says.
    void showPane();
    void showSettings(const plat::PrintSettings& settings);
    Step accept();
    // The PDF's path from the save dialog; empty when none was chosen
    // (then `failed` tells whether the dialog could not run).
    std::string askForPdfPath(bool* failed) const;
    void refuse(int16_t text, wkxControl* field, const std::string& first = {},
                const std::string& last = {});
    std::string text(int16_t index) const;

    std::vector<std::string> printers_;
    std::vector<std::string> texts_;
    wkxPrintPages pages_;
    plat::PrintSettings chosen_;
    wkxTextList1* destinations_ = nullptr;
    wkxDigitsEditor* copies_ = nullptr;
    wkxCheckButton* collate_ = nullptr;
    wkxDigitsEditor* from_ = nullptr;
    wkxDigitsEditor* to_ = nullptr;
    wkxRadioButton* all_ = nullptr;
    wkxRadioButton* some_ = nullptr;
    wkxStaticText* message_ = nullptr;
    wkxPrintPane* pane_ = nullptr;
    wkxRadioButton* layouts_[3] = {};
    wkxRadioButton* slideLayouts_[5] = {}; // layouts 4 to 8
    wkxDigitsEditor* firstSlide_ = nullptr;
    wkxDigitsEditor* lastSlide_ = nullptr;
    wkxRadioButton* portrait_ = nullptr;
    wkxRadioButton* landscape_ = nullptr;
    bool showingPane_ = false;
    wkxCheckButton* stretch_ = nullptr;
    wkxCheckButton* mirror_ = nullptr;
    wkxPrintPreview* preview_ = nullptr;
};

class wkxPrintDialog final : public plat::PrintDialog {
  public:
    // Tests look at the dialog once it is shown and after each notice it
    // handled (to check it and to script the next input); `idle` runs when
    // the loop found nothing to do, and false cancels the dialog.
    struct Observer {
        std::function<void(wkxPrintDialogWindow&)> shown;
        std::function<void(wkxPrintDialogWindow&, const wkxControlNotice&)> handled;
        std::function<bool()> idle;
    };

    // Runs the dialog modally. kPrintDialogUnavailable when its resources
    // are missing.
    plat::Status run(const plat::PrintSession& session, plat::PrintSettings& settings,
                     bool* accepted) override;
    void setObserver(Observer observer) { observer_ = std::move(observer); }

  private:
    Observer observer_;
};

// Registers the dialog's own items (the digits fields, the preview); once
// before a dialog window is built.
void wkxRegisterPrintDialogItems();

// Makes the program's print dialog the one print jobs show.
void wkxInstallPrintDialog();
