#pragma once
// The door tools, rubber-band drag tools: Pictorion::RDoor (35, "Door")
// draws a panelled door with a knob on a pale yellow to white gradient,
// Pictorion::RDoorPlain (36, "DoorPlain") a brown door of planks. The door
// spans the press point and the pointer, but never less than three times
// its first bitmap in each direction.

#include "painting/gl/GLDragTools.h"

#include <vector>

namespace Pictorion {

class RDoor : public RPictureDragTool {
  public:
    static constexpr uint32_t kToolId = 35;
    static constexpr int16_t kIconId = 3535;
    static constexpr uint16_t kPanelId = 3600;
    static constexpr uint16_t kKnobId = 3601;

    explicit RDoor(uint32_t toolId = kToolId);
    ~RDoor() override;

    // The drag tool's; then the bitmaps, the minimum size and a black pen.
    int32_t BeginUse(int32_t port, int32_t second, memObject* clipRegion) override;
    int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override;
    int16_t GetIconResourceID() override { return kIconId; }
    void Draw(int32_t x, int32_t y, memObject* updateRegion) override;

    // Each axis from the press point to (x, y), or the minimum from the
    // press point towards it when shorter.
    virtual dcRect SizeRect(int32_t x, int32_t y);
    virtual const void* FirstBitmap();
    virtual void LoadBitmaps();
    virtual void DrawBackground(const dcRect& r);
    virtual void DrawDecoration(const dcRect& r);

    int16_t MinWidth() const { return mMinWidth; }
    int16_t MinHeight() const { return mMinHeight; }
    // Where the last decoration put its bitmaps (top-left corners).
    const std::vector<dcPoint>& Placed() const { return mPlaced; }

  protected:
    void place(const void* bitmap, int x, int y);

    int16_t mMinWidth = 0;
    int16_t mMinHeight = 0;
    std::vector<void*> mBitmaps;
    std::vector<dcPoint> mPlaced;
};

class RDoorPlain : public RDoor {
  public:
    static constexpr uint32_t kToolId = 36;
    static constexpr int16_t kIconId = 3536;
    static constexpr uint16_t kFirstPlankId = 3602;

    RDoorPlain();
    int16_t GetIconResourceID() override { return kIconId; }
    void LoadBitmaps() override;
    void DrawBackground(const dcRect& r) override;
    void DrawDecoration(const dcRect& r) override;

  private:
    int16_t mPlank = 0;
};

} // namespace Pictorion
