// Archive writes that fail part way: a machine that stops after the Nth
// change to the file, and a disk that fills. After every failure point the
// file must open again and hold the archive as it was, or as it was meant
// to become, and never anything between.

#include "archive/resArchive.h"
#include "archive/resStore.h"
#include "archive/tests/ArchiveContents.h"

#include "framework/memory/memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t kBMP = resFourCC("tBMP");
constexpr uint32_t kSCR = resFourCC("tSCR");

using Bytes = std::shared_ptr<std::vector<uint8_t>>;
using Key = std::pair<uint32_t, uint16_t>;
using Contents = resContents;

std::vector<uint8_t> fill(size_t n, uint8_t seed) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = uint8_t(seed + i * 11);
    return v;
}

// What a file holds when opened afresh; false when it does not open.
bool reopen(const Bytes& bytes, Contents& out) {
    resArchive a = resOpenStore(std::make_unique<resMemoryStore>(bytes), true);
    if (!a) return false;
    bool whole = resReadContents(a, out);
    resCloseArchive(a, false, true);
    return whole;
}

// One change to an archive, ending in an update or a close, made as a
// careful caller makes it: the first failure ends it.
struct Scenario {
    const char* what;
    std::function<void(resArchive)> run;
    bool closes = false;   // the scenario closes the archive itself
};

int32_t write(resArchive a, uint32_t type, uint16_t id, const std::vector<uint8_t>& data,
              int64_t offset = 0) {
    resObject h = resFind(type, id, a);
    return resWriteData(h, data.data(), uint32_t(data.size()), offset);
}

const std::vector<Scenario>& scenarios() {
    static const std::vector<Scenario> all = {
        {"one of five resources grows",
         [](resArchive a) {
             if (write(a, kBMP, 3, fill(900, 7)) == 0) resUpdateArchive(a);
         }},
        {"a resource rewritten in place",
         [](resArchive a) {
             if (write(a, kBMP, 2, fill(100, 9)) == 0) resUpdateArchive(a);
         }},
        {"a range written into the middle",
         [](resArchive a) {
             if (write(a, kSCR, 1, fill(40, 3), 30) == 0) resUpdateArchive(a);
         }},
        {"a resource made shorter",
         [](resArchive a) {
             resObject h = resFind(kBMP, 1, a);
             if (resWriteData(h, fill(60, 5).data(), 60, 0) == 0 && resSetSize(h, 60) == 0)
                 resUpdateArchive(a);
         }},
        {"a resource added",
         [](resArchive a) {
             resUseArchive(a);
             resObject h = resAdd(kSCR, 9, "new one");
             if (resWriteData(h, fill(300, 4).data(), 300, 0) == 0) resUpdateArchive(a);
         }},
        {"a resource removed",
         [](resArchive a) {
             if (resRemove(resFind(kBMP, 2, a)) == 0) resUpdateArchive(a);
         }},
        {"loaded data changed and written back",
         [](resArchive a) {
             resObject h = resFind(kBMP, 3, a);
             memObject* data = resLoad(h, false);
             if (!data || memSetHandleSize(data, 20) != 0) return;
             std::memset(memDerefHandle(data), 0x5A, 20);
             resMarkChanged(h, true);
             resUpdateArchive(a);
         }},
        {"a removal, then a compacting close",
         [](resArchive a) {
             if (resRemove(resFind(kBMP, 1, a)) == 0 && write(a, kSCR, 2, fill(700, 8)) == 0)
                 resCloseArchive(a, true, false);
         },
         true},
    };
    return all;
}

class resCrashTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(memInit(), 0);
        before = initial();
        ASSERT_TRUE(reopen(before, old));
    }

    // Five resources of two types, written and closed.
    static Bytes initial() {
        auto bytes = std::make_shared<std::vector<uint8_t>>(resEmptyArchive());
        resArchive a = resOpenStore(std::make_unique<resMemoryStore>(bytes), false);
        const std::pair<Key, size_t> items[] = {{{kBMP, 1}, 500}, {{kBMP, 2}, 100},
                                                {{kBMP, 3}, 250}, {{kSCR, 1}, 90},
                                                {{kSCR, 2}, 40}};
        for (const auto& [key, size] : items) {
            resObject h = resAdd(key.first, key.second, nullptr);
            resWriteData(h, fill(size, uint8_t(key.second * 3 + size)).data(), uint32_t(size), 0);
        }
        EXPECT_EQ(resCloseArchive(a, false, false), 0);
        return bytes;
    }

    // Runs a scenario over a copy of the archive with the given faults; the
    // archive is then dropped as a stopped machine would drop it.
    static Bytes runWith(const Scenario& s, const Bytes& before, resMemoryFaults faults) {
        auto bytes = std::make_shared<std::vector<uint8_t>>(*before);
        auto shared = std::make_shared<resMemoryFaults>(faults);
        resArchive a = resOpenStore(std::make_unique<resMemoryStore>(bytes, shared), false);
        EXPECT_NE(a, nullptr);
        s.run(a);
        // Then the machine stops: nothing more reaches the file, and the
        // archive is dropped (a forced close that can write nothing).
        shared->writesLeft = 0;
        if (resArchiveStore(a)) resCloseArchive(a, false, true);
        return bytes;
    }

    Bytes before;   // the archive every scenario starts from
    Contents old;   // what it holds
};

