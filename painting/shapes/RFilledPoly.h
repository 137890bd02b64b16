#pragma once
// Pictorion::RFilledPoly ("ModifierFPoly", 110): the polygon tool that
// fills its polygon when it is finished. With the round pencil the inside
// is one vector path filled by the even-odd rule; with any other pencil it
// is scan-converted: the edges, bucketed by their top row, are swept
// downwards and every inside run of a sampled row is one horizontal stroke
// of the pencil. Rows lie half the pencil's size apart from a quarter of
// it below the top, so the strokes' own width closes the gaps.

#include "painting/shapes/ROPoly.h"

#include <memory>
#include <vector>

namespace Pictorion {

class RFilledPoly : public ROPoly {
  public:
    static constexpr uint32_t kToolId = 110;
    explicit RFilledPoly(CListener* owner);

    // ROPoly's end test; a finished polygon of more than 2 vertices is
    // filled. 0 while the polygon stays open, else 1.
    int16_t MouseUp(int32_t point, memObject* updateRegion) override;

    // One edge from its upper to its lower end, stepped down a row at a
    // time by its x error.
    struct RPolyEdge {
        int32_t bottom; // the larger y of its ends
        int32_t x;      // starts at the upper end's x
        int32_t dx;     // lower x - upper x
        int32_t dy;     // lower y - upper y, > 0
        int32_t error;  // starts at dy
    };
    // The edges whose upper ends lie on one row; they are not owned.
    struct RPolyEdgeList {
        virtual ~RPolyEdgeList() = default;
        int32_t row = 0;
        std::vector<RPolyEdge*> edges;
    };
    // The edge lists, sorted by row ascending; it owns the lists and the
    // edges for one fill.
    struct RPolyEdgeTable {
        RPolyEdgeTable() = default;
        RPolyEdgeTable(RPolyEdgeTable&&) = default;
        RPolyEdgeTable& operator=(RPolyEdgeTable&&) = default;
        virtual ~RPolyEdgeTable() = default;
        // Leaves out horizontal edges.
        void AddEdge(int32_t px, int32_t py, int32_t qx, int32_t qy);
        std::vector<std::unique_ptr<RPolyEdgeList>> lists;
        std::vector<std::unique_ptr<RPolyEdge>> edges;
    };

    // Sweeps the table, drawing each row's inside runs with `run(x0, x1,
    // y)`. `size` is the pencil's unscaled size.
    template <class Run> static void ScanConvert(RPolyEdgeTable& table, int size, Run&& run);

  private:
    memObject* mReleaseUpdate = nullptr;
};

namespace detail {
// After an edge's error grew by k * dx: x steps until 0 <= error <= dy.
inline void NormaliseEdge(RFilledPoly::RPolyEdge& e) {
    while (e.error > e.dy) {
        ++e.x;
        e.error -= e.dy;
    }
    while (e.error < 0) {
        --e.x;
        e.error += e.dy;
    }
}
inline void AdvanceEdge(RFilledPoly::RPolyEdge& e, int rows) {
    e.error += rows * e.dx;
    NormaliseEdge(e);
}
} // namespace detail

// Rows are half = size / 2 apart, starting quarter = half / 2 below the
// first edge list's row. An edge is active on the rows from its upper end
// up to, not including, its bottom row; one joining at a later row is
// advanced by a quarter, not by the distance from its top. The active
// edges, sorted by x, pair up into runs.
template <class Run> void RFilledPoly::ScanConvert(RPolyEdgeTable& table, int size, Run&& run) {
    if (table.lists.empty()) return;
    // Rows at least a pixel apart: a size of 0 or 1 would never advance.
    const int half = std::max(1, size / 2);
    const int quarter = half / 2;
    size_t next = 0;
    RPolyEdgeList* taken = table.lists[next++].get();
    int32_t y = taken->row + quarter;
    std::vector<RPolyEdge*> active;
    for (;;) {
        if (active.empty() && !taken) break;
        while (taken && taken->row <= y) {
            for (RPolyEdge* e : taken->edges) {
                if (e->bottom <= y) continue;
                detail::AdvanceEdge(*e, quarter);
                active.push_back(e);
            }
            taken = next < table.lists.size() ? table.lists[next++].get() : nullptr;
        }
        // Neighbours out of order swap until none are; equal x keep order.
        for (bool swapped = true; swapped;) {
            swapped = false;
            for (size_t i = 1; i < active.size(); ++i)
                if (active[i]->x < active[i - 1]->x) {
                    std::swap(active[i], active[i - 1]);
                    swapped = true;
                }
        }
        for (size_t i = 0; i + 1 < active.size(); i += 2)
            if (active[i]->x < active[i + 1]->x) run(active[i]->x, active[i + 1]->x, y);
        y += half;
        std::erase_if(active, [y](const RPolyEdge* e) { return e->bottom <= y; });
        for (RPolyEdge* e : active)
            detail::AdvanceEdge(*e, half);
    }
}

} // namespace Pictorion
