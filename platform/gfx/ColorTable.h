#pragma once
// Colour tables of the indexed depths.

#include "platform/gfx/PixelFormat.h"

#include <memory>
#include <vector>

namespace plat {

class ColorTable {
  public:
    explicit ColorTable(std::vector<RGB> entries) : entries_(std::move(entries)) {}

    // The standard table of a depth: 1 bit white (0) and black (1); 8 bits
    // the system palette: a 6x6x6 cube from white at 0 (components 255, 204,
    // 153, 102, 51, 0) without its black, then ten-step ramps of red, green,
    // blue and grey (238 down to 17), and black at 255. NULL for other depths.
    static std::shared_ptr<const ColorTable> standard(int depth);

    size_t size() const { return entries_.size(); }
    // The entry of an index; black for an index past the end.
    RGB at(uint32_t index) const { return index < entries_.size() ? entries_[index] : kBlack; }
    // The index of the closest entry (squared distance; the lowest index of
    // equals), 0 for an empty table.
    uint32_t nearest(RGB c) const;
    bool operator==(const ColorTable& other) const { return entries_ == other.entries_; }

  private:
    std::vector<RGB> entries_;
};

} // namespace plat
