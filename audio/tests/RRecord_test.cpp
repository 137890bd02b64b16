// The recorder over the wave-in interface and the headless microphone on a
// virtual clock (the test runs the device's I/O cycles itself), and over a
// fake format query for the fall-back ladder.

#include "audio/RRecord.h"

#include "audio/VoiceInputMonitor.h"
#include "audio/engine/AUDeviceMonitors.h"
#include "audio/tests/TestDeviceBackend.h"
#include "framework/global/NeighbourServices.h"
#include "framework/memory/memory.h"
#include "framework/text/tString.h"
#include "platform/audio/headless_capture.h"
#include "platform/core/runloop/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Pictorion;
using namespace std::chrono_literals;

struct Alerts : RAlertService {
    struct Shown {
        std::string text;
        int16_t kind;
    };
    int16_t RunAlert(const tString& text, int16_t kind, int32_t, const tString*, int16_t, int16_t) override {
        shown.push_back({text.cString() ? text.cString() : "", kind});
        return 1;
    }
    std::vector<Shown> shown;
};

class Recording : public ::testing::Test {
  protected:
    void SetUp() override {
        QVWaveInDevice::SetCyclesByHand(true);
        SHCSetDeviceBackend(&backend);
        audioStartDeviceMonitors();
        previous = SetAlertService(&alerts);
        recordingFinished = 0;
    }
    void TearDown() override {
        RRecord::SetFormatQuery(nullptr);
        SetAlertService(previous);
        audioSetCaptureDevice(nullptr);
        SHCSetDeviceBackend(nullptr);
        audioStartDeviceMonitors();
        QVWaveInDevice::SetCyclesByHand(false);
        memSetHeapFunctions(nullptr, nullptr);
    }
    void microphone(double toneHz = 1000) {
        audioSetCaptureDevice(std::make_unique<plat::HeadlessCaptureDevice>(clock, toneHz));
    }
    void play(std::chrono::microseconds span) {
        clock.advance(span);
        QVWaveInDevice::Get().RunDueCycles();
    }
    // A device that takes only this format.
    static void takesOnly(uint32_t rate, uint16_t bits, std::vector<waveFormatRecord>* asked = nullptr) {
        RRecord::SetFormatQuery([=](const waveFormatRecord& f) -> int32_t {
            if (asked) asked->push_back(f);
            return f.samplesPerSec == rate && f.bitsPerSample == bits ? 0 : WAVERR_BADFORMAT;
        });
    }
    // SetFormat of a second of mono on a device that takes just that format.
    static int32_t formatFor(RRecord& recorder, int32_t rate, int16_t bits) {
        takesOnly(uint32_t(rate), uint16_t(bits));
        return recorder.SetFormat(1, &rate, &bits, 1);
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> t;
        for (const auto& s : alerts.shown)
            t.push_back(s.text);
        return t;
    }

    TestDeviceBackend backend;
    plat::VirtualClock clock;
    Alerts alerts;
    RAlertService* previous = nullptr;
};

// Each step of the ladder is tried only until the device takes one; the
// rate and bits used come back to the caller, the channels stay.
TEST_F(Recording, TheFormatFallsBackToOneTheMicrophoneTakes) {
    const struct {
        uint32_t takesRate;
        uint16_t takesBits;
        int32_t askRate;
        int16_t askBits;
        int32_t gotRate;
        int16_t gotBits;
    } cases[] = {
        {44100, 16, 44100, 16, 44100, 16}, // as asked
        {11127, 16, 11025, 16, 11127, 16}, // only when 11025 was asked
        {22050, 16, 44100, 16, 22050, 16},
        {22254, 16, 22050, 16, 22254, 16},
        {22050, 8, 44100, 16, 22050, 8},
        {22254, 8, 22050, 16, 22254, 8},
        {44100, 16, 48000, 16, 44100, 16}, // the last step
        {11025, 16, 48000, 8, 11025, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.askRate) + "/" + std::to_string(c.askBits) + " on a device of " +
                     std::to_string(c.takesRate) + "/" + std::to_string(c.takesBits));
        takesOnly(c.takesRate, c.takesBits);
        RRecord recorder;
        int32_t rate = c.askRate;
        int16_t bits = c.askBits;
        ASSERT_EQ(recorder.SetFormat(2, &rate, &bits, 2), 0);
        EXPECT_EQ(rate, c.gotRate);
        EXPECT_EQ(bits, c.gotBits);
        EXPECT_EQ(recorder.Format().channels, 2);
        EXPECT_EQ(recorder.Format().blockAlign, 2 * c.gotBits / 8);
        EXPECT_EQ(recorder.Format().avgBytesPerSec, uint32_t(c.gotRate) * 2 * c.gotBits / 8);
        EXPECT_EQ(recorder.TotalBytes(), uint32_t(2 * 2 * c.gotRate * c.gotBits / 8));
    }
    EXPECT_TRUE(alerts.shown.empty());
}

