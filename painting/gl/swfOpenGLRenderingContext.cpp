/*
 * Creates rendering contexts through an installed function pointer and holds one of them for the
 * whole application. The first GetSharedGLContext call makes that one through create();
 * ReleaseSharedGLContext destroys it, and a later call makes another.
 */
#include "painting/gl/swfOpenGLRenderingContext.h"

#include "framework/events/ExitFunctions.h"

namespace swf {

namespace {
swfOpenGLContextMaker gMaker = nullptr;
}

std::unique_ptr<swfOpenGLRenderingContext> swfOpenGLRenderingContext::create() {
    return gMaker ? gMaker() : nullptr;
}

swfOpenGLContextMaker swfOpenGLRenderingContext::setMaker(swfOpenGLContextMaker maker) {
    const swfOpenGLContextMaker previous = gMaker;
    gMaker = maker;
    return previous;
}

} // namespace swf

namespace Pictorion {

namespace {
std::unique_ptr<swf::swfOpenGLRenderingContext>& shared() {
    static std::unique_ptr<swf::swfOpenGLRenderingContext> context;
    return context;
}
} // namespace

swf::swfOpenGLRenderingContext* GetSharedGLContext() {
    if (!shared()) {
        shared() = swf::swfOpenGLRenderingContext::create();
        // Only a context that was really made registers its deleter; after a failure the pointer
        // stays null, so the next call tries the maker again.
        if (shared()) SetExitSingletonDeleter(ExitSingleton::SharedGLContext, ReleaseSharedGLContext);
    }
    return shared().get();
}

bool HasSharedGLContext() {
    return shared() != nullptr;
}

void ReleaseSharedGLContext() {
    shared().reset();
}

} // namespace Pictorion
