#pragma once
// Pictorion::RTool: the base of every drawing tool, brush and picture
// effect. A tool option panel makes a tool from its tool id, binds it to
// the canvas drawing port and clip area (BeginUse) and hands it to the tool
// manager with "born"; the manager turns the press, the idle passes while
// the button is held, the release and Escape into calls of the virtual
// operations below. The base keeps what every tool shares: its id and name,
// port and clip, sizes, the step spacing of line walks, its rectangle on
// the canvas, its sounds (RTool_Sounds.cpp), its cursor sprite
// (RTool_Cursor.cpp) and the lock flag used around modal states.
//
// Points are packed (x low, y high, canvas coordinates); rectangles are
// {left, top, right, bottom} with right and bottom exclusive.

#include "painting/tools/tToolParams.h"

#include "framework/events/RMessage.h"
#include "framework/graphics/dcPort.h"
#include "framework/graphics/rects.h"
#include "framework/memory/memObject.h"
#include "framework/text/tString.h"
#include "vdriver/ShellServices.h"

#include <cstdint>
#include <memory>

class vObject;
namespace plat {
class GraphicsPort;
class VectorContext;
} // namespace plat
namespace swf {
class swfOpenGLRenderingContext;
}

namespace Pictorion {

class RSpatialSound;

// Status codes of the tools.
constexpr int32_t kToolDone = 888;
constexpr int32_t kToolNoRegion = 889;
constexpr int32_t kToolNoPort = 890;

// The tool id that names no tool: no settings are read for it.
constexpr uint32_t kNoToolId = 0xFFFFFFFF;

// The 14 sound slots, in the order of their configuration keys.
enum RToolSoundSlot : int {
    kSoundStart = 0,
    kSoundStop,
    kSoundLoop,
    kSoundSpecialFx,
    kSoundNorth,
    kSoundEast,
    kSoundSouth,
    kSoundWest,
    kSoundFast,
    kSoundCruise,
    kSoundSlow,
    kSoundBig,
    kSoundMedium,
    kSoundSmall,
    kToolSoundCount
};

class RTool {
  public:
    static constexpr int16_t kDefaultIconId = 15000;
    static constexpr uint16_t kDefaultSpacing = 3;
    static constexpr int16_t kNoMaxMovement = 0x7FFF;
    static constexpr uint32_t kCursorType = 0x74435552; // 'tCUR'
    // Layer flags of a new cursor sprite, and the flags it then takes.
    static constexpr uint32_t kCursorLayerFlags = 0x800000;
    static constexpr uint32_t kCursorSpriteFlags = 0x80200B;
    // Cursor styles.
    static constexpr int16_t kCursorOutline = 0;
    static constexpr int16_t kCursorCrossHair = 1;

    explicit RTool(uint32_t toolId);
    RTool(const RTool&) = delete;
    RTool& operator=(const RTool&) = delete;

    // The name of a tool id; NULL above 139 (no such tool), the empty name
    // for 138.
    static const char* ToolName(uint32_t id);

    // ---- the virtual operations, in slot order ----

