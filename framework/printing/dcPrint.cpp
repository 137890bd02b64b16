#include "framework/printing/dcPrint.h"

#include "framework/global/globals.h"
#include "framework/graphics/dcGlobals.h"
#include "framework/graphics/dcPort.h"
#include "framework/graphics/ports.h"
#include "framework/printing/dcPrintSession.h"
#include "platform/print/PrintDialog.h"
#include "platform/toolbox/Window.h"
#include "platform/toolbox/WindowServer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr const char* kFormatName = "Default";
constexpr const char* kUntitled = "Untitled";

plat::PrintSessionOptions& sessionOptions() {
    static plat::PrintSessionOptions options;
    return options;
}

int32_t goOn(dcPrintJob*, dcPrintProgress*, int32_t) {
    return 1;
}

dcPrintSession* session() {
    return dcGetGlobals().printSession;
}

int32_t result(int32_t code) {
    return dcSetLastError(code);
}

bool isCancel(plat::Status s) {
    return s == plat::kPrintCancelled || s == -plat::kPrintCancelled;
}

// Runs the progress callback for a phase; a result with 0 in its low 16
// bits cancels the printing.
void report(dcPrintSession& s, int32_t phase) {
    s.progress.phase = phase;
    s.progress.inProgress = phase == dcPrintPhaseDocumentEnds ? 0 : 1;
    const int32_t answer = s.callback(s.job, &s.progress, s.userValue);
    if ((answer & 0xFFFF) == 0) s.platform->setError(plat::kPrintCancelled);
}

void endDocumentState(dcPrintSession& s) {
    s.documentBegun = false;
    s.pageBegun = false;
    s.timesBegun = 0;
}

// Marks the job, ends the document and tells the callback it has ended.
int32_t stop(dcPrintSession& s, bool failed, bool cancelled, int32_t code) {
    if (failed) s.job->failed = 1;
    if (cancelled) s.job->cancelled = 1;
    s.job->finished = 1;
    s.platform->cancelDocument();
    endDocumentState(s);
    report(s, dcPrintPhaseDocumentEnds);
    return result(code);
}

void setPageOpen(dcPrintJob* job, bool open) {
    dcPort* port = dcPortAt(uint32_t(job->printerPort));
    if (port && port->kind() == dcKindPrinter) static_cast<dcPrinterPort*>(port)->setPageOpen(open);
}

plat::WindowServer* windowServer() {
    return dynamic_cast<plat::WindowServer*>(&plat::windowManager());
}

// The front-most window that is not see-through shows the job name.
void titleFrontWindow(dcPrintSession& s, const std::string& name) {
    plat::WindowServer* server = windowServer();
    if (!server) return;
    for (plat::WindowRef w = server->frontWindow(); w; w = server->nextWindow(w)) {
        if (server->isSeeThrough(w)) continue;
        s.titledWindow = w;
        s.savedTitle = w->title();
        server->setTitle(w, name);
        return;
    }
}

void restoreTitle(dcPrintSession& s) {
    plat::WindowServer* server = windowServer();
    if (s.titledWindow && server && server->isWindow(s.titledWindow))
        server->setTitle(s.titledWindow, s.savedTitle);
    s.titledWindow = nullptr;
}

std::string defaultJobName() {
    tString text;
    GetLocalizedString(text, "NavigationStrings", "defaultFileName");
    std::string name = text.cfString() ? text.cfString()->utf8() : std::string();
    if (name.empty() || name == "NavigationStrings.defaultFileName") name = kUntitled;
    return name;
}

// With at least two resolutions offered, the highest square one.
void chooseResolution(const plat::PrintSession& platform, plat::PageFormat& format) {
    const std::vector<plat::Resolution>& offered = platform.resolutions();
    if (offered.size() < 2) return;
    const plat::Resolution* best = nullptr;
    for (const plat::Resolution& r : offered)
        if (r.horizontal == r.vertical && (!best || r.horizontal > best->horizontal)) best = &r;
    if (best) format.resolution = *best;
}

