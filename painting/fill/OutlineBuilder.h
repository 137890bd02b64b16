#pragma once
// The strategies that decide which points of a traced staircase outline
// are kept. The tracer of Pictorion::Lines hands each builder the corners
// it passes; the builder appends to the outline what survives.
//   1 OBExact         the staircase's corners only
//   2 OBDist          drops points closer than the tolerance to a chord
//   3 OBAngle         drops corners that turn by less than the tolerance
//   4 OBBestFit_Float keeps every point and marks where near-straight runs end
//   5 OBBestFit_Int   keeps the ends of least-squares runs

#include <cstdint>
#include <memory>
#include <vector>

namespace Pictorion {

struct OutlinePoint {
    float x = 0;
    float y = 0;
    bool operator==(const OutlinePoint&) const = default;
};
using Outline = std::vector<OutlinePoint>;

class OutlineBuilder {
  public:
    virtual ~OutlineBuilder() = default;
    virtual void AddPoint(float x, float y, Outline& outline);
    // A move along (x0, y0) to the corner (x1, y1).
    virtual void AddCorner(float x0, float y0, float x1, float y1, Outline& outline);
    virtual void BeginOutline() {}
    virtual void SetTolerance(float) {}
    virtual void Reset() {}

    void SetStartRow(int32_t row) { startRow_ = row; }
    int32_t GetStartRow() const { return startRow_; }

    // The builder of a kind (1 to 5); NULL for any other.
    static std::unique_ptr<OutlineBuilder> Make(uint32_t kind);

  protected:
    int32_t startRow_ = 0;
};

class OBExact : public OutlineBuilder {
  public:
    void AddPoint(float x, float y, Outline& outline) override;
    void AddCorner(float x0, float y0, float x1, float y1, Outline& outline) override;
};

// The strategies that keep a run buffer and a tolerance.
class OBRunBuilder : public OutlineBuilder {
  public:
    void BeginOutline() override { run_.clear(); }
    void SetTolerance(float t) override { tolerance_ = t; }
    void Reset() override { run_.clear(); }

  protected:
    Outline run_;
    float tolerance_ = 0;
};

class OBDist : public OBRunBuilder {
  public:
    void AddPoint(float x, float y, Outline& outline) override;
    void AddCorner(float x0, float y0, float x1, float y1, Outline& outline) override;
};

class OBAngle : public OBRunBuilder {
  public:
    void AddPoint(float x, float y, Outline& outline) override;
    void AddCorner(float x0, float y0, float x1, float y1, Outline& outline) override;
};

// The points of a run kept for the best-fit builder's distance test. While
// they are whole numbers at most 2048 apart, every cross product of the
// test is exact in float, and the point farthest from a line is always a
// corner of their convex hull: the test then looks only at the hull and
// the few points added since it was last made, not at every point.
class RunHull {
  public:
    void clear();
    void add(OutlinePoint p);
    // The largest |(b - a) x (q - a)| over the points q, for a among them;
    // false when it cannot be had exactly this way.
    bool widest(OutlinePoint a, OutlinePoint b, float& cross) const;

  private:
    struct Corner {
        int32_t x, y;
    };
    void rebuild();
    std::vector<Corner> hull_;
    std::vector<Corner> recent_;
    int32_t minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0;
    bool exact_ = true;
};

class OBBestFit_Float : public OBRunBuilder {
  public:
    void AddPoint(float x, float y, Outline& outline) override;
    void AddCorner(float x0, float y0, float x1, float y1, Outline& outline) override;
    void BeginOutline() override;
    void Reset() override;
    // Indices into the outline where one near-straight run gives way to
    // the next.
    const std::vector<int32_t>& RunEnds() const { return runEnds_; }

  private:
    // Whether some point of the run after its first lies farther than the
    // tolerance from the line through its first point and p.
    bool LeavesRun(OutlinePoint p) const;
    std::vector<int32_t> runEnds_;
    RunHull hull_;
};

class OBBestFit_Int : public OBRunBuilder {
  public:
    void AddPoint(float x, float y, Outline& outline) override;
    void AddCorner(float x0, float y0, float x1, float y1, Outline& outline) override;
};

// A line y = a + b x. Vertical lines are kept as the near-vertical
// b = 1048576 through their x.
struct FitLineResult {
    double a = 0;
    double b = 0;
};
constexpr double kNearVerticalSlope = 1048576.0;

// The least-squares line through points[first..last] (both included).
FitLineResult FitLine(const Outline& points, size_t first, size_t last);
// The line through two points.
FitLineResult LineThrough(OutlinePoint p1, OutlinePoint p2);

// Replaces each run end of a best-fit outline by the meeting point of the
// lines fitted to its neighbouring runs, where they meet within 1 of it.
Outline RefitOutline(const Outline& outline, const std::vector<int32_t>& runEnds);

} // namespace Pictorion
