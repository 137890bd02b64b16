/*
 * Pins down the rules of the import dialogs: which file types and folders a dialog lists, how its
 * type menu maps to a filter, how sizes are worded, and where a movie lands on the canvas. The
 * functions are called directly with plain values, and most tests run a table of cases through
 * them. The list BuildTypeList returns is also an input: TypeAdmitted takes it together with a
 * position in it, so the two must come from the same list. Only the folder test needs real
 * directories on disk.
 */
#include "media/import/MediaImportTypes.h"

#include "framework/events/RMessage.h"
#include "platform/core/tests/TempFolder.h"
#include "platform/navigation/NavDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace Pictorion {
namespace {

TEST(MediaImportTypes, TheSoundDialogListsAACFirstOnlyWhenItIsRead) {
    // The second argument says whether AAC can be read, the third whether MPEG-4 can be imported.
    const std::vector<uint32_t> without = BuildTypeList(kDialogImportSound, false, true);
    const std::vector<uint32_t> with = BuildTypeList(kDialogImportSound, true, true);
    EXPECT_EQ(without.size(), 11u);
    ASSERT_EQ(with.size(), 12u);
    EXPECT_EQ(with.front(), fourCC("M4A "));
    // Counting over the whole list shows the type is gone, not merely moved from the front.
    EXPECT_EQ(std::count(without.begin(), without.end(), fourCC("M4A ")), 0);
    const auto keys = TypePopupKeys(kDialogImportSound, false);
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "AAC"), 0);
    // Two entries precede the types in the menu, so index 2 names the first type in the list, here
    // M4A.
    EXPECT_EQ(TypePopupKeys(kDialogImportSound, true)[2], "AAC");
}

TEST(MediaImportTypes, MovieDialogOffersMPEG4OnlyWhenItCanBeImported) {
    EXPECT_EQ(BuildTypeList(kDialogAddMovie, false, false),
              (std::vector<uint32_t>{fourCC("MooV"), fourCC("mpeg")}));
    // MPEG-4 goes at the end, so MooV and mpeg keep positions 0 and 1 whether or not it is
    // offered.
    EXPECT_EQ(BuildTypeList(kDialogAddMovie, false, true).back(), fourCC("mpg4"));
    // A kind without a type list, known or not, gives an empty list instead of failing.
    EXPECT_TRUE(BuildTypeList(kDialogImportSong, true, true).empty());
    EXPECT_TRUE(BuildTypeList(42, true, true).empty());
}

// Which files a type-menu choice lists.
TEST(MediaImportTypes, TheTypeMenuFiltersTheList) {
    const auto sounds = BuildTypeList(kDialogImportSound, false, true);
    const auto movies = BuildTypeList(kDialogAddMovie, false, true);
    const auto pictures = BuildTypeList(kDialogAddPicture, false, true);
    // Filters are looked up, not written as numbers, because positions shift when AAC is put in
    // front. In the movie list, mpeg gives 1; a type not in the list would give the list's length.
    const auto indexOf = [](const std::vector<uint32_t>& list, uint32_t t) {
        return uint8_t(std::find(list.begin(), list.end(), t) - list.begin());
    };
    const struct {
        int32_t kind;
        const std::vector<uint32_t>* list;
        uint8_t filter;
        uint32_t type;
        // Whether a reader decodes the file. The sound and movie rows are listed without it; for
        // pictures it is required but not enough, as the nTyp row shows.
        bool readable;
        bool listed;
    } cases[] = {
        {kDialogImportSound, &sounds, kAllTypes, fourCC("WAVE"), false, true},
        {kDialogImportSound, &sounds, kAllTypes, fourCC("JPEG"), true, false},
        {kDialogImportSound, &sounds, indexOf(sounds, fourCC("AIFF")), fourCC("AIFC"), false, true},
        {kDialogImportSound, &sounds, indexOf(sounds, fourCC("AU  ")), fourCC("ULAW"), false, true},
        {kDialogImportSound, &sounds, indexOf(sounds, fourCC("AU  ")), fourCC("ALAW"), false, true},
        {kDialogImportSound, &sounds, indexOf(sounds, fourCC("AU  ")), fourCC("WAVE"), false, false},
        {kDialogAddMovie, &movies, indexOf(movies, fourCC("mpeg")), fourCC("mpg4"), false, true},
        {kDialogAddMovie, &movies, indexOf(movies, fourCC("MooV")), fourCC("mpg4"), false, false},
        {kDialogAddPicture, &pictures, kAllTypes, fourCC("PNGf"), true, true},
        // A picture type no reader decodes is not offered.
        {kDialogAddPicture, &pictures, kAllTypes, fourCC("PSD "), false, false},
        {kDialogAddPicture, &pictures, indexOf(pictures, fourCC("JPEG")), fourCC("JPEG"), true, true},
        {kDialogAddPicture, &pictures, kAllTypes, fourCC("nTyp"), true, false},
    };
    // One menu entry can admit related types: AIFF also lists AIFC, and AU lists ULAW and ALAW.
    // The filter is cast to int because a uint8_t would print as a character.
    for (const auto& c : cases)
        EXPECT_EQ(TypeAdmitted(c.kind, *c.list, c.filter, c.type, c.readable), c.listed)
            << c.kind << " filter " << int(c.filter) << " type " << std::hex << c.type;
    EXPECT_EQ(TypeFilterOfMenuItem(0), kAllTypes);
    // A type's filter is its menu index less 2, so item 5 gives 3; item 0 stands for all types.
    EXPECT_EQ(TypeFilterOfMenuItem(2), 0);
    EXPECT_EQ(TypeFilterOfMenuItem(5), 3);
}

