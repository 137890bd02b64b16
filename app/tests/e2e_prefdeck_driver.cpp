// End-to-end driver of the preferences window, under its own Xvfb:
//
//   e2e_prefdeck_driver <bundle> <screenshot folder>
//
// 1. Grown-ups ▸ Preferences… by mouse opens the preferences window
//    (prefdeck_general.png).
// 2. A click on the Drawing page button shows that page, a click on "Play
//    tool sounds" unticks it (prefdeck_drawing.png), and OK closes the
//    window.
//    Before OK, on the General page the letter size pop-up is set to 72 by
//    a drag, and on the Slide Show page the stepper's up arrow makes the
//    seconds 6; typed into the field they become 12.5, a letter after them
//    is refused (prefdeck_typed.png), the up arrow steps on to 13.5; the
//    background pop-up picks Sky Blue and the transition pop-up another
//    transition (prefdeck_slideshow.png); then the Drawing page is shown
//    again.
//    The font pop-up's first opening asks the program for its font
//    pictures (prefdeck_fonts.png), a second one does not.
// 3. The user's preferences file remembers the Drawing page, the size, the
//    seconds, the background and the transition (under the transition
//    sound's key as well).
// 4. Reopened from the menu, the window shows the Drawing page with the box
//    unticked (prefdeck_reopened.png).
// 5. On the Updates page, "Check Now" by mouse asks the driver's loopback
//    server (the program is started with DAUBERY_UPDATE_URL naming it); while
//    the server holds its answer the button reads "Cancel" and the dots
//    chase (prefdeck_checking.png); the answer names a newer version, and
//    the new-version sheet shows (prefdeck_update_sheet.png); "Update
//    Later" puts it away. Escape (Cancel) closes the window, and the
//    program closes.
// Every child it starts is ended before it returns.

#include "platform/core/PropertyList.h"
#include "platform/net/tests/LoopbackHttpServer.h"
#include "app/tests/e2e_menubar.h"

#include <filesystem>
#include <functional>
#include <optional>

