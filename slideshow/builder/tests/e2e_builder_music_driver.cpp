// End-to-end driver of the slide-show builder's background music, in the
// program itself under its own Xvfb:
//
//   e2e_builder_music_driver <bundle> <screenshot folder>
//
// HOME's Music folder holds one tagged song, "Happy Tune" by Daubery Band.
// 1. The child opens the builder from the easel's slide-show button: the
//    plate under the rug says "No Sound" (builder_music_none.png).
// 2. Slide Show > Background Music… shows the music panel
//    (builder_music_panel.png); a click on the band picks the song and
//    "Use this song!" takes it: the plate names "Happy Tune"
//    (builder_music_chosen.png).
// 3. Ctrl+S saves the show under the name the save dialog proposes: the
//    project file holds the song as its background sound, the whole song,
//    looped.
// 4. The crossed-out note beside the plate takes the music away: the plate
//    says "No Sound" again (builder_music_removed.png); Ctrl+S, and the
//    project holds no background sound. The music button opens the panel
//    too; Cancel changes nothing.
// 5. The first card chosen, Add > A Picture… opens the import dialog; a
//    photo picked there becomes slide 1, kept as a picture of its name in
//    the pictures folder, its thumbnail in the card
//    (builder_music_photo.png).
// Ctrl+Q and QUIT (or Don't Save) end the program.

// The program's own headers come before X's, whose macros (Status) they
// would meet otherwise.
#include "platform/core/Status.h"
#include "platform/display/png_frame.h"
#include "platform/gfx/Surface.h"
#include "platform/image/JpegDecoder.h"

#include "app/tests/e2e_menubar.h"
#include "app/tests/e2e_tool_steps.h"
#include "slideshow/player/tests/e2e_show_steps.h"

#include <sndfile.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace e2e;
using namespace e2e::easel;
namespace fs = std::filesystem;

constexpr auto kWait = std::chrono::seconds(30);
constexpr int kSlideShowMenu = 6;
// Slide Show > Background Music…: the sixth item, one separator above.
constexpr int kBackgroundMusicRow = 5;
// The plate under the rug naming the sound, and the two buttons beside it.
const Area kPlate{200, 474, 260, 22};
constexpr int kMusicButtonX = 482, kMusicButtonY = 485;
constexpr int kNoMusicButtonX = 522, kNoMusicButtonY = 485;
// The music panel's place, its artist list's second row (the band, after
// "All"), its Cancel and its OK button ("Use this song!"), in the window.
constexpr int kPanelLeft = 40, kPanelTop = 64;
const Area kPanel{kPanelLeft, kPanelTop, 760, 520};
constexpr int kBandX = kPanelLeft + 300, kBandY = kPanelTop + 40 + 17 + 18 + 9;
constexpr int kCancelX = kPanelLeft + 553, kOkX = kPanelLeft + 683, kButtonsY = kPanelTop + 495;
// Where the pointer rests, away from every button.
constexpr int kRestX = 620, kRestY = 540;
// The strip, its first card; the Add menu; the import dialog's kinds list
// (a click lists the folder again), its first file row and a row's height.
const Area kStrip{40, 30, 520, 304};
constexpr int kFirstCardX = 100, kFirstCardY = 70;
constexpr int kAddMenu = 4;
constexpr int kKindsX = 300, kKindsY = 286;
constexpr int kFilesX = 330, kFilesY = 75, kRow = 16;

// A short square wave, tagged.
bool writeSong(const fs::path& path) {
    fs::create_directories(path.parent_path());
    SF_INFO info{};
    info.samplerate = 22050;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) return false;
    sf_set_string(file, SF_STR_TITLE, "Happy Tune");
    sf_set_string(file, SF_STR_ARTIST, "Daubery Band");
    sf_set_string(file, SF_STR_ALBUM, "Songs");
    std::vector<float> samples(22050 * 2);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = (i / 40) % 2 ? 0.3f : -0.3f;
    const bool ok = sf_writef_float(file, samples.data(), sf_count_t(samples.size())) ==
                    sf_count_t(samples.size());
    sf_close(file);
    return ok;
}

// A JPEG photo, orange with a blue band across its middle.
bool writePhoto(const fs::path& path) {
    plat::SurfaceRef photo = plat::Surface::create(200, 150, 32);
    if (!photo) return false;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x)
            photo->setPixel(x, y, photo->valueOf(y >= 60 && y < 90 ? plat::RGB{0x28, 0x50, 0xC8}
                                                                   : plat::RGB{0xF0, 0x78, 0x28}));
    std::vector<uint8_t> bytes;
    if (plat::encodeJpeg(*photo, 90, &bytes) != plat::kStatusOK) return false;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

