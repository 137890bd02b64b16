// A small framework program for the end-to-end test of the print dialog:
// a two-page job opens with two printers known to a stand-in for CUPS
// ("Office", and "Kitchen" its default), and the program's print dialog
// runs. It prints where its controls are ("at NAME X Y", global), the
// notices the dialog handled ("notice CODE ID DATA"), each beep, a refused
// choice ("refused MESSAGE"), the choices accepted ("chosen printer=…
// copies=… pages=…") and, once both pages are printed, what reached the
// printer ("printed PRINTER PAGES pages"); it quits when its window is
// closed.

#include "framework/controls/wkxTextList.h"
#include "framework/events/wkxEventLoop.h"
#include "framework/graphics/dcGlobals.h"
#include "framework/graphics/ports.h"
#include "framework/printing/dcPrint.h"
#include "framework/printing/dcPrintSession.h"
#include "framework/printing/wkxPrintDialog.h"
#include "framework/tests/e2e/E2EApplication.h"

#include "platform/print/tests/FakeSpawner.h"
#include "platform/print/tests/PdfReadBack.h"
#include "platform/toolbox/EventManager.h"

#include <string>

namespace {

using e2e::say;
using e2e::sayAt;

constexpr int kScreenWidth = 640, kScreenHeight = 480;

class PrintApplication final : public e2e::Application {
  public:
    PrintApplication()
        : Application({.title = "Daubery print e2e",
                       .width = kScreenWidth,
                       .height = kScreenHeight,
                       .archive = DAUBERY_APP_ARCHIVE}) {}
    ~PrintApplication() override {
        plat::setPrintDialog(nullptr);
        dcSetPrintSessionOptions({});
    }

  protected:
    int16_t prepare(plat::Display&) override {
        plat::events().setBeepHandler([] { say("beep"); });
        cups_.printers({"Office", "Kitchen"}, "Kitchen");
        cups_.onRun = [](const std::vector<std::string>& argv) {
            if (argv.at(0) == "lp" && argv.size() >= 6)
                say("printed " + argv[2] + " " +
                    std::to_string(plat::testing::pdfPageCount(argv.back())) + " pages");
        };
        cups_.answer("lp", "-d", {plat::kStatusOK, 0, "request id is 1\n"});
        plat::PrintSessionOptions options;
        options.spawner = &cups_;
        dcSetPrintSessionOptions(options);
        return 0;
    }
    // The print job runs once the program's loop has started.
    void runOnce() override { print(); }

  private:
    void print() {
        auto dialog = std::make_shared<wkxPrintDialog>();
        dialog->setObserver({[](wkxPrintDialogWindow& d) {
                                 const int h = d.destinations()->record().cellHeight();
                                 sayAt(d, "office", kwkxPrintDestinations, h / 2);
                                 sayAt(d, "copies", kwkxPrintCopies, 8);
                                 sayAt(d, "some-pages", kwkxPrintSomePages, 8);
                                 sayAt(d, "to", kwkxPrintToPage, 8);
                                 say("ready");
                             },
                             [](wkxPrintDialogWindow& d, const wkxControlNotice& n) {
                                 say("notice " + std::to_string(n.code) + " " +
                                     std::to_string(n.id) + " " + std::to_string(n.data));
                                 if (n.code == kwkxNoticeButtonPressed && n.id == kwkxPrintButton &&
                                     !d.message().empty())
                                     say("refused " + d.message());
                             },
                             {}});
        plat::setPrintDialog(dialog);
        dcPrintJob job;
        if (dcOpenPrintJob(&job, "E2E picture", 1, 2, 2, 1, 0, 0) != 0) return say("no job");
        if (!dcPrintDialog(&job)) {
            dcClosePrintJob(&job);
            return say("cancelled");
        }
        const plat::PrintSettings& s = dcGetGlobals().printSession->settings;
        say("chosen printer=" + s.printerName + " copies=" + std::to_string(s.copies) +
            " pages=" + std::to_string(job.firstPage) + "-" + std::to_string(job.lastPage));
        const uint16_t port = dcNewPrinterPort(&job);
        if (port && dcLockPort(port) == 0) {
            dcSetPort(port);
            dcBeginPrintDocument(nullptr, nullptr, 0);
            // Each page is begun once for each copy: three copies of two pages.
            while (dcBeginPrintPage() == 0)
                if (dcEndPrintPage(0) != 0) break;
            dcEndPrintDocument();
            dcSetPort(0);
            dcUnlockPort(port);
        }
        dcClosePrintJob(&job);
    }

    plat::testing::FakeSpawner cups_;
};

} // namespace

int main(int argc, char** argv) {
    return e2e::run<PrintApplication>(argc, argv, {.userLocale = true});
}
