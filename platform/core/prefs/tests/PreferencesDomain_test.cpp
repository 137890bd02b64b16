/*
 * Runs preference domains against real files in a temporary home folder. Most tests store values,
 * call synchronize() and then look at the file or at a domain read afresh. forgetAll() plays the
 * part of a program restart: it empties the process-wide registry, so the next named() builds an
 * object that must load from disk. The later tests cover damaged and unreadable files, a missing
 * home, and names and values that are refused.
 */
#include "platform/core/prefs/PreferencesDomain.h"

#include "platform/core/PropertyList.h"
#include "platform/core/tests/ScopedEnv.h"
#include "platform/core/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using plat::PreferencesDomain;
using plat::Value;
using plat::testing::readText;
using plat::testing::writeText;

class Preferences : public ::testing::Test {
  protected:
    // The registry outlives each test, so it is emptied on both sides; otherwise a domain loaded
    // under another home could be found again.
    void SetUp() override { PreferencesDomain::forgetAll(); }
    void TearDown() override { PreferencesDomain::forgetAll(); }
    fs::path folder() const { return home / "config/daubery"; }
    fs::path file(const std::string& name) const { return folder() / (name + ".plist"); }

    // Must be declared before the two variables below: members are built in order, and both take
    // their paths from this folder.
    plat::testing::TempFolder home;
    plat::testing::ScopedEnv homeVar{"HOME", home.path().c_str()};
    plat::testing::ScopedEnv config{"XDG_CONFIG_HOME", (home / "config").c_str()};
};

TEST_F(Preferences, ValuesSurviveARestart) {
    auto domain = PreferencesDomain::named("org.example.Test");
    ASSERT_TRUE(domain);
    EXPECT_EQ(PreferencesDomain::named("org.example.Test"), domain);
    EXPECT_FALSE(domain->copyValue("Loginless"));
    EXPECT_EQ(domain->setValue("Loginless", Value::integer(1)), plat::kStatusOK);
    domain->setValue("Ada", Value::dictionary({{"Name", Value::string("Ada")}}));
    // setValue() changes memory only; the file appears with synchronize().
    EXPECT_FALSE(fs::exists(file("org.example.Test")));
    ASSERT_EQ(domain->synchronize(), plat::kStatusOK);
    // The folder that synchronize() made is open to its owner alone (mode 0700).
    EXPECT_EQ(fs::status(folder()).permissions() & fs::perms::all, fs::perms::owner_all);
    // The file is an XML property list.
    EXPECT_NE(readText(file("org.example.Test")).find("<key>Loginless</key>"), std::string::npos);

    PreferencesDomain::forgetAll();
    auto again = PreferencesDomain::named("org.example.Test");
    // domain still keeps the old object alive, so the new one cannot happen to get the same
    // address.
    ASSERT_NE(again, domain);
    EXPECT_EQ(again->copyValue("Loginless")->asInteger(), 1);
    EXPECT_EQ(again->copyValue("Ada")->get("Name")->asUTF8(), "Ada");
    // The keys are expected in sorted order, although Loginless was set first.
    EXPECT_EQ(again->keys(), (std::vector<std::string>{"Ada", "Loginless"}));
    again->setValue("Loginless", nullptr);
    ASSERT_EQ(again->synchronize(), plat::kStatusOK);
    PreferencesDomain::forgetAll();
    EXPECT_FALSE(PreferencesDomain::named("org.example.Test")->copyValue("Loginless"));
}

TEST_F(Preferences, CopiesAreIndependent) {
    auto domain = PreferencesDomain::named("copies");
    auto stored = Value::dictionary({{"n", Value::integer(1)}});
    domain->setValue("d", stored);
    // Three separate dictionaries are in play: the caller's gets 2, the returned copy gets 3, and
    // the stored one must keep 1.
    stored->set("n", Value::integer(2));
    auto copy = domain->copyValue("d");
    copy->set("n", Value::integer(3));
    EXPECT_EQ(domain->copyValue("d")->get("n")->asInteger(), 1);
}

TEST_F(Preferences, NothingToWriteWritesNothing) {
    auto domain = PreferencesDomain::named("quiet");
    EXPECT_FALSE(domain->copyValue("x"));
    domain->setValue("x", nullptr);
    EXPECT_EQ(domain->synchronize(), plat::kStatusOK);
    EXPECT_FALSE(fs::exists(folder()));
}

