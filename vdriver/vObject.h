#pragma once
// Stage objects: everything shown on the main screen outside the paint
// canvas. An object plays an image: a 'tSCR' script of its animation slot
// that says, step by step, which frames to draw where, which sounds to
// start and how long to wait. Objects live in one doubly linked list of
// the driver state between two sentinels; list order is drawing order,
// back to front.

#include "framework/graphics/InterfaceServices.h"
#include "framework/graphics/rects.h"
#include "vdriver/ShellServices.h"
#include "vdriver/audioObj.h"

#include <cstdint>
#include <memory>

class memObject;
namespace plat {
struct EventRecord;
}

class vObject;
using voMouseFn = int16_t (*)(vObject* object, const plat::EventRecord* event, uint16_t modifiers,
                              int32_t data);
using voCancelFn = void (*)(vObject* object);
using voDueFn = int16_t (*)(vObject* object);
using voStepFn = void (*)(vObject* object, memObject* dirty);
using voDrawFn = void (*)(vObject* object);
using voEventFn = void (*)(vObject* object, int16_t code);
using voFrameFn = void (*)(vObject* object);
using voHitFn = int16_t (*)(vObject* object, int32_t point);

// Object flag bits (the low byte is the layer).
constexpr uint32_t kvoLayerMask = 0xFF;
constexpr uint32_t kvoBoundary = 0x100;
constexpr uint32_t kvoExtendedHelp = 0x200;
constexpr uint32_t kvoAutoHelp = 0x400;
constexpr uint32_t kvoText = 0x800;
constexpr uint32_t kvoFront = 0x4000;
constexpr uint32_t kvoBack = 0x8000;
constexpr uint32_t kvoNoSoundWait = 0x100000;
constexpr uint32_t kvoOneStep = 0x200000;
constexpr uint32_t kvoStopAfterRestart = 0x400000;
constexpr uint32_t kvoStopAtEnd = 0x800000;
constexpr uint32_t kvoNoOldArea = 0x2000000;
constexpr uint32_t kvoDepthPlaced = 0x4000000;
constexpr uint32_t kvoPrivateRegion = 0x8000000;
constexpr uint32_t kvoMergeRight = 0x10000000;
constexpr uint32_t kvoMergeTop = 0x20000000;
constexpr uint32_t kvoMergeLeft = 0x40000000;
constexpr uint32_t kvoStepFromLast = 0x80000000;

// State flag bits.
constexpr uint32_t kvoStateCreated = 0x8000;
constexpr uint32_t kvoStateDragged = 0x800000;
constexpr uint32_t kvoStateLimits = 0x80;
constexpr uint32_t kvoStateReturn = 0x800;
constexpr uint32_t kvoStateHideAtEnd = 0x200;

// Script record opcodes.
enum : uint8_t {
    kvoOpEnd = 0,
    kvoOpStepEnd = 1,
    kvoOpSound = 3,
    kvoOpInterval = 4,
    kvoOpEvent = 9,
    kvoOpWaitSounds = 11,
    kvoOpValue = 15,
    kvoOpFrames = 16,
};

// Completion codes and status words.
constexpr int16_t kvoEventEnd = -1;
constexpr int16_t kvoEventStopped = -2;
constexpr int16_t kvoEventInterrupted = -3;
constexpr int16_t kvoStatusStarted = 2;

constexpr int kvoMaxImages = 48;
constexpr int32_t kvoNoPosition = 0x7FFFFFFF;
constexpr uint32_t kvoFirstRecord = 26;

struct voImageEntry {
    int16_t frame = 0; // 0 ends the list, -1 is skipped
    int16_t x = 0;
    int16_t y = 0;
};

class vObject {
  public:
    vObject() = default;
    virtual ~vObject();
    vObject(const vObject&) = delete;
    vObject& operator=(const vObject&) = delete;

    int16_t hideCount = 0, pauseCount = 0;
    voMouseFn onMouse = nullptr;
    voCancelFn onCancel = nullptr;
    vObject* prev = nullptr;
    vObject* next = nullptr;
    voDueFn isDue = nullptr;
    voStepFn onStep = nullptr;
    voStepFn onDrag = nullptr;
    voStepFn savedStep = nullptr;
    voDrawFn onDraw = nullptr;
    voEventFn onEvent = nullptr;
    voFrameFn onFrame = nullptr;
    voHitFn hitTest = nullptr;
    int16_t id = 0;
    int16_t imageId = 0;
    int16_t poolIndex = -1, slot = -1;
    uint32_t scriptPos = 0;
    uint32_t nextStepTime = 0, interval = 100, savedInterval = 100;
    uint8_t scriptSetsInterval = 1, paused = 0, restartPending = 1, finished = 0;
    int16_t animating = 0;
    uint32_t flags = 0;
    dcPoint origin, offset;
    dcPoint dragOrigin;
    uint8_t needsDrawing = 0, hidden = 0;
    uint8_t destroyPending = 0;
    dcPoint savedPosition, dragOffset;
    dcRect dragLimits{0, 0, 639, 479};
    int16_t savedId = 0;
    uint32_t stateFlags = kvoStateCreated;
    uint32_t savedFlags = 0;
    int16_t noNewImage = 0;
    memObject* region = nullptr;
    dcRect bounds, scriptBounds, clipRect;
    uint8_t clips = 0, pixelHits = 0;
    int32_t positionGiven = 0, user1 = 0, user2 = 0;
    int16_t* statusWord = nullptr;
    int16_t transientValue = 0, waitForSounds = 0;
    int16_t soundDone[2] = {1, 1};
    voImageEntry images[kvoMaxImages + 1];
    std::unique_ptr<Pictorion::RAutoHelpItem> autoHelp;
    std::unique_ptr<Pictorion::RExtendedHelpItem> extendedHelp;
    std::unique_ptr<Pictorion::RTextCompanion> text;
    audioPlacement sound;
};

