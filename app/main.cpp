// The program's entry point. Documents named on the command line arrive as
// the open-documents event; the program takes no options.

#include "app/DauberyMain.h"
#include "app/ProgramLayers.h"

int main(int argc, char** argv) {
    return RunDaubery(argc, argv,
                      {Pictorion::InstallProgramLayers, Pictorion::RemoveProgramLayers});
}
