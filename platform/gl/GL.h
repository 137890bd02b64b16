#pragma once
// plat::gl: the OpenGL and GLU calls the drawing code makes, as plain
// functions over the current context (made current by plat::GLContext).
// Only platform/ includes the system's GL headers; the constants carry
// OpenGL's own numbers.

#include <cstdint>

namespace plat::gl {

using Enum = uint32_t;

// Primitives.
constexpr Enum kPoints = 0x0000, kLines = 0x0001, kLineLoop = 0x0002, kLineStrip = 0x0003,
               kTriangles = 0x0004, kTriangleStrip = 0x0005,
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

// Texture-coordinate generation, selection and matrices of the Flash renderer.
constexpr Enum kS = 0x2000, kT = 0x2001, kTextureGenMode = 0x2500, kObjectPlane = 0x2501,
               kObjectLinear = 0x2401, kTextureGenS = 0x0C60, kTextureGenT = 0x0C61,
               kCompileAndExecute = 0x1301, kRender = 0x1C00, kSelect = 0x1C02,
               kDither = 0x0BD0, kClamp = 0x2900;

// GLU quadrics.
struct Quadric;

// The GLU tessellator: each callback gets the polygon data given to
// TessBeginPolygon as its last argument.
struct Tessellator;
struct TessCallbacks {
    void (*begin)(Enum type, void* polygon) = nullptr;
    void (*vertex)(void* vertex, void* polygon) = nullptr;
    void (*combine)(const double coords[3], void* vertices[4], const float weights[4], void** out,
                    void* polygon) = nullptr;
    void (*end)(void* polygon) = nullptr;
    void (*error)(Enum error, void* polygon) = nullptr;
    // With an edge-flag callback the tessellator hands out triangles only.
    void (*edgeFlag)(unsigned char flag, void* polygon) = nullptr;
};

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

// Colour written as (source alpha, 1 - source alpha) and alpha as (1, 1 -
// source alpha): straight colours drawn over a premultiplied target keep it
// premultiplied.
void BlendFuncSeparate(Enum sourceColour, Enum destinationColour, Enum sourceAlpha,
                       Enum destinationAlpha);
void ClearColor(float r, float g, float b, float a);
void ClearColourBuffer();
void Vertex2i(int32_t x, int32_t y);
void MultMatrixf(const float m[16]);
// The current colour (red, green, blue, alpha).
void GetCurrentColor(float out[4]);
// x, y, width, height.
void GetViewport(int32_t out[4]);
void TexGenObjectLinear(Enum coord, const double plane[4]);

// Selection: the buffer stays the caller's until RenderMode(kRender)
// answers the hit count (negative on overflow).
void SelectBuffer(int32_t size, uint32_t* buffer);
int32_t RenderMode(Enum mode);
void InitNames();
void PushName(uint32_t name);
void PopName();
void LoadName(uint32_t name);
void PickMatrix(double x, double y, double width, double height, const int32_t viewport[4]);
// Window to object coordinates with the current matrices and viewport;
// false when the matrices are singular.
bool UnProject(double wx, double wy, double wz, double* ox, double* oy, double* oz);

Tessellator* NewTessellator(const TessCallbacks& callbacks);
void DeleteTessellator(Tessellator* tess);
void TessNormal(Tessellator* tess, double x, double y, double z);
void TessBeginPolygon(Tessellator* tess, void* polygon);
void TessBeginContour(Tessellator* tess);
// The coordinates must live until TessEndPolygon.
void TessVertex(Tessellator* tess, double coords[3], void* vertex);
void TessEndContour(Tessellator* tess);
void TessEndPolygon(Tessellator* tess);

void Flush();
void Finish();

Quadric* NewQuadric();
void DeleteQuadric(Quadric* quadric);
void Disk(Quadric* quadric, double inner, double outer, int slices, int loops);

} // namespace plat::gl
