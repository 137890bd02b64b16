/*
 * Ties a world's pixels to an OpenGL context whose target has the size of the world's area. An
 * attach makes the context current, sizes the target and sets the viewport; after that upload or a
 * clear fills the target, setProjection maps coordinates and readBack copies the result out.
 * world_ is a plain pointer that is not owned, and while it is null the copying and clearing
 * methods do nothing. The matrix functions at the end use none of this state.
 */
#include "flash/gl/openGLSurface.h"

#include "platform/core/Log.h"
#include "platform/gfx/GraphicsPort.h"
#include "platform/gl/GL.h"
#include "platform/gl/GLContext.h"

namespace swf {

openGLSurface::openGLSurface() = default;

openGLSurface::~openGLSurface() {
    release();
    context_.reset();
}

// The context itself stays: the display lists and textures the tools made
// in it live on into the next attach.
void openGLSurface::release() {
    world_ = nullptr;
}

int openGLSurface::makeCurrent() {
    // Success leaves error_ alone, so error() keeps an earlier failure until an attach succeeds.
    if (!context_ || !context_->makeCurrent()) return error_ = kError;
    return 0;
}

void openGLSurface::useContext(std::shared_ptr<plat::GLContext> context) {
    if (context == context_) return;
    // Another context drops the world, so resume fails until the next attach.
    release();
    context_ = std::move(context);
}

int openGLSurface::resume() {
    if (!world_ || makeCurrent() != 0) return error_ = kError;
    const plat::Rect area = world_->area();
    // Another surface sharing the context may have left its own target size and viewport there.
    if (!context_->setTargetSize(area.width(), area.height())) return error_ = kError;
    plat::gl::Viewport(viewport_.left, viewport_.top, viewport_.right - viewport_.left,
                       viewport_.bottom - viewport_.top);
    return 0;
}

int openGLSurface::attachWindow(plat::GraphicsPort* window, int x, int y, int width, int height,
                                int options) {
    namespace gl = plat::gl;
    // Worked out before attachOffscreen, which overwrites both world_ and mode_. A port last
    // attached off screen has mode_ 1 and so counts as new here.
    const bool same = window && window == world_ && mode_ == 0;
    const plat::Rect area = window ? window->area() : plat::Rect{};
    // A null window passes an empty area and fails inside this call.
    if (attachOffscreen(window, width, height, 0, 0, area.width(), area.height()) != 0)
        return error_;
    mode_ = 0;
    // Replaces the full-area viewport just set: x 10 and width 200 give left 10, right 210.
    viewport_ = {int16_t(x), int16_t(y), int16_t(x + width), int16_t(y + height)};
    gl::Viewport(x, y, width, height);
    if (!same) {
        if (options & 1) {
            const dcRect all{0, 0, int16_t(area.width()), int16_t(area.height())};
            context_->clear(rectToPlat(all), 0x00FFFFFF);
        }
        if (options & 2) gl::Disable(gl::kDither);
    }
    return error_ = 0;
}

int openGLSurface::attachOffscreen(plat::GraphicsPort* world, int width, int height, int left,
                                   int top, int right, int bottom) {
    if (!world) {
        release();
        return error_ = kError;
    }
    if (world != world_) {
        // Dropping the old world first means that a failure further down leaves the surface with
        // no world rather than the previous one.
        release();
        // pixels() steps four bytes per pixel, so other depths are turned away, before a context
        // is made for them.
        if (world->depth() != 32) return error_ = kError;
        if (!context_) {
            context_ = plat::GLContext::create();
            if (!context_) {
                plat::logf(plat::LogLevel::Warning, "OpenGL: no context; OpenGL drawing is off");
                return error_ = kError;
            }
            plat::logf(plat::LogLevel::Info, "OpenGL: %s", context_->renderer().c_str());
        }
    }
    if (makeCurrent() != 0) {
        release();
        return error_;
    }
    world_ = world;
    mode_ = 1;
    depth_ = world->depth();
    // The target holds the whole world, row for row.
    const plat::Rect area = world->area();
    if (!context_->setTargetSize(area.width(), area.height())) {
        release();
        return error_ = kError;
    }
    width_ = width;
    height_ = height;
    // Rows run top-down in the target, so the viewport starts at its top.
    viewport_ = {int16_t(left), int16_t(top), int16_t(right), int16_t(bottom)};
    plat::gl::Viewport(left, top, right - left, bottom - top);
    return error_ = 0;
}

void openGLSurface::setProjection(int left, int top, int right, int bottom, bool smooth) {
    namespace gl = plat::gl;
    projection_ = {int16_t(left), int16_t(top), int16_t(right), int16_t(bottom)};
    gl::MatrixMode(gl::kProjection);
    gl::LoadIdentity();
    // For the rectangle (10, 20) to (110, 70) this spans 100 x 50 units, and the translation below
    // takes (10, 20) to (0, 0) and (110, 70) to (100, 50). One unit is one pixel when the viewport
    // has the rectangle's size.
    gl::Ortho(0, right - left, 0, bottom - top, -65535, 65535);
    if (smooth) {
        gl::ShadeModel(gl::kFlat);
        gl::Enable(gl::kLineSmooth);
        gl::Enable(gl::kMap1Vertex3);
    }
    gl::MatrixMode(gl::kModelview);
    // Discards the current model matrix; a caller that needs it pushes it first. Model-view mode
    // stays selected for the drawing that follows.
    gl::LoadIdentity();
    // The viewport's bottom row in OpenGL's terms is its top row in the
    // world: y of the rectangle's top maps there and grows downwards.
    gl::Translatef(float(-left), float(-top), 0);
}

int openGLSurface::pixels(void** base, uint32_t* rowBytes, dcRect* bounds) const {
    if (!world_) return 0;
    plat::Surface& surface = world_->surface();
    const plat::Rect area = world_->area();
    const plat::Rect local = world_->portRect();
    // With the area at left 5, top 2 this is row 2 plus 20 bytes. Each output may be null when the
    // caller has no use for it.
    if (base) *base = surface.row(area.top) + size_t(area.left) * 4;
    if (rowBytes) *rowBytes = uint32_t(surface.rowBytes());
    if (bounds)
        *bounds = {int16_t(local.left), int16_t(local.top), int16_t(local.right),
                   int16_t(local.bottom)};
    return 1;
}

void openGLSurface::upload(const dcRect& r) {
    void* base = nullptr;
    uint32_t rowBytes = 0;
    dcRect bounds{};
    if (!context_ || !pixels(&base, &rowBytes, &bounds)) return;
    // Local coordinates become target coordinates: with bounds.left 100, a rectangle from 110 to
    // 150 covers columns 10 to 50. The clears and readBack shift the same way, so they all address
    // the same pixels.
    context_->upload(static_cast<const uint8_t*>(base), rowBytes,
                     rectToPlat(r).offset(-bounds.left, -bounds.top));
}

void openGLSurface::clearWhite(const dcRect& r) {
    dcRect bounds{};
    if (!context_ || !pixels(nullptr, nullptr, &bounds)) return;
    context_->clear(rectToPlat(r).offset(-bounds.left, -bounds.top), 0xFFFFFFFF);
}

void openGLSurface::beginKeepingAlpha(const dcRect& r) {
    namespace gl = plat::gl;
    dcRect bounds{};
    if (!context_ || !pixels(nullptr, nullptr, &bounds)) return;
    context_->clear(rectToPlat(r).offset(-bounds.left, -bounds.top), 0);
    gl::ColorMask(true, true, true, true);
    gl::Enable(gl::kBlend);
    // Alpha gets its own source factor of one. Red at alpha 0.5 over the cleared target gives red
    // 0.5 and alpha 0.5, a premultiplied pixel; with the source-alpha factor, alpha would come out
    // as 0.25.
    gl::BlendFuncSeparate(gl::kSrcAlpha, gl::kOneMinusSrcAlpha, gl::kOne, gl::kOneMinusSrcAlpha);
}

void openGLSurface::readBack(const dcRect& r) {
    void* base = nullptr;
    uint32_t rowBytes = 0;
    dcRect bounds{};
    if (!context_ || !pixels(&base, &rowBytes, &bounds)) return;
    context_->readBack(static_cast<uint8_t*>(base), rowBytes,
                       rectToPlat(r).offset(-bounds.left, -bounds.top));
}

void multiply3x3(Matrix3 out, const Matrix3 a, const Matrix3 b) {
    // Collected in a local array so that out may be the same matrix as a or b.
    double r[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out[i][j] = r[i][j];
}

namespace {

// The 2 x 2 determinant of m without row `row` and column `column`.
double minor2x2(const Matrix3 m, int row, int column) {
    // The four remaining elements land in row order: without row 1 and column 0 they are m[0][1],
    // m[0][2], m[2][1], m[2][2], so the products are taken crosswise.
    double v[4];
    int n = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (i != row && j != column) v[n++] = m[i][j];
    return v[0] * v[3] - v[1] * v[2];
}

} // namespace

// Cofactor expansion along the first column.
double determinant3x3(const Matrix3 m) {
    return m[0][0] * minor2x2(m, 0, 0) - m[1][0] * minor2x2(m, 1, 0) +
           m[2][0] * minor2x2(m, 2, 0);
}

// out[i][j] = (-1)^(i + j) * minor(m, j, i) / det(m): the adjugate over the
// determinant.
void inverse3x3(Matrix3 out, const Matrix3 m) {
    const double det = determinant3x3(m);
    // The minors read m throughout, so the result is held back until the end and out may be m
    // itself. For a diagonal of 2, 4, 1 the determinant is 8 and the first element is 4 / 8 = 0.5.
    double r[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i][j] = ((i + j) % 2 ? -1.0 : 1.0) * minor2x2(m, j, i) / det;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out[i][j] = r[i][j];
}

} // namespace swf
