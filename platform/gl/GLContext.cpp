// Runs off-screen OpenGL through EGL and moves pixel rectangles between a caller's memory and a
// framebuffer object. create opens the shared display and makes a context and the names of its
// drawing target. setTargetSize then gives that target storage; until it has, upload, clear and
// readBack find an empty rectangle and do nothing. These calls make the context current
// themselves, setting a GLX context aside in a per-thread record that releaseCurrent puts back.
// With samples, drawing lands in a second, multisampled framebuffer, which readBack resolves
// first.
#define GL_GLEXT_PROTOTYPES 1
// The extension headers declare the functions called here only when these macros are defined
// before they are included.
#define EGL_EGLEXT_PROTOTYPES 1
#include "platform/gl/GLContext.h"

#include "platform/core/Log.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace plat {

namespace {

// The one EGL display of the process, initialised on first use: Mesa's
// surfaceless platform (no window system needed), else the default one.
EGLDisplay display() {
    static EGLDisplay shared = EGL_NO_DISPLAY;
    static std::once_flag once;
    // The attempt is made once: a display that could not be opened stays EGL_NO_DISPLAY for all
    // later calls.
    std::call_once(once, [] {
        EGLDisplay d = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY,
                                             nullptr);
        EGLint major = 0, minor = 0;
        if (d != EGL_NO_DISPLAY && eglInitialize(d, &major, &minor)) {
            shared = d;
            return;
        }
        d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        if (d != EGL_NO_DISPLAY && eglInitialize(d, &major, &minor)) shared = d;
    });
    return shared;
}

// A window system context (the display's, through GLX) that was current on
// this thread when ours was made current: put back by releaseCurrent, as
// its owner does not know it was taken away.
struct ForeignBinding {
    Display* display = nullptr;
    GLXDrawable draw = 0, read = 0;
    GLXContext context = nullptr;
};
// Kept per thread, as a context is current per thread.
thread_local ForeignBinding tForeign;

// Leaves the record alone when no GLX context is current, so a binding saved earlier survives
// further switches between our own contexts.
void setAsideForeign() {
    GLXContext current = glXGetCurrentContext();
    if (!current) return;
    tForeign = {glXGetCurrentDisplay(), glXGetCurrentDrawable(), glXGetCurrentReadDrawable(),
                current};
    glXMakeContextCurrent(tForeign.display, None, None, nullptr);
}

// Matches the exact word and is read at each create: "OFF" or "0" leaves OpenGL on.
bool disabled() {
    const char* setting = std::getenv("DAUBERY_GL");
    return setting && std::strcmp(setting, "off") == 0;
}

} // namespace

struct GLContext::Impl {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    // A 1 x 1 pbuffer where the display cannot go current without a
    // surface.
    EGLSurface surface = EGL_NO_SURFACE;
    GLuint framebuffer = 0;
    GLuint colour = 0;
    // With samples: drawing goes to a multisampled target, resolved into
    // the plain one before pixels are read.
    int samples = 0;
    GLuint msFramebuffer = 0;
    GLuint msColour = 0;

    // The framebuffers and renderbuffers live in the context, so it must be current to delete
    // them. EGL puts off destroying a context or surface that is still current, and releaseCurrent
    // at the end lets both go. Afterwards no context of ours is current on this thread, even if
    // another one was before.
    ~Impl() {
        if (context != EGL_NO_CONTEXT) {
            setAsideForeign();
            if (eglMakeCurrent(display, surface, surface, context)) {
                if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
                if (colour) glDeleteRenderbuffers(1, &colour);
                if (msFramebuffer) glDeleteFramebuffers(1, &msFramebuffer);
                if (msColour) glDeleteRenderbuffers(1, &msColour);
            }
            eglDestroyContext(display, context);
        }
        if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
        GLContext::releaseCurrent();
    }
};

// Says why no context could be made, with EGL's error.
std::unique_ptr<GLContext> failed(const char* step) {
    logf(LogLevel::Warning, "OpenGL: %s failed (EGL error 0x%x)", step, unsigned(eglGetError()));
    return nullptr;
}

