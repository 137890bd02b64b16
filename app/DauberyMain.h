#pragma once
// The program's run from its main(): the display, the resource file, the
// application object and the framework's main runner; the exit status.

int RunDaubery(int argc, char** argv);
