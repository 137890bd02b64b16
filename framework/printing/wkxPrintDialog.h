#pragma once
// The print dialog the program draws: where to print (each printer CUPS
// offers, its default chosen, or "Save as PDF"), how many copies (1 to
// 999) and which pages (all, or from one page to another within the
// document). Print checks the choices: a bad number is refused with a
// message and the dialog stays open; for a PDF the file is asked for with
// the save dialog. Cancel leaves the settings as they were.

#include "framework/dialogs/wkxModalDialog.h"

#include "platform/print/PrintDialog.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class wkxDigitsEditor;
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
    wkxDigitsEditor* fromPage() const { return from_; }
    wkxDigitsEditor* toPage() const { return to_; }
    bool allPages() const;
    void chooseAllPages(bool all);

  private:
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
    wkxDigitsEditor* from_ = nullptr;
    wkxDigitsEditor* to_ = nullptr;
    wkxRadioButton* all_ = nullptr;
    wkxRadioButton* some_ = nullptr;
    wkxStaticText* message_ = nullptr;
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

// Makes the program's print dialog the one print jobs show.
void wkxInstallPrintDialog();
