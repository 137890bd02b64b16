// End-to-end driver of bringing media in, in the program itself under its
// own Xvfb, every sound going to WAV files (DAUBERY_AUDIO=wav:<folder>):
//
//   e2e_import_driver <bundle> <screenshot folder>
//
// 1. Add > A Picture... by mouse opens the open dialog with its preview
//    column; a photo written into the folder it shows is listed once the
//    kinds list is clicked, and a click on it shows it in the preview
//    (import_picture_preview.png), with its kind, size and dates.
// 2. "Make it fit the page" redraws the preview fitted
//    (import_picture_fit.png); Return brings the photo in, fitted and
//    centred in its edit frame, and a click beside the canvas puts it into
//    the picture (import_picture_placed.png).
// 3. Add > A Sound... opens the sounds' dialog; a click on a tune written
//    there plays it with the preview box on (import_sound_dialog.png: the
//    tune's kind, size and dates); Return puts the sound on the page,
//    which plays it again, and so does the easel's play button.
// 4. Add > A Movie... brings in an MPEG-4 movie written here (a square
//    crossing it), centred at its own size and playing
//    (import_movie_playing.png).
// A sound is found when its normalized cross-correlation with the mix is
// at least 0.9. Ctrl+Q and "Don't Save" end the program.

// The program's own headers come before X's, whose macros (Status) they
// would meet otherwise.
#include "platform/core/PropertyList.h"
#include "platform/display/png_frame.h"
#include "platform/movie/MovieFileWriter.h"

#include "app/tests/e2e_sound_match.h"
#include "app/tests/e2e_tool_steps.h"
#include "app/tests/e2e_menubar.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace e2e;
using namespace e2e::easel;
using namespace e2e::soundmatch;
namespace fs = std::filesystem;

constexpr int kAddMenu = 4;
// The open dialog: the first row of its files and a row's height; the
// first row of its kinds list.
constexpr int kFilesX = 330, kFilesY = 75, kRow = 16;
constexpr int kKindsX = 300, kKindsY = 286;
// The preview column, from the dialog's custom area: the picture's area,
// the box that shows it and the second placement button (fit).
constexpr int kPreviewLeft = 134, kPreviewTop = 334, kPreviewWidth = 156, kPreviewHeight = 120;
constexpr int kFitX = 380, kFitY = 427;
// The easel's play button, right of the canvas.
constexpr int kPlayX = 763, kPlayY = 217;
constexpr auto kWait = std::chrono::seconds(20);

// The photo: orange with a blue band across its middle.
constexpr uint32_t kOrange = 0xF07828, kBlue = 0x2850C8;
constexpr int kPhotoWidth = 400, kPhotoHeight = 300;
// The movie brought in.
constexpr int kMovieWidth = 160, kMovieHeight = 120;

// An MPEG-4 movie of 160 x 120: a red square crossing a yellow
// ground in twelve steps over three seconds.
bool writeMovie(const fs::path& path) {
    plat::MovieFileSettings settings;
    settings.width = kMovieWidth;
    settings.height = kMovieHeight;
    settings.form = plat::MovieFileForm::mp4;
    std::unique_ptr<plat::MovieFileWriter> writer;
    if (plat::MovieFileWriter::create(path.string(), settings, &writer) != plat::kStatusOK)
        return false;
    plat::SurfaceRef picture = plat::Surface::create(kMovieWidth, kMovieHeight, 32);
    if (!picture) return false;
    constexpr int kSteps = 12, kSide = 40;
    for (int step = 0; step < kSteps; ++step) {
        const int left = step * (kMovieWidth - kSide) / (kSteps - 1);
        for (int y = 0; y < kMovieHeight; ++y)
            for (int x = 0; x < kMovieWidth; ++x) {
                const bool square = x >= left && x < left + kSide && y >= 40 && y < 40 + kSide;
                picture->setPixel(x, y, square ? 0xFFE02020u : 0xFFF0E060u);
            }
        if (writer->addPicture(*picture, step * 150, 150) != plat::kStatusOK) return false;
    }
    return writer->finish({}) == plat::kStatusOK;
}

std::string lower(std::string s) {
    for (char& c : s)
        c = char(std::tolower(uint8_t(c)));
    return s;
}

