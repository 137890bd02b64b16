/*
 * Takes a print job from page drawing to delivery. One page port is reused for all pages:
 * beginPage() resets it, endPage() copies its picture into the PdfWriter, and endDocument()
 * finishes the PDF and passes the bytes to deliver(). A non-null pdf_ marks an open document and
 * pageBegun_ an open page; calls out of that order get kPrintOutOfScope. Failures recorded through
 * fail() stay in error_, while wrong-phase calls and invalid settings are returned without being
 * recorded.
 */
#include "platform/print/PrintSession.h"

#include "platform/core/SafeFile.h"
#include "platform/print/Printers.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace plat {
namespace {

// A temporary file for lp, removed when it goes out of scope.
class TempPdf {
  public:
    Status write(const std::vector<uint8_t>& bytes) {
        std::error_code ec;
        std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
        if (ec) dir = "/tmp";
        // mkstemps replaces the X's in place, so path_ ends up with the real name; the 4 is the
        // length of ".pdf" after them.
        path_ = (dir / "daubery-print-XXXXXX.pdf").string();
        const int fd = ::mkstemps(path_.data(), 4);
        if (fd < 0) {
            // No file was made, so the destructor must find nothing to unlink.
            path_.clear();
            return statusFromErrno(errno);
        }
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                // The status is taken before close(), which could change errno. path_ stays set,
                // so the partial file is still removed.
                const Status s = statusFromErrno(n < 0 ? errno : EIO);
                ::close(fd);
                return s;
            }
            done += size_t(n);
        }
        // A delayed write error may only show up at close, so its result counts.
        return ::close(fd) == 0 ? kStatusOK : statusFromErrno(errno);
    }
    ~TempPdf() {
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

} // namespace

// options_ is declared before spawner_ and so is initialized first; spawner_ can therefore read
// the moved-in options.
PrintSession::PrintSession(PrintSessionOptions options)
    : options_(std::move(options)),
      spawner_(options_.spawner ? *options_.spawner : systemSpawner()) {
    // defaultPageFormat() takes the front of this list, so it must not be empty.
    if (options_.resolutions.empty()) options_.resolutions.push_back({72, 72});
    printers_ = listPrinters(spawner_);
    for (const PrinterInfo& p : printers_)
        if (p.isDefault) current_ = p.name;
    if (current_.empty() && !printers_.empty()) current_ = printers_.front().name;
    format_ = defaultPageFormat();
}

PrintSession::~PrintSession() = default;

PageFormat PrintSession::defaultPageFormat() const {
    return {options_.paper, options_.resolutions.front()};
}

PrintSettings PrintSession::defaultSettings() const {
    PrintSettings s;
    s.destination = current_.empty() ? PrintDestination::File : PrintDestination::Printer;
    s.printerName = current_;
    return s;
}

Status PrintSession::setPageFormat(const PageFormat& format) {
    if (const Status s = format.validate()) return s;
    // A format that keeps the printable size is still accepted. On Letter, margins of 20 and 16
    // instead of 18 and 18 leave 576 points and only shift the picture on the sheet.
    if (page_ && !(format.pageRect().width() == format_.pageRect().width() &&
                   format.pageRect().height() == format_.pageRect().height()))
        return kPrintOutOfScope; // the page port is already made at the old size
    format_ = format;
    return kStatusOK;
}

GraphicsPort* PrintSession::pagePort() {
    if (page_) return page_.get();
    const RectD r = format_.pageRect();
    // Rounded down so the port never exceeds the printable area: A4 at 72 dpi gives 559.28 by
    // 805.89, hence 559 by 805 dots.
    const int w = int(std::floor(r.width())), h = int(std::floor(r.height()));
    page_ = GraphicsPort::createOffscreen(w, h, 32);
    if (!page_) {
        fail(kStatusMemory);
        return nullptr;
    }
    page_->eraseRect(page_->portRect());
    return page_.get();
}

