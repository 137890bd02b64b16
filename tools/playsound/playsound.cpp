// playsound [--pan P1,P2,...] [--loop] [--seconds S] [--archive A.qvk --id N]... FILE...
//
// Plays every file (WAV, AIFF, MP3, whatever else the sound-file readers
// take, and the program's sound containers) at once through players of the
// plain pool, mixed by one root on the run's output device (DAUBERY_AUDIO:
// "sdl", "null" or "wav:<folder>"). --archive with --id plays the sound
// resource ('tWAV') of that id from a resource archive.
// --pan gives each file its pan from -1 (left) to 1 (right), in order;
// --loop plays them over and over until --seconds have passed or Ctrl-C.

#include "archive/resArchive.h"
#include "archive/resStore.h"
#include "audio/players/QVPlayerGraphs.h"
#include "audio/waveObjProvider.h"
#include "framework/memory/memory.h"
#include "audio/engine/TimeManagerUnit.h"
#include "framework/events/wkxTask.h"
#include "framework/events/wkxToolbox.h"
#include "frameworks/extrabase/CAAutoRemovableObject.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioOutputHub.h"
#include "platform/audiounit/DefaultOutputUnit.h"
#include "platform/core/runloop/Clock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

// Plays a list of sounds together: the arguments become file paths, each path gets a pooled
// player, and a polling loop keeps the process alive until the players finish, the time is up or
// Ctrl-C sets this flag. Archive sounds are first copied to temporary files, so that the players
// are given nothing but paths. The output hub is installed as the default device before the
// players are fetched, and the end takes things down in turn: players, pools, tasks, hub, then the
// temporary files.
std::atomic<bool> gInterrupted{false};

int usage() {
    std::fprintf(stderr,
                 "usage: playsound [--pan P1,P2,...] [--loop] [--seconds S] [--archive A.qvk --id N]... "
                 "FILE...\n"
                 "  pans run from -1 (left) to 1 (right), one per file in order\n");
    return 2;
}

// Text that is no number reads as 0, the centre, because strtof's end pointer is not asked for:
// "-1,,1" gives -1, 0 and 1. An empty list gives no pans.
std::vector<float> parsePans(const std::string& list) {
    std::vector<float> pans;
    std::stringstream in(list);
    std::string item;
    while (std::getline(in, item, ',')) pans.push_back(std::strtof(item.c_str(), nullptr));
    return pans;
}

