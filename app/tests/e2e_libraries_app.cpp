// End-to-end program of the art libraries: the program itself, started on
// the bundle the driver laid out (DAUBERY_E2E_BUNDLE; the released program
// knows no such variable), with a test hook that on F8
//   - asks the library manager for the installed folder of every kind but
//     frames, with asking on, and prints "installed N ok" or "installed N
//     missing" for each (no prompt may show);
//   - lists the installed backgrounds ("library NAME@LOCATION") and opens
//     the first, printing "opened NAME: COUNT items" or "cannot open NAME";
//   - asks for the frames folder, which the driver took away, printing
//     "asking for frames" before and "frames: none, going on" or "frames:
//     PATH" after (when the program did not end).

#include "app/DauberyMain.h"

#include "documents/files/FileTypes.h"
#include "documents/folders/Paths.h"
#include "documents/library/RLibrary.h"
#include "documents/library/RLibraryMgr.h"
#include "shell/RApplication.h"

#include "framework/events/wkxStartup.h"
#include "platform/fs/BundlePaths.h"
#include "platform/toolbox/EventManager.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr uint8_t kKeyF8 = 0x64;

void say(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
}

void lookAtTheLibraries() {
    using namespace Pictorion;
    RApplication* app = GetApplication();
    RLibraryMgr manager(app ? app->GetPaths() : nullptr);
    const uint32_t types[] = {kContentBitmap, kContentSound, kContentStamp, kContentFlash,
                              fourCC("tSWA"), kIdeaGeneratorType, kContentMovie};
    for (uint32_t type : types) {
        fileSpec folder;
        manager.GetInstalledFolder(type, &folder, true);
        say("installed " + std::to_string(LibraryKindOf(type)) +
            (folder.isValid() && folder.exists() == 0 ? " ok" : " missing"));
    }
    RIterator it;
    char name[kLibNameBytes];
    int32_t location = 0;
    std::string first;
    while (manager.GetNextLibraryFile(it, kContentBitmap, name, &location, true)) {
        say(std::string("library ") + name + "@" + std::to_string(location));
        if (first.empty() && location == kLibInstalled) first = name;
    }
    fileSpec path;
    int16_t isUser = 0;
    if (!first.empty() && manager.FindLibraryFile(kContentBitmap, first.c_str(), &path, &isUser) == 0) {
        RLibrary library(path, kContentBitmap, true, isUser != 0);
        if (library.ReadHeader() == 0)
            say("opened " + first + ": " + std::to_string(library.Header().Count()) + " items");
        else
            say("cannot open " + first);
    }
    say("asking for frames");
    fileSpec frames;
    manager.GetInstalledFolder(kContentFrames, &frames, true);
    say(frames.isValid() ? std::string("frames: ") + frames.path() : "frames: none, going on");
}

int32_t installTestHook() {
    plat::events().applicationTarget().install(
        {{plat::kClassKeyboard, plat::kKeyKindRawDown}},
        [](plat::EventHandlerCall& next, plat::CarbonEvent& e) {
            uint32_t code = 0;
            e.get<uint32_t>(plat::kParamKeyCode, &code);
            if (code != kKeyF8) return next.callNext(e);
            lookAtTheLibraries();
            return plat::OSStatus(plat::kNoErr);
        });
    say("ready");
    return 0;
}

wkxStartupHook gHook;

} // namespace

int main(int argc, char** argv) {
    const char* bundle = std::getenv("DAUBERY_E2E_BUNDLE");
    plat::setMainBundleForTesting(bundle ? bundle : DAUBERY_BUNDLE);
    wkxAddStartupHook(&gHook, installTestHook, 100);
    return RunDaubery(argc, argv);
}
