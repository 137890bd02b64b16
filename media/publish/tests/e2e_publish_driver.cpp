// End-to-end driver of putting a video on the web, in the program itself
// under its own Xvfb, the installation's service pointed at the tests'
// loopback HTTPS service (its certificate trusted by the setting):
//
//   e2e_publish_driver <bundle> <screenshot folder> <net fixtures>
//
// 1. The child paints a stroke and puts the spinning beach ball on her
//    picture, then File > Put a Video on the Web… opens the publishing
//    window with its sign-in sheet (publish_signin.png).
// 2. She signs in by keyboard (name, Tab, password, Return), once with a
//    wrong password (publish_wrong_password.png); the share
//    page shows her name and the categories; a click on the popup picks
//    the second; she types the name, what it is about and the words
//    (publish_share.png), Return goes on to the rules (publish_terms.png).
// 3. Share makes the movie and sends it (the log tells each step); the finish
//    page shows where the video is (publish_finished.png). The service got
//    the movie, which ffprobe reads as H.264, with the title, category and
//    words. Return closes the window.
// 4. The next window opens signed in (publish_again.png); Escape closes it.
// 5. The picture saved becomes the one slide of a new show in the builder,
//    whose File > Put a Video on the Web… publishes the show, signed in
//    already (publish_show_finished.png); no movie is left in the
//    program's temporary folder. Ctrl+Q and "Don't Save" end the
//    program.

#include "platform/core/PropertyList.h"
#include "platform/core/runloop/RunLoop.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/tests/LoopbackHttpsService.h"

#include "app/tests/e2e_menubar.h"
#include "app/tests/e2e_tool_steps.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using namespace e2e;
using namespace e2e::easel;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kFileMenu = 2;
constexpr auto kWait = std::chrono::seconds(40);
// The animations button, and the first cell of its panel.
constexpr int kToonsX = 74, kToonsY = 126, kCell1X = 239, kCell1Y = 522;
// The window's parts, from its top-left.
constexpr int kUserNameX = 420, kUserNameY = 140;
constexpr int kPopupX = 450, kPopupY = 146;
constexpr int kTitleX = 450, kTitleY = 202;
constexpr int kDescriptionX = 450, kDescriptionY = 278;
constexpr int kTagsX = 450, kTagsY = 354;
constexpr int kShareX = 600, kShareY = 482;
constexpr int kLinkLeft = 56, kLinkTop = 220, kLinkWidth = 608, kLinkHeight = 44;
constexpr uint32_t kLinkBlue = 0x3A86FF;
// The easel's slide-show button; where the pointer rests in the builder;
// the builder's Slide Show menu.
constexpr int kSlideShowButtonX = 690, kSlideShowButtonY = 566;
constexpr int kBuilderRestX = 620, kBuilderRestY = 540;
constexpr int kSlideShowMenu = 6;

// Types the text by keyboard: letters, digits, spaces and commas.
void typeText(Display* dpy, const std::string& text) {
    const KeyCode shift = keycodeNamed(dpy, "Shift_L");
    for (char c : text) {
        const bool upper = c >= 'A' && c <= 'Z';
        const std::string name = c == ' ' ? "space" : c == ',' ? "comma" : std::string(1, upper ? char(c - 'A' + 'a') : c);
        tap(dpy, keycodeNamed(dpy, name), upper ? shift : 0);
    }
}

void eraseField(Display* dpy, int count) {
    for (int i = 0; i < count; ++i) tap(dpy, keycodeNamed(dpy, "BackSpace"));
}

// An item of a menu while the picture keeps moving: as chooseFromMenu,
// without waiting for the screen to settle.
bool chooseLive(CanvasSession& r, int title, int items, int separators, const std::string& command) {
    return chooseFromMenuLive(r.dpy, r.window, r.program, r.log, title, items, separators, command);
}

bool says(CanvasSession& r, const std::string& line, size_t from, const std::string& what) {
    if (readLine(r.program.out, line, r.log, Clock::now() + kWait, from).empty())
        return fail(what + ": no \"" + line + "\" in the log", r.log), false;
    return true;
}

void clickAt(CanvasSession& r, int x, int y) {
    awaitDoubleClickTimePassed();
    moveTo(r.dpy, r.window, x, y);
    click(r.dpy);
}

// The share page's title (typed over what it proposes), description and tags.
void fillSharePage(Display* dpy, CanvasSession& r, int left, int top, const char* title,
                   const char* description, const char* tags) {
    clickAt(r, left + kTitleX, top + kTitleY);
    eraseField(dpy, 40);
    typeText(dpy, title);
    clickAt(r, left + kDescriptionX, top + kDescriptionY);
    typeText(dpy, description);
    clickAt(r, left + kTagsX, top + kTagsY);
    typeText(dpy, tags);
}

