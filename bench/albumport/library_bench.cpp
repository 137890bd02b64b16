// The library readers and the folder indexer at the size of a large
// library. BM_ReadMusicLibrary: a generated library file of 20,000 songs
// and 60 playlists read into the reader's tree, beside libplist parsing the
// same file (the goal: "ratio" 1.5 or less). BM_RescanUnchanged: an
// unchanged rescan of a tree of 20,000 song files, beside a walk that
// only stats every file (the goal: "ratio" 2 or less).

#include "bench/BenchTiming.h"
#include "frameworks/albumport/LibraryIndex.h"
#include "frameworks/albumport/iTunesDataProvider.h"

#include "platform/core/PropertyList.h"
#include "platform/core/SafeFile.h"

#include <benchmark/benchmark.h>
#include <plist/plist.h>

#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using plat::Value;

constexpr int kSongs = 20000;

// Kept for the whole process (never destroyed), so the clean-up below
// may still read it.
fs::path scratch() {
    // mkdtemp replaces the XXXXXX in place, so it needs a writable string; the path is copied from
    // it before the string goes.
    static const fs::path* folder = [] {
        std::string pattern = (fs::temp_directory_path() / "daubery-libbench-XXXXXX").string();
        return new fs::path(::mkdtemp(pattern.data()));
    }();
    return *folder;
}

struct Cleanup {
    // Runs at normal process exit. The error_code overload reports failure without throwing, which
    // matters in a destructor. If no benchmark has called scratch() yet, the call here creates the
    // folder and then removes it.
    ~Cleanup() {
        std::error_code ignored;
        fs::remove_all(scratch(), ignored);
    }
} gCleanup;

// Writes the library file on the first call and returns the same path afterwards, so generating it
// is not repeated.
fs::path musicLibrary() {
    static const fs::path file = [] {
        auto tracks = Value::dictionary();
        auto master = Value::array();
        // Track IDs start at 1, and the same number as text is the song's key in the Tracks
        // dictionary. The playlists refer to songs by this ID.
        for (int i = 1; i <= kSongs; ++i) {
            auto song = Value::dictionary();
            song->set("Track ID", Value::integer(i));
            song->set("Name", Value::string("Song number " + std::to_string(i)));
            song->set("Artist", Value::string("Band " + std::to_string(i % 300)));
            song->set("Album", Value::string("Album " + std::to_string(i % 1500)));
            song->set("Total Time", Value::integer(120000 + i));
            song->set("Location",
                      Value::string("file:///home/child/Music/Band%20" + std::to_string(i % 300) +
                                    "/song" + std::to_string(i) + ".ogg"));
            song->set("File Size", Value::integer(3000000 + i));
            song->set("File Modified", Value::integer(1700000000000000000ll + i));
            tracks->set(std::to_string(i), song);
            auto item = Value::dictionary();
            item->set("Track ID", Value::integer(i));
            master->asArray()->push_back(item);
        }
        auto playlists = Value::array();
        // The master playlist lists all songs in ID order and has no parent.
        auto all = Value::dictionary();
        all->set("Name", Value::string("All my songs"));
        all->set("Master", Value::boolean(true));
        all->set("Playlist Persistent ID", Value::string("0000"));
        all->set("Playlist Items", master);
        playlists->asArray()->push_back(all);
        for (int p = 0; p < 60; ++p) {
            auto list = Value::dictionary();
            list->set("Name", Value::string("Playlist " + std::to_string(p)));
            list->set("Playlist Persistent ID", Value::string("P" + std::to_string(p)));
            // Playlists come in groups of six: the first is a folder and the next five name it as
            // their parent. For p = 8, 8 % 6 is 2, so the parent is P6. This gives 10 folders, P0
            // to P54, and 50 children.
            if (p % 6)
                list->set("Parent Persistent ID", Value::string("P" + std::to_string(p - p % 6)));
            else
                list->set("Folder", Value::boolean(true));
            auto items = Value::array();
            for (int i = 0; i < 300; ++i) {
                auto item = Value::dictionary();
                // Each list takes its own run of 300 IDs: list 1 has 301 to 600, and list 59 ends
                // at 18000. The remainder keeps IDs within 1 to kSongs should the counts change.
                item->set("Track ID", Value::integer(1 + (p * 300 + i) % kSongs));
                items->asArray()->push_back(item);
            }
            list->set("Playlist Items", items);
            playlists->asArray()->push_back(list);
        }
        auto library = Value::dictionary();
        library->set("Major Version", Value::integer(1));
        library->set("Music Folder", Value::string("file:///home/child/Music/"));
        library->set("Tracks", tracks);
        library->set("Playlists", playlists);
        const fs::path path = scratch() / "Music Library.xml";
        // XML is needed because the reference side parses the file with plist_from_xml.
        plat::writePropertyListFile(*library, plat::PropertyListFormat::XML, path);
        return path;
    }();
    return file;
}

