// End-to-end driver of the ways out of the program, in the program itself
// under its own Xvfb (a new home that logs in without the dialog; the
// desktop's xdg-open and xdg-email are the stand-ins of e2e_program.h,
// which write down their arguments):
//
//   e2e_exporter_driver <bundle> <checker script> <screenshot folder>
//
// 1. A zig-zag drawn with the pencil (exporter_canvas.png) and saved with
//    Ctrl+S and Return.
// 2. File > Mail This Picture…: xdg-email is started with the subject and
//    an attachment that stays in the program's mail folder; the checker
//    finds the attachment a JPEG of the canvas (PSNR >= 30 dB).
// 3. File > Export…, BMP clicked in the list of kinds, Return: a BMP. The
//    program then may write no file larger than 64 KB (its file size
//    limit, set from outside); File > Export… again, Return and the
//    question's REPLACE: the export fails, the child is told
//    (exporter_failed_export.png), and the old BMP is there byte for byte
//    with nothing left beside it.
// 4. File > Export as a Movie…, the list of kinds scrolled by its arrow to
//    "Movie", Return: a movie ffprobe reads as one H.264 and one AAC
//    stream, opened by the desktop's opener.
// 5. The slide-show button, Slide Show > Add a Picture… with the saved
//    picture, then File > Export… (usable now that the show has a slide;
//    exporter_project_panel.png) and Return on the panel's project folder:
//    the folder holds the show (".dbp") and a copy of the picture. File >
//    Export… again with the list's Movie clicked (exporter_show_movie_panel.png)
//    and Return: the show as a movie ffprobe reads as H.264 and AAC. Ctrl+Q
//    and the question's Don't Save end the program.
// 6. Started again with the exported show as its document: the builder
//    opens it with its one slide (exporter_reopened.png).
// Every wait is for a log line, a file or the screen; every child it
// starts is ended before it returns.

#include "paintzone/tests/e2e/e2e_easel_support.h"

#include "app/tests/e2e_export_steps.h"
#include "app/tests/e2e_menubar.h"
#include "app/tests/e2e_program.h"
#include "app/tests/e2e_tool_steps.h"
#include "platform/display/tests/e2e_screenshot.h"

#include <X11/keysym.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>

