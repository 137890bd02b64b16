// The program's entry point. Documents named on the command line arrive as
// the open-documents event; with the option --print (anywhere before them)
// as the print-documents event.

#include "app/DauberyMain.h"
#include "app/ProgramLayers.h"

#include "framework/events/wkxStartup.h"

#include <cstring>
#include <vector>

int main(int argc, char** argv) {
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
