// The program's entry point. Documents named on the command line arrive as
// the open-documents event; with the option --print (anywhere before them)
// as the print-documents event. Two options stand alone and start nothing:
// --version prints the program's version, and --probe-audio answers with
// its status whether SDL finds any sound output (0 yes, 1 none), for the
// launchers to start the program without sounds on a machine without them.

#include "app/DauberyMain.h"
#include "app/ProgramLayers.h"

#include "framework/events/wkxStartup.h"
#include "platform/audio/sdl_device.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kAudioOutputFound = 0;
constexpr int kNoAudioOutput = 1;

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("Daubery %s\n", DAUBERY_VERSION);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--probe-audio") == 0)
        return plat::sdlFindsAudioOutput() ? kAudioOutputFound : kNoAudioOutput;
    std::vector<char*> args;
    bool print = false;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && argv[i] && std::strcmp(argv[i], "--print") == 0) {
            print = true;
            continue;
        }
        args.push_back(argv[i]);
    }
    wkxSetLaunchPrints(print);
    args.push_back(nullptr);
    return RunDaubery(int(args.size() - 1), args.data(),
                      {Pictorion::InstallProgramLayers, Pictorion::RemoveProgramLayers});
}
