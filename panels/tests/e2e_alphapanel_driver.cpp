// End-to-end driver of the alphabet panel in the program itself, under its
// own Xvfb, with "Loginless" set and every sound written by the WAV-file
// sink (DAUBERY_AUDIO=wav:<folder>):
//
//   e2e_alphapanel_driver <bundle> <screenshot folder>
//
// Her preferences hold "SmallKidsMode" before the program starts, so the
// easel opens with the small colour picker. By XTest mouse and keyboard:
// 1. The text button shows the alphabet panel: the letters on the floor
//    below the canvas, the small colour picker still on the shelf
//    (alphapanel_letters.png).
// 2. A click on "B" says its name: the program says which sound, and the
//    sink's file then holds a voice after the click.
// 3. A click on the canvas prints the B there, in the colour the strip's
//    letters are drawn in, the paint colour, and nowhere else
//    (alphapanel_b.png).
// 4. Leaving the mode puts the text panel in the letters' place
//    (alphapanel_text.png); choosing it again brings the letters back.
// 5. Red picked on the small colour picker turns the letters red
//    (alphapanel_red.png), and the program goes on taking input: the
//    grown-ups' menu leaves the mode and Ctrl+Q quits.
// Every wait is for a condition: a log line, a screen area, the sink's file.

#include "paintzone/tests/e2e/e2e_easel_support.h"
#include "app/tests/e2e_program.h"
#include "app/tests/e2e_menubar.h"
#include "app/tests/e2e_tool_steps.h"

#include "platform/core/PropertyList.h"
#include "platform/display/tests/e2e_screenshot.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <pwd.h>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

using namespace e2e;
using namespace e2e::easel;
namespace fs = std::filesystem;

constexpr int kTextButtonX = 74, kTextButtonY = 222;
// The letter strip's places on the floor (48 x 48 from (234, 548), 54
// apart) and the small picker's red pot.
constexpr int kFirstLetterX = 234, kLetterPitch = 54, kLetterTop = 548, kLetterSide = 48;
constexpr int kRedPotX = 280, kRedPotY = 513;
const Area kLetterStrip{192, 544, 406, 56};

Area letterCell(int n) {
    return {kFirstLetterX + n * kLetterPitch, kLetterTop, kLetterSide, kLetterSide};
}

// The most frequent colour of an area that is clearly not its background
// (the colour of its first pixel); kNone when there is none.
constexpr uint32_t kNone = 0xFFFFFFFF;
uint32_t inkColour(const Pixels& p) {
    if (p.empty()) return kNone;
    const uint32_t back = p[0] & 0xFFFFFF;
    std::map<uint32_t, int> counts;
    for (uint32_t c : p) {
        int off = 0;
        for (int s = 0; s < 24; s += 8)
            off = std::max(off, std::abs(int(c >> s & 0xFF) - int(back >> s & 0xFF)));
        if (off > 60) ++counts[c & 0xFFFFFF];
    }
    uint32_t best = kNone;
    int most = 0;
    for (const auto& [c, n] : counts)
        if (n > most) best = c, most = n;
    return most >= 20 ? best : kNone;
}

bool isRed(uint32_t c) {
    return c != kNone && (c >> 16) > 180 && (c >> 8 & 0xFF) < 100 && (c & 0xFF) < 110;
}

bool near(uint32_t a, uint32_t b, int by = 24) {
    for (int s = 0; s < 24; s += 8)
        if (std::abs(int(a >> s & 0xFF) - int(b >> s & 0xFF)) > by) return false;
    return true;
}

std::string hex(uint32_t c) {
    char text[16];
    std::snprintf(text, sizeof text, "#%06X", c & 0xFFFFFF);
    return text;
}

// The samples of the sink's file as numbers from -1 to 1, every channel
// after the other; empty while it has no data.
std::vector<float> samplesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> out;
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0) return out;
    int format = 0, bits = 0;
    size_t at = 12;
    auto read16 = [&](size_t i) { return int(bytes[i] | bytes[i + 1] << 8); };
    auto read32 = [&](size_t i) {
        return uint32_t(bytes[i]) | uint32_t(bytes[i + 1]) << 8 | uint32_t(bytes[i + 2]) << 16 |
               uint32_t(bytes[i + 3]) << 24;
    };
    while (at + 8 <= bytes.size()) {
        const uint32_t size = read32(at + 4);
        if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && at + 24 <= bytes.size()) {
            format = read16(at + 8);
            bits = read16(at + 22);
        } else if (std::memcmp(&bytes[at], "data", 4) == 0) {
            const size_t end = std::min(bytes.size(), at + 8 + size_t(size));
            for (size_t i = at + 8; i + bits / 8 <= end; i += size_t(bits / 8)) {
                if (format == 1 && bits == 16)
                    out.push_back(float(int16_t(read16(i))) / 32768.0f);
                else if (format == 3 && bits == 32) {
                    const uint32_t v = read32(i);
                    float f;
                    std::memcpy(&f, &v, 4);
                    out.push_back(f);
                }
            }
            break;
        }
        at += 8 + size + (size & 1);
    }
    return out;
}