namespace {

using namespace e2e;
using namespace e2e::easel;
namespace fs = std::filesystem;

constexpr auto kWait = std::chrono::seconds(60);
constexpr int kFileMenu = 2, kSlideShowMenu = 6;
// The File menu's rows: items and separators above each.
struct Row {
    int items, separators;
    const char* command;
};
constexpr Row kExport{7, 2, "105"}, kExportMovie{8, 2, "132"}, kMail{11, 2, "110"};
// The export panel's list of kinds: the centre of its first row, a row's
// height, and its scroll bar's down arrow.
constexpr int kKindsX = 300, kKindsY = 315, kKindRow = 16, kKindsScrollX = 520;
// The easel's slide-show button; where the pointer rests in the builder.
constexpr int kSlideShowButtonX = 690, kSlideShowButtonY = 566;
constexpr int kBuilderRestX = 620, kBuilderRestY = 540;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// Waits for the file, reading the program's log meanwhile; false at the
// deadline.
bool awaitFile(Child& program, std::string& log, const fs::path& file,
               Clock::time_point deadline) {
    std::error_code ec;
    while (!fs::exists(file, ec)) {
        if (Clock::now() > deadline) return false;
        std::string more;
        readUntil(program.out, "\n", more, std::min(deadline, Clock::now() + std::chrono::milliseconds(100)));
        log += more;
    }
    return true;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The path after `prefix` in the first log line since `from` that starts
// with it; empty after the deadline.
std::string loggedPath(Child& program, std::string& log, const std::string& prefix, size_t from) {
    const std::string line = readLine(program.out, prefix, log, Clock::now() + kWait, from);
    return line.empty() ? line : line.substr(line.find(prefix) + prefix.size());
}

// ffprobe's stream kinds of the movie, one a line.
std::string streamsOf(const fs::path& movie) {
    Child probe;
    if (!spawn(probe,
               {"/usr/bin/ffprobe", "-v", "error", "-show_entries", "stream=codec_name", "-of",
                "csv=p=0", movie.string()},
               {}, STDOUT_FILENO))
        return "ffprobe did not start";
    std::string seen;
    readUntil(probe.out, "\n\n", seen, Clock::now() + std::chrono::seconds(30));
    waitForExit(probe, Clock::now() + std::chrono::seconds(20));
    return seen;
}

// The files beside `file` whose name starts like its own (a writer's left
// work).
std::vector<std::string> leftBeside(const fs::path& file) {
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(file.parent_path(), ec)) {
        const std::string name = e.path().filename().string();
        if (e.path() != file && name.find(file.stem().string()) != std::string::npos &&
            e.path().extension() == file.extension())
            found.push_back(name);
    }
    return found;
}

// The program's largest file from now on (a soft limit, which can be
// raised again).
bool limitFileSize(pid_t pid, rlim_t bytes) {
    rlimit now{};
    if (prlimit(pid, RLIMIT_FSIZE, nullptr, &now) != 0) return false;
    now.rlim_cur = bytes;
    return prlimit(pid, RLIMIT_FSIZE, &now, nullptr) == 0;
}

int run(Display* dpy, const std::string& displayName, const fs::path& bundle,
        const std::string& checker, const fs::path& shots, const fs::path& home) {
    Child program;
    std::string log;
    Window window = 0;
    Area canvas;
    const std::string exe = (bundle / "Contents/MacOS/daubery").string();
    if (!openEasel(dpy, displayName, exe, home, program, log, window, canvas)) return 1;
    const int restX = canvas.left + canvas.width + 40, restY = canvas.top + canvas.height - 10;

    // 1. The zig-zag, and the picture saved.
    std::vector<std::pair<int, int>> zigzag;
    for (const auto& [fx, fy] :
         std::vector<std::pair<double, double>>{{0.1, 0.2}, {0.3, 0.8}, {0.5, 0.2}, {0.7, 0.8}, {0.9, 0.2}})
        zigzag.push_back({canvas.x(fx), canvas.y(fy)});
    drag(dpy, window, zigzag);
    moveTo(dpy, window, restX, restY);
    const Pixels drawn = settled(dpy, window, canvas, Clock::now() + kWait);
    if (whiteCount(drawn) == drawn.size()) return fail("the pencil drew nothing", log);
    const fs::path canvasShot = shots / "exporter_canvas.png";
    savePixels(drawn, canvas, canvasShot);
    size_t from = log.size();
    chord(dpy, "s");
    if (readLine(program.out, "easel: save dialog for ", log, Clock::now() + kWait, from).empty())
        return fail("Ctrl+S showed no save dialog", log);
    awaitSettled(dpy, window, Clock::now() + kWait);
    tap(dpy, keycodeNamed(dpy, "Return"));
    if (loggedPath(program, log, "easel: saved ", from).empty())
        return fail("the picture was not saved", log);
    moveTo(dpy, window, restX, restY);

    // 2. Mail This Picture…: the mail program's arguments and attachment.
    if (!chooseFromMenu(dpy, window, program, log, kFileMenu, kMail.items, kMail.separators,
                        kMail.command))
        return 1;
    if (!awaitFile(program, log, home / "xdg-email.args", Clock::now() + kWait))
        return fail("Mail This Picture… started no mail program", log);
    const std::vector<std::string> mail = lines(readFile(home / "xdg-email.args"));
    if (mail.size() != 5 || mail[0] != "--utf8" || mail[1] != "--subject" || mail[2].empty() ||
        mail[3] != "--attach")
        return fail("the mail program's arguments are not a subject and an attachment:\n" +
                        readFile(home / "xdg-email.args"),
                    log);
    const fs::path attachment = mail[4];
    std::error_code copied;
    fs::copy_file(attachment, shots / "exporter_mail.jpeg", fs::copy_options::overwrite_existing,
                  copied);
    const std::string mailed = runChecker(checker, {"jpeg", canvasShot.string(), attachment.string()});
    if (mailed != "ok") return fail("the mailed picture is not the canvas: " + mailed, log);

    // 3. A BMP, then a second export that cannot be written: the old BMP
    // stays.
    if (!chooseFromMenu(dpy, window, program, log, kFileMenu, kExport.items, kExport.separators,
                        kExport.command))
        return 1;
    moveTo(dpy, window, kKindsX, kKindsY);
    click(dpy);
    awaitSettled(dpy, window, Clock::now() + kWait);
    from = log.size();
    tap(dpy, keycodeNamed(dpy, "Return"));
    const fs::path bmp = loggedPath(program, log, "export: wrote ", from);
    if (bmp.extension() != ".bmp") return fail("BMP chosen in the panel wrote no BMP: " + bmp.string(), log);
    const std::string oldBytes = readFile(bmp);
    if (oldBytes.size() <= 64 * 1024) return fail("the BMP is too small to be refused", log);

    if (!limitFileSize(program.pid, 64 * 1024)) return fail("the program's file size limit cannot be set");
    moveTo(dpy, window, restX, restY);
    if (!chooseFromMenu(dpy, window, program, log, kFileMenu, kExport.items, kExport.separators,
                        kExport.command))
        return 1;
    from = log.size();
    tap(dpy, keycodeNamed(dpy, "Return"));
    // The BMP is there: Return again answers the panel's question with
    // REPLACE (the question is up once the first Return has been taken).
    tap(dpy, keycodeNamed(dpy, "Return"));
    int x = 0, y = 0;
    if (readLine(program.out, "export: " + bmp.string() + " failed", log, Clock::now() + kWait, from)
            .empty())
        return fail("the export over the limit did not fail", log);
    std::string labels;
    if (!findAlertButton(program, log, "OK", x, y, labels, Clock::now() + kWait, from))
        return fail("the failed export told the child nothing (" + labels + ")", log);
    saveSettledWindowPNG(dpy, window, (shots / "exporter_failed_export.png").string());
    limitFileSize(program.pid, RLIM_INFINITY);
    moveTo(dpy, window, x, y);
    click(dpy);
    if (readFile(bmp) != oldBytes) return fail("the failed export changed the old BMP", log);
    if (const auto left = leftBeside(bmp); !left.empty())
        return fail("the failed export left " + left.front() + " beside the BMP", log);
    moveTo(dpy, window, restX, restY);

    // 4. The page as a movie, opened when it is made.
    if (!chooseFromMenu(dpy, window, program, log, kFileMenu, kExportMovie.items,
                        kExportMovie.separators, kExportMovie.command))
        return 1;
    // Four presses on the list's down arrow bring TIFF and Movie up.
    for (int i = 0; i < 4; ++i) {
        moveTo(dpy, window, kKindsScrollX, kKindsY + kKindRow + 7);
        click(dpy);
        awaitSettled(dpy, window, Clock::now() + kWait);
    }
    moveTo(dpy, window, kKindsX, kKindsY + kKindRow);
    click(dpy);
    saveSettledWindowPNG(dpy, window, (shots / "exporter_movie_panel.png").string());
    from = log.size();
    tap(dpy, keycodeNamed(dpy, "Return"));
    const fs::path movie = loggedPath(program, log, "export: wrote ", from);
    if (movie.extension() != ".mov") return fail("the Movie entry wrote no movie: " + movie.string(), log);
    fs::copy_file(movie, shots / "exporter_page.mov", fs::copy_options::overwrite_existing, copied);
    const std::string streams = streamsOf(movie);
    if (streams.find("h264") == std::string::npos || streams.find("aac") == std::string::npos)
        return fail("ffprobe does not read the movie as H.264 and AAC: " + streams, log);
    if (!awaitFile(program, log, home / "xdg-open.args", Clock::now() + kWait) ||
        lines(readFile(home / "xdg-open.args")) != std::vector<std::string>{movie.string()})
        return fail("the finished movie was not opened", log);
    moveTo(dpy, window, restX, restY);

    // 5. The builder: the saved picture as its slide, and the show written
    // as a project folder.
    from = log.size();
    moveTo(dpy, window, kSlideShowButtonX, kSlideShowButtonY);
    click(dpy);
    moveTo(dpy, window, kBuilderRestX, kBuilderRestY);
    if (readLine(program.out, "builder: open with 0 slides", log, Clock::now() + kWait, from).empty())
        return fail("the slide-show button opened no new show", log);
    awaitSettled(dpy, window, Clock::now() + kWait);
    if (!revealBar(dpy, window, Clock::now() + kWait)) return fail("no menu bar in the builder", log);
    {
        const auto titles = titleSpans(dpy, window, 800);
        if (titles.size() <= size_t(kSlideShowMenu)) return fail("the builder's bar lacks a menu", log);
        const int tx = (titles[kSlideShowMenu].first + titles[kSlideShowMenu].second) / 2;
        from = log.size();
        if (!pullDown(dpy, window, program, log, tx, tx + 30,
                      kFirstItemY + 2 * kItemHeight + kSeparatorHeight, Clock::now() + kWait))
            return fail("the Slide Show menu did not come down", log);
        button(dpy, false);
    }
    if (readLine(program.out, "builder: open dialog for pictures", log, Clock::now() + kWait, from)
            .empty())
        return fail("Add a Picture… showed no open dialog", log);
    awaitSettled(dpy, window, Clock::now() + kWait);
    tap(dpy, keycodeNamed(dpy, "Down"));
    tap(dpy, keycodeNamed(dpy, "Return"));
    if (readLine(program.out, "builder: ", log, Clock::now() + kWait,
                 log.find("builder: open dialog for pictures", from) + 10)
            .find(" added as slide 1") == std::string::npos)
        return fail("the picture did not become slide 1", log);
    moveTo(dpy, window, kBuilderRestX, kBuilderRestY);
    awaitSettled(dpy, window, Clock::now() + kWait);
    if (!chooseFromMenu(dpy, window, program, log, kFileMenu, kExport.items, kExport.separators,
                        kExport.command))
        return 1;
    saveSettledWindowPNG(dpy, window, (shots / "exporter_project_panel.png").string());
    from = log.size();
    tap(dpy, keycodeNamed(dpy, "Return"));
    const fs::path folder = loggedPath(program, log, "export: project written into ", from);
    if (folder.empty()) return fail("the builder's Export… wrote no project folder", log);
    const fs::path project = folder / (folder.filename().string() + ".dbp");
    const std::string text = readFile(project);
    const size_t page = text.find("Page1=");
    if (page == std::string::npos) return fail("the folder holds no show with a slide", log);
    const std::string picture = text.substr(page + 6, text.find(',', page) - page - 6);
    std::error_code ec;
    if (!fs::is_regular_file(folder / picture, ec))
        return fail("the show's picture is not in its folder: " + picture + "\n" + text, log);
    // Export… again with the list's Movie: the show as a movie.
    moveTo(dpy, window, kBuilderRestX, kBuilderRestY);
    awaitSettled(dpy, window, Clock::now() + kWait);
    if (!chooseFromMenu(dpy, window, program, log, kFileMenu, kExport.items, kExport.separators,
                        kExport.command))
        return 1;
    moveTo(dpy, window, kKindsX, kKindsY);
    click(dpy);
    saveSettledWindowPNG(dpy, window, (shots / "exporter_show_movie_panel.png").string());
    from = log.size();
    tap(dpy, keycodeNamed(dpy, "Return"));
    const fs::path showMovie = loggedPath(program, log, "export: wrote ", from);
    if (showMovie.extension() != ".mov")
        return fail("the builder's Movie wrote no movie: " + showMovie.string(), log);
    fs::copy_file(showMovie, shots / "exporter_show.mov", fs::copy_options::overwrite_existing,
                  copied);
    const std::string showStreams = streamsOf(showMovie);
    if (showStreams.find("h264") == std::string::npos || showStreams.find("aac") == std::string::npos)
        return fail("ffprobe does not read the show's movie as H.264 and AAC: " + showStreams, log);
    moveTo(dpy, window, kBuilderRestX, kBuilderRestY);
    awaitSettled(dpy, window, Clock::now() + kWait);

    from = log.size();
    chord(dpy, "q");
    std::string quitLabels;
    if (!findAlertButton(program, log, "Don't Save", x, y, quitLabels, Clock::now() + kWait, from))
        return fail("Ctrl+Q did not ask about the show (" + quitLabels + ")", log);
    moveTo(dpy, window, x, y);
    click(dpy);
    int status = waitForExit(program, Clock::now() + std::chrono::seconds(90));
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return fail("the program did not end", log);

    // 6. The exported show opens in the builder.
    Child again;
    std::string log2;
    const Window window2 = startProgram(dpy, displayName, bundle, home, again, log2,
                                        Clock::now() + kWait, {project.string()});
    if (!window2) return 1;
    if (readLine(again.out, "builder: opened " + project.string() + " with 1 slides", log2,
                 Clock::now() + kWait)
            .empty())
        return fail("the exported show did not open in the builder", log2);
    moveTo(dpy, window2, kBuilderRestX, kBuilderRestY);
    saveSettledWindowPNG(dpy, window2, (shots / "exporter_reopened.png").string());
    from = log2.size();
    chord(dpy, "q");
    status = awaitQuit(dpy, window2, again, log2, from, Clock::now() + std::chrono::seconds(90));
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return fail("the program did not end the second time", log2);
    std::printf("e2e: the picture mailed as a JPEG of the canvas, a failed export kept the old "
                "BMP, the page written as an H.264 movie and opened, and the slide show written "
                "as a project folder that opens again in the builder\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // A file larger than the program's limit fails to be written instead
    // of ending the program.
    signal(SIGXFSZ, SIG_IGN);
    return driverMain(
        argc, argv, "exporter", "<bundle> <checker> <screenshot folder>",
        [](Display* dpy, const std::string& displayName, char** args, const fs::path& home) {
            return run(dpy, displayName, args[0], args[1], args[2], home);
        });
}
