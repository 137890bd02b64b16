// The help companions of screen areas and the balloon placement they share.

#include "vdriver/ShellServices.h"
#include "vdriver/packedPoint.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"
#include "vdriver/vdScriptRecords.h"

namespace Pictorion {

namespace {

// Not owned here: nothing in these functions deletes it. While it is null, the item calls below do
// nothing or answer false.
RHelpRegistry* gRegistry = nullptr;

// The text boxes by class: one line of four widths, then two lines.
constexpr dcPoint kTextBoxes[kHintBalloonClasses] = {
    {95, 27}, {177, 27}, {252, 27}, {342, 27}, {252, 54}};

// The balloon's and the text's offsets from the pointer, by class (rows of
// four) and quadrant; frame = 4 x class + quadrant.
constexpr RHintBalloonPlace kPlaces[kHintBalloonClasses * 4] = {
    {1, -18, 0, -4, 31},      {2, -28, -70, -14, -63},  {3, -105, 0, -91, 31},
    {4, -100, -70, -86, -63}, {5, -18, 0, -4, 31},      {6, -28, -70, -14, -63},
    {7, -187, 0, -173, 31},   {8, -182, -70, -168, -63}, {9, -18, 0, -4, 31},
    {10, -28, -70, -14, -63}, {11, -262, 0, -248, 31},  {12, -257, -70, -243, -63},
    {13, -18, 0, -4, 31},     {14, -28, -70, -14, -63}, {15, -352, 0, -358, 31},
    {16, -347, -70, -333, -63}, {17, -18, 0, -8, 31},   {18, -28, -90, -14, -85},
    {19, -352, 0, -362, 31},  {20, -257, -90, -245, -83}};

// The left and top edges count, the right and bottom do not: a rectangle from 0 to 10 holds 0 and
// 9 but not 10, so areas that share an edge never both claim a point. An empty rectangle holds
// none.
bool containsPoint(const dcRect& r, int32_t point) {
    const int16_t x = PackedX(point), y = PackedY(point);
    return r.left <= x && x < r.right && r.top <= y && y < r.bottom;
}

// Either pointer may be null when the caller wants only one corner.
void packRect(const dcRect& r, int32_t* topLeft, int32_t* bottomRight) {
    if (topLeft) *topLeft = PackPoint(r.left, r.top);
    if (bottomRight) *bottomRight = PackPoint(r.right, r.bottom);
}

} // namespace

// Items are not moved across: one that registered earlier stays with the previous registry, and on
// destruction unregisters from whichever is installed then.
RHelpRegistry* SetHelpRegistry(RHelpRegistry* registry) {
    RHelpRegistry* previous = gRegistry;
    gRegistry = registry;
    return previous;
}

RHelpRegistry* GetHelpRegistry() {
    return gRegistry;
}

void StartScreenHelp() {
    if (gRegistry) gRegistry->StartHelp();
}

void StopScreenHelp() {
    if (gRegistry) gRegistry->StopHelp();
}

void StartScreenHelpMode() {
    if (gRegistry) gRegistry->StartHelpMode();
}

// ---- balloon placement ----

// Every byte that does not continue a sequence starts a character.
size_t HelpTextLength(const std::string& text) {
    // The size classes are limits in characters, so bytes would overrate accented text: "é" is
    // 0xC3 0xA9, and only the first byte counts.
    size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Lengths 13 and 14 fall into classes 0 and 1, 24 and 25 into 1 and 2, 40 and 41 into 2 and 3, 50
// and 51 into 3 and 4. Class 4 has no upper limit.
int16_t HintBalloonClass(size_t length) {
    if (length < 14) return 0;
    if (length <= 24) return 1;
    if (length <= 40) return 2;
    if (length <= 50) return 3;
    return 4;
}

// A class out of range gives an empty box, whereas HintBalloonPlace falls back to a real row.
dcPoint HintTextBoxSize(int16_t balloonClass) {
    if (balloonClass < 0 || balloonClass >= kHintBalloonClasses) return {};
    return kTextBoxes[balloonClass];
}

// Bad arguments fall back to class 0 and quadrant 1, so the returned reference always points into
// the table. Quadrants count from 1: class 2 with quadrant 3 reads row 4 x 2 + 3 - 1 = 10, which
// holds frame 11.
const RHintBalloonPlace& HintBalloonPlace(int16_t balloonClass, int16_t quadrant) {
    if (balloonClass < 0 || balloonClass >= kHintBalloonClasses) balloonClass = 0;
    if (quadrant < 1 || quadrant > 4) quadrant = 1;
    return kPlaces[4 * balloonClass + quadrant - 1];
}

// A centre exactly on the layout's centre line counts as right or below. In a 640 x 480 layout the
// centre is (320, 240), so an area centred at (320, 100) gets quadrant 3.
int16_t HelpQuadrant(const dcRect& area, const dcRect& layout) {
    const int cx = (area.left + area.right) / 2, cy = (area.top + area.bottom) / 2;
    const int lx = (layout.left + layout.right) / 2, ly = (layout.top + layout.bottom) / 2;
    const bool left = cx < lx, above = cy < ly;
    if (left) return above ? 1 : 2;
    return above ? 3 : 4;
}

// Frame 0 is refused before anything is touched. The bounds are written before the walk, so a
// false answer from the walk does not undo them.
bool SetLayoutRecordFrame(int16_t baseImage, int16_t image, const dcRect& bounds, int16_t frame) {
    if (frame == 0) return false;
    uint32_t size = 0;
    uint8_t* script = vdScriptAfterBase(baseImage, image, &size);
    if (!script) return false;
    vdSetScriptBounds(script, bounds);
    return vdWalkScriptRecords(script, size, [frame](vdScriptRecord& record) {
        if (record.op == kvoOpFrames) vdSetFrameEntry(record, 0, frame);
        return true;
    });
}

// ---- RAutoHelpItem ----

RAutoHelpItem::RAutoHelpItem() {
    // The qualified name makes plain that an override in a derived class does not run here, since
    // that part of the object is not built yet.
    RAutoHelpItem::RegisterWithHandler();
}

RAutoHelpItem::~RAutoHelpItem() {
    // The derived part is already gone at this point, so this class's own version must run.
    // Without it the registry could keep a pointer to a dead item.
    RAutoHelpItem::UnregisterFromHandler();
}

void RAutoHelpItem::ListenToMessage(RMessage& message, int) {
    if (message.messageId == kTimeoutMessage) SpeakHint();
}

void RAutoHelpItem::RegisterWithHandler() {
    if (gRegistry) gRegistry->Register(this);
}

void RAutoHelpItem::UnregisterFromHandler() {
    if (gRegistry) gRegistry->Unregister(this);
}

void RAutoHelpItem::GetRect(int32_t* topLeft, int32_t* bottomRight) const {
    packRect(rect, topLeft, bottomRight);
}

bool RAutoHelpItem::canStartAutoHelpAtPoint(int32_t point) const {
    return helpId != kNoHelp && containsPoint(rect, point);
}

// Without a registry the answer is false, the same as when no balloon could show.
bool RAutoHelpItem::startAutoHelp() {
    return gRegistry && gRegistry->StartAutoHelp(*this);
}

void RAutoHelpItem::stopAutoHelp() {
    if (gRegistry) gRegistry->StopAutoHelp(*this);
}

bool RAutoHelpItem::SetBalloonFrame(int16_t image, dcPoint topLeft, dcPoint bottomRight,
                                    int16_t frame) {
    return SetLayoutRecordFrame(kHintBalloonBase, image,
                                {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y}, frame);
}

// hintText must be set before the call, as its length picks the image, text box and offsets. The
// area only decides the quadrant; the position comes from the mouse. A 20-character hint has class
// 1, image 22001 and a 177 x 27 box; in quadrant 1 with the mouse at (100, 200), the text
// rectangle runs from (96, 231) to (273, 258) and the balloon starts at (82, 200). textRect and
// balloonImage are changed even when the result is false.
bool RAutoHelpItem::PlaceBalloon(const dcRect& area) {
    const int16_t balloonClass = HintBalloonClass(HelpTextLength(hintText));
    balloonImage = int16_t(kHintBalloonBase + balloonClass);
    const dcRect layout = gRegistry ? gRegistry->LayoutRect() : dcRect{0, 0, 640, 480};
    const RHintBalloonPlace& place = HintBalloonPlace(balloonClass, HelpQuadrant(area, layout));
    const int32_t mouse = GetMouseInCanvas();
    const int16_t mx = PackedX(mouse), my = PackedY(mouse);
    const dcPoint box = HintTextBoxSize(balloonClass);
    textRect.left = int16_t(mx + place.textDx);
    textRect.top = int16_t(my + place.textDy);
    textRect.right = int16_t(textRect.left + box.x);
    textRect.bottom = int16_t(textRect.top + box.y);
    const dcPoint topLeft{int16_t(mx + place.balloonDx), int16_t(my + place.balloonDy)};
    dcRect parts[1]{};
    const int16_t width = vdGetImageRects(balloonImage, parts, 1) ? parts[0].right - parts[0].left : 0;
    const int16_t height = parts[0].bottom - parts[0].top;
    return SetBalloonFrame(balloonImage, topLeft,
                           {int16_t(topLeft.x + width), int16_t(topLeft.y + height)}, place.frame);
}

void RAutoHelpItem::SpeakHint() {
    if (gRegistry) gRegistry->SpeakHint(*this);
}

void RAutoHelpItem::StopSpeaking() {
    if (gRegistry) gRegistry->StopSpeaking(*this);
}

// The layer is stored first because the handlers sort by it as soon as they are told.
void RAutoHelpItem::SetLayer(int16_t newLayer) {
    layer = newLayer;
    if (gRegistry) gRegistry->LayerChanged();
}

// The timer sends kTimeoutMessage to this item, where ListenToMessage speaks the hint. It lives as
// long as the item, so the reference stays valid until then.
RTimer& RAutoHelpItem::SpeakingTimer() {
    if (!timer_) timer_ = std::make_unique<RTimer>(this, RTimer::kOneShot, kTimeoutMessage, nullptr, 0);
    return *timer_;
}

// ---- RExtendedHelpItem ----

RExtendedHelpItem::RExtendedHelpItem() {
    RExtendedHelpItem::RegisterWithHandler();
}

RExtendedHelpItem::~RExtendedHelpItem() {
    RExtendedHelpItem::UnregisterFromHandler();
}

// The type of this selects the registry's overload for extended items, apart from the automatic
// ones.
void RExtendedHelpItem::RegisterWithHandler() {
    if (gRegistry) gRegistry->Register(this);
}

void RExtendedHelpItem::UnregisterFromHandler() {
    if (gRegistry) gRegistry->Unregister(this);
}

void RExtendedHelpItem::GetRect(int32_t* topLeft, int32_t* bottomRight) const {
    packRect(rect, topLeft, bottomRight);
}

// An item without a help id never answers, even with the pointer inside its rectangle.
bool RExtendedHelpItem::canStartExtendedHelpAtPoint(int32_t point) const {
    return helpId != kNoHelp && containsPoint(rect, point);
}

bool RExtendedHelpItem::startExtendedHelp() {
    return gRegistry && gRegistry->StartExtendedHelp(*this);
}

void RExtendedHelpItem::stopExtendedHelp() {
    if (gRegistry) gRegistry->StopExtendedHelp(*this);
}

void RExtendedHelpItem::SetLayer(int16_t newLayer) {
    layer = newLayer;
    if (gRegistry) gRegistry->LayerChanged();
}

} // namespace Pictorion