// The sink's file, whatever its stream's number.
fs::path sinkFile(const fs::path& sink) {
    std::error_code error;
    for (const auto& e : fs::directory_iterator(sink, error))
        if (e.path().extension() == ".wav") return e.path();
    return {};
}

// Waits until the sink's file holds, after `from` samples, a voice: at
// least a tenth of a second's worth of samples that are clearly not quiet.
bool awaitVoice(const fs::path& sink, size_t from, Clock::time_point deadline) {
    return waitUntil(
        [&] {
            const std::vector<float> s = samplesOf(sinkFile(sink));
            size_t loud = 0;
            for (size_t i = from; i < s.size(); ++i)
                if (std::fabs(s[i]) > 0.05f) ++loud;
            return loud > 8820;
        },
        deadline, std::chrono::milliseconds(50));
}

// The grown-ups' menu's title and its "Small Kids Mode" item.
constexpr int kGrownUpsX = 110, kSmallKidsItemX = 140, kSmallKidsItemY = 133;

struct Run : CanvasSession {
    fs::path sink;

    // Small Kids Mode chosen in the grown-ups' menu (on or off in turn),
    // and the program says the line.
    bool toggleSmallKids(const std::string& line) {
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        if (!revealBar(dpy, window, deadline))
            return fail("Control alone does not reveal the menu bar", log), false;
        const size_t from = log.size();
        if (!pullDown(dpy, window, program, log, kGrownUpsX, kSmallKidsItemX, kSmallKidsItemY,
                      deadline))
            return fail("a press on Grown-ups does not pull its menu down", log), false;
        button(dpy, false);
        rest();
        if (readLine(program.out, line, log, Clock::now() + std::chrono::seconds(20), from).empty())
            return fail("Small Kids Mode did not make the program say " + line, log), false;
        return true;
    }

    bool clickSays(int x, int y, const std::string& line) {
        awaitIdle(dpy, window, Clock::now() + std::chrono::seconds(10));
        drainOutput(program.out, log);
        const size_t from = log.size();
        moveTo(dpy, window, x, y);
        click(dpy);
        if (readLine(program.out, line, log, Clock::now() + std::chrono::seconds(20), from).empty())
            return fail("the click did not make the program say " + line, log), false;
        return true;
    }
    // A click on the canvas prints a letter there in the colour.
    bool printsIn(int cx, int cy, uint32_t colour, const std::string& what) {
        const Pixels before = settledCanvas();
        to(cx, cy);
        click(dpy);
        rest();
        if (!changes(canvas, before, what + " printed nothing")) return false;
        const Pixels now = settledCanvas();
        const Area around{canvas.left + cx - 24, canvas.top + cy - 24, 48, 48};
        const uint32_t printed = inkColour(shotOf(dpy, window, around));
        if (!near(printed, colour))
            return fail(what + " is " + hex(printed) + ", not " + hex(colour), log), false;
        // Nothing else on the canvas changed.
        size_t outside = 0;
        for (int y = 0; y < canvas.height; ++y)
            for (int x = 0; x < canvas.width; ++x) {
                const bool inside = std::abs(x - cx) < 28 && std::abs(y - cy) < 28;
                const size_t i = size_t(y) * size_t(canvas.width) + size_t(x);
                if (!inside && now[i] != before[i]) ++outside;
            }
        if (outside) return fail(what + " changed the canvas elsewhere", log), false;
        return true;
    }
};

