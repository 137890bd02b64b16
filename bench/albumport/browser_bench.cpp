// A table of 20,000 songs, the size of a large music library, in the list
// browser through its wrapper. BM_ReloadAndSort: the wrapper reloads the
// table and it is sorted by name through ItemComparison, beside std::sort
// of a copy of the same names in each iteration; "ratio" = ours /
// reference (the goal: 3 or less). BM_DrawScreen: one screen of rows (four
// columns) drawn into the window, beside cairo drawing the same texts onto
// an image; "frame" = our time over a 60 Hz frame (the goal: 0.25 or
// less) and "ratio" = ours / reference.

#include "bench/BenchTiming.h"
#include "frameworks/albumport/XApp.h"
#include "frameworks/albumport/XDataBrowser.h"
#include "frameworks/albumport/XWindow.h"

#include "platform/core/runloop/RunLoop.h"
#include "platform/hitoolbox/DataBrowser.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/WindowServer.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kSongs = 20000;
constexpr DataBrowserPropertyID kName = plat::osType("name"), kArtist = plat::osType("arts"),
                                kTime = plat::osType("time"), kAlbum = plat::osType("albm");
constexpr int kWidth = 480, kHeight = 400;

// A leaf of the tree: it reports no subitems, so the browser has nothing below a song to ask for.
struct Song : XDataBrowser::Item {
    std::string name, artist, album, time;
    int GetNumberOfSubitems() override { return 0; }
    Item* GetSubitemAtIndex(int) override { return nullptr; }
};

// The root item, which owns the songs. Each song is allocated on its own, so its address holds
// while the vector grows; the index is not checked and must lie in 0 to size - 1.
struct Library : XDataBrowser::Item {
    std::vector<std::unique_ptr<Song>> songs;
    int GetNumberOfSubitems() override { return int(songs.size()); }
    Item* GetSubitemAtIndex(int i) override { return songs[size_t(i)].get(); }
};

// Makes a capitalised word of two to four syllables, so 4 to 8 letters, advancing the caller's
// generator.
std::string word(std::mt19937& random) {
    static const char* const syllables[] = {"ra", "mo", "ki", "lu", "pa", "ne", "so", "ti",
                                            "ba", "do", "fe", "gu", "ha", "jo", "wi", "ze"};
    std::string w;
    const int n = 2 + int(random() % 3);
    for (int i = 0; i < n; ++i)
        w += syllables[random() % 16];
    // Works because the syllables are all lower-case ASCII: 'r' - 'a' + 'A' gives 'R'.
    w[0] = char(w[0] - 'a' + 'A');
    return w;
}

std::unique_ptr<Library> library() {
    // The fixed seed makes the same build produce the same library on each run, so timings stay
    // comparable.
    std::mt19937 random(7);
    auto lib = std::make_unique<Library>();
    for (int i = 0; i < kSongs; ++i) {
        auto s = std::make_unique<Song>();
        s->name = word(random) + " " + word(random);
        s->artist = word(random);
        s->album = word(random) + " " + word(random);
        // Seconds run from 10 to 59, so they have two digits without padding, as in "3:10".
        s->time = std::to_string(1 + random() % 6) + ":" + std::to_string(10 + random() % 50);
        lib->songs.push_back(std::move(s));
    }
    return lib;
}

// The cast is unchecked: the id must belong to a song, not to the library root, which is also an
// Item.
Song* songOf(DataBrowserItemID id) { return static_cast<Song*>(XDataBrowser::ItemIDToItem(id)); }

