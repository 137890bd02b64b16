// Glyphrun run as the program runs it: copied into a bundle of the test's
// own, with a few fonts in its Fonts folder, over a real connection whose
// side here records every message and answers the tool's two asks.

#include "platform/core/tests/TempFolder.h"
#include "platform/ipc/ToolConnection.h"
#include "platform/text/FontImage.h"
#include "platform/text/FontImageCache.h"
#include "platform/text/FontImageProtocol.h"
#include "platform/text/FontLibrary.h"
#include "platform/text/FontList.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <csignal>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
namespace fi = plat::fontimage;
using namespace std::chrono_literals;
using plat::ToolConnection;
using plat::ToolEnd;
using plat::Value;
using plat::ValueRef;

// One message as the tool sent it. An index of -1 and an empty name mean the message carried none,
// as with the two asks, so a test can tell that from index 0.
struct Heard {
    std::string kind;
    int64_t index = -1;
    std::string name;
    ValueRef image;
    bool allFromCache = false;
};

// The program's side: answers the asks, records the rest.
class Program : public ToolConnection::Handler {
  public:
    // Set both fields before the tool is spawned: toolMessage() reads them when the asks arrive,
    // and nothing locks a later write from the test's thread.
    int64_t startIndex = 0;
    ValueRef cache = Value::dictionary();

    // Records a message first and answers it second, so the two asks are in the recorded list as
    // well. The lock is needed because the test's own thread reads the same list and waits on the
    // same mutex.
    ValueRef toolMessage(const Value& message) override {
        std::lock_guard lock(mutex_);
        Heard h;
        h.kind = message.get(fi::kMessage)->asUTF8().value_or("?");
        if (const ValueRef i = message.get(fi::kIndex)) h.index = i->asInteger().value_or(-1);
        if (const ValueRef n = message.get(fi::kFontName)) h.name = n->asUTF8().value_or("");
        h.image = message.get(fi::kImage);
        if (const ValueRef a = message.get(fi::kAllFromCache))
            h.allFromCache = a->asBoolean().value_or(false);
        heard_.push_back(h);
        if (h.kind == fi::kStartFontIndex)
            return Value::dictionary({{fi::kIndex, Value::integer(startIndex)}});
        if (h.kind == fi::kCacheContainer)
            return Value::dictionary({{fi::kCache, cache}});
        // Just the two asks get a dictionary back. The other messages are one-way reports, for
        // which the tool's tell() expects no reply.
        return nullptr;
    }
    void toolEnded(const ToolEnd& end) override {
        std::lock_guard lock(mutex_);
        end_ = end;
        changed_.notify_all();
    }
    // Waits up to 60 seconds for toolEnded(). The predicate is tested before sleeping, so an end
    // that came before this call is not missed. On a timeout the result is empty, and run() turns
    // that into a test failure.
    std::optional<ToolEnd> waitForEnd() {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, 60s, [&] { return end_.has_value(); });
        return end_;
    }
    std::vector<Heard> heard() {
        std::lock_guard lock(mutex_);
        return heard_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Heard> heard_;
    std::optional<ToolEnd> end_;
};

// Flattens a run into comparable strings: the kind alone, or the kind, a space and the font's name
// when there is one. Whole runs can then be compared with one EXPECT_EQ, order included.
std::vector<std::string> kinds(const std::vector<Heard>& heard) {
    std::vector<std::string> out;
    for (const Heard& h : heard)
        out.push_back(h.kind + (h.name.empty() ? "" : " " + h.name));
    return out;
}

