// The project file: reading, section order, changes, moving to another
// folder, and the escapes on disk.

#include "slideshow/document/ProjectConfigFile.h"

#include "framework/tests/config/ProfileFixture.h"

#include <map>

namespace {

using Pictorion::SlideSettings;
using ProjectFile = ProfileFixture;

// Gathers what ForEachPage reports into a map keyed by page number, so a test compares numbers and
// paths together and a gap shows as an absent key. The settings are dropped; tests that need them
// walk the pages themselves.
std::map<int16_t, std::string> pages(const ProjectConfigFile& project) {
    std::map<int16_t, std::string> out;
    project.ForEachPage([&](const std::string& path, const SlideSettings&, int16_t n) { out[n] = path; });
    return out;
}

// The sections of a profile text in order.
std::vector<std::string> sections(const std::string& text) {
    std::vector<std::string> out;
    // Only a bracket at the very start or right after a line end opens a section. In
    // "[Pages]\rPage1=/a[1].dbx" the second bracket follows a letter and is passed over, so a
    // picture's name cannot pose as a section.
    for (size_t at = text.find('['); at != std::string::npos; at = text.find('[', at + 1)) {
        if (at > 0 && text[at - 1] != '\r' && text[at - 1] != '\n') continue;
        out.push_back(text.substr(at + 1, text.find(']', at) - at - 1));
    }
    return out;
}

TEST_F(ProjectFile, ANewProjectIsWrittenInItsSectionOrderAndReadsBack) {
    const fileSpec file = spec("show.dbp");
    {
        // The file does not exist yet, which the last argument tolerates. The block ends this
        // project's life before the same file is opened again below.
        ProjectConfigFile project(file, ProjectConfigFile::kEntryLimit, false, true);
        SlideSettings a;
        a.transitionEffect = 7;
        a.interval = 2.5f;
        ASSERT_EQ(project.SetPage("/pics/one.dbx", a, 1), 0);
        // Number 2 is left out on purpose: the gap must stay, and the high number written is 3,
        // the highest place used, not the count of 2.
        ASSERT_EQ(project.SetPage("me, mum.dbx", SlideSettings{}, 3), 0);
        ASSERT_EQ(project.SetBackgroundSound("/m/a song, b.aif", {}), 0);
        project.BackgroundColor().SetValue(5, false);
        project.SelectedPage().SetValue(3, false);
        EXPECT_TRUE(project.IsModified());
        EXPECT_EQ(fileExists(file), fileErrNotFound) << "nothing reaches the disk before Save";
        ASSERT_EQ(project.Save(), 0);
    }
    const std::string text = read("show.dbp");
    EXPECT_EQ(sections(text),
              (std::vector<std::string>{"Pages", "BackgroundSound", "SlideShow", "PickerDisplay"}));
    EXPECT_NE(text.find("Page_highnumber=3\r"), std::string::npos);
    // The interval and the effect stand here twice. After the path, field 3 holds 2.5 cut to 2 and
    // field 8 the exact 2.5, while effect 7 is in both field 5 and field 9.
    EXPECT_NE(text.find("Page1=/pics/one.dbx,1,1,2,0,7,4,0,2.5,7,4\r"), std::string::npos);
    // A comma ends the path when an entry is read, so the one in the name goes to disk as %2C.
    // Without that the path would come back as "me".
    EXPECT_NE(text.find("Page3=me%2C mum.dbx,"), std::string::npos);
    // The numbers are start, stop, looped and fade-out start, here the defaults. The sound was set
    // without a number and lands in entry 1.
    EXPECT_NE(text.find("BGSound1=/m/a song%2C b.aif,0.00,1.00,1,1.00\r"), std::string::npos);

    ProjectConfigFile again(file, ProjectConfigFile::kEntryLimit, true, false);
    EXPECT_EQ(pages(again), (std::map<int16_t, std::string>{{1, "/pics/one.dbx"}, {3, "me, mum.dbx"}}));
    EXPECT_EQ(again.BackgroundColor().Value(), 5);
    EXPECT_EQ(again.SelectedPage().Value(), 3);
    EXPECT_FALSE(again.IsModified());
    std::string sound;
    again.ForEachBackgroundSound(
        [&](const std::string& path, const Pictorion::BackgroundSoundSettings&, int16_t) { sound = path; });
    EXPECT_EQ(sound, "/m/a song, b.aif");
    EXPECT_TRUE(again.IsUnchangedOnDisk());
}

TEST_F(ProjectFile, SavingAnExistingFileMovesTheListsBehindTheOthers) {
    const fileSpec file = write("old.dbp",
                                "[Pages]\rPage_highnumber=1\rPage1=/a.dbx,1,1,7,0,4,4,0,7.0,4,4\r"
                                "[SlideShow]\rBackgroundColor=2\rLooping=1\r"
                                "[PickerDisplay]\rTopLeftPage=1\rSelectedPage=1\r");
    // Here the file is read first, so its sections already have places. Saving writes the page
    // list anew at the end, which is why the order differs from that of a new project.
    ProjectConfigFile project(file, ProjectConfigFile::kEntryLimit, true, false);
    EXPECT_EQ(project.Looping().Value(), 1);
    ASSERT_EQ(project.Save(), 0);
    const std::string text = read("old.dbp");
    EXPECT_EQ(sections(text), (std::vector<std::string>{"SlideShow", "PickerDisplay", "Pages"}));
    // Looping was never set by the test, only read. It must still be in the text after the save,
    // or opening and saving a show would lose values nobody touched.
    EXPECT_NE(text.find("Looping=1"), std::string::npos) << "kept as read";
    EXPECT_NE(text.find("Page1=/a.dbx,"), std::string::npos);
}

TEST_F(ProjectFile, OnlyTheSlideShowsOwnChangesCount) {
    const fileSpec file = write("p.dbp", "[SlideShow]\rBackgroundColor=0\r");
    struct Case {
        const char* name;
        // The lambdas capture nothing, so they convert to plain function pointers and the table
        // needs no std::function.
        void (*change)(ProjectConfigFile&);
        bool modified;
        bool afterClearing; // an entry keeps its own mark
    } cases[] = {
        {"nothing", [](ProjectConfigFile&) {}, false, false},
        {"the selected page", [](ProjectConfigFile& p) { p.SelectedPage().SetValue(4, false); }, false, false},
        {"the strip's first page", [](ProjectConfigFile& p) { p.TopLeftPage().SetValue(2, false); }, false, false},
        {"the colour", [](ProjectConfigFile& p) { p.BackgroundColor().SetValue(3, false); }, true, false},
        {"manual advance", [](ProjectConfigFile& p) { p.ManualAdvance().SetValue(1, false); }, true, false},
        {"a page", [](ProjectConfigFile& p) { p.SetPage("/x.dbx", {}, 1); }, true, true},
        {"a sound", [](ProjectConfigFile& p) { p.SetBackgroundSound("/s.wav", {}); }, true, true},
    };
    for (const Case& c : cases) {
        // Each case gets a project of its own, so a mark left by one change cannot decide the
        // result of the next.
        ProjectConfigFile project(file, ProjectConfigFile::kEntryLimit, true, false);
        c.change(project);
        EXPECT_EQ(project.IsModified(), c.modified) << c.name;
        // This call clears the marks of single values such as the colour, but not those of page
        // and sound entries. After it the colour case reads unmodified and the page case still
        // modified; WriteItems then settles both.
        project.ClearChangedFlags();
        EXPECT_EQ(project.IsModified(), c.afterClearing) << c.name;
        // Written, nothing is left to save.
        ASSERT_EQ(project.WriteItems(false), 0) << c.name;
        EXPECT_FALSE(project.IsModified()) << c.name;
    }
}

TEST_F(ProjectFile, EntryNumbersAreKeptInRangeAndGapsStay) {
    std::string text = "[Pages]\rPage_highnumber=120\r";
    // The numbers lie on both sides of the limit: 96 is the last one accepted, 97 is just past it,
    // and 120 equals the stated high number, which must not widen the range.
    for (int n : {2, 5, 96, 97, 120}) text += "Page" + std::to_string(n) + "=/p" + std::to_string(n) + ".dbx\r";
    text += "[SlideShow]\rBackgroundColor=1\r";
    const fileSpec file = write("many.dbp", text);
    ProjectConfigFile project(file, ProjectConfigFile::kEntryLimit, true, false);
    EXPECT_EQ(pages(project), (std::map<int16_t, std::string>{
                                  {2, "/p2.dbx"}, {5, "/p5.dbx"}, {96, "/p96.dbx"}}));
    // A number outside 1 to 96 is answered with 1 and not moved to a nearby place. The tries below
    // and above the range therefore leave the entries as they were read.
    EXPECT_EQ(project.SetPage("/x.dbx", {}, 0), 1);
    EXPECT_EQ(project.SetPage("/x.dbx", {}, 97), 1);
    EXPECT_EQ(project.SetPage("/x.dbx", {}, -1), 1);
    EXPECT_EQ(project.GetEntryText(ProjectConfigFile::List::Pages, 2), std::string("/p2.dbx"));
    // A gap answers a null pointer, not an empty string, so a caller has to test the result before
    // using it as text.
    EXPECT_EQ(project.GetEntryText(ProjectConfigFile::List::Pages, 3), nullptr);
}

TEST_F(ProjectFile, AFileThatIsNoProjectFailsUnlessMissingIsTolerated) {
    const fileSpec file = write("no.dbp", "[Other]\rKey=1\r");
    // The constructor reports failure by throwing an int32_t, not a std::exception, so a handler
    // for the latter would not catch it.
    EXPECT_THROW(ProjectConfigFile(file, ProjectConfigFile::kEntryLimit, true, false), int32_t);
    EXPECT_NO_THROW(ProjectConfigFile(file, ProjectConfigFile::kEntryLimit, true, true));
    // The section is the right one, but its value is no number. That fails the opening as well,
    // instead of giving a default colour.
    const fileSpec bad = write("bad.dbp", "[SlideShow]\rBackgroundColor=blue\r");
    EXPECT_THROW(ProjectConfigFile(bad, ProjectConfigFile::kEntryLimit, true, false), int32_t);
}

TEST_F(ProjectFile, MovingToAnotherFolderMakesTheEntriesPathsFull) {
    tree.folder("shows");
    tree.folder("pics");
    tree.write("shows/near.dbx", "x");
    tree.write("pics/far.dbx", "x");
    // Both entries are relative to the project's folder. The first carries all ten numbers and the
    // second none, so the move is tried on stored and on default settings.
    const fileSpec file = write("shows/a.dbp", "[Pages]\rPage_highnumber=2\rPage1=near.dbx,1,1,3,0,4,4,0,3.0,9,4\r"
                                               "Page2=../pics/far.dbx\r[SlideShow]\rBackgroundColor=0\r");
    {
        ProjectConfigFile project(file, ProjectConfigFile::kEntryLimit, true, false);
        // The same folder: the entries stay as they are.
        ASSERT_EQ(project.MoveTo(spec("shows/b.dbp")), 0);
        EXPECT_EQ(project.GetEntryText(ProjectConfigFile::List::Pages, 1),
                  std::string("near.dbx,1,1,3,0,4,4,0,3.0,9,4"));
    }
    ProjectConfigFile project(file, ProjectConfigFile::kEntryLimit, true, false);
    tree.folder("elsewhere");
    // Relative paths would name other files once the project sits in another folder, so MoveTo
    // rewrites them: "near.dbx" becomes the full path of shows/near.dbx, and "../pics/far.dbx"
    // that of pics/far.dbx.
    ASSERT_EQ(project.MoveTo(spec("elsewhere/c.dbp")), 0);
    EXPECT_EQ(pages(project), (std::map<int16_t, std::string>{{1, tree.path("shows/near.dbx")},
                                                              {2, tree.path("pics/far.dbx")}}));
    SlideSettings kept;
    project.ForEachPage([&](const std::string&, const SlideSettings& s, int16_t n) {
        if (n == 1) kept = s;
    });
    // Only the path may change in a move. Effect 9 and interval 3.0 differ from the defaults 4 and
    // 7.0, so settings lost on the way would show here.
    EXPECT_EQ(kept.transitionEffect, 9);
    EXPECT_FLOAT_EQ(kept.interval, 3.0f);
    ASSERT_EQ(project.Save(), 0);
    EXPECT_NE(read("elsewhere/c.dbp").find("Page1=" + tree.path("shows/near.dbx") + ","),
              std::string::npos);
    // A path made relative again names the file from the new folder.
    ASSERT_EQ(project.SetPagePath(spec("pics/far.dbx"), 2, true), 0);
    // Page 2 was read without numbers, so the defaults are now written out: interval 7 in fields 3
    // and 8, effect 4 in fields 5 and 9.
    EXPECT_EQ(project.GetEntryText(ProjectConfigFile::List::Pages, 2),
              std::string("../pics/far.dbx,1,1,7,0,4,4,0,7.0,4,4"));
}

TEST_F(ProjectFile, AChangeOnDiskIsSeen) {
    const fileSpec file = write("d.dbp", "[SlideShow]\rBackgroundColor=0\r");
    ProjectConfigFile project(file, ProjectConfigFile::kEntryLimit, true, false);
    EXPECT_TRUE(project.IsUnchangedOnDisk());
    // This write goes past the project object, which still holds what it read. The check has to
    // look at the file itself to notice.
    tree.write("d.dbp", "[SlideShow]\rBackgroundColor=12\rLooping=1\r");
    EXPECT_FALSE(project.IsUnchangedOnDisk());
}

} // namespace