class SongTable final : public XDataBrowser {
  public:
    // The signature and ID must match those in the description that Stage writes, or the control
    // is not the one described there. PostConstructor is called from this body because virtual
    // calls made during the base constructor would not reach the overrides below; lib_ is already
    // set by then.
    SongTable(XWindow* window, Library* lib) : XDataBrowser(window, plat::osType("BWSR"), 1), lib_(lib) {
        PostConstructor();
    }
    void ConfigureUI() override {
        ControlRef c = MacControl();
        // The four widths add up to 450, which fits the 480 of the control. The reference drawing
        // derives its text positions from them.
        plat::addDataBrowserListViewColumn(c, {kName, plat::DataBrowserColumnType::Text, "Name", 160});
        plat::addDataBrowserListViewColumn(c, {kArtist, plat::DataBrowserColumnType::Text, "Artist", 100});
        plat::addDataBrowserListViewColumn(c, {kAlbum, plat::DataBrowserColumnType::Text, "Album", 140});
        plat::addDataBrowserListViewColumn(c, {kTime, plat::DataBrowserColumnType::Text, "Time", 50});
    }
    Item* GetRootItem() override { return lib_; }
    OSStatus GetSetItemData(DataBrowserItemID id, DataBrowserPropertyID property,
                            DataBrowserItemDataRef data, bool setValue) override {
        // Only reads of a song are answered here. The root's id has to be kept away from songOf,
        // and writes, unknown properties and the root go to the base class.
        if (!setValue && id != ItemToItemID(lib_)) {
            const Song* s = songOf(id);
            if (property == kName) return plat::setDataBrowserItemDataText(data, s->name);
            if (property == kArtist) return plat::setDataBrowserItemDataText(data, s->artist);
            if (property == kAlbum) return plat::setDataBrowserItemDataText(data, s->album);
            if (property == kTime) return plat::setDataBrowserItemDataText(data, s->time);
        }
        return XDataBrowser::GetSetItemData(id, property, data, setValue);
    }
    // Ignores the property and always compares names with a strict less-than. That is the ordering
    // std::sort uses on the reference strings, so both sides do the same kind of comparison.
    bool ItemComparison(DataBrowserItemID a, DataBrowserItemID b, DataBrowserPropertyID) override {
        return songOf(a)->name < songOf(b)->name;
    }

  private:
    // Not owned. The benchmarks declare the Stage before the table, so the library is destroyed
    // after it.
    Library* lib_;
};

// A window with the table, from an interface description written here.
struct Stage {
    Stage() {
        ::setenv("DAUBERY_TESTING", "1", 1); // the build tree's fonts
        // The run loop, events, window server and control class are set up before the window,
        // which is built on them.
        plat::RunLoop::resetMain(std::make_shared<plat::VirtualClock>());
        plat::resetEvents();
        plat::resetWindowServer(kWidth + 20, kHeight + 20);
        plat::registerDataBrowserClass();
        // The process id keeps two benchmark processes running at once from writing the same file.
        const std::filesystem::path file =
            std::filesystem::temp_directory_path() / ("daubery-browser-bench-" + std::to_string(::getpid()) + ".plist");
        // The temporary stream is destroyed at the end of this statement, so the text is flushed
        // and closed before the file is opened below. Bounds hold edges rather than sizes: the
        // control's 10, 10, 490, 410 leave a margin of 10 inside the 500 by 420 window.
        std::ofstream(file) << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Windows</key><dict>"
                               "<key>Bench</key><dict><key>Class</key><string>plain</string>"
                               "<key>Bounds</key><array><integer>0</integer><integer>0</integer><integer>"
                            << kWidth + 20 << "</integer><integer>" << kHeight + 20
                            << "</integer></array><key>Controls</key><array><dict>"
                               "<key>Class</key><string>com.daubery.toolbox.DataBrowser</string>"
                               "<key>Signature</key><string>BWSR</string><key>ID</key><integer>1</integer>"
                               "<key>Bounds</key><array><integer>10</integer><integer>10</integer><integer>"
                            << 10 + kWidth << "</integer><integer>" << 10 + kHeight
                            << "</integer></array></dict></array></dict></dict></dict></plist>";
        plat::InterfaceFile::open(file, nib);
        std::filesystem::remove(file);
        window = std::make_unique<XWindow>(nullptr, nib.get(), "Bench");
        plat::windowServer().show(window->MacWindow());
        lib = library();
    }
    // Members are destroyed in reverse order, so the window goes before the interface file it was
    // made from.
    std::unique_ptr<plat::InterfaceFile> nib;
    std::unique_ptr<XWindow> window;
    std::unique_ptr<Library> lib;
};