// Builds a fresh bundle for each test and a font library in this process over the same Fonts
// folder. names_ is this side's own list, so it serves as the expected order and the expected
// indices of what the tool sends.
class GlyphrunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The depth of this path matters: the tool reads its own executable's path and goes up
        // three levels, from Resources/Glyphrun to Daubery.app, to find its bundle.
        const fs::path resources = folder_ / "Daubery.app/Contents/Resources";
        fs::create_directories(resources / "Fonts");
        tool_ = resources / "Glyphrun";
        fs::copy_file(DAUBERY_GLYPHRUN, tool_);
        for (const char* font : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSerif.ttf",
                                 "DejaVuSansMono.ttf"})
            fs::copy_file(fs::path(DAUBERY_TEST_FONT_FOLDER) / font, resources / "Fonts" / font);
        // Not a font: fontconfig leaves it out, on both sides.
        std::ofstream(resources / "Fonts" / "Broken.ttf") << "not a font";
        fs::create_directories(folder_ / "run");
        ::chmod((folder_ / "run").c_str(), 0700);
        ::setenv("XDG_RUNTIME_DIR", (folder_ / "run").c_str(), 1);
        ::setenv("DAUBERY_TESTING", "1", 1);
        ::unsetenv("GLYPHRUN_TEST_FAULT_ON");

        // System fonts are turned off, so the list depends on the copied files alone and not on
        // the machine that runs the test.
        plat::FontLibraryOptions options;
        options.systemFonts = false;
        options.fontFolders = {(resources / "Fonts").string()};
        fonts_ = plat::FontLibrary::create(options);
        ASSERT_TRUE(fonts_);
        for (const auto& record : plat::buildFontList(fonts_->faces()))
            names_.push_back(record.name);
        // Four font files give three names, because the list has fewer entries than there are
        // faces. Tests below use names_[0] and names_[1], so a shorter list has to stop here.
        ASSERT_EQ(names_.size(), 3u);
    }

    // One run of the tool to its end.
    std::vector<Heard> run(Program& program, ToolEnd* end = nullptr) {
        // Listening comes before spawning, so the tool's first try at connecting finds the socket
        // and does not wait a second for the next one.
        auto connection = ToolConnection::listen("Daubery test", program);
        EXPECT_TRUE(connection);
        if (!connection) return {};
        EXPECT_EQ(connection->spawn(tool_, {"Daubery test"}), plat::kStatusOK);
        const std::optional<ToolEnd> ended = program.waitForEnd();
        EXPECT_TRUE(ended);
        // On a timeout the caller's end keeps its initial value, and the failed expectation above
        // is what shows it.
        if (ended && end) *end = *ended;
        // The connection is closed before the list is copied, and only after the end was waited
        // for, so the messages of the run are already in it.
        connection->close();
        return program.heard();
    }

    // The cache the program keeps from a run's images.
    static ValueRef cacheOf(const std::vector<Heard>& heard) {
        // Entries are keyed by font name, the key under which the tool looks them up. Messages
        // without an image, such as the asks and the render notices, leave nothing in the cache.
        plat::Dictionary entries;
        for (const Heard& h : heard)
            if (h.image) entries[h.name] = fi::cacheEntryFromImage(*h.image);
        return Value::dictionary(std::move(entries));
    }

    plat::testing::TempFolder folder_;
    fs::path tool_;
    std::shared_ptr<plat::FontLibrary> fonts_;
    std::vector<std::string> names_;
};

// With an empty cache each font takes two messages, the render notice and then the image. For
// three fonts that makes 3 opening messages, 6 for the fonts and 1 at the end, 10 in all, compared
// in order.
TEST_F(GlyphrunTest, DrawsEveryFontsNameInTheProgramsListOrder) {
    Program program;
    ToolEnd end;
    const std::vector<Heard> heard = run(program, &end);
    EXPECT_TRUE(end.started);
    EXPECT_FALSE(end.bySignal);
    EXPECT_EQ(end.code, 0);
    std::vector<std::string> expected = {fi::kStartFontIndex, fi::kCacheContainer,
                                         fi::kProvidingWillStart};
    for (const std::string& name : names_) {
        expected.push_back(std::string(fi::kWillRenderFont) + " " + name);
        expected.push_back(std::string(fi::kAddFontImageData) + " " + name);
    }
    expected.push_back(fi::kProvidingDidSucceed);
    EXPECT_EQ(kinds(heard), expected);
    // The tool computes the same minimum height from its own library. The comparison of pixels
    // below depends on both sides passing this value to renderFontNameImage().
    const int lineHeight = plat::menuItemLineHeight(*fonts_);
    for (const Heard& h : heard) {
        if (h.kind != fi::kAddFontImageData) continue;
        SCOPED_TRACE(h.name);
        const size_t at = size_t(std::find(names_.begin(), names_.end(), h.name) - names_.begin());
        EXPECT_EQ(h.index, int64_t(at)) << "indices agree with the program's list";
        ASSERT_TRUE(h.image && plat::fontImageIsValid(*h.image));
        EXPECT_EQ(plat::fontImageName(*h.image), h.name);
        EXPECT_GE(*h.image->get(plat::kFontImageHeight)->asInteger(), lineHeight);
        // The same pixels as the program draws for that font.
        const auto& list = plat::buildFontList(fonts_->faces());
        const plat::FontImage here =
            plat::renderFontNameImage(fonts_->faces(), list[at].fontID, h.name, lineHeight);
        // The comparison covers the whole dictionary, so name, version and image data must agree,
        // not the pixels alone.
        const ValueRef mine = plat::fontImageDictionary(
            h.name, here, fonts_->faces().name(list[at].fontID, plat::kFaceNameVersion).value_or(""));
        EXPECT_EQ(*mine, *h.image);
    }
    // One font drawn anew is enough to clear the flag, and here all of them were.
    EXPECT_FALSE(heard.back().allFromCache);
}