// Builds an object with the defaults (callbacks, interval 100, placement
// mode 2), linked after `after` when given.
vObject* voNew(vObject* after);

// ---- creation and removal ----
int16_t voCreate(uint32_t flags, int16_t imageId, const dcPoint* position);
int16_t voCreateWithCallback(uint32_t flags, int16_t imageId, const dcPoint* position,
                             voDueFn isDue, voStepFn onStep, voDrawFn onDraw);
int16_t voCreateWithData(uint32_t flags, int16_t imageId, voEventFn onEvent, int32_t user1,
                         int32_t user2);
int32_t voCreateOverlay(int16_t imageId, dcRect* outRect, bool toWindow, voFrameFn onFrame,
                        int32_t user1, int32_t user2);
int32_t voRemove(vObject* object, bool destroy, bool invalidate);
int32_t voRemoveById(int16_t id, bool destroy, bool invalidate);
void voRelease(vObject** object);
void voDelete(int16_t* id);
void voInsertFront(vObject* object);
void voInsertFrontChecked(vObject* object);
void voDeleteInserted();
void voMoveRelative(vObject* object, bool inFront, int16_t targetId);
void voMoveRelativeById(int16_t id, bool inFront, int16_t targetId);
int16_t vdNextObjectId();
// Destroys the objects that asked for it during an update.
void vdDestroyPending();

// ---- callbacks and companions ----
// Stops the sounds of both the object's voices.
void voStopSounds(vObject* object);
void voSetCallbacks(vObject* object, voDueFn isDue, voStepFn onStep, voDrawFn onDraw);
// Bits: 1 isDue, 2 onStep, 4 onDraw.
void voClearCallbacks(vObject* object, uint16_t which);
void voSetEventCallbacks(vObject* object, voEventFn onEvent, voFrameFn onFrame);
// Bits: 1 onEvent, 2 onFrame.
void voClearEventCallbacks(vObject* object, uint16_t which);
void voSetAutoHelpId(vObject* object, int16_t id);
void voSetExtendedHelpId(vObject* object, int16_t id);
void voSetTextStyle(vObject* object, const Pictorion::RTextCompanion& style);
void voSetText(vObject* object, const tString& text, Pictorion::RTextDrawerOwner* owner);

// ---- playing ----
void voSetImage(vObject* object, int16_t imageId, voEventFn onEvent, bool keepPosition);
void voUpdate(vObject* object, memObject* dirty);
void voDrawImages(vObject* object);
int16_t voIsDue(vObject* object);
void voScheduleNext(vObject* object);

// ---- visibility and position ----
int16_t voHide(vObject* object, bool invalidate, bool count);
int16_t voShow(vObject* object, bool count);
void voMoveTo(vObject* object, dcPoint point);
void voDragTo(vObject* object, memObject* dirty);
void voRestore(vObject* object);
// Drag options for voBeginDrag: bit 0 as the caller's, 0x800 return to
// the saved position, 0x200 hide at the end.
int16_t voBeginDrag(vObject* object, dcPoint click, uint32_t options, const dcRect* limits);
int16_t voDispatchMouse(vObject* object, const plat::EventRecord* event, int16_t kind,
                        uint16_t modifiers, int32_t data);

// ---- queries ----
vObject* voFindById(int16_t id);
vObject* voFindAtPoint(dcPoint point, uint32_t typeCode, bool fromFront, bool lowByteOnly,
                       bool includeHidden);
vObject* voHitTest(dcPoint point, bool any, uint32_t mask, uint32_t value, bool exclude,
                   uint32_t* outFlags);
bool voPixelHit(vObject* object, dcPoint point);
int16_t vdGetImageRects(int16_t imageId, dcRect* out, int16_t capacity);
int16_t vdGetImagePositions(int16_t imageId, dcPoint* out, int16_t capacity);
void vdCentreRegions(const dcRect& r, int16_t imageId);

// ---- the list order ----
void vdSortObjects();

// ---- backdrop and cursor ----
void vdDrawBackdrop(int16_t bitmapId, int16_t screenId);
void vdSetCursorFrame(int16_t frame);
void vdClearCursor();
// The front sentinel's callbacks.
void vdDrawCursorSprite(vObject* object);
void vdPaintCursorSprite(vObject* object, int16_t code);

// ---- helpers ----
// The area an object covers: its clip rectangle when it clips itself, else
// its private region, else its bounds; as a box, or added to a dirty region.
dcRect voArea(const vObject* object);
void voAddArea(const vObject* object, memObject* dirty);
char* vdNumToText(int32_t number, char* buffer, int base);
int32_t vdRectCentre(const dcRect& r);
