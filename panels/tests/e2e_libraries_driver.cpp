// End-to-end driver of the library panels in the program itself, under its
// own Xvfb:
//
//   e2e_libraries_driver <bundle> <screenshot folder>
//
// 1. The backgrounds button shows the category buttons and the meadow's
//    library with its thumbnails (libraries_backgrounds.png). The meadow
//    dragged onto the canvas becomes the background
//    (libraries_meadow.png); Ctrl+Z takes it back to white.
// 2. The colouring pages' category, and a double-click on the flower's
//    cell: the page is placed, its black outlines on the canvas
//    (libraries_colouring.png).
// 3. The sound button: a click on the bell plays it (found in the WAV-file
//    sink's mix, decoded from the library); the drum dragged onto
//    the canvas becomes a sound object (libraries_sounds.png), which wakes
//    the panel's "off the page" button: pressed, the drum's sound leaves the
//    page and the button rests again (libraries_unpaged.png). The sound
//    from a file opens the open dialog (libraries_sound_file.png), which
//    Escape closes. With the
//    microphone fed from DAUBERY_E2E_MICROPHONE's file, record fills the
//    level meter (libraries_meter.png) and stop makes a recording; the
//    movies tab asks about the unsaved take first (libraries_unsaved.png),
//    Cancel keeps it; play plays it (libraries_recording.png); save, "My
//    Song" typed and Return keep it, shown in the child's sounds
//    (libraries_my_song.png); delete asks, and Delete removes it.
// 4. The stickers and animations buttons open their panels with no alert
//    (the animations panel on its 3-D animations, the cube's button chosen).
// 5. Ctrl+Q, "Don't Save", a restart on the same home: the backgrounds
//    button opens the colouring pages again.
// Every child it starts is ended before it returns.

// Before X11's headers, which define Status.
#include "platform/core/Status.h"
#include "app/tests/e2e_sound_match.h"

#include "paintzone/tests/e2e/e2e_easel_support.h"
#include "app/tests/e2e_program.h"
#include "app/tests/e2e_tool_steps.h"

#include "platform/display/tests/e2e_screenshot.h"

#include <filesystem>