TEST_F(Preferences, DamagedFilesAreMovedAside) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The first does not parse, the second is a well-formed list whose root is not a dictionary,
    // and the third breaks off inside one. All must end with the file moved aside and an empty
    // domain.
    const Case cases[] = {
        {"garbage", "not a property list"},
        {"an array", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>"},
        {"cut short", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key>"},
    };
    fs::create_directories(folder());
    int n = 0;
    for (const Case& c : cases) {
        PreferencesDomain::forgetAll();
        // Replaces the good file that the round before wrote, so each round starts from damage
        // again.
        writeText(file("hurt"), c.bytes);
        auto domain = PreferencesDomain::named("hurt");
        EXPECT_TRUE(domain->keys().empty()) << c.what;
        domain->setValue("fresh", Value::boolean(true));
        EXPECT_EQ(domain->synchronize(), plat::kStatusOK) << c.what;
        // Earlier files stay in place, so the rounds expect hurt.plist.damaged, then -2, then -3
        // at the end of that name.
        const std::string aside =
            file("hurt").string() + ".damaged" + (n ? "-" + std::to_string(n + 1) : "");
        EXPECT_EQ(readText(aside), c.bytes) << c.what;
        ++n;
    }
    PreferencesDomain::forgetAll();
    EXPECT_EQ(PreferencesDomain::named("hurt")->copyValue("fresh")->asBoolean(), true);
}

TEST_F(Preferences, AFileThatCannotBeReadIsNeverReplaced) {
    // A folder where the file should be cannot be read as one, by anyone.
    fs::create_directories(file("blocked") / "inside");
    auto domain = PreferencesDomain::named("blocked");
    domain->setValue("x", Value::integer(1));
    // The failed read made the domain unwritable, so synchronize() refuses before it touches the
    // disk.
    EXPECT_EQ(domain->synchronize(), plat::kStatusPermission);
    EXPECT_TRUE(fs::is_directory(file("blocked") / "inside"));
    EXPECT_FALSE(fs::exists(file("blocked").string() + ".damaged"));
    if (::geteuid() == 0) return; // the super-user reads every file
    PreferencesDomain::forgetAll();
    writeText(file("locked"), "<plist><dict/></plist>");
    fs::permissions(file("locked"), fs::perms::none);
    auto locked = PreferencesDomain::named("locked");
    locked->setValue("x", Value::integer(1));
    EXPECT_EQ(locked->synchronize(), plat::kStatusPermission);
    // Gives the read permission back, so that the test itself can check that the contents are
    // unchanged.
    fs::permissions(file("locked"), fs::perms::owner_read);
    EXPECT_EQ(readText(file("locked")), "<plist><dict/></plist>");
}

TEST_F(Preferences, WithoutAHomeNothingIsWritten) {
    plat::testing::ScopedEnv noHome("HOME", nullptr);
    plat::testing::ScopedEnv noConfig("XDG_CONFIG_HOME", nullptr);
    auto domain = PreferencesDomain::named("homeless");
    EXPECT_FALSE(domain->filePath());
    domain->setValue("x", Value::integer(1));
    // Without a folder the domain still works in memory; only synchronize() refuses.
    EXPECT_EQ(domain->copyValue("x")->asInteger(), 1);
    EXPECT_EQ(domain->synchronize(), plat::kStatusPermission);
}

TEST_F(Preferences, NamesMustBePlainFileNames) {
    for (const char* bad : {"", ".", "..", "a/b", ".hidden", "../up"})
        EXPECT_FALSE(PreferencesDomain::named(bad)) << bad;
    // Never null here: when the main bundle's identifier names no domain, the fallback name is
    // used.
    EXPECT_TRUE(PreferencesDomain::application());
}

TEST_F(Preferences, ValuesNoFileCanHoldAreRefused) {
    auto domain = PreferencesDomain::named("strict");
    // The length is passed because a view made from the bare literal would stop at the NUL and
    // hold just "a".
    EXPECT_EQ(domain->setValue("nul", Value::string(std::string_view("a\0b", 3))),
              plat::kStatusParam);
    EXPECT_FALSE(domain->copyValue("nul"));
    domain->setValue("ok", Value::integer(1));
    // The refused value left nothing behind, so it does not spoil the writing of the others.
    EXPECT_EQ(domain->synchronize(), plat::kStatusOK);
}

} // namespace
