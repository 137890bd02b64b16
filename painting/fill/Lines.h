#pragma once
// Pictorion::Lines turns rows of filled spans into closed outlines: it
// walks down every left edge and up every right edge of the filled area,
// so an outer boundary and a hole's boundary turn opposite ways and a
// non-zero fill leaves holes clear. Pictorion::BezierCurves rounds the
// outlines' short corners into cubic curves. Both paint, filled and
// stroked 1 pixel wide, into a coverage mask.
//
// Coordinates are span space: x is a pixel column, y a row index; a span
// [left, right) of row r covers [r, r + 1) vertically.

#include "painting/fill/OutlineBuilder.h"
#include "platform/gfx/CoverageMask.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Pictorion {

struct LineSpan {
    int32_t left = 0;
    int32_t right = 0;
    uint8_t leftOpen = 1;
    uint8_t rightOpen = 1;
};

class Lines {
  public:
    // Kinds 1 to 5 choose the outline builder; any other has none and its
    // object may hold spans but builds nothing.
    explicit Lines(uint32_t kind);
    virtual ~Lines();
    Lines(const Lines&) = delete;
    Lines& operator=(const Lines&) = delete;

    virtual const std::vector<Outline>& GetOutlines() const { return outlines_; }
    // Empties the rows and the outlines.
    virtual void Clear();
    // Paints the outlines into the mask as polylines; a point (x, y) lands
    // on the mask pixel (x - xOrigin, y - yOrigin). False when the mask
    // cannot be drawn into.
    virtual bool Draw(plat::CoverageMask& mask, float xOrigin, float yOrigin);
    // Traces every outline.
    virtual void Build();

    void SetRowCount(int32_t n);
    // Appends a span with both edges open; rows out of range are ignored.
    void AddSpan(int32_t row, int32_t left, int32_t right);
    void SetTolerance(float t);

    uint32_t Kind() const { return kind_; }
    OutlineBuilder* Builder() const { return builder_.get(); }

  protected:
    std::unique_ptr<OutlineBuilder> builder_;
    uint32_t kind_;
    std::vector<std::vector<LineSpan>> rows_;
    std::vector<Outline> outlines_;
    int32_t searchRow_ = 0;

  private:
    struct Walk;
    bool FindOpenEdge(int32_t& row, size_t& index);
    void TraceOutline(int32_t row, size_t index);
    void TraceStep(Walk& w);
};

// One element of a curve chain: a point with its incoming and outgoing
// control points.
struct CurveElement {
    OutlinePoint point;
    OutlinePoint in;
    OutlinePoint out;
};
using CurveChain = std::vector<CurveElement>;

class BezierCurves : public Lines {
  public:
    explicit BezierCurves(uint32_t kind) : Lines(kind) {}
    ~BezierCurves() override;

    void Clear() override;
    // Paints the curve chains (filled non-zero, stroked 1 pixel wide).
    bool Draw(plat::CoverageMask& mask, float xOrigin, float yOrigin) override;
    // The tracing, then the smoothing: corners whose half-edges are at most
    // 5 long are rounded, longer ones stay sharp.
    void Build() override;

    const std::vector<CurveChain>& GetCurves() const { return curves_; }

  private:
    std::vector<CurveChain> curves_;
};

} // namespace Pictorion
