#pragma once
// The print dialog: lets the user choose the printer or a PDF file, the
// page range and the copies. The interface layer installs the dialog it
// draws; tests install a scripted one. Without one the dialog cannot be
// shown (kPrintDialogUnavailable).

#include "platform/print/PrintSession.h"

#include <deque>
#include <memory>

namespace plat {

class PrintDialog {
  public:
    virtual ~PrintDialog() = default;
    // Shows the dialog for the session with the settings to start from;
    // true when the user accepted, the settings then holding the choices.
    // A status other than kStatusOK means the dialog could not run.
    virtual Status run(const PrintSession& session, PrintSettings& settings, bool* accepted) = 0;
};

// Installs the dialog (NULL: none).
void setPrintDialog(std::shared_ptr<PrintDialog> dialog);
// Runs the installed dialog; kPrintDialogUnavailable without one.
Status runPrintDialog(const PrintSession& session, PrintSettings& settings, bool* accepted);

// A dialog that gives queued answers in turn; with none left it cancels.
class ScriptedPrintDialog final : public PrintDialog {
  public:
    struct Answer {
        bool accept = true;
        int firstPage = 1;
        int lastPage = kPrintAllPages;
        int copies = 1;
        bool collate = false;
        PrintDestination destination = PrintDestination::Printer;
        std::string printerName; // empty: keep the settings' printer
        std::string outputPath;
        Status status = kStatusOK; // non-zero: the dialog fails with it
    };
    void push(Answer a) { answers_.push_back(std::move(a)); }
    int shown() const { return shown_; }
    Status run(const PrintSession& session, PrintSettings& settings, bool* accepted) override;

  private:
    std::deque<Answer> answers_;
    int shown_ = 0;
};

} // namespace plat
