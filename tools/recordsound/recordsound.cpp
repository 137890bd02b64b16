// recordsound SECONDS
//
// Records SECONDS of the microphone (DAUBERY_AUDIO_IN: "sdl", "null",
// "wav:<file>", "tone:<hz>") through the program's recorder and plays the
// take back on the run's output device (DAUBERY_AUDIO). Without a
// microphone it says "MicrophoneDisconnected" (the alert the program
// shows) and ends with status 1.

#include "audio/RRecord.h"
#include "audio/RSound.h"
#include "audio/audioLayer.h"
#include "framework/events/wkxTask.h"
#include "framework/global/NeighbourServices.h"
#include "framework/memory/memPtr.h"
#include "framework/memory/memory.h"
#include "framework/text/tString.h"
#include "vdriver/sound/vdSoundImport.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

// Set by the SIGINT handler and polled by both waiting loops. It is not cleared again, so an
// interrupt during recording also cuts short the wait for playback.
std::atomic<bool> gInterrupted{false};

// The program's alerts, on the terminal.
struct TerminalAlerts : Pictorion::RAlertService {
    // Prints and returns at once instead of waiting for a click; a text without characters prints
    // as an empty message.
    int16_t RunAlert(const tString& text, int16_t, int32_t, const tString*, int16_t, int16_t) override {
        std::fprintf(stderr, "recordsound: %s\n", text.cString() ? text.cString() : "");
        return 1;
    }
};

} // namespace

int main(int argc, char** argv) {
    using namespace Pictorion;
    using namespace std::chrono_literals;
    // atoi gives 0 for text that is no number, so words, zero and negative values all end in the
    // usage line.
    if (argc != 2 || std::atoi(argv[1]) <= 0) {
        std::fprintf(stderr, "usage: recordsound SECONDS\n");
        return 2;
    }
    const int32_t seconds = std::atoi(argv[1]);
    std::signal(SIGINT, [](int) { gInterrupted = true; });
    // The service is registered by address, so the object has to live as long as main does.
    TerminalAlerts alerts;
    SetAlertService(&alerts);
    wkxEnableTasks(true);
    if (audioLayerStartup() != 0) std::fprintf(stderr, "recordsound: no output device, the take is not heard\n");

    // Both are passed by address to SetFormat. The code below uses the values as that call leaves
    // them, not these starting ones.
    int32_t rate = 22050;
    int16_t bits = 16;
    constexpr int16_t kChannels = 1;
    RRecord recorder;
    if (recorder.SetFormat(seconds, &rate, &bits, kChannels) != 0) {
        std::fprintf(stderr, "recordsound: MicrophoneDisconnected\n");
        audioLayerShutdown();
        return 1;
    }
    // Cleared before Record starts, since a flag set by the recorder and cleared afterwards would
    // leave the loop below waiting for ever.
    recordingFinished = 0;
    if (recorder.Record() != 0) {
        audioLayerShutdown();
        return 1;
    }
    std::printf("recording %d s at %d Hz, %d bits\n", int(seconds), int(rate), int(bits));
    std::fflush(stdout);
    while (!recordingFinished && !gInterrupted)
        std::this_thread::sleep_for(10ms);
    memObject* take = recorder.TakeRecording();
    const uint32_t bytes = recorder.RecordedBytes();
    std::printf("recorded %u bytes\n", unsigned(bytes));
    std::fflush(stdout);
    // Without a take there is nothing to import, and the status is 1.
    if (!take || bytes == 0) {
        audioLayerShutdown();
        return 1;
    }
    uint32_t size = 0;
    uint16_t code = 0;
    void* container = vdSoundImportSamples(memDerefHandle(take), bytes, bits, kChannels, uint32_t(rate),
                                           kvdImportConvert, &size, &code);
    // Turns to 0 only once Play has succeeded, so a failed import or a silent run ends with 1.
    int status = 1;
    if (container) {
        {
            // The inner block ends the life of sound before memFreePtr releases the memory it was
            // loaded from.
            RSound sound(0, 0, nullptr);
            sound.LoadFromMemory(container, size);
            sound.SetVolume(0x10000);
            if (sound.Play() == 0) {
                status = 0;
                // Five seconds of grace beyond the take: 3 s of sound is given up after 8 s, so a
                // stalled device cannot hang the tool. The steady clock ignores changes of the
                // system time.
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds + 5);
                while (sound.playing() && !gInterrupted && std::chrono::steady_clock::now() < until) {
                    // Tasks run from this loop, once per pass, while the sound plays.
                    wkxRunAllTasks();
                    std::this_thread::sleep_for(10ms);
                }
                std::printf("played\n");
            }
        }
        memFreePtr(container);
    }
    audioLayerShutdown();
    return status;
}