bool waitFor(Child& program, std::string& log, const std::string& line, size_t from) {
    if (readLine(program.out, line, log, Clock::now() + kWait, from).empty())
        return fail("no \"" + line + "\" from the program", log), false;
    return true;
}

// Ctrl+S, the save dialog's proposed name taken by Return when it asks;
// the project's text afterwards, empty (reported) when nothing was saved.
std::string saveShow(Display* dpy, Window window, Child& program, std::string& log, bool dialog) {
    const size_t from = log.size();
    chord(dpy, "s");
    if (dialog) {
        if (!waitFor(program, log, "builder: save dialog for ", from)) return {};
        // The dialog's name field takes the Return once the dialog is drawn.
        awaitSettled(dpy, window, Clock::now() + kWait);
        tap(dpy, keycodeNamed(dpy, "Return"));
    }
    const std::string saved = readLine(program.out, "builder: saved ", log, Clock::now() + kWait, from);
    if (saved.empty()) return fail("Ctrl+S did not save the show", log), std::string();
    const size_t at = saved.find("builder: saved ") + std::string("builder: saved ").size();
    const std::string text = e2e::show::readText(saved.substr(at, saved.find(" with ") - at));
    if (text.empty()) fail("the saved project cannot be read: " + saved, log);
    return text;
}