// A microphone that takes nothing: every step is asked once, in order, the
// child is told, and the last query's code comes back with nothing changed.
TEST_F(Recording, NoFormatTakenTellsTheMicrophoneIsGone) {
    std::vector<waveFormatRecord> asked;
    takesOnly(0, 0, &asked);
    RRecord recorder;
    int32_t rate = 11025;
    int16_t bits = 16;
    EXPECT_EQ(recorder.SetFormat(5, &rate, &bits, 1), WAVERR_BADFORMAT);
    EXPECT_EQ(rate, 11025);
    EXPECT_EQ(recorder.TotalBytes(), 0u);
    std::vector<std::pair<uint32_t, uint16_t>> steps;
    for (const auto& f : asked)
        steps.emplace_back(f.samplesPerSec, f.bitsPerSample);
    const std::vector<std::pair<uint32_t, uint16_t>> ladder = {
        {11025, 16}, {11025, 16}, {11127, 16}, {22050, 16}, {22050, 8}, {44100, 16}};
    EXPECT_EQ(steps, ladder);
    ASSERT_EQ(alerts.shown.size(), 1u);
    EXPECT_EQ(alerts.shown[0].kind, 4);

    // Through the wave-in: without a microphone the query's own code.
    RRecord::SetFormatQuery(nullptr);
    backend.input = plat::DeviceState::missing;
    audioStartDeviceMonitors();
    RRecord unplugged;
    EXPECT_EQ(unplugged.SetFormat(5, &rate, &bits, 1), MMSYSERR_NODRIVER);
    EXPECT_EQ(alerts.shown.size(), 2u);
}

// 1024-byte buffers and the rest, all queued; an odd byte count records
// one more. The callback counts them back, and the last ends the take.
TEST_F(Recording, TheTakeIsCutIntoSmallBuffers) {
    {
        RRecord odd;
        ASSERT_EQ(formatFor(odd, 1251, 8), 0);
        EXPECT_EQ(odd.TotalBytes(), 1252u);
    }
    microphone();
    RRecord recorder;
    ASSERT_EQ(formatFor(recorder, 1250, 16), 0);
    ASSERT_EQ(recorder.TotalBytes(), 2500u);
    ASSERT_EQ(recorder.Record(), 0);
    EXPECT_EQ(recorder.BufferCount(), 3);
    EXPECT_EQ(buffersOutstanding.load(), 3);
    EXPECT_EQ(recordingActive.load(), 1);
    std::vector<uint32_t> lengths;
    for (const WAVEHDR* h : recorder.Headers())
        lengths.push_back(h->bufferLength);
    EXPECT_EQ(lengths, (std::vector<uint32_t>{1024, 1024, 452}));
    EXPECT_TRUE(recorder.recording());

    play(900ms); // two buffers of 512 frames at 1250 Hz
    EXPECT_EQ(buffersOutstanding.load(), 1);
    EXPECT_EQ(recordingFinished.load(), 0);
    EXPECT_GT(RRecord::Level(), 12000) << "the tone at half level";
    EXPECT_LE(RRecord::Level(), 16384 + 100);
    play(1600ms);
    EXPECT_EQ(recordingFinished.load(), 1);
    EXPECT_EQ(recordingActive.load(), 0);
    EXPECT_EQ(buffersOutstanding.load(), 0);
    EXPECT_EQ(RRecord::Level(), 0) << "the meter falls at the end";
    memObject* take = recorder.TakeRecording();
    ASSERT_NE(take, nullptr);
    EXPECT_EQ(recorder.RecordedBytes(), 2500u);
    EXPECT_EQ(memGetHandleSize(take), 2500u);
    EXPECT_TRUE(recorder.Headers().empty());
    EXPECT_TRUE(alerts.shown.empty()) << texts().front();
}

