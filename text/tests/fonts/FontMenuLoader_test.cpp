// The font menu's loader: its list, the menu filled at its pace, images
// rendered here, the default font's image, the cache; and with the
// stand-in tool: crashes, hangs and bad frames, runs from the cache.

#include "text/fonts/FontMenuLoader.h"

#include "documents/prefs/RUserFile.h"
#include "documents/tests/FakeUser.h"
#include "framework/tests/files/TempTree.h"
#include "platform/core/PropertyList.h"
#include "platform/core/prefs/PreferencesDomain.h"
#include "platform/text/FontImage.h"
#include "platform/text/FontImageProtocol.h"
#include "platform/text/FontLibrary.h"
#include "platform/toolbox/Menus.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
namespace fi = plat::fontimage;
using namespace std::chrono_literals;
using Pictorion::FontMenuLoader;
using Pictorion::FontRecord;
using plat::Value;
using plat::ValueRef;

// Order and repeats are kept, so comparing the result with expectedNames() checks both which fonts
// are there and in what order.
std::vector<std::string> namesOf(const std::vector<FontRecord>& list) {
    std::vector<std::string> out;
    for (const FontRecord& r : list)
        out.push_back(r.name);
    return out;
}

// A null value gives an empty list, so a missing image list shows up as a failed comparison of
// names instead of a null dereference.
std::vector<std::string> imageNames(const ValueRef& images) {
    std::vector<std::string> out;
    if (images)
        for (const ValueRef& image : *images->asArray())
            out.push_back(plat::fontImageName(*image));
    return out;
}

