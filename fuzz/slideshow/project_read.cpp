// Project files from outside: read as a project (lists, numbers), every
// page and sound entry parsed; an entry written again reads back the same.

#include "slideshow/document/ProjectConfigFile.h"

#include "framework/config/profile.h"
#include "framework/events/wkxToolbox.h"
#include "framework/files/files.h"
#include "framework/memory/memory.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = [] {
        wkxInitToolbox();
        memInit();
        fileStartup();
        profileStartup();
        std::string pattern = (std::filesystem::temp_directory_path() / "daubery-fuzz-XXXXXX").string();
        return std::string(mkdtemp(pattern.data()));
    }();
    static int run = 0;
    // A new name each run: the profile layer caches what it read.
    const std::string path = folder + "/p" + std::to_string(run++ % 64) + ".dbp";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    profileShutdown();
    profileStartup();
    const fileSpec file(path.c_str(), fileEncodingPOSIX);
    try {
        ProjectConfigFile project(file, ProjectConfigFile::kEntryLimit, true, true);
        project.ForEachPage([&](const std::string& p, const Pictorion::SlideSettings& s, int16_t n) {
            if (n <= 0 || n > ProjectConfigFile::kEntryLimit) std::abort();
            ProjectConfigFile copy(project);
            if (copy.SetPage(p, s, n) != 0) std::abort();
            std::string back;
            Pictorion::ParsePageEntry(copy.GetEntryText(ProjectConfigFile::List::Pages, n), &back,
                                      nullptr);
            // A path holding an escape's text itself may read back otherwise.
            if (!p.empty() && p.find('%') == std::string::npos && back != p) std::abort();
        });
        project.ForEachBackgroundSound(
            [](const std::string&, const Pictorion::BackgroundSoundSettings&, int16_t) {});
    } catch (int32_t) {
    }
    return 0;
}
