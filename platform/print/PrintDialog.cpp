/*
 * Keeps one dialog for the whole process and runs it for a session. The caller's settings go
 * straight to the dialog, which changes them in place.
 */
#include "platform/print/PrintDialog.h"

namespace plat {
namespace {

std::shared_ptr<PrintDialog>& installed() {
    static std::shared_ptr<PrintDialog> dialog;
    return dialog;
}

} // namespace

void setPrintDialog(std::shared_ptr<PrintDialog> dialog) {
    installed() = std::move(dialog);
}

Status runPrintDialog(const PrintSession& session, PrintSettings& settings, bool* accepted) {
    if (accepted) *accepted = false;
    // Holding its own reference keeps the dialog alive even if another is installed while it runs.
    std::shared_ptr<PrintDialog> dialog = installed();
    if (!dialog) return kPrintDialogUnavailable;
    bool ok = false;
    const Status s = dialog->run(session, settings, &ok);
    // A dialog that sets its flag but returns an error still counts as not accepted.
    if (accepted) *accepted = s == kStatusOK && ok;
    return s;
}

// The settings change only after both the failure and the cancel checks, so those answers leave
// them as they were. The job name is kept even on acceptance.
Status ScriptedPrintDialog::run(const PrintSession&, PrintSettings& settings, bool* accepted) {
    ++shown_;
    *accepted = false;
    if (answers_.empty()) return kStatusOK;
    Answer a = std::move(answers_.front());
    answers_.pop_front();
    if (a.status) return a.status;
    if (!a.accept) return kStatusOK;
    settings.firstPage = a.firstPage;
    settings.lastPage = a.lastPage;
    settings.copies = a.copies;
    settings.collate = a.collate;
    settings.destination = a.destination;
    if (!a.printerName.empty()) settings.printerName = a.printerName;
    settings.outputPath = a.outputPath;
    *accepted = true;
    return kStatusOK;
}

} // namespace plat
