#pragma once
// The classic event record, its kinds, masks and modifier bits, and the live
// keyboard map, as the program's event loop reads them.

#include <array>
#include <cstdint>

namespace plat {

struct Point {
    int16_t v = 0; // vertical first, as in the event record
    int16_t h = 0;
    bool operator==(const Point&) const = default;
};

// Event kinds.
enum : uint16_t {
    kNullEvent = 0,
    kMouseDown = 1,
    kMouseUp = 2,
    kKeyDown = 3,
    kKeyUp = 4,
    kAutoKey = 5,
    kUpdateEvent = 6,
    kDiskEvent = 7,
    kActivateEvent = 8,
    kOSEvent = 15,
    kHighLevelEvent = 23,
};

// Event masks: one bit per kind; high-level events use bit 10.
enum : uint16_t {
    kEveryEvent = 0xFFFF,
    kKeyEventsMask = 0x0038, // key down, key up, auto key
    kHighLevelEventMask = 0x0400,
};
constexpr uint16_t eventMaskOf(uint16_t kind) {
    if (kind == kHighLevelEvent) return kHighLevelEventMask;
    return kind < 16 ? uint16_t(1u << kind) : 0;
}

// Modifier bits of an event record.
enum : uint16_t {
    kActiveFlag = 0x0001,   // activate event: the window becomes active
    kButtonUpFlag = 0x0080, // the mouse button is up
    kCmdKey = 0x0100,
    kShiftKey = 0x0200,
    kAlphaLock = 0x0400,
    kOptionKey = 0x0800,
    kControlKey = 0x1000,
};

// Operating-system events: message bits 24-31 say which.
constexpr uint32_t kSuspendResumeMessage = 1;
constexpr uint32_t kResumeFlag = 1;

// Virtual key codes of the modifier keys, as in the live key map.
enum : uint8_t {
    kVKCommand = 0x37,
    kVKShift = 0x38,
    kVKCapsLock = 0x39,
    kVKOption = 0x3A,
    kVKControl = 0x3B,
};

#pragma pack(push, 2)
// The 16-byte event record.
struct EventRecord {
    uint16_t what = kNullEvent;
    uint32_t message = 0;
    uint32_t when = 0; // ticks (1/60 s)
    Point where;       // global
    uint16_t modifiers = 0;
};
#pragma pack(pop)
static_assert(sizeof(EventRecord) == 16);

// The live keyboard: bit (code mod 8) of byte (code / 8) is set while the
// key with that virtual key code is down.
using KeyMap = std::array<uint8_t, 16>;

} // namespace plat
