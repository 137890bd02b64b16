/*
 * Draws a movie's display lists with fixed-function OpenGL into an offscreen world or a window.
 * Between beginFrame and endFrame each entry passes through applyEntryTransform and drawEntry,
 * which replays the character's cached GL lists or compiles new ones while it draws. drawShape
 * feeds contours to the tessellator, whose begin callback asks setUpFill for the colour or texture
 * before triangles come out; drawText draws glyphs through the same path. hitTest repeats the
 * drawing in selection mode, so the names pushed while drawing form its answer. The GL context is
 * shared and is let go when a frame ends.
 */
#include "flash/gl/openGLFlashRenderingContext.h"

#include "flash/swf/contourBuilder.h"
#include "flash/swf/movieDef.h"
#include "flash/swf/player.h"
#include "flash/swf/shapeRecords.h"
#include "flash/swf/shapeSections.h"
#include "flash/swf/tagDefineBits.h"
#include "flash/swf/tagDefineFont.h"
#include "flash/swf/tagDefineText.h"
#include "platform/core/Log.h"
#include "platform/gfx/GraphicsPort.h"
#include "platform/gl/GL.h"
#include "platform/gl/GLContext.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>

namespace swf {

namespace gl = plat::gl;

namespace {

// The records are read byte by byte in little-endian order, so they need no alignment and the
// host's byte order does not matter.
uint16_t u16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
int32_t s32(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                   uint32_t(p[3]) << 24);
}
uint32_t u32(const uint8_t* p) { return uint32_t(s32(p)); }
rgba colourAt(const uint8_t* p) { return rgba{p[0], p[1], p[2], p[3]}; }
// Red goes into the lowest byte: red 1, green 2, blue 3, alpha 4 give 0x04030201. hitTest takes
// picking names apart in the same order.
uint32_t packed(const rgba& c) {
    return uint32_t(c.red) | uint32_t(c.green) << 8 | uint32_t(c.blue) << 16 |
           uint32_t(c.alpha) << 24;
}

constexpr cxform kIdentity{};



// The style's matrix as [[a, c, tx], [b, d, ty], [0, 0, 1]].
void styleMatrix(const uint8_t* m, Matrix3 out) {
    // The four factors are 16.16 fixed point and the offsets whole units: a stored 1310720 is a
    // scale of 20.
    const double a = s32(m) / 65536.0, b = s32(m + 4) / 65536.0;
    const double c = s32(m + 8) / 65536.0, d = s32(m + 12) / 65536.0;
    const double v[3][3] = {{a, c, double(s32(m + 16))}, {b, d, double(s32(m + 20))}, {0, 0, 1}};
    std::memcpy(out, v, sizeof v);
}

// The S and T planes of K x M^-1; false when M is singular.
bool texturePlanes(const Matrix3 k, const Matrix3 m, double s[4], double t[4]) {
    // M leads from picture space to the shape, so its inverse leads a vertex back to the picture
    // and K then scales that to 0..1. With a scale of 20 and a picture 100 pixels wide, a vertex
    // at x = 1000 is pixel 50 and gets S = 0.5.
    if (std::fabs(determinant3x3(m)) < 1e-12) return false;
    Matrix3 inverse, r;
    inverse3x3(inverse, m);
    multiply3x3(r, k, inverse);
    // The third factor, for z, is 0: the texture depends on x and y alone.
    const double sp[4] = {r[0][0], r[0][1], 0, r[0][2]};
    const double tp[4] = {r[1][0], r[1][1], 0, r[1][2]};
    std::memcpy(s, sp, sizeof sp);
    std::memcpy(t, tp, sizeof tp);
    return true;
}

// The gradient square -16384..16384 onto 0..1.
constexpr Matrix3 kGradientSquare = {{1 / 32768.0, 0, 0.5}, {0, 1 / 32768.0, 0.5}, {0, 0, 1}};

// 256 RGBA entries from the gradient records at g (u16 count, then ratio
// and colour per stop), each colour under the transform. Entries after the
// last stop's span keep the last colour.
void gradientRamp(const uint8_t* g, const cxform& t, uint8_t ramp[256][4]) {
    const int n = u16(g);
    // Room for at least one colour, because an empty gradient still fills the ramp from
    // colours[0].
    std::vector<rgba> colours(size_t(std::max(n, 1)));
    for (int i = 0; i < n; ++i) {
        colours[size_t(i)] = colourAt(g + 2 + 5 * i + 1);
        swfRenderingContext::applyCxform(&colours[size_t(i)], t);
    }
    auto put = [&](int e, const rgba& c) {
        ramp[e][0] = c.red, ramp[e][1] = c.green, ramp[e][2] = c.blue, ramp[e][3] = c.alpha;
    };
    if (n < 2) {
        for (int e = 0; e < 256; ++e) put(e, colours[0]);
        return;
    }
    // The next ramp entry to write, carried on from one pair of stops to the next. The loops stop
    // after entry 254, so entry 255 is the exact last colour and spans that add up to more than
    // the ramp cannot write past it.
    int at = 0;
    for (int i = 0; i + 1 < n && at <= 254; ++i) {
        const int r = uint8_t(g[2 + 5 * (i + 1)] - g[2 + 5 * i]);
        if (r == 0) continue;
        const rgba& a = colours[size_t(i)];
        const rgba& b = colours[size_t(i + 1)];
        // Colours run with 8 fraction bits: red 0 to 255 over a span of 255 steps by 65280 / 255 =
        // 256, one level per entry.
        const int from[4] = {a.red * 256, a.green * 256, a.blue * 256, a.alpha * 256};
        const int to[4] = {b.red * 256, b.green * 256, b.blue * 256, b.alpha * 256};
        int value[4], step[4];
        for (int c = 0; c < 4; ++c) value[c] = from[c], step[c] = (to[c] - from[c]) / r;
        for (int e = 0; e < r && at <= 254; ++e, ++at) {
            for (int c = 0; c < 4; ++c) {
                ramp[at][c] = uint8_t(std::clamp(value[c] >> 8, 0, 255));
                value[c] += step[c];
            }
        }
    }
    for (; at < 256; ++at) put(at, colours[size_t(n - 1)]);
}

// A contour point in two forms: doubles for the tessellator to work on, whole units for the vertex
// sent to GL.
struct vertexEntry {
    double coords[3];
    int32_t x, y;
};

} // namespace

// One fill of one shape on its way through the tessellator, handed to the callbacks as their user
// data. The texture stays 0 until setUpFill makes one; ownsTexture tells drawShape whether to
// delete it afterwards. A non-zero error makes drawShape try again with fewer points.
struct openGLFlashRenderingContext::polygon {
    openGLFlashRenderingContext* context = nullptr;
    const movie* owner = nullptr;
    rect bounds;
    const uint8_t* style = nullptr;
    bool glyph = false;
    uint32_t texture = 0;
    bool ownsTexture = false;
    gl::Enum textureTarget = 0;
    int32_t error = 0;
    // A deque, because push_back leaves earlier elements where they are: the tessellator holds
    // pointers to them until the polygon ends. A vector could move them when it grows.
    std::deque<vertexEntry> pool;
};

// ---- the shared context and the cache ----

