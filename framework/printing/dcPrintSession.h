#pragma once
// The session state of the print session code, kept in the graphics
// layer's globals while a job is open.

#include "framework/graphics/dcPrintJob.h"
#include "framework/printing/dcPrint.h"
#include "platform/print/PrintSession.h"
#include "platform/toolbox/WindowManager.h"

#include <memory>
#include <string>

struct dcPrintSession final : dcPrintSessionContext {
    bool documentBegun = false;
    bool pageBegun = false;
    int16_t copies = 1;     // times each page is begun before the page number advances
    int16_t timesBegun = 0; // of the current page
    dcPrintJob* job = nullptr;
    dcPrintProgress progress;
    dcPrintProgressFn callback = nullptr;
    int32_t userValue = 0;
    // The pages the job was opened for, as the print dialog offers them
    // (last 0 when not known).
    int16_t documentFirst = 1;
    int16_t documentLast = 0;

    std::unique_ptr<plat::PrintSession> platform;
    plat::PageFormat pageFormat;
    plat::PrintSettings settings;

    // The window whose title shows the job name while the job is open.
    plat::WindowRef titledWindow = nullptr;
    std::string savedTitle;

    int32_t sessionError() const override { return platform ? platform->error() : 0; }
    plat::GraphicsPort* pageContext() override { return platform ? platform->pagePort() : nullptr; }
    bool blackAndWhite() const override { return false; }
};
