/*
 * Runs the copy job through its life: Start launches the work, WaitForCopy takes its messages and
 * counts the items, Join ends it, and Status is read last. One test copies a real temporary tree,
 * while the others script the copy function so that it fails, throws or is over before the wait
 * begins.
 */
#include "shell/progress/VDCopyJob.h"

#include "framework/tests/files/TempTree.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace Pictorion;

void pause() {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

fileSpec spec(const TempTree& tree, const std::string& name) {
    return fileSpec(tree.path(name).c_str(), fileEncodingPOSIX);
}

TEST(CopyJob, ATreeOf250ItemsReportsEachItemThenFinishes) {
    TempTree tree;
    for (int folder = 0; folder < 10; ++folder)
        for (int file = 0; file < 24; ++file)
            tree.write("disc/Library/f" + std::to_string(folder) + "/" + std::to_string(file),
                       "x");
    tree.folder("data");
    VDCopyJob job;
    job.source = spec(tree, "disc/Library");
    job.destination = spec(tree, "data");
    ASSERT_TRUE(job.Start());
    EXPECT_FALSE(job.Start());
    int items = 0;
    WaitForCopy(job, [&] { ++items; }, pause);
    job.Join();
    // 10 folders + 10 * 24 files = 250; the source folder itself is not counted.
    EXPECT_EQ(items, 250);
    EXPECT_EQ(job.Status(), 0);
    EXPECT_TRUE(fs::exists(tree.root() / "data/Library/f9/23"));
}

TEST(CopyJob, AFailureStopsAtItsItemAndKeepsItsStatus) {
    VDCopyJob job;
    job.SetCopyFunction([](VDCopyJob&, const std::function<int32_t(int32_t)>& item) {
        for (int i = 1; i <= 10; ++i) {
            // Items 1 to 6 report 0 and item 7 reports -36, so six steps are counted and the
            // failing item is not one of them.
            const int32_t status = i == 7 ? -36 : 0;
            if (item(status)) return status;
        }
        return 0;
    });
    ASSERT_TRUE(job.Start());
    int items = 0;
    WaitForCopy(job, [&] { ++items; }, pause);
    job.Join();
    EXPECT_EQ(items, 6);
    EXPECT_EQ(job.Status(), -36);
}

TEST(CopyJob, AWorkerThatThrowsStillEndsTheWait) {
    VDCopyJob job;
    job.SetCopyFunction([](VDCopyJob&, const std::function<int32_t(int32_t)>& item) -> int32_t {
        item(0);
        throw std::runtime_error("lost the disc");
    });
    ASSERT_TRUE(job.Start());
    int items = 0;
    WaitForCopy(job, [&] { ++items; }, pause);
    job.Join();
    EXPECT_EQ(items, 1);
    EXPECT_EQ(job.Status(), kCopyWorkerFailed);
}

TEST(CopyJob, ALostFinishedMessageDoesNotHangTheWait) {
    VDCopyJob job;
    job.SetCopyFunction([](VDCopyJob&, const std::function<int32_t(int32_t)>&) { return 0; });
    ASSERT_TRUE(job.Start());
    // After Join the worker can post nothing more, so the queue stays empty once taken.
    // WaitForCopy must then end on the job's own state, without a single pause.
    job.Join();
    // Every message is gone before the wait starts.
    job.TakeMessages();
    int steps = 0;
    WaitForCopy(job, nullptr, [&] { ++steps; });
    EXPECT_EQ(steps, 0);
    EXPECT_FALSE(job.Start());
}

} // namespace