std::shared_ptr<plat::GLContext> sharedFlashGLContext() {
    // DAUBERY_GL=off stands for a machine without OpenGL, even after a
    // context was made.
    if (const char* setting = std::getenv("DAUBERY_GL"); setting && std::strcmp(setting, "off") == 0)
        return nullptr;
    static std::shared_ptr<plat::GLContext> shared;
    static bool tried = false;
    // Creation is tried once. After a failure later calls return null at once instead of trying
    // again for each movie.
    if (!shared && !tried) {
        tried = true;
        // No multisampling: four samples a pixel made llvmpipe's frames
        // three times as dear; edges are smoothed with antialiased lines
        // instead (drawShape).
        shared = plat::GLContext::create();
        if (shared)
            plat::logf(plat::LogLevel::Info, "Flash: drawing through OpenGL (%s)",
                       shared->renderer().c_str());
        plat::GLContext::releaseCurrent();
    }
    return shared;
}

// The cache shares ownership of the context, so the context outlives the lists and textures made
// in it.
objectOpenGLCacheWrapper::objectOpenGLCacheWrapper(std::shared_ptr<plat::GLContext> context)
    : objectCacheWrapper(kOpenGLCacheKind), context_(std::move(context)) {}

objectOpenGLCacheWrapper::~objectOpenGLCacheWrapper() {
    if (!context_) return;
    // Deleting GL names needs their context to be current. If it already is, a frame may be under
    // way, so it is left current afterwards.
    const bool wasCurrent = context_->isCurrent();
    if (!wasCurrent && !context_->makeCurrent()) return;
    for (uint32_t list : lists)
        if (gl::IsList(list)) gl::DeleteLists(list, 1);
    for (uint32_t texture : textures) gl::DeleteTexture(texture);
    if (!wasCurrent) plat::GLContext::releaseCurrent();
}

// An empty cache counts as invalid, so applyEntryTransform drops it. The lists are looked up in
// the current context, which must therefore be the shared one.
bool objectOpenGLCacheWrapper::valid() const {
    if (lists.empty()) return false;
    for (uint32_t list : lists)
        if (!gl::IsList(list)) return false;
    return true;
}

// The order matters: makeTexture may split one character over several lists, each going on where
// the one before ended.
void objectOpenGLCacheWrapper::call() const {
    for (uint32_t list : lists) gl::CallList(list);
}

// While the hook is empty it has no effect. When set, drawShape calls it with the points per
// curve, and an answer of true takes the same path as a tessellator error.
std::function<bool(int)>& openGLFlashRenderingContext::tessellationFailure() {
    static std::function<bool(int)> hook;
    return hook;
}

// ---- tessellator callbacks ----

namespace {

using polygonData = openGLFlashRenderingContext::polygon;

void tessBegin(gl::Enum type, void* data);
void tessVertex(void* vertex, void*) {
    const auto* v = static_cast<const vertexEntry*>(vertex);
    gl::Vertex2i(v->x, v->y);
}
// Called where contours cross and a new vertex is needed. The neighbours and their weights are not
// used, since colour and texture coordinates do not travel with the vertices; the position is cut
// to whole units.
void tessCombine(const double coords[3], void*[4], const float[4], void** out, void* data) {
    auto* p = static_cast<polygonData*>(data);
    p->pool.push_back({{coords[0], coords[1], 0}, int32_t(coords[0]), int32_t(coords[1])});
    *out = &p->pool.back();
}
void tessEnd(void*) { gl::End(); }
// Only noted here: drawShape looks at it once the polygon has ended.
void tessError(gl::Enum error, void* data) {
    static_cast<polygonData*>(data)->error = int32_t(error);
}
// Registered although empty: with an edge-flag callback a GLU tessellator gives out separate
// triangles only, no fans or strips.
void tessEdgeFlag(unsigned char, void*) {}

} // namespace

// ---- the context ----

openGLFlashRenderingContext* openGLFlashRenderingContext::create() {
    auto* made = new openGLFlashRenderingContext();
    gl::TessCallbacks callbacks;
    callbacks.begin = tessBegin;
    callbacks.vertex = tessVertex;
    callbacks.combine = tessCombine;
    callbacks.end = tessEnd;
    callbacks.error = tessError;
    callbacks.edgeFlag = tessEdgeFlag;
    made->tessellator_ = gl::NewTessellator(callbacks);
    if (!made->tessellator_) {
        delete made;
        return nullptr;
    }
    return made;
}

openGLFlashRenderingContext::~openGLFlashRenderingContext() {
    gl::DeleteTessellator(tessellator_);
    surface_.release();
}

int openGLFlashRenderingContext::attachGWorld(plat::GraphicsPort* world, int16_t width,
                                              int16_t height, int16_t left, int16_t top,
                                              int16_t right, int16_t bottom) {
    surface_.useContext(sharedFlashGLContext());
    error = surface_.attachOffscreen(world, width, height, left, top, right, bottom);
    // The textures' precision follows the target: 8 bits a channel for a 32-bit world, otherwise 5
    // bits of colour and 1 of alpha.
    textureFormat_ = world && world->depth() == 32 ? kTextureRGBA8 : kTextureRGB5A1;
    plat::GLContext::releaseCurrent();
    return error;
}

int openGLFlashRenderingContext::attachWindow(void* window, int16_t left, int16_t top,
                                              int16_t right, int16_t bottom) {
    surface_.useContext(sharedFlashGLContext());
    auto* port = static_cast<plat::GraphicsPort*>(window);
    // The window's rows run top-down in the target, so its viewport starts
    // at the rectangle's top.
    error = surface_.attachWindow(port, left, top, right - left, bottom - top, 3);
    textureFormat_ = port && port->depth() == 32 ? kTextureRGBA8 : kTextureRGB5A1;
    plat::GLContext::releaseCurrent();
    return error;
}

void openGLFlashRenderingContext::detach() {
    // An open frame is ended first, while there is still a surface to read back from and the saved
    // GL state can be popped.
    if (inFrame) endFrame();
    surface_.release();
}

// Holds for the next beginFrame only, which clears the limit even when it fails.
void openGLFlashRenderingContext::limitTransfer(const dcRect& r) {
    transfer_ = r;
    limited_ = true;
}

void* openGLFlashRenderingContext::beginFrame(int32_t xmin, int32_t ymin, int32_t xmax,
                                              int32_t ymax, int16_t antialias) {
    // Frames do not nest. When one is already open the context stays current, because the outer
    // frame still draws with it.
    if (inFrame || !surface_.world() || surface_.resume() != 0) {
        limited_ = false;
        if (!inFrame) plat::GLContext::releaseCurrent();
        return nullptr;
    }
    if (!limited_) {
        void* base = nullptr;
        uint32_t rowBytes = 0;
        dcRect bounds{};
        surface_.pixels(&base, &rowBytes, &bounds);
        transfer_ = bounds;
    }
    limited_ = false;
    // Set by the first display list drawn. If none is, endFrame skips the read-back and the target
    // keeps its pixels.
    cleared_ = false;
    frame_ = {xmin, ymin, xmax, ymax};
    gl::MatrixMode(gl::kModelview);
    // The matrix and the attributes saved here are popped in endFrame, so the two calls must stay
    // paired.
    gl::PushMatrix();
    gl::PushAttrib(gl::kEnableBit | gl::kColorBufferBit);
    gl::Enable(gl::kLineSmooth);
    gl::Enable(gl::kBlend);
    // Alpha has factors of its own so that coverage adds up: half over half gives 0.5 + 0.5 x 0.5
    // = 0.75, where the colour factors would give 0.5. Over the transparent start the colours come
    // out premultiplied.
    gl::BlendFuncSeparate(gl::kSrcAlpha, gl::kOneMinusSrcAlpha, gl::kOne, gl::kOneMinusSrcAlpha);
    surface_.setProjection(xmin, ymin, xmax, ymax, antialias != 0);
    smoothEdges_ = antialias != 0;
    return swfRenderingContext::beginFrame(xmin, ymin, xmax, ymax, antialias);
}

