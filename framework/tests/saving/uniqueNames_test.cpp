/*
 * Checks how a free file name is found in a folder and how a name is turned into its stored form.
 * MakeUniqueFileName takes the wanted name by reference and rewrites it to the base it settled on,
 * without the extension, while the output spec gets the full path. The tests therefore look at
 * both.
 */
#include "framework/saving/uniqueNames.h"

#include "framework/tests/config/ProfileFixture.h"

#include <string>
#include <vector>

namespace {

class UniqueNamesTest : public ProfileFixture {};

TEST_F(UniqueNamesTest, FreeNames) {
    struct Case {
        const char* what;
        std::vector<std::string> present;
        std::string name;
        std::string extension;
        size_t maxLength;
        bool startWithNumber;
        std::string result;
    };
    std::vector<std::string> zeroToTwenty;
    zeroToTwenty.push_back("Picture.dbx");
    for (int i = 1; i <= 20; ++i)
        zeroToTwenty.push_back("Picture" + std::to_string(i) + ".dbx");
    // Picture3 is not in the folder, yet it becomes Picture8: the trailing number is dropped and
    // the search starts from Picture, which is taken. In the same way 42 loses all its digits and
    // ends as 0. With Picture to Picture20 taken, the search comes back to 21, right after the
    // last taken number. In Pic8 the digit takes the place of a letter and doesn't lengthen Pict.
    const Case cases[] = {
        {"free at once", {}, "Picture", ".dbx", 0, false, "Picture"},
        {"a jump of 8", {"Picture.dbx", "Picture1.dbx"}, "Picture3", ".dbx", 0, false, "Picture8"},
        {"the extension is cut", {"Picture.dbx"}, "Picture3.dbx", ".dbx", 0, false, "Picture8"},
        {"start with a number", {}, "Picture", ".dbx", 0, true, "Picture1"},
        {"back from the last taken", zeroToTwenty, "Picture", ".dbx", 0, false, "Picture21"},
        {"an empty base gets 0", {}, "42", "", 0, false, "0"},
        {"only the last component", {}, "a/b/Note", ".txt", 0, false, "Note"},
        {"maximum length cuts the base", {"Pict.dbx"}, "Picture", ".dbx", 5, false, "Pic8"},
    };
    for (const Case& c : cases) {
        // A tree for each case, so that files of one don't occupy names in the next.
        TempTree folderTree;
        for (const std::string& p : c.present)
            folderTree.write(p, "x");
        fileSpec folder(folderTree.root().c_str(), fileEncodingPOSIX);
        std::string name = c.name;
        fileSpec out;
        ASSERT_EQ(MakeUniqueFileName(folder, name, c.extension, &out, c.maxLength, nullptr,
                                     c.startWithNumber),
                  0)
            << c.what;
        EXPECT_EQ(name, c.result) << c.what;
        EXPECT_EQ(std::string(out.path()), folderTree.path(c.result + c.extension)) << c.what;
    }
}

TEST_F(UniqueNamesTest, ACandidateTestCanTurnNamesDown) {
    fileSpec folder(tree.root().c_str(), fileEncodingPOSIX);
    std::string name = "Show";
    std::vector<std::string> asked;
    // The test sees the candidate with its extension, and a non-zero result accepts it. The folder
    // is empty, so the names are turned down by the test alone, and the numbers go up by one
    // without the jump to 8.
    auto test = [&](const fileSpec&, const std::string& candidate) {
        asked.push_back(candidate);
        return candidate == "Show2.dbs" ? 1 : 0;
    };
    ASSERT_EQ(MakeUniqueFileName(folder, name, ".dbs", nullptr, 0, test, false), 0);
    EXPECT_EQ(name, "Show2");
    EXPECT_EQ(asked, (std::vector<std::string>{"Show.dbs", "Show1.dbs", "Show2.dbs"}));
    std::string empty;
    EXPECT_EQ(MakeUniqueFileName(folder, empty, ".dbs", nullptr, 0, nullptr, false), 1);
}

TEST_F(UniqueNamesTest, LongNamesLoseTwoCharacters) {
    fileSpec folder(tree.root().c_str(), fileEncodingPOSIX);
    // 252 letters and the 4 of .dbx make 256; two go, which leaves 254.
    std::string name(252, 'a');
    ASSERT_EQ(MakeUniqueFileName(folder, name, ".dbx", nullptr, 0, nullptr, false), 0);
    EXPECT_EQ(name, std::string(250, 'a'));
    // Characters outside the basic plane count two units and go whole.
    name = std::string(248, 'b') + "\xF0\x9F\x98\x80"
                                   "c"; // 251 units
    // With the extension this is 255 units, still one too many. Taking two would remove the c and
    // half of the surrogate pair, so the whole pair goes and three units are lost.
    ASSERT_EQ(MakeUniqueFileName(folder, name, ".dbx", nullptr, 0, nullptr, false), 0);
    EXPECT_EQ(name, std::string(248, 'b'));
}

TEST_F(UniqueNamesTest, StoredNames) {
    plat::StringRef name = plat::makeString("Zeichnung \xC3\xA4.dbx");
    plat::StringRef stored = GetStoredFileName(name);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->utf8(), name->utf8());
    // Nothing is made outside the temporary folder.
    plat::StringRef escaping = plat::makeString("../../escape");
    // A refused name comes back as the very string passed in.
    EXPECT_EQ(GetStoredFileName(escaping), escaping);
    EXPECT_FALSE(std::filesystem::exists(tree.root() / ".cache/escape"));
    plat::StringRef tooLong = plat::makeString(std::string(300, 'x'));
    EXPECT_EQ(GetStoredFileName(tooLong), tooLong);
}

} // namespace