// Runs the tool once to fill a cache, then once per case with one entry of that cache changed.
// Each case states which fonts are drawn again, which are reported as corrupted, and what the
// closing message says about the cache.
TEST_F(GlyphrunTest, TheCacheIsUsedWhereItsEntryHoldsAndBadFontsAreNeverDrawn) {
    Program first;
    const std::vector<Heard> drawn = run(first);
    const ValueRef cache = cacheOf(drawn);
    // The cases assume a complete cache. A font missing from it would be drawn in each of them and
    // blur what the changed entry causes.
    ASSERT_EQ(cache->asDictionary()->size(), names_.size());

    struct Case {
        const char* what;
        std::function<void(plat::Dictionary&)> spoil;
        std::vector<std::string> rendered; // names drawn anew
        std::vector<std::string> corrupted;
        bool allFromCache;
    };
    const std::string a = names_[0], b = names_[1];
    const Case cases[] = {
        {"all cached", [](plat::Dictionary&) {}, {}, {}, true},
        {"a bad font",
         [&](plat::Dictionary& d) {
             // A bad mark makes the tool report the font and go on before it looks at version or
             // data. Nothing is drawn, which is why allFromCache stays true in this case.
             d[a] = Value::dictionary({{fi::kCacheBadFont, Value::integer(1)}});
         },
         {}, {a}, true},
        {"another version",
         [&](plat::Dictionary& d) {
             // The entry is copied, changed and put back as a new value, so the cache shared by
             // the cases keeps its original entry.
             plat::Dictionary e = *d[b]->asDictionary();
             e[plat::kFontImageVersion] = Value::string("Version 0.1");
             d[b] = Value::dictionary(std::move(e));
         },
         {b}, {}, false},
        {"data that does not inflate",
         [&](plat::Dictionary& d) {
             plat::Dictionary e = *d[b]->asDictionary();
             // The version is left matching on purpose. The tool therefore tries the cached image
             // first, and draws the font only when no image comes out of the entry.
             e[plat::kFontImageData] = Value::data(std::vector<uint8_t>(40, 0x5a));
             d[b] = Value::dictionary(std::move(e));
         },
         {b}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from its own copy of the full cache, so one case's change does not
        // carry over to the next.
        plat::Dictionary entries = *cache->asDictionary();
        c.spoil(entries);
        Program program;
        program.cache = Value::dictionary(std::move(entries));
        const std::vector<Heard> heard = run(program);
        std::vector<std::string> rendered, corrupted, delivered;
        for (const Heard& h : heard) {
            if (h.kind == fi::kWillRenderFont) rendered.push_back(h.name);
            if (h.kind == fi::kCorruptedFont) corrupted.push_back(h.name);
            if (h.kind == fi::kAddFontImageData) delivered.push_back(h.name);
        }
        EXPECT_EQ(rendered, c.rendered);
        EXPECT_EQ(corrupted, c.corrupted);
        // Each font must end up either delivered or reported. For the bad font that is 2 delivered
        // and 1 corrupted, 3 in all.
        EXPECT_EQ(delivered.size() + corrupted.size(), names_.size());
        ASSERT_FALSE(heard.empty());
        EXPECT_EQ(heard.back().kind, fi::kProvidingDidSucceed);
        EXPECT_EQ(heard.back().allFromCache, c.allFromCache);
    }
}

TEST_F(GlyphrunTest, AStartAtTheEndSendsNothingButTheAsks) {
    Program program;
    // Valid indices are 0 to 2 for three fonts, so 3 is the first one past the end. The tool sends
    // both asks before it checks the index, then leaves without the message that providing starts.
    program.startIndex = int64_t(names_.size());
    ToolEnd end;
    EXPECT_EQ(kinds(run(program, &end)),
              (std::vector<std::string>{fi::kStartFontIndex, fi::kCacheContainer}));
    EXPECT_EQ(end.code, 0);
}

// The variable is set before the run because the tool reads it from its own environment. The hook
// raises SIGSEGV after the crash frame is armed; the handler writes that frame to the socket and
// calls _exit(0), so the end shows code 0 and no signal.
TEST_F(GlyphrunTest, AFaultOnAFontIsReportedByItsIndexAndTheToolExitsCleanly) {
    const std::string crashing = names_[1];
    ::setenv("GLYPHRUN_TEST_FAULT_ON", crashing.c_str(), 1);
    Program program;
    ToolEnd end;
    const std::vector<Heard> heard = run(program, &end);
    ::unsetenv("GLYPHRUN_TEST_FAULT_ON");
    EXPECT_FALSE(end.bySignal);
    EXPECT_EQ(end.code, 0);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back().kind, fi::kTaskDidCrash);
    EXPECT_EQ(heard.back().index, 1);
    EXPECT_EQ(heard.back().name, crashing);
    // The font at index 0 was delivered before the fault at index 1, and the tool does not go on
    // to index 2, which leaves exactly one image.
    EXPECT_EQ(std::count_if(heard.begin(), heard.end(),
                            [](const Heard& h) { return h.kind == fi::kAddFontImageData; }),
              1);
}

