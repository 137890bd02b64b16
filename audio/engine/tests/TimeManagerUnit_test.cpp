/*
 * Drives the time manager with an input that answers with its own source times, then checks which
 * source frames come out, where the current time ends up and which events are told. A render pulls
 * the input callback, fills the left and right buffers and appends to the list of notifications.
 * Parameters, current time and that list carry over from one render to the next, so tests set
 * limits before times and clear the list before counting. The loop tests compare the output with a
 * sequence of source times built separately.
 */
#include "audio/engine/TimeManagerUnit.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

namespace {

// A time manager over an input whose frame at source time t holds t on the
// left and -t on the right, so every output frame tells where it came
// from. Notifications are recorded.
struct TimeManagerFixture : ::testing::Test {
    struct Told {
        double time;
        uint32_t frames, events;
        OSStatus status;
    };
    TimeManagerUnit unit;
    std::vector<Told> told;
    OSStatus inputStatus = 0;
    // A notification that answers non-zero makes the render answer the same.
    OSStatus answer = 0; // what the notification answers
    std::vector<float> left, right;

    static OSStatus input(void* refCon, uint32_t&, const AudioTimeStamp& time, uint32_t,
                          uint32_t frames, AudioBufferList& io) {
        auto* self = static_cast<TimeManagerFixture*>(refCon);
        auto* l = static_cast<float*>(io.buffers[0].data);
        auto* r = static_cast<float*>(io.buffers[1].data);
        for (uint32_t i = 0; i < frames; ++i) {
            // The time here is the one the unit asks for, not the one given to render. Floats hold
            // whole numbers exactly up to 2^24, so the tests can compare frames for equality.
            l[i] = float(time.sampleTime + i);
            r[i] = -float(time.sampleTime + i);
        }
        return self->inputStatus;
    }
    static OSStatus notified(void* refCon, const AudioTimeStamp& slice, const AudioTimeStamp&,
                             uint32_t frames, uint32_t events, OSStatus status) {
        auto* self = static_cast<TimeManagerFixture*>(refCon);
        // The call is recorded before it is answered, so it shows in the list even when the answer
        // is an error.
        self->told.push_back({slice.sampleTime, frames, events, status});
        // A status that is already non-zero goes back unchanged; the test's own answer counts only
        // after a slice without one.
        return status ? status : self->answer;
    }

    TimeManagerFixture() {
        const plat::UnitRenderCallback cb{input, this};
        EXPECT_EQ(unit.setProperty(plat::kUnitPropSetRenderCallback, plat::kUnitScopeInput, 0, &cb,
                                   sizeof cb),
                  0);
        // With every mask bit set, a test hears of all events unless it calls listen again with a
        // narrower mask.
        listen(0xffffffff);
        EXPECT_EQ(unit.initialize(), 0);
    }
    void listen(uint32_t mask) {
        const AUTimeNotification n{notified, this, mask};
        EXPECT_EQ(unit.setProperty(kTimeManagerPropNotification, plat::kUnitScopeGlobal, 0, &n,
                                   sizeof n),
                  0);
    }
    void set(uint32_t id, float value) {
        EXPECT_EQ(unit.setParameter(id, plat::kUnitScopeGlobal, 0, value), 0);
    }
    float get(uint32_t id) {
        float v = -1;
        EXPECT_EQ(unit.getParameter(id, plat::kUnitScopeGlobal, 0, v), 0);
        return v;
    }
    // Renders one slice over stale values; answers the render's status.
    OSStatus render(uint32_t frames, uint32_t* outFlags = nullptr) {
        // A frame the unit leaves unwritten shows up as 12345 and cannot pass for silence.
        left.assign(frames, 12345.f);
        right.assign(frames, 12345.f);
        AudioBufferList io;
        io.count = 2;
        io.buffers[0] = {1, frames * 4, left.data()};
        io.buffers[1] = {1, frames * 4, right.data()};
        uint32_t flags = 0;
        // The stamp of 777 is arbitrary: the source times the tests expect come from the unit's
        // own current time, so it must not leak into them.
        const OSStatus s = unit.render(flags, plat::sampleTimeStamp(777), 0, frames, io);
        if (outFlags) *outFlags = flags;
        return s;
    }
    // Renders slices until `total` frames have come out; the left side.
    std::vector<float> play(size_t total, uint32_t slice) {
        std::vector<float> out;
        while (out.size() < total) {
            EXPECT_EQ(render(slice), 0);
            out.insert(out.end(), left.begin(), left.end());
        }
        // Whole slices are rendered and the surplus is cut off, so the unit may stand further on
        // than the caller asked: 4096 frames in slices of 333 take 13 slices, or 4329 frames.
        out.resize(total);
        return out;
    }
    size_t countEvents(uint32_t bit) const {
        size_t n = 0;
        for (const Told& t : told)
            n += (t.events & bit) ? 1 : 0;
        return n;
    }
};

TEST_F(TimeManagerFixture, TimesAreStoredWholeAndOnSixteensAndMoveTheCurrentTime) {
    struct Case {
        const char* what;
        float current;  // Current Time set first
        uint32_t id;
        float value;
        // Times are cut down to a multiple of 16, so 1000 becomes 992, 3000.7 becomes 2992 and -40
        // becomes 0. A Start above the current time pulls it up and an End below it pulls it down,
        // while the loop parameters leave it alone.
        float stored, currentAfter;
    };
    const Case cases[] = {
        {"current 1000", 0, kTimeManagerCurrentTime, 1000, 992, 992},
        {"start above current", 100, kTimeManagerStartTime, 5000, 4992, 4992},
        {"start below current", 6000, kTimeManagerStartTime, 100, 96, 6000},
        {"end below current", 6000, kTimeManagerEndTime, 3000.7f, 2992, 2992},
        {"negative loop start", 0, kTimeManagerLoopStartTime, -40, 0, 0},
        {"fraction", 0, kTimeManagerLoopEndTime, 47.9f, 32, 0},
        {"is looped unchanged", 0, kTimeManagerIsLooped, 0.5f, 0.5f, 0},
        {"loop count unchanged", 0, kTimeManagerLoopCount, 7.5f, 7.5f, 0},
        {"endless count unclamped", 0, kTimeManagerLoopCount, 1048576, 1048576, 0},
    };
    // Start and End go back to their widest before a case begins; otherwise the End of 2992 from
    // one case would still limit the times of those after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set(kTimeManagerStartTime, 0);
        set(kTimeManagerEndTime, FLT_MAX);
        set(kTimeManagerCurrentTime, c.current);
        set(c.id, c.value);
        EXPECT_EQ(get(c.id), c.stored);
        EXPECT_EQ(get(kTimeManagerCurrentTime), c.currentAfter);
    }
    EXPECT_EQ(get(kTimeManagerEndTime), FLT_MAX); // the largest float is a multiple of 16
}

