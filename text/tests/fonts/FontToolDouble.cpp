// A stand-in for the font-image tool that the font menu's tests start: it
// speaks the tool's protocol over the platform layer's connection, with the
// font list and name images of platform/text. Its environment makes it
// misbehave:
//   FONT_DOUBLE_FOLDERS  font folders (':'-separated) instead of the shared library
//   FONT_DOUBLE_BUNDLE   the program's bundle, whose fonts the shared library adds
//   FONT_DOUBLE_CRASH    a font name: on it, report the crash and exit
//   FONT_DOUBLE_SIGNAL   a font name: on it, die by SIGSEGV without a word
//   FONT_DOUBLE_HANG     a font name: on it, fall silent
//   FONT_DOUBLE_BAD      "nondict" or "oversize": send that frame first
//   FONT_DOUBLE_LOG      a file: one line per message sent, one per start

#include "platform/core/Value.h"
#include "platform/fs/BundlePaths.h"
#include "platform/ipc/ToolConnection.h"
#include "platform/text/FaceTable.h"
#include "platform/text/FontImage.h"
#include "platform/text/FontImageCache.h"
#include "platform/text/FontImageProtocol.h"
#include "platform/text/FontLibrary.h"
#include "platform/text/FontList.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

using namespace plat;
namespace fi = plat::fontimage;

namespace {

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

void logLine(const std::string& line) {
    const std::string file = env("FONT_DOUBLE_LOG");
    if (file.empty()) return;
    if (FILE* f = std::fopen(file.c_str(), "a")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}

ValueRef message(const char* kind, Dictionary args = {}) {
    args[fi::kMessage] = Value::string(kind);
    return Value::dictionary(std::move(args));
}

bool tell(ToolClient& client, const char* kind, Dictionary args = {}) {
    logLine(kind + (args.count(fi::kFontName)
                        ? " " + args[fi::kFontName]->asUTF8().value_or("")
                        : std::string()));
    return client.send(*message(kind, std::move(args))) == kStatusOK;
}

Dictionary fontArgs(size_t index, const std::string& name) {
    return {{fi::kIndex, Value::integer(int64_t(index))}, {fi::kFontName, Value::string(name)}};
}

std::shared_ptr<FontLibrary> library() {
    const std::string folders = env("FONT_DOUBLE_FOLDERS");
    if (folders.empty()) return FontLibrary::shared();
    FontLibraryOptions options;
    options.systemFonts = false;
    size_t start = 0;
    while (start <= folders.size()) {
        const size_t end = std::min(folders.find(':', start), folders.size());
        if (end > start) options.fontFolders.push_back(folders.substr(start, end - start));
        start = end + 1;
    }
    return FontLibrary::create(options);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    if (const std::string bundle = env("FONT_DOUBLE_BUNDLE"); !bundle.empty())
        setMainBundleForTesting(bundle);
    logLine("start");
    auto client = ToolClient::connect(argv[1], 10, std::chrono::seconds(1));
    if (!client) return 3;
    const std::shared_ptr<FontLibrary> fonts = library();
    if (!fonts) return 4;
    FaceTable& faces = fonts->faces();
    const std::vector<FontListRecord> list = buildFontList(faces);

    if (const std::string bad = env("FONT_DOUBLE_BAD"); bad == "nondict") {
        std::vector<uint8_t> frame;
        encodeToolFrame(*Value::array({Value::string("x")}), kToolFrameMaxFromTool, &frame);
        client->sendRaw(frame);
        return 0;
    } else if (bad == "oversize") {
        const uint32_t n = uint32_t(kToolFrameMaxFromTool + 1);
        const uint8_t header[4] = {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
        client->sendRaw(header);
        return 0;
    }

    const ValueRef start = client->ask(*message(fi::kStartFontIndex));
    const ValueRef cacheAnswer = client->ask(*message(fi::kCacheContainer));
    if (!start || !cacheAnswer) return 5;
    const size_t first = size_t(start->get(fi::kIndex)->asInteger().value_or(0));
    const ValueRef cache = cacheAnswer->get(fi::kCache);
    if (first >= list.size()) return 0;

    const int minHeight = menuItemLineHeight(*fonts);
    bool allFromCache = true;
    tell(*client, fi::kProvidingWillStart);
    for (size_t i = first; i < list.size(); ++i) {
        const FontListRecord& font = list[i];
        const std::string version = faces.name(font.fontID, kFaceNameVersion).value_or("");
        const ValueRef entry = cache ? cache->get(font.name) : nullptr;
        if (entry && fi::cacheEntryIsBad(*entry)) {
            tell(*client, fi::kCorruptedFont, fontArgs(i, font.name));
            continue;
        }
        ValueRef image;
        if (entry && fi::cacheEntryVersion(*entry) == version)
            image = fi::imageFromCacheEntry(*entry, font.name);
        if (!image) {
            allFromCache = false;
            tell(*client, fi::kWillRenderFont, fontArgs(i, font.name));
            if (font.name == env("FONT_DOUBLE_CRASH")) {
                tell(*client, fi::kTaskDidCrash, fontArgs(i, font.name));
                return 0;
            }
            if (font.name == env("FONT_DOUBLE_SIGNAL")) {
                // The default action, whatever handler a sanitizer installed.
                std::signal(SIGSEGV, SIG_DFL);
                std::raise(SIGSEGV);
            }
            if (font.name == env("FONT_DOUBLE_HANG"))
                for (;;)
                    std::this_thread::sleep_for(std::chrono::seconds(1));
            image = fontImageDictionary(
                font.name, renderFontNameImage(faces, font.fontID, font.name, minHeight), version);
        }
        Dictionary args = fontArgs(i, font.name);
        args[fi::kImage] = image;
        tell(*client, fi::kAddFontImageData, std::move(args));
    }
    tell(*client, fi::kProvidingDidSucceed, {{fi::kAllFromCache, Value::boolean(allFromCache)}});
    return 0;
}
