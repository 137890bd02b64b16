/*
 * Builds small bundle folders on disk and runs the bundle code against them: identity, localized
 * text, resources, the trust check, and finding functions in a loaded plug-in. Each fixture lays
 * out its tree in a temporary folder of its own before the test body runs, so a test may damage
 * its files freely. The language variable and the main bundle belong to the whole process instead,
 * so whatever sets them has to put them back.
 */
#include "platform/core/bundle/Bundle.h"

#include "platform/core/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using plat::Bundle;
using plat::testing::TempFolder;
using plat::testing::writeText;

// Entries go in as raw XML with no escaping, so callers pass finished key and value elements. An
// empty string gives a well-formed list with an empty dictionary.
std::string plist(const std::string& entries) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + entries +
           "</dict></plist>\n";
}

// A bundle with a French and an English folder whose contents differ on purpose, so that a result
// shows which folder and which table it came from.
class BundleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("LANGUAGE", "fr", 1);
        bundle_ = folder_.path() / "Test.bundle";
        fs::create_directories(bundle_ / "Contents/Resources/fr.lproj");
        fs::create_directories(bundle_ / "Contents/Resources/en.lproj");
        // The names of the executable and the class are only entries here: no Contents/MacOS/Test
        // is written, which the loading test relies on.
        writeText(bundle_ / "Contents/Info.plist",
                  plist("<key>CFBundleIdentifier</key><string>org.daubery.Test</string>"
                        "<key>CFBundleExecutable</key><string>Test</string>"
                        "<key>NSPrincipalClass</key><string>NoSuchClass</string>"));
        // French has just this one key and no Menus table, so other lookups have to go beyond the
        // preferred language.
        writeText(bundle_ / "Contents/Resources/fr.lproj/Localizable.strings",
                  plist("<key>Hello</key><string>Bonjour</string>"));
        writeText(bundle_ / "Contents/Resources/en.lproj/Localizable.strings",
                  plist("<key>Hello</key><string>Hello</string>"
                        "<key>Bye</key><string>Bye</string>"));
        writeText(bundle_ / "Contents/Resources/en.lproj/Menus.strings",
                  plist("<key>File</key><string>File menu</string>"));
        writeText(bundle_ / "Contents/Resources/Shared.plist", plist(""));
        // Only.txt exists in no other place than the French folder, so finding it proves that
        // language folders are searched for resources too.
        writeText(bundle_ / "Contents/Resources/fr.lproj/Only.txt", "x");
    }
    // The environment is shared by the whole process, so the setting would otherwise reach the
    // tests that run later.
    void TearDown() override { ::unsetenv("LANGUAGE"); }

    TempFolder folder_;
    fs::path bundle_;
};

TEST_F(BundleTest, IdentityAndOneObjectPerFolder) {
    auto bundle = Bundle::atPath(bundle_);
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->identifier(), "org.daubery.Test");
    // A different spelling of the same folder has to give the same object, not merely an equal
    // one.
    EXPECT_EQ(Bundle::atPath(bundle_ / "Contents" / ".."), bundle);
    // The path is derived from the Info.plist entry; the file itself does not exist in this
    // fixture.
    EXPECT_EQ(*bundle->executablePath(), bundle->path() / "Contents/MacOS/Test");
    EXPECT_FALSE(Bundle::atPath(folder_.path() / "missing.bundle"));
}

TEST_F(BundleTest, BrokenOrMissingInfoReadsAsEmpty) {
    // The text breaks off inside the dictionary, so it cannot be parsed. It is in place before
    // atPath() is called, and the bundle is still expected to open, with a dictionary of no
    // entries rather than a null one.
    writeText(bundle_ / "Contents/Info.plist", "<plist><dict><key>x</key>");
    auto broken = Bundle::atPath(bundle_);
    EXPECT_EQ(broken->infoDictionary()->count(), 0u);
    EXPECT_EQ(broken->identifier(), "");
    EXPECT_FALSE(broken->executablePath());
}

TEST_F(BundleTest, LocalizedStringsByLanguageThenKey) {
    auto bundle = Bundle::atPath(bundle_);
    EXPECT_EQ(bundle->localizedString("Hello"), "Bonjour");
    EXPECT_EQ(bundle->localizedString("Bye"), "Bye");
    EXPECT_EQ(bundle->localizedString("Missing"), "Missing");
    EXPECT_EQ(bundle->localizedString("Missing", "Fallback"), "Fallback");
    // LANGUAGE asks for French, but only en.lproj has a Menus table. The value differs from the
    // key, so "File menu" can't be mistaken for the key handed back.
    EXPECT_EQ(bundle->localizedString("File", "", "Menus"), "File menu");
    // Tables are not mixed: Hello is in Localizable as "Bonjour", but Menus lacks it, and with an
    // empty fallback the key itself comes back.
    EXPECT_EQ(bundle->localizedString("Hello", "", "Menus"), "Hello");
}

