// End-to-end driver of the program's sound, under its own Xvfb, with
// "Loginless" set and every sound written by the WAV-file sink
// (DAUBERY_AUDIO=wav:<folder>):
//
//   e2e_hubsounds_driver <bundle> <screenshot folder> <archive tool>
//
// 1. The program starts on the easel; a stroke across the white canvas
//    changes the picture. The five sounds the easel starts as it opens
//    (31500-31504) play together: its own hello and two sparkles, and from
//    the system archive, which holds the two the easel's lacks, the refusal
//    and the colour pick.
// 2. A click on the New button plays the easel's button click (1005) and
//    asks whether to save the picture (hubsounds_question.png); once the
//    click is in the mix, "Don't Save", clicked, plays the alert button's
//    click and gives a new white canvas (hubsounds_new.png).
// 3. The driver waits until the sink's file holds each of those sounds:
//    the normalized cross-correlation of each with the mix, at its best
//    offset, is at least 0.9; the opening sounds, which overlap, are found
//    as their sum, and then each with the others taken away. The sounds
//    are decoded headless from the bundle: the archives' 'tWAV' resources,
//    taken out with the archive tool, and the skin's ButtonSound.aiff.
// 4. Ctrl+Q quits; the sink holds one file, stream-1.wav, the one stream
//    of the output hub that every sound went through, and each sound is in
//    it.
// Every child it starts is ended before it returns.

// The program's own headers come before X's, whose macros (Status) they
// would meet otherwise.
#include "audio/SoundContainer.h"
#include "platform/audio/AudioOutputHub.h"
#include "platform/audio/Resampler.h"
#include "platform/audio/SoundFile.h"
#include "platform/core/PropertyList.h"
#include "platform/display/png_frame.h"

#include "app/tests/e2e_program.h"
#include "paintzone/tests/e2e/e2e_easel_support.h"
#include "platform/display/tests/e2e_screenshot.h"

#include <sys/inotify.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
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
// The sounds the easel starts together as it opens, each in the archive
// where the program finds it.
struct StoredSound {
    const char* archive;
    int id;
};
constexpr StoredSound kOpenSounds[] = {{"Easel.qvk", 31500},
                                       {"Easel.qvk", 31501},
                                       {"Easel.qvk", 31502},
                                       {"SYSTEM.QVK", 31503},
                                       {"SYSTEM.QVK", 31504}};

// A sound to find, mono at the hub's rate: one part, its silent ends cut
// off, or a group of parts the program starts in one go, each from its own
// start, found as their sum.
struct Sound {
    std::string name;
    std::vector<std::vector<float>> parts;
};

// The hub takes a client in from the slice after its start, so each part
// of a group, the parts started one after another, may begin some whole
// slices after the others: up to kLateSlices.
constexpr size_t kSlice = plat::AudioOutputHub::kSliceFrames;
constexpr size_t kLateSlices = 4;

bool loud(float s) {
    return std::abs(s) > 1e-3f;
}

std::vector<float> trimmed(std::vector<float> samples) {
    const auto first = std::find_if(samples.begin(), samples.end(), loud);
    const auto last = std::find_if(samples.rbegin(), samples.rend(), loud).base();
    return first < last ? std::vector<float>(first, last) : std::vector<float>{};
}

