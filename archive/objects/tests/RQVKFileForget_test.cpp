// An archive forgets a resource opened through it: the lock it took and the
// data it loaded, but never what another holder keeps.
#include "archive/objects/RQVKFile.h"
#include "archive/objects/ResLock.h"

#include "archive/tests/ArchiveFixture.h"

#include <cstdlib>
#include <string>

namespace {

using Pictorion::RQVKFile;

constexpr uint32_t kMOV = resFourCC("tMOV");

class ForgetResource : public ArchiveFixture {
  protected:
    // An archive file of ('tMOV', 1) and ('tMOV', 2), open.
    std::unique_ptr<RQVKFile> Archive(const std::string& name) {
        // Neither detached nor read-only: loaded data stays with the archive, where Loaded can see
        // it, and the two writes are allowed.
        auto file = std::make_unique<RQVKFile>(spec(name), false, false);
        EXPECT_EQ(file->Create(), 0);
        EXPECT_EQ(file->WriteResource(1, kMOV, "moov-one", 8), 0);
        EXPECT_EQ(file->WriteResource(2, kMOV, "moov-two", 8), 0);
        return file;
    }
    static bool Loaded(const resObject& h) {
        memObject* data = resGetLoadedData(h);
        // resBadData is a non-null marker, so a null test alone would take it for loaded data.
        return data && data != resBadData;
    }
};

TEST_F(ForgetResource, DropsTheLockAndTheLoadedData) {
    auto file = Archive("movies.dbx");
    resObject h;
    ASSERT_EQ(file->LockResource(1, kMOV, &h), 0);
    // Loading is separate from the lock taken above, so the test has both a lock and loaded data
    // to drop.
    ASSERT_NE(resLoad(h, false), nullptr);
    EXPECT_EQ(file->LockCount(), 1u);
    EXPECT_EQ(ResLockCount(h), 1u);
    EXPECT_TRUE(Loaded(h));

    EXPECT_EQ(file->ForgetResource(h), 0);
    // The first count is the object's own list, the second the process-wide table; destroying the
    // one ResLock must empty both.
    EXPECT_EQ(file->LockCount(), 0u);
    EXPECT_EQ(ResLockCount(h), 0u);
    EXPECT_FALSE(Loaded(h));
    // Forgetting twice is harmless, and the resource reads as before.
    EXPECT_EQ(file->ForgetResource(h), 0);
    void* buffer = nullptr;
    uint32_t length = 0;
    // The handle was forgotten but the resource was not removed, so it can still be found by type
    // and id.
    ASSERT_EQ(file->ReadResourceCopy(1, kMOV, &buffer, &length), 0);
    EXPECT_EQ(std::string(static_cast<char*>(buffer), length), "moov-one");
    std::free(buffer);
}

TEST_F(ForgetResource, KeepsDataThatSomeoneStillLocks) {
    auto file = Archive("locked.dbx");
    resObject h;
    ASSERT_EQ(file->LockResource(2, kMOV, &h), 0);
    // The true argument locks the data itself, standing in for another holder. That lock is not in
    // the object's list, so forgetting drops the ResLock and leaves the data loaded.
    ASSERT_NE(resLoad(h, true), nullptr);
    EXPECT_EQ(file->ForgetResource(h), 0);
    EXPECT_EQ(file->LockCount(), 0u);
    EXPECT_TRUE(Loaded(h));
    // Releasing with true gives back the lock that the load took.
    EXPECT_EQ(resReleaseData(h, true), 0);
}

TEST_F(ForgetResource, RefusesAnEmptyReferenceAndOneOfAnotherArchive) {
    auto mine = Archive("mine.dbx");
    auto other = Archive("other.dbx");
    resObject theirs;
    ASSERT_EQ(other->LockResource(1, kMOV, &theirs), 0);
    EXPECT_EQ(mine->ForgetResource(resObject{}), 1);
    // Both archives hold the same type and id, so only the archive in the handle tells them apart.
    // The refusal must also leave the other object's lock in place.
    EXPECT_EQ(mine->ForgetResource(theirs), 1);
    EXPECT_EQ(other->LockCount(), 1u);
    EXPECT_EQ(ResLockCount(theirs), 1u);
    // This object is never opened, so it refuses the handle before comparing archives.
    RQVKFile closed(spec("never.dbx"), false, false);
    EXPECT_EQ(closed.ForgetResource(theirs), 1);
}

} // namespace