// The row (from 0) the dialog lists a file on: folders first, then the
// files of the endings listed, each by name without regard to case.
int rowOf(const fs::path& folder, const std::string& name, const std::vector<std::string>& endings) {
    std::vector<std::string> folders, files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        const std::string n = e.path().filename().string();
        if (n.empty() || n[0] == '.') continue;
        if (e.is_directory(ec)) {
            folders.push_back(lower(n));
        } else if (std::find(endings.begin(), endings.end(), lower(e.path().extension().string())) !=
                   endings.end()) {
            files.push_back(lower(n));
        }
    }
    std::sort(files.begin(), files.end());
    const auto at = std::find(files.begin(), files.end(), lower(name));
    return at == files.end() ? -1 : int(folders.size() + size_t(at - files.begin()));
}

bool writePhoto(const fs::path& path) {
    Pixels p(size_t(kPhotoWidth * kPhotoHeight), kOrange);
    for (int y = kPhotoHeight * 2 / 5; y < kPhotoHeight * 3 / 5; ++y)
        for (int x = 0; x < kPhotoWidth; ++x)
            p[size_t(y * kPhotoWidth + x)] = kBlue;
    return savePixels(p, {0, 0, kPhotoWidth, kPhotoHeight}, path);
}

// A little tune of three notes, 16-bit stereo at the hub's rate.
std::vector<float> tune() {
    std::vector<float> out;
    const double notes[] = {523.25, 659.25, 783.99, 1046.5};
    for (double f : notes)
        for (int i = 0; i < kRate / 4; ++i) {
            const double t = double(i) / kRate;
            const double envelope = std::min(1.0, i / 400.0) * std::exp(-3.0 * t);
            out.push_back(float(0.5 * envelope * std::sin(2 * M_PI * f * t)));
        }
    return out;
}

bool writeWav(const fs::path& path, const std::vector<float>& mono) {
    std::ofstream out(path, std::ios::binary);
    const auto word = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.put(char((v >> (8 * i)) & 0xFF));
    };
    const uint32_t data = uint32_t(mono.size() * 4);
    out.write("RIFF", 4);
    word(36 + data, 4);
    out.write("WAVEfmt ", 8);
    word(16, 4), word(1, 2), word(2, 2), word(kRate, 4), word(kRate * 4, 4), word(4, 2),
        word(16, 2);
    out.write("data", 4);
    word(data, 4);
    for (float s : mono) {
        const auto v = uint16_t(int16_t(std::lround(s * 32767)));
        word(v, 2), word(v, 2);
    }
    return bool(out);
}

// The folder the open dialog just opened on, from the log.
fs::path dialogFolder(Child& program, std::string& log, const std::string& kind, size_t from) {
    const std::string line = readLine(program.out, "import: dialog " + kind + " in ", log,
                                      Clock::now() + kWait, from);
    const size_t at = line.find(" in ");
    return at == std::string::npos ? fs::path() : fs::path(line.substr(at + 4));
}

size_t countOf(const Pixels& p, uint32_t colour) {
    return size_t(std::count(p.begin(), p.end(), colour));
}

