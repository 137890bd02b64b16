/*
 * Turns a help text into a placed balloon and writes that into the animation's script in memory.
 * Compose builds an RShapeInfo, which picks frames by text length and a side by the room in the
 * layout, then patches the script's records and leaves the text and its rectangle in HelpState.
 * The side is remembered between balloons in a file-level variable, so one balloon's placement
 * depends on the one before.
 */
#include "shell/help/RScriptComposer.h"
#include "shell/help/RHelpHost.h"
#include "shell/help/RHelpState.h"

#include "framework/bitmaps/bmRecord.h"
#include "vdriver/ShellServices.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"
#include "vdriver/vdScriptRecords.h"

#include <cstdlib>

namespace Pictorion {

namespace {

// One of the four kSide values, or 0 while no side is remembered; 0 matches no case in the
// constructor, so a fresh side is chosen.
int16_t gLastSide = 0;

} // namespace

bool IShapeIndexSize::FrameExtent(int16_t frame, int16_t* width, int16_t* height) const {
    const int16_t slot = vdAnimFindSlot(RScriptComposer::kFirstImage);
    if (slot < 0) return false;
    return vdFrameSize(slot, frame, width, height);
}

// ---- RShapeInfo ----

int16_t RShapeInfo::ShapeFrameForLength(size_t length) {
    // The limits are inclusive: 44 characters still take frame 24, 45 take 25, and from 215 on the
    // largest frame serves.
    if (length <= 44) return 24;
    if (length <= 84) return 25;
    if (length <= 144) return 26;
    if (length <= 214) return 27;
    return 28;
}

int16_t RShapeInfo::RememberedSide() {
    return gLastSide;
}

void RShapeInfo::ForgetSide() {
    gLastSide = 0;
}

RShapeInfo::RShapeInfo(const IShapeIndexSize& composer, const dcRect& layout,
                       const std::string& text, const dcRect& area) {
    shapeFrame = ShapeFrameForLength(HelpTextLength(text));
    // Body frames lie ten below their shape frames: 24 goes with 14, 28 with 18.
    textFrame = int16_t(shapeFrame - 10);
    int16_t w = 0, h = 0;
    // The extents start at 0, so with the animation not loaded the balloon becomes an empty
    // rectangle at the area's centre.
    composer.FrameExtent(textFrame, &w, &h);
    const int W = w, H = h;
    const int cx = (area.left + area.right) / 2, cy = (area.top + area.bottom) / 2;
    // The balloon hangs from the area's centre, so the room is measured from there. With a layout
    // right edge of 640 and a width of 200, a centre at 400 leaves 40 and fits; one at 440 leaves
    // 0 and does not.
    const bool fitsRight = layout.right - cx - W > 0, fitsLeft = cx - layout.left - W > 0;
    const bool fitsBelow = layout.bottom - cy - H > 0, fitsAbove = cy - layout.top - H > 0;
    // The side chosen last is kept while the balloon fits there.
    bool keep = false;
    switch (gLastSide) {
    case kSideRightBelow: keep = fitsRight && fitsBelow; break;
    case kSideRightAbove: keep = fitsRight && fitsAbove; break;
    case kSideLeftBelow: keep = fitsLeft && fitsBelow; break;
    case kSideLeftAbove: keep = fitsLeft && fitsAbove; break;
    default: break;
    }
    if (!keep)
        gLastSide = int16_t(kSideRightBelow + (fitsRight ? 0 : 2) + (fitsBelow ? 0 : 1));
    sideFrame = gLastSide;

    // The balloon's corner at the area's centre.
    const bool left = sideFrame == kSideLeftBelow || sideFrame == kSideLeftAbove;
    const bool above = sideFrame == kSideRightAbove || sideFrame == kSideLeftAbove;
    const int x0 = left ? cx - W : cx, y0 = above ? cy - H : cy;
    balloon = {int16_t(x0), int16_t(y0), int16_t(x0 + W), int16_t(y0 + H)};

    int16_t ws = 0, hs = 0;
    composer.FrameExtent(sideFrame, &ws, &hs);
    textPosition = {0, 0};
    // Positions are relative to the balloon. The pointer goes to the corner that touches the
    // area's centre: for a left side 200 wide and a pointer 40 wide, x is 160.
    sidePosition = {int16_t(left ? W - ws : 0), int16_t(above ? H - hs : 0)};
    composer.FrameExtent(shapeFrame, &shapeWidth, &shapeHeight);
    shapePosition = {int16_t((W - shapeWidth) / 2), int16_t((H - shapeHeight) / 2)};
}

// ---- RScriptComposer ----

RScriptComposer::RScriptComposer(int16_t helpId, const dcRect& area, int16_t image)
    : image_(image), helpId_(uint16_t(helpId)), area_(area) {
    text_ = HelpText("HelpStrings", helpId, std::string());
}

RScriptComposer::~RScriptComposer() = default;

int16_t RScriptComposer::HelpSound() const {
    if (!HelpHost().HelpSoundsAllowed()) return -1;
    const std::string number = HelpText("HelpSounds", int16_t(helpId_), std::string());
    if (number.empty()) return -1;
    char* end = nullptr;
    const long value = std::strtol(number.c_str(), &end, 10);
    // No leading number leaves `end` at the start. The range test keeps the cast to 16 bits from
    // wrapping, so "40000" means no sound rather than a negative id.
    if (end == number.c_str() || value < -32768 || value > 32767) return -1;
    return int16_t(value);
}

bool RScriptComposer::Compose() {
    if (text_.empty() || image_ < kFirstImage) return false;
    uint32_t size = 0;
    uint8_t* script = vdScriptAfterBase(kFirstImage, image_, &size);
    if (!script) return false;
    shape_ = std::make_unique<RShapeInfo>(*this, HelpHost().LayoutRect(), text_, area_);
    const RShapeInfo& s = *shape_;
    const int16_t sound = HelpSound();
    vdSetScriptBounds(script, s.balloon);
    const bool ended = vdWalkScriptRecords(script, size, [&](vdScriptRecord& record) {
        // Entries 0, 1 and 2 of the frames record are the pointer, the body and the shape, in that
        // order.
        if (record.op == kvoOpFrames) {
            vdSetFrameEntry(record, 0, s.sideFrame, &s.sidePosition.x, &s.sidePosition.y);
            vdSetFrameEntry(record, 1, s.textFrame, &s.textPosition.x, &s.textPosition.y);
            // The raise is added just for the record; shapePosition stays unraised, which is why
            // the text's top below adds it again.
            const int16_t y = int16_t(s.shapePosition.y + kShapeTextRaise);
            vdSetFrameEntry(record, 2, s.shapeFrame, &s.shapePosition.x, &y);
        } else if (record.op == kvoOpSound && record.size >= 4) {
            bmWrite16(record.data + 2, uint16_t(sound));
        }
        return true;
    });
    // HelpState is written after the whole walk has succeeded, so a malformed record leaves the
    // previous text and rectangle in place.
    if (!ended) return false;
    // The text goes on the shape frame, drawn with the balloon: in the
    // shape's rectangle raised by 12 at the top.
    RHelpState& state = HelpState();
    state.extendedText = text_;
    state.extendedTextLeft = s.shapePosition.x;
    // With the shape at y 20 and 60 high, the shape is drawn from 25 to 85. The text starts at 20
    // + 5 - 12 = 13 and is 72 high, so it ends at the same 85.
    state.extendedTextTop = int16_t(s.shapePosition.y + kShapeTextRaise - kTextTopRaise);
    state.extendedTextWidth = s.shapeWidth;
    state.extendedTextHeight = int16_t(s.shapeHeight + kTextTopRaise);
    return true;
}

} // namespace Pictorion