int openGLFlashRenderingContext::endFrame() {
    const int r = swfRenderingContext::endFrame();
    // A refusal by the base class leaves the GL stacks and the current context untouched.
    if (r != 0) return r;
    if (surface_.makeCurrent() == 0) {
        if (cleared_) surface_.readBack(transfer_);
        gl::PopAttrib();
        gl::MatrixMode(gl::kModelview);
        gl::PopMatrix();
    }
    cleared_ = false;
    plat::GLContext::releaseCurrent();
    return r;
}

// Current until the frame's end (outside a frame the caller lets it go with
// plat::GLContext::releaseCurrent).
int openGLFlashRenderingContext::makeCurrent() { return surface_.makeCurrent(); }

void openGLFlashRenderingContext::concatMatrix(int32_t a, int32_t b, int32_t c, int32_t d,
                                               int32_t tx, int32_t ty) {
    // GL takes matrices column by column, so this reads x' = a x + c y + tx and y' = b x + d y +
    // ty.
    const float m[16] = {a / 65536.f, b / 65536.f, 0, 0, c / 65536.f, d / 65536.f, 0, 0,
                         0, 0, 1, 0, float(tx), float(ty), 0, 1};
    gl::MultMatrixf(m);
}

void openGLFlashRenderingContext::concatFloatMatrix(float a, float b, float c, float d, float tx,
                                                    float ty) {
    const float m[16] = {a, b, 0, 0, c, d, 0, 0, 0, 0, 1, 0, tx, ty, 0, 1};
    gl::MultMatrixf(m);
}

// The target's rows run top-down, so a world point's row is its window y.
void openGLFlashRenderingContext::windowToMovie(int32_t* x, int32_t* y) {
    // The point is left as it was when the context cannot be had or the matrices cannot be
    // inverted.
    if (!x || !y || surface_.makeCurrent() != 0) return;
    double ox = 0, oy = 0, oz = 0;
    if (gl::UnProject(*x, *y, 0, &ox, &oy, &oz)) {
        *x = int32_t(ox);
        *y = int32_t(oy);
    }
    if (!inFrame) plat::GLContext::releaseCurrent();
}

void openGLFlashRenderingContext::pushState() { gl::PushMatrix(); }
void openGLFlashRenderingContext::popState() { gl::PopMatrix(); }
// Outside a frame there is nothing to flush: endFrame read the pixels back,
// and the context is not made current (the window system's stays).
void openGLFlashRenderingContext::flush() {
    if (inFrame) gl::Flush();
}