int run(Display* dpy, const std::string& displayName, const fs::path& bundle, const fs::path& shots,
        const fs::path& home) {
    fs::create_directories(shots);
    const fs::path song = home / "Music/Daubery Band/Happy Tune.wav";
    if (!writeSong(song)) return fail("the song was not written");
    CanvasSession r;
    if (!r.open(dpy, displayName, (bundle / "Contents/MacOS/daubery").string(), home, shots,
                "builder_music"))
        return 1;
    Display* const d = dpy;
    const Window w = r.window;

    // 1. The builder, without a sound.
    const std::string opened = e2e::show::openBuilder(d, w, r.program, r.log);
    if (opened.find("with 0 slides") == std::string::npos)
        return fail("the builder did not start a new show: " + opened, r.log);
    moveTo(d, w, kRestX, kRestY);
    const Pixels none = settled(d, w, kPlate, Clock::now() + kWait);
    saveSettledWindowPNG(d, w, (shots / "builder_music_none.png").string());

    // 2. Background Music…: the panel, the band's song, "Use this song!".
    size_t from = r.log.size();
    if (!chooseFromMenuLive(d, w, r.program, r.log, kSlideShowMenu, kBackgroundMusicRow, 1, "217"))
        return 1;
    if (!waitFor(r.program, r.log, "builder: music panel", from)) return 1;
    if (!waitFor(r.program, r.log, "tunepane: shown with", from)) return 1;
    settled(d, w, kPanel, Clock::now() + kWait);
    saveSettledWindowPNG(d, w, (shots / "builder_music_panel.png").string());
    from = r.log.size();
    moveTo(d, w, kBandX, kBandY);
    click(d);
    if (!waitFor(r.program, r.log, "tunepane: song 0 " + song.string(), from)) return 1;
    from = r.log.size();
    moveTo(d, w, kOkX, kButtonsY);
    click(d);
    if (!waitFor(r.program, r.log,
                 "builder: background sound " + song.string() + " from 0.000 to 1.000", from))
        return 1;
    const std::string taken = readLine(r.program.out, "builder: background sound ", r.log,
                                       Clock::now() + kWait, from);
    if (taken.find("looped 1 (\"Happy Tune\")") == std::string::npos)
        return fail("the song was not taken looped under its name: " + taken, r.log);
    moveTo(d, w, kRestX, kRestY);
    if (!awaitChange(d, w, kPlate, none, Clock::now() + kWait))
        return fail("the plate did not change for the song", r.log);
    const Pixels named = settled(d, w, kPlate, Clock::now() + kWait);
    saveSettledWindowPNG(d, w, (shots / "builder_music_chosen.png").string());

    // 3. Saved: the project names the song, the whole of it, looped.
    std::string project = saveShow(d, w, r.program, r.log, true);
    if (project.empty()) return 1;
    const std::string entry = "BGSound1=" + song.string() + ",0.00,1.00,1,";
    if (project.find(entry) == std::string::npos)
        return fail("the project does not hold \"" + entry + "\":\n" + project, r.log);

    // 4. The crossed-out note: "No Sound" again, and saved without it.
    from = r.log.size();
    moveTo(d, w, kNoMusicButtonX, kNoMusicButtonY);
    click(d);
    if (!waitFor(r.program, r.log, "builder: background sound removed (\"No Sound\")", from)) return 1;
    moveTo(d, w, kRestX, kRestY);
    if (!awaitPicture(d, w, kPlate, none, Clock::now() + kWait))
        return fail("the plate does not say \"No Sound\" again\n" +
                        difference(shotOf(d, w, kPlate), none, kPlate),
                    r.log);
    saveSettledWindowPNG(d, w, (shots / "builder_music_removed.png").string());
    if (named == none) return fail("the song's name looked like \"No Sound\"", r.log);
    project = saveShow(d, w, r.program, r.log, false);
    if (project.empty()) return 1;
    if (project.find("BGSound1=") != std::string::npos)
        return fail("the project still holds a background sound:\n" + project, r.log);

        // The music button opens the panel too; Cancel leaves the show as it is.
    from = r.log.size();
    moveTo(d, w, kMusicButtonX, kMusicButtonY);
    click(d);
    if (!waitFor(r.program, r.log, "builder: music panel", from)) return 1;
    if (!waitFor(r.program, r.log, "tunepane: shown with", from)) return 1;
    settled(d, w, kPanel, Clock::now() + kWait);
    moveTo(d, w, kCancelX, kButtonsY);
    click(d);
    moveTo(d, w, kRestX, kRestY);
    if (!awaitPicture(d, w, kPlate, none, Clock::now() + kWait))
        return fail("cancelling the panel changed the plate", r.log);

    // 5. A photo brought in as the first slide through Add > A Picture….
    moveTo(d, w, kFirstCardX, kFirstCardY);
    click(d);
    moveTo(d, w, kRestX, kRestY);
    const Pixels strip = settled(d, w, kStrip, Clock::now() + kWait);
    from = r.log.size();
    if (!chooseFromMenu(d, w, r.program, r.log, kAddMenu, 0, 0, "111")) return 1;
    if (!waitFor(r.program, r.log, "builder: import dialog 111", from)) return 1;
    const std::string opened111 =
        readLine(r.program.out, "import: dialog 111 in ", r.log, Clock::now() + kWait, from);
    const fs::path pictures = opened111.empty() ? fs::path()
                                                : fs::path(opened111.substr(opened111.find(" in ") + 4));
    if (pictures.empty()) return fail("the import dialog did not say where it opened", r.log);
    // A photo: orange with a blue band, listed after the folder's folders.
    const fs::path photo = pictures / "Sunny Day.jpg";
    if (!writePhoto(photo)) return fail("the photo cannot be written", r.log);
    int row = 0;
    std::error_code listing;
    for (const auto& entry : fs::directory_iterator(pictures, listing))
        row += entry.is_directory() && entry.path().filename().string()[0] != '.';
    moveTo(d, w, kKindsX, kKindsY);
    click(d);
    awaitDoubleClickTimePassed();
    moveTo(d, w, kFilesX, kFilesY + row * kRow);
    click(d);
    awaitSettled(d, w, Clock::now() + kWait);
    from = r.log.size();
    tap(d, keycodeNamed(d, "Return"));
    const std::string imported =
        readLine(r.program.out, "builder: " + photo.string() + " imported as slide 1 (", r.log,
                 Clock::now() + kWait, from);
    if (imported.empty()) return fail("the photo did not become slide 1", r.log);
    const size_t open = imported.rfind('(');
    const fs::path kept = imported.substr(open + 1, imported.rfind(')') - open - 1);
    if (!fs::exists(kept) || kept.filename().string().rfind("Sunny Day", 0) != 0 || kept.extension() != ".dbx")
        return fail("the slide's picture is not kept under the photo's name: " + kept.string(), r.log);
    moveTo(d, w, kRestX, kRestY);
    if (!awaitChange(d, w, kStrip, strip, Clock::now() + kWait))
        return fail("the strip does not show the photo's slide", r.log);
    saveSettledWindowPNG(d, w, (shots / "builder_music_photo.png").string());

    from = r.log.size();
    chord(d, "q");
    int x = 0, y = 0;
    std::string labels;
    if (!findAlertButton(r.program, r.log, "Don't Save", x, y, labels, Clock::now() + kWait, from))
        return fail("Ctrl+Q did not ask to save the changed show (" + labels + ")", r.log);
    moveTo(d, w, x, y);
    click(d);
    const int status = waitForExit(r.program, Clock::now() + std::chrono::seconds(90));
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return fail("the program did not end (status " + std::to_string(status) + ")", r.log);
    std::printf("e2e: a song became the show's background music and went again; a photo became a slide\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return driverMain(argc, argv, "builder_music", "<bundle> <screenshot folder>",
                      [](Display* dpy, const std::string& displayName, char** args,
                         const fs::path& home) { return run(dpy, displayName, args[0], args[1], home); });
}
