/*
 * Posts numbered notices from a second thread and checks that the queue hands them over complete
 * and in order.
 */
#include "platform/audio/AudioNotice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace plat {
namespace {

using namespace std::chrono_literals;

TEST(AudioNoticeQueue, HandsNoticesFromOtherThreadsOverInOrder) {
    AudioNoticeQueue queue;
    std::atomic<int> wakes{0};
    queue.setWake([&] { ++wakes; });
    EXPECT_FALSE(queue.waitFor(0ms));

    std::thread poster([&] {
        for (uint64_t tag = 1; tag <= 100; ++tag)
            queue.post({AudioNotice::Kind::ended, tag, tag * 10});
    });
    // Joining first means the posts are finished, so the checks below need no waiting.
    poster.join();

    // One wake per post, not one per batch, although nothing was taken in between.
    EXPECT_EQ(wakes.load(), 100);
    EXPECT_TRUE(queue.waitFor(0ms));
    std::vector<AudioNotice> taken = queue.take();
    ASSERT_EQ(taken.size(), 100u);
    for (uint64_t i = 0; i < taken.size(); ++i) {
        EXPECT_EQ(taken[i].tag, i + 1);
        EXPECT_EQ(taken[i].framesPlayed, (i + 1) * 10);
    }
    EXPECT_EQ(queue.size(), 0u);
    EXPECT_TRUE(queue.take().empty());
}

} // namespace
} // namespace plat