void storeRect(int16_t out[4], const plat::RectD& r) {
    out[0] = int16_t(std::trunc(r.left));
    out[1] = int16_t(std::trunc(r.top));
    out[2] = int16_t(std::trunc(r.right));
    out[3] = int16_t(std::trunc(r.bottom));
}

bool rangeHolds(int16_t first, int16_t last, int16_t count) {
    if (uint16_t(last) < uint16_t(first)) return false;
    if (first == -1 || last == -1 || count == -1) return true;
    return int32_t(count) == int32_t(last) - int32_t(first) + 1;
}

} // namespace

void dcSetPrintSessionOptions(const plat::PrintSessionOptions& options) {
    sessionOptions() = options;
}

int32_t dcOpenPrintJob(dcPrintJob* job, const char* jobName, int16_t firstPage, int16_t lastPage,
                       int16_t pageCount, int16_t copies, int16_t value1, int16_t value2) {
    if (!job) return result(dcErrPrintBadCall);
    // One session at a time: a second open would overwrite the first
    // session and lose its printer port and pages.
    if (session()) return result(dcErrPrintBadCall);
    job->jobName.clear();
    job->failed = job->cancelled = job->finished = 0;
    job->printerPort = 0;
    if (!rangeHolds(firstPage, lastPage, pageCount)) return result(dcErrPrintBadCall);

    std::string name = jobName ? std::string(jobName) : defaultJobName();
    if (name.empty()) return result(dcErrCannotMake);

    auto state = std::make_unique<dcPrintSession>();
    state->job = job;
    state->documentFirst = firstPage > 0 ? firstPage : 1;
    if (lastPage > 0)
        state->documentLast = lastPage;
    else if (pageCount > 0)
        state->documentLast =
            int16_t(std::min<int32_t>(int32_t(state->documentFirst) + pageCount - 1, INT16_MAX));
    titleFrontWindow(*state, name);

    std::memset(job->formatName, 0, sizeof job->formatName);
    std::strcpy(job->formatName, kFormatName);
    job->firstPage = firstPage;
    job->lastPage = lastPage;
    job->pageCount = pageCount;
    job->copies = copies;
    job->value1 = value1;
    job->value2 = value2;

    state->platform = std::make_unique<plat::PrintSession>(sessionOptions());
    state->settings = state->platform->defaultSettings();
    state->settings.jobName = name;
    state->pageFormat = state->platform->defaultPageFormat();
    chooseResolution(*state->platform, state->pageFormat);
    if (const plat::Status s = state->platform->setPageFormat(state->pageFormat)) {
        restoreTitle(*state);
        return result(s);
    }
    storeRect(job->pageRect, state->pageFormat.pageRect());
    storeRect(job->paperRect, state->pageFormat.paperRect());
    job->resolution[0] = int16_t(state->pageFormat.resolution.horizontal);
    job->resolution[1] = int16_t(state->pageFormat.resolution.vertical);

    job->jobName = name;
    job->open = 1;
    job->session = state.get();
    state->callback = goOn;
    dcGetGlobals().printSession = state.release();
    return result(0);
}

int16_t dcPrintDialog(dcPrintJob* job) {
    dcPrintSession* s = session();
    if (!job || !job->open || !s || s->job != job) {
        dcSetLastError(dcErrNoSession);
        return 0;
    }
    if (job->printerPort != 0) {
        dcSetLastError(dcErrJobHasPort);
        return 0;
    }
    if (const plat::Status e = s->settings.validate()) {
        dcSetLastError(e);
        return 0;
    }
    plat::PrintSettings chosen = s->settings;
    bool accepted = false;
    const plat::Status e = plat::runPrintDialog(*s->platform, chosen, &accepted);
    if (e != plat::kStatusOK || !accepted) {
        dcSetLastError(e);
        return 0;
    }
    // Choices the job's 16-bit fields cannot hold count as not accepted.
    if (const plat::Status bad = chosen.validate()) {
        dcSetLastError(bad);
        return 0;
    }
    s->settings = chosen;
    job->firstPage = int16_t(chosen.firstPage);
    if (chosen.lastPage != plat::kPrintAllPages) {
        job->lastPage = int16_t(chosen.lastPage);
        job->pageCount = int16_t(chosen.lastPage - chosen.firstPage + 1);
    }
    job->copies = int16_t(chosen.copies);
    s->copies = int16_t(chosen.copies);
    dcSetLastError(0);
    return 1;
}