TEST_F(BundleTest, ResourcesStayInsideTheFolder) {
    auto bundle = Bundle::atPath(bundle_);
    EXPECT_TRUE(bundle->pathForResource("Shared", "plist"));
    EXPECT_TRUE(bundle->pathForResource("Only", "txt")); // from fr.lproj
    // An empty type means a name without extension, not any extension, so Shared.plist does not
    // match.
    EXPECT_FALSE(bundle->pathForResource("Shared", ""));
    // "../Info" is the telling case: joined to the Resources folder with its type it would reach
    // Contents/Info.plist, a file that does exist.
    for (const char* name : {"..", "../Info", "fr.lproj/Only", "", "."})
        EXPECT_FALSE(bundle->pathForResource(name, "plist")) << name;
    // The type is joined into the path as well, so it must be held to the same rule as the name.
    EXPECT_FALSE(bundle->pathForResource("Shared", "plist/../x"));
}

TEST_F(BundleTest, PlugInWithoutObjectCannotBeLoaded) {
    auto bundle = Bundle::atPath(bundle_);
    plat::Status status = 0;
    // Asking for the principal class needs the bundle's code first. The executable named in
    // Info.plist is absent, so the request ends at loading, before NoSuchClass matters.
    EXPECT_EQ(bundle->principalClassFactory(&status), nullptr);
    EXPECT_EQ(status, plat::kStatusBundleLoadFailed);
    EXPECT_FALSE(bundle->isLoaded());
}

TEST_F(BundleTest, MainBundleForTestsAndOwnCode) {
    Bundle::setMainForTesting(bundle_);
    EXPECT_EQ(Bundle::main()->identifier(), "org.daubery.Test");
    // This test program's own code belongs to the main bundle.
    static int marker;
    // The marker is static so that its address lies in the program's own image; a local variable's
    // would lie on the stack.
    EXPECT_EQ(Bundle::containingAddress(&marker), Bundle::main());
    // An empty path takes back the choice of main bundle, which would otherwise stay in force for
    // later tests.
    Bundle::setMainForTesting({});
    EXPECT_NE(Bundle::main()->path(), fs::weakly_canonical(bundle_));
}

// The trust check on a small program bundle: App.app with a framework and a
// plug-in, and code lying outside it.
class TrustTest : public ::testing::Test {
  protected:
    // Also called directly by the table test to rebuild the tree for each case, so it has to work
    // when the folders outside App.app are already there.
    void SetUp() override {
        app_ = folder_.path() / "App.app";
        for (const char* dir : {"Contents/Frameworks", "Contents/Resources/PlugIns/P.bundle/Contents/MacOS"})
            fs::create_directories(app_ / dir);
        fs::create_directories(folder_.path() / "outside");
        writeText(app_ / "Contents/Frameworks/Lib.so", "code");
        writeText(plugIn(), "code");
        writeText(folder_.path() / "outside/Evil.so", "code");
        // Modes are set explicitly because new files and folders get theirs from the umask: with
        // 002 the folders would be 0775, writable by the group, and cases meant to pass would be
        // refused.
        for (const auto& entry : fs::recursive_directory_iterator(app_))
            fs::permissions(entry.path(), entry.is_directory() ? fs::perms(0755) : fs::perms(0644));
        // The iterator visits what is inside App.app but not App.app itself.
        fs::permissions(app_, fs::perms(0755));
    }
    fs::path plugIn() const {
        return app_ / "Contents/Resources/PlugIns/P.bundle/Contents/MacOS/P.so";
    }

    TempFolder folder_;
    fs::path app_;
};