// The measured faults: a kill between the data write and the directory
// update, or anywhere else, lost every resource. Now every stopping point
// leaves the old archive or the new one.
TEST_F(resCrashTest, EveryStoppingPointLeavesTheOldArchiveOrTheNew) {
    for (const Scenario& s : scenarios()) {
        SCOPED_TRACE(s.what);
        // Unhindered: how many changes it makes and what it gives.
        resMemoryFaults counting;
        counting.writesLeft = uint64_t(1) << 40;
        auto shared = std::make_shared<resMemoryFaults>(counting);
        auto bytes = std::make_shared<std::vector<uint8_t>>(*before);
        resArchive a = resOpenStore(std::make_unique<resMemoryStore>(bytes, shared), false);
        s.run(a);
        if (!s.closes) {
            ASSERT_EQ(resCloseArchive(a, false, false), 0);
        }
        const uint64_t changes = counting.writesLeft - shared->writesLeft;
        Contents expected;
        ASSERT_TRUE(reopen(bytes, expected));
        ASSERT_NE(expected, old);
        ASSERT_GT(changes, 0u);

        for (uint64_t n = 0; n <= changes; ++n) {
            resMemoryFaults stop;
            stop.writesLeft = n;
            Bytes after = runWith(s, before, stop);
            Contents found;
            ASSERT_TRUE(reopen(after, found)) << "stopped after " << n << " of " << changes;
            EXPECT_TRUE(found == old || found == expected)
                << "stopped after " << n << " of " << changes;
            if (n == 0) {
                EXPECT_EQ(found, old);
            }
            if (n == changes) {
                EXPECT_EQ(found, expected);
            }
        }
    }
}

// The measured fault: a disk filled while one of five resources grew; every
// call reported the full disk, and then the archive did not open at all.
// Now it opens with its old contents or its new ones, whatever the room.
TEST_F(resCrashTest, AFullDiskLeavesTheOldArchiveOrTheNew) {
    for (const Scenario& s : scenarios()) {
        SCOPED_TRACE(s.what);
        Bytes done = runWith(s, before, {});
        Contents expected;
        ASSERT_TRUE(reopen(done, expected));
        const size_t most = std::max(done->size(), before->size()) * 2;
        for (size_t room = before->size() / 2; room <= most; room += 7) {
            resMemoryFaults full;
            full.limit = room;
            Bytes after = runWith(s, before, full);
            Contents found;
            ASSERT_TRUE(reopen(after, found)) << "room " << room;
            EXPECT_TRUE(found == old || found == expected) << "room " << room;
        }
    }
}

// After a full disk the archive stays usable: once there is room again the
// next update writes what the failed one could not.
TEST_F(resCrashTest, AFailedUpdateIsDoneByTheNextOne) {
    auto bytes = std::make_shared<std::vector<uint8_t>>(*before);
    auto faults = std::make_shared<resMemoryFaults>();
    resArchive a = resOpenStore(std::make_unique<resMemoryStore>(bytes, faults), false);
    ASSERT_NE(a, nullptr);
    write(a, kBMP, 1, fill(40, 1), 10);
    faults->limit = bytes->size();
    resObject added = (resUseArchive(a), resAdd(kSCR, 7, nullptr));
    EXPECT_NE(resWriteData(added, fill(800, 2).data(), 800, 0), 0);
    EXPECT_NE(resUpdateArchive(a), 0);
    Contents unchanged;
    ASSERT_TRUE(reopen(bytes, unchanged));
    EXPECT_EQ(unchanged, old);

    faults->limit = uint64_t(1) << 31;
    ASSERT_EQ(resWriteData(added, fill(800, 2).data(), 800, 0), 0);
    ASSERT_EQ(resUpdateArchive(a), 0);
    ASSERT_EQ(resCloseArchive(a, true, false), 0);
    Contents now;
    ASSERT_TRUE(reopen(bytes, now));
    std::vector<uint8_t> first = old[{kBMP, 1}];
    std::copy_n(fill(40, 1).begin(), 40, first.begin() + 10);
    EXPECT_EQ(now[Key(kBMP, 1)], first);
    EXPECT_EQ(now[Key(kSCR, 7)], fill(800, 2));
    EXPECT_EQ(now.size(), old.size() + 1);
}

// Space that the directory on disk no longer names is used again, so that
// rewriting a resource again and again does not grow the file without end.
TEST_F(resCrashTest, RewritesReuseTheSpaceTheyLeave) {
    auto bytes = std::make_shared<std::vector<uint8_t>>(*before);
    resArchive a = resOpenStore(std::make_unique<resMemoryStore>(bytes), false);
    ASSERT_NE(a, nullptr);
    size_t largest = 0;
    for (int round = 0; round < 50; ++round) {
        write(a, kBMP, 2, fill(100, uint8_t(round)));
        ASSERT_EQ(resUpdateArchive(a), 0);
        largest = std::max(largest, bytes->size());
    }
    EXPECT_LT(largest, before->size() + 2 * (100 + 200));
    ASSERT_EQ(resCloseArchive(a, false, false), 0);
    Contents found;
    ASSERT_TRUE(reopen(bytes, found));
    EXPECT_EQ(found[Key(kBMP, 2)], fill(100, 49));
}

} // namespace
