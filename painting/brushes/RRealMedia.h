#pragma once
// Pictorion::RRealMedia: the brush that lays paint as a stamped 8-bit shape,
// the pad. Every dab mixes the canvas pixels under the pad toward the paint
// colour, optionally through a paper texture, after an offset dark shadow
// and an offset light glint, and optionally picking colour up into a work
// bitmap and carrying it along (smearing). The brushes of every family
// derive from it and change a few of the operations below; their 13
// parameters come from the tool's section of "DBSX.cfg".
//
// Pads and textures are 8-bit ports of coverage, 0 none to 255 full; the
// work bitmap is a 32-bit port of the pad's size. The brush owns its three
// ports. Operations (RRealMedia_Dab.cpp holds the dab and the blend):
//   press      MouseDown: the pad of the size choice, the texture of the
//              easel's choice, the stroke's factors, a first dab;
//   move       MoveTo: dabs along the path every spacing pixels, or in
//              place while the pointer rests when spacing is 0;
//   dab        Draw: shadow pass, glint pass, main pass.

#include "painting/tools/RTool.h"

#include "framework/graphics/dcPixels.h"
#include "framework/text/tString.h"

#include <cstdint>

namespace Pictorion {

class BrushPixels;

class RRealMedia : public RTool {
  public:
    static constexpr const char* kConfigFile = "DBSX.cfg";
    static constexpr const char* kPadsContent = "BrushPads";
    static constexpr const char* kTexturesContent = "TextureMaps";
    // The small pad of brushID 0; the medium and large pads follow it.
    static constexpr int16_t kDefaultPadId = 1001;
    // A texture choice n loads 'tBMP' kTextureBase + n of "TextureMaps".
    static constexpr int16_t kTextureBase = 12300;
    // The option key inverts the texture for the stroke.
    static constexpr uint16_t kOptionKey = 8;
    // The full-coverage divisor per unit of density, shadow and glint bias.
    static constexpr float kCoverageUnit = 254.0f;

    // The passes of a dab, which BlendPixel is told.
    enum Pass : int16_t { kMainPass = 0, kShadowPass = 1, kGlintPass = 2 };

    // The 13 keys of the tool's section, in the order they are read.
    struct Parameters {
        int16_t brushID = kDefaultPadId;
        int16_t spacing = 1;
        int16_t spatter = 0;
        int16_t densityBias = 1;
        int16_t textureBias = 1;
        int16_t smearBias = 0;
        int16_t dryOutRate = 0;
        int16_t dryOutThreshold = 0;
        int16_t oscillation = 0;
        int16_t shadowOffset = 0;
        int16_t shadowBias = 0;
        int16_t glintOffset = 0;
        int16_t glintBias = 0;
    };
    static constexpr const char* kParameterKeys[13] = {
        "brushID",    "spacing",         "spatter",     "densityBias",  "textureBias",
        "smearBias",  "dryOutRate",      "dryOutThreshold", "oscillation", "shadowOffset",
        "shadowBias", "glintOffset",     "glintBias"};

    RRealMedia(uint32_t toolId, int16_t iconId);
    // Unlocks and disposes of the pad, texture and work ports.
    ~RRealMedia() override;

    // ---- RTool's operations it changes ----

    // RTool's "maxMovement", then the 13 keys of the tool's section of
    // "DBSX.cfg" (tool ids below 140); a missing key keeps its value.
    int32_t ReadMaxMovement(uint32_t id) override;
    // RTool's, then the canvas bounds become the rectangle and a non-zero
    // spacing becomes the tool's step. 888.
    int32_t BeginUseRect(int32_t port, int32_t second, dcRect r) override;
    // The start of a stroke; 0 when the pad cannot be had (the stroke then
    // paints nothing), else 1.
    int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override;
    // EndStrokeHook, then RTool's.
    int16_t MouseUp(int32_t point, memObject* updateRegion) override;
    void MoveTo(int32_t point, memObject* updateRegion) override;
    int16_t GetIconResourceID() override { return mIconId; }
    // The brushes open "BrushPads" and "TextureMaps" themselves.
    void OpenContentFile() override {}
    // The dab, moved by (dx, dy) from the last.
    void Draw(int32_t dx, int32_t dy, memObject* updateRegion) override;