int32_t openGLFlashRenderingContext::hitTest(const displayList* l, int32_t x, int32_t y,
                                             void* out) {
    // Answers the index of the entry drawn last under the pixel, or -1. It works only inside a
    // frame, because it uses the frame's extent and the matrices set up for it.
    if (!inFrame || !l || surface_.makeCurrent() != 0) return -1;
    std::vector<uint32_t> buffer(400);
    gl::SelectBuffer(int32_t(buffer.size()), buffer.data());
    gl::RenderMode(gl::kSelect);
    gl::InitNames();
    gl::MatrixMode(gl::kProjection);
    gl::PushMatrix();
    gl::LoadIdentity();
    int32_t viewport[4];
    gl::GetViewport(viewport);
    // A region of one pixel around the pixel's centre, multiplied in before the projection so that
    // only what touches it counts as a hit.
    gl::PickMatrix(x + 0.5, y + 0.5, 1, 1, viewport);
    // The wide depth range leaves room for applyEntryTransform, which moves entries along z by
    // their depth.
    gl::Ortho(0, frame_.xmax - frame_.xmin, 0, frame_.ymax - frame_.ymin, -65535, 65535);
    gl::MatrixMode(gl::kModelview);
    selecting_ = true;
    // Flat drawing keeps drawEntry from replaying or compiling lists and setUpFill from making
    // textures, neither of which picking needs.
    render(l, flagFlat);
    selecting_ = false;
    gl::MatrixMode(gl::kProjection);
    gl::PopMatrix();
    gl::MatrixMode(gl::kModelview);
    // Leaving selection mode gives the number of hit records, or a negative number when the buffer
    // was too small; that case and no hit both answer -1.
    const int32_t hits = gl::RenderMode(gl::kRender);
    if (hits <= 0) return -1;
    // The last hit record: name count, z min, z max, names.
    size_t at = 0, last = 0;
    for (int32_t i = 0; i < hits && at < buffer.size(); ++i) {
        last = at;
        at += 3 + buffer[at];
    }
    const uint32_t count = buffer[last];
    const uint32_t* names = buffer.data() + last + 3;
    // The count comes from the buffer itself, so the names are checked against its end before they
    // are read.
    if (count == 0 || last + 3 + count > buffer.size()) return -1;
    auto name = [&](uint32_t i) { return i < count ? names[i] : 0u; };
    const int32_t result = int32_t(name(0));
    if (auto* hit = static_cast<openGLHit*>(out)) {
        *hit = {};
        // The names lie as the drawing code pushed them: entry, 2, style number for a fill; entry,
        // 1, colour for a line; entry, 0, glyph counter, 0, colour for a glyph. This is why a
        // glyph's colour is name 4. A change to the pushes in drawShape or drawText has to be
        // matched here.
        hit->kind = int32_t(name(1));
        auto colour = [](uint32_t v) {
            return rgba{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        };
        if (hit->kind == 1) hit->colour = colour(name(2));
        if (hit->kind == 2) hit->fillStyle = name(2);
        if (hit->kind == 0) {
            hit->glyph = int16_t(name(2));
            hit->colour = colour(name(4));
        }
    }
    return result;
}

// Expects the colour before the transform. The transformed result ends up in compiled lists, which
// is why a list is valid for one transform only.
void openGLFlashRenderingContext::setColor(rgba c) {
    applyCxform(&c, colour);
    gl::Color4ub(c.red, c.green, c.blue, c.alpha);
}

void openGLFlashRenderingContext::beginDisplayList() {
    // Only the first list of a frame clears, so that later ones do not wipe what is drawn. Picking
    // does not clear at all.
    if (!selecting_ && !cleared_) {
        // The frame starts transparent: what it draws comes back with alpha.
        surface_.beginKeepingAlpha(transfer_);
        cleared_ = true;
    }
    // LoadName can only replace a name, so one must be on the stack before the first entry. A hit
    // on the background alone reads this value back, which as a signed number is -1.
    gl::PushName(0xFFFFFFFFu);
    gl::GetCurrentColor(savedColour_);
    if (list && list->background.alpha != 0) {
        if (const player* p = list->owner(); p && p->definition()) {
            const rect& f = p->definition()->frameRect;
            setColor(list->background);
            gl::Rectf(float(f.xmin), float(f.ymin), float(f.xmax), float(f.ymax));
        }
    }
    gl::Color4f(savedColour_[0], savedColour_[1], savedColour_[2], savedColour_[3]);
}

void openGLFlashRenderingContext::endDisplayList() {
    gl::Flush();
    gl::Color4f(savedColour_[0], savedColour_[1], savedColour_[2], savedColour_[3]);
    gl::PopName();
}

void openGLFlashRenderingContext::applyEntryTransform(const displayItem& entry) {
    // The depth shift comes before the entry's own matrix, so it applies to whatever the entry
    // draws.
    gl::Translatef(0, 0, float(entry.depth));
    swfRenderingContext::applyEntryTransform(entry);
    // The name hitTest returns as its result.
    gl::LoadName(uint32_t(currentEntry));
    if (tagObject* character = entry.character) {
        // Lists that no longer exist in the context would draw nothing when called, so such a
        // cache is dropped before drawEntry looks at it. A cache of another renderer fails the
        // cast and is left alone here.
        auto* cache = dynamic_cast<objectOpenGLCacheWrapper*>(character->cache());
        if (cache && !cache->valid()) character->dropCache();
    }
}

int openGLFlashRenderingContext::drawEntry(const displayItem& entry) {
    tagObject* character = entry.character;
    if (!character || (entry.kind != itemShape && entry.kind != itemText)) return 0;
    const cxform composed = composeEntryCxform(entry, list);
    const bool flat = (flags & flagFlat) != 0;
    auto* cache = dynamic_cast<objectOpenGLCacheWrapper*>(character->cache());
    // A list compiled under another colour transform (a fade, another
    // tint) is compiled again under this one.
    if (!flat && cache && cache->under == composed) {
        cache->call();
        return 0;
    }
    // setColor and the texture code read the transform from this member, and drawShape and
    // drawText take the owning movie from drawing_, so both are set before the base class draws.
    colour = composed;
    drawing_ = &entry;
    std::unique_ptr<objectOpenGLCacheWrapper> made;
    // Flat and outline drawing is not compiled: a cache records its colour transform but not the
    // flags, so it could not be told apart later.
    if (!flat && !(flags & flagOutline)) {
        // The cache pointer taken above must not be used after this.
        character->dropCache();
        made = std::make_unique<objectOpenGLCacheWrapper>(sharedFlashGLContext());
        made->under = composed;
        const uint32_t name = gl::GenLists(1);
        // Without a list name the entry is still drawn, but not cached.
        if (name) {
            made->lists.push_back(name);
            gl::NewList(name, gl::kCompileAndExecute);
            compiling_ = made.get();
        }
    }
    const int r = swfRenderingContext::drawEntry(entry);
    if (compiling_) {
        // Ends the list that is open now, which need not be the one opened above, since
        // makeTexture may have closed that one and resumeList opened another.
        gl::EndList();
        compiling_ = nullptr;
        character->setCache(std::move(made));
    }
    drawing_ = nullptr;
    return r;
}

void openGLFlashRenderingContext::drawShapeOutline(const uint8_t* edges) {
    if (!edges) return;
    float current[4];
    gl::GetCurrentColor(current);
    // Back from 0..1 to bytes with rounding: 0.5 becomes 128.
    const rgba c{uint8_t(current[0] * 255 + 0.5f), uint8_t(current[1] * 255 + 0.5f),
                 uint8_t(current[2] * 255 + 0.5f), uint8_t(current[3] * 255 + 0.5f)};
    gl::PushName(1);
    gl::PushName(packed(c));
    int32_t x = 0, y = 0;
    gl::Begin(gl::kLineStrip);
    gl::Vertex2i(0, 0);
    for (const uint8_t* r = edges; (u16(r) & 3) != 0; r += shapeRecordSize(r)) {
        const uint16_t kind = u16(r);
        if ((kind & 3) == shapeStraight) {
            x += s32(r + 4);
            y += s32(r + 8);
            gl::Vertex2i(x, y);
        } else if ((kind & 3) == shapeCurve) {
            // Each pair is relative to the point before it: from (0, 0) the pairs (10, 0) and (0,
            // 10) give the control point (10, 0) and the end (10, 10).
            const contourPoint p[3] = {{x, y}, {x + s32(r + 4), y + s32(r + 8)},
                                       {x + s32(r + 4) + s32(r + 12),
                                        y + s32(r + 8) + s32(r + 16)}};
            contourPoint out[8];
            flattenQuadratic(p, out, 8);
            for (const contourPoint& q : out) gl::Vertex2i(q.x, q.y);
            // The pen takes the exact end point, not the flattened one, so that rounding cannot
            // add up along the path.
            x = p[2].x;
            y = p[2].y;
        } else if (kind & styleMoveTo) {
            // A move begins a strip of its own, otherwise a line would join the two parts. Its
            // point is absolute, while the edges hold differences.
            gl::End();
            gl::Begin(gl::kLineStrip);
            x = s32(r + 4);
            y = s32(r + 8);
            gl::Vertex2i(x, y);
        }
    }
    gl::End();
    gl::PopName();
    gl::PopName();
}

// A thick segment as one quad (two triangles, inside a Begin of
// triangles), at least 25 twips wide.
// Opaque lines have their quads reach half the width past both ends, so
// that outlines stay closed at corners and along flattened curves as the
// cairo renderer's round joins keep them (translucent lines keep plain
// quads: overlapping ends would show darker).
void openGLFlashRenderingContext::thickSegment(int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                                               int32_t width, bool closed) {
    const float dx = float(x1 - x0), dy = float(y1 - y0);
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length == 0) return; // a zero-length piece has no direction
    const float n = width < 25 ? 25.f : float(width);
    const float k = (n * 0.5f) / length;
    // The offset across the segment, half the width long: (0, 0) to (100, 0) at width 40 gives g =
    // 0 and h = 20, a quad from y = -20 to 20. When closed it runs from x = -20 to 120.
    const int32_t g = int32_t(k * dy), h = int32_t(dx * k);
    // The extension along the segment: (h, g) is the half width's length
    // in its direction.
    const int32_t ex = closed ? h : 0, ey = closed ? g : 0;
    const int32_t a[2] = {x0 - g - ex, y0 + h - ey}, b[2] = {x0 + g - ex, y0 - h - ey};
    const int32_t c[2] = {x1 - g + ex, y1 + h + ey}, d[2] = {x1 + g + ex, y1 - h + ey};
    // Two triangles sharing the diagonal from b to c.
    for (const int32_t* v : {a, b, c, b, d, c}) gl::Vertex2i(v[0], v[1]);
}

namespace {

struct emitState {
    gl::Tessellator* tess;
    polygonData* polygon;
};

void emitToTessellator(int kind, const contourPoint* p, void* user) {
    auto* s = static_cast<emitState*>(user);
    if (kind == contourBegin) {
        gl::TessBeginContour(s->tess);
    } else if (kind == contourEnd) {
        gl::TessEndContour(s->tess);
    } else if (kind == contourMove || kind == contourLine) {
        // The vertex goes into the pool first, because the tessellator keeps both its coordinates
        // and the pointer that comes back in tessVertex.
        s->polygon->pool.push_back({{double(p->x), double(p->y), 0}, p->x, p->y});
        vertexEntry& v = s->polygon->pool.back();
        gl::TessVertex(s->tess, v.coords, &v);
    }
}

// A fill's contours again, as line loops.
void emitAsLines(int kind, const contourPoint* p, void*) {
    if (kind == contourBegin) gl::Begin(gl::kLineLoop);
    else if (kind == contourEnd) gl::End();
    else gl::Vertex2i(p->x, p->y);
}

} // namespace

