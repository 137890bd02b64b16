/*
 * Drives the unit base class, the effect base, the stereo mixer and the registry through their
 * public calls. ConstantUnit serves as a source with known samples and DoublingEffect as a
 * consumer, while Stereo supplies the output memory, so expected results can be worked out by
 * hand. Units have to be initialised before they render, and connect() links them by handle. The
 * later tests change links and notifications during a pull or from a second thread, and the
 * registry tests remove what they add because the table is shared by the whole process.
 */
#include "platform/audiounit/EffectBase.h"
#include "platform/audiounit/StereoMixerUnit.h"
#include "platform/audiounit/UnitRegistry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace plat {
namespace {

// A unit with one output that renders a constant per channel, and a
// parameter 3 in the global scope whose stated range is 0..1.
class ConstantUnit : public UnitBase {
  public:
    // No inputs and one output: calls on its input scope are refused for want of an element.
    explicit ConstantUnit(float left = 0.5f, float right = -0.25f)
        : UnitBase(0, 1), mLeft(left), mRight(right) {
        defineParameter(3, kUnitScopeGlobal, 0.5f);
    }
    // Raises the flag without zeroing the samples, so a test can follow the flag by itself.
    bool silent = false;
    // Shows whether a consumer pulled this unit at all.
    int renders = 0;

  protected:
    UnitStatus renderBus(uint32_t& flags, const UnitTimeStamp&, uint32_t, uint32_t frames,
                         UnitBufferList& io) override {
        ++renders;
        for (uint32_t b = 0; b < io.count; ++b) {
            float* s = static_cast<float*>(io.buffers[b].data);
            // Buffer 0 gets the left value and any other the right one, so a mono format yields
            // the left value alone.
            for (uint32_t i = 0; i < frames; ++i) s[i] = b == 0 ? mLeft : mRight;
        }
        if (silent) flags |= kRenderOutputIsSilence;
        return kUnitOK;
    }

  private:
    float mLeft, mRight;
};

// An effect that doubles every sample and records what it saw.
class DoublingEffect : public EffectBase {
  public:
    uint32_t seenFlags = 0;

