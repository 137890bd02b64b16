#pragma once
// The media driver: the sprite stage's one process-wide state, its start-up
// and shutdown, the stage's resources fetched by type and id from the open
// archives, the fourteen animation slots with the image-id ranges they
// serve, and the dirty-region bookkeeping with the screen update that
// redraws the stage off-screen and blits the change to the window.
//
// Main thread only. The application allocates the state, passes it to
// vdStartup and keeps it in the driver's global (vdSetState).

#include "archive/resArchive.h"
#include "framework/graphics/dcPixels.h"
#include "framework/graphics/rects.h"
#include "vdriver/vdBlitState.h"
#include "vdriver/vdDecompress.h"

#include <cstdint>

class memObject;
class vObject;

// Resource types of the stage.
constexpr uint32_t kvdTypeBitmap = resFourCC("tBMP");
constexpr uint32_t kvdTypeFrames = resFourCC("tBMH");
constexpr uint32_t kvdTypeScript = resFourCC("tSCR");
constexpr uint32_t kvdTypeRegs = resFourCC("REGS");

constexpr int kvdSlotCount = 14;
constexpr int kvdRangeCount = 14;
constexpr int kvdScriptPoolSize = 700;

// A frame block's format word bit for the sprite packing, and the room the
// unpacked block keeps past its payload: the unpacker's, after the block's
// 8 header bytes.
constexpr uint16_t kvdFramesPacked = 0x0400;
constexpr uint32_t kvdFramesSlack = 8 + uint32_t(kvdUnpackSlack);
// The largest unpacked frame block taken from a file.
constexpr uint32_t kvdMaxFrameBlock = 64u << 20;

// The image script header: 26 bytes, the image id at 2 and the bounds at 16.
constexpr uint32_t kvdScriptHeaderSize = 26;
constexpr uint32_t kvdScriptIdOffset = 2;
constexpr uint32_t kvdScriptBoundsOffset = 16;

struct vdState {
    uint16_t windowPort = 0;
    uint16_t stagePort = 0;
    int16_t stageRows = 0;
    // The canvas port: the 32-bit picture being painted. The redraw restores
    // dirty areas from it, so what the tools paint shows under the sprites.
    uint16_t backdropPort = 0;
    // A second 32-bit port of the stage's size (the stage's coordinates),
    // into which a page is drawn with its objects; also borrowed as scratch.
    uint16_t compositionPort = 0;
    vdBlitState blit;

    vObject* firstObject = nullptr; // back sentinel
    vObject* insertMark = nullptr;
    vObject* lastObject = nullptr; // front sentinel

    uint16_t singleRectMode = 0;
    dcRect stageRect;
    uint16_t updatesFrozen = 0;
    uint16_t updating = 0;
    memObject* pendingRegion = nullptr;
    memObject* dirtyRegion = nullptr;
    memObject* clipSave = nullptr;
    memObject* scratchRegion = nullptr;

    uint16_t soundOn = 0;
    uint16_t musicStarted = 0;
    uint16_t volumeLevel = 0;
    void* channels = nullptr; // the channel layer's table

    uint16_t resortPending = 0;
    uint16_t cursorHidden = 0;
    uint16_t dragCount = 0;
    uint32_t stageClock = 0;

    // Per animation slot: the frame block (locked) and its size, the
    // animation id (0 = free), the registration tables.
    resObject frameHandles[kvdSlotCount];
    const uint8_t* frames[kvdSlotCount] = {};
    uint32_t frameSizes[kvdSlotCount] = {};
    int16_t slotIds[kvdSlotCount] = {};

    int16_t rangeFirstId[kvdRangeCount] = {};
    int16_t rangeSlot[kvdRangeCount] = {};
    int16_t rangeCount[kvdRangeCount] = {};
    int16_t rangeTotal = 0;

    // The shared pool of image scripts of all ranges, in range order.
    resObject scriptHandles[kvdScriptPoolSize];
    uint8_t* scripts[kvdScriptPoolSize] = {};
    uint32_t scriptSizes[kvdScriptPoolSize] = {};

    resObject xOffsetHandles[kvdSlotCount];
    resObject yOffsetHandles[kvdSlotCount];
    const uint8_t* xOffsets[kvdSlotCount] = {};
    const uint8_t* yOffsets[kvdSlotCount] = {};
    uint32_t xOffsetSizes[kvdSlotCount] = {};
    uint32_t yOffsetSizes[kvdSlotCount] = {};

    dcPoint dragPoint;
    bool dragPointSet = false;