// A stop part way: completed buffers are kept whatever they hold, the one
// being filled is kept whole when it holds sound, untouched ones go.
TEST_F(Recording, AStopKeepsWhatWasHeard) {
    const struct {
        const char* what;
        std::vector<std::pair<char, uint32_t>> fed; // byte value, count
        uint32_t kept;
    } cases[] = {
        {"one buffer and a half of sound", {{7, 1536}}, 2048},
        {"a silent buffer completed", {{0, 1024}}, 1024},
        {"silence half way into the second", {{0, 1536}}, 1024},
        {"sound, then silence half way", {{5, 1024}, {0, 512}}, 1024},
        {"nothing heard", {}, 0},
    };
    microphone();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RRecord recorder;
        ASSERT_EQ(formatFor(recorder, 1250, 16), 0);
        ASSERT_EQ(recorder.Record(), 0);
        std::vector<uint8_t> heard;
        for (const auto& [value, count] : c.fed)
            heard.insert(heard.end(), count, uint8_t(value));
        QVWaveInDevice::Get().IOProc(heard.data(), uint32_t(heard.size()));
        memObject* take = recorder.TakeRecording();
        EXPECT_EQ(recordingFinished.load(), 1) << "the stop hands every buffer back";
        recordingFinished = 0;
        EXPECT_EQ(recorder.RecordedBytes(), c.kept);
        if (c.kept == 0) {
            EXPECT_EQ(take, nullptr);
            continue;
        }
        ASSERT_NE(take, nullptr);
        const auto* bytes = static_cast<const uint8_t*>(memDerefHandle(take));
        heard.resize(c.kept, 0); // the device zero-filled the rest
        EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + c.kept), heard);
    }
}

// Every failure of the wave-in or of memory is told with its message and
// gives 1.
TEST_F(Recording, FailuresAreTold) {
    static uint32_t refusedSize = 0;
    const auto refusing = [](size_t size) -> void* { return size == refusedSize ? nullptr : std::malloc(size); };
    const struct {
        const char* message;
        std::function<int32_t(RRecord&)> act;
    } cases[] = {
        {"waveInOpen FAILED in OpenRecordPrepare()",
         [this](RRecord& r) {
             backend.input = plat::DeviceState::missing;
             audioStartDeviceMonitors();
             return r.Record();
         }},
        {"NULL == mWaveIn in Start()", [](RRecord& r) { return r.StartRecord(); }},
        {"waveInAddBuffer FAILED in AddBuffer()",
         [](RRecord& r) {
             WAVEHDR h;
             return r.AddBuffer(&h);
         }},
        {"memAllocHandle FAILED for WAVEHDR in GetBuffer()",
         [&](RRecord& r) {
             refusedSize = sizeof(WAVEHDR);
             memSetHeapFunctions(refusing, nullptr);
             const int32_t e = r.GetBuffer(1000);
             memSetHeapFunctions(nullptr, nullptr);
             return e;
         }},
        {"memAllocHandle FAILED for data in GetBuffer()",
         [&](RRecord& r) {
             refusedSize = 1000;
             memSetHeapFunctions(refusing, nullptr);
             const int32_t e = r.GetBuffer(1000);
             memSetHeapFunctions(nullptr, nullptr);
             return e;
         }},
        {"waveInClose FAILED in Close()",
         [](RRecord& r) {
             EXPECT_EQ(r.Record(), 0);
             const int32_t e = r.Close();
             EXPECT_EQ(r.Close(), 0) << "the handle was cleared";
             waveInReset(&QVWaveInDevice::Get());
             waveInClose(&QVWaveInDevice::Get());
             return e;
         }},
        {"waveInUnPrepareHeader FAILED in Unprepare()",
         [](RRecord& r) {
             EXPECT_EQ(r.Record(), 0);
             return r.Unprepare(r.Headers().front());
         }},
    };
    microphone();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        backend.input = plat::DeviceState::ready;
        audioStartDeviceMonitors();
        alerts.shown.clear();
        RRecord recorder;
        ASSERT_EQ(formatFor(recorder, 1250, 16), 0);
        EXPECT_EQ(c.act(recorder), 1);
        ASSERT_FALSE(alerts.shown.empty());
        EXPECT_EQ(alerts.shown.front().text, c.message);
        EXPECT_EQ(alerts.shown.front().kind, 4);
    }
}

} // namespace