TEST_F(TrustTest, CodeIsLoadedOnlyFromInsideTheBundleAndUnchangeableByOthers) {
    const unsigned me = unsigned(::geteuid());
    struct Case {
        const char* what;
        // Changes the fresh tree as the case needs and returns the path of the code to check.
        std::function<fs::path(const fs::path& app, const fs::path& top)> arrange;
        plat::Status expected;
    };
    const Case cases[] = {
        {"a plug-in in place", [&](auto&, auto&) { return plugIn(); }, plat::kStatusOK},
        {"'..' staying inside",
         [](const fs::path& app, auto&) {
             // The three steps up lead from P.bundle to PlugIns, Resources and then Contents, so
             // the path ends at Contents/Frameworks/Lib.so.
             return app / "Contents/Resources/PlugIns/P.bundle/../../../Frameworks/Lib.so";
         },
         plat::kStatusOK},
        {"'..' out of the bundle",
         [](const fs::path& app, auto&) { return app / "Contents/../../outside/Evil.so"; },
         plat::kStatusBundleNotTrusted},
        {"a link out of the bundle",
         [](const fs::path& app, const fs::path& top) {
             // The link's own path is inside the bundle; only following it shows that the code is
             // not.
             fs::create_symlink(top / "outside/Evil.so", app / "Contents/Frameworks/Link.so");
             return app / "Contents/Frameworks/Link.so";
         },
         plat::kStatusBundleNotTrusted},
        {"a link staying inside",
         [](const fs::path& app, auto&) {
             // A relative link target is resolved from the folder holding the link, so this one
             // leads to Lib.so beside it.
             fs::create_symlink("Lib.so", app / "Contents/Frameworks/Inner.so");
             return app / "Contents/Frameworks/Inner.so";
         },
         plat::kStatusOK},
        {"code writable by others",
         [&](auto&, auto&) {
             fs::permissions(plugIn(), fs::perms(0646));
             return plugIn();
         },
         plat::kStatusBundleNotTrusted},
        {"a folder writable by the group",
         [&](const fs::path& app, auto&) {
             // The file keeps its 0644 mode. A writable folder above it is enough for refusal,
             // since whoever can write there can swap what lies in it.
             fs::permissions(app / "Contents/Resources/PlugIns", fs::perms(0775));
             return plugIn();
         },
         plat::kStatusBundleNotTrusted},
        {"the bundle itself writable by others",
         [&](const fs::path& app, auto&) {
             fs::permissions(app, fs::perms(0757));
             return plugIn();
         },
         plat::kStatusBundleNotTrusted},
        {"the bundle folder itself", [](const fs::path& app, auto&) { return app; },
         plat::kStatusBundleNotTrusted},
        {"code that is not there",
         [](const fs::path& app, auto&) { return app / "Contents/Frameworks/None.so"; },
         plat::kStatusFileNotFound},
    };
    for (const Case& c : cases) {
        // Every case starts from a newly built tree, so links and modes from the case before
        // cannot affect it.
        SetUp();
        const fs::path object = c.arrange(app_, folder_.path());
        EXPECT_EQ(plat::checkTrustedCode(object, app_, me), c.expected) << c.what;
        std::error_code ec;
        fs::remove_all(app_, ec);
    }
}

TEST_F(TrustTest, CodeOwnedBySomeoneElseIsRefused) {
    const unsigned other = 65534;
    // Giving a file away normally takes root, so for an ordinary user the test is skipped here.
    if (::chown(plugIn().c_str(), other, other) != 0) GTEST_SKIP() << "cannot give a file away";
    EXPECT_EQ(plat::checkTrustedCode(plugIn(), app_, unsigned(::geteuid())),
              plat::kStatusBundleNotTrusted);
    // Owned by the user it is checked for, it passes; so does root's.
    EXPECT_EQ(plat::checkTrustedCode(plugIn(), app_, other),
              ::geteuid() == 0 ? plat::kStatusOK : plat::kStatusBundleNotTrusted);
}

TEST(BundleFunctions, AFunctionIsFoundByNameAndAMissingOneIsNot) {
    auto bundle = Bundle::atPath(DAUBERY_TRUST_PROBE);
    ASSERT_TRUE(bundle);
    plat::Status status = -1;
    void* answer = bundle->functionNamed("TrustProbeAnswer", &status);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(status, plat::kStatusOK);
    // The cast has to agree with the probe's declaration, a function without parameters returning
    // int.
    EXPECT_EQ(reinterpret_cast<int (*)()>(answer)(), 42);
    // The code is loaded by now, so this failure concerns the name alone and has its own status.
    EXPECT_EQ(bundle->functionNamed("NoSuchFunction", &status), nullptr);
    EXPECT_EQ(status, plat::kStatusBundleNotLoadable);
}

TEST(BundleFunctions, APlugInOutsideTheMainBundleIsNotLoaded) {
    TempFolder folder;
    fs::create_directories(folder.path() / "App.app/Contents");
    // The same probe that loads in the test above is copied beside App.app, so what changes is its
    // place relative to the main bundle. The copy is recursive because a bundle is a folder.
    fs::copy(DAUBERY_TRUST_PROBE, folder.path() / "Probe.bundle", fs::copy_options::recursive);
    Bundle::setMainForTesting(folder.path() / "App.app");
    auto bundle = Bundle::atPath(folder.path() / "Probe.bundle");
    ASSERT_TRUE(bundle);
    plat::Status status = 0;
    EXPECT_EQ(bundle->functionNamed("TrustProbeAnswer", &status), nullptr);
    EXPECT_EQ(status, plat::kStatusBundleNotTrusted);
    EXPECT_FALSE(bundle->isLoaded());
    Bundle::setMainForTesting({});
}

} // namespace