// The child's preferences in `home` with "SmallKidsMode" set, stored under
// her user key, the computer's account name, as the program logs in
// without the dialog.
bool writeSmallKidsMode(const fs::path& home) {
    const passwd* account = getpwuid(getuid());
    if (!account || !account->pw_name) return fail("no account name"), false;
    const fs::path file = home / "config/daubery/org.daubery.Daubery.plist";
    fs::create_directories(file.parent_path());
    plat::ValueRef global = plat::Value::dictionary();
    global->set("SmallKidsMode", plat::Value::boolean(true));
    plat::ValueRef user = plat::Value::dictionary();
    user->set("GlobalUser", global);
    plat::ValueRef prefs = plat::Value::dictionary();
    prefs->set("Loginless", plat::Value::integer(1));
    prefs->set(account->pw_name, user);
    return plat::writePropertyListFile(*prefs, plat::PropertyListFormat::XML, file) == 0;
}

int run(Display* dpy, const std::string& displayName, const fs::path& exe, const fs::path& shots,
        const fs::path& home) {
    Run r;
    r.sink = home / "sink";
    if (!writeSmallKidsMode(home)) return 1;
    if (!r.open(dpy, displayName, exe.string(), home, shots, "alphapanel",
                {"DAUBERY_AUDIO=wav:" + r.sink.string()}))
        return 1;
    if (readLine(r.program.out, "content: SmallPicker opened", r.log,
                 Clock::now() + std::chrono::seconds(20), 0)
            .empty())
        return fail("the easel did not open in small-kids mode", r.log), 1;
    if (!r.clickSays(kTextButtonX, kTextButtonY, "alphabet panel: 71 letters in Andika 36"))
        return 1;
    r.rest();
    settled(dpy, r.window, kLetterStrip, Clock::now() + std::chrono::seconds(10));
    saveWindowPNG(dpy, r.window, (shots / "alphapanel_letters.png").string());
    const uint32_t paint = inkColour(shotOf(dpy, r.window, letterCell(1)));
    if (paint == kNone) return fail("the strip's B shows no letter in a colour", r.log), 1;

    const size_t heard = samplesOf(sinkFile(r.sink)).size();
    const Area b = letterCell(1);
    if (!r.clickSays(b.left + 24, b.top + 24, "alphabet panel: letter 1 says 22001")) return 1;
    if (!awaitVoice(r.sink, heard, Clock::now() + std::chrono::seconds(20)))
        return fail("the sink holds no voice after the B was picked", r.log), 1;

    if (!r.printsIn(120, 100, paint, "the B")) return 1;
    saveWindowPNG(dpy, r.window, (shots / "alphapanel_b.png").string());

    // The grown-ups leave the mode and the text panel takes the letters'
    // place; back in the mode, the letters take the text panel's.
    if (!r.toggleSmallKids("text panel: open")) return 1;
    settled(dpy, r.window, kLetterStrip, Clock::now() + std::chrono::seconds(10));
    saveWindowPNG(dpy, r.window, (shots / "alphapanel_text.png").string());
    if (!r.toggleSmallKids("alphabet panel: 71 letters in Andika 36")) return 1;

    const Pixels letters = settled(dpy, r.window, kLetterStrip, Clock::now() + std::chrono::seconds(10));
    moveTo(dpy, r.window, kRedPotX, kRedPotY);
    click(dpy);
    if (!r.changes(kLetterStrip, letters, "picking red did not change the letters")) return 1;
    // The C, which is not ringed as picked, shows the letters' colour.
    uint32_t red = kNone;
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < deadline && !isRed(red))
        red = inkColour(settled(dpy, r.window, letterCell(2), deadline));
    saveWindowPNG(dpy, r.window, (shots / "alphapanel_red.png").string());
    if (!isRed(red))
        return fail("the letters are " + hex(red) + " after red was picked", r.log), 1;
    // The program goes on taking input after the pick: the grown-ups leave
    // the mode (in it, only their menu leads out) and Ctrl+Q quits.
    if (!r.toggleSmallKids("text panel: open")) return 1;
    if (!quitsCleanly(dpy, r.window, r.program, r.log)) return 1;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return driverMain(
        argc, argv, "alphapanel", "<bundle> <screenshot folder>",
        [](Display* dpy, const std::string& displayName, char** args, const fs::path& home) {
            const fs::path exe = fs::path(args[0]) / "Contents/MacOS/daubery";
            const fs::path shots = args[1];
            fs::create_directories(shots);
            if (int status = run(dpy, displayName, exe, shots, home)) return status;
            std::printf("e2e: in small-kids mode the text button showed the letters, the B said "
                        "its name and printed in the paint colour, leaving the mode and coming "
                        "back swapped the panels, and red turned the letters red\n");
            return 0;
        });
}
