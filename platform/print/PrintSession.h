#pragma once
// A print session: the printers, the page format and settings, and the
// document and page phases. Each page is drawn into a 32-bit page port the
// size of the printable area in dots; ending the page adds it to a PDF
// document. Ending the document saves the PDF safely to the settings' file,
// or hands it to CUPS' lp for the chosen printer. Errors are sticky: once
// the session has one, later phases fail with it.

#include "platform/gfx/GraphicsPort.h"
#include "platform/print/PdfWriter.h"
#include "platform/print/PrintTypes.h"
#include "platform/print/Spawner.h"

#include <memory>
#include <vector>

namespace plat {

struct PrintSessionOptions {
    Spawner* spawner = nullptr; // NULL: the system's
    // The resolutions pages can be drawn at; the page format starts at the first.
    std::vector<Resolution> resolutions{{72, 72}, {150, 150}, {300, 300}};
    Paper paper = defaultPaper();
};

class PrintSession {
  public:
    // Reads the printers; the current one is CUPS' default, else the first.
    explicit PrintSession(PrintSessionOptions options = {});
    ~PrintSession();
    PrintSession(const PrintSession&) = delete;
    PrintSession& operator=(const PrintSession&) = delete;

    const std::vector<PrinterInfo>& printers() const { return printers_; }
    // The current printer's name; empty when CUPS has none.
    const std::string& currentPrinter() const { return current_; }
    const std::vector<Resolution>& resolutions() const { return options_.resolutions; }

    PageFormat defaultPageFormat() const;
    // The settings to start from: the current printer, or the PDF file
    // destination when there is no printer.
    PrintSettings defaultSettings() const;

    // The page format pages are drawn with; kStatusParam when it is not valid.
    Status setPageFormat(const PageFormat& format);
    const PageFormat& pageFormat() const { return format_; }

    // The page port, white, the size of the page format's printable area
    // (made on first use; it lives as long as the session). NULL without
    // memory, with the session's error set.
    GraphicsPort* pagePort();

    // Phases. beginDocument takes the settings for the whole document.
    Status beginDocument(const PrintSettings& settings);
    Status beginPage();
    Status endPage();
    // Delivers the document; kPrintNoDefaultPrinter when the destination is
    // a printer but none is known, or a file without a path.
    Status endDocument();
    // Drops the document and its pages; nothing is delivered.
    void cancelDocument();

    bool documentBegun() const { return pdf_ != nullptr; }
    bool pageBegun() const { return pageBegun_; }
    int pagesAdded() const { return pdf_ ? pdf_->pageCount() : 0; }

    Status error() const { return error_; }
    void setError(Status status) { error_ = status; }

  private:
    Status fail(Status status);
    Status deliver(const std::vector<uint8_t>& pdf);

    PrintSessionOptions options_;
    Spawner& spawner_;
    std::vector<PrinterInfo> printers_;
    std::string current_;
    PageFormat format_;
    PrintSettings settings_;
    std::unique_ptr<GraphicsPort> page_;
    std::unique_ptr<PdfWriter> pdf_;
    bool pageBegun_ = false;
    Status error_ = kStatusOK;
};

} // namespace plat