    // The sprite cursor: no code installs its frame table; kept so that
    // vdStop can release it.
    resObject cursorFrameHandle, cursorXHandle, cursorYHandle;
    int16_t cursorFrame = 0;
    dcRect cursorRect;

    uint16_t skipBackdrop = 0;
    // Raised while the firecracker eraser bursts over the stage.
    uint16_t eraserRunning = 0;
};

// The driver's global; null before start-up and after shutdown.
vdState* vdGetState();
void vdSetState(vdState* state);

// ---- start-up and shutdown ----
// Fills the caller's state; the window rectangle is not used. Ends the
// process with status 1 when its regions or the backdrop cannot be made.
vdState* vdStartup(vdState* state, uint16_t windowPort, const dcRect& windowRect,
                   uint16_t stagePort, const dcRect& stageRect, int16_t stageRows);
void vdShutdown(vdState* state);
// Stops every animation and object use without freeing the state.
void vdStop();

// The started stage's canvas port (its backdrop) and composition port; 0
// before start-up.
uint16_t vdCanvasPort();
uint16_t vdCompositionPort();

// ---- resources ----
// Looks the resource up when the cache is the null handle and, unless
// noLoad, loads it. 1 only when this call loaded the data.
int16_t vdResFetch(resObject* cache, uint32_t type, int16_t id, int32_t ignored, bool noLoad);
memObject* vdResLoad(resObject handle);
void vdResRelease(resObject* cache);
memObject* vdGetBitmap(resObject* cache, int16_t id);
// Locked data (its size in *size when given), or null.
uint8_t* vdGetRegs(int16_t id, resObject* cache, uint32_t* size = nullptr);
uint8_t* vdGetScript(resObject* cache, int16_t id, uint32_t* size = nullptr);
// The bounds in an image script's header, read and written.
dcRect vdScriptBounds(const uint8_t* script);
void vdSetScriptBounds(uint8_t* script, const dcRect& bounds);
// The frame block unpacked and checked: its frame count and every frame's
// offset and record lie inside the block. Null otherwise.
uint8_t* vdGetFrames(int16_t id, resObject* cache, uint32_t* size = nullptr);
int16_t vdHasBitmap(int16_t id);

// Unpacks (or decodes) a frame block just loaded into its handle, in
// place, and checks it; false when it is malformed.
bool vdPrepareFrameBlock(memObject* data);

// A checked frame block: the count (0 for a count of 0 or 32768 and
// more) and frame n (1-based) with the bytes left from it.
int16_t vdFrameCount(const uint8_t* block, uint32_t size);
const uint8_t* vdFrameRecord(const uint8_t* block, uint32_t size, int n, uint32_t* left);

// ---- animation slots ----
int16_t vdAnimFindSlot(int16_t animationId);
int16_t vdAnimLoad(int16_t animationId, int16_t imageCount, int16_t countLimit, bool withOffsets,
                   int16_t firstImageId);
void vdAnimUnload(int16_t animationId);
dcRect vdAnimDrawFrame(int16_t slot, int16_t frame, int16_t x, int16_t y);
void vdAnimDeleteObjects(int16_t animationId);
// The registration offset of frame n (1-based) along x or y; 0 without one.
int16_t vdFrameOffset(int16_t slot, int n, bool y);
// The frame's width and height from its record header; false when absent.
bool vdFrameSize(int16_t slot, int n, int16_t* width, int16_t* height);
// The script of a pool entry, loading it when the entry is empty.
uint8_t* vdPoolScript(int16_t poolIndex, uint32_t* size);
// The range holding an image id: its index, else -1.
int16_t vdFindRange(int16_t imageId, int16_t* poolIndex, int16_t* slot);

// ---- screen ----
// The part of the stage the window shows: the layout's visible stage, or
// the whole stage without one.
dcRect vdVisibleStage(const vdState& state);
void vdScreenUpdate(bool blit);
void vdInvalidateRect(dcRect r);
void vdInvalidateRegion(memObject* region);
void vdInvalidateStage();
vObject* vdGetFirstObject();
vObject* vdGetLastObject();
vObject* vdGetInsertMark();

// Clears the description's buffer bounds, port rectangle and corners.
void vdPixelAccessInit(dcPixelDescription* description);

// Dirty-region helpers, in single-rectangle mode as bounding boxes.
void vdDirtyAddRect(memObject* region, const dcRect& r);
void vdDirtyAddRegion(memObject* region, memObject* other);
void vdDirtyClip(memObject* region, const dcRect& r);
bool vdDirtyMeets(memObject* region, const dcRect& r);
// A region's bounding box; empty for a missing region.
dcRect vdRegionBounds(memObject* region);
