// End-to-end driver of the program's sound, under its own Xvfb, with
// "Loginless" set and every sound written by the WAV-file sink
// (DAUBERY_AUDIO=wav:<folder>):
//
//   e2e_hubsounds_driver <bundle> <screenshot folder> <archive tool>
//
// 1. The program starts on the easel; a stroke across the white canvas
//    changes the picture. (The easel's opening sounds are asked for while
//    the screen switch holds the stage's sounds off, so none plays.)
// 2. A click on the New button plays the easel's button click (1005) and
//    asks whether to save the picture (hubsounds_question.png); "Don't
//    Save", clicked, plays the alert button's click and gives a new white
//    canvas (hubsounds_new.png).
// 3. The driver waits until the sink's file holds each of those sounds:
//    the normalized cross-correlation of each with the mix, at its best
//    offset, is at least 0.9. The sounds are decoded headless from the
//    bundle: the easel's 'tWAV' resource, taken out with the archive tool,
//    and the skin's ButtonSound.aiff.
// 4. Ctrl+Q quits; the sink holds one file, stream-1.wav, the one stream
//    of the output hub that every sound went through, and each sound is in
//    it.
// Every child it starts is ended before it returns.

// The program's own headers come before X's, whose macros (Status) they
// would meet otherwise.
#include "audio/SoundContainer.h"
#include "platform/audio/Resampler.h"
#include "platform/audio/SoundFile.h"
#include "platform/core/PropertyList.h"
#include "platform/display/png_frame.h"

#include "app/tests/e2e_program.h"
#include "paintzone/tests/e2e/e2e_easel_support.h"
#include "platform/display/tests/e2e_screenshot.h"

#include <sys/inotify.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace e2e;
using namespace e2e::easel;
namespace fs = std::filesystem;

constexpr int kRate = 44100;
constexpr double kFound = 0.9;
// The New button (56 x 56 at (8, 538)) and the easel's button click.
constexpr int kNewX = 36, kNewY = 566;
constexpr int kEaselClick = 1005;

// A sound to find: mono at the hub's rate, its silent ends cut off.
struct Sound {
    std::string name;
    std::vector<float> samples;
};

std::vector<float> trimmed(std::vector<float> samples) {
    auto loud = [](float s) { return std::abs(s) > 1e-3f; };
    const auto first = std::find_if(samples.begin(), samples.end(), loud);
    const auto last = std::find_if(samples.rbegin(), samples.rend(), loud).base();
    return first < last ? std::vector<float>(first, last) : std::vector<float>{};
}

// Interleaved frames to mono: the channels' mean.
std::vector<float> mono(const std::vector<float>& frames, int channels) {
    std::vector<float> out(frames.size() / size_t(channels));
    for (size_t i = 0; i < out.size(); ++i) {
        float sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += frames[i * size_t(channels) + size_t(c)];
        out[i] = sum / float(channels);
    }
    return out;
}

// A 'tWAV' resource of the archive, taken out with the archive tool and
// decoded as the sound layer decodes it, at the hub's rate.
bool containerSound(const std::string& tool, const fs::path& archive, int id,
                    const fs::path& scratch, Sound& out) {
    const fs::path record = scratch / ("sound-" + std::to_string(id) + ".twav");
    Child extract;
    if (!spawn(extract, {tool, "extract", archive.string(), "tWAV", std::to_string(id),
                         record.string()},
               {}, STDERR_FILENO))
        return false;
    const int status = waitForExit(extract, Clock::now() + std::chrono::seconds(10));
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    std::ifstream in(record, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    audiolayer::DecodedSound decoded;
    if (audiolayer::decodeSoundContainer(bytes, decoded) != 0 || decoded.samples.empty())
        return false;
    std::vector<float> floats;
    for (int16_t s : decoded.samples)
        floats.push_back(float(s) / 32768.0f);
    std::vector<float> resampled;
    if (plat::resample(mono(floats, decoded.channels), 1, decoded.rate, kRate, resampled) !=
        plat::kAudioOK)
        return false;
    out = {"sound " + std::to_string(id), trimmed(std::move(resampled))};
    return !out.samples.empty();
}

// A sound file (mono at the hub's rate after conversion); false when it
// cannot be read.
bool fileSound(const fs::path& path, std::vector<float>& out, int& rate) {
    std::unique_ptr<plat::SoundFile> file;
    if (plat::SoundFile::open(path, file) != plat::kAudioOK) return false;
    std::vector<float> frames;
    if (file->readFloat(frames) != plat::kAudioOK) return false;
    out = mono(frames, file->info().channels);
    rate = file->info().rate;
    return true;
}

bool buttonSound(const fs::path& bundle, Sound& out) {
    std::vector<float> samples, resampled;
    int rate = 0;
    if (!fileSound(bundle / "Contents/Resources/AlertBgImages/ButtonSound.aiff", samples, rate))
        return false;
    if (plat::resample(samples, 1, rate, kRate, resampled) != plat::kAudioOK) return false;
    out = {"the alert button's click", trimmed(std::move(resampled))};
    return !out.samples.empty();
}

// One frequency bin (X's headers take the plainer names).
using Bin = std::complex<double>;

// In place, length a power of two; the inverse is scaled by 1 / n.
void fft(std::vector<Bin>& a, bool inverse) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t length = 2; length <= n; length <<= 1) {
        const double angle = 2 * std::numbers::pi / double(length) * (inverse ? 1 : -1);
        const Bin step(std::cos(angle), std::sin(angle));
        for (size_t i = 0; i < n; i += length) {
            Bin w(1);
            for (size_t k = 0; k < length / 2; ++k, w *= step) {
                const Bin u = a[i + k], v = a[i + k + length / 2] * w;
                a[i + k] = u + v;
                a[i + k + length / 2] = u - v;
            }
        }
    }
    if (inverse)
        for (Bin& x : a)
            x /= double(n);
}

