// End-to-end driver of the mixer's picture effects and effect brushes in
// the program itself, under its own Xvfb, with "Loginless" set and the
// window at the size of the screen it shows (scale 1):
//
//   e2e_effects_driver <bundle> <golden folder> <screenshot folder>
//
// Everything is done by XTest mouse and keyboard:
// 1. The brushes button's first brush paints the real brush's golden
//    stroke on the white canvas (the picture the effects work on).
// 2. The mixer button shows its strip (effects_strip.png); XRay, its first
//    cell, is chosen. A click on the canvas turns the picture into its
//    negative, equal to its headless golden image (EffectScene_test.cpp);
//    Ctrl+Z brings the picture back exactly.
// 3. A double click on XRay's cell applies it at once, with no click on
//    the canvas; Ctrl+Z.
// 4. Posterize, Whirl, and Flip without and with Alt held, each chosen by
//    its cell (the strip's arrow pages on), clicked on the canvas, equal
//    to its golden image, and taken back with Ctrl+Z.
// 5. The emboss brush: while the button is held the stroke shows inverse
//    colours (black over the white paper); after the release the embossed
//    picture (the paper under the stroke turns middle grey); Ctrl+Z.
// 6. Ctrl+Q and "Don't Save" end the program with status 0.
// Screenshots are written into the folder for a person to look at; every
// child it starts is ended before it returns.

// The program's own headers come before X's, whose macros (Status) they
// would meet otherwise.
#include "platform/core/PropertyList.h"

#include "app/tests/e2e_tool_steps.h"
#include "platform/display/tests/e2e_screenshot.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace e2e;
using namespace e2e::easel;
namespace fs = std::filesystem;

// The real brush's golden stroke, from (180, 150) of the canvas.
constexpr int kStrokeX = 180, kStrokeY = 150;
const std::vector<std::pair<int, int>> kStroke = {{30, 60},  {60, 40},  {90, 70}, {120, 50},
                                                  {150, 75}, {180, 55}, {210, 62}};
// The tray's brushes button (52, 248) and mixer button (52, 344), 44 x 44.
constexpr int kMixerX = 74, kMixerY = 366;
// The mixer's effect brushes button (40 x 40 at 251, 552).
constexpr int kEffectBrushesX = 271, kEffectBrushesY = 572;
// Where the effects are clicked, as in the headless golden images.
constexpr int kClickX = 300, kClickY = 200, kWhirlY = 210;

struct Run : CanvasSession {
    fs::path goldens;
    Pixels picture;

    bool cell(int n, const std::string& name) {
        return clickFor(kFirstCellX + kCellPitch * n, kCellY, name);
    }
    // The canvas once it has changed from the picture and settled, equal to
    // the golden image effect-scene-<name>.png; then Ctrl+Z gives the
    // picture back.
    bool showsGoldenThenUndoes(const std::string& name) {
        if (!changes(canvas, picture, name + " did not change the picture")) return false;
        const Pixels now = settledCanvas();
        if (!matchesGolden(now, canvas, goldens, "scene-" + name)) return false;
        return undoesTo(picture, name);
    }
    // The current effect clicked on the canvas, Alt held when asked.
    bool clickEffect(const std::string& name, int x, int y, bool alt = false) {
        const KeyCode altKey = keycodeNamed(dpy, "Alt_L");
        to(x, y);
        if (alt) pressKey(dpy, altKey, true);
        click(dpy);
        if (alt) pressKey(dpy, altKey, false);
        return showsGoldenThenUndoes(name);
    }
};

