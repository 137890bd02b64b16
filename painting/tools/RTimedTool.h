#pragma once
// Pictorion::RTimedTool: the base of the tools that keep painting on a
// timer while the button is held, whether or not the pointer moves. The
// tool manager's idle passes drive it: each MoveTo paints at most once,
// when the due time has passed, and the due time then advances by the
// interval, so a tool that fell behind paints on every pass until it has
// caught up with the clock.

#include "painting/tools/RTool.h"

namespace Pictorion {

class RTimedTool : public RTool {
  public:
    static constexpr int32_t kDefaultInterval = 50; // milliseconds
    // The 'tCUR' cursor a timed tool shows while pressed.
    static constexpr int16_t kTimedCursorId = 10015;

    explicit RTimedTool(uint32_t toolId);

    // The base's, then the interval is 50 again.
    int32_t BeginUse(int32_t port, int32_t second, memObject* clipRegion) override;
    // Due one interval after the press; the base's press; the timed cursor.
    int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override;
    // Pointer motion alone paints nothing.
    void Step(int32_t, memObject*) override {}
    // The base's (which remembers the point), then Draw at the point when
    // the due time has passed, and the due time advances.
    void MoveTo(int32_t point, memObject* updateRegion) override;
    // A timed tool opens no content file of its own.
    void OpenContentFile() override {}

    // Whether the framework's time is past the due time.
    bool IsDue() const;
    uint32_t DueTime() const { return mDueTime; }
    int32_t Interval() const { return mInterval; }
    void SetInterval(int32_t interval) { mInterval = interval; }

  protected:
    int32_t mInterval = kDefaultInterval;
    uint32_t mDueTime = 0;
};

} // namespace Pictorion
