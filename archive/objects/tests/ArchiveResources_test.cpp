/*
 * Checks that an ArchiveResources source read from a file lives on without that file's archive.
 * The fixture writes a small archive with two resources and closes it; the tests then read it
 * back, or offer files that cannot be read.
 */
#include "archive/objects/ArchiveResources.h"

#include "archive/tests/ArchiveFixture.h"
#include "framework/files/files.h"

#include <cstring>
#include <tuple>

namespace {

constexpr uint32_t kSTR = resFourCC("STR ");
constexpr uint32_t kMENU = resFourCC("MENU");

class ArchiveResourcesTest : public ArchiveFixture {
  protected:
    // An archive file holding two resources, closed again.
    fileSpec make(const std::string& name) {
        const fileSpec path = spec(name);
        EXPECT_EQ(resCreateArchive(&path), 0);
        resArchive a = resOpenArchive(&path, false);
        EXPECT_NE(a, nullptr);
        resUseArchive(a);
        // The literal is split after \x07 because D and a are hex digits and would be drawn into
        // the escape. The text is a length byte of 7 and seven letters.
        for (auto [type, id, text] : {std::tuple{kSTR, 128, "\x07" "Daubery"},
                                      std::tuple{kMENU, 129, "menu bytes"}}) {
            resObject h = resAdd(type, uint16_t(id), nullptr);
            EXPECT_EQ(resWriteData(h, text, uint32_t(std::strlen(text)), 0), 0);
        }
        EXPECT_EQ(resCloseArchive(a, false, true), 0);
        return path;
    }
};

// The file is read whole and closed: its resources stay while the archive
// layer forgets every archive.
TEST_F(ArchiveResourcesTest, ReadsTheFileAndClosesIt) {
    const fileSpec path = make("app.qvk");
    int32_t error = -1;
    std::unique_ptr<ArchiveResources> source = ArchiveResources::ReadFile(path, &error);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(source->size(), 2u);
    // Restarting the archive layer drops its state, so the lookups below can succeed only from
    // what the source itself holds.
    resShutdown();
    ASSERT_EQ(resStartup(), 0);
    const auto name = source->get(kSTR, 128);
    ASSERT_TRUE(name);
    EXPECT_EQ(std::string(name->begin(), name->end()), "\x07" "Daubery");
    EXPECT_TRUE(source->get(kMENU, 129));
    // Both ids exist, but under the other type, so type and id must match together.
    EXPECT_FALSE(source->get(kSTR, 129));
    EXPECT_FALSE(source->get(kMENU, 128));
}

TEST_F(ArchiveResourcesTest, AMissingOrBrokenFileGivesNoSource) {
    int32_t error = 0;
    EXPECT_EQ(ArchiveResources::ReadFile(spec("none.qvk"), &error), nullptr);
    EXPECT_NE(error, 0);
    const fileSpec junk = write("junk.qvk", "junk!");
    EXPECT_EQ(ArchiveResources::ReadFile(junk, &error), nullptr);
    EXPECT_NE(error, 0);
    EXPECT_EQ(ArchiveResources(nullptr).size(), 0u);
}

} // namespace
