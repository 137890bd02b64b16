// End-to-end driver of the pencil, fill, eraser and mixer panels in the
// program itself, under its own Xvfb, with "Loginless" set:
//
//   e2e_traypanels_driver <bundle> <screenshot folder>
//
// By XTest mouse and keyboard:
// 1. The pencil panel the easel opens on: each pencil draws alone, each of
//    the eight shapes draws with the round pencil, the largest crayon drags
//    a filled circle (traypanels_pencil.png).
// 2. The fill panel: the solid fill and a pattern pour into an outlined
//    circle, the gradient into the background (traypanels_fill.png).
// 3. The eraser panel: the round and the square eraser rub out; a
//    double-clicked transition clears the picture and Ctrl+Z brings it back
//    (traypanels_eraser.png).
// 4. The mixer: a double-clicked effect changes the picture at once; an
//    effect brush changes only its stroke.
// 5. The cut panel: the square, circle, free-hand and polygon cuts each
//    lift a piece that is dragged away, the ready-made heart is carried
//    from the strip to the middle
//    (traypanels_cut.png, traypanels_heart.png); Ctrl+C and Ctrl+V paste a
//    copy in the middle; Backspace deletes a piece.
// 6. Ctrl+Q, "Don't Save", a restart on the same home: each panel comes
//    back with the choices left in it (traypanels_again_*.png).
// Every wait is for a condition: a log line, a screen area.

#include "paintzone/tests/e2e/e2e_easel_support.h"
#include "app/tests/e2e_program.h"
#include "app/tests/e2e_tool_steps.h"

#include "platform/display/tests/e2e_screenshot.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <string>

