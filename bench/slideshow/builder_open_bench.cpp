// Opening a slide show of 96 slides in the builder: every slide's small
// picture read from its picture file and decoded, and the strip made over
// them, in ms beside reading and decoding the 96 small pictures alone.
// "ratio" = ours / decoding alone (aim: 1.5 or less).

#include "bench/BenchTiming.h"
#include "documents/DocumentServices.h"
#include "documents/file/RPcnFile.h"
#include "documents/pages/PageFileTypes.h"
#include "documents/pages/PageHandles.h"
#include "documents/pictures/PictureRecords.h"
#include "documents/undo/UndoManager.h"
#include "documents/users/RPortfolio.h"
#include "framework/drawing/dcDraw.h"
#include "framework/graphics/ports.h"
#include "framework/memory/memory.h"
#include "interface/tests/BuilderFixture.h"
#include "slideshow/builder/RPicker.h"
#include "slideshow/builder/tests/PickerServices.h"
#include "slideshow/document/RDocument.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

using namespace Pictorion;
namespace fs = std::filesystem;

// A picture file holding only its small picture, 96 x 72, of one colour.
bool writePicture(const fileSpec& file, dcColor colour) {
    // A zero port number means no port was made, and nothing has to be released yet.
    const uint16_t port = NewOffscreenPort(96, 72, 32, nullptr, 0);
    if (!port) return false;
    const int32_t previous = dcSetPort(port);
    dcFillRect({0, 0, 96, 72}, colour, 0);
    dcFillRect({20, 20, 60, 50}, dcColorWhite, 0);
    // dcSetPort's answer is signed, so zero or less becomes 0 before the cast; without that, -1
    // would turn into port 65535.
    dcSetPort(uint16_t(previous > 0 ? previous : 0));
    uint32_t size = 0;
    memObject* image = CompressPortToJPEG(port, {0, 0, 96, 72}, {0, 0, 96, 72}, &size, 0, 32);
    // Disposed before the image is tested, so the port goes on the failed path too.
    DisposeLockedPort(port);
    if (!image) return false;
    bool written = false;
    {
        // The inner block ends the file object's life before the image handle is freed below. A
        // non-zero answer from Create or from the write leaves "written" false.
        RPcnFile picture(file, false);
        if (picture.Create() == 0)
            written = picture.WriteResourceWithHeader(1, kThumbnailResourceType, {0, 0, 96, 72}, 0,
                                                      memLockHandle(image), size, false) == 0;
    }
    memFreeHandle(image);
    return written;
}

// Runs the builder's test fixture by hand: the empty TestBody lets it be created here, and open
// and close call SetUp and TearDown themselves. A failed open leaves services and files behind, so
// close must follow it as well.
class Show : public buildertest::BuilderTest {
  public:
    void TestBody() override {}
    bool open() {
        SetUp();
        SetSlideShowBuilderServices(nullptr);
        InstallSlideShowBuilderServices();
        previous = SetDocumentServices(&documents);
        // The process number keeps two runs at the same time out of each other's folder.
        folder = fs::temp_directory_path() / ("daubery-builder-bench-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        portfolio = std::make_unique<RPortfolio>(nullptr);
        // Owned here until release() below, so the early return on a failed picture destroys the
        // document.
        auto document = std::make_unique<RDocument>(spec("show.dbp"), true);
        for (int16_t n = 1; n <= RDocument::kMaxSlides; ++n) {
            files.push_back(spec("slide" + std::to_string(n) + ".dbx"));
            // No channel wraps over 96 slides: slide 1 gets (2, 120, 254) and slide 96 gets (192,
            // 120, 159).
            if (!writePicture(files.back(), dcColorFromRGB(uint8_t(n * 2), 120, uint8_t(255 - n))))
                return false;
            document->AddSlidePage(files.back(), n, SlideSettings{});
        }
        portfolio->SetDocument(document.release());
        picker = std::make_unique<RPicker>(RPicker::ProgramHost());
        return true;
    }
    fileSpec spec(const std::string& name) const {
        return fileSpec((folder / name).string().c_str(), fileEncodingPOSIX);
    }
    void close() {
        // The picker goes before the portfolio, and both go while the services set in open are
        // still in place. SetDocumentServices was given the address of a member, so the previous
        // services must be back before this object dies.
        picker.reset();
        portfolio.reset();
        SetDocumentServices(previous);
        RemoveSlideShowBuilderServices();
        SetSlideShowBuilderServices(&builder);
        // With an error code remove_all doesn't throw, so TearDown still runs when the folder
        // can't be deleted.
        std::error_code error;
        fs::remove_all(folder, error);
        TearDown();
    }
    pickertest::FakeDocuments documents;
    RDocumentServices* previous = nullptr;
    fs::path folder;
    std::vector<fileSpec> files;
    std::unique_ptr<RPortfolio> portfolio;
    std::unique_ptr<RPicker> picker;
};

void BM_OpenAShowOf96Slides(benchmark::State& state) {
    Show show;
    if (!show.open()) {
        state.SkipWithError("the pictures could not be written");
        show.close();
        return;
    }
    const auto thumbnail = RPicker::ProgramHost().thumbnail;
    double ours = 0, reference = 0;
    for (auto _ : state) {
        bench::timeBoth(
            ours, reference, [&] { show.picker->RebuildStrip(); },
            [&] {
                for (const fileSpec& file : show.files) {
                    void* decoded = thumbnail(file);
                    benchmark::DoNotOptimize(decoded);
                    // Freed inside the timed part, so the reference pays for disposal too and no
                    // pass leaves 96 bitmaps behind.
                    DisposeBitmapData(decoded);
                }
            });
    }
    const double n = double(state.iterations());
    state.counters["open_ms"] = ours * 1000 / n;
    state.counters["decode_ms"] = reference * 1000 / n;
    // Both totals cover the same passes, so the count cancels out: 30 ms against 20 ms gives 1.5.
    state.counters["ratio"] = ours / reference;
    show.close();
}
BENCHMARK(BM_OpenAShowOf96Slides)->Unit(benchmark::kMillisecond);

} // namespace