// A group's parts without their silent ends: each loses its silent tail,
// and all lose the silence they all begin with, so that each keeps its
// place.
void trimGroup(std::vector<std::vector<float>>& parts) {
    size_t lead = SIZE_MAX;
    for (std::vector<float>& part : parts) {
        part.erase(std::find_if(part.rbegin(), part.rend(), loud).base(), part.end());
        lead = std::min(lead, size_t(std::find_if(part.begin(), part.end(), loud) - part.begin()));
    }
    for (std::vector<float>& part : parts)
        part.erase(part.begin(), part.begin() + std::ptrdiff_t(std::min(lead, part.size())));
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
                    const fs::path& scratch, std::vector<float>& out) {
    const fs::path record = scratch / ("sound-" + std::to_string(id) + ".twav");
    Child extract;
    if (!spawn(extract,
               {tool, "extract", archive.string(), "tWAV", std::to_string(id), record.string()}, {},
               STDERR_FILENO))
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
    return plat::resample(mono(floats, decoded.channels), 1, decoded.rate, kRate, out) ==
               plat::kAudioOK &&
           !out.empty();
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
    out = {"the alert button's click", {trimmed(std::move(resampled))}};
    return !out.parts[0].empty();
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
// where r is the sound; for a group, the sum of its parts, each part late
// by 0 to kLateSlices slices and one of them on time. `late` gets each
// part's lateness, in slices, at the best.
double bestCorrelation(const std::vector<float>& mix, const Sound& sound, size_t& at,
                       std::vector<size_t>& late) {
    const std::vector<std::vector<float>>& parts = sound.parts;
    at = 0;
    late.assign(parts.size(), 0);
    size_t longest = 0;
    for (const std::vector<float>& part : parts)
        longest = std::max(longest, part.size());
    if (longest == 0 || mix.size() < longest) return 0;
    size_t n = 1;
    while (n < mix.size() + longest)
        n <<= 1;
    std::vector<Bin> m(n);
    std::copy(mix.begin(), mix.end(), m.begin());
    fft(m, false);
    // products[p][k] = sum part_p[i] m[k+i]
    std::vector<std::vector<double>> products;
    for (const std::vector<float>& part : parts) {
        std::vector<Bin> r(n);
        std::copy(part.begin(), part.end(), r.begin());
        fft(r, false);
        for (size_t i = 0; i < n; ++i)
            r[i] = m[i] * std::conj(r[i]);
        fft(r, true);
        std::vector<double>& product = products.emplace_back(n);
        for (size_t i = 0; i < n; ++i)
            product[i] = r[i].real();
    }
    std::vector<double> energy(mix.size() + 1); // prefix sums of m^2
    for (size_t i = 0; i < mix.size(); ++i)
        energy[i + 1] = energy[i] + double(mix[i]) * mix[i];

    double best = 0;
    // The best offset from `from` to `to` of the parts late by `delays`.
    auto search = [&](const std::vector<size_t>& delays, size_t from, size_t to) {
        std::vector<float> sum;
        for (size_t p = 0; p < parts.size(); ++p) {
            const size_t start = delays[p] * kSlice;
            sum.resize(std::max(sum.size(), start + parts[p].size()));
            for (size_t i = 0; i < parts[p].size(); ++i)
                sum[start + i] += parts[p][i];
        }
        double sumEnergy = 0;
        for (float s : sum)
            sumEnergy += double(s) * s;
        if (sum.size() > mix.size() || sumEnergy <= 0) return;
        to = std::min(to, mix.size() - sum.size());
        for (size_t k = from; k <= to; ++k) {
            const double window = energy[k + sum.size()] - energy[k];
            if (window <= 1e-9) continue;
            double product = 0;
            for (size_t p = 0; p < parts.size(); ++p)
                product += products[p][k + delays[p] * kSlice];
            const double ncc = product / std::sqrt(sumEnergy * window);
            if (ncc > best) {
                best = ncc;
                at = k;
                late = delays;
            }
        }
    };
    std::vector<size_t> delays(parts.size(), 0);
    search(delays, 0, mix.size());
    // The other lateness sets, near the best offset with every part on
    // time: there that sum overlaps the one the program played.
    const size_t reach = kLateSlices * kSlice;
    const size_t from = at > reach ? at - reach : 0, to = at + reach;
    auto next = [&] {
        for (size_t& d : delays) {
            if (++d <= kLateSlices) return true;
            d = 0;
        }
        return false;
    };
    while (parts.size() > 1 && next())
        if (std::find(delays.begin(), delays.end(), 0) != delays.end()) search(delays, from, to);
    return best;
}

// A group's parts where it was found (at `at`, each late by `late`
// slices): each part's correlation with the mix there once the other parts
// are taken away, so that a quiet part is missed as well as a loud one.
std::vector<double> partCorrelations(const std::vector<float>& mix, const Sound& sound, size_t at,
                                     const std::vector<size_t>& late) {
    const std::vector<std::vector<float>>& parts = sound.parts;
    std::vector<float> rest(mix);
    for (size_t p = 0; p < parts.size(); ++p)
        for (size_t i = 0; i < parts[p].size(); ++i)
            rest[at + late[p] * kSlice + i] -= parts[p][i];
    std::vector<double> out;
    for (size_t p = 0; p < parts.size(); ++p) {
        double product = 0, partEnergy = 0, window = 0;
        for (size_t i = 0; i < parts[p].size(); ++i) {
            const double own = parts[p][i], heard = rest[at + late[p] * kSlice + i] + own;
            product += own * heard;
            partEnergy += own * own;
            window += heard * heard;
        }
        out.push_back(partEnergy > 0 && window > 1e-9 ? product / std::sqrt(partEnergy * window)
                                                      : 0);
    }
    return out;
}

// Each sound's best correlation with the mix in the file, and for a group
// each part's, as a line of text in `report`; true when every one reaches
// kFound.
bool allFound(const fs::path& file, const std::vector<Sound>& sounds, std::string& report) {
    std::vector<float> mix;
    int rate = 0;
    report.clear();
    if (!fileSound(file, mix, rate) || rate != kRate) return report = "no mix to read", false;
    bool all = true;
    for (const Sound& s : sounds) {
        size_t at = 0;
        std::vector<size_t> late;
        const double ncc = bestCorrelation(mix, s, at, late);
        char line[160];
        std::snprintf(line, sizeof line, "%s: %.3f at %.3f s", s.name.c_str(), ncc,
                      double(at) / kRate);
        report += line;
        all = all && ncc >= kFound;
        if (s.parts.size() > 1 && ncc > 0) {
            report += ", parts";
            for (double part : partCorrelations(mix, s, at, late)) {
                std::snprintf(line, sizeof line, " %.3f", part);
                report += line;
                all = all && part >= kFound;
            }
            report += ", slices late";
            for (size_t d : late)
                report += " " + std::to_string(d);
        }
        report += "; ";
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

    const fs::path resources = bundle / "Contents/Resources";
    std::vector<Sound> sounds;
    std::vector<float> easelClick;
    if (!containerSound(tool, resources / "Easel.qvk", kEaselClick, home, easelClick))
        return fail("the easel's click cannot be read from the bundle");
    sounds.push_back({"sound " + std::to_string(kEaselClick), {trimmed(std::move(easelClick))}});
    // The opening sounds start together and overlap: the mix holds their
    // sum, each from its own start.
    Sound opening{"the opening sounds", {}};
    for (const StoredSound& stored : kOpenSounds) {
        if (!containerSound(tool, resources / stored.archive, stored.id, home,
                            opening.parts.emplace_back()))
            return fail("the easel's opening sound " + std::to_string(stored.id) +
                        " cannot be read from the bundle");
    }
    trimGroup(opening.parts);
    sounds.push_back(std::move(opening));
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

    // The opening sounds have played out before New, whose new picture
    // stops the sounds still playing.
    std::string opened;
    if (!awaitSounds(sink, {sounds[1]}, opened, deadline))
        return fail("the opening sounds did not play: " + opened, log);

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
    // The easel's click has played out before "Don't Save", whose own click
    // would otherwise sound over its end when the question comes up quickly:
    // each sound is looked for alone in the mix.
    std::string clicked;
    if (!awaitSounds(sink, {sounds[0]}, clicked, deadline))
        return fail("New played no click: " + clicked, log);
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
