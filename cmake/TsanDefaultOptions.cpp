// The thread sanitizer's settings for every test program of a
// thread-sanitizer build: stop at the first report and skip the reports the
// suppressions file names (uninstrumented system libraries). They are built
// into the program because ctest's ENVIRONMENT property of discovered tests
// holds one variable only. A TSAN_OPTIONS in the environment still wins.

#ifndef DAUBERY_TSAN_SUPPRESSIONS
#error "DAUBERY_TSAN_SUPPRESSIONS names the suppressions file"
#endif

extern "C" const char* __tsan_default_options();
extern "C" const char* __tsan_default_options() {
    return "halt_on_error=1:second_deadlock_stack=1:suppressions=" DAUBERY_TSAN_SUPPRESSIONS;
}