// Works through the shape section by section. In each one the fills are drawn first, from the
// highest style number down to 1, then the lines on top of them. The section's records are walked
// once for each fill style and once more for the lines, each time from the same start point; the
// pen then carries over to the next section.
void openGLFlashRenderingContext::drawShape(const rect& bounds, const uint8_t* edges,
                                            const uint8_t* fillStyles, const uint8_t* lineStyles) {
    if (!edges) return;
    const movie* owner = drawing_ ? drawing_->owner : nullptr;
    int points = 8; // per curve; halved when the tessellator fails
    const uint8_t* section = edges;
    int32_t penX = 0, penY = 0;
    while ((u16(section) & 3) != 0) {
        const uint8_t* fills = fillStyles;
        const uint8_t* lines = lineStyles;
        // A later section can bring its own styles, at offsets counted from its first record. A
        // line offset of 0 means that it has no line styles. The first section uses the styles
        // passed in.
        if (section != edges && startsShapeSection(section)) {
            fills = section + u16(section + 18);
            lines = u16(section + 20) ? section + u16(section + 20) : nullptr;
        }
        const uint16_t fillCount = fills ? u16(fills) : 0;
        const int32_t startX = penX, startY = penY;
        auto sectionEnd = [&](const uint8_t* r) { return endsShapeSection(section, r); };

        for (int s = fillCount; s >= 1; --s) {
            uint8_t buffer[8192];
            contourBuilder builder;
            contourBuilderInit(&builder, buffer, sizeof buffer);
            addFillEdges(&builder, section, startX, startY, s, points);
            bool failed = false;
            if (builder.closed) {
                polygonData p;
                p.context = this;
                p.owner = owner;
                p.bounds = bounds;
                // After the count comes one 16-bit offset for each style, so style 1 is found
                // through bytes 2 and 3. The offsets count from the start of the array.
                p.style = fills + u16(fills + 2 * s);
                p.glyph = glyph_;
                if (tessellationFailure() && tessellationFailure()(points)) {
                    p.error = 1;
                } else {
                    gl::TessNormal(tessellator_, 0, 0, 1);
                    gl::TessBeginPolygon(tessellator_, &p);
                    emitState state{tessellator_, &p};
                    contourEmit(&builder, emitToTessellator, &state);
                    // The names are pushed before TessEndPolygon, since that call gives out the
                    // triangles, and names may not change between Begin and End.
                    if (glyph_) {
                        gl::PushName(0);
                        gl::PushName(p.style[0] == 0 ? packed(colourAt(p.style + 4)) : 0);
                    } else {
                        gl::PushName(2);
                        gl::PushName(uint32_t(s));
                    }
                    gl::TessEndPolygon(tessellator_);
                    gl::PopName();
                    gl::PopName();
                    // Smooth edges: the contours once more as antialiased
                    // lines a pixel wide, in the fill's colour or texture,
                    // unless the fill is translucent (its edge would show
                    // twice).
                    if (smoothEdges_ && !selecting_ && p.error == 0) {
                        float c[4];
                        gl::GetCurrentColor(c);
                        // A textured fill has set opaque white, so it passes this test as well.
                        if (c[3] >= 1.0f) contourEmit(&builder, emitAsLines, nullptr);
                    }
                }
                // Texturing is switched off again, otherwise the next solid fill and the lines
                // would be drawn with this texture.
                if (p.texture) {
                    gl::Disable(gl::kTexture1D);
                    gl::Disable(gl::kTexture2D);
                    gl::Disable(gl::kTextureGenS);
                    gl::Disable(gl::kTextureGenT);
                    // A texture that belongs to a compiled list is kept, because replaying the
                    // list binds it again.
                    if (p.ownsTexture) gl::DeleteTexture(p.texture);
                }
                failed = p.error != 0;
            }
            contourBuilderFree(&builder);
            if (failed) {
                // Tries with 8, 4 and 2 points per curve, then stops. The lower number also holds
                // for the styles, sections and curved lines that follow.
                points /= 2;
                if (points < 2) return; // the rest of the shape is given up
                ++s;                    // the same style again, with fewer points
            }
        }

        // The section's lines, from its start point.
        gl::PushName(1);
        // A placeholder: each line style puts its colour here with LoadName.
        gl::PushName(0);
        int32_t x = startX, y = startY;
        int32_t width = 0;
        bool stroking = false, closed = false;
        // The quads of one run of a line style go in one primitive of
        // triangles, ended before the style (and its picking name) changes.
        bool batch = false;
        auto endBatch = [&] {
            if (batch) gl::End();
            batch = false;
        };
        auto segment = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
            if (!batch) gl::Begin(gl::kTriangles);
            batch = true;
            thickSegment(x0, y0, x1, y1, width, closed);
        };
        const uint8_t* r = section;
        for (; !sectionEnd(r); r += shapeRecordSize(r)) {
            const uint16_t kind = u16(r);
            if ((kind & 3) == shapeStyle) {
                if (kind & styleLine) endBatch();
                if (kind & styleMoveTo) x = s32(r + 4), y = s32(r + 8);
                // New line styles inside the section; the record must be long enough for the
                // offset at byte 20 to be read. The first record is left out because its styles
                // were taken at the top of the loop.
                if (r != section && (kind & styleNewStyles) && u16(r + 2) >= 24)
                    lines = u16(r + 20) ? r + u16(r + 20) : nullptr;
                if (!(kind & styleLine)) continue;
                const int style = u16(r + 16);
                // Style 0 and numbers past the end of the table switch the pen off: the edges that
                // follow only move it.
                stroking = style && lines && style <= u16(lines);
                if (stroking) {
                    // Line styles take 6 bytes each after the count, a width and a colour, so
                    // style 2 starts at byte 8.
                    const uint8_t* ls = lines + 2 + 6 * (style - 1);
                    width = u16(ls);
                    const rgba c = colourAt(ls + 2);
                    gl::LoadName(packed(c));
                    rgba shown = (flags & flagFlat) ? rgba{0, 0, 0, 255} : c;
                    setColor(shown);
                    // setColor worked on its own copy, so the transform is applied here again,
                    // just to learn whether the final line is opaque.
                    applyCxform(&shown, colour);
                    closed = shown.alpha == 255;
                }
            } else if ((kind & 3) == shapeStraight) {
                const int32_t nx = x + s32(r + 4), ny = y + s32(r + 8);
                if (stroking) segment(x, y, nx, ny);
                x = nx;
                y = ny;
            } else {
                const contourPoint p[3] = {{x, y}, {x + s32(r + 4), y + s32(r + 8)},
                                           {x + s32(r + 4) + s32(r + 12),
                                            y + s32(r + 8) + s32(r + 16)}};
                if (stroking) {
                    contourPoint out[8];
                    flattenQuadratic(p, out, points);
                    // The number of points includes both ends, so 8 points make 7 segments.
                    for (int i = 0; i + 1 < points; ++i)
                        segment(out[i].x, out[i].y, out[i + 1].x, out[i + 1].y);
                }
                x = p[2].x;
                y = p[2].y;
            }
        }
        // The primitive has to be ended before the names below are popped.
        endBatch();
        gl::PopName();
        gl::PopName();
        penX = x;
        penY = y;
        section = r;
    }
}

