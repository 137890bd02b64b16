/*
 * Checks the bundle class, the status exceptions, the media lock and the documents folder. The
 * fixture builds a small application bundle in a temporary folder and makes it the main bundle, so
 * lookups by class and by localised name read known files. The status and lock tests need no
 * bundle and run without the fixture. Environment and main bundle are process-wide state, which is
 * why the fixture sets them before each of its tests and clears them afterwards.
 */
#include "frameworks/fundora/EXBundleID.h"
#include "frameworks/fundora/EXDocumentsDirectory.h"
#include "frameworks/fundora/EXOSStatusError.h"
#include "frameworks/fundora/EXQuickTime.h"

#include "platform/core/tests/ScopedEnv.h"
#include "platform/core/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

namespace {

namespace fs = std::filesystem;
using plat::testing::TempFolder;
using plat::testing::writeText;

// A bundle class of this test program: its code lies in the main bundle.
class TestBundleID : public EXBundleIDClass<TestBundleID, EXBundleID> {
  public:
    static const void* bundleAnchor();
};
EX_DEFINE_BUNDLE_ANCHOR(TestBundleID)

std::string plist(const std::string& entries) {
    // Wraps the given entries in one dictionary, so callers write only keys and values.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + entries +
           "</dict></plist>\n";
}

class EXBundleIDTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("LANGUAGE", "de", 1);
        app_ = folder_.path() / "Test.app";
        fs::create_directories(app_ / "Contents/Resources/de.lproj");
        fs::create_directories(app_ / "Contents/Resources/en.lproj");
        writeText(app_ / "Contents/Info.plist",
                  plist("<key>CFBundleIdentifier</key><string>org.daubery.TestApp</string>"
                        "<key>CFBundleSignature</key><string>DBRY</string>"));
        writeText(app_ / "Contents/Resources/de.lproj/Localizable.strings",
                  plist("<key>Documents</key><string>Dokumente</string>"
                        "<key>Hello</key><string>Hallo</string>"));
        // This table exists only in English although the language is German, so looking up "Busy"
        // exercises the fallback to another localisation.
        writeText(app_ / "Contents/Resources/en.lproj/Alerts.strings",
                  plist("<key>Busy</key><string>The device is busy</string>"));
        writeText(app_ / "Contents/Resources/Layout.plist",
                  plist("<key>rows</key><integer>3</integer>"));
        // Comes after the files are written, so the bundle finds them complete whenever it reads
        // them.
        plat::Bundle::setMainForTesting(app_);
    }
    void TearDown() override {
        // Runs before the folder_ member is destroyed, so the main bundle does not stay set to a
        // deleted folder.
        plat::Bundle::setMainForTesting({});
        ::unsetenv("LANGUAGE");
    }

    TempFolder folder_;
    fs::path app_;
};

TEST_F(EXBundleIDTest, AnswersForTheBundleOfTheClass) {
    EXPECT_EQ(TestBundleID::bundle(), plat::Bundle::main());
    EXPECT_EQ(TestBundleID::identifier(), "org.daubery.TestApp");
    // The first character is the lowest byte, the same order that EXMacTypes uses.
    EXPECT_EQ(TestBundleID::signature(),
              'D' | ('B' << 8) | ('R' << 16) | (uint32_t('Y') << 24));
    // The two entries are the identifier and the signature written in SetUp.
    EXPECT_EQ(TestBundleID::infoDictionary()->count(), 2u);
    EXPECT_EQ(TestBundleID::localizedString("Hello"), "Hallo");
    // A key without a translation comes back as itself.
    EXPECT_EQ(TestBundleID::localizedString("Nope"), "Nope");
    EXPECT_EQ(TestBundleID::localizedString("Busy", "Alerts"), "The device is busy");
    // An assertion that stops the test, because the next line dereferences the result.
    ASSERT_TRUE(TestBundleID::dictionaryNamed("Layout"));
    EXPECT_EQ(TestBundleID::dictionaryNamed("Layout")->get("rows")->asInteger(), 3);
}

