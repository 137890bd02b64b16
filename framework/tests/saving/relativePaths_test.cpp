/*
 * Checks that a path stored relative to a document or folder can be made and then resolved back to
 * the same file. The tests write small files into the fixture's temporary tree, turn tree paths
 * into file specs with spec(), and compare specs for equality.
 */
#include "framework/saving/relativePaths.h"

#include "framework/tests/config/ProfileFixture.h"

#include <string>

namespace {

class RelativePathsTest : public ProfileFixture {};

TEST_F(RelativePathsTest, BothWays) {
    tree.write("Users/a/Shows/Trip.dbs", "s");
    tree.write("Users/a/Pictures/P.dbx", "p");
    tree.write("Users/a/Shows/Beach/Sand.dbx", "b");
    tree.write("Users/a/Shows/Near.dbx", "n");
    struct Case {
        const char* from;
        // A file counts from the folder that holds it, a folder from itself. So Shows/Trip.dbs and
        // the folder Shows both give "../Pictures/P.dbx", while Shows/Beach/Sand.dbx needs two
        // steps up.
        bool fromIsFolder;
        const char* to;
        const char* relative;
    };
    const Case cases[] = {
        {"Users/a/Shows/Trip.dbs", false, "Users/a/Pictures/P.dbx", "../Pictures/P.dbx"},
        {"Users/a/Shows/Trip.dbs", false, "Users/a/Shows/Beach/Sand.dbx", "Beach/Sand.dbx"},
        {"Users/a/Shows/Trip.dbs", false, "Users/a/Shows/Near.dbx", "Near.dbx"},
        {"Users/a/Shows", true, "Users/a/Pictures/P.dbx", "../Pictures/P.dbx"},
        {"Users/a/Shows/Beach/Sand.dbx", false, "Users/a/Pictures/P.dbx", "../../Pictures/P.dbx"},
    };
    for (const Case& c : cases) {
        std::string relative;
        ASSERT_EQ(MakeRelativePath(spec(c.from), c.fromIsFolder, spec(c.to), &relative), 0);
        EXPECT_EQ(relative, c.relative) << c.to;
        fileSpec back;
        // The way back starts from the same place and must reach the file it was made for.
        ASSERT_EQ(ResolveRelativePath(spec(c.from), c.fromIsFolder, relative, &back), 0);
        EXPECT_EQ(back.compare(spec(c.to)), 0) << relative;
    }
    // Without a place for the result the call returns 1.
    EXPECT_EQ(MakeRelativePath(spec(cases[0].from), false, spec(cases[0].to), nullptr), 1);
}

TEST_F(RelativePathsTest, StoredPathsOfAnotherCaseStillResolve) {
    tree.write("Users/a/Shows/Trip.dbs", "s");
    tree.write("Users/a/Pictures/P.dbx", "p");
    fileSpec from = spec("Users/a/Shows/Trip.dbs");
    fileSpec found;
    ASSERT_EQ(ResolveRelativePath(from, false, "../pictures/P.dbx", &found), 0);
    EXPECT_EQ(found.compare(spec("Users/a/Pictures/P.dbx")), 0);
    // Case is ignored in folder names and in the file's name alike.
    ASSERT_EQ(ResolveRelativePath(from, false, "../PICTURES/p.DBX", &found), 0);
    EXPECT_EQ(found.compare(spec("Users/a/Pictures/P.dbx")), 0);
    // An exact match wins over a folded one.
    tree.write("Users/a/pictures/P.dbx", "lower");
    // The same stored path led to Pictures above; now that a folder spelled exactly so exists, it
    // is taken instead.
    ASSERT_EQ(ResolveRelativePath(from, false, "../pictures/P.dbx", &found), 0);
    EXPECT_EQ(found.compare(spec("Users/a/pictures/P.dbx")), 0);
    EXPECT_EQ(ResolveRelativePath(from, false, "../Nothing/P.dbx", &found), fileErrNotFound);
    // An absolute stored path (another volume) resolves as it stands.
    ASSERT_EQ(ResolveRelativePath(from, false, tree.path("Users/a/Pictures/P.dbx"), &found), 0);
    EXPECT_EQ(found.compare(spec("Users/a/Pictures/P.dbx")), 0);
}

} // namespace
