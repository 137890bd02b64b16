// End-to-end program of the import by file type: it imports the garden
// photo as JPEG, BMP and GIF by type, and as JPEG and BMP by their name's
// ending ("import NAME status WxH" each), then a file whose ending names no
// kind Daubery knows, which shows dialog 128 ("dialog 128 shown") until it
// is dismissed ("import notes.xyz 0 no data"). It quits when its window is
// closed.

#include "documents/files/ImportMediaFile.h"

#include "platform/core/runloop/RunLoop.h"
#include "framework/tests/e2e/E2EApplication.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using e2e::say;
namespace fs = std::filesystem;

constexpr int kScreenWidth = 640, kScreenHeight = 480;

// The built-in dialog, told about once it has been up a moment (and so is
// drawn).
struct ReportingServices : Pictorion::RFileMediaServices {
    void RunUnknownFileKindDialog() override {
        plat::RunLoop& loop = plat::RunLoop::main();
        loop.addTimer(std::make_shared<plat::RunLoopTimer>(
                          loop.now() + std::chrono::milliseconds(400), std::chrono::microseconds(0),
                          [](plat::RunLoopTimer&) { say("dialog 128 shown"); }),
                      plat::kCommonModes);
        RFileMediaServices::RunUnknownFileKindDialog();
    }
};

class ImportApplication final : public e2e::Application {
  public:
    ImportApplication()
        : Application({.title = "Daubery import e2e",
                       .width = kScreenWidth,
                       .height = kScreenHeight,
                       .archive = DAUBERY_APP_ARCHIVE}) {}

  protected:
    void runOnce() override {
        say("ready");
        Pictorion::SetFileMediaServices(&services_);
        const fs::path folder = fs::temp_directory_path() / ("daubery-import-" +
                                                             std::to_string(::getpid()));
        fs::create_directories(folder);
        const fs::path photos = DAUBERY_PICTURE_FIXTURES;
        const struct {
            const char* fixture;
            const char* name;
            uint32_t type;
        } files[] = {
            {"garden.jpg", "garden.jpg", 0x4A504547}, // 'JPEG'
            {"garden.bmp", "garden.bmp", 0x424D5066}, // 'BMPf'
            {"garden.gif", "garden.gif", 0x47494666}, // 'GIFf'
            {"garden.jpg", "PHOTO.JPG", 0},
            {"garden.bmp", "Drawing.BMP", 0},
        };
        for (const auto& f : files) {
            fs::copy_file(photos / f.fixture, folder / f.name, fs::copy_options::overwrite_existing);
            import(folder / f.name, f.type);
        }
        std::ofstream(folder / "notes.xyz") << "who knows";
        import(folder / "notes.xyz", 0);
        fs::remove_all(folder);
    }

  private:
    void import(const fs::path& path, uint32_t type) {
        const fileSpec file(path.c_str(), fileEncodingPOSIX);
        PolyBuf* data = nullptr;
        dcRect bounds{};
        uint32_t size = 0;
        const int32_t status =
            Pictorion::ImportMediaFile(&data, type, file, &bounds, &size, nullptr, nullptr);
        std::string line = "import " + path.filename().string() + " " + std::to_string(status);
        line += data ? " " + std::to_string(bounds.right - bounds.left) + "x" +
                           std::to_string(bounds.bottom - bounds.top)
                     : " no data";
        Pictorion::DisposePolyBuf(data);
        say(line);
    }

    ReportingServices services_;
};

} // namespace

int main(int argc, char** argv) {
    return e2e::run<ImportApplication>(argc, argv);
}
