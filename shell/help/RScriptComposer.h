#pragma once
// The composed help balloon of help mode: the help text of an area
// ("HelpStrings" under its help id) chooses a balloon size, a side of the
// area where the balloon fits, and the frames of animation 20000 that make
// it: a pointer corner (10-13), a body (14-18) and the shape (24-28) that
// receives the text. Compose writes them into the layout record of the
// composite image.

#include "framework/graphics/rects.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Pictorion {

class IShapeIndexSize {
  public:
    virtual ~IShapeIndexSize() = default;
    // Width and height of frame n of animation 20000; false when the
    // animation is not loaded or has no such frame.
    virtual bool FrameExtent(int16_t frame, int16_t* width, int16_t* height) const;
};

class RShapeInfo {
  public:
    static constexpr int16_t kSideRightBelow = 10, kSideRightAbove = 11, kSideLeftBelow = 12,
                             kSideLeftAbove = 13;

    // Size, side and frame positions, computed here.
    RShapeInfo(const IShapeIndexSize& composer, const dcRect& layout, const std::string& text,
               const dcRect& area);
    virtual ~RShapeInfo() = default;

    // The shape frame for a text of that many characters.
    static int16_t ShapeFrameForLength(size_t length);
    // The side remembered for the run; 0 before the first balloon.
    static int16_t RememberedSide();
    static void ForgetSide();

    int16_t sideFrame = kSideRightBelow, textFrame = 14, shapeFrame = 24;
    dcRect balloon{};
    dcPoint sidePosition{}, textPosition{}, shapePosition{};
    int16_t shapeWidth = 0, shapeHeight = 0;
};

class RScriptComposer : public IShapeIndexSize {
  public:
    static constexpr int16_t kFirstImage = 20000;
    static constexpr int16_t kShapeTextRaise = 5;
    static constexpr int16_t kTextTopRaise = 12;

    RScriptComposer(int16_t helpId, const dcRect& area, int16_t image);
    ~RScriptComposer() override;

    // Fills the image's layout record; false without text, for an image
    // below 20000, or when its record is missing or malformed.
    bool Compose();

    const std::string& Text() const { return text_; }
    const RShapeInfo* Shape() const { return shape_.get(); }
    // The help sound written into the record: the "HelpSounds" number, or
    // -1 when sounds are off or there is none.
    int16_t HelpSound() const;

  private:
    int16_t image_;
    uint16_t helpId_;
    std::string text_;
    dcRect area_;
    std::unique_ptr<RShapeInfo> shape_;
};

} // namespace Pictorion
