// End-to-end driver of File > Send to a Video Editor… in the program with
// its real video-editor framework, under its own Xvfb:
//
//   e2e_clipsend_driver <bundle> <screenshot folder>
//
// A zig-zag drawn with the pencil (clipsend_canvas.png); File > Send to a
// Video Editor… opens the video-editor panel (clipsend_panel.png);
// BackSpace and "Sun" name the project, a click chooses PAL
// (clipsend_pal.png) and Export sends it. The folder "Sun" then holds the
// project file "Sun", "Sun.mlt" naming the clip, and "Media/Sun.dv": one
// PAL DV clip of 125 pictures of 720 x 576 with 44.1 kHz stereo sound,
// whose first picture, scaled back to the canvas, is the canvas (PSNR).
// Sent again as "Sun", the panel tells that the name is there
// (clipsend_taken.png); Return and Escape close it and nothing is written. The program's temporary folder
// is in its home. Every wait is for a log line, a file or the screen;
// every child it starts is ended before it returns.

#include "app/tests/e2e_video_project.h"

#include <X11/keysym.h>

#include <cmath>
#include <cstdio>

namespace {

using namespace e2e;
using namespace e2e::easel;
using namespace e2e::video;

// Where the panel shows its notice about a name already there.
constexpr int kNoticeX = 150, kNoticeY = 150, kNoticeWidth = 340, kNoticeHeight = 100;

std::string clipsendListing(const fs::path& folder) {
    std::string names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        names += (names.empty() ? "" : " ") + entry.path().filename().string();
    return names;
}

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// PSNR in dB of the first picture of the clip, scaled to the canvas's size,
// against the canvas.
double firstPicturePSNR(const fs::path& clip, const Pixels& canvas, const Area& area, const fs::path& work) {
    const fs::path raw = work / "first.rgb";
    if (!runTool({"/usr/bin/ffmpeg", "-v", "error", "-i", clip.string(), "-frames:v", "1", "-vf",
                  "scale=" + std::to_string(area.width) + ":" + std::to_string(area.height), "-f", "rawvideo",
                  "-pix_fmt", "rgb24", "-"},
                 raw))
        return 0;
    const std::string bytes = readFile(raw);
    fs::remove(raw);
    if (bytes.size() != canvas.size() * 3) return 0;
    double squares = 0;
    for (size_t i = 0; i < canvas.size(); ++i)
        for (int c = 0; c < 3; ++c) {
            const double want = double((canvas[i] >> (16 - 8 * c)) & 0xFF);
            const double got = double(uint8_t(bytes[3 * i + c]));
            squares += (want - got) * (want - got);
        }
    const double mse = squares / double(canvas.size() * 3);
    return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

int run(Display* dpy, const std::string& displayName, const fs::path& bundle, const fs::path& shots,
        const fs::path& home) {
    Child program;
    std::string log;
    Window window = 0;
    Area canvas;
    if (!openEaselWithTemporary(dpy, displayName, bundle, home, program, log, window, canvas)) return 1;
    const int restX = canvas.left + canvas.width + 40, restY = canvas.top + canvas.height - 10;
    const Pixels drawn = drawZigzag(dpy, window, canvas);
    if (whiteCount(drawn) == drawn.size()) return fail("the pencil drew nothing", log);
    savePixels(drawn, canvas, shots / "clipsend_canvas.png");

    if (!chooseFromMenu(dpy, window, program, log, kFileMenu, kSendItems, kSendSeparators, "120")) return 1;
    saveSettledWindowPNG(dpy, window, (shots / "clipsend_panel.png").string());
    const fs::path project = sendOnPAL(dpy, window, program, log, "Sun", shots / "clipsend_pal.png",
                                       shots / "clipsend_failed.png");
    if (project.empty()) return 1;
    const std::string prefix = kSentPrefix;
    size_t from = log.size();
    moveTo(dpy, window, restX, restY);
    saveSettledWindowPNG(dpy, window, (shots / "clipsend_sent.png").string());

    // The project folder.
    std::error_code ec;
    for (const char* item : {"Sun", "Sun.mlt", "Media/Sun.dv"})
        if (!fs::is_regular_file(project / item, ec))
            return fail(std::string("the project folder lacks ") + item, log);
    const std::string projectText = readFile(project / "Sun");
    if (projectText.find("VideoStandard: PAL") == std::string::npos ||
        projectText.find("ClipFile: Sun.dv") == std::string::npos)
        return fail("the project file is not a PAL project of Sun.dv:\n" + projectText, log);
    const std::string mlt = readFile(project / "Sun.mlt");
    if (mlt.find("<property name=\"resource\">Media/Sun.dv</property>") == std::string::npos ||
        mlt.find("out=\"124\"") == std::string::npos || mlt.find("profile=\"dv_pal\"") == std::string::npos)
        return fail("Sun.mlt does not name the PAL clip of 125 pictures:\n" + mlt, log);

    // The clip as a reader of DV sees it.
    const fs::path clip = project / "Media/Sun.dv";
    const fs::path probe = home / "probe.txt";
    if (!runTool({"/usr/bin/ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                  "stream=codec_name,width,height,nb_read_frames", "-of", "csv=p=0", clip.string()},
                 probe) ||
        trimmed(readFile(probe)) != "dvvideo,720,576,125")
        return fail("the clip is not 125 PAL DV pictures: " + readFile(probe), log);
    if (!runTool({"/usr/bin/ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries",
                  "stream=sample_rate,channels", "-of", "csv=p=0", clip.string()},
                 probe) ||
        trimmed(readFile(probe)) != "44100,2")
        return fail("the clip's sound is not 44.1 kHz stereo: " + readFile(probe), log);
    fs::remove(probe, ec);
    const double psnr = firstPicturePSNR(clip, drawn, canvas, home);
    if (psnr < 25) return fail("the clip's first picture is not the canvas (PSNR " + std::to_string(psnr) + ")", log);

    // Again "Sun": the panel tells that a folder of that name is there
    // (the place of its notice changes), Return takes the notice away and
    // Escape closes the panel; nothing more is written.
    if (!chooseFromMenu(dpy, window, program, log, kFileMenu, kSendItems, kSendSeparators, "120")) return 1;
    awaitSettled(dpy, window, Clock::now() + kWait);
    tap(dpy, keycodeNamed(dpy, "BackSpace"));
    typeLetters(dpy, "Sun");
    const Area notice{kNoticeX, kNoticeY, kNoticeWidth, kNoticeHeight};
    const Pixels before = settled(dpy, window, notice, Clock::now() + kWait);
    from = log.size();
    moveTo(dpy, window, kSendX, kSendY);
    click(dpy);
    const bool told = waitUntil([&] { return shotOf(dpy, window, notice) != before; }, Clock::now() + kWait);
    saveSettledWindowPNG(dpy, window, (shots / "clipsend_taken.png").string());
    if (!told) return fail("a name already used was not told", log);
    tap(dpy, keycodeNamed(dpy, "Return"));
    if (settled(dpy, window, notice, Clock::now() + kWait) != before)
        return fail("the notice did not go back to the panel", log);
    tap(dpy, keycodeNamed(dpy, "Escape"));
    awaitSettled(dpy, window, Clock::now() + kWait);

    requestClose(dpy, window);
    const int status = waitForExit(program, Clock::now() + std::chrono::seconds(60));
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return fail("the close box did not end the program with status 0", log);
    if (log.find(prefix, from) != std::string::npos)
        return fail("the second send wrote a project", log);
    if (clipsendListing(project / "Media") != "Sun.dv") return fail("the clip folder changed", log);
    std::printf("e2e: Send to a Video Editor wrote the project folder \"Sun\": the project file, Sun.mlt and "
                "one PAL DV clip of 125 pictures with 44.1 kHz stereo showing the canvas (PSNR %.1f dB); "
                "the name was then told as used\n",
                psnr);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return driverMain(argc, argv, "clipsend", "<bundle> <screenshot folder>",
                      [](Display* dpy, const std::string& displayName, char** args, const fs::path& home) {
                          return run(dpy, displayName, args[0], args[1], home);
                      });
}