// ---- fills ----

namespace {

// The fill is set up before Begin, since textures cannot be bound and lists cannot be ended inside
// a primitive. It is called for each primitive the tessellator starts, so setUpFill returns early
// once the polygon has its texture.
void tessBegin(gl::Enum type, void* data) {
    auto* p = static_cast<polygonData*>(data);
    p->context->setUpFill(*p);
    gl::Begin(type);
}

} // namespace

// Gives the polygon a new texture name. While a list is being compiled the list is closed here,
// and the caller must call resumeList after uploading: an upload made inside the list would be
// recorded and repeated at each replay.
uint32_t openGLFlashRenderingContext::makeTexture(polygon& p) {
    if (compiling_) {
        // Textures are made outside the list: this list ends here, and
        // drawing goes on in a new one called after it.
        gl::EndList();
        const uint32_t name = gl::GenTexture();
        // Noted in the cache, whose destructor deletes the texture together with the lists.
        compiling_->textures.push_back(name);
        p.texture = name;
        p.ownsTexture = false;
        return name;
    }
    p.texture = gl::GenTexture();
    p.ownsTexture = true;
    return p.texture;
}

namespace {

// Back into a list after a texture was made outside one.
void resumeList(objectOpenGLCacheWrapper* compiling) {
    // Nothing was closed when no list is being compiled.
    if (!compiling) return;
    const uint32_t name = gl::GenLists(1);
    compiling->lists.push_back(name);
    gl::NewList(name, gl::kCompileAndExecute);
}

void textureParameters(gl::Enum target, bool repeat) {
    const int32_t wrap = repeat ? int32_t(gl::kRepeat) : int32_t(gl::kClampToEdge);
    // The filter has to be set: the GL default expects mipmaps, and without them the texture would
    // not be applied.
    gl::TexParameteri(target, gl::kTextureMinFilter, int32_t(gl::kNearest));
    gl::TexParameteri(target, gl::kTextureMagFilter, int32_t(gl::kNearest));
    gl::TexParameteri(target, gl::kTextureWrapS, wrap);
    if (target == gl::kTexture2D) gl::TexParameteri(target, gl::kTextureWrapT, wrap);
}

// Texture coordinates are computed by GL from the vertex positions through the two planes, so
// vertices carry only x and y, and the smoothing lines get matching texels too.
void useTexture(gl::Enum target, uint32_t name, const double s[4], const double t[4]) {
    gl::BindTexture(target, name);
    gl::TexEnvi(gl::kTextureEnv, gl::kTextureEnvMode, int32_t(gl::kModulate));
    gl::TexGenObjectLinear(gl::kS, s);
    gl::Enable(gl::kTextureGenS);
    if (target == gl::kTexture2D) {
        gl::TexGenObjectLinear(gl::kT, t);
        gl::Enable(gl::kTextureGenT);
    }
    gl::Enable(target);
    // Modulating with opaque white leaves the texels as they are; the colour from an earlier fill
    // would tint them.
    gl::Color4ub(255, 255, 255, 255);
}

} // namespace

namespace {

int powerOfTwoAtLeast(int n) {
    int p = 1;
    while (p < n) p <<= 1;
    return p;
}

// Native premultiplied words 0xAARRGGBB into straight RGBA texels (blending
// multiplies by alpha again), each under the colour transform.
void straightTexels(const uint32_t* words, size_t count, const cxform& colour,
                    std::vector<uint8_t>& texels) {
    texels.resize(count * 4);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t v = words[i], a = v >> 24;
        auto straight = [&](int shift) {
            // Divides the alpha out: a red of 64 at alpha 128 becomes 64 * 255 / 128 = 127. Alpha
            // 0 gives 0 instead of a division by zero, and a component above its alpha is capped
            // at 255.
            return a ? uint8_t(std::min<uint32_t>(255, ((v >> shift) & 255) * 255 / a)) : uint8_t(0);
        };
        rgba c{straight(16), straight(8), straight(0), uint8_t(a)};
        if (!(colour == kIdentity)) swfRenderingContext::applyCxform(&c, colour);
        uint8_t* to = &texels[i * 4];
        to[0] = c.red, to[1] = c.green, to[2] = c.blue, to[3] = c.alpha;
    }
}

// The JPEG tables in force for a definition's DefineBits images.
const tagJPEGTables* tablesFor(const movieDef* def) {
    // The nearest definition on the way up through the parents wins.
    for (; def; def = def->parent())
        if (def->jpegTables()) return def->jpegTables();
    return nullptr;
}

// A bitmap character's picture as texels: a PNG block at its own size; a
// JPEG image decoded by the host's JPEG service scaled into the smallest
// powers of two not below its size (a 100 x 60 image fills 128 x 64
// texels); otherwise its decoded 32-bit pixels at their own size. w and h
// are the image's own size, tw and th the texture's. False when there is
// no picture.
bool bitmapTexels(tagDefineBits& bitmap, const movieDef* def, const cxform& colour,
                  std::vector<uint8_t>& texels, int& tw, int& th, int& w, int& h) {
    std::vector<uint32_t> words;
    if (isPngBitmap(bitmap)) {
        if (!decodePngBitmap(bitmap, words, w, h) || w <= 0 || h <= 0) return false;
        tw = w, th = h;
        straightTexels(words.data(), words.size(), colour, texels);
        return true;
    }
    const std::vector<uint8_t>& data = bitmap.encodedData();
    const uint8_t *tables = nullptr, *image = nullptr;
    uint32_t tablesLength = 0, imageLength = 0;
    if (auto* jpeg2 = dynamic_cast<tagDefineBitsJPEG2*>(&bitmap)) {
        if (jpeg2->imageOffset() != tagDefineBitsJPEG2::kNoImage) {
            // This character keeps its tables in front of the image in one block, so the image's
            // offset is also the tables' length; 0 means that it brings none.
            tablesLength = jpeg2->imageOffset();
            tables = tablesLength ? data.data() : nullptr;
            image = data.data() + tablesLength;
            imageLength = uint32_t(data.size()) - tablesLength;
        }
    } else if (bitmap.code() == codeDefineBits && !data.empty()) {
        if (const tagJPEGTables* shared = tablesFor(def)) {
            tables = shared->body().data();
            tablesLength = uint32_t(shared->body().size());
        }
        image = data.data();
        imageLength = uint32_t(data.size());
    }
    if (image) {
        i_jpeg* jpeg = hostJpeg();
        if (!jpeg) return false;
        i_jpeg::dimensions size;
        void* pixels = nullptr;
        bool made = false;
        // The size is read and checked before decoding. The enlarged size is checked separately,
        // because rounding up can nearly quadruple the area: 65 x 65 becomes 128 x 128.
        if (jpeg->size(&size, image, imageLength) == 0 && size.width > 0 && size.height > 0 &&
            bitmapSizeAllowed(uint64_t(size.width), uint64_t(size.height))) {
            w = size.width, h = size.height;
            tw = powerOfTwoAtLeast(w), th = powerOfTwoAtLeast(h);
            if (bitmapSizeAllowed(uint64_t(tw), uint64_t(th)) &&
                jpeg->decode(&pixels, tw * 4, tw, th, tables, tablesLength, image, imageLength) ==
                    0 &&
                pixels) {
                straightTexels(static_cast<const uint32_t*>(pixels), size_t(tw) * size_t(th),
                               colour, texels);
                made = true;
            }
        }
        // Reached whether or not decoding worked; free accepts the null pointer of an image that
        // was never decoded.
        std::free(pixels);
        jpeg->release();
        return made;
    }
    const uint8_t* pixels = bitmap.pixels();
    w = int(bitmap.width()), h = int(bitmap.height());
    if (!pixels || (bitmap.formatCode() & 7) != 5 || w <= 0 || h <= 0 || bitmap.rowBytes() < w * 4)
        return false;
    tw = w, th = h;
    words.resize(size_t(w) * size_t(h));
    // Copied row by row, since the source rows may be padded and the texels must follow each other
    // without gaps.
    for (int y = 0; y < h; ++y)
        std::memcpy(&words[size_t(y) * size_t(w)], pixels + size_t(y) * size_t(bitmap.rowBytes()),
                    size_t(w) * 4);
    straightTexels(words.data(), words.size(), colour, texels);
    return true;
}

} // namespace