void BM_ReadMusicLibrary(benchmark::State& state) {
    // The relocation finds the music folder missing and no default one.
    ::setenv("HOME", scratch().c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (scratch() / "cache").c_str(), 1);
    // Generates the file before the loop, so that work is not timed.
    const fs::path path = musicLibrary();
    CFURLRef url = plat::FileURL::fromPath(path.string());
    double ours = 0, reference = 0;
    long playlists = 0;
    for (auto _ : state) {
        bench::timeBoth(
            ours, reference,
            [&] {
                // The provider is destroyed at the end of this lambda, so freeing its tree is
                // timed, as plist_free is on the other side.
                auto provider = iTunesDataProvider::initWithLibraryFiles({url});
                playlists = provider->numberOfSubfolders();
                benchmark::DoNotOptimize(provider);
            },
            [&] {
                // The file is read again in each iteration, so the reference pays for reading as
                // well as parsing.
                std::vector<uint8_t> bytes;
                plat::readWholeFile(path, size_t{256} << 20, &bytes);
                plist_t root = nullptr;
                plist_from_xml(reinterpret_cast<const char*>(bytes.data()), uint32_t(bytes.size()),
                               &root);
                benchmark::DoNotOptimize(root);
                plist_free(root);
            });
    }
    // The top level should hold 11 entries: the master playlist and the 10 folders. The 50
    // children sit below their folders and are not counted. The value checked is that of the last
    // iteration.
    if (playlists != 11) state.SkipWithError("the library did not read");
    state.counters["ours_ms"] = ours * 1000 / double(state.iterations());
    state.counters["reference_ms"] = reference * 1000 / double(state.iterations());
    state.counters["ratio"] = reference > 0 ? ours / reference : 0;
}
BENCHMARK(BM_ReadMusicLibrary)->Unit(benchmark::kMillisecond)->Iterations(10);

fs::path songTree() {
    // Built once: 200 album folders with 100 empty files each, ten albums to a band, so f = 57
    // lands in "Band 5/Album 57". kSongs must stay a multiple of 200 or the division loses songs
    // and the count check fails.
    static const fs::path folder = [] {
        const fs::path top = scratch() / "Music";
        for (int f = 0; f < 200; ++f) {
            const fs::path sub =
                top / ("Band " + std::to_string(f / 10)) / ("Album " + std::to_string(f));
            fs::create_directories(sub);
            for (int i = 0; i < kSongs / 200; ++i)
                std::ofstream(sub / ("song" + std::to_string(i) + ".ogg"));
        }
        return top;
    }();
    return folder;
}

// Counts the entries below path that are not directories, recursing into those that are. A folder
// that cannot be opened counts as 0.
size_t statEveryFile(const std::string& path) {
    size_t files = 0;
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return 0;
    const int fd = ::dirfd(dir);
    std::vector<std::string> folders;
    while (dirent* entry = ::readdir(dir)) {
        // Skips hidden names and also "." and "..", which would otherwise make the recursion
        // follow the same folders again.
        if (entry->d_name[0] == '.') continue;
        struct stat st {};
        // Looking the name up relative to the open directory avoids building a full path for each
        // file. The flag 0 follows symbolic links.
        if (::fstatat(fd, entry->d_name, &st, 0) != 0) continue;
        if (S_ISDIR(st.st_mode))
            folders.push_back(path + "/" + entry->d_name);
        else
            ++files;
    }
    ::closedir(dir);
    // Subfolders are visited after the directory is closed, so only one is open at a time however
    // deep the tree is.
    for (const std::string& folder : folders)
        files += statEveryFile(folder);
    return files;
}

void BM_RescanUnchanged(benchmark::State& state) {
    const fs::path top = songTree();
    const fs::path index = scratch() / "cache/Index.xml";
    // The first scan, untimed, fills the index, so the timed scans find nothing changed. The index
    // lies outside the scanned folder and does not count as one of its files.
    LibraryIndex::scanFolder(LibraryIndex::Library::Music, top, index);
    double ours = 0, reference = 0;
    size_t probed = 0, seen = 0;
    for (auto _ : state) {
        bench::timeBoth(
            ours, reference,
            [&] {
                // Summed over all iterations, so one probed file in a single rescan is enough to
                // fail the check after the loop.
                probed += LibraryIndex::scanFolder(LibraryIndex::Library::Music, top, index).probed;
            },
            [&] { seen = statEveryFile(top.string()); });
    }
    // Both sides must have done the intended work: no file probed by the rescans, and all 20,000
    // found by the walk.
    if (probed != 0 || seen != size_t(kSongs)) state.SkipWithError("the rescan read files");
    state.counters["ours_ms"] = ours * 1000 / double(state.iterations());
    state.counters["reference_ms"] = reference * 1000 / double(state.iterations());
    state.counters["ratio"] = reference > 0 ? ours / reference : 0;
}
BENCHMARK(BM_RescanUnchanged)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
