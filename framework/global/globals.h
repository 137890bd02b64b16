#pragma once
// Global helpers: localised texts and the alert, rectangle helpers,
// off-screen ports, bitmap resources and captured bitmaps, memory
// shortcuts, random numbers, a boolean-word reader for configuration
// values, the tool panels' default settings and the colour word reader.

#include "framework/graphics/dcColor.h"
#include "framework/graphics/rects.h"
#include "framework/memory/memObject.h"
#include "framework/text/tString.h"

#include <cstdint>
#include <vector>

class fileSpec;

// ---- texts and alerts ----

// The text of "table.key" in the main bundle's string table "Localizable"
// (both parts read as Mac Roman); the compound key itself when missing.
void GetLocalizedString(tString& out, const char* table, const char* key);
// The program's alert with the message and kind; the domain is not used.
int16_t ReportError(const char* message, const char* domain, int16_t kind);
int16_t ReportErrorString(const tString& message, const char* domain, int16_t kind);
int16_t ReportAlert18(const tString& message);

// The bundle's one string table.
constexpr const char* kLocalizableTable = "Localizable";

// ---- rectangles ----

// Moves the rectangle, keeping its size, so that left = h - width / 2 and
// top = v - height / 2 (divisions truncate toward zero).
void CenterRectOnPoint(dcRect& r, dcPoint p);
// Grows the rectangle to hold a packed point (h low, v high 16 bits).
void RectIncludePoint(dcRect& r, int32_t packedPoint);
// The rectangle the picture canvas was made with.
dcRect GetCanvasRect();

// ---- ports and bitmaps ----

// An off-screen port of the rectangle's size, locked once for the caller,
// with its origin at the rectangle's top-left and clipped to it. 0 on
// failure.
uint16_t NewOffscreenPortForRect(const dcRect& r, uint16_t depth, memObject* pixels,
                                 uint32_t rowBytes);
uint16_t NewOffscreenPort(int16_t width, int16_t height, uint16_t depth, memObject* pixels,
                          uint32_t rowBytes);
// The resource's data in a handle the caller owns, from every open
// archive; NULL when missing.
memObject* LoadResourceHandle(uint32_t type, uint16_t id);
// Where LoadResourceHandle finds resources: the archive layer, which sits
// above this library, installs its lookup when it starts and takes it away
// when it shuts down. Without one nothing is found. The previous one is
// given back.
using ResourceHandleSource = memObject* (*)(uint32_t type, uint16_t id);
ResourceHandleSource SetResourceHandleSource(ResourceHandleSource source);
// A 'tBMP' resource decoded, its data locked; NULL when missing or not
// decodable. Given back with DisposeBitmapData.
void* LoadBitmapResource(uint16_t id);
void DisposeBitmapData(void* data);
// A bitmap record of a port's pixels deeper than 8 bits (NULL otherwise);
// with `dispose` the port is unlocked and disposed of.
memObject* CapturePortBitmap(uint16_t port, bool dispose);
// Draws an 8-bit coverage mask in a colour into the current port's 32-bit
// pixels, its top-left at pixel (x, y): mode 0 copies, 8 blends, others
// glow; mode 9 with a 32-bit record draws it as a tint mask.
int32_t DrawBitmapData(int16_t x, int16_t y, const void* record, dcColor color, uint16_t mode,
                       const dcRect* clip);

constexpr uint32_t kBitmapResourceType = 0x74424D50; // 'tBMP'

// Fills a display mode with width, height, depth and device, in that
// order, and a reserved field of 0.
struct dcDisplayMode;
void dcDisplayModeInit(dcDisplayMode* mode, uint16_t width, uint16_t height, uint16_t depth,
                       void* device);

// ---- memory ----

// A new handle holding a copy of the handle's data; 1 for none (then *out
// is NULL), the memory layer's code when it cannot be made.
int32_t CopyHandle(memObject** out, memObject* handle);
// A copy of a NUL-terminated text in a memAllocPtr block; NULL for NULL.
char* strCopy(const char* text);

// ---- numbers and configuration ----

// lo + a whole number from the next fraction f of the random value source,
// every value of lo..hi with the same weight: floor((hi - lo + 1) f),
// at most hi - lo, in 32-bit floats.
int32_t RandomInRange(int32_t lo, int32_t hi);

// -1 for any error (a value cut short too), 1 for "TRUE", 2 for "TRUE_2"
// (ignoring case), else 0.
int GetProfileTRUE(const fileSpec* profile, const char* section, const char* key);
// Writes the tool panels' defaults into the current user's preferences and
// removes the user's keys of the codes 'tSWA', 'tSWF', 'tWAV' and 'tBMP'.
void ResetToolPanelPreferences();

// Copies the colour word at `bytes` (red, green, blue, kind) into *color;
// the kind loses bit 7 unless it is 0xFF. Answers the kind.
uint8_t colorFromBytes(const void* bytes, dcColor* color);

// ---- the hover suspension ----

// The program-wide hover-suspension count: while it is above 0 the hot-spot
// lists do not follow the pointer. The application raises it when a modal
// state begins and resets it to 0 when one ends; scrollers and help raise
// it too.
int16_t GetHoverSuspension();
void SetHoverSuspension(int16_t count);
