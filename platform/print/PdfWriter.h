#pragma once
// A PDF document made page by page through cairo, kept in memory. Each page
// is a sheet of a size in points with one picture placed on it.

#include "platform/core/Status.h"
#include "platform/gfx/Surface.h"
#include "platform/print/PrintTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace plat {

class PdfWriter {
  public:
    // NULL when cairo cannot make the document.
    static std::unique_ptr<PdfWriter> create(const std::string& title);
    ~PdfWriter();
    PdfWriter(const PdfWriter&) = delete;
    PdfWriter& operator=(const PdfWriter&) = delete;

    // One more page of the sheet's size (points) showing a 32-bit picture
    // scaled into `place` (points, from the sheet's top-left corner).
    // kStatusParam for a picture of another depth, kStatusIO when cairo fails.
    Status addPage(double sheetWidth, double sheetHeight, const Surface& picture, RectD place);
    int pageCount() const { return pages_; }
    // Ends the document; its bytes. kStatusIO when cairo reports an error.
    Status finish(std::vector<uint8_t>* bytes);

  private:
    struct Impl;
    explicit PdfWriter(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
    int pages_ = 0;
};

} // namespace plat
