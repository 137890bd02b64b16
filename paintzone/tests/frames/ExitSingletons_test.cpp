// The program's exit functions over its real singletons: each child process
// makes some of them, runs the exit functions and checks that every one is
// gone, that none was made by the teardown, and that what was added ran
// first and the speech handler was shut down last.

#include "audio/RAppleSpeechHandler.h"
#include "documents/pages/PageEngines.h"
#include "documents/pages/RTextEditorService.h"
#include "framework/events/ExitFunctions.h"
#include "paintzone/frames/RBMP.h"
#include "painting/gl/swfOpenGLRenderingContext.h"
#include "platform/speech/Speech.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace Pictorion;

void say(const char* what) {
    std::fputs(what, stderr);
    std::fflush(stderr);
}

class FakeContext : public swf::swfOpenGLRenderingContext {
  public:
    ~FakeContext() override { say("[gl]"); }
    int32_t attach(plat::GraphicsPort*, int16_t, int16_t, int16_t, int16_t, int16_t,
                   int16_t) override {
        return 0;
    }
    void detach() override {}
    bool beginFrame(const dcRect&, int16_t) override { return true; }
    void endFrame() override {}
    void makeCurrent() override {}
    int16_t describePixelBuffer(void**, uint32_t*, dcRect*) override { return 0; }
};
std::unique_ptr<swf::swfOpenGLRenderingContext> makeFakeContext() {
    return std::make_unique<FakeContext>();
}

struct NoEditors : RTextEditorFactory {
    RPageTextEditor* MakeEditor(uint16_t, uint16_t) override { return nullptr; }
};

struct SilentHandler : RAppleSpeechHandler {
    SilentHandler() : RAppleSpeechHandler(nullptr) {}
    void ShutDown() override {
        say("[speech]");
        RAppleSpeechHandler::ShutDown();
    }
};

void added() {
    say("[added]");
}

struct Made {
    bool context, textObjects, bitmap, speech;
};

// In the child: makes what the case names, runs the exit functions twice
// and ends with 0 when nothing is left, 1 otherwise.
[[noreturn]] void makeAndTearDown(const Made& made) {
    swf::swfOpenGLRenderingContext::setMaker(makeFakeContext);
    NoEditors factory;
    SetTextEditorFactory(&factory);
    AddExitFunction(added);
    if (made.context && !GetSharedGLContext()) std::exit(2);
    if (made.textObjects && !GetTextEditorService()) std::exit(2);
    if (made.bitmap) RBMP::Get();
    if (made.speech) SetSpeechHandler(std::make_unique<SilentHandler>());
    RunExitFunctions();
    RunExitFunctions();
    const bool left = HasSharedGLContext() || HasTextEditorService() || RBMP::Exists() ||
                      RAppleSpeechHandler::Exists();
    if (left) say("[something is left]");
    SetTextEditorFactory(nullptr);
    std::exit(left ? 1 : 0);
}

TEST(ExitSingletons, EachMadeOneIsDeletedOnceAndNoneIsMade) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct Case {
        const char* what;
        Made made;
        const char* said;
    } cases[] = {
        {"none", {false, false, false, false}, "^\\[added\\]$"},
        {"all", {true, true, true, true}, "^\\[added\\]\\[gl\\]\\[speech\\]$"},
        {"the speech handler", {false, false, false, true}, "^\\[added\\]\\[speech\\]$"},
        {"context and bitmap", {true, false, true, false}, "^\\[added\\]\\[gl\\]$"},
        {"text objects", {false, true, false, false}, "^\\[added\\]$"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(makeAndTearDown(c.made), ::testing::ExitedWithCode(0), c.said);
    }
}

} // namespace