  protected:
    UnitStatus processBufferLists(uint32_t& flags, UnitBufferList& io, uint32_t frames) override {
        // Taken before the samples are touched: these are the flags as they stand after the input
        // was pulled.
        seenFlags = flags;
        for (uint32_t b = 0; b < io.count; ++b) {
            float* s = static_cast<float*>(io.buffers[b].data);
            // Works in place, as io already holds the input's samples.
            for (uint32_t i = 0; i < frames; ++i) s[i] *= 2;
        }
        return kUnitOK;
    }
};

// Non-interleaved stereo storage for `frames` frames.
struct Stereo {
    explicit Stereo(uint32_t frames) : left(frames), right(frames) {
        list.count = 2;
        // The list points into the two vectors, at 4 bytes a float. Resizing a vector or copying
        // the struct would leave these pointers aimed at the wrong memory.
        list.buffers[0] = {1, frames * 4, left.data()};
        list.buffers[1] = {1, frames * 4, right.data()};
    }
    std::vector<float> left, right;
    UnitBufferList list;
};

void connect(UnitBase& destination, uint32_t input, UnitBase* source) {
    // A null source becomes handle 0, which unlinks the input.
    const UnitConnection c{source ? source->handle() : 0, 0, input};
    // A failed ASSERT in a helper returns from the helper alone; the test calling it carries on.
    ASSERT_EQ(destination.setProperty(kUnitPropMakeConnection, kUnitScopeInput, input, &c, sizeof c),
              kUnitOK);
}

TEST(UnitParameters, AValueOutsideItsRangeIsStoredAsGiven) {
    ConstantUnit unit;
    // -3 and 7.5 lie outside 0..1 and must come back unclamped.
    for (float v : {-3.f, 0.25f, 7.5f}) {
        ASSERT_EQ(unit.setParameter(3, kUnitScopeGlobal, 0, v), kUnitOK);
        float back = 0;
        ASSERT_EQ(unit.getParameter(3, kUnitScopeGlobal, 0, back), kUnitOK);
        EXPECT_EQ(back, v);
    }
}

TEST(UnitParameters, UnknownIdsScopesAndElementsAreRefused) {
    ConstantUnit unit;
    float v = 0;
    // Each of the three calls has a single wrong argument (id 4, scope 7, element 1), so the
    // status shows which check refused it.
    EXPECT_EQ(unit.getParameter(4, kUnitScopeGlobal, 0, v), kUnitErrInvalidParameter);
    EXPECT_EQ(unit.setParameter(3, 7, 0, 1.f), kUnitErrInvalidScope);
    EXPECT_EQ(unit.setParameter(3, kUnitScopeGlobal, 1, 1.f), kUnitErrInvalidElement);
}

TEST(UnitParameters, InfoNamesAreCutTo51BytesAndAZero) {
    ParameterInfo info;
    const std::string sixty(60, 'n');
    setParameterInfoName(info, sixty.c_str());
    // 60 letters go in; 51 are kept and the zero takes index 51.
    EXPECT_EQ(std::strlen(info.name), 51u);
    EXPECT_EQ(info.name[51], '\0');
}

TEST(UnitProperties, SizesAreChecked) {
    ConstantUnit unit;
    const StreamFormat f;
    struct Case {
        uint32_t id, scope, size;
        UnitStatus want;
    };
    const uint32_t q = 64;
    // The stream format must be exactly 40 bytes, so one fewer and one more are both refused. Rows
    // with a wrong scope, element or id expect the error for that fault even though their size is
    // plausible.
    const Case cases[] = {
        {kUnitPropStreamFormat, kUnitScopeOutput, 40, kUnitOK},
        {kUnitPropStreamFormat, kUnitScopeOutput, 39, kUnitParam},
        {kUnitPropStreamFormat, kUnitScopeOutput, 41, kUnitParam},
        {kUnitPropMaxFramesPerSlice, kUnitScopeGlobal, 4, kUnitOK},
        {kUnitPropMaxFramesPerSlice, kUnitScopeGlobal, 2, kUnitParam},
        {kUnitPropRenderQuality, kUnitScopeGlobal, 8, kUnitParam},
        {kUnitPropStreamFormat, kUnitScopeInput, 40, kUnitErrInvalidElement}, // no inputs
        {kUnitPropMakeConnection, kUnitScopeOutput, 12, kUnitErrInvalidScope},
        {999, kUnitScopeGlobal, 4, kUnitErrInvalidProperty},
    };
    for (const Case& c : cases) {
        const void* data = c.id == kUnitPropStreamFormat ? static_cast<const void*>(&f) : &q;
        // At least 40 bytes are there whatever size is claimed, and 41 for the row that claims 41,
        // so neither the copy nor the unit reads past the end.
        std::vector<uint8_t> bytes(std::max<uint32_t>(c.size, 40));
        std::memcpy(bytes.data(), data, c.id == kUnitPropStreamFormat ? 40 : 4);
        EXPECT_EQ(unit.setProperty(c.id, c.scope, 0, bytes.data(), c.size), c.want)
            << "property " << c.id << " size " << c.size;
    }
    // Reading checks the room offered too: 2 bytes cannot take a 4-byte value.
    uint32_t small = 0, size = 2;
    EXPECT_EQ(unit.getProperty(kUnitPropMaxFramesPerSlice, kUnitScopeGlobal, 0, &small, size),
              kUnitParam);
}

TEST(UnitProperties, DefaultsAndElementCounts) {
    StereoMixerUnit mixer;
    uint32_t v = 0, size = 4;
    ASSERT_EQ(mixer.getProperty(kUnitPropMaxFramesPerSlice, kUnitScopeGlobal, 0, &v, size), kUnitOK);
    EXPECT_EQ(v, 1156u);
    ASSERT_EQ(mixer.getProperty(kUnitPropElementCount, kUnitScopeInput, 0, &v, size), kUnitOK);
    EXPECT_EQ(v, 64u);
    ASSERT_EQ(mixer.getProperty(kUnitPropElementCount, kUnitScopeOutput, 0, &v, size), kUnitOK);
    EXPECT_EQ(v, 1u);
    StreamFormat f;
    size = sizeof f;
    // Bus 63 is the last of the 64 and starts with the default format like the rest.
    ASSERT_EQ(mixer.getProperty(kUnitPropStreamFormat, kUnitScopeInput, 63, &f, size), kUnitOK);
    EXPECT_EQ(f, StreamFormat{});
}

TEST(UnitProperties, AListenerIsCalledInsideTheSet) {
    ConstantUnit unit;
    struct Heard {
        UnitBase* unit;
        std::vector<uint32_t> ids;
        uint32_t framesDuringCall = 0;
    } heard{&unit, {}};
    auto listener = [](void* ud, UnitBase* u, uint32_t id, uint32_t, uint32_t) {
        auto* h = static_cast<Heard*>(ud);
        h->ids.push_back(id);
        uint32_t size = 4;
        // Reads the property back from inside the notification, which proves that the new value is
        // stored before listeners are told.
        u->getProperty(kUnitPropMaxFramesPerSlice, kUnitScopeGlobal, 0, &h->framesDuringCall, size);
    };
    ASSERT_EQ(unit.addPropertyListener(kUnitPropMaxFramesPerSlice, listener, &heard), kUnitOK);
    const uint32_t frames = 512;
    ASSERT_EQ(unit.setProperty(kUnitPropMaxFramesPerSlice, kUnitScopeGlobal, 0, &frames, 4), kUnitOK);
    // Called before the set returned, seeing the new value; other ids are not told.
    EXPECT_EQ(heard.ids, std::vector<uint32_t>{kUnitPropMaxFramesPerSlice});
    EXPECT_EQ(heard.framesDuringCall, 512u);
    // A different property, set to show that the listener hears just the id it was added for.
    const uint32_t quality = 0;
    unit.setProperty(kUnitPropRenderQuality, kUnitScopeGlobal, 0, &quality, 4);
    EXPECT_EQ(heard.ids.size(), 1u);
    unit.removePropertyListener(kUnitPropMaxFramesPerSlice, listener, &heard);
    unit.setProperty(kUnitPropMaxFramesPerSlice, kUnitScopeGlobal, 0, &frames, 4);
    EXPECT_EQ(heard.ids.size(), 1u);
}

// Events in the order they came, and a switch that makes the notification itself mark the output
// silent.
struct Trace {
    std::vector<std::string> events;
    bool markSilentAfter = false;
};

UnitStatus traceNotify(void* refCon, uint32_t& flags, const UnitTimeStamp&, uint32_t, uint32_t,
                       UnitBufferList&) {
    auto* t = static_cast<Trace*>(refCon);
    if (flags & kRenderPreRender) t->events.push_back("pre");
    if (flags & kRenderPostRender) {
        // Recorded before the flag is raised below, so the event tells what the unit reported and
        // not what this function added.
        t->events.push_back(flags & kRenderOutputIsSilence ? "post silent" : "post");
        if (t->markSilentAfter) flags |= kRenderOutputIsSilence;
    }
    return kUnitOK;
}

TEST(UnitRendering, NotificationsComeBeforeAndAfterAndCarryTheSilenceFlag) {
    ConstantUnit unit;
    ASSERT_EQ(unit.initialize(), kUnitOK);
    Trace trace;
    unit.addRenderNotify(traceNotify, &trace);
    Stereo out(64);
    uint32_t flags = 0;
    ASSERT_EQ(unit.render(flags, sampleTimeStamp(0), 0, 64, out.list), kUnitOK);
    EXPECT_EQ(trace.events, (std::vector<std::string>{"pre", "post"}));
    EXPECT_EQ(flags & kRenderOutputIsSilence, 0u);
    EXPECT_EQ(out.left[63], 0.5f);

    unit.silent = true;
    trace.events.clear();
    // The flags go in as well as out and units add bits to them, so a bit left from an earlier
    // render would spoil the next check.
    flags = 0;
    unit.render(flags, sampleTimeStamp(64), 0, 64, out.list);
    EXPECT_EQ(trace.events, (std::vector<std::string>{"pre", "post silent"}));
    EXPECT_NE(flags & kRenderOutputIsSilence, 0u);

    // A post-render notification may mark the result silent.
    unit.silent = false;
    // The unit itself no longer claims silence, so the bit found afterwards can come only from the
    // notification.
    trace.markSilentAfter = true;
    flags = 0;
    unit.render(flags, sampleTimeStamp(128), 0, 64, out.list);
    EXPECT_NE(flags & kRenderOutputIsSilence, 0u);

    unit.removeRenderNotify(traceNotify, &trace);
    trace.events.clear();
    unit.render(flags, sampleTimeStamp(192), 0, 64, out.list);
    EXPECT_TRUE(trace.events.empty());
}

TEST(UnitRendering, RefusesBeforeInitialisingAndAboveTheMaximumSlice) {
    ConstantUnit unit;
    // Room for 2000 frames, so the refusal of 1157 below comes from the limit and not from the
    // storage.
    Stereo out(2000);
    uint32_t flags = 0;
    EXPECT_EQ(unit.render(flags, {}, 0, 16, out.list), kUnitErrUninitialized);
    unit.initialize();
    // One frame above the default maximum of 1156.
    EXPECT_EQ(unit.render(flags, {}, 0, 1157, out.list), kUnitErrTooManyFrames);
    // The unit has one output, bus 0, so bus 1 does not exist.
    EXPECT_EQ(unit.render(flags, {}, 1, 16, out.list), kUnitErrInvalidElement);
}

UnitStatus rampCallback(void* refCon, uint32_t&, const UnitTimeStamp&, uint32_t, uint32_t frames,
                        UnitBufferList& io) {
    const float scale = *static_cast<float*>(refCon);
    for (uint32_t b = 0; b < io.count; ++b) {
        float* s = static_cast<float*>(io.buffers[b].data);
        // Sample i is scale * i, so a result shows both the factor and the position it came from.
        for (uint32_t i = 0; i < frames; ++i) s[i] = scale * float(i);
    }
    return kUnitOK;
}

TEST(UnitInputs, AnInputTakesAConnectionOrACallback) {
    DoublingEffect effect;
    ConstantUnit source;
    source.initialize();
    effect.initialize();
    Stereo out(8);
    uint32_t flags = 0;
    // An initialised effect with nothing on its input reports that instead of giving silence.
    EXPECT_EQ(effect.render(flags, {}, 0, 8, out.list), kUnitErrNoConnection);

    connect(effect, 0, &source);
    ASSERT_EQ(effect.render(flags, {}, 0, 8, out.list), kUnitOK);
    // The source's 0.5 and -0.25, doubled.
    EXPECT_EQ(out.left[3], 1.f);
    EXPECT_EQ(out.right[3], -0.5f);

    float scale = 0.125f;
    const UnitRenderCallback cb{rampCallback, &scale};
    ASSERT_EQ(effect.setProperty(kUnitPropSetRenderCallback, kUnitScopeInput, 0, &cb, sizeof cb),
              kUnitOK);
    ASSERT_EQ(effect.render(flags, {}, 0, 8, out.list), kUnitOK);
    EXPECT_EQ(out.left[4], 1.f); // 2 * 0.125 * 4
    // The count must stand still while the callback feeds the effect; if the old connection were
    // still pulled, it would rise.
    const int before = source.renders;
    effect.render(flags, {}, 0, 8, out.list);
    EXPECT_EQ(source.renders, before); // the callback replaced the connection

    source.silent = true;
    // Works the other way too: the new connection takes the input back from the callback, and the
    // source's silence flag travels through the pull to the effect.
    connect(effect, 0, &source);
    effect.render(flags, {}, 0, 8, out.list);
    EXPECT_NE(effect.seenFlags & kRenderOutputIsSilence, 0u);
}

TEST(UnitInputs, AConnectionToAMissingUnitIsRefused) {
    DoublingEffect effect;
    UnitHandle gone;
    {
        ConstantUnit source;
        // The handle is a plain value that outlives its unit. Using it afterwards must give an
        // error, not reach into the destroyed object.
        gone = source.handle();
    }
    const UnitConnection c{gone, 0, 0};
    EXPECT_EQ(effect.setProperty(kUnitPropMakeConnection, kUnitScopeInput, 0, &c, sizeof c),
              kUnitErrInvalidUnit);
}

TEST(UnitSelectors, StartAndStopAreOutputSelectors) {
    ConstantUnit unit;
    // This unit renders but is not an output unit, so it has nothing to start.
    EXPECT_EQ(unit.dispatch(kUnitSelectorStart), kUnitParam);
    EXPECT_EQ(unit.dispatch(0x1001), kUnitParam);
}

// A snapshot replaced while a render runs must outlive that render, and must
// not outlive the next replacement made with no render running.
TEST(UnitSnapshots, AReplacedValueIsKeptWhileARenderRunsAndFreedAfter) {
    // Adds one to the counter when destroyed, so the test can tell when a snapshot is really
    // freed.
    struct Counted {
        int* freed;
        ~Counted() { ++*freed; }
    };
    int freed = 0;
    std::atomic<uint32_t> rendering{0};
    RenderShared<Counted> shared(std::unique_ptr<Counted>(new Counted{&freed}));
    Counted* const first = shared.get();

    // Stands in for the count a unit keeps of renders under way; above 0, nothing replaced may be
    // freed.
    rendering = 1; // a render took `first`
    shared.publish(std::unique_ptr<Counted>(new Counted{&freed}), rendering);
    EXPECT_NE(shared.get(), first);
    EXPECT_EQ(freed, 0);
    // Publishing null is allowed. Two replaced values are now waiting, since the render still
    // runs.
    shared.publish(nullptr, rendering);
    EXPECT_EQ(shared.get(), nullptr);
    EXPECT_EQ(freed, 0);

    // Dropping the count frees nothing by itself; the publish that follows does the freeing.
    rendering = 0;
    shared.publish(std::unique_ptr<Counted>(new Counted{&freed}), rendering);
    EXPECT_EQ(freed, 2); // the first and the second; the third is current
    EXPECT_NE(shared.get(), nullptr);
}

// --- the stereo mixer ---

struct MixerFixture : ::testing::Test {
    StereoMixerUnit mixer;
    // The levels differ so that a sum names its sources: 1 is a alone, 0.5 is b alone, 1.5 is
    // both.
    ConstantUnit a{1.f, 1.f}, b{0.5f, 0.5f};
    Stereo out{16};
    void SetUp() override {
        a.initialize();
        b.initialize();
        mixer.initialize();
    }
    UnitStatus pull(uint32_t& flags) {
        // Cleared for each pull, as a silence bit from the previous one would otherwise linger.
        flags = 0;
        return mixer.render(flags, {}, 0, 16, out.list);
    }
};

TEST_F(MixerFixture, ThePanLawFromLeftToRight) {
    connect(mixer, 7, &a);
    struct Case {
        float pan, left, right;
    };
    // Left is min(1, 2 * (1 - pan)) and right is min(1, 2 * pan): at 0.2 left stays at 1 and right
    // is 0.4, at 0.8 left is 0.4 and right 1. In the middle both sides are at full level.
    const Case cases[] = {{0.f, 1.f, 0.f},     {0.2f, 1.f, 0.4f},  {0.25f, 1.f, 0.5f},
                          {0.5f, 1.f, 1.f},    {0.75f, 0.5f, 1.f}, {0.8f, 0.4f, 1.f},
                          {1.f, 0.f, 1.f}};
    for (const Case& c : cases) {
        ASSERT_EQ(mixer.setParameter(kMixerParamPan, kUnitScopeInput, 7, c.pan), kUnitOK);
        uint32_t flags;
        ASSERT_EQ(pull(flags), kUnitOK);
        EXPECT_NEAR(out.left[5], c.left, 1e-6) << "pan " << c.pan;
        EXPECT_NEAR(out.right[5], c.right, 1e-6) << "pan " << c.pan;
    }
}

TEST_F(MixerFixture, BusesAreSummedWithTheirVolumes) {
    connect(mixer, 0, &a);
    // The first and the last bus, so the sum has to run over all 64. With b at half volume it is 1
    // + 0.5 * 0.5 = 1.25.
    connect(mixer, 63, &b);
    mixer.setParameter(kMixerParamVolume, kUnitScopeInput, 63, 0.5f);
    uint32_t flags;
    pull(flags);
    EXPECT_FLOAT_EQ(out.left[0], 1.25f);
    EXPECT_EQ(flags & kRenderOutputIsSilence, 0u);
}

TEST_F(MixerFixture, WithNothingConnectedTheOutputIsSilent) {
    uint32_t flags;
    // Filled with 9 first, so the zero found later was written by the mixer.
    out.left.assign(16, 9.f);
    pull(flags);
    EXPECT_NE(flags & kRenderOutputIsSilence, 0u);
    EXPECT_EQ(out.left[0], 0.f);
}

TEST_F(MixerFixture, AConnectionAppliesAtTheNextPull) {
    connect(mixer, 0, &a);
    // a's notification connects b while the mixer is pulling a.
    struct Ctx {
        StereoMixerUnit* mixer;
        ConstantUnit* b;
        bool done = false;
    } ctx{&mixer, &b};
    auto hook = [](void* refCon, uint32_t& flags, const UnitTimeStamp&, uint32_t, uint32_t,
                   UnitBufferList&) -> UnitStatus {
        auto* c = static_cast<Ctx*>(refCon);
        // Links b once; without the guard each later pull would make the connection again.
        if ((flags & kRenderPreRender) && !c->done) {
            c->done = true;
            const UnitConnection link{c->b->handle(), 0, 1};
            c->mixer->setProperty(kUnitPropMakeConnection, kUnitScopeInput, 1, &link, sizeof link);
        }
        return kUnitOK;
    };
    a.addRenderNotify(hook, &ctx);
    uint32_t flags;
    pull(flags);
    EXPECT_FLOAT_EQ(out.left[0], 1.f); // b not yet heard
    // The mixer did not pull b at all in that round, so b was not merely left out of the sum.
    EXPECT_EQ(b.renders, 0);
    pull(flags);
    EXPECT_FLOAT_EQ(out.left[0], 1.5f);
    // The context lives in this test's frame while the unit belongs to the fixture, so the hook
    // goes before the frame does.
    a.removeRenderNotify(hook, &ctx);
}

TEST_F(MixerFixture, InputsAndNotificationsChangedOnAnotherThreadMeetWholeRenders) {
    // One thread pulls the mixer while this one links and unlinks its buses
    // and its notification: every pull hears a whole set of inputs.
    std::atomic<bool> done{false};
    std::atomic<int> pulls{0};
    // Filled by the renderer alone and read after the join, so it needs no lock.
    std::vector<float> heard;
    std::thread renderer([&] {
        while (!done) {
            uint32_t flags;
            if (pull(flags) == kUnitOK) heard.push_back(out.left[0]);
            ++pulls;
        }
    });
    auto notify = [](void*, uint32_t&, const UnitTimeStamp&, uint32_t, uint32_t,
                     UnitBufferList&) -> UnitStatus { return kUnitOK; };
    while (pulls == 0) std::this_thread::yield();
    // Starts once the renderer has pulled, so the changes overlap real renders. Bus 0 is linked on
    // even rounds and bus 1 on rounds not divisible by 3, which gives all four combinations within
    // six rounds: a, b, both, none for i = 0 to 3.
    for (int i = 0; i < 2000; ++i) {
        connect(mixer, 0, i % 2 ? nullptr : &a);
        connect(mixer, 1, i % 3 ? &b : nullptr);
        // Round 0 removes a notification that was never added, which must do no harm.
        if (i % 2) mixer.addRenderNotify(notify, nullptr);
        else mixer.removeRenderNotify(notify, nullptr);
    }
    done = true;
    renderer.join();
    ASSERT_FALSE(heard.empty());
    // The sums of whole sets of inputs are 0, 0.5, 1 and 1.5; any other value would mean a pull
    // mixed from a half-made change.
    for (float v : heard)
        EXPECT_TRUE(v == 0.f || v == 0.5f || v == 1.f || v == 1.5f) << v;
}

TEST_F(MixerFixture, ADisconnectFromInsideANotificationIsSafe) {
    // Each source unlinks itself from the mixer while it renders; the pull
    // goes on over the inputs it started with.
    auto* source = new ConstantUnit(0.25f, 0.25f);
    // Made with new so that it can be destroyed in mid-test, while the mixer lives on.
    source->initialize();
    connect(mixer, 2, source);
    connect(mixer, 3, &a);
    struct Ctx {
        StereoMixerUnit* mixer;
    } ctx{&mixer};
    auto unlink = [](void* refCon, uint32_t& flags, const UnitTimeStamp&, uint32_t, uint32_t,
                     UnitBufferList&) -> UnitStatus {
        if (flags & kRenderPostRender) {
            auto* c = static_cast<Ctx*>(refCon);
            // Unlinks the other bus as well as its own, so the pull in progress loses both links
            // at once.
            for (uint32_t bus : {2u, 3u}) {
                const UnitConnection none{0, 0, bus};
                c->mixer->setProperty(kUnitPropMakeConnection, kUnitScopeInput, bus, &none,
                                      sizeof none);
            }
        }
        return kUnitOK;
    };
    source->addRenderNotify(unlink, &ctx);
    uint32_t flags;
    ASSERT_EQ(pull(flags), kUnitOK);
    // 0.25 from the source plus 1 from a.
    EXPECT_FLOAT_EQ(out.left[0], 1.25f); // both heard in the pull they were unlinked in
    delete source;                      // nothing refers to it any more
    // Would reach the deleted source if the mixer still kept it on bus 2.
    pull(flags);
    EXPECT_NE(flags & kRenderOutputIsSilence, 0u);
}

TEST_F(MixerFixture, MonoBusesFeedBothSidesAndUnusableFormatsAreRefused) {
    StreamFormat mono = makePCMStreamFormat(44100, 1, 32, true, false);
    mixer.uninitialize();
    ASSERT_EQ(mixer.setProperty(kUnitPropStreamFormat, kUnitScopeInput, 4, &mono, sizeof mono),
              kUnitOK);
    StreamFormat ints = makePCMStreamFormat(44100, 2, 16, false, true);
    EXPECT_EQ(mixer.setProperty(kUnitPropStreamFormat, kUnitScopeInput, 5, &ints, sizeof ints),
              kUnitErrFormatNotSupported);
    StreamFormat back;
    uint32_t size = sizeof back;
    mixer.getProperty(kUnitPropStreamFormat, kUnitScopeInput, 5, &back, size);
    // A refused format must leave the bus as it was, here still at the default.
    EXPECT_EQ(back, StreamFormat{}); // the old format stays
    mixer.initialize();
    ConstantUnit monoSource(0.5f);
    // The source gives the same mono format that bus 4 was set to take.
    monoSource.setProperty(kUnitPropStreamFormat, kUnitScopeOutput, 0, &mono, sizeof mono);
    monoSource.initialize();
    connect(mixer, 4, &monoSource);
    mixer.setParameter(kMixerParamPan, kUnitScopeInput, 4, 0.25f);
    uint32_t flags;
    pull(flags);
    // The one channel goes to both sides and is then panned: at 0.25 left keeps 0.5 and right gets
    // 0.5 * 2 * 0.25 = 0.25.
    EXPECT_FLOAT_EQ(out.left[0], 0.5f);
    EXPECT_FLOAT_EQ(out.right[0], 0.25f);
}

// --- the registry ---

std::unique_ptr<UnitBase> makeConstant() {
    return std::make_unique<ConstantUnit>();
}

TEST(UnitRegistry, TheEnginesOwnUnitsAreThere) {
    for (const UnitDescription& d : {stereoMixerDescription(), spatialMixerDescription()}) {
        auto unit = openUnit(d);
        ASSERT_TRUE(unit);
        // Either description has to open the same class.
        EXPECT_NE(dynamic_cast<StereoMixerUnit*>(unit.get()), nullptr);
    }
}

TEST(UnitRegistry, FindsWithWildcardsAndMasks) {
    // The flags 6 are bits 2 and 4, so the rows below can ask for one that is set (2) and one that
    // is not (1). The type is used by this test alone, which keeps entries of other tests out of
    // the search.
    const UnitDescription d{unitCode("tsta"), unitCode("one "), unitCode("Test"), 6, 0};
    const ComponentId id = registerUnit(d, makeConstant);
    ASSERT_NE(id, 0u);
    struct Case {
        UnitDescription query;
        bool found;
    };
    const Case cases[] = {
        {{unitCode("tsta"), 0, 0, 0, 0}, true},
        {{unitCode("tsta"), unitCode("one "), unitCode("Test"), 0, 0}, true},
        {{unitCode("tsta"), unitCode("two "), 0, 0, 0}, false},
        {{unitCode("tsta"), 0, 0, 2, 2}, true},  // flag 2 set
        {{unitCode("tsta"), 0, 0, 1, 1}, false}, // flag 1 not set
        {{unitCode("tsta"), 0, 0, 1, 0}, true},  // unmasked flags do not count
    };
    for (const Case& c : cases)
        EXPECT_EQ(findNextUnit(0, c.query) == id, c.found)
            << "subtype " << c.query.subType << " flags " << c.query.flags;
    // Continuing after the sole match ends the walk.
    EXPECT_EQ(findNextUnit(id, {unitCode("tsta"), 0, 0, 0, 0}), 0u);
    unregisterUnit(id);
    EXPECT_EQ(findNextUnit(0, {unitCode("tsta"), 0, 0, 0, 0}), 0u);
    EXPECT_EQ(registerUnit(d, nullptr), 0u);
}

TEST(UnitRegistry, UnregisteringMatchesTakesEveryOne) {
    const UnitDescription d{unitCode("tstb"), unitCode("one "), unitCode("Test"), 0, 0};
    registerUnit(d, makeConstant);
    registerUnit(d, makeConstant);
    // Differs in subtype only, so it must survive the removal of the other two.
    registerUnit({unitCode("tstb"), unitCode("two "), unitCode("Test"), 0, 0}, makeConstant);
    EXPECT_EQ(unregisterMatchingUnits(d), 2u);
    EXPECT_EQ(countUnits({unitCode("tstb"), 0, 0, 0, 0}), 1u);
    // The subtype is left open here, which clears the survivor out of the shared table.
    unregisterMatchingUnits({unitCode("tstb"), 0, 0, 0, 0});
}

TEST(UnitRegistry, TheDefaultIsFoundByTypeAlone) {
    const ComponentId first =
        registerUnit({unitCode("tstc"), unitCode("aaaa"), unitCode("Test"), 0, 0}, makeConstant);
    const ComponentId second =
        registerUnit({unitCode("tstc"), unitCode("bbbb"), unitCode("Best"), 0, 0}, makeConstant);
    const UnitDescription byType{unitCode("tstc"), 0, 0, 0, 0};
    // With no default set, the order of registration decides.
    EXPECT_EQ(findNextUnit(0, byType), first);
    ASSERT_EQ(setDefaultUnit(second, kDefaultComponentAnything), kUnitOK);
    EXPECT_EQ(findNextUnit(0, byType), second);
    // The walk goes on from the default to the rest and leaves nothing out: second, then first.
    EXPECT_EQ(findNextUnit(second, byType), first);
    // A search naming another subtype does not get the default.
    EXPECT_EQ(findNextUnit(0, {unitCode("tstc"), unitCode("aaaa"), 0, 0, 0}), first);
    // An id that was never given out is refused.
    EXPECT_EQ(setDefaultUnit(999999, 7), kUnitNoObject);
    unregisterMatchingUnits(byType);
}

} // namespace
} // namespace plat
