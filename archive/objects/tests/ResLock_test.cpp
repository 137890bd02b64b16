/*
 * Checks that ResLock counts locks per resource and holds the archive's protected flag for as long
 * as at least one lock on it lives. Each test calls `open` first to build a small archive in
 * memory, then creates and destroys locks and looks at both the count and the flag. The lock is
 * released by its destructor, so the inner scopes and `pop_back` calls are what ends it.
 */
#include "archive/objects/ResLock.h"
#include "archive/resStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr uint32_t kBMP = resFourCC("tBMP");
using Bytes = std::shared_ptr<std::vector<uint8_t>>;

// One in-memory archive holding tBMP 1 and 2 (each one byte); with `fixed`
// the entry of id 2 carries the fixed flag.
class ResLockTest : public ::testing::Test {
  protected:
    void open(bool fixed = false) {
        bytes = std::make_shared<std::vector<uint8_t>>(resEmptyArchive());
        archive = resOpenStore(std::make_unique<resMemoryStore>(bytes), false);
        ASSERT_NE(archive, nullptr);
        // resAdd takes no archive and works on the current one, which is the archive just opened.
        for (uint16_t id : {1, 2})
            ASSERT_EQ(resWriteData(resAdd(kBMP, id, nullptr), "x", 1, 0), 0);
        if (fixed) {
            // The close writes the tables into `bytes`, which the test shares with the store. The
            // flag can then be set there directly and is read by the next open.
            ASSERT_EQ(resCloseArchive(archive, false, false), 0);
            // Parsed from the bytes as they now stand, since adding resources changed the tables
            // and where they lie.
            resHeader header;
            ASSERT_EQ(resParseHeader(*bytes, bytes->size(), header), 0);
            (*bytes)[header.directoryOffset + header.typeTableSize + 4 + 10 + 7] |= resFlagFixed;
            archive = resOpenStore(std::make_unique<resMemoryStore>(bytes), false);
            ASSERT_NE(archive, nullptr);
        }
    }
    bool isProtected(uint16_t id) {
        resObject h = resFind(kBMP, id, archive);
        // The old state is learned by setting the flag, so it has to be cleared again when it was
        // off.
        uint16_t was = resSetProtected(h, true);
        if (was == 0) resSetProtected(h, false);
        return was == 1;
    }
    void TearDown() override {
        if (archive) resCloseArchive(archive, false, true);
    }
    Bytes bytes;
    resArchive archive = nullptr;
};

TEST_F(ResLockTest, LocksCountAsAMultisetOverTheProtectedFlag) {
    open();
    resObject h1 = resFind(kBMP, 1, archive);
    // Each step: create (+id) or destroy (-id) a lock; then the counts and
    // flags of ids 1 and 2.
    struct Step {
        int op;
        size_t count1, count2;
        bool protected1, protected2;
    };
    // The fourth step is the telling one: id 1 goes from two locks to one and must stay protected.
    // Only the sixth step, which ends its last lock, clears the flag.
    const Step steps[] = {
        {+1, 1, 0, true, false}, {+1, 2, 0, true, false}, {+2, 2, 1, true, true},
        {-1, 1, 1, true, true},  {-2, 1, 0, true, false}, {-1, 0, 0, false, false},
    };
    // Indexed by id, so slot 0 stays empty.
    std::vector<std::unique_ptr<ResLock>> held[3];
    for (const Step& s : steps) {
        uint16_t id = uint16_t(s.op > 0 ? s.op : -s.op);
        if (s.op > 0) {
            resObject out;
            held[id].emplace_back(new ResLock(archive, kBMP, id, &out));
            EXPECT_EQ(held[id].back()->error(), 0);
            EXPECT_TRUE(resSameHandle(out, resFind(kBMP, id, archive)));
        } else {
            held[id].pop_back();
        }
        EXPECT_EQ(ResLockCount(h1), s.count1) << s.op;
        EXPECT_EQ(ResLockCount(resFind(kBMP, 2, archive)), s.count2) << s.op;
        EXPECT_EQ(isProtected(1), s.protected1) << s.op;
        EXPECT_EQ(isProtected(2), s.protected2) << s.op;
    }
}

TEST_F(ResLockTest, AProtectedResourceRefusesRemoval) {
    open();
    ResLock lock(nullptr, kBMP, 1); // from the current archive
    ASSERT_EQ(lock.error(), 0);
    EXPECT_EQ(resRemove(resFind(kBMP, 1, archive)), resErrProtected);
}

TEST_F(ResLockTest, AMissingResourceGivesNotFoundAndNothingCounts) {
    open();
    // Starts as a usable handle to id 1, so the check below shows that a failed lock clears it.
    resObject out{1, archive};
    {
        ResLock lock(archive, kBMP, 9, &out);
        EXPECT_EQ(lock.error(), resErrNotFound);
        EXPECT_FALSE(resIsValid(out));
        EXPECT_FALSE(resIsValid(lock.handle()));
    }
    EXPECT_FALSE(isProtected(1));
    EXPECT_FALSE(isProtected(2));
}

TEST_F(ResLockTest, AFixedResourceIsRefusedButStillCounted) {
    open(/*fixed=*/true);
    resObject fixed = resFind(kBMP, 2, archive);
    resObject out;
    {
        ResLock lock(archive, kBMP, 2, &out);
        EXPECT_EQ(lock.error(), resErrFixed);
        EXPECT_FALSE(resIsValid(out));
        // The count goes up even though the lock reports an error, so the destructor has to take
        // it down again for failed locks too.
        EXPECT_EQ(ResLockCount(fixed), 1u);
    }
    EXPECT_EQ(ResLockCount(fixed), 0u);
}

} // namespace