TEST_F(TimeManagerFixture, NamesAndRangesFollowTheOtherTimes) {
    plat::ParameterInfo info;
    const char* const keys[] = {"Start Time",      "End Time",      "Current Time", "Is Looped",
                                "Loop Start Time", "Loop End Time", "Loop Count"};
    for (uint32_t id = 0; id <= 6; ++id) {
        ASSERT_EQ(unit.getParameterInfo(plat::kUnitScopeGlobal, id, info), 0);
        // The ids run from 0 to 6 in the order of this table, so renumbering a parameter breaks
        // the match.
        EXPECT_STREQ(info.name, keys[id]);
        EXPECT_EQ(info.flags, plat::kParameterFlagReadable | plat::kParameterFlagWritable |
                                  plat::kParameterFlagGlobal);
    }
    set(kTimeManagerStartTime, 160);
    set(kTimeManagerEndTime, 8000);
    ASSERT_EQ(unit.getParameterInfo(plat::kUnitScopeGlobal, kTimeManagerCurrentTime, info), 0);
    // The range of Current Time is not fixed: it runs from the present Start to the present End.
    // Both values set above are multiples of 16 and come back unrounded.
    EXPECT_EQ(info.minValue, 160);
    EXPECT_EQ(info.maxValue, 8000);
    EXPECT_EQ(unit.getParameterInfo(plat::kUnitScopeGlobal, 7, info), -10878);
}

// The source frames a sound with a loop plays: start to the loop end, the
// region `count` more times, then on to End, silence after it.
std::vector<float> expectedPlay(double start, double loopStart, double loopEnd, unsigned count,
                                double end, size_t total) {
    // For a loop from 64 to 160 with count 3 and End 2048, this gives 160 frames, then 3 * 96 =
    // 288, then 1888, together 2336. The count is the number of repeats, so the region is heard
    // count + 1 times.
    std::vector<float> out;
    for (double t = start; t < loopEnd; ++t)
        out.push_back(float(t));
    for (unsigned i = 0; i < count; ++i)
        for (double t = loopStart; t < loopEnd; ++t)
            out.push_back(float(t));
    for (double t = loopEnd; t < end; ++t)
        out.push_back(float(t));
    // The slice reaching End plays to its full length; the test's slices
    // are checked up to End only, so frames past it are marked open.
    while (out.size() < total)
        out.push_back(-1);
    out.resize(total);
    return out;
}

