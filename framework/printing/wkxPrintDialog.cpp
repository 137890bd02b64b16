#include "framework/printing/wkxPrintDialog.h"

#include "framework/controls/wkxButton.h"
#include "framework/controls/wkxStaticControl.h"
#include "framework/controls/wkxTextList.h"
#include "framework/events/wkxEventLoop.h"
#include "framework/events/wkxXcept.h"
#include "framework/graphics/dcGlobals.h"
#include "framework/navigation/NavigationBase.h"
#include "framework/printing/dcPrintSession.h"
#include "framework/printing/wkxDigitsEditor.h"

#include "platform/core/Log.h"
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

template <class Control> Control* itemOf(wkxWindow& window, uint16_t id) {
    auto* c = dynamic_cast<Control*>(window.findControl(id));
    if (!c) throw wkxXcept(2);
    return c;
}

std::string replaced(std::string text, const std::string& mark, const std::string& by) {
    const size_t at = text.find(mark);
    if (at != std::string::npos) text.replace(at, mark.size(), by);
    return text;
}

bool endsWithPdf(const std::string& name) {
    const size_t n = std::char_traits<char>::length(kPdfExtension);
    if (name.size() <= n) return false;
    std::string end = name.substr(name.size() - n);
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

} // namespace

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
    if (!texts || texts->size() < size_t(kwkxPrintNoFileMessage)) throw wkxXcept(2);
    texts_ = std::move(*texts);

    destinations_ = itemOf<wkxTextList1>(*this, kwkxPrintDestinations);
    copies_ = itemOf<wkxDigitsEditor>(*this, kwkxPrintCopies);
    from_ = itemOf<wkxDigitsEditor>(*this, kwkxPrintFromPage);
    to_ = itemOf<wkxDigitsEditor>(*this, kwkxPrintToPage);
    all_ = itemOf<wkxRadioButton>(*this, kwkxPrintAllPages);
    some_ = itemOf<wkxRadioButton>(*this, kwkxPrintSomePages);
    message_ = itemOf<wkxStaticText>(*this, kwkxPrintMessage);
    setCancelButton(itemOf<wkxPushButton>(*this, kwkxPrintCancelButton));
    copies_->setMaximum(3);
    from_->setMaximum(4);
    to_->setMaximum(4);

    for (const plat::PrinterInfo& p : session.printers())
        if (printers_.size() < kMostPrinters) printers_.push_back(p.name);
    for (const std::string& name : printers_)
        destinations_->insertRow(-1, name.c_str());
    destinations_->insertRow(-1, text(kwkxPrintSaveAsPdfText).c_str());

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
    setFocusControl(copies_);
}

void wkxPrintDialogWindow::showSettings(const plat::PrintSettings& settings) {
    copies_->setNumber(std::clamp(settings.copies, 1, kwkxPrintMostCopies));
    const bool all = settings.lastPage == plat::kPrintAllPages;
    chooseAllPages(all);
    from_->setNumber(all ? pages_.first : settings.firstPage);
    if (!all)
        to_->setNumber(settings.lastPage);
    else
        to_->setNumber(pages_.last > 0 ? pages_.last : -1);
}

bool wkxPrintDialogWindow::allPages() const {
    return all_->getValue() != 0;
}

void wkxPrintDialogWindow::chooseAllPages(bool all) {
    all_->setValue(all ? 1 : 0);
    some_->setValue(all ? 0 : 1);
}

std::string wkxPrintDialogWindow::text(int16_t index) const {
    if (index < 1 || size_t(index) > texts_.size()) return {};
    return texts_[size_t(index - 1)];
}

std::string wkxPrintDialogWindow::message() const {
    return message_->getText().cString();
}

void wkxPrintDialogWindow::refuse(int16_t index, wkxControl* field, const std::string& first,
                                  const std::string& last) {
    message_->setText(replaced(replaced(text(index), "^1", first), "^2", last).c_str());
    plat::events().beep();
    if (field) setFocusControl(field);
}

