#pragma once
// The program's run from its main(): the display, the resource file, the
// application object and the framework's main runner; the exit status.

// The program's layers above the shell, joined to the application once it
// is made and parted from it before it goes; none for a test program that
// shows only the shell's own screen.
struct RProgramLayers {
    void (*install)();
    void (*remove)();
};

int RunDaubery(int argc, char** argv, RProgramLayers layers = {nullptr, nullptr});
