/*
 * Tests a numbered list of texts kept in a profile section, as keys made of a prefix and a number
 * plus a "_highnumber" key for the count. Changes are made in the list, and reach the file at
 * once, with Save, or when a deferred file returns to write-through. Numbers may have gaps, so the
 * count is the highest number and not the number of entries. The tests compare the list, gathered
 * into a map, with the exact text of the file. Loading may also rewrite stored paths when the
 * profile's folder has moved.
 */
#include "framework/config/INI_LIST.h"

#include "framework/tests/config/ProfileFixture.h"

#include <map>

namespace {

using iniList = ProfileFixture;

std::map<int16_t, std::string> entries(const INI_LIST& list) {
    // The list passes its entries to a plain callback, so the map travels through the untyped user
    // pointer and is cast back there. Being sorted by number, it hides the order of the nodes.
    std::map<int16_t, std::string> out;
    list.ForEach(
        [](const char* value, int16_t number, void* user) {
            (*static_cast<std::map<int16_t, std::string>*>(user))[number] = value;
        },
        &out);
    return out;
}

TEST_F(iniList, LoadSkipsMissingNumbersAndKeepsToTheMaximum) {
    tree.folder("pics");
    std::string pics = tree.path("pics");
    fileSpec file = write("show.ini", "[Pages]\rPage_highnumber=5\rPage1=" + pics + "/a.png\rPage2=" +
                                          pics + "/b.png\rPage4=" + pics + "/d.png\rPage5=\r");
    // Number 3 has no key and number 5 an empty one; neither becomes an entry, yet the count stays
    // 5 as the file says.
    INI_LIST list(file, "Pages", "Page", true, 96, 1);
    EXPECT_EQ(list.Count(), 5);
    EXPECT_EQ(entries(list), (std::map<int16_t, std::string>{
                                 {1, pics + "/a.png"}, {2, pics + "/b.png"}, {4, pics + "/d.png"}}));
    EXPECT_FALSE(list.Relocated());
    EXPECT_FALSE(list.IsModified());
    // A maximum of 2 caps both the count and the entries, though the file goes up to 5.
    INI_LIST small(file, "Pages", "Page", true, 2, 1);
    EXPECT_EQ(small.Count(), 2);
    EXPECT_EQ(entries(small).size(), 2u);
}

TEST_F(iniList, ConstructorThrowsWhenTheLoadFails) {
    fileSpec file = write("show.ini", "[Pages]\rPage_highnumber=many\r");
    // Thrown is a plain int32_t, not an exception class, so a handler has to catch that type. The
    // first case has a count that is no number, the second an empty section name.
    EXPECT_THROW(INI_LIST(file, "Pages", "Page", true, 96, 1), int32_t);
    EXPECT_THROW(INI_LIST(file, "", "Page", true, 96, 1), int32_t);
}

TEST_F(iniList, NumbersOutsideTheListAreRefused) {
    fileSpec file = write("show.ini", "[Pages]\r");
    INI_LIST list(file, "Pages", "Page", true, 96, 1);
    // Valid numbers run from 1 to the maximum of 96; outside them the call returns 1 and changes
    // nothing. Number 96 itself is accepted and lifts the count to 96, although the numbers below
    // it are empty.
    EXPECT_EQ(list.SetItem("x", 97, false), 1);
    EXPECT_EQ(list.SetItem("x", 0, false), 1);
    EXPECT_EQ(list.Move(1, 97, false), 1);
    EXPECT_EQ(list.SetItem("x", 96, false), 0);
    EXPECT_EQ(list.Count(), 96);
}

TEST_F(iniList, SaveWritesChangesAndRemovesAZeroCount) {
    fileSpec file = write("show.ini", "[Pages]\rPage_highnumber=1\rPage1=/x/a.png\r");
    INI_LIST list(file, "Pages", "Page", true, 96, 0);
    ASSERT_EQ(list.SetItem("/x/b.png", 2, false), 0);
    EXPECT_TRUE(list.IsModified());
    EXPECT_EQ(read("show.ini"), "[Pages]\rPage_highnumber=1\rPage1=/x/a.png\r");
    // Save brings the new entry to the file together with the raised count, even though the list
    // was opened in deferred mode.
    ASSERT_EQ(list.Save(false), 0);
    EXPECT_FALSE(list.IsModified());
    EXPECT_EQ(read("show.ini"), "[Pages]\rPage_highnumber=2\rPage1=/x/a.png\rPage2=/x/b.png\r");

    fileSpec empty = write("empty.ini", "[Pages]\rPage_highnumber=0\r");
    INI_LIST none(empty, "Pages", "Page", true, 96, 1);
    // A count of zero is not written as 0: its key is taken out and just the section header stays.
    ASSERT_EQ(none.Save(true), 0);
    EXPECT_EQ(read("empty.ini"), "[Pages]\r");
}

TEST_F(iniList, RemovingTheFirstNodeWithoutWritingIsSavedLater) {
    fileSpec file = write("show.ini", "[Pages]\rPage_highnumber=2\rPage1=/x/a\rPage2=/x/b\r");
    INI_LIST list(file, "Pages", "Page", true, 96, 0);
    // The entry removed next is the head of the list, so the list must give it up and still
    // remember to delete its key at the next save.
    ASSERT_EQ(list.First()->number, 1);   // ascending after a load
    ASSERT_EQ(list.Remove(1, false), 0);
    EXPECT_EQ(entries(list), (std::map<int16_t, std::string>{{2, "/x/b"}}));
    ASSERT_EQ(list.Save(false), 0);
    // The count stays 2 after a removal; only Page1 is gone.
    EXPECT_EQ(read("show.ini"), "[Pages]\rPage_highnumber=2\rPage2=/x/b\r");
    // The only node of a list, too.
    ASSERT_EQ(list.Remove(2, false), 0);
    ASSERT_EQ(list.Save(false), 0);
    EXPECT_EQ(read("show.ini"), "[Pages]\rPage_highnumber=2\r");
    // Removed at once: gone from the file and from the list.
    list.SetItem("/x/c", 1, true);
    // With true no Save is needed. The file is deferred, though, so it is set to write-through
    // before its text is compared.
    ASSERT_EQ(list.Remove(1, true), 0);
    EXPECT_EQ(list.Find(1), nullptr);
    EXPECT_EQ(profileSetWriteThrough(&file, 1), 0);
    EXPECT_EQ(read("show.ini"), "[Pages]\rPage_highnumber=2\r");
}

TEST_F(iniList, MoveForwardShiftsTheOthersDown) {
    fileSpec file = write("show.ini", "[Pages]\rPage_highnumber=5\rPage1=/p/1\rPage2=/p/2\r"
                                      "Page3=/p/3\rPage4=/p/4\rPage5=/p/5\r");
    INI_LIST list(file, "Pages", "Page", true, 96, 0);
    // Entry 2 is lifted out, 3 to 5 each move down by one, and it lands on 5.
    ASSERT_EQ(list.Move(2, 5, false), 0);
    EXPECT_EQ(entries(list), (std::map<int16_t, std::string>{
                                 {1, "/p/1"}, {2, "/p/3"}, {3, "/p/4"}, {4, "/p/5"}, {5, "/p/2"}}));
    // The other direction: 1 to 4 move up by one. The first two entries end up swapped against the
    // original order, since the move went to 1 and not back to 2.
    ASSERT_EQ(list.Move(5, 1, false), 0);   // and back to the front
    EXPECT_EQ(entries(list), (std::map<int16_t, std::string>{
                                 {1, "/p/2"}, {2, "/p/1"}, {3, "/p/3"}, {4, "/p/4"}, {5, "/p/5"}}));
    ASSERT_EQ(list.Save(false), 0);
    EXPECT_EQ(read("show.ini"), "[Pages]\rPage_highnumber=5\rPage1=/p/2\rPage2=/p/1\r"
                                "Page3=/p/3\rPage4=/p/4\rPage5=/p/5\r");
}

TEST_F(iniList, ShiftUpGrowsTheCountAndDeletesGaps) {
    fileSpec file = write("show.ini", "[Pages]\rPage_highnumber=3\rPage1=/p/1\rPage3=/p/3\r");
    INI_LIST list(file, "Pages", "Page", true, 4, 1);
    // Numbers 1 to 3 go up by one: 1 becomes 2 and 3 becomes 4, which is also the maximum. The gap
    // at 2 moves to 3, so the key Page3 has to be deleted. Page4 stands before Page2 in the file
    // because the shift works from the top down; from the bottom up it would overwrite values not
    // yet moved.
    ASSERT_EQ(list.Shift(1, 3, 1, true, false), 0);
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(entries(list), (std::map<int16_t, std::string>{{2, "/p/1"}, {4, "/p/3"}}));
    // The key of the first number is left for the caller, who fills the gap.
    EXPECT_EQ(read("show.ini"),
              "[Pages]\rPage_highnumber=4\rPage1=/p/1\rPage4=/p/3\rPage2=/p/1\r");
}

TEST_F(iniList, RenumberAndAssignment) {
    fileSpec file = write("show.ini", "[Pages]\rPage_highnumber=2\rPage1=/p/1\rPage2=/p/2\r");
    INI_LIST list(file, "Pages", "Page", true, 96, 1);
    // Returns the number the entry has afterwards: 3 after the move, 0 when there is no entry 7,
    // and 2 when source and target are the same. The count grows to 3 with it.
    EXPECT_EQ(list.Renumber(1, 3, true), 3);
    EXPECT_EQ(list.Renumber(7, 8, true), 0);
    EXPECT_EQ(list.Renumber(2, 2, true), 2);
    EXPECT_EQ(entries(list), (std::map<int16_t, std::string>{{2, "/p/2"}, {3, "/p/1"}}));
    EXPECT_EQ(read("show.ini"), "[Pages]\rPage_highnumber=3\rPage2=/p/2\rPage3=/p/1\r");
    fileSpec other = write("other.ini", "[BackgroundSound]\r");
    INI_LIST copy(other, "BackgroundSound", "BGSound", false, 96, 1);
    // The prefix, count and entries of the target are replaced, so nothing of "BGSound" is left.
    copy = list;
    EXPECT_EQ(copy.Prefix(), "Page");
    EXPECT_EQ(copy.Count(), 3);
    EXPECT_EQ(entries(copy), entries(list));
}

TEST_F(iniList, StoredPathsAreReanchoredToTheProfileFolder) {
    // The show moved from /Volumes/Old/Users/me/show to <tmp>/Users/me/show,
    // and another from /home/me/trip to <tmp>/backup/home/me/trip.
    tree.folder("Users/me/show/pics");
    tree.folder("backup/home/me/trip");
    fileSpec moved = write("Users/me/show/show.ini",
                           "[Pages]\rPage_highnumber=4\r"
                           "Page1=/Volumes/Old/Users/me/show/a.png\r"
                           "Page2=/Volumes/Old/Users/me/show/pics/b.png\r"
                           "Page3=plain.png\r"
                           "Page4=/nowhere/at/all/c.png\r");
    // Page1 is stored under a folder that ends in Users/me/show, as the profile's own folder does,
    // so it is moved there. The plain name and the path that shares no folder with the profile
    // stay as they are.
    INI_LIST list(moved, "Pages", "Page", true, 96, 1);
    const std::string here = tree.path("Users/me/show");
    // A copy, since operator[] needs a map it can change; a missing number would read as an empty
    // text and fail the comparison.
    auto got = entries(list);
    EXPECT_EQ(got[1], here + "/a.png");
    EXPECT_EQ(got[2], "/Volumes/Old/Users/me/show/pics/b.png");   // its folder is not in the path
    EXPECT_EQ(got[3], "plain.png");
    EXPECT_EQ(got[4], "/nowhere/at/all/c.png");
    EXPECT_TRUE(list.Relocated());

    fileSpec trip = write("backup/home/me/trip/trip.ini",
                          "[Pages]\rPage_highnumber=1\rPage1=/home/me/trip/d.png\r");
    // Here the whole old folder, /home/me/trip, is the tail of the new one.
    INI_LIST second(trip, "Pages", "Page", true, 96, 1);
    EXPECT_EQ(entries(second)[1], tree.path("backup/home/me/trip/d.png"));

    fileSpec stays = write("stays.ini", "[Pages]\rPage_highnumber=1\rPage1=" +
                                            tree.path("Users/me/show/pics") + "/e.png\r");
    INI_LIST third(stays, "Pages", "Page", true, 96, 1);
    // The stored folder exists in the test tree, so the path counts as not moved.
    EXPECT_FALSE(third.Relocated());
}

} // namespace
