/*
 * Checks the store of per-user preferences and what is built on it: sections, defaults, panel
 * settings and the list of saved slide shows. Each user has one dictionary under the user's name
 * in the application's domain, and a section is a dictionary inside that. Defaults lie beneath
 * both levels but act differently: a removed top-level value shows its default again, while a user
 * with a dictionary of their own no longer sees the user defaults. Where the stored form matters,
 * tests call restart() before they read storedDomain().
 */
#include "documents/prefs/RPanelPrefs.h"
#include "documents/prefs/RUserFile.h"
#include "documents/prefs/SavedSlideShows.h"
#include "documents/prefs/UserPreferencesService.h"
#include "documents/tests/DocumentsFixture.h"

#include "framework/global/globals.h"

#include <gtest/gtest.h>

namespace {

using Pictorion::RUserFile;
using plat::Value;
using plat::ValueRef;

class UserFileTest : public DocumentsFixture {
  protected:
    void SetUp() override {
        DocumentsFixture::SetUp();
        user.name = "Ada";
    }
    // Stores a section of the user's dictionary directly.
    void section(const char* name, plat::Dictionary entries) {
        // Going round the section setters lets a test store any type of value, and replaces the
        // whole section at once.
        RUserFile().SetUserValue(Value::dictionary(std::move(entries)), name);
    }
};

TEST_F(UserFileTest, SixteenBitSectionValues) {
    // Numbers are converted, but a string counts only as on or off: "7" gives 1, not 7, and "abc"
    // gives 0. 70000 exceeds the 16-bit maximum of 32767, so it fails like the list does.
    section("S", {{"yes", Value::boolean(true)},
                  {"no", Value::boolean(false)},
                  {"seven", Value::integer(7)},
                  {"real", Value::real(2.0)},
                  {"big", Value::integer(70000)},
                  {"text7", Value::string("7")},
                  {"text0", Value::string("0")},
                  {"words", Value::string("abc")},
                  {"list", Value::array()}});
    struct Case {
        const char* key;
        int32_t code;
        int16_t value; // 99: left as it was
    };
    const Case cases[] = {
        {"yes", 0, 1},    {"no", 0, 0},     {"seven", 0, 7},   {"real", 0, 2},
        {"text7", 0, 1},  {"text0", 0, 0},  {"words", 0, 0},   {"big", 10600, 99},
        {"list", 10600, 99}, {"missing", 10604, 99},
    };
    RUserFile prefs;
    for (const Case& c : cases) {
        // Set anew for each case, so that a failed read can be seen to leave the caller's variable
        // alone.
        int16_t value = 99;
        EXPECT_EQ(prefs.GetSectionInt16("S", c.key, &value), c.code) << c.key;
        EXPECT_EQ(value, c.value) << c.key;
    }
    // A missing section gives the same code as a missing key.
    int16_t value = 99;
    EXPECT_EQ(prefs.GetSectionInt16("NoSection", "yes", &value), 10604);
}

TEST_F(UserFileTest, LongSectionValuesAreClamped) {
    // Unlike the 16-bit read, this one parses the number at the start of a string and writes a
    // result even when it fails. " -12 apples" gives -12, which the range -5 to 5 turns into -5. A
    // value that cannot be converted counts as 0 before clamping, so the list gives 1 in the range
    // 1 to 9; 2^40 is too large for 32 bits and gives 0.
    section("S", {{"n", Value::integer(42)},
                  {"text", Value::string(" -12 apples")},
                  {"huge", Value::integer(int64_t(1) << 40)},
                  {"list", Value::array()}});
    struct Case {
        const char* key;
        int32_t start, minimum, maximum;
        int32_t code, value;
    };
    const Case cases[] = {
        {"missing", 5, 0, 3, 10604, 3}, // the caller's value, clamped
        {"missing", 2, 0, 3, 10604, 2},
        {"n", 5, 0, 100, 0, 42},
        {"n", 5, 0, 10, 0, 10},
        {"text", 5, -5, 5, 0, -5},
        {"text", 5, -20, 5, 0, -12},
        {"huge", 5, -9, 9, 10600, 0},
        {"list", 5, 1, 9, 10600, 1},
    };
    RUserFile prefs;
    for (const Case& c : cases) {
        int32_t value = c.start;
        EXPECT_EQ(prefs.GetSectionLong("S", c.key, &value, c.minimum, c.maximum), c.code) << c.key;
        EXPECT_EQ(value, c.value) << c.key;
    }
}

TEST_F(UserFileTest, StringSectionValues) {
    // The name takes four bytes in UTF-8, as its last letter needs two, so five bytes with the NUL
    // are the least that hold it.
    section("S", {{"name", Value::string("Zo\xC3\xA9")}, {"n", Value::integer(4)}});
    struct Case {
        const char* key;
        size_t size;
        const char* fallback;
        int32_t code;
        std::string text;
    };
    // A stored text that does not fit is never returned in part; the fallback takes its place and
    // is itself cut to the buffer. With size 4 there is room for three bytes, so "dflt" becomes
    // "dfl". A missing key gives 10600 here, not the 10604 of the numeric reads.
    const Case cases[] = {
        {"name", 5, nullptr, 0, "Zo\xC3\xA9"},
        {"name", 4, nullptr, 10600, ""},      // does not fit with its NUL
        {"name", 4, "dflt", 10600, "dfl"},
        {"n", 16, "dflt", 10600, "dflt"},      // not a string
        {"missing", 16, "fallback", 10600, "fallback"},
        {"missing", 4, "Zo\xC3\xA9", 10600, "Zo"}, // the default cut before a character
    };
    RUserFile prefs;
    for (const Case& c : cases) {
        // The old content shows that the buffer is overwritten on failure too: without a fallback
        // it becomes an empty string.
        char buffer[32] = "junk";
        EXPECT_EQ(prefs.GetSectionString("S", c.key, buffer, c.size, c.fallback), c.code) << c.key;
        EXPECT_EQ(std::string(buffer), c.text) << c.key;
    }
    char buffer[4];
    // With no buffer or no room even for the NUL, the call fails although a fallback is given.
    EXPECT_EQ(prefs.GetSectionString("S", "name", nullptr, 4, "x"), 10600);
    EXPECT_EQ(prefs.GetSectionString("S", "name", buffer, 0, "x"), 10600);
}

TEST_F(UserFileTest, SettingSectionValues) {
    RUserFile prefs;
    // A missing section or key name gives 10600, while a missing value, or text that is not valid
    // UTF-8, gives 10603.
    EXPECT_EQ(prefs.SetSectionValue(nullptr, "k", Value::integer(1)), 10600);
    EXPECT_EQ(prefs.SetSectionValue("S", nullptr, Value::integer(1)), 10600);
    EXPECT_EQ(prefs.SetSectionValue("S", "k", nullptr), 10603);
    EXPECT_EQ(prefs.SetSectionString("S", "k", nullptr), 10603);
    EXPECT_EQ(prefs.SetSectionString("S", "k", "\xFF\xFE"), 10603);
    // The refused calls must not leave an empty section behind.
    EXPECT_FALSE(prefs.CopyUserValue("S"));
    EXPECT_EQ(prefs.SetSectionString("S", "k", "v"), 0);
    EXPECT_EQ(prefs.SetSectionValue("S", "n", Value::integer(3)), 0);
    // A plain value under a section's name is replaced by a section.
    prefs.SetUserValue(Value::string("plain"), "T");
    EXPECT_EQ(prefs.SetSectionString("T", "k", "v"), 0);
    restart();
    ValueRef user = storedDomain()->get("Ada");
    ASSERT_TRUE(user);
    // The second write to the section added its key beside the first and did not replace the
    // section.
    EXPECT_EQ(*user->get("S"),
              *Value::dictionary({{"k", Value::string("v")}, {"n", Value::integer(3)}}));
    EXPECT_EQ(*user->get("T"), *Value::dictionary({{"k", Value::string("v")}}));
}

TEST_F(UserFileTest, TheFirstWriteCopiesTheUserDefaults) {
    bundleList("UserDefaults.plist",
               Value::dictionary({{"Read Aloud Alerts", Value::boolean(true)},
                                  {"Delay Before Hints", Value::integer(3)}}));
    RUserFile::RegisterUserDefaults();
    RUserFile prefs;
    // Before any write the defaults answer for the whole dictionary.
    EXPECT_EQ(prefs.CopyUserValue("Read Aloud Alerts")->asBoolean(), true);
    // This write gives the user a dictionary of their own, which from then on hides the defaults.
    // They are copied into it first, or storing one colour would lose the other two settings.
    prefs.SetUserValue(Value::integer(4), "Background Color");
    restart();
    EXPECT_EQ(*storedDomain()->get("Ada"),
              *Value::dictionary({{"Read Aloud Alerts", Value::boolean(true)},
                                  {"Delay Before Hints", Value::integer(3)},
                                  {"Background Color", Value::integer(4)}}));

    // From now on a key missing from the user's own dictionary stays missing.
    RUserFile later;
    // A null value removes the key.
    later.SetUserValue(nullptr, "Read Aloud Alerts");
    EXPECT_FALSE(later.CopyUserValue("Read Aloud Alerts"));
    EXPECT_EQ(later.CopyUserValue("Delay Before Hints")->asInteger(), 3);
}

TEST_F(UserFileTest, ADictionaryOfItsOwnIgnoresTheDefaults) {
    bundleList("UserDefaults.list", Value::dictionary({{"Read Aloud Alerts", Value::integer(1)}}));
    // The user's dictionary is an ordinary top-level value under the user's name, so it can be put
    // in place without the first write that would copy the defaults.
    RUserFile::SetAppValue(Value::dictionary({{"Tool", Value::integer(2)}}), "Ada");
    RUserFile::RegisterUserDefaults(); // the ".list" form is read too
    EXPECT_FALSE(RUserFile().CopyUserValue("Read Aloud Alerts"));
    EXPECT_EQ(RUserFile().CopyUserValue("Tool")->asInteger(), 2);
}

TEST_F(UserFileTest, WithoutAUserNothingIsReadOrWritten) {
    RUserFile before; // made while Ada is logged in
    user.name.clear();
    RUserFile prefs;
    // The key is taken from the user's name when the object is made, so this one stays without a
    // user, while `before` keeps "Ada".
    EXPECT_FALSE(prefs.UserKey());
    RUserFile::SetAppValue(Value::dictionary({{"k", Value::integer(1)}}), "");
    EXPECT_FALSE(prefs.CopyUserValue("k"));
    prefs.SetUserValue(Value::integer(1), "k");
    // The write reports success although nothing is stored; a caller cannot tell from the code
    // that no user is logged in.
    EXPECT_EQ(prefs.SetSectionString("S", "k", "v"), 0);
    int16_t value = 99;
    EXPECT_EQ(prefs.GetSectionInt16("S", "k", &value), 10604);
    // The store made before keeps working for the user it was made for.
    before.SetUserValue(Value::integer(5), "k");
    restart();
    // Comparing the whole domain also shows that no entry was made under an empty name.
    EXPECT_EQ(*storedDomain(),
              *Value::dictionary({{"Ada", Value::dictionary({{"k", Value::integer(5)}})}}));
}

TEST_F(UserFileTest, TopLevelValuesFallBackToTheGlobalDefaults) {
    bundleList("GlobalDefaults.plist", Value::dictionary({{"Loginless", Value::integer(0)},
                                                          {"Skip Startup Movie", Value::boolean(true)}}));
    RUserFile::RegisterDefaultsFromBundle("GlobalDefaults");
    // A list that does not exist is passed over, and the defaults registered before it still
    // answer.
    RUserFile::RegisterDefaultsFromBundle("NoSuchList");
    EXPECT_EQ(RUserFile::CopyAppValue("Loginless")->asInteger(), 0);
    RUserFile::SetAppValue(Value::integer(1), "Loginless");
    EXPECT_EQ(RUserFile::CopyAppValue("Loginless")->asInteger(), 1);
    // Removing the stored 1 brings back the default 0, which a user's own dictionary would not do.
    RUserFile::SetAppValue(nullptr, "Loginless");
    EXPECT_EQ(RUserFile::CopyAppValue("Loginless")->asInteger(), 0);
    EXPECT_FALSE(RUserFile::CopyAppValue(""));
    EXPECT_FALSE(RUserFile::CopyAppValue("Nothing"));
    // Defaults are never written to the file.
    RUserFile::SetAppValue(Value::string("Ada"), "LastLoginUser");
    restart();
    EXPECT_EQ(*storedDomain(), *Value::dictionary({{"LastLoginUser", Value::string("Ada")}}));
}

TEST_F(UserFileTest, DecomposedNamesShareThePrecomposedKey) {
    // This name ends in a plain "e" followed by a combining accent, the one below in a single
    // accented character. They look alike but differ in bytes, so without normalization the same
    // user would get two dictionaries.
    user.name = "Zoe\xCC\x81";
    RUserFile().SetUserValue(Value::integer(1), "k");
    user.name = "Zo\xC3\xA9";
    EXPECT_EQ(RUserFile().CopyUserValue("k")->asInteger(), 1);
}

// ---- panel settings -------------------------------------------------------------------------

struct ThreeValues {
    int16_t a, b, c;
};

TEST_F(UserFileTest, PanelValuesMissingReadAsUnset) {
    // A panel's section uses the position of each value as its key and stores the numbers as
    // strings. Position 2 is left out here and reads as -1.
    section("PencilPanel", {{"0", Value::string("5")}, {"1", Value::string("-6")}});
    Pictorion::RPanelPrefsTmpl<ThreeValues> prefs("PencilPanel");
    EXPECT_EQ(prefs.GetValueCount(), 3);
    int16_t* values = prefs.GetValues();
    EXPECT_EQ(values[0], 5);
    EXPECT_EQ(values[1], -6);
    EXPECT_EQ(values[2], -1);
    // GetValues() gives access to the object's own values, so a change made through the pointer is
    // what Save() stores.
    values[2] = 18458;
    EXPECT_EQ(prefs.Save(), 0);
    restart();
    EXPECT_EQ(*storedDomain()->get("Ada")->get("PencilPanel"),
              *Value::dictionary({{"0", Value::string("5")},
                                  {"1", Value::string("-6")},
                                  {"2", Value::string("18458")}}));
}

TEST_F(UserFileTest, TheServiceKeepsPanelValuesForTheHelpers) {
    Pictorion::RUserPreferencesService service;
    // With nothing stored yet, the result still has the requested length, filled with -1.
    EXPECT_EQ(service.LoadPanelValues("FillPanel", 2), (std::vector<int16_t>{-1, -1}));
    service.SavePanelValues("FillPanel", {7, 8, 9});
    service.SetUserValue(Value::integer(1), "1951618881");
    // Three values were saved and four are asked for, so the last is filled with -1.
    EXPECT_EQ(service.LoadPanelValues("FillPanel", 4), (std::vector<int16_t>{7, 8, 9, -1}));
    service.SetUserValue(nullptr, "1951618881");
    EXPECT_FALSE(RUserFile().CopyUserValue("1951618881"));

    // The framework's panel reset runs through the installed service.
    Pictorion::RUserPreferences* previous = Pictorion::InstallUserPreferencesService();
    ResetToolPanelPreferences();
    Pictorion::SetUserPreferences(previous);
    restart();
    ValueRef eraser = storedDomain()->get("Ada")->get("EraserPanel");
    ASSERT_TRUE(eraser);
    EXPECT_EQ(*eraser, *Value::dictionary({{"0", Value::string("18501")},
                                           {"1", Value::string("3")},
                                           {"2", Value::string("18201")},
                                           {"3", Value::string("0")}}));
    EXPECT_EQ(storedDomain()->get("Ada")->get("StampPanel")->count(), 52u);
}

// ---- saved slide shows ------------------------------------------------------------------------

TEST_F(UserFileTest, SavedSlideShowsAreASet) {
    const fileSpec b = write("Projects/b.dbp", "");
    const fileSpec a = write("Projects/a.dbp", "");
    Pictorion::AddSavedSlideShow(b);
    Pictorion::AddSavedSlideShow(a);
    Pictorion::AddSavedSlideShow(b);
    // Reads the stored list afresh at each call; if there is none, the result is empty.
    auto saved = [] {
        std::vector<std::string> paths;
        ValueRef list = RUserFile().CopyUserValue(Pictorion::kSavedSlideShowKey);
        for (size_t i = 0; list && i < list->count(); ++i)
            paths.push_back(*list->at(i)->asUTF8());
        return paths;
    };
    // The second adding of b changed nothing, and a stands before b although it was added later.
    EXPECT_EQ(saved(), (std::vector<std::string>{a.path(), b.path()}));
    // What the portfolio lists already is not added again.
    const fileSpec c = write("Projects/c.dbp", "");
    // The fake user's documents stand for the portfolio, so c is known there before it is offered
    // to the list, whose size must stay 2.
    user.documents.insert(c.path());
    Pictorion::AddSavedSlideShow(c);
    EXPECT_EQ(saved().size(), 2u);
    Pictorion::RemoveSavedSlideShow(a);
    EXPECT_EQ(saved(), (std::vector<std::string>{b.path()}));
}

} // namespace
