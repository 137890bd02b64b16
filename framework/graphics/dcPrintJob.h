#pragma once
// What a printer port needs of a print job: whether its session is open,
// the page's drawing context, and the slot where the job keeps its port.
// The print session code fills the job and supplies the context.

#include <cstdint>
#include <string>

namespace plat {
class GraphicsPort;
}

// The print session's side of a page, as the printer port sees it.
class dcPrintSessionContext {
  public:
    virtual ~dcPrintSessionContext() = default;
    // The session's status; non-zero when it has failed.
    virtual int32_t sessionError() const = 0;
    // The page's drawing context, or NULL when the session has none.
    virtual plat::GraphicsPort* pageContext() = 0;
    // True when the page is a 1-bit black-and-white bit map.
    virtual bool blackAndWhite() const = 0;
};

// The job record: the caller owns it, the print session code fills it.
struct dcPrintJob {
    int16_t open = 0;
    char formatName[66] = {};
    std::string jobName; // UTF-8
    int16_t firstPage = 0, lastPage = 0, pageCount = 0, copies = 0; // last -1: open-ended
    int16_t value1 = 0, value2 = 0; // kept for the caller
    int16_t pageRect[4] = {};       // left, top, right, bottom in dots
    int16_t paperRect[4] = {};
    int16_t resolution[2] = {}; // horizontal, vertical dots per inch
    int16_t failed = 0, cancelled = 0, finished = 0;
    int16_t currentPage = 0; // 0 between pages
    int16_t pagesDone = 0;
    uint8_t reserved[8] = {};
    int32_t printerPort = 0; // the job's printer port index, 0 when none
    dcPrintSessionContext* session = nullptr;
};
