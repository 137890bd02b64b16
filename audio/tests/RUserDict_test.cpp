// The child's pronunciation dictionary in her preferences: words kept and
// counted, and the once-only copy of an older settings file's dictionary.

#include "audio/RUserDict.h"

#include "documents/prefs/RGlobalSave.h"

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
    void TearDown() override {
        SetLegacyImportPending(false);
        DocumentsFixture::TearDown();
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
    const std::string longName(40, 'w');
    const std::string longSaying(60, 's');
    struct Case {
        std::string file;
        std::string word; // looked up after the copy
        std::string expected;
        int32_t added; // entries the copy counts
    };
    const Case cases[] = {
        {"[GlobalUser]\rDictionaryCount=2\r[UserDictionary]\rZoe=zo ee\rMax=macks\r", "Max", "macks",
         2},
        // Counts of none, 0 or below copy nothing, whatever the section holds.
        {"[GlobalUser]\rDictionaryCount=0\r[UserDictionary]\rAnn=an\r", "Ann", "-", 0},
        {"[GlobalUser]\rDictionaryCount=-5\r[UserDictionary]\rAnn=an\r", "Ann", "-", 0},
        {"[UserDictionary]\rBo=boh\r", "Bo", "-", 0},
        // A huge count copies what the section holds and no more.
        {"[GlobalUser]\rDictionaryCount=1000000000\r[UserDictionary]\rEve=eev\r", "Eve", "eev", 1},
        // A small count with many long names: every name whole, the
        // pronunciation cut to 31 bytes.
        {"[GlobalUser]\rDictionaryCount=1\r[UserDictionary]\r" + longName + "1=one\r" + longName +
             "2=two\r" + longName + "3=" + longSaying + "\r",
         longName + "3", longSaying.substr(0, 31), 3},
    };
    int n = 0;
    int32_t total = 0;
    for (const Case& c : cases) {
        const std::string name = "old" + std::to_string(n++) + ".ini";
        SetLegacyProfile(write(name, c.file));
        { RUserDict made; }
        EXPECT_FALSE(IsLegacyImportPending());
        EXPECT_EQ(c.expected, said(c.word.c_str())) << c.file;
        total += c.added;
        EXPECT_EQ(total, RUserDict().ReadCount(false)) << c.file;
    }
    EXPECT_EQ("one", said((longName + "1").c_str()));
    EXPECT_EQ("two", said((longName + "2").c_str()));
    // Made again: no second copy.
    { RUserDict again; }
    EXPECT_EQ(total, RUserDict().ReadCount(false));
}

// The general settings find the older file and the first dictionary made
// afterwards copies its words: the two meet through the legacy flag.
TEST_F(UserDict, TheGeneralSettingsHandTheirOlderFileToTheDictionary) {
    tree.write(".config/daubery/Daubery Preferences/Kid",
               "[GlobalUser]\nProjectString=Old\nDictionaryCount=1\n[UserDictionary]\nZoe=zo ee\n");
    RAppState settings;
    RAppState* previous = SetModeRecord(&settings);
    EXPECT_EQ(0, RGlobalSave().Load());
    SetModeRecord(previous);
    EXPECT_TRUE(IsLegacyImportPending());
    EXPECT_EQ("zo ee", said("Zoe"));
    EXPECT_FALSE(IsLegacyImportPending());
    EXPECT_EQ(1, RUserDict().ReadCount(false));
}

} // namespace
