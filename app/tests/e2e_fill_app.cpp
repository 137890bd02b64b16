// End-to-end program of the fill tools: the program itself on its easel,
// whose pencil and fill panels offer the tools; the driver picks them by
// the mouse. The test hook after start-up hands no tool over.

#include "app/tests/e2e_tool_hook.h"
#include "painting/tools/RTool.h"

#include <cstdio>

int main(int argc, char** argv) {
    return e2e::runWithF5Hook(argc, argv, [] { std::fprintf(stderr, "no tool\n"); });
}
