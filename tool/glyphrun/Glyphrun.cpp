// Glyphrun, the font-image tool: started by the program with one argument,
// the name of its connection, it draws every font's name in that font for
// the font menu and sends the images back (FontImageProtocol.h). A font it
// crashes on is reported by a frame built before the font is touched, so
// the program can leave that font out and start the tool again after it.

#include "platform/core/Value.h"
#include "platform/fs/BundlePaths.h"
#include "platform/ipc/ToolConnection.h"
#include "platform/text/FaceTable.h"
#include "platform/text/FontImage.h"
#include "platform/text/FontImageCache.h"
#include "platform/text/FontImageProtocol.h"
#include "platform/text/FontLibrary.h"
#include "platform/text/FontList.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/prctl.h>
#include <unistd.h>
#include <vector>

using namespace plat;
namespace fi = plat::fontimage;

namespace {

// The crash guard's state: the socket and the frame to write on a fault,
// one of two buffers so the handler never sees one half rebuilt.
int gCrashSocket = -1;
std::vector<uint8_t> gCrashFrames[2];
std::atomic<const std::vector<uint8_t>*> gCrashFrame{nullptr};

void onFault(int) {
    if (const std::vector<uint8_t>* frame = gCrashFrame.load(); frame && gCrashSocket >= 0) {
        size_t done = 0;
        while (done < frame->size()) {
            const ssize_t n = ::write(gCrashSocket, frame->data() + done, frame->size() - done);
            if (n <= 0) break;
            done += size_t(n);
        }
    }
    ::_exit(0);
}

void installCrashGuard() {
    static std::vector<uint8_t> altStack(size_t(64) << 10);
    stack_t stack{};
    stack.ss_sp = altStack.data();
    stack.ss_size = altStack.size();
    ::sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_handler = onFault;
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    ::sigemptyset(&action.sa_mask);
    for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT})
        ::sigaction(sig, &action, nullptr);
}

ValueRef message(const char* kind, Dictionary args = {}) {
    args[fi::kMessage] = Value::string(kind);
    return Value::dictionary(std::move(args));
}

Dictionary fontArgs(size_t index, const std::string& name) {
    return {{fi::kIndex, Value::integer(int64_t(index))}, {fi::kFontName, Value::string(name)}};
}

// The crash report for this font, ready before it is rendered.
void armCrashReport(size_t index, const std::string& name) {
    static int next = 0;
    std::vector<uint8_t>& frame = gCrashFrames[next];
    next ^= 1;
    frame.clear();
    if (encodeToolFrame(*message(fi::kTaskDidCrash, fontArgs(index, name)),
                        kToolFrameMaxFromTool, &frame) != kStatusOK)
        frame.clear();
    gCrashFrame.store(&frame);
}

void disarmCrashReport() {
    gCrashFrame.store(nullptr);
}

// A test hook: a fault while rendering the font of this name. It can only
// make the tool report that font as one it crashed on.
bool faultHookNames(const std::string& name) {
    const char* hook = std::getenv("GLYPHRUN_TEST_FAULT_ON");
    return hook && name == hook;
}

// The tool lives in Daubery.app/Contents/Resources: the program's fonts are
// in Fonts beside it, added as the program adds them.
std::shared_ptr<FontLibrary> programFonts() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) setMainBundleForTesting(self.parent_path().parent_path().parent_path().string());
    return FontLibrary::shared();
}

bool tell(ToolClient& client, const char* kind, Dictionary args = {}) {
    return client.send(*message(kind, std::move(args))) == kStatusOK;
}

int run(ToolClient& client) {
    const std::shared_ptr<FontLibrary> fonts = programFonts();
    if (!fonts) return 0;
    FaceTable& faces = fonts->faces();
    const std::vector<FontListRecord> list = buildFontList(faces);

    const ValueRef start = client.ask(*message(fi::kStartFontIndex));
    const ValueRef cacheAnswer = start ? client.ask(*message(fi::kCacheContainer)) : nullptr;
    if (!start || !cacheAnswer) return 0;
    const ValueRef startIndex = start->get(fi::kIndex);
    const int64_t first = startIndex ? startIndex->asInteger().value_or(0) : 0;
    if (first < 0 || size_t(first) >= list.size()) return 0;
    const ValueRef cache = cacheAnswer->get(fi::kCache);

    const int minHeight = menuItemLineHeight(*fonts);
    bool allFromCache = true;
    if (!tell(client, fi::kProvidingWillStart)) return 0;
    for (size_t i = size_t(first); i < list.size(); ++i) {
        const FontListRecord& font = list[i];
        const std::string version = faces.name(font.fontID, kFaceNameVersion).value_or("");
        const ValueRef entry = cache ? cache->get(font.name) : nullptr;
        if (entry && fi::cacheEntryIsBad(*entry)) {
            if (!tell(client, fi::kCorruptedFont, fontArgs(i, font.name))) return 0;
            continue;
        }
        ValueRef image;
        if (entry && fi::cacheEntryVersion(*entry) == version)
            image = fi::imageFromCacheEntry(*entry, font.name);
        if (!image) {
            allFromCache = false;
            armCrashReport(i, font.name);
            if (!tell(client, fi::kWillRenderFont, fontArgs(i, font.name))) return 0;
            if (faultHookNames(font.name)) ::raise(SIGSEGV);
            const FontImage drawn = renderFontNameImage(faces, font.fontID, font.name, minHeight);
            disarmCrashReport();
            image = fontImageDictionary(font.name, drawn, version);
            // A font that draws nothing is reported as corrupted, and the
            // run goes on.
            if (!fontImageIsValid(*image)) {
                if (!tell(client, fi::kCorruptedFont, fontArgs(i, font.name))) return 0;
                continue;
            }
        }
        Dictionary args = fontArgs(i, font.name);
        args[fi::kImage] = image;
        if (!tell(client, fi::kAddFontImageData, std::move(args))) return 0;
    }
    tell(client, fi::kProvidingDidSucceed, {{fi::kAllFromCache, Value::boolean(allFromCache)}});
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Started by hand, or wrongly: nothing to do, nothing sent.
    if (argc != 2) return 0;
    // The tool ends with the program that started it.
    const pid_t parent = ::getppid();
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) return 0;
    // The program listens before it starts the tool, so the first try
    // normally connects; ten tries a second apart, then give up.
    auto client = ToolClient::connect(argv[1], 10, std::chrono::seconds(1), nullptr, parent);
    if (!client) return 0;
    gCrashSocket = client->fd();
    installCrashGuard();
    return run(*client);
}
