// The process settings of the OpenGL tool tests.

#include <cstdlib>

namespace {

// Software rendering (llvmpipe) on every machine, so that the pictures are
// the same everywhere; set before any test makes a context.
[[maybe_unused]] const bool kSoftwareRendering = [] {
    return setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0) == 0;
}();

} // namespace

// Under the address sanitizer, LeakSanitizer's stop-the-world tracer can
// crash at exit on llvmpipe's worker threads after every test has passed,
// so these tests run without the leak check; the address checks stay.
extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}