void openGLFlashRenderingContext::gradientFill(polygon& p, bool radial, const uint8_t* g,
                                               const Matrix3 m) {
    double s[4], t[4];
    if (!texturePlanes(kGradientSquare, m, s, t)) {
        // A singular matrix: the first colour, no texture.
        setColor(u16(g) ? colourAt(g + 3) : rgba{0, 0, 0, 0});
        return;
    }
    uint8_t ramp[256][4];
    gradientRamp(g, colour, ramp);
    // A linear gradient needs one row of 256 texels, a radial one a square picture of its rings.
    const gl::Enum target = radial ? gl::kTexture2D : gl::kTexture1D;
    const uint32_t name = makeTexture(p);
    gl::BindTexture(target, name);
    gl::PixelStorei(gl::kUnpackAlignment, 1);
    if (!radial) {
        gl::TexImage1D(textureFormat_, 256, gl::kRGBA, gl::kUnsignedByte, ramp);
    } else {
        // A texel at distance d (in texels) from the centre takes entry
        // min(255, 4d): the ramp's last colour is reached at the edge.
        std::vector<uint8_t> texels(128 * 128 * 4);
        for (int j = -64; j < 64; ++j)
            for (int i = -64; i < 64; ++i) {
                // A texel 30 across and 40 down from the centre is 50 away and takes entry 200.
                // From distance 64 on, in the corners too, it is the last entry.
                const int e = std::min(255, int(4 * std::sqrt(double(i * i + j * j))));
                std::memcpy(&texels[(size_t(j + 64) * 128 + size_t(i + 64)) * 4], ramp[e], 4);
            }
        gl::TexImage2D(textureFormat_, 128, 128, gl::kRGBA, gl::kUnsignedByte, texels.data());
    }
    gl::PixelStorei(gl::kUnpackAlignment, 4);
    // Clamped, so that beyond the gradient square the end colours go on.
    textureParameters(target, false);
    // The list is open again before the texture is bound, so that binding, planes and colour are
    // recorded for the replay.
    resumeList(compiling_);
    p.textureTarget = target;
    useTexture(target, name, s, t);
}

void openGLFlashRenderingContext::imageFill(polygon& p, const std::vector<uint8_t>& texels,
                                            int tw, int th, int w, int h, const Matrix3 m,
                                            bool repeat) {
    // Divides by the image's own size, not the texture's: a 100 x 60 image scaled into 128 x 64
    // texels still spans exactly 0..1.
    const Matrix3 k = {{1.0 / w, 0, 0}, {0, 1.0 / h, 0}, {0, 0, 1}};
    double s[4], t[4];
    if (!texturePlanes(k, m, s, t)) {
        gl::Color4ub(0, 0, 0, 0);
        return;
    }
    const uint32_t name = makeTexture(p);
    gl::BindTexture(gl::kTexture2D, name);
    gl::PixelStorei(gl::kUnpackAlignment, 1);
    gl::TexImage2D(textureFormat_, tw, th, gl::kRGBA, gl::kUnsignedByte, texels.data());
    gl::PixelStorei(gl::kUnpackAlignment, 4);
    lastImageTexture_ = {tw, th};
    textureParameters(gl::kTexture2D, repeat);
    resumeList(compiling_);
    p.textureTarget = gl::kTexture2D;
    useTexture(gl::kTexture2D, name, s, t);
}

void openGLFlashRenderingContext::setUpFill(polygon& p) {
    if (p.texture) {
        // A later primitive of the same fill: the texture is bound already.
        return;
    }
    // Choices are made in this order: a colour table's replacement, then flat black, then the
    // style's own type. Glyphs skip the table and keep the text's colour.
    const uint8_t* style = p.style;
    if (!(flags & flagNoColorTable) && !p.glyph) {
        const xtagColorXTable* table = nullptr;
        // The first colour table found going up from the owning movie is used, even if it does not
        // replace this style.
        for (const movie* m = p.owner; m && !table; m = m->parentMovie())
            if (m->definition()) table = m->definition()->colorTable();
        if (table) {
            const uint8_t* replaced = table->find(style);
            // The lookup gives back the same pointer when it has no replacement.
            if (replaced != style) {
                if (flags & flagFlat) {
                    gl::Color4ub(0, 0, 0, 255);
                    return;
                }
                tableFill(p, replaced);
                return;
            }
        }
    }
    if (flags & flagFlat) {
        gl::Color4ub(0, 0, 0, 255);
        return;
    }
    const uint8_t type = style[0];
    if (type == 0x00) {
        setColor(colourAt(style + 4));
        return;
    }
    if (type == 0x10 || type == 0x12) {
        Matrix3 m;
        // The matrix takes 24 bytes from byte 4 on, so the gradient's stops start at byte 28.
        styleMatrix(style + 4, m);
        gradientFill(p, type == 0x12, style + 28, m);
        return;
    }
    if (type == 0x40 || type == 0x41) {
        const movieDef* def = p.owner ? p.owner->definition() : nullptr;
        tagObject* character = def ? def->findCharacter(u16(style + 4)) : nullptr;
        if (!character) return; // the colour stays as it is
        auto* bitmap = dynamic_cast<tagDefineBits*>(character);
        std::vector<uint8_t> texels;
        int tw = 0, th = 0, w = 0, h = 0;
        // A character that is no bitmap, or one without a usable picture, is filled transparent,
        // unlike a missing character, which keeps the current colour.
        if (!bitmap || !bitmapTexels(*bitmap, def, colour, texels, tw, th, w, h)) {
            gl::Color4ub(0, 0, 0, 0);
            return;
        }
        Matrix3 m;
        styleMatrix(style + 8, m);
        imageFill(p, texels, tw, th, w, h, m, type == 0x40);
        return;
    }
    gl::Color4ub(0, 0, 0, 0); // a fill this renderer does not draw: transparent
}