// The best normalized cross-correlation of the sound with the mix over
// every offset where it fits whole:
//   ncc(k) = sum r[i] m[k+i] / sqrt(sum r[i]^2 * sum m[k+i]^2)
double bestCorrelation(const std::vector<float>& mix, const std::vector<float>& sound,
                       size_t& at) {
    at = 0;
    if (sound.empty() || mix.size() < sound.size()) return 0;
    size_t n = 1;
    while (n < mix.size() + sound.size())
        n <<= 1;
    std::vector<Bin> m(n), r(n);
    std::copy(mix.begin(), mix.end(), m.begin());
    std::copy(sound.begin(), sound.end(), r.begin());
    fft(m, false);
    fft(r, false);
    for (size_t i = 0; i < n; ++i)
        m[i] *= std::conj(r[i]);
    fft(m, true);
    double soundEnergy = 0;
    for (float s : sound)
        soundEnergy += double(s) * s;
    std::vector<double> energy(mix.size() + 1); // prefix sums of m^2
    for (size_t i = 0; i < mix.size(); ++i)
        energy[i + 1] = energy[i] + double(mix[i]) * mix[i];
    double best = 0;
    for (size_t k = 0; k + sound.size() <= mix.size(); ++k) {
        const double window = energy[k + sound.size()] - energy[k];
        if (window <= 1e-9) continue;
        const double ncc = m[k].real() / std::sqrt(soundEnergy * window);
        if (ncc > best) {
            best = ncc;
            at = k;
        }
    }
    return best;
}

// Each sound's best correlation with the mix in the file, as a line of
// text in `report`; true when every one reaches kFound.
bool allFound(const fs::path& file, const std::vector<Sound>& sounds, std::string& report) {
    std::vector<float> mix;
    int rate = 0;
    report.clear();
    if (!fileSound(file, mix, rate) || rate != kRate) return report = "no mix to read", false;
    bool all = true;
    for (const Sound& s : sounds) {
        size_t at = 0;
        const double ncc = bestCorrelation(mix, s.samples, at);
        char line[160];
        std::snprintf(line, sizeof line, "%s: %.3f at %.3f s; ", s.name.c_str(), ncc,
                      double(at) / kRate);
        report += line;
        all = all && ncc >= kFound;
    }
    return all;
}

// Waits until the file in the sink's folder holds every sound, reading it
// again whenever the folder changes; false at the deadline.
bool awaitSounds(const fs::path& sink, const std::vector<Sound>& sounds, std::string& report,
                 Clock::time_point deadline) {
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch < 0) return report = "cannot watch the sink", false;
    inotify_add_watch(watch, sink.c_str(), IN_MODIFY | IN_CREATE | IN_CLOSE_WRITE);
    bool found = false;
    while (!(found = allFound(sink / "stream-1.wav", sounds, report))) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) break;
        pollfd p{watch, POLLIN, 0};
        if (poll(&p, 1, int(left.count())) <= 0) break;
        char events[4096];
        while (read(watch, events, sizeof events) > 0) {
        }
    }
    close(watch);
    return found;
}