TEST_F(TimeManagerFixture, LoopsPlayTheirRegionTheCountedTimesThenGoOnToTheEnd) {
    struct Case {
        const char* what;
        float loopStart, loopEndParam, count, end;
        uint32_t slice;
        double loopEnd; // where the loop really ends
    };
    const Case cases[] = {
        {"a region shorter than a slice", 64, 160, 3, 2048, 512, 160},
        {"count 2 across slices", 400, 1600, 2, 4096, 512, 1600},
        {"count 1", 400, 1600, 1, 4096, 256, 1600},
        {"loop end beyond End stops at End", 256, 9000, 2, 3200, 512, 3200},
        {"odd slices", 96, 1008, 2, 4000, 333, 1008},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // LoopsDone() is compared with this case's count alone, so the loops of the case before
        // must not remain in it.
        ASSERT_EQ(unit.reset(plat::kUnitScopeGlobal, 0), 0);
        set(kTimeManagerEndTime, c.end);
        set(kTimeManagerCurrentTime, 0);
        set(kTimeManagerLoopStartTime, c.loopStart);
        set(kTimeManagerLoopEndTime, c.loopEndParam);
        set(kTimeManagerLoopCount, c.count);
        set(kTimeManagerIsLooped, 1);
        told.clear();
        const double length = c.loopEnd - c.loopStart;
        // When the loop end lies beyond End, the loop turns back at End and the last part is
        // empty: 3200 + 2 * 2944 + 0 = 9088 frames.
        const size_t played = size_t(c.loopEnd + c.count * length + (c.end - c.loopEnd));
        const std::vector<float> heard = play(played + 2048, c.slice);
        const std::vector<float> want =
            expectedPlay(0, c.loopStart, c.loopEnd, unsigned(c.count), c.end, played + 2048);
        for (size_t i = 0; i < played; ++i)
            ASSERT_EQ(heard[i], want[i]) << "frame " << i;
        // Loops are told one by one, even within a slice: in the first case the three repeats end
        // at frame 160 + 288 = 448, inside the first 512 frames, and still give three entries.
        EXPECT_EQ(countEvents(kTimeEventLooped), size_t(c.count));
        EXPECT_EQ(unit.LoopsDone(), uint32_t(c.count));
        EXPECT_EQ(countEvents(kTimeEventEndInSlice), 1u);
        // Past the end every frame is silence.
        const size_t firstSilent = (played + c.slice - 1) / c.slice * c.slice;
        // The slice reaching End plays in full, so the check begins well clear of it: 2336 frames
        // in slices of 512 round up to 2560, and one slice more gives 3072.
        for (size_t i = firstSilent + c.slice; i < heard.size(); ++i)
            ASSERT_EQ(heard[i], 0.f) << "frame " << i;
    }
}

TEST_F(TimeManagerFixture, AnEndlessLoopRunsUntilIsLoopedIsCleared) {
    set(kTimeManagerEndTime, 4096);
    set(kTimeManagerLoopStartTime, 128);
    set(kTimeManagerLoopEndTime, 1024);
    set(kTimeManagerLoopCount, kTimeManagerEndless);
    set(kTimeManagerIsLooped, 1);
    // This makes 20480 frames. The first turn comes after 1024 and the others 896 apart, which
    // gives 22 turns, above the 20 asked for.
    play(512 * 40, 512);
    EXPECT_GE(countEvents(kTimeEventLooped), 20u);
    EXPECT_EQ(unit.LoopsDone(), 0u); // endless loops are not counted
    EXPECT_EQ(countEvents(kTimeEventPastEnd | kTimeEventEndInSlice), 0u);
    // After those turns 640 frames of the region have played, so the time stands at 128 + 640 =
    // 768.
    const float at = get(kTimeManagerCurrentTime);
    EXPECT_GE(at, 128);
    EXPECT_LT(at, 1024);

    set(kTimeManagerIsLooped, 0);
    told.clear();
    const std::vector<float> rest = play(4096, 512);
    // With the loop off, play goes from there through the old loop end at 1024 up to End without a
    // jump.
    for (size_t i = 0; at + double(i) < 4096; ++i)
        ASSERT_EQ(rest[i], at + float(i));
    EXPECT_EQ(countEvents(kTimeEventLooped), 0u);
    EXPECT_EQ(countEvents(kTimeEventEndInSlice), 1u);
    // End is 4096 - 768 = 3328 frames away, in the seventh slice, so the eighth is already past
    // it.
    EXPECT_GE(countEvents(kTimeEventPastEnd), 1u);
}