int run(Display* dpy, const std::string& displayName, const fs::path& bundle,
        const fs::path& shots, const fs::path& home) {
    fs::create_directories(shots);
    const fs::path sink = home / "sink";
    fs::create_directories(sink);
    const fs::path mix = sink / "stream-1.wav";
    Sound melody{"the tune", {tune()}};

    CanvasSession r;
    if (!r.open(dpy, displayName, (bundle / "Contents/MacOS/daubery").string(), home, shots,
                "import", {"DAUBERY_AUDIO=wav:" + sink.string()}))
        return 1;
    r.rest();

    // 1. The picture dialog, the photo written where it opens.
    size_t from = r.log.size();
    if (!chooseFromMenu(dpy, r.window, r.program, r.log, kAddMenu, 0, 0, "111")) return 1;
    const fs::path pictures = dialogFolder(r.program, r.log, "111", from);
    if (pictures.empty()) return fail("the picture dialog did not say where it opened", r.log);
    const std::string photo = "A Sunny Day.png";
    if (!writePhoto(pictures / photo)) return fail("the photo cannot be written", r.log);
    // A click on the kinds list lists the folder again.
    moveTo(dpy, r.window, kKindsX, kKindsY);
    click(dpy);
    const int photoRow = rowOf(pictures, photo, {".png", ".jpg", ".jpeg", ".bmp", ".gif", ".tif",
                                                 ".tiff"});
    if (photoRow < 0) return fail("the photo is not in its folder", r.log);
    awaitDoubleClickTimePassed();
    moveTo(dpy, r.window, kFilesX, kFilesY + photoRow * kRow);
    click(dpy);
    // The preview shows the photo at the canvas's scale: orange above and
    // below its blue band.
    const auto previewed = [&](const Pixels& p) {
        return countOf(p, kOrange) > 1500 && countOf(p, kBlue) > 500;
    };
    const bool shown = awaitArea(dpy, r.window, kPreviewLeft, kPreviewTop, kPreviewWidth,
                                 kPreviewHeight, previewed, Clock::now() + kWait);
    saveSettledWindowPNG(dpy, r.window, (shots / "import_picture_preview.png").string());
    if (!shown) return fail("the selected photo is not shown in the preview", r.log);
    const Pixels atOwnScale = windowRGB(dpy, r.window, kPreviewLeft, kPreviewTop, kPreviewWidth,
                                        kPreviewHeight);

    // 2. Fitted: the preview grows to the canvas's width.
    moveTo(dpy, r.window, kFitX, kFitY);
    click(dpy);
    const bool fitted = awaitArea(
        dpy, r.window, kPreviewLeft, kPreviewTop, kPreviewWidth, kPreviewHeight,
        [&](const Pixels& p) { return countOf(p, kOrange) > countOf(atOwnScale, kOrange) * 3 / 2; },
        Clock::now() + kWait);
    saveSettledWindowPNG(dpy, r.window, (shots / "import_picture_fit.png").string());
    if (!fitted) return fail("the fit button did not fit the preview", r.log);
    from = r.log.size();
    tap(dpy, keycodeNamed(dpy, "Return"));
    if (readLine(r.program.out, "import: chose ", r.log, Clock::now() + kWait, from)
            .find("(placement 6)") == std::string::npos)
        return fail("the photo was not chosen to fit", r.log);
    r.rest();
    const int midX = r.canvas.left + r.canvas.width / 2, midY = r.canvas.top + r.canvas.height / 2;
    const auto cameIn = [&](const Pixels& p) {
        const uint32_t mid =
            p[size_t((midY - r.canvas.top) * r.canvas.width + (midX - r.canvas.left))];
        // Fitted to the canvas: far more of it than its own size would show.
        return mid == kBlue && countOf(p, kOrange) > size_t(kPhotoWidth * kPhotoHeight);
    };
    awaitArea(dpy, r.window, r.canvas.left, r.canvas.top, r.canvas.width, r.canvas.height,
              cameIn, Clock::now() + kWait);
    from = r.log.size();
    click(dpy);
    if (readLine(r.program.out, "canvas: placing ends (committed)", r.log, Clock::now() + kWait,
                 from)
            .empty())
        return fail("a click beside the canvas did not put the photo down", r.log);
    const Pixels placed = settled(dpy, r.window, r.canvas, Clock::now() + kWait);
    savePixels(placed, r.canvas, shots / "import_picture_placed.png");
    if (!cameIn(placed)) return fail("the photo is not on the canvas, fitted", r.log);

    // 3. The sounds' dialog plays the selected tune; Open puts it on the
    // page, which plays it.
    from = r.log.size();
    if (!chooseFromMenu(dpy, r.window, r.program, r.log, kAddMenu, 2, 0, "112")) return 1;
    const fs::path sounds = dialogFolder(r.program, r.log, "112", from);
    if (sounds.empty()) return fail("the sound dialog did not say where it opened", r.log);
    const std::string song = "A Tune.wav";
    if (!writeWav(sounds / song, melody.parts[0])) return fail("the tune cannot be written", r.log);
    moveTo(dpy, r.window, kKindsX, kKindsY);
    click(dpy);
    const int songRow = rowOf(sounds, song, {".wav", ".aif", ".aiff", ".aifc", ".au", ".mp3",
                                             ".snd", ".m4a", ".m4b", ".m4p", ".cdda", ".ulw"});
    if (songRow < 0) return fail("the tune is not in its folder", r.log);
    const size_t beforePreview = mixFrames(mix);
    awaitDoubleClickTimePassed();
    moveTo(dpy, r.window, kFilesX, kFilesY + songRow * kRow);
    click(dpy);
    std::string report;
    const bool previewPlayed =
        awaitSounds(sink, {melody}, report, Clock::now() + kWait, beforePreview);
    saveSettledWindowPNG(dpy, r.window, (shots / "import_sound_dialog.png").string());
    if (!previewPlayed) return fail("the selected tune did not play: " + report, r.log);
    const std::string previewReport = report;
    const size_t beforeOpen = mixFrames(mix);
    from = r.log.size();
    tap(dpy, keycodeNamed(dpy, "Return"));
    if (readLine(r.program.out, "import: a sound on the page (0)", r.log, Clock::now() + kWait,
                 from)
            .empty())
        return fail("Open did not put the tune on the page", r.log);
    r.rest();
    if (!awaitSounds(sink, {melody}, report, Clock::now() + kWait, beforeOpen))
        return fail("the page's new sound did not play: " + report, r.log);
    saveSettledWindowPNG(dpy, r.window, (shots / "import_sound_placed.png").string());
    // The easel's play button plays the page's sound once more.
    const size_t beforePlay = mixFrames(mix);
    awaitDoubleClickTimePassed();
    moveTo(dpy, r.window, kPlayX, kPlayY);
    click(dpy);
    r.rest();
    if (!awaitSounds(sink, {melody}, report, Clock::now() + kWait, beforePlay))
        return fail("the play button did not play the page's new sound: " + report, r.log);

    // 4. An MPEG-4 movie, a square crossing it,
    // put where the movies' panel may open.
    const std::string film = "A Square.mp4";
    for (const fs::path& folder : {pictures, sounds})
        if (!writeMovie(folder / film))
            return fail("the MPEG-4 movie cannot be written", r.log);
    from = r.log.size();
    if (!chooseFromMenu(dpy, r.window, r.program, r.log, kAddMenu, 4, 0, "113")) return 1;
    const fs::path movies = dialogFolder(r.program, r.log, "113", from);
    const int filmRow = rowOf(movies, film, {".mov", ".mpeg", ".mpg", ".mp4", ".m4v"});
    if (filmRow < 0) return fail("the movies' panel opened where no movie was put", r.log);
    awaitDoubleClickTimePassed();
    moveTo(dpy, r.window, kFilesX, kFilesY + filmRow * kRow);
    from = r.log.size();
    click(dpy);
    click(dpy);
    const std::string line =
        readLine(r.program.out, "import: a movie at ", r.log, Clock::now() + kWait, from);
    int m[5] = {};
    if (std::sscanf(line.c_str() + line.find("import: a movie at "),
                    "import: a movie at %d %d %d %d (%d)", &m[0], &m[1], &m[2], &m[3],
                    &m[4]) != 5 ||
        m[4] != 0)
        return fail("the movie did not come onto the page: " + line, r.log);
    // Centred on the canvas at its own size.
    const int w = m[2] - m[0], h = m[3] - m[1];
    if (w != kMovieWidth || h != kMovieHeight ||
        std::abs(m[0] - (r.canvas.left + (r.canvas.width - w) / 2)) > 1 ||
        std::abs(m[1] - (r.canvas.top + (r.canvas.height - h) / 2)) > 1)
        return fail("the movie is not in the middle at its own size: " + line, r.log);
    r.rest();
    // It plays: what it shows changes.
    const Area shownMovie{m[0], m[1], w, h};
    const Pixels first = settled(dpy, r.window, shownMovie, Clock::now() + kWait);
    if (!r.changes(shownMovie, first, "the placed movie does not play")) return 1;
    saveWindowPNG(dpy, r.window, (shots / "import_movie_playing.png").string());

    // 5. No photo library panel is installed: Add > A Photo from the Photo
    // Library... tells the child so, and OK goes back to the picture.
    from = r.log.size();
    if (!chooseFromMenu(dpy, r.window, r.program, r.log, kAddMenu, 6, 1, "122")) return 1;
    int okX = 0, okY = 0;
    std::string labels;
    if (!findAlertButton(r.program, r.log, "OK", okX, okY, labels, Clock::now() + kWait, from))
        return fail("the photo library's entry said nothing (buttons: " + labels + ")", r.log);
    saveSettledWindowPNG(dpy, r.window, (shots / "import_photo_library.png").string());
    moveTo(dpy, r.window, okX, okY);
    click(dpy);
    r.rest();

    if (!quitAnswering(dpy, r.window, r.program, r.log, "Don't Save")) return 1;
    std::printf("e2e: a photo previewed, fitted and placed through Add > A Picture, and a tune "
                "previewed (%s) and put on the page (%s) through Add > A Sound\n",
                previewReport.c_str(), report.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return driverMain(argc, argv, "import", "<bundle> <screenshot folder>",
                      [](Display* dpy, const std::string& displayName, char** args,
                         const fs::path& home) {
                          return run(dpy, displayName, args[0], args[1], home);
                      });
}
