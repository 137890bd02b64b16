#pragma once
// The print session of the graphics layer. One session at a time: open a
// job, run the print dialog, make the job's printer port, begin the
// document, then for each page begin it, draw on the printer port and end
// it, and end the document (or cancel it); close the job. Every call sets
// the graphics layer's last error to its result. The failure, cancel and
// finished flags of the job are sticky until the next document begins.

#include "framework/graphics/dcPrintJob.h"
#include "framework/graphics/rects.h"
#include "platform/print/PrintSession.h"

#include <cstdint>

constexpr int32_t dcErrPrintFailed = 10803;
constexpr int32_t dcErrPrintCancelled = 10804; // also: the document did not begin
constexpr int32_t dcErrPrintFinished = 10805;  // the last page has been printed
constexpr int32_t dcErrPrintBadCall = 10850;   // no session, one already open, a bad range
constexpr int32_t dcErrNoDocument = 10858;
constexpr int32_t dcErrDocumentBegun = 10859;
constexpr int32_t dcErrNoPage = 10861;
constexpr int32_t dcErrPageBegun = 10862;

// Phases reported to the progress callback.
constexpr int32_t dcPrintPhaseDocumentBegins = 0;
constexpr int32_t dcPrintPhaseDocumentEnds = 1;
constexpr int32_t dcPrintPhasePage = 3;

struct dcPrintProgress {
    void* data = nullptr;   // the caller's user data
    int16_t inProgress = 0; // 1, or 0 at the end
    int32_t phase = 0;
    int32_t reserved = 0;
};

// Answers whether to go on: a result whose low 16 bits are 0 cancels.
using dcPrintProgressFn = int32_t (*)(dcPrintJob* job, dcPrintProgress* progress,
                                      int32_t userValue);

// Opens the session for the job. 0, 10850 (a session is already open: the
// open is refused and the job left as it was; or a bad page range), 10807
// (no job name) or the print system's status.
int32_t dcOpenPrintJob(dcPrintJob* job, const char* jobName, int16_t firstPage, int16_t lastPage,
                       int16_t pageCount, int16_t copies, int16_t value1, int16_t value2);
// 1 when the user accepted the dialog, else 0 (10857 without an open
// session, 10856 when the job has a printer port).
int16_t dcPrintDialog(dcPrintJob* job);
// Lays the job's pages in landscape, or in portrait, until it closes: the
// page format turned, and the job's page and paper rectangles with it. Only
// before the job has a printer port: 10850 without the job's open session
// or with its port, else 0 or the print system's status.
int32_t dcSetPrintLandscape(dcPrintJob* job, bool landscape);
// The printed page in points: the job's printable area rounded, which the
// printer port's logical size is set to, and the rectangle in it that
// takes the print, with the margins made even across the sheet (left and
// right in portrait, top and bottom in landscape) by moving in the edge
// beside the smaller margin.
struct dcPrintedPage {
    int16_t width = 0, height = 0;
    dcRect rect;
};
dcPrintedPage dcPrintedPageOf(const dcPrintJob& job, bool landscape);
int32_t dcBeginPrintDocument(void* userData, dcPrintProgressFn callback, int32_t userValue);
int32_t dcBeginPrintPage();
int32_t dcEndPrintPage(int16_t lastPage);
int32_t dcEndPrintDocument();
int32_t dcCancelPrintDocument();
// Releases the session. A printer port the job still has is disposed of
// first (noted as 10850), so that nothing draws into a released page.
void dcClosePrintJob(dcPrintJob* job);

// What new sessions are made with (tests: a fake spawner, a small sheet).
void dcSetPrintSessionOptions(const plat::PrintSessionOptions& options);