// What the service received last, by HTTPS with the test certificate.
std::string lastUpload(const plat::testing::LoopbackHttpsService& service) {
    plat::RunLoop loop{std::make_shared<plat::SteadyClock>()};
    plat::HttpRequest::Options options;
    options.caFile = service.certificate();
    auto request = plat::HttpRequest::create("GET", service.url("/last-upload"), options);
    if (!request) return {};
    std::string body;
    bool done = false;
    request->setCompletion([&](const plat::HttpRequest::Answer& a) {
        body = a.body;
        done = true;
    });
    if (request->start(loop) != plat::kStatusOK) return {};
    loop.runUntil(plat::kDefaultMode, loop.now() + 30s, [&] { return done; });
    return body;
}

// The codec names ffprobe reads in the file, one a line.
std::string probe(const fs::path& file) {
    const std::string command = "ffprobe -v error -show_entries stream=codec_name -of csv=p=0 '" + file.string() + "'";
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
        ::pclose(p);
    }
    return out;
}

int run(Display* dpy, const std::string& displayName, const fs::path& bundle, const fs::path& shots,
        const fs::path& fixtures, const fs::path& home) {
    fs::create_directories(shots);
    for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        ::unsetenv(name);
    plat::testing::LoopbackHttpsService service(fixtures.string());
    if (!service.running()) return fail("the loopback service did not start");

    // The installation's service: the loopback one, its certificate trusted.
    const fs::path prefs = home / "config/daubery/org.daubery.Daubery.plist";
    fs::create_directories(prefs.parent_path());
    plat::ValueRef entry = plat::Value::dictionary();
    entry->set("DeveloperKey", plat::Value::string("e2e-developer-key"));
    entry->set("CategoryScheme", plat::Value::string(service.url("/categories.cat")));
    entry->set("SignInURL", plat::Value::string(service.url("/signin")));
    entry->set("UploadFeedURL", plat::Value::string(service.url("/uploads")));
    entry->set("CertificateAuthorities", plat::Value::string(service.certificate()));
    plat::ValueRef all = plat::Value::dictionary();
    all->set("PublishService", entry);
    if (plat::writePropertyListFile(*all, plat::PropertyListFormat::XML, prefs) != 0)
        return fail("cannot write the preferences");

    CanvasSession r;
    // The program's temporary folder in the home: the movie is made there.
    fs::create_directories(home / "tmp");
    if (!r.open(dpy, displayName, (bundle / "Contents/MacOS/daubery").string(), home, shots, "publish",
                {"TMPDIR=" + (home / "tmp").string()}))
        return 1;
    r.rest();

    // 1. A stroke, the beach ball, then File > Put a Video on the Web…
    r.dragBy(int(r.canvas.width * 0.2), int(r.canvas.height * 0.7), int(r.canvas.width * 0.6), -40);
    r.rest();
    size_t from = r.log.size();
    clickAt(r, kToonsX, kToonsY);
    r.rest();
    if (!says(r, "library panel: library 3DAnimations", from, "the animations button")) return 1;
    from = r.log.size();
    awaitDoubleClickTimePassed();
    moveTo(dpy, r.window, kCell1X, kCell1Y);
    doubleClick(dpy);
    r.rest();
    if (!says(r, "library panel: item 1 placed (0)", from, "the beach ball")) return 1;
    from = r.log.size();
    if (!chooseLive(r, kFileMenu, 10, 2, "247")) return 1;
    const std::string opened = readLine(r.program.out, "publish: window at ", r.log, Clock::now() + kWait, from);
    int left = 0, top = 0;
    if (opened.empty() || std::sscanf(opened.c_str() + opened.find(" at ") + 4, "%d %d", &left, &top) != 2)
        return fail("the publishing window did not open", r.log);
    if (!says(r, "publish: the sign-in sheet", from, "the sign-in sheet") ||
        !says(r, "publish: 2 categories", from, "the categories"))
        return 1;
    awaitIdle(dpy, r.window, Clock::now() + kWait);
    saveWindowPNG(dpy, r.window, (shots / "publish_signin.png").string());

    // 2. Signing in by keyboard, then the share page.
    clickAt(r, left + kUserNameX, top + kUserNameY);
    eraseField(dpy, 40);
    typeText(dpy, "mia");
    tap(dpy, keycodeNamed(dpy, "Tab"));
    // A wrong password first: the error panel, and Return back to the sheet.
    from = r.log.size();
    typeText(dpy, "sesam");
    tap(dpy, keycodeNamed(dpy, "Return"));
    if (!says(r, "publish: error -4", from, "a wrong password")) return 1;
    awaitIdle(dpy, r.window, Clock::now() + kWait);
    saveWindowPNG(dpy, r.window, (shots / "publish_wrong_password.png").string());
    tap(dpy, keycodeNamed(dpy, "Return"));
    from = r.log.size();
    typeText(dpy, "e");
    tap(dpy, keycodeNamed(dpy, "Return"));
    if (!says(r, "publish: signed in as mia", from, "signing in")) return 1;
    from = r.log.size();
    clickAt(r, left + kPopupX, top + kPopupY);
    if (!says(r, "publish: category Pets", from, "the category popup")) return 1;
    fillSharePage(dpy, r, left, top, "My Cat", "I painted my cat", "cats, paint");
    awaitIdle(dpy, r.window, Clock::now() + kWait);
    saveWindowPNG(dpy, r.window, (shots / "publish_share.png").string());
    from = r.log.size();
    tap(dpy, keycodeNamed(dpy, "Return"));
    if (!says(r, "publish: the terms page", from, "Next")) return 1;
    awaitIdle(dpy, r.window, Clock::now() + kWait);
    saveWindowPNG(dpy, r.window, (shots / "publish_terms.png").string());

    // 3. Share: the movie is made and sent; the finish page has the link.
    from = r.log.size();
    clickAt(r, left + kShareX, top + kShareY);
    if (!says(r, "publish: exporting", from, "Share")) return 1;
    if (!says(r, "publish: uploading", from, "the upload") ||
        !says(r, "publish: publishing", from, "the upload's progress") ||
        !says(r, "publish: published", from, "the upload"))
        return 1;
    const std::string finished =
        readLine(r.program.out, "publish: finished, the video at ", r.log, Clock::now() + kWait, from);
    if (finished.find("https://127.0.0.1/watch?v=abc123") == std::string::npos)
        return fail("the finish page has no link: " + finished, r.log);
    const Area link{left + kLinkLeft, top + kLinkTop, kLinkWidth, kLinkHeight};
    if (!awaitArea(dpy, r.window, link.left, link.top, link.width, link.height,
                   [](const Pixels& p) {
                       size_t blue = 0;
                       for (uint32_t c : p) blue += (c & 0xFFFFFF) == kLinkBlue ? 1 : 0;
                       return blue > 100;
                   },
                   Clock::now() + kWait))
        return fail("the finish page does not show the link", r.log);
    saveWindowPNG(dpy, r.window, (shots / "publish_finished.png").string());

    const std::string received = lastUpload(service);
    for (const std::string& part : {std::string("X-Developer-Key: e2e-developer-key"),
                                    std::string("<media:title type=\"plain\">My Cat</media:title>"), std::string(">Pets<"),
                                    std::string("<media:keywords>cats, paint</media:keywords>")})
        if (received.find(part) == std::string::npos) return fail("the service did not get " + part, r.log);
    const std::string marker = "Content-Transfer-Encoding: binary\r\n\r\n";
    const size_t start = received.find(marker);
    const size_t end = received.rfind("\r\n--");
    if (start == std::string::npos || end == std::string::npos || end <= start)
        return fail("the service got no movie", r.log);
    const fs::path movie = home / "received.mov";
    std::ofstream(movie, std::ios::binary) << received.substr(start + marker.size(), end - start - marker.size());
    const std::string codecs = probe(movie);
    if (codecs.find("h264") == std::string::npos) return fail("ffprobe does not read an H.264 movie: " + codecs, r.log);

    from = r.log.size();
    tap(dpy, keycodeNamed(dpy, "Return"));
    if (!says(r, "publish: the window is closed (1)", from, "Done")) return 1;

    // 4. The next window opens signed in (no sheet); Escape closes it.
    r.rest();
    from = r.log.size();
    if (!chooseLive(r, kFileMenu, 10, 2, "247")) return 1;
    if (!says(r, "publish: window at ", from, "the second window")) return 1;
    awaitIdle(dpy, r.window, Clock::now() + kWait);
    if (r.log.find("publish: the sign-in sheet", from) != std::string::npos)
        return fail("the second window asks to sign in again", r.log);
    saveWindowPNG(dpy, r.window, (shots / "publish_again.png").string());
    from = r.log.size();
    tap(dpy, keycodeNamed(dpy, "Escape"));
    if (!says(r, "publish: the window is closed (0)", from, "Escape")) return 1;
    // 5. The builder: the picture saved and made the one slide of a new
    // show, which goes on the web the same way, already signed in.
    const fs::path temporary = home / "tmp";
    from = r.log.size();
    chord(dpy, "s");
    if (!says(r, "easel: save dialog for ", from, "Ctrl+S")) return 1;
    awaitIdle(dpy, r.window, Clock::now() + kWait);
    tap(dpy, keycodeNamed(dpy, "Return"));
    if (!says(r, "easel: saved ", from, "saving the picture")) return 1;
    from = r.log.size();
    clickAt(r, kSlideShowButtonX, kSlideShowButtonY);
    moveTo(dpy, r.window, kBuilderRestX, kBuilderRestY);
    if (!says(r, "builder: open with 0 slides", from, "the slide-show button")) return 1;
    awaitIdle(dpy, r.window, Clock::now() + kWait);
    if (!revealBar(dpy, r.window, Clock::now() + kWait)) return fail("no menu bar in the builder", r.log);
    const auto titles = titleSpans(dpy, r.window, 800);
    if (titles.size() <= size_t(kSlideShowMenu)) return fail("the builder's bar lacks a menu", r.log);
    const int showX = (titles[kSlideShowMenu].first + titles[kSlideShowMenu].second) / 2;
    from = r.log.size();
    if (!pullDown(dpy, r.window, r.program, r.log, showX, showX + 30, kFirstItemY + 2 * kItemHeight + kSeparatorHeight,
                  Clock::now() + kWait))
        return fail("the Slide Show menu did not come down", r.log);
    button(dpy, false);
    if (!says(r, "builder: open dialog for pictures", from, "Add a Picture…")) return 1;
    awaitIdle(dpy, r.window, Clock::now() + kWait);
    tap(dpy, keycodeNamed(dpy, "Down"));
    tap(dpy, keycodeNamed(dpy, "Return"));
    if (!says(r, " added as slide 1", from, "the picture as a slide")) return 1;
    moveTo(dpy, r.window, kBuilderRestX, kBuilderRestY);
    awaitIdle(dpy, r.window, Clock::now() + kWait);
    from = r.log.size();
    if (!chooseLive(r, kFileMenu, 10, 2, "247")) return 1;
    const std::string again = readLine(r.program.out, "publish: window at ", r.log, Clock::now() + kWait, from);
    if (again.empty() || std::sscanf(again.c_str() + again.find(" at ") + 4, "%d %d", &left, &top) != 2)
        return fail("the builder's command opened no publishing window", r.log);
    if (!says(r, "publish: 2 categories", from, "the categories in the builder")) return 1;
    fillSharePage(dpy, r, left, top, "My Show", "One picture", "show");
    tap(dpy, keycodeNamed(dpy, "Return"));
    if (!says(r, "publish: the terms page", from, "Next in the builder")) return 1;
    awaitIdle(dpy, r.window, Clock::now() + kWait);
    clickAt(r, left + kShareX, top + kShareY);
    if (!says(r, "publish: exporting", from, "Share in the builder")) return 1;
    if (!says(r, "publish: published", from, "the show's upload")) return 1;
    // No movie is left in the program's temporary folder.
    std::error_code e;
    for (const auto& f : fs::directory_iterator(temporary, e))
        if (f.path().filename().string().starts_with("DB") && f.path().extension() == ".mov")
            return fail("the temporary movie was left behind: " + f.path().string(), r.log);
    const std::string showUpload = lastUpload(service);
    if (showUpload.find("<media:title type=\"plain\">My Show</media:title>") == std::string::npos)
        return fail("the service did not get the show", r.log);
    awaitIdle(dpy, r.window, Clock::now() + kWait);
    saveWindowPNG(dpy, r.window, (shots / "publish_show_finished.png").string());
    tap(dpy, keycodeNamed(dpy, "Return"));
    if (!says(r, "publish: the window is closed (1)", from, "Done in the builder")) return 1;

    if (!quitAnswering(dpy, r.window, r.program, r.log, "Don't Save")) return 1;
    // Neither the password nor the session's token is in the log.
    for (const char* secret : {"sesame", "token-for-"})
        if (r.log.find(secret) != std::string::npos) return fail(std::string("the log holds ") + secret, r.log);
    std::error_code ec;
    for (const auto& file : fs::recursive_directory_iterator(home, ec)) {
        if (!file.is_regular_file() || file.path() == movie) continue;
        std::ifstream in(file.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (text.find("sesame") != std::string::npos)
            return fail("the password is stored in " + file.path().string(), r.log);
    }
    std::printf("e2e: signed in, shared the picture as a movie (%s) and saw its link\n", codecs.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return driverMain(argc, argv, "publish", "<bundle> <screenshot folder> <net fixtures>",
                      [](Display* dpy, const std::string& displayName, char** args, const fs::path& home) {
                          return run(dpy, displayName, args[0], args[1], args[2], home);
                      });
}