// An early return once the context exists leaves it to ~Impl, which destroys it. On success the
// new context is left current, with any GLX context still set aside, so the caller has to end with
// releaseCurrent.
std::unique_ptr<GLContext> GLContext::create() {
    if (disabled()) return nullptr;
    EGLDisplay d = display();
    if (d == EGL_NO_DISPLAY) return failed("opening the EGL display");
    if (!eglBindAPI(EGL_OPENGL_API)) return failed("choosing OpenGL");
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_BIT, EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8,
                                       EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig can succeed with no match, so the count is tested as well.
    if (!eglChooseConfig(d, configAttributes, &config, 1, &count) || count < 1)
        return failed("choosing a configuration");
    const EGLint contextAttributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                        EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
    auto impl = std::make_unique<Impl>();
    impl->display = d;
    impl->context = eglCreateContext(d, config, EGL_NO_CONTEXT, contextAttributes);
    if (impl->context == EGL_NO_CONTEXT) return failed("making a context");
    setAsideForeign();
    // Tried without a surface first; where this works, surface stays EGL_NO_SURFACE and
    // makeCurrent later binds the same way.
    if (!eglMakeCurrent(d, EGL_NO_SURFACE, EGL_NO_SURFACE, impl->context)) {
        const EGLint pbuffer[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        impl->surface = eglCreatePbufferSurface(d, config, pbuffer);
        if (impl->surface == EGL_NO_SURFACE ||
            !eglMakeCurrent(d, impl->surface, impl->surface, impl->context)) {
            releaseCurrent();
            return failed("making the context current");
        }
    }
    // Names only: setTargetSize gives them storage and joins them.
    glGenFramebuffers(1, &impl->framebuffer);
    glGenRenderbuffers(1, &impl->colour);
    if (!impl->framebuffer || !impl->colour) {
        releaseCurrent();
        return failed("making the drawing target");
    }
    return std::unique_ptr<GLContext>(new GLContext(std::move(impl)));
}

GLContext::GLContext(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Defined here, where Impl is complete, as the unique_ptr needs to delete it.
GLContext::~GLContext() = default;

bool GLContext::makeCurrent() {
    if (eglGetCurrentContext() == impl_->context) return true;
    setAsideForeign();
    return eglMakeCurrent(impl_->display, impl_->surface, impl_->surface, impl_->context);
}

bool GLContext::isCurrent() const {
    return eglGetCurrentContext() == impl_->context;
}

void GLContext::releaseCurrent() {
    // EGL lets go before GLX binds, so that only one of the two holds the thread.
    if (eglGetCurrentContext() != EGL_NO_CONTEXT)
        eglMakeCurrent(eglGetCurrentDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (!tForeign.context) return;
    glXMakeContextCurrent(tForeign.display, tForeign.draw, tForeign.read, tForeign.context);
    // Cleared so that a second call does not bind the same context again, which its owner may have
    // released by then.
    tForeign = {};
}

bool GLContext::setTargetSize(int width, int height) {
    if (width <= 0 || height <= 0 || !makeCurrent()) return false;
    // The same size keeps the pixels and the bindings as they are; setSamples zeroes the size to
    // get past this.
    if (width == width_ && height == height_) return true;
    glBindRenderbuffer(GL_RENDERBUFFER, impl_->colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, impl_->framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              impl_->colour);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        width_ = height_ = 0;
        return false;
    }
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    // This framebuffer is left bound, so drawing and upload go to the samples; the plain one is
    // only where they are resolved.
    if (impl_->samples > 0) {
        if (!impl_->msFramebuffer) glGenFramebuffers(1, &impl_->msFramebuffer);
        if (!impl_->msColour) glGenRenderbuffers(1, &impl_->msColour);
        glBindRenderbuffer(GL_RENDERBUFFER, impl_->msColour);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, impl_->samples, GL_RGBA8, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, impl_->msFramebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  impl_->msColour);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            // No multisampling here: the plain target.
            impl_->samples = 0;
            glBindFramebuffer(GL_FRAMEBUFFER, impl_->framebuffer);
        } else {
            glDrawBuffer(GL_COLOR_ATTACHMENT0);
            glReadBuffer(GL_COLOR_ATTACHMENT0);
        }
    }
    width_ = width;
    height_ = height;
    return true;
}

bool GLContext::setSamples(int samples) {
    if (!makeCurrent()) return false;
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    impl_->samples = std::min(samples, int(most));
    width_ = height_ = 0; // the targets are made again at the next size
    return impl_->samples == samples;
}

// Target row y is buffer row y: the rows go in bottom-up in OpenGL's terms,
// which is the order the projection of plat users draws in.
void GLContext::upload(const uint8_t* base, size_t rowBytes, Rect r) {
    // Limited first, so the pointer below starts from the clipped corner: with rowBytes 40 and a
    // corner at left 2, top 1, copying begins 1 * 40 + 2 * 4 = 48 bytes into the buffer.
    r = intersect(r, {0, 0, width_, height_});
    if (r.empty() || !base || !makeCurrent()) return;
    // glDrawPixels passes through blending, texturing, the scissor and the colour mask, so each is
    // put out of the way and the caller's state restored afterwards.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glPixelZoom(1, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(rowBytes / 4));
    // A window position is not transformed by the matrices, so the caller's projection does not
    // matter.
    glWindowPos2i(r.left, r.top);
    glDrawPixels(r.width(), r.height(), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                 base + size_t(r.top) * rowBytes + size_t(r.left) * 4);
    glPopClientAttrib();
    glPopAttrib();
    // Set after the pop, which brings the old mask back.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
}

void GLContext::clear(Rect r, uint32_t argb) {
    r = intersect(r, {0, 0, width_, height_});
    if (r.empty() || !makeCurrent()) return;
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_SCISSOR_BIT);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // glClear ignores the viewport; the scissor is what keeps it within r.
    glEnable(GL_SCISSOR_TEST);
    glScissor(r.left, r.top, r.width(), r.height());
    // 0x80FF0000 gives red 255 / 255 = 1 and alpha 128 / 255, about 0.5.
    glClearColor(float((argb >> 16) & 255) / 255, float((argb >> 8) & 255) / 255,
                 float(argb & 255) / 255, float(argb >> 24) / 255);
    glClear(GL_COLOR_BUFFER_BIT);
    glPopAttrib();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
}

void GLContext::readBack(uint8_t* base, size_t rowBytes, Rect r) {
    r = intersect(r, {0, 0, width_, height_});
    if (r.empty() || !base || !makeCurrent()) return;
    if (impl_->samples > 0) {
        // The drawing resolved into the plain target, read from there.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->msFramebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, impl_->framebuffer);
        glBlitFramebuffer(r.left, r.top, r.right, r.bottom, r.left, r.top, r.right, r.bottom,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->framebuffer);
    }
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, GLint(rowBytes / 4));
    glReadPixels(r.left, r.top, r.width(), r.height(), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                 base + size_t(r.top) * rowBytes + size_t(r.left) * 4);
    glPopClientAttrib();
    // Later drawing goes to the samples again.
    if (impl_->samples > 0) glBindFramebuffer(GL_FRAMEBUFFER, impl_->msFramebuffer);
}

std::string GLContext::renderer() {
    if (!makeCurrent()) return {};
    const GLubyte* name = glGetString(GL_RENDERER);
    return name ? reinterpret_cast<const char*>(name) : "";
}

} // namespace plat