namespace {

using namespace e2e;
using namespace e2e::easel;
namespace fs = std::filesystem;

// The tray's buttons.
constexpr int kPencilX = 30, kPencilY = 78, kEraserX = 74, kEraserY = 78;
constexpr int kFillX = 30, kFillY = 318, kMixerX = 74, kMixerY = 366;
constexpr int kCutX = 30, kCutY = 222;
// The panels' buttons: the pencils and the outlined shapes over the
// strip's row, the filled shapes and the fills left of the page plate, no
// shape right of it, the modes beside the plate, the sizes right of the
// strip.
constexpr int kRowY = 522;
constexpr int kOutlinedX[] = {412, 455, 498, 541, 584}; // line, curve, square, circle, polygon
constexpr int kFilledX[] = {215, 246, 277}, kFilledY = 571; // square, circle, polygon
constexpr int kFillButtonX[] = {213, 245, 277}, kFillButtonY = 570; // solid, gradient, pattern
constexpr int kModeX[] = {225, 271}, kModeY = 572;
constexpr int kSizeX[] = {617, 643, 669}, kSizeY = 522;
// The eraser's shapes (round, square) on the floor right of the plate.
constexpr int kEraserShapeX[] = {528, 572};
const Area kPanelArea{118, 500, 564, 96};

const char* const kPencils[] = {"Circle", "Chalk", "Crayon", "Marker"};

struct Run : CanvasSession {
    // A button of the panel, and the tool it hands over.
    bool press(int x, int y, const std::string& tool) { return clickFor(x, y, tool); }
    void tap(int x, int y) const {
        moveTo(dpy, window, x, y);
        click(dpy);
    }
    bool says(const std::string& line, size_t from) {
        if (log.find(line, from) != std::string::npos) return true;
        const std::string got =
            readLine(program.out, line, log, Clock::now() + std::chrono::seconds(10), from);
        if (got.empty()) return fail("the program did not say " + line, log), false;
        return true;
    }
    // A tray button whose panel shows below the canvas, handing `tool` over.
    bool openPanel(int x, int y, const std::string& tool, const std::string& shot) {
        const Pixels before = shotOf(dpy, window, kPanelArea);
        if (!clickFor(x, y, tool)) return false;
        if (!changes(kPanelArea, before, "no panel was shown for " + tool)) return false;
        rest();
        settled(dpy, window, kPanelArea, Clock::now() + std::chrono::seconds(20));
        saveWindowPNG(dpy, window, (shots / shot).string());
        return true;
    }
    // The gesture changes the canvas.
    bool draws(const std::string& what, const std::function<void()>& gesture) {
        const Pixels before = settledCanvas();
        gesture();
        rest();
        return changes(canvas, before, what + " drew nothing");
    }
    void clicks(const std::vector<std::pair<int, int>>& points) const {
        for (auto [px, py] : points) {
            to(px, py);
            click(dpy);
        }
    }
    uint32_t pixel(int cx, int cy) const { return at(settledCanvas(), cx, cy); }
    // How many pixels of the canvas's w x h area at (cx, cy) are not white.
    int inked(int cx, int cy, int w, int h) const {
        const Pixels p = settledCanvas();
        int n = 0;
        for (int y = cy; y < cy + h; ++y)
            for (int x = cx; x < cx + w; ++x)
                n += at(p, x, y) != kWhite;
        return n;
    }
};

// The shapes' gestures, each in its own band of the canvas.
void dragShape(const Run& r, int y) { r.dragBy(40, y, 90, 30); }
void bendCurve(const Run& r, int y) {
    r.dragBy(40, y + 20, 100, 0);
    r.to(90, y);
    button(r.dpy, true);
    r.to(90, y - 4);
    button(r.dpy, false);
}
void clickStar(const Run& r, int y) {
    r.clicks({{80, y}, {95, y + 40}, {60, y + 15}, {105, y + 15}, {68, y + 40}, {81, y + 1}});
}

int firstRun(Display* dpy, const std::string& displayName, const fs::path& exe,
             const fs::path& shots, const fs::path& home) {
    Run r;
    if (!r.open(dpy, displayName, exe.string(), home, shots, "traypanels")) return 1;
    r.rest();

    // 1. Each pencil alone, then each shape with the round pencil.
    for (int n = 0; n < 4; ++n) {
        if (n > 0 && !r.press(kFirstCellX + kCellPitch * n, kRowY, kPencils[n])) return 1;
        if (!r.draws(kPencils[n], [&] { r.dragBy(300 + 60 * n, 20, 40, 80); })) return 1;
    }
    if (!r.press(kFirstCellX, kRowY, "Circle")) return 1;
    const struct {
        int x, y;
        const char* name;
        void (*gesture)(const Run&, int);
    } shapes[] = {{kOutlinedX[0], kRowY, "ModifierLine", dragShape},
                  {kOutlinedX[1], kRowY, "ModifierCurve", bendCurve},
                  {kOutlinedX[2], kRowY, "ModifierOSquare", dragShape},
                  {kFilledX[0], kFilledY, "ModifierFSquare", dragShape},
                  {kOutlinedX[3], kRowY, "ModifierOCircle", dragShape},
                  {kFilledX[1], kFilledY, "ModifierFCircle", dragShape},
                  {kOutlinedX[4], kRowY, "ModifierOPoly", clickStar},
                  {kFilledX[2], kFilledY, "ModifierFPoly", clickStar}};
    int band = 10;
    for (const auto& s : shapes) {
        if (!r.press(s.x, s.y, s.name)) return 1;
        if (!r.draws(s.name, [&] { s.gesture(r, band); })) return 1;
        band += 52;
    }
    // The largest crayon under the filled circle drags a filled circle: its
    // middle is inked.
    if (!r.press(kFirstCellX + 2 * kCellPitch, kRowY, "Crayon")) return 1;
    size_t from = r.log.size();
    r.tap(kSizeX[2], kSizeY);
    if (!r.says("panel: size 3", from)) return 1;
    if (!r.press(kFilledX[1], kFilledY, "ModifierFCircle")) return 1;
    if (!r.draws("the crayon's filled circle", [&] { r.dragBy(420, 150, 120, 120); })) return 1;
    saveWindowPNG(dpy, r.window, (shots / "traypanels_pencil.png").string());
    // The crayon's wax has grain: most of the middle is inked.
    if (r.inked(470, 200, 20, 20) < 200) return fail("the crayon's circle is not filled", r.log);
    // An outlined circle with the round pencil, for the fills.
    if (!r.press(kOutlinedX[3], kRowY, "ModifierOCircle")) return 1;
    if (!r.press(kFirstCellX, kRowY, "Circle")) return 1;
    from = r.log.size();
    r.tap(kSizeX[0], kSizeY);
    if (!r.says("panel: size 1", from)) return 1;
    if (!r.draws("the outlined circle", [&] { r.dragBy(420, 300, 120, 120); })) return 1;
    if (r.pixel(480, 360) != kWhite) return fail("the outlined circle is filled", r.log);

    // 2. The fills.
    if (!r.openPanel(kFillX, kFillY, "FillSolid", "traypanels_fill_open.png")) return 1;
    if (!r.draws("the solid fill", [&] { r.tap(r.canvas.left + 480, r.canvas.top + 340); }))
        return 1;
    if (r.pixel(480, 340) == kWhite) return fail("the solid fill left the circle white", r.log);
    if (!r.press(kFillButtonX[2], kFillButtonY, "FillPattern")) return 1;
    if (!r.press(kFirstCellX + kCellPitch, kCellY, "FillPattern")) return 1;
    if (!r.draws("the pattern", [&] { r.tap(r.canvas.left + 480, r.canvas.top + 340); }))
        return 1;
    if (!r.press(kFillButtonX[1], kFillButtonY, "FillGradient")) return 1;
    if (!r.press(kFirstCellX + 3 * kCellPitch, kCellY, "FillGradient")) return 1;
    if (!r.draws("the gradient", [&] { r.tap(r.canvas.left + 580, r.canvas.top + 440); }))
        return 1;
    if (r.pixel(590, 445) == kWhite) return fail("the gradient left the background white", r.log);
    saveWindowPNG(dpy, r.window, (shots / "traypanels_fill.png").string());

    // 3. The erasers.
    if (!r.openPanel(kEraserX, kEraserY, "Circle", "traypanels_eraser_open.png")) return 1;
    if (!r.draws("the round eraser", [&] { r.dragBy(300, 60, 200, 0); })) return 1;
    r.tap(kEraserShapeX[1], kModeY);
    if (!r.draws("the square eraser", [&] { r.dragBy(300, 100, 200, 0); })) return 1;
    saveWindowPNG(dpy, r.window, (shots / "traypanels_eraser.png").string());
    const Pixels picture = r.settledCanvas();
    if (!r.press(kModeX[0], kModeY, "ClockFace")) return 1;
    r.rest();
    settled(dpy, r.window, kPanelArea, Clock::now() + std::chrono::seconds(10));
    saveWindowPNG(dpy, r.window, (shots / "traypanels_erasers.png").string());
    moveTo(dpy, r.window, kFirstCellX + kCellPitch, kCellY);
    click(dpy);
    click(dpy);
    const Pixels all(size_t(r.canvas.width) * size_t(r.canvas.height), kWhite);
    if (!awaitPicture(dpy, r.window, r.canvas, all, Clock::now() + std::chrono::seconds(30)))
        return fail("the double-clicked transition did not clear the picture", r.log);
    if (!r.undoesTo(picture, "transition")) return 1;

    // 4. The mixer: an effect at once, an effect brush only its stroke.
    if (!r.openPanel(kMixerX, kMixerY, "XRay", "traypanels_mixer_open.png")) return 1;
    moveTo(dpy, r.window, kFirstCellX, kCellY);
    click(dpy);
    click(dpy);
    if (!r.changes(r.canvas, picture, "the double-clicked effect did not change the picture"))
        return 1;
    if (!r.undoesTo(picture, "effect")) return 1;
    if (!r.press(kModeX[1], kModeY, "SmearBrush")) return 1;
    if (!r.press(kFirstCellX + kCellPitch * 5, kCellY, "EmbossBrush")) return 1;
    const Pixels beforeBrush = r.settledCanvas();
    if (!r.draws("the emboss brush", [&] { r.dragBy(20, 430, 80, 0); })) return 1;
    const Pixels brushed = r.settledCanvas();
    // The brush stays in its band at the canvas's foot.
    for (int y = 0; y < 380; ++y)
        for (int x = 0; x < r.canvas.width; ++x)
            if (r.at(brushed, x, y) != r.at(beforeBrush, x, y))
                return fail("the effect brush changed the picture beyond its stroke", r.log);
    saveWindowPNG(dpy, r.window, (shots / "traypanels_mixer.png").string());

    // 5. The cut panel: each cut shape and a ready-made one lift a piece
    //    that is dragged away; a copy pasted; Backspace deletes.
    if (!r.openPanel(kCutX, kCutY, "ModifierCutFree", "traypanels_cut_open.png")) return 1;
    const struct {
        int cell;
        const char* name;
        std::function<void()> outline;
        int grabX, grabY;
    } cuts[] = {
        {3, "ModifierCutSquare", [&] { r.dragBy(30, 150, 120, 110); }, 90, 200},
        {2, "ModifierCutCircle", [&] { r.dragBy(30, 262, 120, 100); }, 90, 312},
        {0, "ModifierCutFree",
         [&] { dragThrough(dpy, r.window, r.canvas, {{40, 368}, {150, 368}, {150, 440}, {40, 440}, {41, 369}}); },
         90, 400},
        {1, "ModifierCutPoly",
         [&] { r.clicks({{300, 20}, {420, 20}, {420, 120}, {300, 120}, {301, 21}}); }, 360, 70},
    };
    for (const auto& c : cuts) {
        if (!r.press(kFirstCellX + kCellPitch * c.cell, kCellY, c.name)) return 1;
        from = r.log.size();
        c.outline();
        if (!r.says("panel: selection ", from)) return 1;
        const uint32_t inked = r.pixel(c.grabX, c.grabY);
        if (!r.draws(std::string(c.name) + "'s piece dragged",
                     [&] { r.dragBy(c.grabX, c.grabY, 200, 0); }))
            return 1;
        if (inked != kWhite && r.pixel(c.grabX, c.grabY) != kWhite)
            return fail(std::string(c.name) + " left its piece in place", r.log);
    }
    saveWindowPNG(dpy, r.window, (shots / "traypanels_cut.png").string());
    // The heart, pressed in the strip and carried to the middle (it is
    // lifted under the mouse, kept whole on the canvas, and follows it):
    // let go, it rests there. (What the last drag said is read first.)
    awaitIdle(dpy, r.window, Clock::now() + std::chrono::seconds(10));
    drainOutput(r.program.out, r.log);
    from = r.log.size();
    const int heartX = kFirstCellX + kCellPitch * 4;
    moveTo(dpy, r.window, heartX, kCellY);
    button(dpy, true);
    if (!r.says("panel: selection ", from)) return 1;
    const int midX = r.canvas.width / 2, midY = r.canvas.height / 2;
    const int toX = r.canvas.left + midX, toY = r.canvas.top + midY;
    for (int step = 1; step <= 8; ++step)
        moveTo(dpy, r.window, heartX + (toX - heartX) * step / 8, kCellY + (toY - kCellY) * step / 8);
    button(dpy, false);
    if (!r.says("panel: piece set down ", from)) return 1;
    int x = 0, y = 0, w = 0, h = 0;
    const char* setDown = r.log.c_str() + r.log.find("panel: piece set down ", from);
    if (std::sscanf(setDown, "panel: piece set down %d,%d %dx%d", &x, &y, &w, &h) != 4 ||
        std::abs(x + w / 2 - toX) > 2 || std::abs(y + h / 2 - toY) > 2)
        return fail("the heart was not set down under the mouse", r.log);
    r.rest();
    saveWindowPNG(dpy, r.window, (shots / "traypanels_heart.png").string());
    // A square piece copied and pasted in the middle, then one deleted.
    if (!r.press(kFirstCellX + kCellPitch * 3, kCellY, "ModifierCutSquare")) return 1;
    from = r.log.size();
    r.dragBy(380, 280, 100, 80);
    if (!r.says("panel: selection ", from)) return 1;
    chord(dpy, "c");
    if (!r.says("panel: copied 101x81", from)) return 1;
    if (!r.draws("the pasted copy", [&] { chord(dpy, "v"); })) return 1;
    saveWindowPNG(dpy, r.window, (shots / "traypanels_pasted.png").string());
    r.tap(r.canvas.left + 10, r.canvas.top + r.canvas.height - 10);
    if (!r.press(kFirstCellX + kCellPitch * 3, kCellY, "ModifierCutSquare")) return 1;
    from = r.log.size();
    r.dragBy(20, 20, 100, 80);
    if (!r.says("panel: selection ", from)) return 1;
    if (!r.draws("Backspace", [&] { ::e2e::tap(dpy, keycodeNamed(dpy, "BackSpace")); })) return 1;
    if (!r.says("panel: selection deleted", from)) return 1;
    if (r.pixel(60, 60) != kWhite) return fail("Backspace left the piece", r.log);
    saveWindowPNG(dpy, r.window, (shots / "traypanels_deleted.png").string());

    // The pencil left as the marker at the smallest size.
    if (!r.openPanel(kPencilX, kPencilY, "Circle", "traypanels_pencil_again.png")) return 1;
    if (!r.press(kFirstCellX + 3 * kCellPitch, kRowY, "Marker")) return 1;
    if (!quitsCleanly(dpy, r.window, r.program, r.log))
        return fail("Ctrl+Q did not end the program with status 0", r.log);
    return 0;
}

int secondRun(Display* dpy, const std::string& displayName, const fs::path& exe,
              const fs::path& shots, const fs::path& home) {
    Run r;
    if (!r.open(dpy, displayName, exe.string(), home, shots, "traypanels")) return 1;
    if (!r.says("panel: Marker handed over", 0) || !r.says("panel: size 1", 0)) return 1;
    saveWindowPNG(dpy, r.window, (shots / "traypanels_again_pencil.png").string());
    if (!r.openPanel(kFillX, kFillY, "FillGradient", "traypanels_again_fill.png")) return 1;
    if (!r.openPanel(kEraserX, kEraserY, "IrisHeart", "traypanels_again_eraser.png")) return 1;
    if (!r.openPanel(kMixerX, kMixerY, "EmbossBrush", "traypanels_again_mixer.png")) return 1;
    // Nothing painted: Ctrl+Q asks only whether to quit.
    if (!quitAnswering(dpy, r.window, r.program, r.log, "Quit"))
        return fail("Ctrl+Q did not end the program with status 0", r.log);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return driverMain(
        argc, argv, "traypanels", "<bundle> <screenshot folder>",
        [](Display* dpy, const std::string& displayName, char** args, const fs::path& home) {
            const fs::path exe = fs::path(args[0]) / "Contents/MacOS/daubery";
            const fs::path shots = args[1];
            fs::create_directories(shots);
            if (int status = firstRun(dpy, displayName, exe, shots, home)) return status;
            if (int status = secondRun(dpy, displayName, exe, shots, home)) return status;
            std::printf("e2e: each pencil and shape drew, the fills poured, the erasers rubbed "
                        "and a transition cleared, the mixer's effect and brush changed the "
                        "picture, and each panel came back with its choices after a restart\n");
            return 0;
        });
}