// A colour table's replacement (its type byte, then the record): a colour,
// a gradient or an RGB image fitted to the shape's bounds.
void openGLFlashRenderingContext::tableFill(polygon& p, const uint8_t* replaced) {
    const rect& b = p.bounds;
    // Taken in double, so that bounds far apart cannot overflow the subtraction.
    const double width = double(b.xmax) - b.xmin, height = double(b.ymax) - b.ymin;
    switch (replaced[0]) {
    case xtagColorXTable::fillSolid:
        setColor(colourAt(replaced + 1));
        return;
    // For bounds from 0 to 4000 the matrix takes the gradient's 16384 to 16384 * 4000 / 32768 +
    // 2000 = 4000, the right edge.
    case xtagColorXTable::fillLinear:
    case xtagColorXTable::fillRadial: {
        // The gradient square onto the bounds, centred.
        const Matrix3 m = {{width / 32768, 0, (double(b.xmin) + b.xmax) / 2},
                           {0, height / 32768, (double(b.ymin) + b.ymax) / 2},
                           {0, 0, 1}};
        gradientFill(p, replaced[0] == xtagColorXTable::fillRadial, replaced + 1, m);
        return;
    }
    case xtagColorXTable::fillStretched:
    case xtagColorXTable::fillTiled: {
        const int w = u16(replaced + 1), h = u16(replaced + 3);
        // A picture without pixels also must not reach the divisions by its size below.
        if (w <= 0 || h <= 0) {
            gl::Color4ub(0, 0, 0, 0);
            return;
        }
        // Stretched over the bounds, or tiled a pixel per 20 twips from
        // their top-left.
        const bool stretched = replaced[0] == xtagColorXTable::fillStretched;
        // A picture 10 pixels wide on bounds of 4000 gets 400 units a pixel when stretched; tiled,
        // it repeats every 200.
        const double a = stretched ? width / w : 20.0, d = stretched ? height / h : 20.0;
        const Matrix3 m = {{a, 0, double(b.xmin)}, {0, d, double(b.ymin)}, {0, 0, 1}};
        std::vector<uint8_t> texels(size_t(w) * size_t(h) * 4);
        const uint8_t* from = replaced + 5;
        for (size_t i = 0; i < size_t(w) * size_t(h); ++i, from += 3) {
            uint8_t* to = &texels[i * 4];
            to[0] = from[0], to[1] = from[1], to[2] = from[2], to[3] = 255;
        }
        imageFill(p, texels, w, h, w, h, m, !stretched);
        return;
    }
    default:
        gl::Color4ub(0, 0, 0, 0);
    }
}

// ---- text ----

void openGLFlashRenderingContext::drawText(const uint8_t* text) {
    if (!text) return;
    const movie* owner = drawing_ ? drawing_->owner : nullptr;
    // The first name marks text for hitTest, the second is replaced by the glyph counter.
    gl::PushName(0);
    gl::PushName(0);
    concatMatrix(s32(text), s32(text + 4), s32(text + 8), s32(text + 12), s32(text + 16),
                 s32(text + 20));
    // Keeps the text's origin on the stack, for the offsets below to start from.
    gl::PushMatrix();
    const uint32_t savedFlags = flags;
    flags |= flagNoColorTable;
    const bool wasGlyph = glyph_;
    glyph_ = true;
    // One solid fill style with the text's colour.
    uint8_t styles[12] = {1, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const tagDefineFont* font = nullptr;
    double height = 0;
    uint32_t counter = 0;
    const uint8_t* r = text + 26;
    for (;;) {
        const uint16_t kind = u16(r);
        if ((kind & 0xFF) == tagDefineText::textStyle) {
            if (kind & (tagDefineText::styleXOffset | tagDefineText::styleYOffset)) {
                // Offsets count from the text's origin, not from the last glyph, so the advances
                // made so far are thrown away. An axis without an offset goes back to 0.
                gl::PopMatrix();
                gl::PushMatrix();
                const int16_t dx = (kind & tagDefineText::styleXOffset) ? int16_t(u16(r + 12)) : 0;
                const int16_t dy = (kind & tagDefineText::styleYOffset) ? int16_t(u16(r + 14)) : 0;
                gl::Translatef(dx, dy, 0);
            }
            if (kind & tagDefineText::styleFont) {
                font = nullptr;
                // Looks for the font in the movie itself, then up through its parents.
                for (const movie* m = owner; m && !font; m = m->parentMovie())
                    if (m->definition())
                        font = dynamic_cast<const tagDefineFont*>(
                            m->definition()->findCharacter(u16(r + 4)));
                height = u16(r + 6);
            }
            // Bytes 8 to 11 hold the colour of the one style, which starts at byte 4.
            if (kind & tagDefineText::styleColour) std::memcpy(styles + 8, r + 8, 4);
            // Moves on by at least the 4 bytes of kind and length, so that a length of 0 cannot
            // keep the loop in place.
            r += std::max<uint16_t>(4, u16(r + 2));
        } else if ((kind & 0xFF) == tagDefineText::textGlyphs) {
            const uint16_t count = u16(r + 2);
            // Glyph outlines are drawn on a grid of 1024 units to the font's height: height 240
            // gives a scale of 0.234375.
            const float scale = float(height / 1024.0);
            for (uint16_t i = 0; i < count; ++i) {
                const uint8_t* g = r + 4 + 8 * i;
                gl::PushMatrix();
                gl::Scalef(scale, scale, 1);
                // Counts glyphs through the whole text, across records and including those that
                // cannot be drawn, so hitTest's number is a place in the text and not a font
                // index.
                gl::LoadName(counter++);
                const heapBlock* table = font ? &font->glyphs() : nullptr;
                const uint16_t index = u16(g);
                // The table begins with the number of glyphs, then one 32-bit offset for each. A
                // glyph without a font or outside the table draws nothing but still advances.
                if (table && table->size() >= 4 && index < u32(table->data())) {
                    const uint32_t offset = u32(table->data() + 4 + 4 * index);
                    if (offset + 1 < table->size()) {
                        const uint8_t* edges = table->data() + offset + 1;
                        if (flags & flagOutline) drawShapeOutline(edges);
                        else drawShape(rect{}, edges, styles, nullptr);
                    }
                }
                gl::PopMatrix();
                // Made after the pop, so the advance is in the text's units and is not scaled with
                // the glyph.
                gl::Translatef(float(s32(g + 4)), 0, 0);
            }
            r += 4 + 8 * count;
        } else {
            break;
        }
    }
    // Restored so that shapes drawn after the text use their colour tables again.
    glyph_ = wasGlyph;
    flags = savedFlags;
    gl::PopMatrix();
    gl::PopName();
    gl::PopName();
}

int openGLFlashRenderingContext::pixelBufferInfo(pixelBuffer* out) {
    void* base = nullptr;
    uint32_t rowBytes = 0;
    dcRect bounds{};
    // Answers 0 and leaves the output untouched when the surface has no pixels to give; a null
    // output only asks whether it has.
    if (!surface_.pixels(&base, &rowBytes, &bounds)) return 0;
    if (out) {
        out->base = base;
        out->rowBytes = int32_t(rowBytes);
        out->bounds = {bounds.left, bounds.top, bounds.right, bounds.bottom};
    }
    return 1;
}

} // namespace swf
