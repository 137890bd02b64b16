// End-to-end program of Send to a Video Editor: the program itself, with a
// recording video-editor framework installed at start-up in place of the
// real one (which the program does not have yet). The framework prints
// what it is given: "editor: destination PATH standard N bundle B", one
// "editor: clip NAME SIZE" per clip (the clip file's size in bytes, read
// when it is added), and "editor: flushed PATH" once it has written the
// project folder (a file "clips.txt" with one clip name a line).

#include "app/tests/e2e_tool_hook.h"
#include "painting/tools/RTool.h"

#include "media/IMovieProjectWriter.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace Pictorion;
namespace fs = std::filesystem;

struct RecordingFramework final : IMovieExportFramework {
    iMovieExporterRef New() override { return reinterpret_cast<iMovieExporterRef>(this); }
    int32_t Dispose(iMovieExporterRef) override { return 0; }
    int32_t GetDefaultVideoStandardID() override { return 1; }
    DVStreamDescription GetDefaultDVStreamDescription() override { return {}; }
    int32_t SetProgressObserver(iMovieExporterRef, const IMovieProgressObserver*) override {
        return 0;
    }
    int32_t SetDestination(iMovieExporterRef, const std::string& project, int32_t* standard,
                           uint32_t, bool bundle) override {
        destination = project;
        clips.clear();
        std::fprintf(stderr, "editor: destination %s standard %d bundle %d\n", project.c_str(),
                     int(*standard), bundle ? 1 : 0);
        return 0;
    }
    int32_t AddTrackFromQTMovie(iMovieExporterRef, const std::string& movie,
                                const std::string& name, const DVStreamDescription&) override {
        std::error_code ec;
        std::fprintf(stderr, "editor: clip %s %ju\n", name.c_str(),
                     std::uintmax_t(fs::file_size(movie, ec)));
        clips.push_back(name);
        return 0;
    }
    int32_t Flush(iMovieExporterRef, bool, bool, bool) override {
        std::error_code ec;
        fs::create_directories(destination, ec);
        std::ofstream out(fs::path(destination) / "clips.txt");
        for (const std::string& c : clips) out << c << "\n";
        out.close();
        std::fprintf(stderr, "editor: flushed %s\n", destination.c_str());
        return 0;
    }
    double GetEstimatedByteSize(iMovieExporterRef) override { return 0; }
    std::string GetTemporaryDirectory() override {
        const char* home = std::getenv("HOME");
        const fs::path folder = fs::path(home ? home : ".") / "editor-temporary";
        std::error_code ec;
        fs::create_directories(folder, ec);
        return folder.string();
    }
    std::string destination;
    std::vector<std::string> clips;
};

RecordingFramework gFramework;

void install() {
    GetExporterSeams().videoEditor = &gFramework;
}

void step() {
    std::fprintf(stderr, "no step\n");
}

} // namespace

int main(int argc, char** argv) {
    const int status = e2e::runWithF5Hook(argc, argv, step, install);
    std::error_code ec;
    fs::remove_all(gFramework.GetTemporaryDirectory(), ec);
    return status;
}