TEST_F(TimeManagerFixture, TheEndIsReportedInItsSliceAndSilenceAfterIt) {
    set(kTimeManagerEndTime, 1000); // stored 992
    set(kTimeManagerCurrentTime, 800);
    uint32_t flags = 0;
    ASSERT_EQ(render(512, &flags), 0);
    EXPECT_EQ(flags & plat::kRenderOutputIsSilence, 0u);
    // The slice covers 800 to 1311 and so holds End at 992. It is not cut there, and the current
    // time moves on to 1312, beyond End.
    for (uint32_t i = 0; i < 512; ++i) // the whole slice plays
        ASSERT_EQ(left[i], 800.f + float(i));
    EXPECT_EQ(told.back().events, kTimeEventRendered | kTimeEventEndInSlice);
    EXPECT_EQ(told.back().time, 800);
    EXPECT_EQ(get(kTimeManagerCurrentTime), 1312);

    ASSERT_EQ(render(512, &flags), 0);
    EXPECT_NE(flags & plat::kRenderOutputIsSilence, 0u);
    EXPECT_EQ(told.back().events, kTimeEventRendered | kTimeEventPastEnd);
    // Silence is written into both sides as well as flagged, so a reader that ignores the flag
    // still gets zeros.
    for (uint32_t i = 0; i < 512; ++i) {
        ASSERT_EQ(left[i], 0.f);
        ASSERT_EQ(right[i], 0.f);
    }
    EXPECT_EQ(get(kTimeManagerCurrentTime), 1312); // it stays past the end
}

TEST_F(TimeManagerFixture, ATimeSetFromOutsideIsToldOnceAndOnlyWhenItChanged) {
    set(kTimeManagerCurrentTime, 0); // unchanged
    render(256);
    // Writing the time the unit already has is no change, so nothing is told.
    EXPECT_EQ(countEvents(kTimeEventTimeSet), 0u);
    set(kTimeManagerCurrentTime, 1000); // stored 992
    render(256);
    ASSERT_EQ(countEvents(kTimeEventTimeSet), 1u);
    // One render makes two entries here, first the changed time and then the slice played from it.
    EXPECT_EQ(told[told.size() - 2].events, kTimeEventTimeSet); // before the slice
    EXPECT_EQ(told.back().time, 992);
    render(256);
    EXPECT_EQ(countEvents(kTimeEventTimeSet), 1u);
    set(kTimeManagerCurrentTime, get(kTimeManagerCurrentTime)); // the same again
    // The time read back is 992 + 2 * 256 = 1504, a multiple of 16, so rounding leaves it as it is
    // and the write counts as no change.
    render(256);
    EXPECT_EQ(countEvents(kTimeEventTimeSet), 1u);
}

TEST_F(TimeManagerFixture, TheNotificationIsSkippedOffItsMaskOrOnAFailure) {
    listen(kTimeEventLooped);
    render(256);
    // The slice did render, but the mask holds just the loop event, so the callback stays unused.
    EXPECT_TRUE(told.empty());

    listen(kTimeEventRendered);
    answer = -1234; // a notification's answer is the render's
    EXPECT_EQ(render(256), -1234);
    // A single entry shows that the earlier render, under the other mask, added none.
    ASSERT_EQ(told.size(), 1u);

    answer = 0;
    inputStatus = -50; // neither 0 nor -39: the notification is not called
    EXPECT_EQ(render(256), -50);
    EXPECT_EQ(told.size(), 1u);
    // The end of the data is not treated as a failure: the notification is still called, gets the
    // status and passes it back as the render's answer.
    inputStatus = plat::kUnitEndOfData;
    EXPECT_EQ(render(256), plat::kUnitEndOfData);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told.back().status, plat::kUnitEndOfData);
}

TEST_F(TimeManagerFixture, TheHostFlagAndTheRecordAreKeptAsGiven) {
    uint8_t flag = 1;
    ASSERT_EQ(unit.setProperty(kTimeManagerPropHostFlag, 0, 0, &flag, 1), 0);
    // Clearing the variable first shows that the getter writes the stored byte back.
    flag = 0;
    uint32_t size = 1;
    ASSERT_EQ(unit.getProperty(kTimeManagerPropHostFlag, 0, 0, &flag, size), 0);
    EXPECT_EQ(flag, 1);
    AUTimeNotification n;
    size = sizeof n;
    ASSERT_EQ(unit.getProperty(kTimeManagerPropNotification, 0, 0, &n, size), 0);
    // The record read here is the one the fixture's constructor set through listen.
    EXPECT_EQ(n.refCon, this);
    EXPECT_EQ(n.mask, 0xffffffffu);
    // A size smaller than the whole record is refused.
    EXPECT_EQ(unit.setProperty(kTimeManagerPropNotification, 0, 0, &n, 4), -50);
}

} // namespace