// The container of sound resource `id` of an archive file, written to a
// file of its own for the players' file input; empty on failure.
std::string extractSound(const std::string& archive, long id) {
    std::ifstream in(archive, std::ios::binary);
    if (!in) return {};
    auto bytes = std::make_shared<std::vector<uint8_t>>(std::istreambuf_iterator<char>(in),
                                                        std::istreambuf_iterator<char>());
    resArchive a = resOpenStore(std::make_unique<resMemoryStore>(bytes), true);
    if (!a) return {};
    std::string path;
    resObject r = resFind(resFourCC("tWAV"), uint16_t(id), a);
    if (resIsValid(r))
        if (memObject* h = resLoad(r, false)) {
            // The process id in the name keeps two runs at the same time from writing to one file.
            path = (std::filesystem::temp_directory_path() /
                    ("playsound-" + std::to_string(::getpid()) + "-" + std::to_string(id) + ".qwv"))
                       .string();
            std::ofstream(path, std::ios::binary)
                .write(static_cast<const char*>(memDerefHandle(h)), std::streamsize(memGetHandleSize(h)));
            resReleaseData(r, false);
        }
    // Reached whether or not the sound was found, so the archive is closed either way and a
    // missing sound leaves the path empty.
    resCloseArchive(a, false, true);
    return path;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> files, extracted;
    std::vector<float> pans;
    bool loop = false;
    double seconds = -1;
    std::string archive;
    for (int i = 1; i < argc; ++i) {
        // The order of the arguments counts: --id looks in the latest --archive before it, so one
        // archive can serve several ids. An --id with no archive yet, or an option whose value is
        // missing, falls through to the test for a leading dash and ends in the usage text.
        const std::string arg = argv[i];
        if (arg == "--pan" && i + 1 < argc) pans = parsePans(argv[++i]);
        else if (arg == "--archive" && i + 1 < argc) archive = argv[++i];
        else if (arg == "--id" && i + 1 < argc && !archive.empty()) {
            const long id = std::strtol(argv[++i], nullptr, 10);
            const std::string path = extractSound(archive, id);
            if (path.empty()) {
                std::fprintf(stderr, "playsound: no sound %ld in %s\n", id, archive.c_str());
                return 1;
            }
            files.push_back(path);
            extracted.push_back(path);
        }
        else if (arg == "--loop") loop = true;
        else if (arg == "--seconds" && i + 1 < argc) seconds = std::strtod(argv[++i], nullptr);
        else if (!arg.empty() && arg[0] == '-') return usage();
        else files.push_back(arg);
    }
    if (files.empty()) return usage();
    std::signal(SIGINT, [](int) { gInterrupted = true; });
    waveObjRegisterFileReader();

    plat::SteadyClock clock;
    std::unique_ptr<plat::AudioDevice> device = plat::chooseAudioDevice(clock);
    if (!device) {
        std::fprintf(stderr, "playsound: no output device\n");
        return 1;
    }
    auto hub = std::make_unique<plat::AudioOutputHub>(*device);
    plat::setDefaultOutputDevice(hub.get());
    wkxEnableTasks(true);
    CAAutoRemovableObject::Initialize(CAAutoRemovableObject::kDefaultDeleteInterval);

    std::vector<QVSoundPlayer*> players;
    for (size_t i = 0; i < files.size(); ++i) {
        QVSoundPlayer* player = QVPlayerFactory::GetPlayer(0, 0);
        if (!player) {
            std::fprintf(stderr, "playsound: no player for %s\n", files[i].c_str());
            continue;
        }
        try {
            player->SetInputProperty(AUFilePathProperty(files[i]));
            player->SetBufferEnabled(true);
            player->Open();
            player->Initialize();
            // Pans of -1, 0 and 1 become 0, 0.5 and 1 for the player, and a 3 is held at 1. The
            // index is the file's, not the player's, so a file that fails does not shift the pans
            // of those after it.
            if (i < pans.size()) player->SetPan(std::clamp((pans[i] + 1.f) / 2.f, 0.f, 1.f));
            if (loop) {
                player->SetLoopStartTime(0);
                player->SetLoopEndTime(player->GetEndTime());
                player->SetLoopCount(kTimeManagerEndless);
                player->SetLooped(true);
            }
            player->Start();
            players.push_back(player);
            // End times count 44100 to the second, so 22050 prints as 0.50 s.
            std::printf("playing %s (%.2f s)\n", files[i].c_str(), player->GetEndTime() / 44100.0);
        } catch (const CAException& e) {
            std::fprintf(stderr, "playsound: cannot play %s (status %d)\n", files[i].c_str(),
                         int(e.status()));
            QVPlayerFactory::ReleasePlayer(player);
        }
    }

    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // The tasks enabled above get their turns here, roughly every 20 ms while the loop runs.
        wkxRunTasks(wkxMilliseconds(), false);
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // A requested start counts as playing, or the loop could end before a player has begun to
        // run. With no players at all the first pass ends it.
        bool playing = false;
        for (QVSoundPlayer* p : players)
            playing = playing || p->IsStartRequested() || p->IsRunning();
        // A negative limit, the default, never ends the loop, while --seconds 0 ends it on the
        // first pass.
        if (gInterrupted || !playing || (seconds >= 0 && elapsed >= seconds)) break;
    }
    // Every player is stopped first, so that the single wait below covers all the fade-outs.
    for (QVSoundPlayer* p : players) {
        p->Stop();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the fade-outs
    for (QVSoundPlayer* p : players)
        QVPlayerFactory::ReleasePlayer(p);
    QVPlayerFactory::DestroyPools();
    CAAutoRemovableObject::Terminate();
    wkxShutdownTasks();
    // Cleared before the hub goes, so that the default does not point at a destroyed object.
    plat::setDefaultOutputDevice(nullptr);
    hub.reset();
    for (const std::string& path : extracted)
        std::filesystem::remove(path);
    return 0;
}
