#pragma once
// Pictorion::RLine ("ModifierLine", tool id 103): a straight line from the
// press point to the pointer, drawn with the inner tool and rubber-banded.
// Shift snaps it to horizontal, vertical or 45 degrees.

#include "painting/shapes/RDragTool.h"

namespace Pictorion {

class RLine : public RToolModifier {
  public:
    static constexpr uint32_t kToolId = 103;
    explicit RLine(CListener* owner);

    void Step(int32_t point, memObject* updateRegion) override;
    // The argument: the end point (a packed point).
    void AddPath(plat::VectorPath& path, const void* argument) override;
};

// The end of a line from p to e with shift held: horizontal, vertical or
// at 45 degrees, whichever the line is nearest (by the integer test of
// the line tool).
int32_t SnapLineEnd(int32_t p, int32_t e);

} // namespace Pictorion
