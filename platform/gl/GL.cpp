// Forwards drawing, state, display list, texture, selection and tessellation calls to OpenGL and
// GLU, so that callers need only the plat::gl names and constants. Apart from the two GLU handle
// types nothing is stored here: state lives in the current GL context, which must exist before the
// GL calls are made. Errors are not read back, so they stay in the context's error flag. The
// define has to come before the GL headers, because it makes them declare glBlendFuncSeparate.
#define GL_GLEXT_PROTOTYPES 1
#include "platform/gl/GL.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

namespace plat::gl {

// The constants go to GL untranslated, so each has to equal its GL counterpart. These checks turn
// a wrong value into a build error instead of a GL error at run time.
static_assert(kQuadStrip == GL_QUAD_STRIP && kTriangleFan == GL_TRIANGLE_FAN &&
              kLineLoop == GL_LINE_LOOP && kPolygon == GL_POLYGON);
static_assert(kBlend == GL_BLEND && kLineSmooth == GL_LINE_SMOOTH &&
              kPolygonSmooth == GL_POLYGON_SMOOTH && kTexture1D == GL_TEXTURE_1D &&
              kTexture2D == GL_TEXTURE_2D && kScissorTest == GL_SCISSOR_TEST);
static_assert(kOneMinusSrcColor == GL_ONE_MINUS_SRC_COLOR &&
              kOneMinusSrcAlpha == GL_ONE_MINUS_SRC_ALPHA && kSrcAlpha == GL_SRC_ALPHA);
static_assert(kEnableBit == GL_ENABLE_BIT && kColorBufferBit == GL_COLOR_BUFFER_BIT &&
              kCurrentBit == GL_CURRENT_BIT && kAllAttribBits == GL_ALL_ATTRIB_BITS);
static_assert(kCompile == GL_COMPILE && kDecal == GL_DECAL && kModulate == GL_MODULATE &&
              kClampToEdge == GL_CLAMP_TO_EDGE && kRepeat == GL_REPEAT &&
              kUnpackAlignment == GL_UNPACK_ALIGNMENT && kTextureEnvMode == GL_TEXTURE_ENV_MODE);
static_assert(kModelview == GL_MODELVIEW && kProjection == GL_PROJECTION && kFlat == GL_FLAT &&
              kMap1Vertex3 == GL_MAP1_VERTEX_3);
static_assert(kUnpackRowLength == GL_UNPACK_ROW_LENGTH && kUnsignedInt8888 == GL_UNSIGNED_INT_8_8_8_8);
// Packed types describe places in a 32-bit word, not bytes in memory: BGRA with the Rev type reads
// 0xAARRGGBB on any host.
static_assert(kBGRA == GL_BGRA && kUnsignedInt8888Rev == GL_UNSIGNED_INT_8_8_8_8_REV &&
              kRGB == GL_RGB && kRGBA == GL_RGBA);

static_assert(kLineStrip == GL_LINE_STRIP && kTriangleStrip == GL_TRIANGLE_STRIP &&
              kTextureGenS == GL_TEXTURE_GEN_S && kTextureGenT == GL_TEXTURE_GEN_T &&
              kObjectLinear == GL_OBJECT_LINEAR && kTextureGenMode == GL_TEXTURE_GEN_MODE &&
              kObjectPlane == GL_OBJECT_PLANE && kS == GL_S && kT == GL_T &&
              kCompileAndExecute == GL_COMPILE_AND_EXECUTE && kRender == GL_RENDER &&
              kSelect == GL_SELECT && kDither == GL_DITHER && kClamp == GL_CLAMP);

// Owns one GLU tessellator; NewTessellator makes the pair and DeleteTessellator frees both halves.
struct Tessellator {
    GLUtesselator* t;
};

struct Quadric {
    GLUquadric* q;
};

// Until the matching End, GL accepts just per-vertex calls such as vertices, colours and texture
// coordinates, and display list calls made of them. State changes in between are errors.
void Begin(Enum mode) { glBegin(mode); }
void End() { glEnd(); }
void Vertex2f(float x, float y) { glVertex2f(x, y); }
void Vertex3f(float x, float y, float z) { glVertex3f(x, y, z); }
// Sets alpha to fully opaque as well, so an alpha from an earlier Color4ub does not linger.
void Color3ub(uint8_t r, uint8_t g, uint8_t b) { glColor3ub(r, g, b); }
void Color4ub(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { glColor4ub(r, g, b, a); }
void Color4f(float r, float g, float b, float a) { glColor4f(r, g, b, a); }
void TexCoord1f(float s) { glTexCoord1f(s); }
void TexCoord2f(float s, float t) { glTexCoord2f(s, t); }
void Rectf(float x1, float y1, float x2, float y2) { glRectf(x1, y1, x2, y2); }
void PointSize(float size) { glPointSize(size); }
void LineWidth(float width) { glLineWidth(width); }

void Enable(Enum cap) { glEnable(cap); }
void Disable(Enum cap) { glDisable(cap); }
void BlendFunc(Enum source, Enum destination) { glBlendFunc(source, destination); }
// The mask also limits ClearColourBuffer, not just drawing.
void ColorMask(bool red, bool green, bool blue, bool alpha) {
    glColorMask(red ? GL_TRUE : GL_FALSE, green ? GL_TRUE : GL_FALSE, blue ? GL_TRUE : GL_FALSE,
                alpha ? GL_TRUE : GL_FALSE);
}
// Saves the groups named in mask; PopAttrib restores those and leaves other state as it is. Each
// push needs its pop, as the stack is limited.
void PushAttrib(uint32_t mask) { glPushAttrib(mask); }
void PopAttrib() { glPopAttrib(); }
// Acts on the stack that MatrixMode selected, so the matching pop must run under the same mode.
void PushMatrix() { glPushMatrix(); }
void PopMatrix() { glPopMatrix(); }
// Each transform multiplies the current matrix on the right, so the last one called reaches the
// vertex first: Translatef by 10 and then Scalef by 2 takes x = 1 to 12, not 22.
void Translatef(float x, float y, float z) { glTranslatef(x, y, z); }
void Rotatef(float degrees, float x, float y, float z) { glRotatef(degrees, x, y, z); }
void Scalef(float x, float y, float z) { glScalef(x, y, z); }

void Viewport(int32_t x, int32_t y, int32_t width, int32_t height) {
    glViewport(x, y, width, height);
}
void MatrixMode(Enum mode) { glMatrixMode(mode); }
void LoadIdentity() { glLoadIdentity(); }
// Multiplies the current matrix rather than replacing it, so projections pile up unless
// LoadIdentity comes first.
void Ortho(double left, double right, double bottom, double top, double near, double far) {
    glOrtho(left, right, bottom, top, near, far);
}
void ShadeModel(Enum mode) { glShadeModel(mode); }
void GetMatrix(Enum mode, float out[16]) {
    // Any mode other than kProjection yields the modelview matrix. The order is by columns, with
    // the translation in out[12] to out[14].
    glGetFloatv(mode == kProjection ? GL_PROJECTION_MATRIX : GL_MODELVIEW_MATRIX, out);
}

// Returns the first of range consecutive list names, or 0 if none could be made.
uint32_t GenLists(int32_t range) { return glGenLists(range); }
void DeleteLists(uint32_t list, int32_t range) { glDeleteLists(list, range); }
bool IsList(uint32_t list) { return glIsList(list) == GL_TRUE; }
// With kCompile the calls up to EndList are recorded without drawing; kCompileAndExecute also runs
// them. Lists cannot be nested in their definition.
void NewList(uint32_t list, Enum mode) { glNewList(list, mode); }
void EndList() { glEndList(); }
void CallList(uint32_t list) { glCallList(list); }

uint32_t GenTexture() {
    // Stays 0 if GL makes no name, and DeleteTexture skips 0.
    GLuint name = 0;
    glGenTextures(1, &name);
    return name;
}
void DeleteTexture(uint32_t name) {
    if (name) glDeleteTextures(1, &name);
}
void BindTexture(Enum target, uint32_t name) { glBindTexture(target, name); }
void TexParameteri(Enum target, Enum name, int32_t value) { glTexParameteri(target, name, value); }
void TexEnvi(Enum target, Enum name, int32_t value) { glTexEnvi(target, name, value); }
// Unpack settings are read at upload time, so they must be set before TexImage1D or TexImage2D.
// They are client state, which PushAttrib does not save.
void PixelStorei(Enum name, int32_t value) { glPixelStorei(name, value); }
void TexImage1D(int32_t internalFormat, int32_t width, Enum format, Enum type, const void* pixels) {
    glTexImage1D(GL_TEXTURE_1D, 0, internalFormat, width, 0, format, type, pixels);
}
void TexImage2D(int32_t internalFormat, int32_t width, int32_t height, Enum format, Enum type,
                const void* pixels) {
    // Uploads level 0 alone, without a border. GL's default minifying filter expects mipmaps, so a
    // filter without them has to be set through TexParameteri before the texture can be used.
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, type, pixels);
}

void BlendFuncSeparate(Enum sc, Enum dc, Enum sa, Enum da) { glBlendFuncSeparate(sc, dc, sa, da); }
void ClearColor(float r, float g, float b, float a) { glClearColor(r, g, b, a); }
void ClearColourBuffer() { glClear(GL_COLOR_BUFFER_BIT); }
void Vertex2i(int32_t x, int32_t y) { glVertex2i(x, y); }
void MultMatrixf(const float m[16]) { glMultMatrixf(m); }
void GetCurrentColor(float out[4]) { glGetFloatv(GL_CURRENT_COLOR, out); }
void GetViewport(int32_t out[4]) { glGetIntegerv(GL_VIEWPORT, out); }
// The coordinate becomes the dot product of plane and the object-space vertex: {0.5, 0, 0, 0}
// turns x = 4 into 2. It takes effect once kTextureGenS or kTextureGenT is enabled.
void TexGenObjectLinear(Enum coord, const double plane[4]) {
    glTexGeni(coord, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glTexGendv(coord, GL_OBJECT_PLANE, plane);
}

// Must be called before RenderMode(kSelect); size counts 32-bit entries, not bytes.
void SelectBuffer(int32_t size, uint32_t* buffer) { glSelectBuffer(size, buffer); }
// On leaving select mode this returns the number of hit records, or -1 if the buffer overflowed.
int32_t RenderMode(Enum mode) { return glRenderMode(mode); }
void InitNames() { glInitNames(); }
void PushName(uint32_t name) { glPushName(name); }
void PopName() { glPopName(); }
// Replaces the top of the name stack, so a PushName must come first after InitNames.
void LoadName(uint32_t name) { glLoadName(name); }
void PickMatrix(double x, double y, double width, double height, const int32_t viewport[4]) {
    // GLU's parameter is not const, hence the copy. The pick matrix belongs on the projection
    // stack before the projection itself is multiplied in.
    GLint v[4] = {viewport[0], viewport[1], viewport[2], viewport[3]};
    gluPickMatrix(x, y, width, height, v);
}
// Uses the matrices and viewport current at the call. Window y counts from the bottom, and wz runs
// from 0 at the near plane to 1 at the far one. False means the matrices could not be inverted.
bool UnProject(double wx, double wy, double wz, double* ox, double* oy, double* oz) {
    GLdouble model[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    return gluUnProject(wx, wy, wz, model, projection, viewport, ox, oy, oz) == GL_TRUE;
}

Tessellator* NewTessellator(const TessCallbacks& c) {
    GLUtesselator* t = gluNewTess();
    if (!t) return nullptr;
    using F = _GLUfuncptr;
    // The _DATA variants also pass each callback the pointer given to TessBeginPolygon. The casts
    // drop the signatures, so the types in TessCallbacks must match what GLU calls.
    if (c.begin) gluTessCallback(t, GLU_TESS_BEGIN_DATA, reinterpret_cast<F>(c.begin));
    if (c.vertex) gluTessCallback(t, GLU_TESS_VERTEX_DATA, reinterpret_cast<F>(c.vertex));
    // GLU needs this one where contours cross, to make the new vertex; without it such a polygon
    // ends in an error.
    if (c.combine) gluTessCallback(t, GLU_TESS_COMBINE_DATA, reinterpret_cast<F>(c.combine));
    if (c.end) gluTessCallback(t, GLU_TESS_END_DATA, reinterpret_cast<F>(c.end));
    if (c.error) gluTessCallback(t, GLU_TESS_ERROR_DATA, reinterpret_cast<F>(c.error));
    // Registering an edge flag callback makes GLU emit separate triangles only, no fans or strips.
    if (c.edgeFlag) gluTessCallback(t, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<F>(c.edgeFlag));
    return new Tessellator{t};
}
void DeleteTessellator(Tessellator* tess) {
    if (!tess) return;
    gluDeleteTess(tess->t);
    delete tess;
}
void TessNormal(Tessellator* tess, double x, double y, double z) { gluTessNormal(tess->t, x, y, z); }
// The order is polygon, contour, vertices, end of contour, end of polygon, with one contour pair
// for each outline or hole.
void TessBeginPolygon(Tessellator* tess, void* polygon) { gluTessBeginPolygon(tess->t, polygon); }
void TessBeginContour(Tessellator* tess) { gluTessBeginContour(tess->t); }
// The vertex pointer comes back through the vertex callback, possibly as late as TessEndPolygon,
// so what it points to must live until then.
void TessVertex(Tessellator* tess, double coords[3], void* vertex) {
    gluTessVertex(tess->t, coords, vertex);
}
void TessEndContour(Tessellator* tess) { gluTessEndContour(tess->t); }
void TessEndPolygon(Tessellator* tess) { gluTessEndPolygon(tess->t); }

void Flush() { glFlush(); }
// Blocks until GL has completed all earlier calls, while Flush only sends them on their way.
void Finish() { glFinish(); }

Quadric* NewQuadric() {
    GLUquadric* q = gluNewQuadric();
    // A failed allocation gives null, which Disk and DeleteQuadric both accept and ignore.
    return q ? new Quadric{q} : nullptr;
}
void DeleteQuadric(Quadric* quadric) {
    if (!quadric) return;
    gluDeleteQuadric(quadric->q);
    delete quadric;
}
void Disk(Quadric* quadric, double inner, double outer, int slices, int loops) {
    if (quadric) gluDisk(quadric->q, inner, outer, slices, loops);
}

} // namespace plat::gl