    // 0: the three sizes become 5, 10 and 20.
    virtual RTool* ResetSizes();
    // 1: "maxMovement" of the id's tool section of "DBSX.ini" into the
    // maximum movement, unchanged when missing. 888.
    virtual int32_t ReadMaxMovement(uint32_t id);
    // 2, 3: closes the content file, detaches the shared OpenGL context,
    // disposes the regions, stops and deletes the sounds, removes the
    // cursor sprite and frees the cursor image.
    virtual ~RTool();
    // 4: the tool name's text in "ToolNames".
    virtual tString GetDisplayName();
    // 5: binds the port (-1 stored as 0) and a copy of the clip region; the
    // second argument is not used. Reads the sound settings and the maximum
    // movement when the id is not -1. 888, or 889 when a region could not
    // be copied or made.
    virtual int32_t BeginUse(int32_t port, int32_t second, memObject* clipRegion);
    // 6: BeginUse with a region of the rectangle; 889 when none is made.
    virtual int32_t BeginUseRect(int32_t port, int32_t second, dcRect r);
    // 7: a new copy of the clip region (empty without one); the caller
    // disposes it.
    virtual memObject* CopyClipRegion();
    // 8: starts a stroke: copies the parameters, takes the point as the
    // last point and chooses the size; nothing while a stroke is under way.
    virtual int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params);
    // 9: Draw at the point.
    virtual void Step(int32_t point, memObject* updateRegion);
    // 10: ends the stroke: the cursor goes, the hot spot and the cursor are
    // evaluated again. 1: the stroke is finished.
    virtual int16_t MouseUp(int32_t point, memObject* updateRegion);
    // 11: MouseUp.
    virtual int16_t Cancel(int32_t point, memObject* updateRegion);
    // 12: Step to a point other than the last, which it then becomes.
    virtual void MoveTo(int32_t point, memObject* updateRegion);
    // 13: index 0, 1 or 2 picks that size; anything else changes nothing.
    virtual void ChooseSize(int32_t index);
    // 14, 15.
    virtual int32_t GetCentre();
    virtual void SetCentre(int32_t point);
    // 16: the icon's uncompressed bitmap record, which the caller owns;
    // NULL when there is none.
    virtual memObject* GetPaletteIcon();
    // 17.
    virtual int16_t GetIconResourceID();
    // 18: asks the content manager to open the tool's own content file.
    virtual void OpenContentFile();
    // 19: paints a step. Step passes the point; DrawLine the offset walked
    // since the previous Draw.
    virtual void Draw(int32_t a, int32_t b, memObject* updateRegion);
    // 20: walks the line and Draws every spacing pixels of its major axis;
    // with useClip set it paints into the port with the tool's own clip.
    virtual void DrawLine(int32_t from, int32_t to, memObject* updateRegion, int16_t useClip);
    // 21: centres the tool rectangle on the point; the old centre.
    virtual int32_t MoveBoundsTo(int32_t point);
    // 22-25: the tool's sounds.
    virtual void StartSounds(int32_t point);
    virtual void StopSounds(int32_t point);
    virtual void UpdateSounds(int32_t point);
    virtual int32_t ReadSoundSettings(uint32_t id);
    // 26: before the tool manager pushes the undo copy.
    virtual void BeforeStroke() {}
    // 27.
    virtual int16_t GetMaxMovement();
    // 28-31: the lock around modal states ("tclk", "tulk").
    virtual void Lock(const RMessage& message, int value);
    virtual void Unlock(const RMessage& message, int value);
    virtual uint16_t IsLocked();
    virtual void LockChanged(uint16_t) {}
    // 32: tells the application the cursor sprite goes (5585), then
    // detaches it from the pointer and deletes it.
    virtual void RemoveCursor();
    // 33: 0 means no undo record and no BeforeStroke.
    virtual int16_t WantsUndo() { return 1; }
    // 34: after a finished stroke.
    virtual void AfterStroke() {}
    // 35, 36.
    virtual void AfterMouseDown(int32_t, memObject*, const tToolParams*) {}
    virtual void AfterMouseUp() {}
    // 37: the size and its scaled form; the scaled size rounded up.
    virtual int16_t SetSize(int16_t size);
    // 38-46: the cursor sprite.
    virtual int32_t BuildCursor(int16_t cursorId);
    virtual void CursorRegion(vObject* sprite, memObject* region);
    virtual void DrawCursor(vObject* sprite);
    virtual RFloatRect CursorImageRect(memObject* image, vObject* sprite);
    virtual dcRect CursorLimits(vObject* sprite);
    virtual void GrowCursorRect(vObject* sprite);
    virtual void DrawBrushOutline(plat::VectorContext* context);
    virtual void DrawCursorExtras(plat::VectorContext*) {}
    virtual void DrawCrossHair(plat::VectorContext* context);
    // 47: the low 16 bits.
    virtual void SetModifierFlag(int32_t flag);

    // ---- drawing through the shared OpenGL context ----

    // On first use begins the port's graphics world and attaches the shared
    // context to it; later only makes the context current. 0, the context's
    // failure code, or 1 when the world cannot be begun.
    int32_t BeginGLDrawing();
    void EndGLDrawing();