void BM_ReloadAndSort(benchmark::State& state) {
    Stage stage;
    SongTable table(stage.window.get(), stage.lib.get());
    // Set before the loop, so that the timed reload already has a sort property.
    table.SetSortProperty(kName);
    // The names are gathered outside the timed part, in the library's unsorted order.
    std::vector<std::string> names;
    for (const auto& s : stage.lib->songs)
        names.push_back(s->name);
    double ours = 0, reference = 0;
    for (auto _ : state) {
        bench::timeBoth(
            ours, reference,
            [&] {
                table.ReloadData();
                benchmark::DoNotOptimize(plat::getDataBrowserRowCount(table.MacControl()));
            },
            [&] {
                // A fresh copy gives std::sort unsorted input in each iteration; sorting names
                // itself would leave later iterations with sorted data. The cost of copying counts
                // towards the reference.
                std::vector<std::string> copy = names;
                std::sort(copy.begin(), copy.end());
                benchmark::DoNotOptimize(copy.data());
            });
    }
    // The totals are seconds over all iterations: 0.5 s in 10 iterations gives 50 ms.
    state.counters["ours_ms"] = ours * 1000 / double(state.iterations());
    state.counters["reference_ms"] = reference * 1000 / double(state.iterations());
    state.counters["ratio"] = reference > 0 ? ours / reference : 0;
}
// The time the library itself reports covers both sides together, so the counters are what tells
// them apart.
BENCHMARK(BM_ReloadAndSort)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DrawScreen(benchmark::State& state) {
    Stage stage;
    SongTable table(stage.window.get(), stage.lib.get());
    table.SetSortProperty(kName);
    table.ReloadData();
    ControlRef c = table.MacControl();
    // With rows 18 pixels high, this offset of 90000 brings row 5000 to the top, away from the
    // start of the list.
    plat::setDataBrowserScrollPosition(c, 18 * 5000, 0);
    uint16_t rowHeight = 18;
    plat::getDataBrowserTableViewRowHeight(c, &rowHeight);
    // The division drops a partly visible last row and the + 1 brings it back: 380 pixels at 18
    // each give 21 + 1 = 22 rows.
    const int rows = plat::dataBrowserRowsRect(c).height() / rowHeight + 1;
    // The same texts as the rows on screen.
    std::vector<const Song*> shown;
    for (int r = 0; r < rows; ++r) {
        DataBrowserItemID id = 0;
        // Rows count from 5000 to match the scroll offset. A row without an id is left out, so
        // shown can be shorter than rows.
        if (plat::getDataBrowserTableViewItemID(c, uint32_t(5000 + r), &id) == noErr) shown.push_back(songOf(id));
    }
    // The image has the size of the control, so both sides fill a similar area.
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cr = cairo_create(image);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 12);
    double ours = 0, reference = 0;
    for (auto _ : state) {
        bench::timeBoth(
            ours, reference, [&] { plat::drawCustomControl(c); },
            [&] {
                cairo_set_source_rgb(cr, 1, 1, 1);
                cairo_paint(cr);
                cairo_set_source_rgb(cr, 0.16, 0.17, 0.25);
                // Cairo places text by its baseline, so 14 puts the first line inside the first
                // row; later lines follow by the row height.
                double y = 14;
                for (const Song* s : shown) {
                    // Column starts plus an inset of 4: 160 + 4 = 164, 260 + 4 = 264, 400 + 4 =
                    // 404.
                    const double xs[] = {4, 164, 264, 404};
                    const std::string* texts[] = {&s->name, &s->artist, &s->album, &s->time};
                    for (int i = 0; i < 4; ++i) {
                        cairo_move_to(cr, xs[i], y);
                        cairo_show_text(cr, texts[i]->c_str());
                    }
                    y += rowHeight;
                }
                // Flushing inside the timed part makes cairo finish pending drawing there, so its
                // cost is counted.
                cairo_surface_flush(image);
            });
    }
    cairo_destroy(cr);
    cairo_surface_destroy(image);
    const double perDraw = ours / double(state.iterations());
    state.counters["ours_ms"] = perDraw * 1000;
    state.counters["reference_ms"] = reference * 1000 / double(state.iterations());
    // Seconds per draw times 60 is the share of one frame: 0.004 s gives 0.24.
    state.counters["frame"] = perDraw * 60.0;
    state.counters["ratio"] = reference > 0 ? ours / reference : 0;
}
BENCHMARK(BM_DrawScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
