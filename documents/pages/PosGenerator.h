#pragma once
// Where a new page object goes when it is added without a position.
// Pictorion::PosGenerator places objects row by row; Pictorion::SnailGenerator
// (the one every page data owns) puts the first object in the middle of the
// canvas and each further one next to the reference object, winding outward
// in a square spiral, and falls back to a random place inside the canvas
// when the spiral would leave it. Coordinates are signed 16-bit screen
// coordinates; the canvas is the application's canvas rectangle.

#include "framework/graphics/rects.h"

#include <cstdint>

namespace Pictorion {

// The margin the spiral keeps from the canvas's edges.
constexpr int16_t kPlacementMargin = 20;

class PosGenerator {
  public:
    PosGenerator() = default;
    virtual ~PosGenerator();
    PosGenerator(const PosGenerator&) = delete;
    PosGenerator& operator=(const PosGenerator&) = delete;

    // Moves the rectangle (by translation, keeping its size) to the next
    // place next to the reference given by its top-left and bottom-right
    // corners. Rows: right of the reference, else at the start of the next
    // row, else at the canvas's top-left; no margins.
    virtual void NextPosition(dcPoint topLeft, dcPoint bottomRight, dcRect& r);
    // Starts the placement afresh; nothing for rows.
    virtual void Reset() {}

    // When set, the next placement centres the object on the canvas.
    void SetCentreNext(bool on) { centreNext_ = on ? 1 : 0; }
    bool IsCentreNext() const { return centreNext_ != 0; }

  protected:
    // Translates the rectangle to the middle of the canvas; the divisions
    // truncate, so odd sizes lean toward the canvas's top-left.
    static void Centre(dcRect& r, const dcRect& canvas);
    static void Translate(dcRect& r, int32_t dx, int32_t dy);

    int16_t centreNext_ = 0;
};

class SnailGenerator : public PosGenerator {
  public:
    SnailGenerator() { centreNext_ = 1; }
    ~SnailGenerator() override;

    // Ring n of the spiral, the reference moving to each placed object:
    // right once, below 2n - 1 times, left 2n times, above 2n times, right
    // 2n times; a place must keep 20 pixels from every canvas edge. When it
    // cannot, the object goes to a random place at least 20 pixels inside
    // the canvas (top drawn first, then left; centred when there is no
    // room) and the next object starts a new spiral around it.
    void NextPosition(dcPoint topLeft, dcPoint bottomRight, dcRect& r) override;
    // Ring 0 and a new ring next; centring is left as it is.
    void Reset() override;

    uint8_t Ring() const { return ring_; }
    int16_t StepsLeft() const { return steps_; }

  private:
    void Fallback(dcRect& r, const dcRect& canvas);

    uint8_t ring_ = 0;
    int16_t steps_ = -1; // -1: start a new ring
};

} // namespace Pictorion