    // ---- what the tool manager, the tests and derived tools read ----
    uint32_t ToolId() const { return mToolId; }
    uint16_t Port() const { return mPort; }
    memObject* ClipRegion() const { return mClipRegion; }
    const dcRect& ClipBounds() const { return mClipBounds; }
    bool InStroke() const { return mStroke != 0; }
    int32_t LastPoint() const { return mLastPoint; }
    int16_t Size() const { return mSize; }
    float ScaledSize() const { return mScaledSize; }
    int16_t SizeAt(int index) const { return mSizes[index]; }
    uint16_t Spacing() const { return mSpacing; }
    void SetSpacing(uint16_t spacing) { mSpacing = spacing; }
    const dcRect& ToolRect() const { return mToolRect; }
    void SetToolRect(const dcRect& r) { mToolRect = r; }
    const tToolParams& Params() const { return mParams; }
    bool HasCursor() const { return mCursorSpriteId != 0; }
    uint16_t CursorSpriteId() const { return mCursorSpriteId; }
    memObject* CursorImage() const { return mCursorImage; }
    uint16_t CursorPort() const { return mCursorPort; }
    int16_t SoundId(int slot) const { return mSoundIds[slot]; }
    RSpatialSound* Sound(int slot) const { return mSounds[slot].get(); }
    bool IsContinuous() const { return mContinuous != 0; }
    bool Lingers() const { return mLingers != 0; }
    bool LoopPaused() const { return mLoopPaused != 0; }
    int16_t ModifierFlag() const { return mModifierFlag; }
    bool ContentFileOpen() const { return mContentFileOpen != 0; }
    // How a tool that offers both draws its stroke cursor's extras.
    int16_t CursorStyle() const { return mCursorStyle; }
    void SetCursorStyle(int16_t style) { mCursorStyle = style; }

  protected:
    int16_t mModifierFlag = 0;
    int16_t mIconResourceID = kDefaultIconId;
    uint32_t mToolId;
    int16_t mContentFileOpen = 0;
    uint16_t mPort = 0;
    // The port's graphics world while the shared OpenGL context is bound.
    plat::GraphicsPort* mGLWorld = nullptr;
    memObject* mClipRegion = nullptr;
    memObject* mSavedClipRegion = nullptr;
    int32_t mLastPoint;
    int16_t mMaxMovement = kNoMaxMovement;
    dcPenRecord mPen;
    float mScaledSize = 0;
    int16_t mScaledSizeCeil = 0;
    int16_t mSize = 1;
    int16_t mSizes[3] = {5, 10, 20};
    tToolParams mParams;
    int16_t mStroke = 0;
    uint16_t mSpacing = kDefaultSpacing;
    int16_t mLineClip = 0;
    dcRect mToolRect{};
    dcRect mClipBounds{};
    uint16_t mLock = 0;
    int32_t mCentre;
    memObject* mCursorImage = nullptr;
    int16_t mContinuous = 0;
    int16_t mLingers = 0;
    int16_t mLoopPaused = 0;
    int16_t mSoundIds[kToolSoundCount] = {};
    std::unique_ptr<RSpatialSound> mSounds[kToolSoundCount];
    // Movement of the last sound update, and the direction sounds' states.
    int32_t mMoveH = 0, mMoveV = 0;
    int32_t mDirH = 0, mDirV = 0;
    uint16_t mCursorSpriteId = 0;
    // The cursor sprite's outline layer, a 32-bit memory port (0: none).
    uint16_t mCursorPort = 0;
    // The stroke cursor's extras: 0 the brush outline, 1 the cross-hair.
    int16_t mCursorStyle = kCursorOutline;

    // A new cursor sprite on the tool rectangle, its steps and drawing
    // handed to CursorRegion and DrawCursor; NULL when none is made.
    vObject* NewCursorSprite();
    // Hands the sprite to the pointer, moving within the limits.
    void attachCursor(vObject* sprite, const dcRect& limits);
    // The shared cursor scale factors (canvas size / screen size) of the
    // last picture cursor built; 1 before any.
    static float CursorScaleX();
    static float CursorScaleY();
    // Draws the cursor image into CursorImageRect of the sprite.
    void drawCursorImage(vObject* sprite);
    // {0, 0} and the image's size times the shared cursor factors.
    static RFloatRect scaledCursorImageRect(memObject* image);

  private:
    void disposeCursorPort();
    int32_t buildImageCursor(vObject* sprite, int16_t cursorId);
    void buildCircleCursor(vObject* sprite);
    // Stops the sound of each of the slots that plays.
    void stopPlaying(std::initializer_list<int> slots);
    bool soundOn() const;
    void playSlot(int slot);

    dcRect mCursorLimits{};
};

} // namespace Pictorion