wkxPrintDialogWindow::Step wkxPrintDialogWindow::handle(const wkxControlNotice& notice) {
    switch (notice.code) {
    case kwkxNoticeButtonPressed:
        if (notice.id == kwkxPrintCancelButton) return Step::Cancelled;
        if (notice.id == kwkxPrintButton) return accept();
        if (notice.id == kwkxPrintAllPages || notice.id == kwkxPrintSomePages)
            chooseAllPages(notice.id == kwkxPrintAllPages);
        return Step::Going;
    case kwkxNoticeTextChanged:
    case kwkxNoticeFocusGained:
        if (notice.id == kwkxPrintFromPage || notice.id == kwkxPrintToPage) chooseAllPages(false);
        return Step::Going;
    default:
        return Step::Going;
    }
}

wkxPrintDialogWindow::Step wkxPrintDialogWindow::accept() {
    plat::PrintSettings next = chosen_;
    const int32_t copies = copies_->number();
    if (copies < 1 || copies > kwkxPrintMostCopies) {
        refuse(kwkxPrintCopiesMessage, copies_);
        return Step::Going;
    }
    next.copies = copies;

    if (allPages()) {
        next.firstPage = pages_.first;
        next.lastPage = plat::kPrintAllPages;
    } else {
        const int32_t from = from_->number(), to = to_->number();
        const bool known = pages_.last > 0;
        const int32_t highest = known ? pages_.last : plat::kPrintAllPages;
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
    if (row >= 1 && row <= printers_.size()) {
        next.destination = plat::PrintDestination::Printer;
        next.printerName = printers_[row - 1];
    } else {
        bool failed = false;
        const std::string path = askForPdfPath(&failed);
        if (path.empty()) {
            // A cancelled save dialog comes back to this one.
            if (failed) refuse(kwkxPrintNoFileMessage, nullptr);
            return Step::Going;
        }
        next.destination = plat::PrintDestination::File;
        next.outputPath = path;
    }
    message_->setText("");
    chosen_ = std::move(next);
    return Step::Accepted;
}

std::string wkxPrintDialogWindow::askForPdfPath(bool* failed) const {
    namespace fs = std::filesystem;
    *failed = false;
    std::string name, folder;
    if (!chosen_.outputPath.empty()) {
        const fs::path previous(chosen_.outputPath);
        name = previous.filename().string();
        folder = previous.parent_path().string();
    }
    if (name.empty()) {
        name = chosen_.jobName;
        std::replace(name.begin(), name.end(), '/', '_');
        name += kPdfExtension;
    }
    PdfFileDesignator designator(text(kwkxPrintSaveTitleText), name);
    if (folder.empty() || designator.SetStartLocation(folder) != 0) {
        const std::string documents = plat::documentsFolder();
        if (!documents.empty()) designator.SetStartLocation(documents);
    }
    plat::logf(plat::LogLevel::Info, "print: where the PDF goes, asked");
    if (designator.Run() != 0) {
        *failed = true;
        return {};
    }
    if (!designator.replyValid()) return {};
    const plat::NavReply& reply = designator.reply();
    const fs::path chosenFolder(reply.selection.front());
    std::string file = reply.saveFileName;
    if (!chosenFolder.is_absolute()) {
        *failed = true;
        return {};
    }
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
    wkxRegisterDigitsEditor();
    std::unique_ptr<wkxPrintDialogWindow> dialog;
    try {
        dialog =
            std::make_unique<wkxPrintDialogWindow>(session, settings, wkxPrintPagesOf(session));
    } catch (const wkxXcept&) {
        return plat::kPrintDialogUnavailable;
    }
    dialog->showAndSelect();
    plat::logf(plat::LogLevel::Info, "print: the print dialog is shown");
    if (observer_.shown) observer_.shown(*dialog);
    for (;;) {
        if (wkxLoopState() == kwkxLoopQuitting) break;
        wkxControlNotice notice;
        notice.code = -1;
        if (dialog->nextNotice(notice) != 0) break;
        if (notice.code < 0) {
            if (observer_.idle && !observer_.idle()) break;
            continue;
        }
        const wkxPrintDialogWindow::Step step = dialog->handle(notice);
        if (observer_.handled) observer_.handled(*dialog, notice);
        if (step == wkxPrintDialogWindow::Step::Cancelled) break;
        if (step == wkxPrintDialogWindow::Step::Accepted) {
            settings = dialog->chosen();
            *accepted = true;
            break;
        }
    }
    return plat::kStatusOK;
}

void wkxInstallPrintDialog() {
    plat::setPrintDialog(std::make_shared<wkxPrintDialog>());
}
