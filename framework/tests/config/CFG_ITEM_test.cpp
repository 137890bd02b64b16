/*
 * Tests a number bound to one key of a profile file, through reading, changing, flushing,
 * rebinding and assignment. A changed value stays in the item until Flush or a SetValue with true
 * writes it, and may then still be held by the profile cache if the file is in deferred mode. The
 * tests therefore compare the file's text as well as the item's value.
 */
#include "framework/config/CFG_ITEM.h"

#include "framework/tests/config/ProfileFixture.h"

namespace {

using cfgItem = ProfileFixture;

TEST_F(cfgItem, ReadTreatsMissingAsZeroAndKeepsTheValueOnBadText) {
    fileSpec file = write("show.ini", "[Show]\rDelay=250\rBad=abc\r");
    // With true as the fourth argument the constructor reads the key at once.
    CFG_LONG delay(file, "Show", "Delay", true, 1);
    EXPECT_EQ(delay.Value(), 250);
    CFG_LONG missing(file, "Show", "Missing", false, 1);
    // Leaves 9 as an unsaved change. Read then replaces it with 0 for the missing key and clears
    // the mark, so the change is lost.
    ASSERT_EQ(missing.SetValue(9, false), 0);
    EXPECT_TRUE(missing.IsChanged());
    EXPECT_EQ(missing.Read(), 0);
    EXPECT_EQ(missing.Value(), 0);
    EXPECT_FALSE(missing.IsChanged());
    CFG_LONG bad(file, "Show", "Bad", false, 1);
    // Here the failed read keeps both the 7 and its changed mark, so the value can still be
    // flushed.
    bad.SetValue(7, false);
    EXPECT_EQ(bad.Read(), profileErrBadValue);
    EXPECT_EQ(bad.Value(), 7);
    EXPECT_TRUE(bad.IsChanged());
    fileSpec none = spec("none.ini");
    CFG_LONG absent(none, "Show", "Delay", true, 1);
    EXPECT_EQ(absent.Value(), 0);
}

TEST_F(cfgItem, SetValueMarksOnlyRealChanges) {
    fileSpec file = write("show.ini", "[Show]\rDelay=250\r");
    CFG_LONG delay(file, "Show", "Delay", true, 1);
    // Equal to the value read, so nothing is marked and the flush has nothing to write.
    EXPECT_EQ(delay.SetValue(250, false), 0);
    EXPECT_FALSE(delay.IsChanged());
    EXPECT_EQ(delay.Flush(false), 0);
    EXPECT_EQ(read("show.ini"), "[Show]\rDelay=250\r");
    EXPECT_EQ(delay.SetValue(-3, false), 0);
    EXPECT_TRUE(delay.IsChanged());
    EXPECT_EQ(read("show.ini"), "[Show]\rDelay=250\r");
    EXPECT_EQ(delay.Flush(false), 0);
    EXPECT_FALSE(delay.IsChanged());
    EXPECT_EQ(read("show.ini"), "[Show]\rDelay=-3\r");
    EXPECT_EQ(delay.SetValue(4, true), 0);
    EXPECT_EQ(read("show.ini"), "[Show]\rDelay=4\r");
}

TEST_F(cfgItem, DeferredItemsAreWrittenWhenTheFileGoesBackToWriteThrough) {
    fileSpec file = write("show.ini", "[Show]\r");
    {
        // A last argument of 0 defers writing: the keys are missing from the file while the items
        // live, even with SetValue's true, and appear after the block has destroyed both.
        CFG_LONG a(file, "Show", "A", false, 0);
        CFG_LONG b(file, "Show", "B", false, 0);
        a.SetValue(1, true);
        b.SetValue(2, true);
        EXPECT_EQ(read("show.ini"), "[Show]\r");   // held by the profile cache
    }
    EXPECT_EQ(read("show.ini"), "[Show]\rA=1\rB=2\r");
}

TEST_F(cfgItem, WriteTextCreatesTheFileAndAnEmptyTextRemovesTheKey) {
    fileSpec file = spec("new.ini");
    CFG_LONG item(file, "Show", "Delay", false, 1);
    // A null text writes no key but does create the file.
    EXPECT_EQ(item.WriteText(nullptr), 0);
    EXPECT_NE(file.exists(), 0);
    ASSERT_EQ(item.SetValue(12, true), 0);
    EXPECT_EQ(read("new.ini"), "[Show]\rDelay=12\r");
    // The section's header stays when its last key goes.
    EXPECT_EQ(item.WriteText(""), 0);
    EXPECT_EQ(read("new.ini"), "[Show]\r");
}

TEST_F(cfgItem, RebindSavesTheOldFileAndReadsTheNew) {
    fileSpec oldFile = write("old.ini", "[Show]\rDelay=1\r");
    fileSpec newFile = write("new.ini", "[Show]\rDelay=2\r");
    CFG_LONG item(oldFile, "Show", "Delay", true, 0);
    item.SetValue(5, false);
    // The pending 5 must reach the old file before the binding changes, and the new file's 2 then
    // replaces it in the item.
    ASSERT_EQ(item.Rebind(newFile, true, true), 0);
    EXPECT_EQ(read("old.ini"), "[Show]\rDelay=5\r");
    EXPECT_EQ(item.Value(), 2);
    // The old file was deferred, so the new one is too.
    item.SetValue(8, true);
    EXPECT_EQ(read("new.ini"), "[Show]\rDelay=2\r");
    // Going back to write-through brings the held 8 out to the file.
    EXPECT_EQ(profileSetWriteThrough(&newFile, 1), 0);
    EXPECT_EQ(read("new.ini"), "[Show]\rDelay=8\r");
}

TEST_F(cfgItem, AssignmentCopiesTheBinding) {
    fileSpec a = write("a.ini", "[S]\rk=1\r");
    fileSpec b = write("b.ini", "[T]\rj=2\r");
    CFG_LONG first(a, "S", "k", true, 1);
    CFG_LONG second(b, "T", "j", true, 1);
    // Takes over file, section and key along with the value, so the later write of 3 goes to
    // a.ini.
    second = first;
    EXPECT_EQ(second.Value(), 1);
    EXPECT_EQ(second.File().compare(a), 0);
    second.SetValue(3, true);
    EXPECT_EQ(read("a.ini"), "[S]\rk=3\r");
    second = second;
    EXPECT_EQ(second.Value(), 3);
}

} // namespace
