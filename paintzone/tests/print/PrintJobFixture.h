#pragma once
// Print jobs run to a PDF file on a small sheet, with a print dialog whose
// "pane" makes the child's choices while it is up.

#include "paintzone/print/PrintSettingsStore.h"
#include "paintzone/print/RPrintJob.h"

#include "documents/tests/DocumentsFixture.h"
#include "framework/graphics/dcGlobals.h"
#include "framework/graphics/ports.h"
#include "framework/printing/dcPrint.h"
#include "framework/tests/printing/PrintTestSetup.h"
#include "platform/core/tests/TempFolder.h"
#include "platform/print/PrintDialog.h"
#include "platform/print/tests/FakeSpawner.h"
#include "platform/print/tests/PdfReadBack.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace Pictorion {

// The print dialog with the program's pane: the child's choices in the pane
// are made while the dialog is up, then the scripted answer is given.
class PaneDialog final : public plat::PrintDialog {
  public:
    plat::Status run(const plat::PrintSession& session, plat::PrintSettings& settings,
                     bool* accepted) override {
        PrintPaneContext& context = *getPDECallbackContext(nullptr);
        shownLayout = context.layout;
        if (choose) choose(context);
        return answers.run(session, settings, accepted);
    }
    std::function<void(PrintPaneContext&)> choose;
    int32_t shownLayout = 0;
    plat::ScriptedPrintDialog answers;
};

class PrintJobFixture : public DocumentsFixture {
  protected:
    void SetUp() override {
        DocumentsFixture::SetUp();
        dcSetPort(0);
        ASSERT_EQ(nullptr, dcGetGlobals().printSession);
        dcSetPrintSessionOptions(smallSheetOptions(&cups));
        plat::setPrintDialog(dialog);
        *getPDECallbackContext(nullptr) = PrintPaneContext{};
    }
    void TearDown() override {
        plat::setPrintDialog(nullptr);
        dcSetPrintSessionOptions({});
        PrintSettingsStore::SetExtensionEntry(&getPDECallbackContext);
        EXPECT_EQ(-1, dcGetGlobals().ports.usedHead) << "a port was left";
        DocumentsFixture::TearDown();
    }
    void answerToFile(int copies = 1, bool collate = false) {
        plat::ScriptedPrintDialog::Answer a;
        a.destination = plat::PrintDestination::File;
        a.outputPath = pdf().string();
        a.copies = copies;
        a.collate = collate;
        dialog->answers.push(a);
    }
    PrintPaneContext& pane() { return *getPDECallbackContext(nullptr); }
    std::filesystem::path pdf() const { return tmp.path() / "job.pdf"; }
    std::vector<plat::testing::RenderedPage> pages() {
        const auto work = tmp.path() / "pages";
        std::filesystem::create_directories(work);
        return plat::testing::renderPdf(pdf(), work, 72);
    }

    plat::testing::TempFolder tmp;
    plat::testing::FakeSpawner cups;
    std::shared_ptr<PaneDialog> dialog = std::make_shared<PaneDialog>();
};

} // namespace Pictorion
