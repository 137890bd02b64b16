/*
 * Checks that AUCreateUniqueFileName claims a name by creating an empty file and moves on to the
 * next number when the name is taken, and that the global guard is one object.
 */
#include "frameworks/soundbed/AUSystem.h"

#include "platform/core/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

plat::String text(const std::string& s) {
    return plat::String::fromUTF8(s);
}

TEST(AUSystem, UniqueNamesAreNewFilesNeverThroughALink) {
    plat::testing::TempFolder folder;
    const std::string base = (folder.path() / "DauberyAudioImport").string();
    const plat::String first = AUCreateUniqueFileName(text(base), text("aiff"));
    EXPECT_EQ(first.utf8(), base + ".aiff");
    EXPECT_TRUE(fs::is_regular_file(first.utf8()));
    EXPECT_EQ(fs::file_size(first.utf8()), 0u);
    EXPECT_EQ(AUCreateUniqueFileName(text(base), text("aiff")).utf8(), base + " 2.aiff");

    // A link left at the next name is passed over, and its target not made.
    const fs::path target = folder.path() / "elsewhere";
    // The target does not exist, so a test that follows links would take this name for free, and
    // creating the file would make the target instead.
    fs::create_symlink(target, base + " 3.aiff");
    EXPECT_EQ(AUCreateUniqueFileName(text(base), text("aiff")).utf8(), base + " 4.aiff");
    EXPECT_FALSE(fs::exists(target));

    EXPECT_TRUE(AUCreateUniqueFileName(text(base + "/no/folder"), text("aiff")).empty());
    EXPECT_TRUE(AUCreateUniqueFileName(text(""), text("aiff")).empty());
}

TEST(AUSystem, NoVectorUnitAndOneProcessWideLock) {
    EXPECT_EQ(CAVectorUnit::CheckVectorUnit(), 0);
    EXPECT_EQ(CAVectorUnit::sVectorUnitType, 0);
    EXPECT_EQ(&AUGetGlobalQTGuard(), &AUGetGlobalQTGuard());
    // Lock and Unlock are paired because the guard is shared by the whole process and would stay
    // held for later callers.
    EXPECT_TRUE(AUGetGlobalQTGuard().Lock());
    AUGetGlobalQTGuard().Unlock();
}

} // namespace
