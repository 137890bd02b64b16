// The child's pronunciation dictionary in her preferences: words kept and
// counted, and the once-only copy of an older settings file's dictionary.

#include "audio/RUserDict.h"

#include "documents/tests/DocumentsFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Pictorion;

class UserDict : public DocumentsFixture {
  protected:
    void SetUp() override {
        DocumentsFixture::SetUp();
        user.name = "Kid";
    }
    static std::string said(const char* word) {
        char buffer[64];
        return RUserDict().Lookup(word, buffer, sizeof buffer) == 0 ? buffer : "-";
    }
};

TEST_F(UserDict, WordsAreKeptAndEverySaveIsCounted) {
    RUserDict dictionary;
    EXPECT_EQ(0, dictionary.AddWord("Zoe", "zo ee"));
    EXPECT_EQ(0, dictionary.AddWord("caf\xC3\xA9", "ka fay"));
    EXPECT_EQ(0, dictionary.AddWord("Zoe", "zoh")); // the last one holds, counted again
    restart();
    EXPECT_EQ("zoh", said("Zoe"));
    EXPECT_EQ("ka fay", said("caf\xC3\xA9"));
    EXPECT_EQ("-", said("Max"));
    EXPECT_EQ(3, RUserDict().ReadCount(false));
    char text[16] = {};
    ASSERT_EQ(0, RUserDict().GetSectionString(RUserDict::kCountSection, RUserDict::kCountKey, text,
                                              sizeof text, ""));
    EXPECT_STREQ("3", text);
}

TEST_F(UserDict, AnOlderSettingsFilesWordsAreCopiedOnce) {
    struct Case {
        const char* file;
        const char* word; // looked up after the copy
        const char* expected;
    };
    const Case cases[] = {
        {"[GlobalUser]\rDictionaryCount=2\r[UserDictionary]\rZoe=zo ee\rMax=macks\r", "Max", "macks"},
        // A count of 0 copies nothing, whatever the section holds.
        {"[GlobalUser]\rDictionaryCount=0\r[UserDictionary]\rAnn=an\r", "Ann", "-"},
        {"[UserDictionary]\rBo=boh\r", "Bo", "-"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "old" + std::to_string(n++) + ".ini";
        RUserDict::SetImportSource(write(name, c.file));
        EXPECT_TRUE(RUserDict::ImportPending());
        { RUserDict made; }
        EXPECT_FALSE(RUserDict::ImportPending());
        EXPECT_EQ(c.expected, said(c.word)) << c.file;
    }
    // Made again: no second copy.
    const int32_t count = RUserDict().ReadCount(false);
    EXPECT_EQ(2, count);
    { RUserDict again; }
    EXPECT_EQ(count, RUserDict().ReadCount(false));
}

} // namespace