namespace {

using namespace e2e;
namespace fs = std::filesystem;

// The window's content on the stage, as its interface file places it.
constexpr int kLeft = 120, kTop = 90;
constexpr unsigned kBackground = 0xFFF8E7;
// Points in the content: a bare corner, the Drawing page button, the tool
// sounds box, OK.
constexpr int kCornerX = kLeft + 6, kCornerY = kTop + 290;
constexpr int kDrawingX = kLeft + 20 + 96 + 48, kDrawingY = kTop + 27;
constexpr int kBoxX = kLeft + 50, kBoxY = kTop + 82;
constexpr int kPreferencesItemY = 107;
constexpr int kOKX = kLeft + 458, kOKY = kTop + 299;
// The General and Slide Show page buttons; the letter size pop-up (24 of
// 18 … 72 shown), the stepper's up arrow, the seconds beside it and the
// background pop-up (White shown); a menu row's height.
constexpr int kGeneralX = kLeft + 20 + 48, kSlidesX = kLeft + 20 + 192 + 48, kPagesY = kTop + 27;
constexpr int kSizeX = kLeft + 250, kSizeY = kTop + 206;
constexpr int kFontX = kLeft + 300, kFontY = kTop + 163;
constexpr int kStepUpX = kLeft + 276, kStepUpY = kTop + 196;
constexpr int kSecondsX = kLeft + 210, kSecondsY = kTop + 194;
constexpr int kFieldX = kLeft + 250, kFieldY = kTop + 208;
constexpr int kColourX = kLeft + 300, kColourY = kTop + 162;
constexpr int kTransitionX = kLeft + 160, kTransitionY = kTop + 248;
constexpr int kMenuRow = 18;
// The Updates page button, "Check Now" and the dots beside it; the sheet's
// title and its "Update Later" button.
constexpr int kUpdatesX = kLeft + 20 + 4 * 96 + 48;
constexpr int kCheckX = kLeft + 120, kCheckY = kTop + 171;
constexpr int kDotsX = kLeft + 214, kDotsY = kTop + 159;
constexpr int kSheetX = kLeft + 70, kSheetY = kTop + 76;
constexpr int kLaterX = kLeft + 255, kLaterY = kTop + 232;

// The update information the driver's server gives: a far newer version.
const std::string kUpdateAnswer =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
    "<key>CFBundleVersion</key><string>99.0</string>"
    "<key>Version</key><string>99.0</string>"
    "<key>DownloadPage</key><string>https://example.org/daubery</string>"
    "<key>ManualMessageTitle</key><string>A new Daubery is ready!</string>"
    "<key>ManualMessageDescription</key><string>Daubery 99 has new brushes and stickers. "
    "Ask a grown-up to fetch it from the web page.</string>"
    "</dict></plist>\n";

int run(Display* dpy, const std::string& displayName, const fs::path& bundle, const fs::path& shots,
        const fs::path& home) {
    const auto deadline = Clock::now() + std::chrono::seconds(90);
    // The update server answers once the driver opens its gate.
    plat::testing::LoopbackHttpServer server(
        {{plat::testing::LoopbackHttpServer::ok(kUpdateAnswer.size()) + kUpdateAnswer, true}});
    Child program;
    std::string log;
    const Window window = startProgram(dpy, displayName, bundle, home, program, log, deadline, {},
                                       {"DAUBERY_UPDATE_URL=" + server.url()});
    if (!window) return 1;
    if (!readUntil(program.out, "menus: set 128\n", log, deadline))
        return fail("the paint zone's menus were not installed", log);
    if (!focusWindow(dpy, window, deadline)) return 1;
    moveTo(dpy, window, 400, 300);

    const auto windowShown = [&](bool shown) {
        return waitUntil([&] { return (windowColourAt(dpy, window, kCornerX, kCornerY) == kBackground) == shown; },
                         Clock::now() + std::chrono::seconds(15));
    };
    const auto openPreferences = [&](const char* shot) {
        moveTo(dpy, window, 400, 300);
        awaitIdle(dpy, window, Clock::now() + kInputTimeout);
        if (!revealBar(dpy, window, deadline)) {
            saveWindowPNG(dpy, window, (shots / shot).string());
            return fail("Control alone does not reveal the menu bar", log);
        }
        const std::vector<std::pair<int, int>> titles = titleSpans(dpy, window, 800);
        if (titles.size() < 2) return fail("the bar shows no Grown-ups menu", log);
        const int x = (titles[1].first + titles[1].second) / 2;
        // The fourth item, after three separators (About, Copy, Tell Us).
        const int y = kPreferencesItemY;
        if (!pullDown(dpy, window, program, log, x, x + 30, y, Clock::now() + std::chrono::seconds(10)))
            return fail("a press on Grown-ups does not pull its menu down", log);
        saveSettledWindowPNG(dpy, window, (shots / "prefdeck_menu.png").string());
        button(dpy, false);
        if (!windowShown(true)) {
            saveWindowPNG(dpy, window, (shots / shot).string());
            return fail("Grown-ups ▸ Preferences… does not show the preferences window", log);
        }
        saveSettledWindowPNG(dpy, window, (shots / shot).string());
        return 0;
    };
    const auto clickAt = [&](int x, int y) {
        moveTo(dpy, window, x, y);
        click(dpy);
        awaitInputTaken(dpy, window);
    };

    if (int err = openPreferences("prefdeck_general.png")) return err;
    const auto box = [&] { return windowRGB(dpy, window, kBoxX - 10, kBoxY - 10, 200, 20); };
    const auto before = box();
    clickAt(kDrawingX, kDrawingY);
    if (!awaitAreaChange(dpy, window, kBoxX - 10, kBoxY - 10, 200, 20, before, Clock::now() + std::chrono::seconds(10)))
        return fail("the Drawing page button shows no other page", log);
    const auto drawing = settledArea(dpy, window, kBoxX - 10, kBoxY - 10, 200, 20, Clock::now() + std::chrono::seconds(5));
    clickAt(kBoxX, kBoxY);
    if (!awaitAreaChange(dpy, window, kBoxX - 10, kBoxY - 10, 200, 20, drawing, Clock::now() + std::chrono::seconds(10)))
        return fail("a click on Play tool sounds does not untick it", log);
    const auto unticked = settledArea(dpy, window, kBoxX - 10, kBoxY - 10, 200, 20, Clock::now() + std::chrono::seconds(5));
    saveSettledWindowPNG(dpy, window, (shots / "prefdeck_drawing.png").string());

    // A pop-up's item chosen by pressing on it and letting go rows below.
    const auto pick = [&](int x, int y, int rows, const char* what) {
        const auto shown = windowRGB(dpy, window, x - 38, y - 8, 70, 16);
        moveTo(dpy, window, x, y);
        button(dpy, true);
        awaitInputTaken(dpy, window);
        moveTo(dpy, window, x, y + rows * kMenuRow);
        awaitInputTaken(dpy, window);
        button(dpy, false);
        awaitInputTaken(dpy, window);
        if (!awaitAreaChange(dpy, window, x - 38, y - 8, 70, 16, shown, Clock::now() + std::chrono::seconds(10))) {
            saveWindowPNG(dpy, window, (shots / "prefdeck_failed.png").string());
            return fail(what, log);
        }
        return 0;
    };
    clickAt(kGeneralX, kPagesY);
    // The font pop-up asks the program for its font pictures on its first
    // opening only; let go beside the menu, nothing is chosen.
    const size_t fontFrom = log.size();
    const auto openFonts = [&] {
        moveTo(dpy, window, kFontX, kFontY);
        button(dpy, true);
        awaitInputTaken(dpy, window);
    };
    const auto closeFonts = [&] {
        moveTo(dpy, window, kLeft + 20, kFontY);
        awaitInputTaken(dpy, window);
        button(dpy, false);
        awaitInputTaken(dpy, window);
    };
    openFonts();
    if (readLine(program.out, "preferences: ", log, Clock::now() + std::chrono::seconds(10), fontFrom).find("fonts fetched") ==
        std::string::npos)
        return fail("opening the font pop-up does not ask for the font pictures", log);
    saveSettledWindowPNG(dpy, window, (shots / "prefdeck_fonts.png").string());
    closeFonts();
    openFonts();
    closeFonts();
    drainOutput(program.out, log);
    if (log.find("fonts fetched", log.find("fonts fetched", fontFrom) + 1) != std::string::npos)
        return fail("the font pop-up asks for the font pictures again in the same showing", log);
    if (int err = pick(kSizeX, kSizeY, 4, "the letter size pop-up does not take 72")) return err;
    clickAt(kSlidesX, kPagesY);
    const auto seconds = settledArea(dpy, window, kSecondsX, kSecondsY, 52, 26, Clock::now() + std::chrono::seconds(5));
    clickAt(kStepUpX, kStepUpY);
    if (!awaitAreaChange(dpy, window, kSecondsX, kSecondsY, 52, 26, seconds, Clock::now() + std::chrono::seconds(10)))
        return fail("the stepper's up arrow does not change the seconds", log);
    // Typed: the seconds field takes 12.5 and refuses a letter after it.
    {
        const auto stepped = settledArea(dpy, window, kSecondsX, kSecondsY, 52, 26, Clock::now() + std::chrono::seconds(5));
        clickAt(kFieldX, kFieldY);
        for (int i = 0; i < 3; ++i) tap(dpy, keycodeNamed(dpy, "BackSpace"));
        for (const char* key : {"1", "2", "period", "5"}) tap(dpy, keycodeNamed(dpy, key));
        if (!awaitAreaChange(dpy, window, kSecondsX, kSecondsY, 52, 26, stepped, Clock::now() + std::chrono::seconds(10)))
            return fail("typing does not change the seconds", log);
        const size_t refusedFrom = log.size();
        tap(dpy, keycodeNamed(dpy, "a"));
        if (readLine(program.out, "preferences: interval \"12.5a\" refused", log,
                     Clock::now() + std::chrono::seconds(10), refusedFrom)
                .empty())
            return fail("the seconds field takes a letter", log);
        saveSettledWindowPNG(dpy, window, (shots / "prefdeck_typed.png").string());
        // The stepper goes on from what was typed: 13.5.
        const auto typed = settledArea(dpy, window, kSecondsX, kSecondsY, 52, 26, Clock::now() + std::chrono::seconds(5));
        clickAt(kStepUpX, kStepUpY);
        if (readLine(program.out, "preferences: interval typed 12.5", log, Clock::now() + std::chrono::seconds(10),
                     refusedFrom)
                .empty() ||
            !awaitAreaChange(dpy, window, kSecondsX, kSecondsY, 52, 26, typed, Clock::now() + std::chrono::seconds(10)))
            return fail("the stepper does not step from the typed seconds", log);
    }
    if (int err = pick(kColourX, kColourY, 2, "the background pop-up does not take Sky Blue")) return err;
    // A transition chosen from its pop-up, which names them.
    if (int err = pick(kTransitionX, kTransitionY, 3, "the transition pop-up takes no other transition")) return err;
    saveSettledWindowPNG(dpy, window, (shots / "prefdeck_slideshow.png").string());
    // Back to the Drawing page, which the window then remembers.
    clickAt(kDrawingX, kDrawingY);
    if (!waitUntil([&] { return box() == unticked; }, Clock::now() + std::chrono::seconds(10)))
        return fail("the Drawing page does not come back with tool sounds off", log);
    const size_t okFrom = log.size();
    clickAt(kOKX, kOKY);
    if (!windowShown(false)) return fail("OK does not close the preferences window", log);
    // The program takes the values and saves them.
    if (readLine(program.out, "Pictorion[info] preferences: wrote", log, Clock::now() + std::chrono::seconds(10), okFrom).empty())
        return fail("the values taken by OK were not saved", log);

    // The user's preferences file remembers the Drawing page.
    const auto holds = [&] {
        bool page = false, size = false, interval = false, background = false;
        std::optional<int64_t> effect, sound;
        std::error_code error;
        for (const auto& entry : fs::recursive_directory_iterator(home / "config", error)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".plist") continue;
            std::function<void(const plat::ValueRef&)> walk = [&](const plat::ValueRef& d) {
                if (!d || !d->asDictionary()) return;
                if (auto v = d->get("Last Preferences Active Page"); v && v->asUTF8() == "2 Drawing") page = true;
                if (auto v = d->get("Default Font Size"); v && v->asUTF8() == "72") size = true;
                if (auto v = d->get("Slide Show Interval"); v && v->asReal() == 13.5) interval = true;
                if (auto v = d->get("Background Color"); v && v->asInteger() == 2) background = true;
                if (auto v = d->get("Transition Effect")) effect = v->asInteger();
                if (auto v = d->get("Transition Sound Effect")) sound = v->asInteger();
                for (const auto& [key, inner] : *d->asDictionary()) walk(inner);
            };
            walk(plat::readPropertyListFile(entry.path()).value);
        }
        // A transition chosen is stored under the sound's key as well.
        const bool transition = effect && sound && *effect == *sound && *effect >= 0 && *effect <= 30;
        return page && size && interval && background && transition;
    };
    if (!waitUntil(holds, Clock::now() + std::chrono::seconds(15)))
        return fail("the preferences files do not remember the Drawing page, size 72, 13.5 seconds, "
                    "Sky Blue and the transition", log);