// Started by hand without the connection's name: nothing to do.
TEST_F(GlyphrunTest, WithoutAnArgumentItExitsAtOnce) {
    const int status = std::system(("'" + tool_.string() + "'").c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A listener that is not the tool's parent gets no frame: the tool is
// started by a shell, and this process listens.
TEST_F(GlyphrunTest, AListenerOtherThanItsParentHearsNothing) {
    // The socket lies under the folder SetUp() put in XDG_RUNTIME_DIR, and its file name is the
    // argument given to the tool below. Both must agree with where the tool looks, or it would
    // find no listener.
    const fs::path socketPath = folder_ / "run" / "daubery-connect" / "Daubery stranger";
    fs::create_directories(socketPath.parent_path());
    ::chmod(socketPath.parent_path().c_str(), 0700);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copying one byte less than the array leaves the zero from the braces above as the
    // terminator.
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The listener is ready before the tool starts. The kernel queues the connection, so accept()
    // can still take it after the tool has already exited.
    ASSERT_EQ(::listen(listener, 1), 0);
    // The shell stays the parent (it has more to do after the tool).
    const std::string command = "'" + tool_.string() + "' 'Daubery stranger'; true";
    const int status = std::system(command.c_str());
    // This is the status of the shell, whose last command is true. It says that the shell ran to
    // its end, nothing about the tool's own exit code.
    ASSERT_TRUE(WIFEXITED(status));
    const int peer = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(peer, 0) << "the tool connected";
    char byte;
    // A result of 0 means the other end closed with nothing sent; a frame would make recv() return
    // 1.
    EXPECT_EQ(::recv(peer, &byte, 1, 0), 0) << "and closed without a word";
    ::close(peer);
    ::close(listener);
}

// The tool ends with the program that started it: here its parent, a
// shell, is killed while the tool still tries to connect (no one listens).
// This process takes the orphan in (a subreaper) and sees how it ended.
TEST_F(GlyphrunTest, ItEndsWithItsParent) {
    // Without this the orphaned tool would go to another process, and the waitpid() for it below
    // would fail.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const fs::path pidFile = folder_ / "tool.pid";
    const pid_t shell = ::fork();
    ASSERT_GE(shell, 0);
    // The shell starts the tool in the background, writes its process id to the file and stays in
    // wait, so it is still the tool's parent when it is killed. If execl() fails, _exit() ends the
    // child without running the test program's own cleanup.
    if (shell == 0) {
        const std::string script = "'" + tool_.string() + "' 'Daubery nobody' & echo $! > '" +
                                   pidFile.string() + "'; wait";
        ::execl("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    pid_t tool = 0;
    // The file may be absent or still empty. Extraction then leaves tool at 0, and the loop tries
    // again after 10 milliseconds.
    while (tool == 0) {
        std::ifstream in(pidFile);
        in >> tool;
        if (tool == 0) ::usleep(10000);
    }
    // Once it sleeps between tries it has asked for its parent's death.
    for (std::string wchan; wchan.find("nanosleep") == std::string::npos;) {
        ::usleep(10000);
        std::ifstream in("/proc/" + std::to_string(tool) + "/wchan");
        std::getline(in, wchan);
    }
    ::kill(shell, SIGKILL);
    int status = 0;
    // The shell is reaped first, which confirms that the parent is gone before the tool's end is
    // judged.
    ASSERT_EQ(::waitpid(shell, &status, 0), shell);
    // Given ten tries a second apart it would exit 0; its parent's death
    // kills it first.
    ASSERT_EQ(::waitpid(tool, &status, 0), tool);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

} // namespace
