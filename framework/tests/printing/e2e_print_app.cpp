// A small framework program for the end-to-end test of the print dialog:
// a two-page job opens with two printers known to a stand-in for CUPS
// ("Office", and "Kitchen" its default), and the program's print dialog
// runs. It prints where its controls are ("at NAME X Y", global), the
// notices the dialog handled ("notice CODE ID DATA"), each beep, a refused
// choice ("refused MESSAGE"), the choices accepted ("chosen printer=…
// copies=… pages=…") and, once both pages are printed, what reached the
// printer ("printed PRINTER PAGES pages"); it quits when its window is
// closed.

#include "archive/resArchive.h"
#include "framework/controls/wkxTextList.h"
#include "framework/events/wkxApplication.h"
#include "framework/events/wkxEventLoop.h"
#include "framework/events/wkxStartup.h"
#include "framework/files/files.h"
#include "framework/graphics/dcGlobals.h"
#include "framework/graphics/ports.h"
#include "framework/memory/memory.h"
#include "framework/printing/dcPrint.h"
#include "framework/printing/dcPrintSession.h"
#include "framework/printing/wkxPrintDialog.h"
#include "framework/tests/e2e/ArchiveResources.h"

#include "platform/display/Display.h"
#include "platform/print/tests/FakeSpawner.h"
#include "platform/print/tests/PdfReadBack.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/WindowServer.h"

#include <clocale>
#include <cstdio>
#include <string>

namespace {

constexpr int kScreenWidth = 640, kScreenHeight = 480;
constexpr const char* kTitle = "Daubery print e2e";

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// A global point inside a control, `dy` below its top.
void sayAt(wkxWindow& d, const char* name, uint16_t id, int dy) {
    const dcRect b = d.findControl(id)->getBounds();
    const dcPoint g = d.localToGlobal({int16_t(b.left + 12), int16_t(b.top + dy)});
    say(std::string("at ") + name + " " + std::to_string(g.x) + " " + std::to_string(g.y));
}

class PrintApplication final : public wkxApplication {
  public:
    PrintApplication() : wkxApplication(kTitle, 0) {}
    ~PrintApplication() override {
        plat::setPrintDialog(nullptr);
        dcSetPrintSessionOptions({});
        if (archive_) resCloseArchive(archive_, false, true);
    }
    wkxEventWindow* eventWindow() override { return nullptr; }
    wkxEventWindow* mainWindow() override { return nullptr; }
    void getFontData(std::shared_ptr<plat::Value>* out) override { out->reset(); }
    int16_t initialize(int32_t, int16_t, char**) override {
        plat::Display* screen = plat::display();
        if (!screen || screen->isHeadless() || !screen->open(kScreenWidth, kScreenHeight, kTitle))
            return 2;
        memInit();
        fileSpec path(DAUBERY_APP_ARCHIVE, fileEncodingPOSIX);
        archive_ = resOpenArchive(&path, true);
        if (!archive_) return 3;
        resources_ = std::make_unique<ArchiveResources>(archive_);
        plat::setResourceSource(resources_.get());
        plat::presentWindowServer(plat::windowServer(), screen, kScreenWidth, kScreenHeight);
        plat::events().setBeepHandler([] { say("beep"); });
        cups_.printers({"Office", "Kitchen"}, "Kitchen");
        cups_.onRun = [](const std::vector<std::string>& argv) {
            if (argv.at(0) == "lp" && argv.size() == 6)
                say("printed " + argv[2] + " " +
                    std::to_string(plat::testing::pdfPageCount(argv[5])) + " pages");
        };
        cups_.answer("lp", "-d", {plat::kStatusOK, 0, "request id is 1\n"});
        plat::PrintSessionOptions options;
        options.spawner = &cups_;
        dcSetPrintSessionOptions(options);
        return 0;
    }
    // The print job runs once the program's loop has started.
    void idle() override {
        if (started_) return;
        started_ = true;
        print();
    }
    int16_t quitApplication(const plat::AppleEvent& e, plat::AppleEvent* r, long ref) override {
        say("quit");
        return wkxApplication::quitApplication(e, r, ref);
    }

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

    resArchive archive_ = nullptr;
    std::unique_ptr<ArchiveResources> resources_;
    plat::testing::FakeSpawner cups_;
    bool started_ = false;
};

} // namespace

int main(int argc, char** argv) {
    // The X input method gives UTF-8 text only under a UTF-8 locale.
    std::setlocale(LC_CTYPE, "");
    plat::installDisplay(plat::makeSDLDisplay());
    int status;
    {
        PrintApplication app;
        status = wkxMain(argc, argv);
    }
    plat::setResourceSource(nullptr);
    plat::presentWindowServer(plat::windowServer(), nullptr, kScreenWidth, kScreenHeight);
    plat::installDisplay(nullptr);
    return status;
}