// Each test gets its own folder tree, clock, user and font library. The shared library and the
// current user are process-wide, so both are swapped in SetUp and put back in TearDown.
class FontMenuLoaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::FontLibraryOptions options;
        // Only the two test folders count, so the list is the same on every machine. The tool gets
        // the same folders through FONT_DOUBLE_FOLDERS and builds its list with the same function,
        // so an index means the same font on both sides.
        options.systemFonts = false;
        options.fontFolders = {DAUBERY_TEST_FONTS, DAUBERY_TEST_FONT_FOLDER};
        // Must be read before setShared replaces it, or TearDown would have nothing to restore.
        previousLibrary_ = plat::FontLibrary::shared();
        plat::FontLibrary::setShared(plat::FontLibrary::create(options));
        ::setenv("XDG_RUNTIME_DIR", tree_.folder("run").c_str(), 1);
        ::chmod(tree_.path("run").c_str(), 0700);
        ::setenv("FONT_DOUBLE_FOLDERS",
                 (std::string(DAUBERY_TEST_FONTS) + ":" + DAUBERY_TEST_FONT_FOLDER).c_str(), 1);
        ::setenv("FONT_DOUBLE_LOG", tree_.path("double.log").c_str(), 1);
        // The environment belongs to the process and is inherited by the tool, so a value left set
        // would make the tool misbehave in a test that never asked for it.
        for (const char* v : {"FONT_DOUBLE_CRASH", "FONT_DOUBLE_SIGNAL", "FONT_DOUBLE_HANG", "FONT_DOUBLE_BAD"})
            ::unsetenv(v);
        plat::PreferencesDomain::forgetAll();
        user_.name = "Ada";
        previousUser_ = Pictorion::SetCurrentUser(&user_);
        // Built from the library made shared above, so this has to come after setShared.
        expected_ = plat::buildFontList(plat::FontLibrary::shared()->faces());
        // Five is the least the tests need: the signal case fails the font at index 3 and then
        // looks up the name at index 4.
        ASSERT_GE(expected_.size(), 5u);
    }
    void TearDown() override {
        // user_ ends with the fixture, so the process-wide pointer must not be left on it.
        Pictorion::SetCurrentUser(previousUser_);
        plat::PreferencesDomain::forgetAll();
        plat::FontLibrary::setShared(previousLibrary_);
    }

    // Without a tool path the loader draws the images in this process. The cache file is set in
    // both cases and stays the same within a test, so a second loader finds what the first one
    // wrote.
    std::unique_ptr<FontMenuLoader> loader(bool withTool) {
        FontMenuLoader::Options options;
        options.cacheFile = cacheFile();
        if (withTool) options.toolPath = DAUBERY_FONT_TOOL_DOUBLE;
        // Time for the paced steps moves only when a test advances this clock, which makes the 199
        // and 200 millisecond checks exact.
        options.clock = &clock_;
        // The hanging tool sleeps for ever and never closes by itself, so that case ends only
        // through this limit, kept short for the test's sake.
        options.renderWatchdog = 500ms;
        return std::make_unique<FontMenuLoader>(options);
    }
    fs::path cacheFile() const { return tree_.root() / "caches" / "org.daubery" / "Fonts.Cache"; }
    // Reads the file anew at each call, so it shows what was written and not what a loader holds
    // in memory.
    ValueRef cacheOnDisk() const { return plat::readPropertyListFile(cacheFile()).value; }
    // One line per start and per message told, in order, with the font's name after the kind. A
    // log that does not exist gives an empty list.
    std::vector<std::string> doubleLog() const {
        std::ifstream in(tree_.path("double.log"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    std::vector<std::string> expectedNames() const {
        std::vector<std::string> out;
        for (const auto& r : expected_)
            out.push_back(r.name);
        return out;
    }
    // Names that sit in the middle of the list and at its end.
    std::string nameAt(size_t i) const { return expected_.at(i).name; }

    TempTree tree_;
    plat::VirtualClock clock_;
    FakeUser user_;
    Pictorion::RCurrentUser* previousUser_ = nullptr;
    std::shared_ptr<plat::FontLibrary> previousLibrary_;
    std::vector<plat::FontListRecord> expected_;
};

// ---- in process ----

TEST_F(FontMenuLoaderTest, WithoutAToolEveryImageIsDrawnHereOneAStep) {
    auto l = loader(false);
    l->SetPacing(FontMenuLoader::kPaceEveryCall);
    EXPECT_EQ(l->MenuIdle(false), 0) << "nothing before loading is enabled";
    EXPECT_EQ(l->GetMenu(false)->count(), 0);
    l->SetLoadingEnabled(true);
    // Until the list is built and the blank items are there, no images.
    size_t steps = 0;
    // The step limit turns a menu that is never filled into a failed count below instead of an
    // endless loop.
    while (l->GetMenu(false)->count() == 0 && steps++ < 100)
        l->MenuIdle(false);
    plat::Menu* menu = l->GetMenu(false);
    // The loop ends at the first count above zero, so this also shows that the blank items arrive
    // all together.
    ASSERT_EQ(menu->count(), expected_.size());
    EXPECT_EQ(menu->item(1)->text, nameAt(0)) << "a blank item shows its name";
    EXPECT_EQ(l->ImageCount(), 0u);
    // One idle call draws one image. Menu items count from 1 and fonts from 0, so the first font's
    // image lands on item 1.
    l->MenuIdle(false);
    EXPECT_EQ(l->ImageCount(), 1u);
    EXPECT_TRUE(menu->item(1)->icon);
    EXPECT_FALSE(menu->item(2)->icon);
    // Asking for the images finishes all that is still missing at once, without further idle
    // calls.
    const ValueRef images = l->GetFontImages();
    EXPECT_EQ(imageNames(images), expectedNames());
    EXPECT_FALSE(l->MenuPending());
    for (uint16_t i = 1; i <= menu->count(); ++i) {
        ASSERT_TRUE(menu->item(i)->icon) << i;
        EXPECT_EQ(menu->item(i)->height, menu->item(i)->icon->height + 4);
    }
    EXPECT_EQ(namesOf(l->GetFontList()), expectedNames());
}

// Steps are counted through ItemHeights(), which grows by one with each image drawn.
TEST_F(FontMenuLoaderTest, PacingEveryEleventhCallOrEvery200Milliseconds) {
    auto l = loader(false);
    l->SetLoadingEnabled(true);
    l->GetMenu(true); // the list and the blank items
    // Blank items have no height here, so the count starts from zero.
    ASSERT_EQ(l->ItemHeights().size(), 0u);
    l->SetPacing(FontMenuLoader::kPaceEleventh);
    // The integer division gives 0 for calls 1 to 10, 1 for calls 11 to 21 and 2 for call 22.
    for (int call = 1; call <= 22; ++call) {
        l->MenuIdle(false);
        EXPECT_EQ(l->ItemHeights().size(), size_t(call / 11)) << "call " << call;
    }
    l->SetPacing(FontMenuLoader::kPaceTimed);
    l->MenuIdle(false); // starts the clock
    l->MenuIdle(false);
    EXPECT_EQ(l->ItemHeights().size(), 2u);
    // The limit is inclusive: 199 ms is too early, and one more, 200 in all, brings the step.
    clock_.advance(199ms);
    l->MenuIdle(false);
    EXPECT_EQ(l->ItemHeights().size(), 2u);
    clock_.advance(1ms);
    l->MenuIdle(false);
    EXPECT_EQ(l->ItemHeights().size(), 3u);
    // The wait starts again after a step, so a call at the same moment does nothing.
    l->MenuIdle(false);
    EXPECT_EQ(l->ItemHeights().size(), 3u);
    // No step while a stroke is in progress.
    bool stroke = true;
    l->SetStrokeCheck([&] { return stroke; });
    // One second is far past the 200 ms, so only the stroke can be holding the step back.
    clock_.advance(1s);
    l->MenuIdle(false);
    EXPECT_EQ(l->ItemHeights().size(), 3u);
    // The step held back is still due and comes with the next call, though the clock has not
    // moved. A full second of waiting brings one image, not five.
    stroke = false;
    l->MenuIdle(false);
    EXPECT_EQ(l->ItemHeights().size(), 4u);
}

// The answer is the number, from 1, of the first item from which all items to the end fit in the
// height. One past the last item means that not even the last one fits.
TEST_F(FontMenuLoaderTest, ItemForHeightCountsTheLastItemsThatFit) {
    auto l = loader(false);
    int16_t last = 0;
    EXPECT_EQ(l->ItemForHeight(1000, &last), 0) << "no items yet";
    l->SetLoadingEnabled(true);
    l->GetMenu(true);
    // Called for its effect: no heights are known after GetMenu(true), and this call brings in
    // every image before it answers.
    l->ItemForHeight(0, &last);
    const std::vector<int16_t> heights = l->ItemHeights();
    ASSERT_EQ(heights.size(), expected_.size());
    EXPECT_EQ(last, heights.back());
    const int n = int(heights.size());
    const int lastTwo = heights[n - 1] + heights[n - 2];
    // With three items of heights 20, 22 and 24, the rows are: 23 gives 4 (none fits), 24 gives 3,
    // 46 gives 2, 65 still gives 2 as the first item needs one more, and 100000 gives 1.
    struct Case {
        int available;
        uint16_t first;
    } cases[] = {{heights[n - 1] - 1, uint16_t(n + 1)}, {heights[n - 1], uint16_t(n)},
                 {lastTwo, uint16_t(n - 1)}, {lastTwo + heights[n - 3] - 1, uint16_t(n - 1)},
                 {100000, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(l->ItemForHeight(c.available, &last), c.first) << c.available;
    // Zero cannot be mistaken for a real answer, which lies between 1 and n + 1 once there are
    // items.
    EXPECT_EQ(l->ItemForHeight(100, nullptr), 0);
}

TEST_F(FontMenuLoaderTest, AnImageIsFoundByNameAndMovedIntoPlace) {
    auto l = loader(false);
    l->SetLoadingEnabled(true);
    l->GetMenu(true);
    // The second font first: it goes in front, as nothing else is there.
    EXPECT_EQ(plat::fontImageName(*l->GetFontImage(1, nameAt(1), true)), nameAt(1));
    // Goes in at index 0 and pushes the second font's image to index 1.
    EXPECT_EQ(plat::fontImageName(*l->GetFontImage(0, nameAt(0), true)), nameAt(0));
    EXPECT_EQ(l->ImageCount(), 2u);
    // Asked at 0 for the second font: found at 1 and swapped into place.
    EXPECT_EQ(plat::fontImageName(*l->GetFontImage(0, nameAt(1), true)), nameAt(1));
    // The other half of the swap: index 1 now holds the first font's image.
    EXPECT_EQ(plat::fontImageName(*l->GetFontImage(1, "", true)), nameAt(0));
    // Still two, so the images were moved and not drawn a second time.
    EXPECT_EQ(l->ImageCount(), 2u);
    // Not delivered and not to be drawn here: none.
    EXPECT_FALSE(l->GetFontImage(2, nameAt(2), false));
    // Leave to draw does not help when the list has no such font.
    EXPECT_FALSE(l->GetFontImage(500, "Nothing", true));
}

// One loader serves all three choices, so the preference must be read at each call and not kept
// from the first.
TEST_F(FontMenuLoaderTest, TheDefaultFontsImageFollowsTheUsersChoiceThenTheFallbacks) {
    auto l = loader(false);
    Pictorion::RUserFile().SetUserValue(Value::string("DejaVu Serif"), "Default Font Name");
    EXPECT_EQ(imageNames(l->GetDefaultFontImages()), (std::vector<std::string>{"DejaVu Serif"}));
    // Neither the choice nor either fallback is installed here.
    Pictorion::RUserFile().SetUserValue(Value::string("Not A Font"), "Default Font Name");
    EXPECT_FALSE(l->GetDefaultFontImages());
    // The choice is cut to 31 bytes before it is looked for.
    Pictorion::RUserFile().SetUserValue(Value::string("DejaVu Serif" + std::string(40, ' ')),
                                        "Default Font Name");
    // The name has 12 bytes, so the cut to 31 leaves it with 19 trailing spaces. They are not
    // trimmed, and no font has that name.
    EXPECT_FALSE(l->GetDefaultFontImages());
}

TEST_F(FontMenuLoaderTest, AnUnreadableCacheIsReplacedAndWrittenAfterTheRun) {
    fs::create_directories(cacheFile().parent_path());
    std::ofstream(cacheFile()) << "not a property list";
    auto l = loader(true);
    // Checked before any other call, so it is the constructor that reads the cache and removes it.
    EXPECT_FALSE(fs::exists(cacheFile())) << "deleted at once";
    EXPECT_EQ(namesOf(l->GetFontList()), expectedNames());
    // The file can be read right away: once GetFontList returns, the run is over and the cache is
    // written.
    const ValueRef cache = cacheOnDisk();
    ASSERT_TRUE(cache);
    // One entry for each font, keyed by its name.
    EXPECT_EQ(cache->count(), expected_.size());
    const ValueRef entry = cache->get(nameAt(0));
    ASSERT_TRUE(entry);
    EXPECT_EQ(*entry->get(fi::kCacheCompression)->asInteger(), 1);
    EXPECT_TRUE(entry->get(plat::kFontImageVersion));
}

// ---- with the stand-in tool ----

TEST_F(FontMenuLoaderTest, AFontTheToolCrashesOnIsDroppedAndMarkedBad) {
    struct Case {
        const char* how; // the double's environment variable
        // Index in expected_, from 0.
        size_t at;
    };
    // The tool reports the crash itself, dies without a word, or stays alive and silent. None of
    // the three places is the first or the last, so each run has fonts before and after the
    // failing one.
    const Case cases[] = {{"FONT_DOUBLE_CRASH", 2}, {"FONT_DOUBLE_SIGNAL", 3}, {"FONT_DOUBLE_HANG", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // The cache of the case before marks another font as bad and holds the other images, and
        // its log would spoil the counts, so both must go.
        fs::remove(cacheFile());
        fs::remove(tree_.path("double.log"));
        const std::string crashing = nameAt(c.at);
        ::setenv(c.how, crashing.c_str(), 1);
        auto l = loader(true);
        const std::vector<FontRecord> list = l->GetFontList();
        ::unsetenv(c.how);
        // The failing font leaves no gap: the later fonts move up by one.
        std::vector<std::string> without = expectedNames();
        without.erase(without.begin() + std::ptrdiff_t(c.at));
        EXPECT_EQ(namesOf(list), without);
        // Images 0 to k - 1 from the first tool, the rest from the second.
        EXPECT_EQ(imageNames(l->GetFontImages()), without);
        EXPECT_EQ(l->GetMenu(false)->count(), without.size());
        const ValueRef cache = cacheOnDisk();
        ASSERT_TRUE(cache);
        const ValueRef bad = cache->get(crashing);
        ASSERT_TRUE(bad);
        EXPECT_EQ(*bad->get(fi::kCacheBadFont)->asInteger(), 1);
        // The second tool began after the crashing font.
        const std::vector<std::string> log = doubleLog();
        // The first line is the first tool's own start, so the search begins after it.
        const auto second = std::find(log.begin() + 1, log.end(), "start");
        ASSERT_NE(second, log.end());
        EXPECT_EQ(std::count(log.begin(), log.end(), "start"), 2);
        // Questions are not logged, so a start is followed by the message that opens the run and
        // then by the first font. After a crash at index 2 that is the font at index 3.
        EXPECT_EQ(*(second + 2), "willRenderFont " + nameAt(c.at + 1));
    }
}

TEST_F(FontMenuLoaderTest, ASecondStartComesFromTheCacheAndWritesNothing) {
    const std::string crashing = nameAt(1);
    ::setenv("FONT_DOUBLE_CRASH", crashing.c_str(), 1);
    {
        // This loader is gone before the second is made, so all the second one can know comes from
        // the cache file.
        auto first = loader(true);
        first->GetFontList();
    }
    ::unsetenv("FONT_DOUBLE_CRASH");
    struct stat before{};
    ASSERT_EQ(::stat(cacheFile().c_str(), &before), 0);
    // From here the log holds only the second loader's tool.
    fs::remove(tree_.path("double.log"));

    auto second = loader(true);
    std::vector<std::string> without = expectedNames();
    without.erase(without.begin() + 1);
    EXPECT_EQ(namesOf(second->GetFontList()), without) << "the bad font is skipped";
    EXPECT_EQ(imageNames(second->GetFontImages()), without);
    const std::vector<std::string> log = doubleLog();
    // Not one image was rendered; all came out of the cache entries.
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) { return l.starts_with("willRenderFont"); }),
              0);
    EXPECT_NE(std::find(log.begin(), log.end(), "corruptedFontWithIndex " + crashing), log.end());
    struct stat after{};
    ASSERT_EQ(::stat(cacheFile().c_str(), &after), 0);
    // A file put in its place would have another inode, and one written over would have a new
    // time, so both are compared.
    EXPECT_EQ(after.st_ino, before.st_ino) << "not rewritten";
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

// With five fonts, a crash at index 4 makes the second tool start at index 5, the size of the
// list. It then exits before its first message, and the loader must accept a run that ends without
// word of success.
TEST_F(FontMenuLoaderTest, ACrashOnTheLastFontStartsAToolThatSendsNothing) {
    const std::string last = expected_.back().name;
    ::setenv("FONT_DOUBLE_CRASH", last.c_str(), 1);
    auto l = loader(true);
    const std::vector<FontRecord> list = l->GetFontList();
    ::unsetenv("FONT_DOUBLE_CRASH");
    EXPECT_EQ(list.size(), expected_.size() - 1);
    const std::vector<std::string> log = doubleLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "start") << "the second tool, past the end, sends nothing";
    // The run broke off, yet the mark is kept.
    const ValueRef cache = cacheOnDisk();
    ASSERT_TRUE(cache && cache->get(last));
    EXPECT_EQ(*cache->get(last)->get(fi::kCacheBadFont)->asInteger(), 1);
}

// The first frame is well formed but holds an array where a dictionary is due. The second is only
// a four-byte length, one more than the largest allowed, with no body after it.
TEST_F(FontMenuLoaderTest, BadFramesEndTheRunAndTheImagesAreDrawnHere) {
    for (const char* bad : {"nondict", "oversize"}) {
        SCOPED_TRACE(bad);
        ::setenv("FONT_DOUBLE_BAD", bad, 1);
        auto l = loader(true);
        EXPECT_EQ(namesOf(l->GetFontList()), expectedNames());
        // Has to be checked before GetFontImages, which draws whatever is missing and would hide
        // an image taken from the tool.
        EXPECT_EQ(l->ImageCount(), 0u) << "nothing taken from the tool";
        EXPECT_EQ(imageNames(l->GetFontImages()), expectedNames());
    }
    ::unsetenv("FONT_DOUBLE_BAD");
}

} // namespace