namespace {

using namespace e2e;
using namespace e2e::easel;
using namespace e2e::easel::library;
namespace fs = std::filesystem;

// The library panels' places (LibraryPanels.qvk and
// the easel's strip): the first two cells of the strip, the category row.
constexpr int kCell1X = 239, kCell1Y = 522;
constexpr int kCell2X = 284, kCell2Y = 522;
constexpr int kColouringX = 237, kColouringY = 567;
constexpr int kRecordX = 523, kStopX = 551, kPlayX = 579, kRecorderY = 565;
constexpr int kSaveX = 269, kDeleteX = 297, kKeepY = 567, kMoviesTabX = 235;
// The sound panel's "off the page" button takes the save button's place
// while the recorder is away.
constexpr int kUnpageX = kSaveX;
// The sound from a file takes the stop button's place.
constexpr int kSoundFileX = kStopX;
constexpr Area kUnpage{256, 554, 26, 26};
// A resting button's face.
constexpr uint32_t kRestingGrey = 0xE6E6EF;
// The animations' category buttons: the film strip (the plain ones), the
// cube (the 3-D ones).
constexpr Area kFilmButton{190, 552, 30, 30}, kCubeButton{222, 552, 30, 30};
constexpr Area kSoundsTab{190, 552, 30, 30};
// The chosen category button's yellow.
inline size_t chosenYellow(const Pixels& px) {
    size_t n = 0;
    for (uint32_t c : px)
        n += c == 0xFFD23F ? 1 : 0;
    return n;
}
// The recorder's level meter, and how many of its pixels are filled (the
// green, yellow or pink of its bar).
constexpr Area kMeter{334, 557, 140, 18};
inline size_t meterFill(const Pixels& px) {
    size_t n = 0;
    for (uint32_t c : px)
        n += c == 0x6BCB3D || c == 0xFFD23F || c == 0xFF4F79 ? 1 : 0;
    return n;
}
constexpr auto kWait = std::chrono::seconds(20);

struct Program {
    Child child;
    std::string log;
    Window window = 0;
    Area canvas;
};

bool start(Display* dpy, const std::string& displayName, const fs::path& bundle,
           const fs::path& home, Program& p) {
    // The sounds go to the WAV-file sink, where the bell is looked for.
    std::error_code error;
    fs::create_directories(home / "sink", error);
    std::vector<std::string> environment{"DAUBERY_AUDIO=wav:" + (home / "sink").string()};
    if (const char* microphone = std::getenv("DAUBERY_E2E_MICROPHONE"))
        environment.push_back(std::string("DAUBERY_AUDIO_IN=wav:") + microphone);
    if (!openEasel(dpy, displayName, (bundle / "Contents/MacOS/daubery").string(), home, p.child,
                   p.log, p.window, p.canvas, environment))
        return false;
    moveTo(dpy, p.window, kRestX, kRestY);
    return true;
}


bool dragFor(Display* dpy, Program& p, int x, int y, int toX, int toY, const std::string& line,
             const std::string& what) {
    const size_t from = p.log.size();
    awaitDoubleClickTimePassed();
    std::vector<std::pair<int, int>> points;
    for (int i = 0; i <= 8; ++i)
        points.push_back({x + (toX - x) * i / 8, y + (toY - y) * i / 8});
    drag(dpy, p.window, points);
    moveTo(dpy, p.window, kRestX, kRestY);
    if (readLine(p.child.out, line, p.log, Clock::now() + kWait, from).empty())
        return fail(what + ": no \"" + line + "\" in the log", p.log), false;
    return true;
}

size_t darkCount(const Pixels& p) {
    size_t n = 0;
    for (uint32_t c : p)
        n += ((c >> 16 & 0xFF) < 60 && (c >> 8 & 0xFF) < 60 && (c & 0xFF) < 60) ? 1 : 0;
    return n;
}

int firstRun(Display* dpy, const std::string& displayName, const fs::path& bundle,
             const fs::path& shots, const fs::path& home) {
    Program p;
    if (!start(dpy, displayName, bundle, home, p)) return 1;
    size_t begun = p.log.size();

    // 1. The backgrounds, the meadow dragged on, Ctrl+Z.
    if (!clickFor(dpy, p, kBackgroundsX, kBackgroundsY, "library panel: library Backgrounds",
                  "the backgrounds button"))
        return 1;
    saveSettledWindowPNG(dpy, p.window, (shots / "libraries_backgrounds.png").string());
    const Pixels white = settled(dpy, p.window, p.canvas, Clock::now() + kWait);
    if (!dragFor(dpy, p, kCell1X, kCell1Y, p.canvas.x(0.4), p.canvas.y(0.4),
                 "library panel: item 1 placed (0)", "the meadow dragged onto the canvas"))
        return 1;
    if (!awaitChange(dpy, p.window, p.canvas, white, Clock::now() + kWait))
        return fail("the meadow did not show on the canvas", p.log);
    const Pixels meadow = settled(dpy, p.window, p.canvas, Clock::now() + kWait);
    savePixels(meadow, p.canvas, shots / "libraries_meadow.png");
    if (whiteCount(meadow) * 2 > meadow.size())
        return fail("the meadow does not cover the canvas", p.log);
    if (!undoesToWhite(dpy, p.window, p.canvas, kRestX, kRestY, p.log, "the meadow",
                       shots / "libraries_meadow_undo.png"))
        return 1;

    // 2. The colouring pages, the flower double-clicked.
    if (!clickFor(dpy, p, kColouringX, kColouringY, "library panel: library ColouringPages",
                  "the colouring pages' category"))
        return 1;
    {
        const size_t from = p.log.size();
        awaitDoubleClickTimePassed();
        moveTo(dpy, p.window, kCell1X, kCell1Y);
        for (int i = 0; i < 2; ++i) {
            XTestFakeButtonEvent(dpy, 1, True, 0);
            XTestFakeButtonEvent(dpy, 1, False, 0);
        }
        XSync(dpy, False);
        moveTo(dpy, p.window, kRestX, kRestY);
        if (readLine(p.child.out, "library panel: item 1 placed (0)", p.log, Clock::now() + kWait,
                     from)
                .empty())
            return fail("the double-clicked flower was not placed", p.log);
    }
    if (!waitUntil([&] { return darkCount(shotOf(dpy, p.window, p.canvas)) > 2000; },
                   Clock::now() + kWait))
        return fail("the flower's outlines do not show on the canvas", p.log);
    savePixels(settled(dpy, p.window, p.canvas, Clock::now() + kWait), p.canvas,
               shots / "libraries_colouring.png");

    // 3. The sounds: the bell plays, the drum becomes a sound object.
    if (!clickFor(dpy, p, kSoundsX, kSoundsY, "library panel: library Sounds", "the sound button"))
        return 1;
    {
        // The bell, as the archive holds it, is heard in the sink's mix.
        const char* tool = std::getenv("DAUBERY_E2E_ARCHIVE_TOOL");
        soundmatch::Sound bell{"the bell", {{}}};
        if (!tool || !soundmatch::containerSound(tool,
                                                 bundle / "Contents/Resources/Library/Sounds/Sounds.dlb",
                                                 1, home, bell.parts[0]))
            return fail("the bell cannot be read from the sounds library", p.log);
        const size_t before = soundmatch::mixFrames(home / "sink/stream-1.wav");
        if (!clickFor(dpy, p, kCell1X, kCell1Y, "library panel: sound 1 plays (0)", "the bell"))
            return 1;
        std::string report;
        if (!soundmatch::awaitSounds(home / "sink", {bell}, report, Clock::now() + kWait, before))
            return fail("the clicked bell was not heard: " + report, p.log);
    }
    if (!dragFor(dpy, p, kCell2X, kCell2Y, p.canvas.x(0.5), p.canvas.y(0.5),
                 "library panel: item 2 placed (0)", "the drum dragged onto the canvas"))
        return 1;
    saveSettledWindowPNG(dpy, p.window, (shots / "libraries_sounds.png").string());
    {
        // The drum's sound on the page wakes the button; pressed, the sound
        // goes and the button rests (drawn again in its resting grey).
        auto resting = [](const Pixels& px) {
            size_t n = 0;
            for (uint32_t c : px)
                n += c == kRestingGrey ? 1 : 0;
            return n > 100;
        };
        if (resting(settled(dpy, p.window, kUnpage, Clock::now() + kWait)))
            return fail("the off-the-page button rests with the drum on the page", p.log);
        if (!clickFor(dpy, p, kUnpageX, kKeepY, "sound panel: the page's sound removed (0)",
                      "the off-the-page button"))
            return 1;
        if (!awaitArea(dpy, p.window, kUnpage.left, kUnpage.top, kUnpage.width, kUnpage.height,
                       resting, Clock::now() + kWait)) {
            saveSettledWindowPNG(dpy, p.window, (shots / "libraries_unpaged.png").string());
            return fail("the off-the-page button does not rest after its sound went", p.log);
        }
        saveSettledWindowPNG(dpy, p.window, (shots / "libraries_unpaged.png").string());
        const size_t from = p.log.size();
        moveTo(dpy, p.window, kUnpageX, kKeepY);
        click(dpy);
        moveTo(dpy, p.window, kRestX, kRestY);
        if (!awaitIdle(dpy, p.window, Clock::now() + kWait))
            return fail("the program did not settle after the resting button", p.log);
        drainOutput(p.child.out, p.log);
        if (p.log.find("the page's sound removed", from) != std::string::npos)
            return fail("the resting off-the-page button removed a sound again", p.log);
        // A sound from a file: the open dialog comes; Escape closes it.
        if (!clickFor(dpy, p, kSoundFileX, kRecorderY, "import: dialog ",
                      "the sound-from-a-file button"))
            return 1;
        saveSettledWindowPNG(dpy, p.window, (shots / "libraries_sound_file.png").string());
        tap(dpy, keycodeNamed(dpy, "Escape"));
    }
    if (std::getenv("DAUBERY_E2E_MICROPHONE")) {
        if (!clickFor(dpy, p, kRecordX, kRecorderY, "sound panel: recording", "the record button"))
            return 1;
        // The level meter fills while the microphone is heard.
        Pixels meter;
        if (!awaitArea(
                dpy, p.window, kMeter.left, kMeter.top, kMeter.width, kMeter.height,
                [](const Pixels& px) { return meterFill(px) >= 20; }, Clock::now() + kWait, &meter))
            return fail("the level meter does not fill while recording", p.log);
        saveSettledWindowPNG(dpy, p.window, (shots / "libraries_meter.png").string());
        if (!clickFor(dpy, p, kStopX, kRecorderY, "sound panel: recorded ", "the stop button"))
            return 1;
        const std::string recorded = readLine(p.child.out, "sound panel: recorded ", p.log,
                                              Clock::now() + kWait, begun);
        if (recorded.find("kept 0") != std::string::npos)
            return fail("the recording is empty", p.log);
        if (!awaitArea(
                dpy, p.window, kMeter.left, kMeter.top, kMeter.width, kMeter.height,
                [](const Pixels& px) { return meterFill(px) == 0; }, Clock::now() + kWait))
            return fail("the level meter stays after the stop", p.log);
        // The movies tab would lose the take: the question comes first, and
        // Cancel keeps the take.
        {
            const size_t from = p.log.size();
            moveTo(dpy, p.window, kMoviesTabX, kKeepY);
            click(dpy);
            if (readLine(p.child.out, "sound panel: asks about the unsaved recording", p.log,
                         Clock::now() + kWait, from)
                    .empty())
                return fail("the movies tab asked nothing about the unsaved recording", p.log);
            int x = 0, y = 0;
            std::string labels;
            if (!findAlertButton(p.child, p.log, "Cancel", x, y, labels, Clock::now() + kWait, from))
                return fail("the unsaved question has no Cancel (" + labels + ")", p.log);
            saveSettledWindowPNG(dpy, p.window, (shots / "libraries_unsaved.png").string());
            moveTo(dpy, p.window, x, y);
            click(dpy);
            if (readLine(p.child.out, "sound panel: the question answered 1395", p.log,
                         Clock::now() + kWait, from)
                    .empty())
                return fail("Cancel did not answer the unsaved question", p.log);
            // The sounds stay shown, and so does their tab.
            if (!awaitArea(
                    dpy, p.window, kSoundsTab.left, kSoundsTab.top, kSoundsTab.width,
                    kSoundsTab.height, [](const Pixels& px) { return chosenYellow(px) >= 200; },
                    Clock::now() + kWait))
                return fail("the sounds tab is not chosen after Cancel", p.log);
        }
        if (!clickFor(dpy, p, kPlayX, kRecorderY, "sound panel: the recording plays (0)",
                      "the play button"))
            return 1;
        saveSettledWindowPNG(dpy, p.window, (shots / "libraries_recording.png").string());
        // Kept as "My Song": the name dialog, typed, Return; the child's
        // sounds then show with it chosen.
        if (!clickFor(dpy, p, kSaveX, kKeepY, "content: EnterSnd opened", "the save button"))
            return 1;
        const size_t named = p.log.size();
        typeLetters(dpy, "My");
        tap(dpy, keycodeNamed(dpy, "space"));
        typeLetters(dpy, "Song");
        tap(dpy, keycodeNamed(dpy, "Return"));
        if (readLine(p.child.out, "sound panel: saved \"My Song\" (0)", p.log, Clock::now() + kWait,
                     named)
                .empty() ||
            readLine(p.child.out, "library panel: caption \"My Song\"", p.log, Clock::now() + kWait,
                     named)
                .empty())
            return fail("the recording was not kept as My Song", p.log);
        saveSettledWindowPNG(dpy, p.window, (shots / "libraries_my_song.png").string());
        // Deleted after the question.
        const size_t asked = p.log.size();
        awaitDoubleClickTimePassed();
        moveTo(dpy, p.window, kDeleteX, kKeepY);
        click(dpy);
        int x = 0, y = 0;
        std::string labels;
        if (!findAlertButton(p.child, p.log, "Delete", x, y, labels, Clock::now() + kWait, asked))
            return fail("the delete button asked nothing with Delete (" + labels + ")", p.log);
        moveTo(dpy, p.window, x, y);
        click(dpy);
        if (readLine(p.child.out, "sound panel: sound ", p.log, Clock::now() + kWait, asked)
                .find("(0)") == std::string::npos)
            return fail("My Song was not deleted", p.log);
        begun = p.log.size();
    }

    // 4. Stickers and animations open without an alert.
    if (!clickFor(dpy, p, kStickersX, kStickersY, "library panel: library Stickers",
                  "the stickers button") ||
        !clickFor(dpy, p, kToonsX, kToonsY, "library panel: library 3DAnimations",
                  "the animations button"))
        return 1;
    saveSettledWindowPNG(dpy, p.window, (shots / "libraries_animations.png").string());
    {
        // The 3-D animations are shown: their button, the cube, is chosen.
        const Pixels cube = settled(dpy, p.window, kCubeButton, Clock::now() + kWait);
        const Pixels film = shotOf(dpy, p.window, kFilmButton);
        if (chosenYellow(cube) < 200 || chosenYellow(film) > 20)
            return fail("the 3-D animations' cube is not the chosen button (" +
                            std::to_string(chosenYellow(cube)) + " / " +
                            std::to_string(chosenYellow(film)) + ")",
                        p.log);
    }
    drainOutput(p.child.out, p.log);
    if (p.log.find("alert: button", begun) != std::string::npos ||
        p.log.find("missing some of its pictures", begun) != std::string::npos)
        return fail("a library panel showed an alert", p.log);

    // 5. The colouring pages were the backgrounds' last library.
    if (!clickFor(dpy, p, kBackgroundsX, kBackgroundsY, "library panel: library ColouringPages",
                  "the backgrounds button again"))
        return 1;
    if (!quitAnswering(dpy, p.window, p.child, p.log, "Don't Save")) return 1;
    return 0;
}

int again(Display* dpy, const std::string& displayName, const fs::path& bundle,
          const fs::path& shots, const fs::path& home) {
    if (int failed = firstRun(dpy, displayName, bundle, shots, home)) return failed;
    Program p;
    if (!start(dpy, displayName, bundle, home, p)) return 1;
    if (!clickFor(dpy, p, kBackgroundsX, kBackgroundsY, "library panel: library ColouringPages",
                  "the backgrounds button after a restart"))
        return 1;
    saveSettledWindowPNG(dpy, p.window, (shots / "libraries_again.png").string());
    if (!quitAnswering(dpy, p.window, p.child, p.log, "Quit")) return 1;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: e2e_libraries_driver <bundle> <screenshot folder>");
    signal(SIGPIPE, SIG_IGN);
    const fs::path bundle = argv[1], shots = argv[2];
    const int result =
        runUnderXvfb("/tmp/daubery-libraries-e2e-XXXXXX",
                     [&](Display* dpy, const std::string& displayName, const fs::path& home) {
                         return again(dpy, displayName, bundle, shots, home);
                     });
    if (result == 0)
        std::printf("e2e: backgrounds placed by drag and double-click and undone, a sound played "
                    "and placed, stickers and animations opened, the library kept\n");
    return result;
}
