// End-to-end driver of the music panel, in the program itself under its
// own Xvfb, with the WAV-file sink as the sound output:
//
//   e2e_tunepane_driver <bundle> <screenshot folder>
//
// HOME's Music folder holds three tagged songs in two subfolders: "Bach"
// (air, 20 s, by Bach) and "Pop" (dance by abba, sing by ABBA).
// 1. Add > A Song from the Music Library... by mouse shows the panel with
//    the playlists, the artists and the albums (tunepane_panel.png).
// 2. A click on the artist Bach narrows the songs to air; Play previews
//    its first 10 seconds with the fade-out; the sink's mix holds the
//    song at full strength to 9 s, falling to silence at 10 s
//    (tunepane_preview.png).
// 3. "Use this song!" brings it in with the range 0 to 10/20, the
//    fade-out at 0.9 and looped: a sound object on the page
//    (tunepane_song.png).
// 4. With the Music folder emptied, the entry asks whether to open it
//    (tunepane_empty.png).
// Ctrl+Q and "Don't Save" end the program.

// The program's own headers come before X's, whose macros (Status) they
// would meet otherwise.
#include "platform/core/PropertyList.h"
#include "platform/display/png_frame.h"

#include "app/tests/e2e_menubar.h"
#include "app/tests/e2e_tool_steps.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace e2e;
using namespace e2e::easel;
namespace fs = std::filesystem;

constexpr int kAddMenu = 4;
constexpr auto kWait = std::chrono::seconds(30);
constexpr int kRate = 44100;
constexpr float kLevel = 0.5f;

// The panel's place and parts, as its window description lays them out.
constexpr int kPanelLeft = 40, kPanelTop = 64, kPanelWidth = 760, kPanelHeight = 520;
const Area kPanel{kPanelLeft, kPanelTop, kPanelWidth, kPanelHeight};
// The artist list's rows (All, Bach, abba) below its header.
constexpr int kArtistsX = 300, kFirstArtistY = 40 + 17, kRowHeight = 18;
constexpr int kPlayX = 306, kPlayY = 422, kOkX = 683, kOkY = 495;

// A square wave of kLevel, tagged.
bool writeSong(const fs::path& path, double seconds, const char* title, const char* artist,
               const char* album) {
    fs::create_directories(path.parent_path());
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) return false;
    sf_set_string(file, SF_STR_TITLE, title);
    sf_set_string(file, SF_STR_ARTIST, artist);
    sf_set_string(file, SF_STR_ALBUM, album);
    const size_t frames = size_t(seconds * kRate);
    std::vector<float> samples(frames * 2);
    for (size_t i = 0; i < frames; ++i) samples[2 * i] = samples[2 * i + 1] = (i / 50) % 2 ? kLevel : -kLevel;
    const bool ok = sf_writef_float(file, samples.data(), sf_count_t(frames)) == sf_count_t(frames);
    sf_close(file);
    return ok;
}

bool writeMusic(const fs::path& music) {
    return writeSong(music / "Bach/air.wav", 20, "Air", "Bach", "Suites") &&
           writeSong(music / "Pop/dance.wav", 12, "Dance", "abba", "Gold") &&
           writeSong(music / "Pop/sing.wav", 14, "Sing", "ABBA", "Arrival");
}

// The largest magnitude over each 0.1 s of the sink's first channel.
bool readEnvelope(const fs::path& file, std::vector<float>& envelope) {
    SF_INFO info{};
    SNDFILE* in = sf_open(file.c_str(), SFM_READ, &info);
    if (!in) return false;
    std::vector<float> all(size_t(info.frames) * size_t(info.channels));
    sf_readf_float(in, all.data(), info.frames);
    sf_close(in);
    const size_t step = size_t(info.samplerate) / 10;
    envelope.clear();
    for (size_t f = 0; f < size_t(info.frames); f += step) {
        float peak = 0;
        for (size_t g = f; g < std::min(size_t(info.frames), f + step); ++g)
            peak = std::max(peak, std::fabs(all[g * size_t(info.channels)]));
        envelope.push_back(peak);
    }
    return true;
}

void clickAt(Display* dpy, Window window, int x, int y) {
    moveTo(dpy, window, kPanelLeft + x, kPanelTop + y);
    click(dpy);
}

bool waitFor(CanvasSession& r, const std::string& line, size_t from) {
    if (readLine(r.program.out, line, r.log, Clock::now() + kWait, from).empty())
        return fail("no \"" + line + "\" from the program", r.log), false;
    return true;
}