TEST_F(EXBundleIDTest, SignatureMissingIsZero) {
    writeText(app_ / "Contents/Info.plist", plist(""));
    plat::Bundle::setMainForTesting(app_);
    // A fresh bundle object reads the new Info.plist.
    auto other = folder_.path() / "Other.app";
    fs::create_directories(other / "Contents");
    writeText(other / "Contents/Info.plist", plist(""));
    plat::Bundle::setMainForTesting(other);
    EXPECT_EQ(TestBundleID::signature(), 0u);
}

TEST(EXOSStatusError, CarriesTheStatus) {
    try {
        EXOSStatusError::raiseError(-50, "ParamError", "bad %d argument", 3);
        // Reached only if raiseError returns, which would break its noreturn promise.
        FAIL() << "did not raise";
    } catch (const plat::Exception& e) {
        EXPECT_EQ(EXOSStatusError::statusError(e), -50);
        EXPECT_EQ(e.name(), "ParamError");
        EXPECT_STREQ(e.what(), "bad %d argument"); // the reason is not formatted
    }
    // The two exceptions take different ways to 0: this one has no information at all, the next
    // has the key but with a string under it.
    plat::Exception plain("Other", "no status");
    EXPECT_EQ(EXOSStatusError::statusError(plain), 0);
    plat::Exception wrongType("Other", "", plat::Value::dictionary(
                                               {{kEXExceptionStatusErrorKey, plat::Value::string("x")}}));
    EXPECT_EQ(EXOSStatusError::statusError(wrongType), 0);
}

TEST(EXQuickTime, RecursiveLockBetweenTwoThreads) {
    EXGlobalQTLock();
    // The lock is now held twice, so two releases are needed before another thread can get it.
    EXPECT_TRUE(EXGlobalQTTryLock()); // the holder takes it again
    // Starts at -1 so that a 0 read later proves the thread ran and was refused.
    std::atomic<int> otherTook{-1};
    std::thread([&] {
        bool took = EXGlobalQTTryLock();
        // A recursive mutex must be released by the thread that took it, so a successful try is
        // undone here and not in the main thread.
        if (took) EXGlobalQTUnlock();
        otherTook = took;
    }).join();
    EXPECT_EQ(otherTook, 0);
    // Gives back one of the two holds; the next thread must still be refused.
    EXGlobalQTUnlock();
    std::thread([&] { otherTook = EXGlobalQTTryLock(); }).join(); // still held once
    EXPECT_EQ(otherTook, 0);
    EXGlobalQTUnlock();

    std::atomic<bool> inside{false};
    // Both holds are gone by now, so this blocking call gets through. If one were left, the join
    // below would never return.
    std::thread waiter([&] {
        EXGlobalQTLock();
        inside = true;
        EXGlobalQTUnlock();
    });
    waiter.join();
    EXPECT_TRUE(inside);
    // Callers exclude each other only if every call hands out the same mutex.
    EXPECT_EQ(&EXQuickTime::globalQTLock(), &EXQuickTime::globalQTLock());
}

TEST_F(EXBundleIDTest, DocumentsFolderFallbacks) {
    auto home = folder_.path() / "home";
    fs::create_directories(home);
    plat::testing::ScopedEnv homeForTheTest("HOME", home.c_str());
    // The name looked up is "Dokumente", from the German table of the fixture. The home folder
    // exists without it, so the home folder itself is the answer.
    EXPECT_EQ(EXDocumentsDirectory(), home.string()); // no localised folder yet
    fs::create_directories(home / "Dokumente");
    // The folder is looked for again on each call, so one made in between is found at once.
    EXPECT_EQ(EXDocumentsDirectory(), (home / "Dokumente").string());
    ::setenv("HOME", (folder_.path() / "nobody").c_str(), 1);
    EXPECT_EQ(EXDocumentsDirectory(), "/"); // no home and no /Dokumente
}

} // namespace
