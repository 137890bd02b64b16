#pragma once
// plat::gl: the OpenGL and GLU calls the drawing code makes, as plain
// functions over the current context (made current by plat::GLContext).
// Only platform/ includes the system's GL headers; the constants carry
// OpenGL's own numbers.

#include <cstdint>

namespace plat::gl {

using Enum = uint32_t;

// Primitives.
constexpr Enum kPoints = 0x0000, kLines = 0x0001, kLineLoop = 0x0002, kTriangles = 0x0004,
               kTriangleFan = 0x0006, kQuads = 0x0007, kQuadStrip = 0x0008, kPolygon = 0x0009;
// Capabilities.
constexpr Enum kBlend = 0x0BE2, kLineSmooth = 0x0B20, kPolygonSmooth = 0x0B41,
               kPointSmooth = 0x0B10, kTexture1D = 0x0DE0, kTexture2D = 0x0DE1,
               kScissorTest = 0x0C11;
// Blend factors.
constexpr Enum kZero = 0, kOne = 1, kSrcColor = 0x0300, kOneMinusSrcColor = 0x0301,
               kSrcAlpha = 0x0302, kOneMinusSrcAlpha = 0x0303;
// Attribute bits for PushAttrib.
constexpr uint32_t kEnableBit = 0x00002000, kColorBufferBit = 0x00004000,
                   kCurrentBit = 0x00000001, kAllAttribBits = 0xFFFFFFFF;
// Display lists.
constexpr Enum kCompile = 0x1300;
// Textures.
constexpr Enum kTextureMinFilter = 0x2801, kTextureMagFilter = 0x2800, kTextureWrapS = 0x2802,
               kTextureWrapT = 0x2803, kNearest = 0x2600, kLinear = 0x2601, kRepeat = 0x2901,
               kClampToEdge = 0x812F, kTextureEnv = 0x2300, kTextureEnvMode = 0x2200,
               kModulate = 0x2100, kDecal = 0x2101, kUnpackAlignment = 0x0CF5,
               kUnpackRowLength = 0x0CF2;
// Pixel formats and types.
constexpr Enum kRGB = 0x1907, kRGBA = 0x1908, kBGRA = 0x80E1, kUnsignedByte = 0x1401,
               kUnsignedInt8888 = 0x8035, kUnsignedInt8888Rev = 0x8367;

// Matrices and shading.
constexpr Enum kModelview = 0x1700, kProjection = 0x1701, kFlat = 0x1D00, kSmooth = 0x1D01,
               kMap1Vertex3 = 0x0D97;

// GLU quadrics.
struct Quadric;

void Begin(Enum mode);
void End();
void Vertex2f(float x, float y);
void Vertex3f(float x, float y, float z);
void Color3ub(uint8_t r, uint8_t g, uint8_t b);
void Color4ub(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
void Color4f(float r, float g, float b, float a);
void TexCoord1f(float s);
void TexCoord2f(float s, float t);
void Rectf(float x1, float y1, float x2, float y2);
void PointSize(float size);
void LineWidth(float width);

void Enable(Enum cap);
void Disable(Enum cap);
void BlendFunc(Enum source, Enum destination);
// Which channels drawing writes.
void ColorMask(bool red, bool green, bool blue, bool alpha);
void PushAttrib(uint32_t mask);
void PopAttrib();
void PushMatrix();
void PopMatrix();
void Translatef(float x, float y, float z);
void Rotatef(float degrees, float x, float y, float z);
void Scalef(float x, float y, float z);

void Viewport(int32_t x, int32_t y, int32_t width, int32_t height);
void MatrixMode(Enum mode);
void LoadIdentity();
void Ortho(double left, double right, double bottom, double top, double near, double far);
void ShadeModel(Enum mode);
// The current matrix of a mode (kModelview or kProjection), column-major.
void GetMatrix(Enum mode, float out[16]);

uint32_t GenLists(int32_t range);
void DeleteLists(uint32_t list, int32_t range);
bool IsList(uint32_t list);
void NewList(uint32_t list, Enum mode);
void EndList();
void CallList(uint32_t list);

uint32_t GenTexture();
void DeleteTexture(uint32_t name);
void BindTexture(Enum target, uint32_t name);
void TexParameteri(Enum target, Enum name, int32_t value);
void TexEnvi(Enum target, Enum name, int32_t value);
void PixelStorei(Enum name, int32_t value);
void TexImage1D(int32_t internalFormat, int32_t width, Enum format, Enum type, const void* pixels);
void TexImage2D(int32_t internalFormat, int32_t width, int32_t height, Enum format, Enum type,
                const void* pixels);

void Flush();
void Finish();

Quadric* NewQuadric();
void DeleteQuadric(Quadric* quadric);
void Disk(Quadric* quadric, double inner, double outer, int slices, int loops);

} // namespace plat::gl