// Only the Idea Machine's own dialog lists its folder (nor a link to it)
// and only that dialog makes no new folders.
TEST(MediaImportTypes, OnlyTheIdeaMachinesDialogListsItsFolder) {
    namespace fs = std::filesystem;
    plat::testing::TempFolder tree;
    const fs::path ideas = tree / "Idea Machine";
    fs::create_directories(ideas);
    fs::create_directories(tree / "pics");
    fs::create_directories(tree / "elsewhere/Idea Machine");
    // The link has another path but leads to the same folder, so comparing the path text alone
    // would miss it.
    fs::create_directory_symlink(ideas, tree / "link");
    const struct {
        int32_t kind;
        const char* folder;
        std::string ideaMachine;
        bool listed;
    } cases[] = {
        {kDialogAddPicture, "Idea Machine", ideas.string(), false},
        {kDialogImportSound, "Idea Machine", ideas.string(), false},
        {kDialogOpenProject, "Idea Machine", ideas.string(), false},
        {kDialogImportSong, "Idea Machine", ideas.string(), false},
        {kDialogAddPicture, "link", ideas.string(), false},
        {kDialogAddPicture, "pics", ideas.string(), true},
        // Only that folder: another of the same name is listed.
        {kDialogAddPicture, "elsewhere/Idea Machine", ideas.string(), true},
        // Without an Idea Machine nothing is left out.
        {kDialogAddPicture, "Idea Machine", "", true},
        {kDialogIdeaMachine, "Idea Machine", ideas.string(), true},
        {kDialogIdeaMachine, "pics", ideas.string(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.folder);
        EXPECT_EQ(FolderListed(c.kind, (tree / c.folder).string(), c.ideaMachine), c.listed);
        // The flag depends on the dialog's kind alone; masking leaves the other flags unchecked.
        EXPECT_EQ((OpenDialogFlags(c.kind) & plat::kNavDontAllowCreatingFolders) != 0,
                  c.kind == kDialogIdeaMachine);
    }
}

TEST(MediaImportTypes, FileSizesChangeUnitAtEach1024) {
    const struct {
        // 64 bits are needed: the 1.50 GB row multiplies up to 3 x 2^30, which overflows a 32-bit
        // int. The limits differ: exactly 1024 bytes stays in B, while exactly 1024 x 1024 is
        // already MB. The unit is picked before rounding, so one byte less reads 1024 KB.
        uint64_t bytes;
        const char* text;
    } cases[] = {
        {0, "0 B"},
        {1024, "1024 B"},
        {1025, "1 KB"},
        {1024 * 1024 - 1, "1024 KB"},
        {1024 * 1024, "1.00 MB"},
        {uint64_t(1024) * 1024 * 1024 - 1, "1024.00 MB"},
        {uint64_t(1024) * 1024 * 1024, "1.00 GB"},
        {uint64_t(3) * 1024 * 1024 * 1024 / 2, "1.50 GB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFileSize(c.bytes, "B", "KB", "MB", "GB"), c.text) << c.bytes;
}

TEST(MediaImportTypes, MoviesAreSizedAndPlacedOnTheCanvas) {
    const dcRect canvas{0, 0, 800, 600};
    const struct {
        int width, height;
        int32_t placement;
        // Each axis is clamped on its own, so a square 2000 x 2000 movie becomes 756 x 556.
        // Placement 9 gives 200 x 150, a quarter of the canvas each way. Placement 10 keeps that
        // size and takes both offsets from the free height, dropping fractions: 450 / 4 = 112.5
        // becomes 112.
        dcRect rect;
    } cases[] = {
        // Small movies are raised to 56 x 56, centred.
        {10, 10, 7, {372, 272, 428, 328}},
        // Too big: clamped to 756 x 556, then fitted (it fits) and centred.
        {2000, 2000, 7, {22, 22, 778, 578}},
        {2000, 2000, 8, {0, 0, 756, 556}},
        {2000, 2000, 5, canvas},
        {320, 240, 5, canvas},
        {320, 240, 8, {0, 0, 320, 240}},
        {320, 240, 9, {300, 225, 500, 375}},
        // Lower left: (600 - 150) / 4 and 3 x (600 - 150) / 4.
        {320, 240, 10, {112, 337, 312, 487}},
    };
    for (const auto& c : cases) {
        const dcRect r = PlaceMovieRect(c.width, c.height, canvas, c.placement);
        EXPECT_EQ(r.left, c.rect.left) << c.width << " " << c.placement;
        EXPECT_EQ(r.top, c.rect.top) << c.width << " " << c.placement;
        EXPECT_EQ(r.right, c.rect.right) << c.width << " " << c.placement;
        EXPECT_EQ(r.bottom, c.rect.bottom) << c.width << " " << c.placement;
    }
    // The size without the placing: x is the width and y the height, each 44 less than the canvas.
    const dcPoint clamped = MovieSize(2000, 2000, canvas, 7);
    EXPECT_EQ(clamped.x, 756);
    EXPECT_EQ(clamped.y, 556);
}

} // namespace
} // namespace Pictorion