// The first error wins: a later failure returns the earlier status, not its own.
Status PrintSession::fail(Status status) {
    if (error_ == kStatusOK) error_ = status;
    return error_;
}

Status PrintSession::beginDocument(const PrintSettings& settings) {
    if (error_) return error_;
    if (pdf_) return kPrintOutOfScope;
    if (const Status s = settings.validate()) return s;
    // Makes the port up front, since beginPage() and endPage() use page_ without checking it.
    // pagePort() has already recorded the error when it returns null.
    if (!pagePort()) return error_;
    settings_ = settings;
    pdf_ = PdfWriter::create(settings.jobName);
    if (!pdf_) return fail(kStatusMemory);
    return kStatusOK;
}

Status PrintSession::beginPage() {
    if (error_) return error_;
    if (!pdf_ || pageBegun_) return kPrintOutOfScope;
    // The port is shared by all pages, so clip, origin and back colour left from earlier drawing
    // are reset before the erase.
    page_->setClip(Region::wide());
    page_->setOrigin(0, 0);
    page_->setBackColor(kWhite);
    page_->eraseRect(page_->portRect());
    pageBegun_ = true;
    return kStatusOK;
}

Status PrintSession::endPage() {
    if (!pdf_ || !pageBegun_) return error_ ? error_ : kPrintOutOfScope;
    // The page is closed even when an error is pending, so that endDocument() can still close the
    // document.
    pageBegun_ = false;
    if (error_) return error_;
    const Paper p = format_.sheet();
    // The place is computed from the port's whole dots, not from the printable area, so a dot
    // stays exactly 72 / resolution points. Letter at 300 dpi: 2400 dots * 0.24 = 576 points, from
    // 18 to 594.
    const double sx = 72.0 / format_.resolution.horizontal, sy = 72.0 / format_.resolution.vertical;
    const RectD place{p.marginLeft, p.marginTop, p.marginLeft + page_->surface().width() * sx,
                      p.marginTop + page_->surface().height() * sy};
    if (const Status s = pdf_->addPage(p.width, p.height, page_->surface(), place)) return fail(s);
    return kStatusOK;
}

Status PrintSession::endDocument() {
    if (!pdf_ || pageBegun_) return error_ ? error_ : kPrintOutOfScope;
    // Taking the writer out ends the document phase whatever happens next, and pagesAdded() falls
    // back to 0.
    std::unique_ptr<PdfWriter> pdf = std::move(pdf_);
    if (error_) return error_;
    std::vector<uint8_t> bytes;
    if (const Status s = pdf->finish(&bytes)) return fail(s);
    if (pdf->pageCount() == 0) return kStatusOK; // nothing to deliver
    if (const Status s = deliver(bytes)) return fail(s);
    return kStatusOK;
}

Status PrintSession::deliver(const std::vector<uint8_t>& pdf) {
    if (settings_.destination == PrintDestination::File) {
        if (settings_.outputPath.empty()) return kPrintNoDefaultPrinter;
        return writeFileSafely(settings_.outputPath, pdf);
    }
    // current_ may be empty as well; it then matches no listed printer and the job is refused
    // below.
    const std::string& printer = settings_.printerName.empty() ? current_ : settings_.printerName;
    bool known = false;
    for (const PrinterInfo& p : printers_)
        known = known || p.name == printer;
    if (!known) return kPrintNoDefaultPrinter;
    // Must stay in scope until submitToPrinter() returns, because its destructor deletes the file
    // lp is given.
    TempPdf file;
    if (const Status s = file.write(pdf)) return s;
    return submitToPrinter(spawner_, printer, settings_.jobName, file.path(), format_.paper.name);
}

// The page port and a recorded error survive, so after an error a new document is still refused.
void PrintSession::cancelDocument() {
    pageBegun_ = false;
    pdf_.reset();
}

} // namespace plat
