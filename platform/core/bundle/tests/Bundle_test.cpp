#include "platform/core/bundle/Bundle.h"

#include "platform/core/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

namespace fs = std::filesystem;
using plat::Bundle;
using plat::testing::TempFolder;
using plat::testing::writeText;

std::string plist(const std::string& entries) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + entries +
           "</dict></plist>\n";
}

class BundleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("LANGUAGE", "fr", 1);
        bundle_ = folder_.path() / "Test.bundle";
        fs::create_directories(bundle_ / "Contents/Resources/fr.lproj");
        fs::create_directories(bundle_ / "Contents/Resources/en.lproj");
        writeText(bundle_ / "Contents/Info.plist",
                  plist("<key>CFBundleIdentifier</key><string>org.daubery.Test</string>"
                        "<key>CFBundleExecutable</key><string>Test</string>"
                        "<key>NSPrincipalClass</key><string>NoSuchClass</string>"));
        writeText(bundle_ / "Contents/Resources/fr.lproj/Localizable.strings",
                  plist("<key>Hello</key><string>Bonjour</string>"));
        writeText(bundle_ / "Contents/Resources/en.lproj/Localizable.strings",
                  plist("<key>Hello</key><string>Hello</string>"
                        "<key>Bye</key><string>Bye</string>"));
        writeText(bundle_ / "Contents/Resources/en.lproj/Menus.strings",
                  plist("<key>File</key><string>File menu</string>"));
        writeText(bundle_ / "Contents/Resources/Shared.plist", plist(""));
        writeText(bundle_ / "Contents/Resources/fr.lproj/Only.txt", "x");
    }
    void TearDown() override { ::unsetenv("LANGUAGE"); }

    TempFolder folder_;
    fs::path bundle_;
};

TEST_F(BundleTest, IdentityAndOneObjectPerFolder) {
    auto bundle = Bundle::atPath(bundle_);
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->identifier(), "org.daubery.Test");
    EXPECT_EQ(Bundle::atPath(bundle_ / "Contents" / ".."), bundle);
    EXPECT_EQ(*bundle->executablePath(), bundle->path() / "Contents/MacOS/Test");
    EXPECT_FALSE(Bundle::atPath(folder_.path() / "missing.bundle"));
}

TEST_F(BundleTest, BrokenOrMissingInfoReadsAsEmpty) {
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
    EXPECT_EQ(bundle->localizedString("File", "", "Menus"), "File menu");
    EXPECT_EQ(bundle->localizedString("Hello", "", "Menus"), "Hello");
}

TEST_F(BundleTest, ResourcesStayInsideTheFolder) {
    auto bundle = Bundle::atPath(bundle_);
    EXPECT_TRUE(bundle->pathForResource("Shared", "plist"));
    EXPECT_TRUE(bundle->pathForResource("Only", "txt")); // from fr.lproj
    EXPECT_FALSE(bundle->pathForResource("Shared", ""));
    for (const char* name : {"..", "../Info", "fr.lproj/Only", "", "."})
        EXPECT_FALSE(bundle->pathForResource(name, "plist")) << name;
    EXPECT_FALSE(bundle->pathForResource("Shared", "plist/../x"));
}

TEST_F(BundleTest, PlugInWithoutObjectCannotBeLoaded) {
    auto bundle = Bundle::atPath(bundle_);
    plat::Status status = 0;
    EXPECT_EQ(bundle->principalClassFactory(&status), nullptr);
    EXPECT_EQ(status, plat::kStatusBundleLoadFailed);
    EXPECT_FALSE(bundle->isLoaded());
}

TEST_F(BundleTest, MainBundleForTestsAndOwnCode) {
    Bundle::setMainForTesting(bundle_);
    EXPECT_EQ(Bundle::main()->identifier(), "org.daubery.Test");
    // This test program's own code belongs to the main bundle.
    static int marker;
    EXPECT_EQ(Bundle::containingAddress(&marker), Bundle::main());
    Bundle::setMainForTesting({});
    EXPECT_NE(Bundle::main()->path(), fs::weakly_canonical(bundle_));
}

} // namespace