// The program's environment, with the WAV-file sink in place of the null
// device.
std::vector<std::string> sinkEnvironment(const std::string& display, const fs::path& home,
                                         const fs::path& sink) {
    std::vector<std::string> environment = programEnvironment(display, home);
    for (std::string& variable : environment)
        if (variable.starts_with("DAUBERY_AUDIO=")) variable = "DAUBERY_AUDIO=wav:" + sink.string();
    return environment;
}

int hubSounds(Display* dpy, const std::string& displayName, const fs::path& bundle,
              const fs::path& shots, const std::string& tool, const fs::path& home) {
    fs::create_directories(shots);
    const fs::path sink = home / "sink";
    fs::create_directories(sink);

    std::vector<Sound> sounds(1);
    if (!containerSound(tool, bundle / "Contents/Resources/Easel.qvk", kEaselClick, home,
                        sounds[0]))
        return fail("the easel's click cannot be read from the bundle");
    Sound buttonClick;
    if (!buttonSound(bundle, buttonClick)) return fail("the alert button's click cannot be read");
    sounds.push_back(std::move(buttonClick));

    // 1. The easel, and a stroke across its canvas.
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    Child program;
    std::string log;
    if (!spawn(program, {(bundle / "Contents/MacOS/daubery").string()},
               sinkEnvironment(displayName, home, sink), STDERR_FILENO))
        return fail("cannot start the program");
    if (!readUntil(program.out, "start-up: the start\n", log, deadline))
        return fail("the program did not start", log);
    const Window window = waitForWindow(dpy, "Daubery", deadline);
    if (!window) return fail("no window was shown", log);
    Area canvas;
    if (!readCanvas(program, log, canvas, deadline)) return fail("the easel did not open", log);
    const int restX = canvas.left + canvas.width + 40, restY = canvas.top + canvas.height - 10;
    moveTo(dpy, window, restX, restY);
    const Pixels blank = settled(dpy, window, canvas, deadline);
    if (whiteCount(blank) != blank.size()) return fail("the canvas is not white at open", log);
    drag(dpy, window,
         {{canvas.x(0.2), canvas.y(0.5)}, {canvas.x(0.5), canvas.y(0.4)}, {canvas.x(0.8), canvas.y(0.5)}});
    moveTo(dpy, window, restX, restY);
    const Pixels stroke = settled(dpy, window, canvas, deadline);
    if (whiteCount(stroke) == stroke.size()) return fail("the stroke drew nothing", log);

    // 2. New, and "Don't Save".
    const size_t asked = log.size();
    moveTo(dpy, window, kNewX, kNewY);
    click(dpy);
    int x = 0, y = 0;
    std::string labels;
    if (!findAlertButton(program, log, "Don't Save", x, y, labels, deadline, asked))
        return fail("New did not ask about the changed picture (buttons: " + labels + ")", log);
    // The question drawn over the canvas, for a person to look at.
    Pixels asking = stroke;
    while (asking == stroke && Clock::now() < deadline)
        asking = settled(dpy, window, canvas, deadline);
    saveWindowPNG(dpy, window, (shots / "hubsounds_question.png").string());
    moveTo(dpy, window, x, y);
    click(dpy);
    moveTo(dpy, window, restX, restY);
    if (!awaitPicture(dpy, window, canvas, blank, deadline))
        return fail("\"Don't Save\" gave no new white canvas", log);
    saveWindowPNG(dpy, window, (shots / "hubsounds_new.png").string());

    // 3. Every sound in the mix.
    std::string report;
    if (!awaitSounds(sink, sounds, report, deadline))
        return fail("the mix does not hold every sound: " + report, log);

    // 4. Quit: one stream for the whole run.
    if (!quitAnswering(dpy, window, program, log, "Quit")) return 1;
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(sink))
        files.push_back(entry.path().filename().string());
    if (files != std::vector<std::string>{"stream-1.wav"})
        return fail("the sink holds " + std::to_string(files.size()) +
                        " files, not stream-1.wav alone",
                    log);
    if (!allFound(sink / "stream-1.wav", sounds, report))
        return fail("the finished mix lost a sound: " + report, log);
    std::printf("e2e: every sound played through one stream: %s\n", report.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return driverMain(argc, argv, "hubsounds", "<bundle> <screenshot folder> <archive tool>",
                      [](Display* dpy, const std::string& displayName, char** args,
                         const fs::path& home) {
                          return hubSounds(dpy, displayName, args[0], args[1], args[2], home);
                      });
}