int effects(Display* dpy, const std::string& displayName, const fs::path& bundle,
            const fs::path& goldens, const fs::path& shots, const fs::path& home) {
    fs::create_directories(shots);
    Run r;
    r.goldens = goldens;
    if (!r.open(dpy, displayName, (bundle / "Contents/MacOS/daubery").string(), home, shots,
                "effect"))
        return 1;
    r.rest();

    // 1. The picture: the real brush's stroke.
    if (!r.clickFor(kBrushesX, kBrushesY, "RealBrush")) return 1;
    const Pixels white = r.settledCanvas();
    r.to(kStrokeX + kStroke.front().first, kStrokeY + kStroke.front().second);
    button(dpy, true);
    for (size_t i = 1; i < kStroke.size(); ++i)
        r.to(kStrokeX + kStroke[i].first, kStrokeY + kStroke[i].second);
    button(dpy, false);
    if (!r.changes(r.canvas, white, "the real brush painted nothing")) return 1;
    r.picture = r.settledCanvas();
    r.save(r.picture, "picture");

    // 2. The mixer's strip, XRay chosen, a click on the canvas.
    const Pixels strip = shotOf(dpy, r.window, kStripArea);
    if (!r.clickFor(kMixerX, kMixerY, "XRay")) return 1;
    if (!r.changes(kStripArea, strip, "the mixer showed no strip")) return 1;
    r.rest();
    settled(dpy, r.window, kStripArea, Clock::now() + std::chrono::seconds(20));
    saveWindowPNG(dpy, r.window, (shots / "effects_strip.png").string());
    if (!r.clickEffect("XRay", kClickX, kClickY)) return 1;

    // 3. A double click on XRay's cell applies it at once.
    moveTo(dpy, r.window, kFirstCellX, kCellY);
    click(dpy);
    click(dpy);
    if (!r.showsGoldenThenUndoes("XRay")) return 1;

    // 4. Posterize, Whirl and Flip (the strip's items 9, 16 and 20, its
    //    arrow paging on).
    ToolStrip effects = r.strip();
    if (!effects.choose(9, "Posterize")) return 1;
    if (!r.clickEffect("Posterize", kClickX, kClickY)) return 1;
    if (!effects.choose(16, "Whirl")) return 1;
    if (!r.clickEffect("Whirl", kClickX, kWhirlY)) return 1;
    if (!effects.choose(20, "Flip")) return 1;
    if (!r.clickEffect("Flip", kClickX, kClickY)) return 1;
    if (!r.clickEffect("Flip-option", kClickX, kClickY, true)) return 1;

    // 5. The emboss brush (the effect brushes' sixth cell) across the paper
    //    below the stroke: black while held, middle grey after.
    if (!r.clickFor(kEffectBrushesX, kEffectBrushesY, "SmearBrush")) return 1;
    if (!r.cell(5, "EmbossBrush")) return 1;
    const Area band{r.canvas.left + 150, r.canvas.top + 300, 300, 20};
    r.to(160, 310);
    button(dpy, true);
    for (int x = 180; x <= 440; x += 20)
        r.to(x, 310);
    const bool inverted = awaitArea(
        dpy, r.window, band.left, band.top, band.width, band.height,
        [](const Pixels& p) {
            size_t black = 0;
            for (uint32_t c : p)
                black += c == 0x000000u;
            return black > 500;
        },
        Clock::now() + std::chrono::seconds(20));
    saveWindowPNG(dpy, r.window, (shots / "effect_emboss_held.png").string());
    button(dpy, false);
    if (!inverted) return fail("the held emboss brush did not show inverse colours", r.log);
    if (!awaitArea(
            dpy, r.window, band.left, band.top, band.width, band.height,
            [](const Pixels& p) {
                size_t grey = 0, black = 0;
                for (uint32_t c : p) {
                    grey += c == 0x7F7F7Fu;
                    black += c == 0x000000u;
                }
                return grey > 500 && black == 0;
            },
            Clock::now() + std::chrono::seconds(20)))
        return fail("the emboss brush did not leave the embossed picture at the release", r.log);
    r.save(r.settledCanvas(), "emboss_brush");
    if (!r.undoesTo(r.picture, "emboss brush")) return 1;

    if (!quitsCleanly(dpy, r.window, r.program, r.log))
        return fail("Ctrl+Q did not end the program with status 0", r.log);
    std::printf("e2e: XRay (clicked and double-clicked), Posterize, Whirl and Flip with and "
                "without Alt showed their golden images, the emboss brush showed inverse colours "
                "while held and the embossed picture after, and Ctrl+Z took each back\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return driverMain(
        argc, argv, "effects", "<bundle> <golden folder> <screenshot folder>",
        [](Display* dpy, const std::string& displayName, char** args, const fs::path& home) {
            return effects(dpy, displayName, args[0], args[1], args[2], home);
        });
}