    // ---- its own operations ----

    virtual void SetVariant(int16_t) {}
    // The texture 'tBMP' of "TextureMaps" stretched to the canvas bounds; 1
    // when loaded. The old texture goes in every case.
    virtual int16_t LoadTexture(int16_t id);
    // The pad 'tBMP' of "BrushPads"; the tool's size becomes its larger
    // side. 1 when loaded; the old pad stays otherwise.
    virtual int16_t LoadPad(int16_t id);
    // The smear factors and the texture scale of the stroke.
    virtual void PrepareStroke();
    virtual void EndStrokeHook() {}
    virtual void GetPaintColor(uint8_t* red, uint8_t* green, uint8_t* blue);
    virtual void GetShadowColor(uint8_t* red, uint8_t* green, uint8_t* blue);
    virtual void GetGlintColor(uint8_t* red, uint8_t* green, uint8_t* blue);
    // Row starts of a pass: the pad's top row; the canvas pixel at the
    // point; the texture row of the dab's first row; the work bitmap's top
    // row. Each keeps its row bytes for the pass.
    virtual uint8_t* PadRowStart(const BrushPixels& pad);
    virtual uint8_t* CanvasRowStart(const BrushPixels& canvas, dcPoint point);
    virtual uint8_t* TextureRowStart(const BrushPixels& texture);
    virtual uint8_t* WorkRowStart(const BrushPixels& work);
    virtual void DabRows(int16_t* top, int16_t* bottom);
    virtual void DabColumns(int16_t* left, int16_t* right);
    virtual void SpareHook() {}
    // densityBias x 254, or 254 for a bias of 0.
    virtual float DensityDivisor();
    // Whether the pixel is painted: RandomInRange(0, spatter) is 0; always
    // with no spatter.
    virtual int16_t ShouldPaintPixel();
    // The dab's random jump, shorter than oscillation x the pad choice.
    virtual void OscillationOffset(int16_t* dx, int16_t* dy);
    // Mixes one canvas pixel under a pad byte in a pass; texture and work
    // are NULL when the dab has none.
    virtual void BlendPixel(const uint8_t* pad, uint8_t* canvas, const uint8_t* texture,
                            uint8_t* work, int16_t pass);
    // Follows the easel's texture choice.
    virtual void SelectTexture();
    // A new work bitmap of the tool's size filled with the colour; its port,
    // 0 when none can be made.
    virtual uint16_t MakeWorkPort(dcColor color);

    // ---- what the kinds and the tests read ----
    const Parameters& Settings() const { return mParams; }
    Parameters& Settings() { return mParams; }
    uint16_t PadPort() const { return mPadPort; }
    uint16_t TexturePort() const { return mTexturePort; }
    uint16_t WorkPort() const { return mWorkPort; }
    int16_t PadChoice() const { return mPadChoice; }
    uint16_t TextureChoice() const { return mTextureChoice; }
    bool TextureOn() const { return mTextureOn != 0; }
    bool InvertsTexture() const { return mInvertTexture != 0; }
    const dcRect& CanvasBounds() const { return mCanvasBounds; }
    const dcRect& DabRect() const { return mDabRect; }
    dcColor BrushColor() const { return mBrushColor; }
    float SmearPickup() const { return mSmearPickup; }
    float SmearHold() const { return mSmearHold; }

