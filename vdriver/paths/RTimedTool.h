#pragma once
// The least of the drawing tools' base that the media driver's own tools
// stand on: a tool bound to a port and a clip region, driven through a
// stroke (press, moves while the button is held, release), with a cursor
// built from a "tCUR" resource; the timed tool, which samples the pointer
// again only once its step time has passed; and the holder of the current
// tool, which answers "born" and "kild". The drawing tools of the paint
// zone derive from these.

#include "framework/events/CListener.h"
#include "framework/events/RMessage.h"
#include "framework/graphics/rects.h"
#include "framework/memory/memObject.h"

#include <cstdint>

namespace Pictorion {

// The settings a tool copies at every press.
struct tToolParams {
    float sizeSelector = 1.0f;
    uint8_t flag = 0;
    uint32_t color = 0;
    uint32_t secondColor = 0;
    uint32_t flags = 0; // bit 0: a double click
};

class RTool {
  public:
    static constexpr int32_t kDone = 888;
    static constexpr int32_t kNoRegion = 889;
    static constexpr uint32_t kNoToolId = 0xFFFFFFFF;
    static constexpr uint32_t kCursorType = 0x74435552; // "tCUR"

    explicit RTool(uint32_t toolId);
    RTool(const RTool&) = delete;
    RTool& operator=(const RTool&) = delete;
    // Removes the cursor and disposes of the regions.
    virtual ~RTool();

    // Binds the tool to a drawing port (-1 counts as none) and a copy of
    // the clip region; the second argument is not used. kDone, or kNoRegion
    // when the region cannot be copied.
    virtual int32_t BeginUse(int32_t port, int32_t unused, memObject* clipRegion);
    // Starts a stroke at the point with a copy of the settings; nothing
    // while a stroke is under way.
    virtual void MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params);
    // Ends the stroke: the cursor goes, the after-mouse-up hook runs.
    // Answers 1: the stroke is finished.
    virtual int16_t MouseUp(int32_t point, memObject* updateRegion);
    // Steps to the point when it differs from the last one.
    virtual void MoveTo(int32_t point, memObject* updateRegion);
    virtual void Step(int32_t point, memObject* updateRegion);
    // Escape or an interrupted stroke: the same as a release.
    virtual int16_t Cancel(int32_t point, memObject* updateRegion);
    // Builds the tool's cursor from the "tCUR" resource of the id.
    virtual void MakeCursor(int16_t cursorId);
    virtual void RemoveCursorWindow();
    // 0: the holder makes no undo record for the stroke.
    virtual int16_t WantsUndo() { return 1; }
    // Hooks.
    virtual void AfterMouseDown(int32_t, memObject*, const tToolParams*) {}
    virtual void AfterMouseUp() {}
    // Run by the holder after every release.
    virtual void AfterStroke() {}
    virtual void Draw(int32_t, int32_t, memObject*) {}

    uint32_t ToolId() const { return toolId_; }
    uint16_t Port() const { return port_; }
    const dcRect& ClipBounds() const { return clipBounds_; }
    bool InStroke() const { return stroke_ != 0; }
    int32_t LastPoint() const { return lastPoint_; }
    bool HasCursor() const { return cursorId_ != 0; }
    int16_t CursorId() const { return cursorId_; }
    const tToolParams& Params() const { return params_; }

  private:
    uint32_t toolId_;
    uint16_t port_ = 0;
    memObject* clip_ = nullptr;
    dcRect clipBounds_{};
    int16_t stroke_ = 0;
    int32_t lastPoint_ = 0;
    tToolParams params_;
    int16_t cursorId_ = 0;
    memObject* cursorImage_ = nullptr;
};

// A tool that acts on a timer while the button is held: a move samples
// again once the step time has passed since the last sample.
class RTimedTool : public RTool {
  public:
    static constexpr int32_t kStepTime = 50; // milliseconds
    static constexpr int16_t kCursorId = 10015;

    explicit RTimedTool(uint32_t toolId) : RTool(toolId) {}

    int32_t BeginUse(int32_t port, int32_t unused, memObject* clipRegion) override;
    // The first step falls due one step time after the press.
    void MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override;
    // Draws at the point and moves the due time on when it has passed.
    void MoveTo(int32_t point, memObject* updateRegion) override;
    // Pointer motion alone draws nothing.
    void Step(int32_t, memObject*) override {}

    // True once the framework time is past the due time.
    bool StepTimePassed() const;
    uint32_t DueTime() const { return due_; }
    int32_t Interval() const { return interval_; }

  private:
    int32_t interval_ = kStepTime;
    uint32_t due_ = 0;
};

// Keeps the current tool: "born" makes the tool in the message's data
// current, "kild" ends the current one. It passes a stroke to the tool,
// hiding the system cursor from the press to the release, and runs the
// tool's after-stroke hook after every release. It never deletes a tool.
class RToolHolder : public CListener {
  public:
    static constexpr uint32_t kBornMessage = fourCC("born");
    static constexpr uint32_t kKildMessage = fourCC("kild");

    RToolHolder() = default;
    ~RToolHolder() override;

    void ListenToMessage(RMessage& message, int value) override;

    // Ends a stroke under way (Cancel at the last point); no tool is
    // current afterwards.
    virtual void EndCurrentTool();

    void Press(int32_t point, const tToolParams& params);
    void Move(int32_t point);
    // 1 when a stroke was under way.
    int16_t Release(int32_t point);

    RTool* CurrentTool() const { return tool_; }
    bool IsDrawing() const { return drawing_; }

  private:
    RTool* tool_ = nullptr;
    bool drawing_ = false;
};

} // namespace Pictorion