// The preview in the mix: the last 10 s of sound, at the song's level
// (the click of the Play button may add to its start), then the fall to
// silence from 9 s.
bool checkPreview(const std::vector<float>& envelope, std::string& why) {
    size_t end = envelope.size();
    while (end > 0 && envelope[end - 1] < 0.01f) --end;
    if (end < 100) return why = "the mix is shorter than the preview", false;
    const size_t start = end - 100; // 10 s of 0.1 s pieces
    // The button's click sound may sum with the preview's first moments.
    for (size_t i = start + 1; i < start + 5; ++i)
        if (envelope[i] < kLevel - 0.03f) return why = "the preview's start is missing", false;
    for (size_t i = start + 5; i < start + 89; ++i)
        if (std::fabs(envelope[i] - kLevel) > 0.03f) {
            char text[120];
            std::snprintf(text, sizeof text, "at %.1f s of the preview the level is %.3f", double(i - start) / 10,
                          double(envelope[i]));
            return why = text, false;
        }
    // From 9 s the fade falls: each piece lower, the last near silence.
    for (size_t i = start + 91; i < end; ++i)
        if (envelope[i] > envelope[i - 1] + 0.005f) return why = "the fade-out does not fall", false;
    if (envelope[end - 1] > 0.1f) return why = "the fade-out does not reach silence", false;
    if (envelope[start + 95] > 0.35f || envelope[start + 95] < 0.15f)
        return why = "half-way through the fade the level is not about half", false;
    return true;
}

int run(Display* dpy, const std::string& displayName, const fs::path& bundle, const fs::path& shots,
        const fs::path& home) {
    fs::create_directories(shots);
    if (!writeMusic(home / "Music")) return fail("the songs were not written");
    const fs::path sink = home / "sink";
    CanvasSession r;
    if (!r.open(dpy, displayName, (bundle / "Contents/MacOS/daubery").string(), home, shots, "tunepane",
                {"DAUBERY_AUDIO=wav:" + sink.string()}))
        return 1;
    r.rest();
    const Pixels blank = r.settledCanvas();

    // 1. The panel with the whole library's songs and artists.
    size_t from = r.log.size();
    if (!chooseFromMenu(dpy, r.window, r.program, r.log, kAddMenu, 5, 1, "121")) return 1;
    if (!waitFor(r, "tunepane: shown with", from)) return 1;
    if (!waitFor(r, "tunepane: playlist ", from)) return 1;
    settled(dpy, r.window, kPanel, Clock::now() + kWait);
    saveSettledWindowPNG(dpy, r.window, (shots / "tunepane_panel.png").string());

    // 2. Bach narrows the songs to air; Play.
    from = r.log.size();
    clickAt(dpy, r.window, kArtistsX, kFirstArtistY + kRowHeight + kRowHeight / 2);
    if (!waitFor(r, "tunepane: artist \"Bach\"", from)) return 1;
    if (!waitFor(r, "tunepane: song 0 " + (home / "Music/Bach/air.wav").string(), from)) return 1;
    settled(dpy, r.window, kPanel, Clock::now() + kWait);
    from = r.log.size();
    clickAt(dpy, r.window, kPlayX, kPlayY);
    if (!waitFor(r, "tunepane: preview " + (home / "Music/Bach/air.wav").string() + " from 0.000 to 0.500", from))
        return 1;
    saveSettledWindowPNG(dpy, r.window, (shots / "tunepane_preview.png").string());
    if (readLine(r.program.out, "tunepane: preview stopped", r.log, Clock::now() + std::chrono::seconds(60), from)
            .empty())
        return fail("the preview did not end", r.log);
    std::vector<float> envelope;
    if (!readEnvelope(sink / "stream-1.wav", envelope)) return fail("the sink holds no mix", r.log);
    std::string why;
    if (!checkPreview(envelope, why)) {
        std::string levels;
        for (size_t i = envelope.size() > 130 ? envelope.size() - 130 : 0; i < envelope.size(); i += 5)
            levels += " " + std::to_string(envelope[i]).substr(0, 5);
        return fail("the preview in the mix: " + why + " (the last 13 s:" + levels + ")", r.log);
    }

    // 3. Use this song!
    from = r.log.size();
    clickAt(dpy, r.window, kOkX, kOkY);
    if (!waitFor(r, "music library: the song from 0.000 to 0.500, fade-out at 0.90, looped 1", from)) return 1;
    if (!waitFor(r, "import: a sound on the page (0)", from)) return 1;
    r.rest();
    saveSettledWindowPNG(dpy, r.window, (shots / "tunepane_song.png").string());
    (void)blank;

    // 4. No songs: the question about the Music folder.
    fs::remove_all(home / "Music/Bach");
    fs::remove_all(home / "Music/Pop");
    from = r.log.size();
    if (!chooseFromMenu(dpy, r.window, r.program, r.log, kAddMenu, 5, 1, "121")) return 1;
    int okX = 0, okY = 0;
    std::string labels;
    if (!findAlertButton(r.program, r.log, "Don't bring music", okX, okY, labels, Clock::now() + kWait,
                         from))
        return fail("an empty Music folder asked nothing (buttons: " + labels + ")", r.log);
    if (r.log.find("alert: There are no songs in your Music folder yet.", from) == std::string::npos)
        return fail("the empty Music folder's question is not about the folder", r.log);
    saveSettledWindowPNG(dpy, r.window, (shots / "tunepane_empty.png").string());
    moveTo(dpy, r.window, okX, okY);
    click(dpy);
    r.rest();

    if (!quitAnswering(dpy, r.window, r.program, r.log, "Don't Save")) return 1;
    std::printf("e2e: a song of the Music folder was previewed with its fade and brought in\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return driverMain(argc, argv, "tunepane", "<bundle> <screenshot folder>",
                      [](Display* dpy, const std::string& displayName, char** args,
                         const fs::path& home) { return run(dpy, displayName, args[0], args[1], home); });
}
