/*
 * Exercises the choice of a movie frame from library files to the answer the window gives, and
 * then the grid's geometry by itself. The fixture writes real libraries to a temporary folder; a
 * controller loads them by path, sorts the frames into tabs by a dictionary of categories and
 * shows the selected tab in its grid. A selection there, followed by a double click, addFrame or
 * cancel, sets the finished code and the output options that the tests read. The grid tests need
 * no files and feed the view from a source in memory.
 */
#include "media/capture/RMovieFrameWindowController.h"

#include "documents/files/FileTypes.h"
#include "documents/library/RLibHeader.h"
#include "documents/library/RLibrary.h"
#include "documents/pages/RPageObject.h"
#include "documents/pictures/PictureSurfaces.h"
#include "framework/memory/memory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

using namespace Pictorion;
namespace fs = std::filesystem;
using plat::Value;

// One member of a category. A frame belongs to it when both its title and its library's name
// match; the library name is "Fun" for the file Fun.dlb, not the path.
plat::ValueRef entry(const char* frame, const char* library) {
    return Value::dictionary({{"FrameName", Value::string(frame)}, {"LibraryName", Value::string(library)}});
}

struct Frames : ::testing::Test {
    // The process id keeps test programs that run at the same time out of each other's folder.
    fs::path folder = fs::temp_directory_path() / ("capture-frames-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(folder); }
    void TearDown() override { fs::remove_all(folder); }

    // A frames library of the titles, ids from 1, each with a thumbnail of
    // 40 x 30.
    std::string library(const char* name, const std::vector<std::string>& titles) {
        const std::string path = (folder / (std::string(name) + ".dlb")).string();
        const fileSpec file(path.c_str(), fileEncodingPOSIX);
        RLibrary lib(file, kContentFrames, false, true);
        // EXPECT is used throughout this helper because the ASSERT macros return without a value
        // and so do not compile in a function that returns a string.
        EXPECT_EQ(lib.CreateFile(), 0);
        EXPECT_EQ(lib.ReadHeader(), 0);
        plat::SurfaceRef thumb = plat::Surface::create(40, 30, 32);
        // One thumbnail record serves every title. It is a memory handle that this function owns,
        // so it is dereferenced for each write and freed once after the loop.
        memObject* record = pictures::rawRecordOf(*thumb);
        int16_t id = 1;
        for (const std::string& title : titles) {
            const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
            // Receives the id AddItem gave the item. The thumbnail is filed under this id, which
            // ties it to its frame.
            int16_t made = 0;
            EXPECT_EQ(lib.AddItem(0, kFlashObjectType, nullptr, bytes, sizeof bytes, {0, 0, 320, 240}, id,
                                  title.c_str(), &made),
                      0);
            EXPECT_EQ(lib.WriteItemResource(made, made, kLibThumbnailType, memDerefHandle(record),
                                            uint32_t(memGetHandleSize(record))),
                      0);
            ++id;
        }
        memFreeHandle(record);
        // Callers open the file again by its path, so everything has to be written out before the
        // path is returned.
        EXPECT_EQ(lib.Flush(), 0);
        return path;
    }
};

TEST_F(Frames, ItemsComeWithTitlesThumbnailsAndTheirLibrary) {
    const std::string fun = library("Fun", {"Film Strip", "TV Set"});
    RMovieFrameWindowController c;
    c.loadLibraries({fun}, nullptr);
    ASSERT_EQ(c.frameItems().size(), 2u);
    EXPECT_EQ(c.frameItems()[0]->identifier(), 1);
    EXPECT_EQ(c.frameItems()[0]->title(), "Film Strip");
    EXPECT_EQ(c.frameItems()[1]->title(), "TV Set");
    EXPECT_EQ(c.frameItems()[1]->libraryURL(), fun);
    // Asserted, not just expected, because the next line dereferences the preview.
    ASSERT_TRUE(c.frameItems()[0]->preview());
    EXPECT_EQ(c.frameItems()[0]->preview()->width(), 40);
    // No categories: one tab of all, the first selected.
    EXPECT_EQ(c.tabLabels(), (std::vector<std::string>{kOtherFramesCategory}));
    EXPECT_EQ(c.frameCollection().selectedItemIndex(), 0u);
    // A library that cannot be read adds nothing.
    EXPECT_FALSE(c.loadLibraryBySpec((folder / "none.dlb").string(), nullptr));
    // An empty path throws, unlike a path whose file cannot be read, which is answered with false.
    EXPECT_THROW(c.loadLibraryBySpec("", nullptr), std::invalid_argument);
}

TEST_F(Frames, TabsFollowTheCategories) {
    const std::string fun = library("Fun", {"Film Strip", "TV Set", "Stars"});
    // Traced for the three frames: "Film Strip" is in both "Birds" and "Zoo" and goes to "Birds",
    // which sorts first; "TV Set" goes to "Birds"; "Stars" is listed only for "Other Library", so
    // it matches nothing here.
    const plat::ValueRef categories = Value::dictionary({
        {"Zoo", Value::array({entry("Film Strip", "Fun")})},
        {"Birds", Value::array({entry("TV Set", "Fun"), entry("Film Strip", "Fun")})},
        {"Empty", Value::array({})},
        {"Elsewhere", Value::array({entry("Stars", "Other Library")})},
    });
    RMovieFrameWindowController c;
    c.loadLibraries({fun}, categories);
    // Sorted; the first matching category in order takes a frame, so "Zoo"
    // is left as empty as "Empty" and neither has a tab; a frame of
    // another library's name is under "Other Frames".
    EXPECT_EQ(c.tabLabels(), (std::vector<std::string>{"Birds", kOtherFramesCategory}));
    EXPECT_EQ(*c.frameItems()[0]->categoryName(), "Birds");
    ASSERT_EQ(c.framesWithCategoryName(kOtherFramesCategory).size(), 1u);
    EXPECT_EQ(c.framesWithCategoryName(kOtherFramesCategory)[0]->title(), "Stars");

    // Every frame in a category: no "Other Frames".
    const plat::ValueRef all = Value::dictionary({
        {"A", Value::array({entry("Film Strip", "Fun"), entry("Stars", "Fun")})},
        {"B", Value::array({entry("TV Set", "Fun")})},
    });
    // A second controller, so that no frames or tabs from the first load are mixed in.
    RMovieFrameWindowController d;
    d.loadLibraries({fun}, all);
    EXPECT_EQ(d.tabLabels(), (std::vector<std::string>{"A", "B"}));
}

TEST_F(Frames, SwitchingTabsSelectsTheFirstOfTheNewTab) {
    const std::string fun = library("Fun", {"One", "Two", "Three"});
    const plat::ValueRef categories = Value::dictionary({
        {"First", Value::array({entry("One", "Fun"), entry("Two", "Fun")})},
        {"Second", Value::array({entry("Three", "Fun")})},
    });
    RMovieFrameWindowController c;
    c.loadLibraries({fun}, categories);
    // Loading has selected item 0, so choosing item 1 makes sure that the 0 seen after the switch
    // comes from the switch itself.
    c.frameCollection().selectItemAtIndex(1);
    EXPECT_TRUE(c.selectedTabFrameItems()[1]->isSelected());
    c.selectTab(1);
    EXPECT_EQ(c.selectedTab(), 1u);
    ASSERT_EQ(c.selectedTabFrameItems().size(), 1u);
    EXPECT_EQ(c.frameCollection().selectedItemIndex(), 0u);
    EXPECT_TRUE(c.selectedTabFrameItems()[0]->isSelected());
    // The items outlive the change of tab, and each carries its own selected flag. "Two" must lose
    // its flag, or it would still look selected on returning to "First".
    EXPECT_FALSE(c.framesWithCategoryName("First")[1]->isSelected());
}

TEST_F(Frames, ADoubleClickChoosesAndNothingSelectedChoosesNothing) {
    const std::string fun = library("Fun", {"One", "Two"});
    {
        RMovieFrameWindowController c;
        c.loadLibraries({fun}, nullptr);
        // Cells are 134 wide and 112 high, so 670 gives five columns. The point (194, 50) used
        // below then lies in the first row's second cell.
        c.frameCollection().setFrameSize(670, 364);
        // The second cell, twice.
        c.frameCollection().mouseDown(134 + 60, 50, 1);
        EXPECT_EQ(c.frameCollection().selectedItemIndex(), 1u);
        // -1 means that the window is still open: a single click selects without choosing.
        EXPECT_EQ(c.finishedCode(), -1);
        c.frameCollection().mouseDown(134 + 60, 50, 2);
        EXPECT_EQ(c.finishedCode(), 1);
        const plat::ValueRef out = c.outputOptions();
        EXPECT_EQ(out->get(kIsSelectedFrameKey)->asBoolean(), true);
        // The answer carries the item's id, not its index: ids start at 1 here, so index 1 gives
        // 2.
        EXPECT_EQ(out->get(kSelectedFrameIdKey)->asInteger(), 2);
        EXPECT_EQ(out->get(kFrameLibraryUrlKey)->asUTF8(), fun);
    }
    {
        RMovieFrameWindowController c;
        c.loadLibraries({fun}, nullptr);
        // Loading selects the first frame by itself, so the selection has to be cleared explicitly
        // to reach this case.
        c.frameCollection().selectItemAtIndex(kNoFrameItem);
        c.addFrame();
        // Adding with nothing selected still finishes with 1. Callers tell the cases apart by the
        // selected flag, and the library key is absent.
        EXPECT_EQ(c.finishedCode(), 1);
        const plat::ValueRef out = c.outputOptions();
        EXPECT_EQ(out->get(kIsSelectedFrameKey)->asBoolean(), false);
        EXPECT_EQ(out->get(kFrameLibraryUrlKey), nullptr);
    }
    {
        RMovieFrameWindowController c;
        c.loadLibraries({fun}, nullptr);
        c.cancel();
        EXPECT_EQ(c.finishedCode(), 0);
        // The first frame is still selected from loading, yet after a cancel the options report no
        // selected frame.
        EXPECT_EQ(c.outputOptions()->get(kIsSelectedFrameKey)->asBoolean(), false);
    }
}

// A grid's source of n items without pictures.
struct Items : RFrameDataSource {
    std::vector<std::unique_ptr<RFrameItem>> items;
    // Ids are one more than the index, and the null surface leaves each item without a picture.
    explicit Items(size_t n) {
        for (size_t i = 0; i < n; ++i) items.push_back(std::make_unique<RFrameItem>(int(i + 1), "lib", nullptr, ""));
    }
    size_t numberOfFrameItems() override { return items.size(); }
    // An index past the end gives null instead of reading outside the vector.
    RFrameItem* frameItemAtIndex(size_t i) override { return i < items.size() ? items[i].get() : nullptr; }
    void doubleClickedItemAtIndex(size_t) override {}
};

TEST(FrameGrid, ColumnsRowsAndHeight) {
    // Columns are the width divided by 134, rounded down but at least 1; rows are the items
    // divided by columns, rounded up; the height is 112 a row. So 800 wide with 11 items gives 5
    // columns, 3 rows and 336, while 100 wide still gets one column.
    struct Case {
        int width;
        size_t items;
        int columns, rows, height;
    } cases[] = {
        {800, 11, 5, 3, 336}, {670, 10, 5, 2, 224}, {134, 3, 1, 3, 336}, {100, 2, 1, 2, 224}, {0, 1, 1, 1, 112},
        {800, 0, 5, 0, 0},
    };
    for (const Case& c : cases) {
        // Declared before the grid, which keeps a pointer to it, so that it is destroyed after the
        // grid.
        Items items(c.items);
        RFrameCollectionView grid;
        grid.setDataSource(&items);
        grid.setFrameSize(c.width, 50);
        EXPECT_EQ(grid.columns(), c.columns) << c.width;
        EXPECT_EQ(grid.numberOfRows(), c.rows) << c.width;
        EXPECT_EQ(grid.requiredHeight(), c.height) << c.width;
        // The view never gets lower than the height asked for: one row of 112 becomes 200, while
        // three rows stay at 336.
        grid.adjustSizeToFit(200);
        EXPECT_EQ(grid.height(), std::max(c.height, 200)) << c.width;
    }
    Items eleven(11);
    RFrameCollectionView grid;
    grid.setDataSource(&eleven);
    grid.setFrameSize(800, 336);
    // Index 7 in five columns is row 1, column 2: left 2 x 134 = 268 and top 112.
    EXPECT_EQ(eleven.items[7]->frame(), (plat::Rect{268, 112, 402, 224}));
}

TEST(FrameGrid, ThumbnailsAreScaledOnlyWhenTheyDoNotFit) {
    // The picture has the upper 134 x 92 of the cell. One that does not fit is scaled by 92 over
    // its longer side, then centred, rounding down: 200 x 160 becomes 92 x 73, at left (134 - 92)
    // / 2 = 21 and top (92 - 73) / 2 = 9.
    struct Case {
        int width, height;
        plat::Rect scaled;
    } cases[] = {
        {50, 40, {42, 26, 92, 66}},     // its own size, centred
        {134, 92, {0, 0, 134, 92}},     // just fits
        {200, 160, {21, 9, 113, 82}},   // 92 / 200: 92 x 73
        {100, 200, {44, 0, 90, 92}},    // 92 / 200: 46 x 92
    };
    for (const Case& c : cases) {
        RFrameItem item(1, "lib", plat::Surface::create(c.width, c.height, 32), "t");
        item.setFrame({0, 0, 134, 112});
        EXPECT_EQ(item.scaledFrame(), c.scaled) << c.width << " x " << c.height;
        // Moves the same item, so a position left over from the first frame would be noticed. The
        // scaled frame is in the grid's coordinates and shifts with the cell.
        item.setFrame({134, 112, 268, 224});
        EXPECT_EQ(item.scaledFrame(), c.scaled.offset(134, 112));
    }
}

TEST(FrameGrid, TitlesCompareWithoutCaseAndNumbersByValue) {
    // The comparison means strictly before, so titles that differ only in case, "Star" and "star",
    // give false. "Frame 2" precedes "Frame 10" because 2 is less than 10, although the character
    // 1 sorts before 2.
    struct Case {
        const char *a, *b;
        bool before;
    } cases[] = {
        {"Frame 2", "Frame 10", true}, {"frame 10", "Frame 2", false}, {"apple", "Banana", true},
        {"Banana", "apple", false},    {"Star", "Stars", true},        {"Star", "star", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RFrameItem(1, "l", nullptr, c.a).compareTitles(RFrameItem(1, "l", nullptr, c.b)), c.before)
            << c.a << " / " << c.b;
}

} // namespace