int32_t dcSetPrintLandscape(dcPrintJob* job, bool landscape) {
    dcPrintSession* s = session();
    if (!job || !job->open || !s || s->job != job || job->printerPort != 0)
        return result(dcErrPrintBadCall);
    plat::PageFormat format = s->pageFormat;
    format.orientation = landscape ? plat::Orientation::Landscape : plat::Orientation::Portrait;
    if (const plat::Status e = s->platform->setPageFormat(format)) return result(e);
    s->pageFormat = format;
    storeRect(job->pageRect, format.pageRect());
    storeRect(job->paperRect, format.paperRect());
    return result(0);
}

dcPrintedPage dcPrintedPageOf(const dcPrintJob& job, bool landscape) {
    const double sx = 72.0 / std::max<int16_t>(job.resolution[0], 1);
    const double sy = 72.0 / std::max<int16_t>(job.resolution[1], 1);
    const auto points = [](int dots, double scale) { return int(std::lround(dots * scale)); };
    dcPrintedPage page;
    page.width = int16_t(points(job.pageRect[2] - job.pageRect[0], sx));
    page.height = int16_t(points(job.pageRect[3] - job.pageRect[1], sy));
    page.rect = {0, 0, page.width, page.height};
    const int near = landscape ? points(job.pageRect[1] - job.paperRect[1], sy)
                               : points(job.pageRect[0] - job.paperRect[0], sx);
    const int far = landscape ? points(job.paperRect[3] - job.pageRect[3], sy)
                              : points(job.paperRect[2] - job.pageRect[2], sx);
    int16_t& nearEdge = landscape ? page.rect.top : page.rect.left;
    int16_t& farEdge = landscape ? page.rect.bottom : page.rect.right;
    if (far < near) farEdge = int16_t(farEdge - (near - far));
    if (near < far) nearEdge = int16_t(nearEdge + (far - near));
    return page;
}

int32_t dcBeginPrintDocument(void* userData, dcPrintProgressFn callback, int32_t userValue) {
    dcPrintSession* s = session();
    if (!s) return result(dcErrPrintBadCall);
    if (s->documentBegun) return result(dcErrDocumentBegun);
    s->callback = callback ? callback : goOn;
    s->progress = dcPrintProgress{};
    s->progress.data = userData;
    s->userValue = userValue;
    // A cancel of an earlier document does not carry over.
    s->platform->setError(plat::kStatusOK);
    s->documentBegun = true;
    report(*s, dcPrintPhaseDocumentBegins);
    dcPrintJob* job = s->job;
    job->failed = job->cancelled = job->finished = 0;
    job->currentPage = 0;
    job->pagesDone = 0;
    std::memset(job->reserved, 0, sizeof job->reserved);
    s->timesBegun = 0;
    if (s->platform->setPageFormat(s->pageFormat) != plat::kStatusOK ||
        s->settings.validate() != plat::kStatusOK ||
        s->platform->beginDocument(s->settings) != plat::kStatusOK)
        return stop(*s, false, true, dcErrPrintCancelled);
    return result(0);
}

namespace {

// The checks shared by the page calls; 0 when the page call may go on.
int32_t pageChecks(const dcPrintSession* s) {
    if (!s) return dcErrPrintBadCall;
    if (!s->documentBegun) return dcErrNoDocument;
    return 0;
}

int32_t outcomeChecks(const dcPrintJob& job) {
    if (job.failed) return dcErrPrintFailed;
    if (job.cancelled) return dcErrPrintCancelled;
    if (job.finished) return dcErrPrintFinished;
    return 0;
}

} // namespace