    // Reopened from the menu (Control reveals the hidden bar again), the
    // window shows the Drawing page with tool sounds off; Escape cancels.
    if (int err = openPreferences("prefdeck_reopened.png")) return err;
    if (settledArea(dpy, window, kBoxX - 10, kBoxY - 10, 200, 20, Clock::now() + std::chrono::seconds(5)) != unticked)
        return fail("reopened, the window does not show the Drawing page with tool sounds off", log);

    // The update check, by mouse, against the driver's server.
    clickAt(kUpdatesX, kPagesY);
    const auto check = settledArea(dpy, window, kCheckX - 80, kCheckY - 15, 200, 30, Clock::now() + std::chrono::seconds(5));
    const size_t checkFrom = log.size();
    clickAt(kCheckX, kCheckY);
    if (!waitUntil([&] { return server.requests() >= 1; }, Clock::now() + std::chrono::seconds(15))) {
        saveWindowPNG(dpy, window, (shots / "prefdeck_failed.png").string());
        return fail("Check Now does not ask the update server", log);
    }
    if (!awaitAreaChange(dpy, window, kCheckX - 80, kCheckY - 15, 200, 30, check, Clock::now() + std::chrono::seconds(10)))
        return fail("while checking, the button does not change (Cancel, the dots)", log);
    // The dots move on while the answer is held back.
    const auto dots = windowRGB(dpy, window, kDotsX, kDotsY, 24, 24);
    if (!awaitAreaChange(dpy, window, kDotsX, kDotsY, 24, 24, dots, Clock::now() + std::chrono::seconds(10)))
        return fail("the busy dots do not chase", log);
    saveWindowPNG(dpy, window, (shots / "prefdeck_checking.png").string());
    const auto beforeSheet = settledArea(dpy, window, kSheetX, kSheetY, 300, 26, Clock::now() + std::chrono::seconds(5));
    server.openGate();
    if (readLine(program.out, "preferences: sheet 3 shown", log, Clock::now() + std::chrono::seconds(20), checkFrom).empty()) {
        saveWindowPNG(dpy, window, (shots / "prefdeck_failed.png").string());
        return fail("the newer version's answer shows no new-version sheet", log);
    }
    if (!awaitAreaChange(dpy, window, kSheetX, kSheetY, 300, 26, beforeSheet, Clock::now() + std::chrono::seconds(10)))
        return fail("the new-version sheet is not drawn", log);
    saveSettledWindowPNG(dpy, window, (shots / "prefdeck_update_sheet.png").string());
    const auto sheet = settledArea(dpy, window, kSheetX, kSheetY, 300, 26, Clock::now() + std::chrono::seconds(5));
    clickAt(kLaterX, kLaterY);
    if (!awaitAreaChange(dpy, window, kSheetX, kSheetY, 300, 26, sheet, Clock::now() + std::chrono::seconds(10)))
        return fail("Update Later does not put the sheet away", log);
    saveSettledWindowPNG(dpy, window, (shots / "prefdeck_after_sheet.png").string());
    tap(dpy, keycodeNamed(dpy, "Escape"));
    if (!windowShown(false)) return fail("Escape does not close the preferences window", log);
    if (!closeProgram(dpy, window, program, log, deadline)) return 1;
    std::printf("%s", log.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return driverMain(argc, argv, "prefdeck", "<bundle> <screenshot folder>",
                      [](Display* dpy, const std::string& displayName, char** args, const fs::path& home) {
                          return run(dpy, displayName, args[0], args[1], home);
                      });
}
