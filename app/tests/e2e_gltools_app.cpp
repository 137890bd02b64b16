// End-to-end program of the OpenGL tools: the program itself on its easel,
// whose brushes panel offers the tools and whose fill panel the gradient;
// the test hook after start-up only seeds the random source (F6) for a tool
// picked from its strip.

#include "app/tests/e2e_tool_hook.h"
#include "painting/tools/RTool.h"

#include <cstdio>

int main(int argc, char** argv) {
    return e2e::runWithF5Hook(argc, argv, [] { std::fprintf(stderr, "no tool\n"); });
}