  protected:
    // The stroke cursor's extras by the cursor style: the brush outline
    // (0), the cross-hair (1), nothing for any other style.
    void DrawStyledCursorExtras(plat::VectorContext* context);
    // The tool rectangle moved by (dx, dy).
    void MoveToolRect(int32_t dx, int32_t dy);
    // The pass colour's bytes.
    void SetPassColor(uint8_t red, uint8_t green, uint8_t blue);
    // A rectangle moved by (dx, dy).
    static dcRect Offset(const dcRect& r, int dx, int dy);
    // Disposes of a port of the brush and zeroes its index.
    static void DisposePort(uint16_t& port);
    // An 8-bit port of the size filled white (no coverage); 0 on failure.
    static uint16_t NewCoveragePort(int16_t width, int16_t height);
    // The resource 'tBMP' id of the open archives, expanded; the caller
    // frees it. NULL when missing or not decodable.
    static memObject* LoadBitmap(int16_t id);
    // The texture byte of pass row i and column j, inverted with the
    // option key: the texture wraps around the canvas bounds.
    uint8_t TextureByte(const BrushPixels& texture, int i, int j) const;

    // One pass over the rectangle: the pixels inside the canvas bounds
    // whose pad byte is not 0 and that ShouldPaintPixel lets through go to
    // BlendPixel with the pass.
    void RunPass(const dcRect& r, int16_t pass, BrushPixels& pad, BrushPixels& canvas,
                 BrushPixels* texture, BrushPixels* work);
    // BlendPixel's mix with the main pass's divisor given.
    void BlendWith(const uint8_t* pad, uint8_t* canvas, const uint8_t* texture, uint8_t* work,
                   int16_t pass, float density);
    // The pass's weights of the pad bytes: p / divisor, 255 weighing as 254,
    // none for a divisor of 0 or less.
    const float* PassWeights(int16_t pass, float divisor);
    // Whether ShouldPaintPixel, DensityDivisor and BlendPixel are this
    // class's own, not a kind's: the passes then call them without the
    // virtual dispatch, once per pixel of a dab.
    bool PixelsArePlain();

    int16_t mIconId;
    tString mConfigName;
    int32_t mCanvasRowBytes = 0;
    int32_t mPadRowBytes = 0;
    uint8_t* mPadRow = nullptr;
    uint8_t* mCanvasRow = nullptr;
    uint8_t mPassColor[3] = {0, 0, 0};
    dcRect mDabRect{};
    dcRect mShadowRect{};
    dcRect mGlintRect{};
    dcRect mCanvasBounds{};
    dcRect mClipBounds{};
    uint16_t mPadPort = 0;
    uint16_t mTexturePort = 0;
    uint16_t mWorkPort = 0;
    int16_t mDefaultPadId = kDefaultPadId;
    int16_t mPadChoice = 0;
    uint16_t mTextureChoice = 0;
    int16_t mDryCount = 0;
    float mSmearPickup = 0;
    float mSmearHold = 1;
    float mTextureScale = 1;
    uint16_t mTextureWidth = 0, mTextureHeight = 0;
    int16_t mInvertTexture = 0;
    int16_t mTextureOn = 0;
    Parameters mParams;
    // The colour of the stroke, taken at the press.
    dcColor mBrushColor = 0;
    // The side of the loaded pad (its port is square).
    int16_t mPadSide = 0;
    // The texture's phase of the pass: the row and column of the dab's
    // first pixel.
    int mTextureRow0 = 0, mTextureColumn0 = 0;
    int32_t mTextureRowBytes = 0;
    int32_t mWorkRowBytes = 0;
    // The weight of each pad byte in each pass for the divisor it was
    // worked out for (-1: not yet), so that a plain dab divides once per
    // byte value, not once per pixel.
    float mWeightDivisor[3] = {-1, -1, -1};
    float mWeights[3][256] = {};
};

// The functions behind a brush's three pixel operations (ShouldPaintPixel,
// DensityDivisor, BlendPixel) where the compiler can tell them, all none
// where it cannot; RRealMedia's own are noted by its constructor.
struct PixelOperations {
    const void* shouldPaint = nullptr;
    const void* density = nullptr;
    const void* blend = nullptr;
    bool operator==(const PixelOperations&) const = default;
};
PixelOperations PixelOperationsOf(RRealMedia* brush);
PixelOperations& PlainPixelOperations();

} // namespace Pictorion