int32_t dcBeginPrintPage() {
    dcPrintSession* s = session();
    if (int32_t e = pageChecks(s)) return result(e);
    if (s->pageBegun) return result(dcErrPageBegun);
    if (int32_t e = outcomeChecks(*s->job)) return result(e);
    dcPrintJob* job = s->job;
    s->pageBegun = true;
    job->currentPage = int16_t(job->firstPage + job->pagesDone);
    ++s->timesBegun;
    report(*s, dcPrintPhasePage);
    if (s->platform->error() != plat::kStatusOK || s->platform->beginPage() != plat::kStatusOK)
        return stop(*s, true, false, dcErrPrintFailed);
    setPageOpen(job, true);
    return result(0);
}

int32_t dcEndPrintPage(int16_t lastPage) {
    dcPrintSession* s = session();
    if (int32_t e = pageChecks(s)) return result(e);
    if (!s->pageBegun) return result(dcErrNoPage);
    if (int32_t e = outcomeChecks(*s->job)) return result(e);
    dcPrintJob* job = s->job;
    s->pageBegun = false;
    setPageOpen(job, false);
    if (job->lastPage == -1 && lastPage) job->finished = 1;
    if (s->timesBegun >= s->copies) {
        ++job->pagesDone;
        if (job->lastPage != -1 && job->lastPage == job->currentPage) job->finished = 1;
        job->currentPage = 0;
        s->timesBegun = 0;
    }
    report(*s, dcPrintPhasePage);
    plat::Status status = s->platform->endPage();
    if (status == plat::kStatusOK) status = s->platform->error();
    if (isCancel(status)) {
        job->cancelled = 1;
        return result(0);
    }
    if (status != plat::kStatusOK) return stop(*s, true, false, dcErrPrintFailed);
    return result(job->finished ? dcErrPrintFinished : 0);
}

int32_t dcEndPrintDocument() {
    dcPrintSession* s = session();
    if (int32_t e = pageChecks(s)) return result(e);
    if (s->pageBegun) return result(dcErrPageBegun);
    dcPrintJob* job = s->job;
    if (job->printerPort == 0 || dcGetGlobals().currentPort != uint16_t(job->printerPort))
        return result(dcErrNoPort);
    // A cancelled document is dropped: nothing is printed or saved.
    plat::Status status = plat::kStatusOK;
    if (job->cancelled || isCancel(s->platform->error())) {
        job->cancelled = 1;
        s->platform->cancelDocument();
    } else {
        status = s->platform->endDocument();
        if (status == plat::kStatusOK) status = s->platform->error();
    }
    endDocumentState(*s);
    report(*s, dcPrintPhaseDocumentEnds);
    job->finished = 1;
    if (status != plat::kStatusOK) {
        job->failed = 1;
        return result(dcErrCannotMake);
    }
    if (job->failed) return result(dcErrPrintFailed);
    if (job->cancelled) return result(dcErrPrintCancelled);
    return result(0);
}

int32_t dcCancelPrintDocument() {
    dcPrintSession* s = session();
    if (int32_t e = pageChecks(s)) return result(e);
    if (s->pageBegun) setPageOpen(s->job, false);
    stop(*s, false, true, 0);
    return result(0);
}

void dcClosePrintJob(dcPrintJob* job) {
    dcGlobals& g = dcGetGlobals();
    dcPrintSession* s = g.printSession;
    if (!job || !s || s->job != job) {
        dcSetLastError(dcErrPrintBadCall);
        return;
    }
    int32_t code = 0;
    if (job->printerPort != 0) {
        // The port draws into the session's page: it goes first.
        code = dcErrPrintBadCall;
        const uint16_t index = uint16_t(job->printerPort);
        if (dcPort* port = dcPortAt(index)) {
            if (g.currentPort == index) g.currentPort = 0;
            while (port->lockCount())
                port->unlock();
            dcDisposePort(index);
        }
        job->printerPort = 0;
    }
    job->jobName.clear();
    restoreTitle(*s);
    job->open = 0;
    job->session = nullptr;
    g.printSession = nullptr;
    delete s;
    dcSetLastError(code);
}
