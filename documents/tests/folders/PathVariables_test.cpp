#include "documents/tests/folders/FoldersFixture.h"

#include <gtest/gtest.h>

namespace {

using Pictorion::ExpandPathVariables;
using Pictorion::GetPathVariable;
using Pictorion::ReadExpandedProfileString;

class PathVariablesTest : public FoldersFixture {
  protected:
    void SetUp() override {
        FoldersFixture::SetUp();
        tree.write("Test.app/Contents/Info.plist",
                   "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                   "<key>CFBundleDisplayName</key><string>Daubery</string></dict></plist>");
        Pictorion::DefinePathVariables(&file, fileSpec());
        file = write("vars.cfg", "[Paths]\nUserLibPostFix=_lib\nSYS_ROOT_PATH=/own\n"
                                 "[S]\nhome=$(SYS_HOME_PATH)/Library\n"
                                 "other=$(Paths.UserLibPostFix)\n"
                                 "chain=$(first)\nfirst=$(second)\nsecond=$(SYS_ROOT_PATH)x\n"
                                 "own=$(Paths.SYS_ROOT_PATH)\n"
                                 "plain=$ (SYS_ROOT_PATH) and $(SYS_ROOT_PATH\n"
                                 "unknown=[$(NoSuchName)]\n"
                                 "self=$(self)y\n"
                                 "short=$(ten)\nten=0123456789\n");
    }
    std::string read(const char* key, uint16_t size = 2050) {
        std::vector<char> buffer(size);
        code = ReadExpandedProfileString(&file, "S", key, buffer.data(), size, "$(SYS_ROOT_PATH)");
        return buffer.data();
    }
    fileSpec file;
    int32_t code = 0;
};

TEST_F(PathVariablesTest, SystemFolders) {
    struct Case {
        const char* name;
        std::string value; // empty: undefined
    };
    const Case cases[] = {
        {"SYS_BUNDLE_RESORCES_PATH", home("Test.app/Contents/Resources")},
        {"SYS_BUNDLE_DISPLAY_NAME", "Daubery"},
        {"SYS_ROOT_PATH", "/"},
        {"SYS_USERS_PATH", tree.root().parent_path().string()},
        {"SYS_HOME_PATH", home()},
        {"SYS_USER_DOCUMENTS_PATH", home("Documents")},
        {"SYS_NETWORK_APPLICATION_SUPPORT_PATH", ""},
        {"SYS_LOCAL_APPLICATION_SUPPORT_PATH", home(".local/share/daubery")},
        {"SYS_USER_APPLICATION_SUPPORT_PATH", home(".local/share/daubery")},
        {"SYS_USER_PICTURES_PATH", home("Pictures")},
        {"SYS_USER_MOVIES_PATH", home("Videos")},
        {"SYS_USER_SOUNDS_PATH", home("Music")},
        {"SYS_TMP_FOLDER_PATH", home(".cache/daubery/Temporary Items")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetPathVariable(c.name).value_or(""), c.value) << c.name;
    EXPECT_TRUE(std::filesystem::is_directory(home(".cache/daubery/Temporary Items")));
    // Defined once: a later definition keeps the table.
    Pictorion::SetPathVariable("SYS_ROOT_PATH", "/else");
    Pictorion::DefinePathVariables(&file, file);
    EXPECT_EQ(GetPathVariable("SYS_ROOT_PATH"), "/else");
    Pictorion::SetPathVariable("TOO_LONG", std::string(1025, 'x'));
    EXPECT_FALSE(GetPathVariable("TOO_LONG"));
}

TEST_F(PathVariablesTest, References) {
    struct Case {
        const char* key;
        std::string value;
    };
    const Case cases[] = {
        {"home", home("Library")},
        {"other", "_lib"},
        {"chain", "/x"},   // through two keys
        {"own", "/own"},   // a key of the variable's name comes first
        {"plain", "$ (SYS_ROOT_PATH) and $(SYS_ROOT_PATH"},
        {"unknown", "[]"}, // neither a key nor a variable
        {"short", "0123456789"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read(c.key), c.value) << c.key;
        EXPECT_EQ(code, 0) << c.key;
    }
    // A missing key gives the default as it is.
    EXPECT_EQ(read("missing"), "$(SYS_ROOT_PATH)");
    EXPECT_EQ(code, 10604);
}

TEST_F(PathVariablesTest, TheValueMustFitItsRoom) {
    // "$(ten)" is 6 bytes, its value 10: the text grows by 4. With a buffer
    // of 11 the expansion just fits; with 10 the reference stays.
    EXPECT_EQ(read("short", 11), "0123456789");
    EXPECT_EQ(read("short", 10), "$(ten)");
    char small[8] = "a$(ten)";
    ExpandPathVariables(&file, "S", small, sizeof small);
    EXPECT_STREQ(small, "a$(ten)");
    char none[4] = "x";
    ExpandPathVariables(&file, "S", none, 0);
    EXPECT_STREQ(none, "x");
}

TEST_F(PathVariablesTest, ASelfReferenceStops) {
    // Each expansion puts the reference back with one more "y".
    EXPECT_EQ(read("self"), "$(self)" + std::string(Pictorion::kMaxPathExpansions + 1, 'y'));
    // In a buffer too small for that many, it stops when the room runs out.
    EXPECT_EQ(read("self", 12), "$(self)yyyy");
}

} // namespace
