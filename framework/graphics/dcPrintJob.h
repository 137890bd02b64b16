#pragma once
// What a printer port needs of a print job: whether its session is open,
// the page's drawing context, and the slot where the job keeps its port.
// The print session code fills the job and supplies the context.

#include <cstdint>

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

struct dcPrintJob {
    int16_t open = 0;
    int32_t printerPort = 0; // the job's printer port index, 0 when none
    dcPrintSessionContext* session = nullptr;
};
