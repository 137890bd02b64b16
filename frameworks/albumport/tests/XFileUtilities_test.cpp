// File URLs to file-system references, aliases (symbolic links) and the
// open dialog.

#include "frameworks/albumport/XFileUtilities.h"

#include "platform/core/tests/TempFolder.h"
#include "platform/navigation/ScriptedNav.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using plat::FileURL;
using plat::testing::TempFolder;
using plat::testing::writeText;

class Files : public ::testing::Test {
  protected:
    // Builds the tree the tests share: a real folder with one photo, a folder link beside it, and
    // a file link inside it.
    void SetUp() override {
        // The temporary folder may itself be reached through a link. Expected paths are compared
        // as strings with resolved ones, so the base must already be free of links.
        top_ = fs::canonical(folder_.path());
        fs::create_directories(top_ / "real/inner");
        writeText(top_ / "real/photo.jpg", "x");
        fs::create_directory_symlink(top_ / "real", top_ / "linked");
        // The target is relative, so it is read from the link's own folder, real/, and not from
        // the working directory.
        fs::create_symlink("photo.jpg", top_ / "real/alias.jpg");
    }
    CFURLRef url(const std::string& relative, bool folder = false) const {
        return FileURL::fromPath((top_ / relative).string(), folder);
    }
    TempFolder folder_;
    fs::path top_;
};

TEST_F(Files, AliasesResolveOneStepAndThroughTheNearestExistingParent) {
    struct Case {
        const char* given;
        const char* expected; // relative to the folder; null: unchanged
    };
    const Case cases[] = {
        {"real/photo.jpg", nullptr},               // an ordinary file
        {"real/alias.jpg", "real/photo.jpg"},      // an alias gives its target
        {"linked", "real"},                        // an alias to a folder
        {"linked/missing.jpg", "real/missing.jpg"}, // the parent resolved, the last part kept
        {"linked/gone/deeper.jpg", "real/gone/deeper.jpg"},
        {"nothing/here.jpg", nullptr},             // nothing to resolve
    };
    for (const Case& c : cases) {
        CFURLRef given = url(c.given);
        // The call may replace the reference it is handed, so a copy goes in and given stays
        // behind for comparison.
        CFURLRef u = given;
        EXPECT_EQ(ResolveAliasesInURL(&u), noErr) << c.given;
        if (!c.expected)
            EXPECT_EQ(u, given) << c.given;
        else
            EXPECT_EQ(u->path(), (top_ / c.expected).string()) << c.given;
    }
    CFURLRef none;
    EXPECT_EQ(ResolveAliasesInURL(&none), kNSLBadURLSyntax);
    EXPECT_EQ(ResolveAliasesInURL(nullptr), kNSLBadURLSyntax);
}

TEST_F(Files, AFolderIsADirectoryByItsSeparatorOrThroughThePathFallback) {
    struct Case {
        CFURLRef url;
        bool isDirectory;
    };
    const Case cases[] = {
        {url("real"), false},          // no trailing separator
        {url("real", true), true},     // with it
        {url("real/./inner"), true},   // reached through the standardised path
        {url("real/photo.jpg"), false},
    };
    for (const Case& c : cases) {
        FSRef ref;
        // Starts as the opposite of the expected answer, so a call that leaves the output
        // untouched fails the check.
        Boolean isDirectory = !c.isDirectory;
        ASSERT_NO_THROW(URLToFSRef(c.url, ref, isDirectory)) << c.url->path();
        EXPECT_EQ(isDirectory, c.isDirectory) << c.url->path();
        EXPECT_TRUE(ref.isValid());
    }
    FSRef ref;
    Boolean isDirectory = false;
    // Failures arrive as a thrown long holding the status, not as a return value.
    EXPECT_THROW(URLToFSRef(nullptr, ref, isDirectory), long);
    try {
        URLToFSRef(url("real/none.jpg"), ref, isDirectory);
        FAIL();
    } catch (long status) {
        EXPECT_EQ(status, fnfErr);
    }
    EXPECT_FALSE(FileExistsAtURL(nullptr));
    EXPECT_FALSE(FileExistsAtURL(url("real/none.jpg")));
    // The photo is found through the folder link.
    EXPECT_TRUE(FileExistsAtURL(url("linked/photo.jpg")));
}

TEST_F(Files, AFullPathFitsTheBufferOrNothingIsWritten) {
    FSSpec spec;
    URLToFSSpec(url("real/photo.jpg"), spec);
    char path[256];
    FSSpecToFullPath(spec, path);
    EXPECT_EQ(std::string(path), (top_ / "real/photo.jpg").string());

    // A folder deep enough that the path takes more than 255 bytes.
    fs::path deep = top_;
    // Each turn adds 41 bytes, a separator and 40 letters, until the path has at least 300.
    // Splitting it into short names keeps every added part within the usual 255-byte limit for one
    // name, so the folders can still be created.
    while (deep.string().size() < 300)
        deep /= std::string(40, 'd');
    fs::create_directories(deep);
    writeText(deep / "song.mp3", "x");
    URLToFSSpec(FileURL::fromPath((deep / "song.mp3").string()), spec);
    char buffer[256];
    // A known fill makes a partial write visible, because the loop at the end expects all 256
    // bytes to be unchanged.
    std::memset(buffer, 'x', sizeof buffer);
    try {
        FSSpecToFullPath(spec, buffer);
        FAIL() << "a path too long for the buffer was written";
    } catch (long status) {
        EXPECT_EQ(status, errFSPathTooLong);
    }
    for (char c : buffer)
        ASSERT_EQ(c, 'x');
}

TEST_F(Files, ChooseFileGivesAnAliasOrNothingWhenCancelled) {
    auto nav = std::make_shared<plat::ScriptedNavService>();
    plat::setNavService(nav);
    // One push scripts one dialog, in order: the first ChooseFile call picks the photo and the
    // second is cancelled.
    nav->push({plat::NavStep::goTo((top_ / "real").string()), plat::NavStep::select({"photo.jpg"}),
               plat::NavStep::accept()});
    nav->push({plat::NavStep::cancel()});
    AliasHandle alias = ChooseFile();
    ASSERT_TRUE(alias);
    EXPECT_EQ(std::string(alias->begin(), alias->end()), (top_ / "real/photo.jpg").string());
    EXPECT_FALSE(ChooseFile());
    // Removing the service sets up the last check and also keeps this script from reaching later
    // tests.
    plat::setNavService(nullptr);
    EXPECT_FALSE(ChooseFile()); // no dialogs at all
}

} // namespace
