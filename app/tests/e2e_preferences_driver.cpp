// End-to-end driver of the program's preferences, under its own Xvfb:
//
//   e2e_preferences_driver <bundle>
//
// 1. The program starts in a fresh home folder and its window is closed: on
//    the way out it has written its preferences file,
//    $XDG_CONFIG_HOME/daubery/org.daubery.Daubery.plist, a property list
//    dictionary.
// 2. A value of the driver's own is put into that file, and the program
//    starts again: its log shows the file read with every value, and after
//    it quits the file still holds the driver's value beside its own.
// Every child it starts is ended before it returns.

#include "platform/core/PropertyList.h"
#include "app/tests/e2e_program.h"

#include <cstdlib>
#include <filesystem>

namespace {

using namespace e2e;
namespace fs = std::filesystem;

constexpr const char* kMarkerKey = "e2e marker";

// Starts the program, waits for its window and closes it.
bool runOnce(Display* dpy, const std::string& displayName, const fs::path& bundle,
             const fs::path& home, std::string& log) {
    const auto deadline = Clock::now() + std::chrono::seconds(25);
    Child program;
    const Window window = startProgram(dpy, displayName, bundle, home, program, log, deadline);
    return window && closeProgram(dpy, window, program, log, deadline);
}

int run(Display* dpy, const std::string& displayName, const fs::path& bundle,
        const fs::path& home) {
    const fs::path file = home / "config/daubery/org.daubery.Daubery.plist";
    std::string log;
    if (!runOnce(dpy, displayName, bundle, home, log)) return 1;
    plat::PropertyListRead first = plat::readPropertyListFile(file);
    if (!first.value || !first.value->is(plat::ValueKind::Dictionary))
        return fail("no preferences file was written at " + file.string(), log);
    if (first.format != plat::PropertyListFormat::XML)
        return fail("the preferences file is not an XML property list", log);

    first.value->set(kMarkerKey, plat::Value::string("kept"));
    if (plat::writePropertyListFile(*first.value, plat::PropertyListFormat::XML, file) != 0)
        return fail("cannot change the preferences file");
    const size_t count = first.value->count();

    log.clear();
    if (!runOnce(dpy, displayName, bundle, home, log)) return 1;
    const std::string read =
        "preferences: read " + file.string() + " (" + std::to_string(count) + " values)";
    if (log.find(read) == std::string::npos)
        return fail("the second start did not read the file: no \"" + read + "\"", log);
    plat::PropertyListRead second = plat::readPropertyListFile(file);
    plat::ValueRef marker = second.value ? second.value->get(kMarkerKey) : nullptr;
    if (!marker || marker->asUTF8() != "kept")
        return fail("the preferences file lost a value the program read", log);
    std::printf("%s", log.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return driverMain(
        argc, argv, "preferences", "<bundle>",
        [](Display* dpy, const std::string& displayName, char** args, const fs::path& home) {
            return run(dpy, displayName, args[0], home);
        });
}
