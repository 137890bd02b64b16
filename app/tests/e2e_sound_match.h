#pragma once
// Finding the program's sounds in the WAV-file sink's mix, for the
// end-to-end drivers that run it with DAUBERY_AUDIO=wav:<folder>: the
// sounds decoded headless from the bundle (the archives' 'tWAV' resources,
// taken out with the archive tool, and sound files), their best normalized
// cross-correlation with the mix, and waiting until the sink's file holds
// them.

// The program's own headers come before X's, whose macros (Status) they
// would meet otherwise.
#include "audio/SoundContainer.h"
#include "platform/audio/AudioOutputHub.h"
#include "platform/audio/Resampler.h"
#include "platform/audio/SoundFile.h"
#include "platform/audio/StreamConverter.h"

#include "app/tests/e2e_program.h"

#include <sys/inotify.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace e2e::soundmatch {

namespace fs = std::filesystem;

constexpr int kRate = 44100;
constexpr double kFound = 0.9;

// A sound to find, mono at the hub's rate: one part, its silent ends cut
// off, or a group of parts the program starts in one go, each from its own
// start, found as their sum.
struct Sound {
    std::string name;
    std::vector<std::vector<float>> parts;
    // The correlation at which it counts as found.
    double found = kFound;
    // Whether each part of a group must be found as well as their sum.
    bool eachPart = true;
};

// The hub takes a client in from the slice after its start, so each part
// of a group, the parts started one after another, may begin some whole
// slices after the others: up to kLateSlices. A player root's slices may
// sit a few frames off the hub's (its client converter pulls a little ahead
// at the first slice), so a part started in a later root slice is placed to
// within kNudgeFrames of its whole slices.
constexpr size_t kSlice = plat::AudioOutputHub::kSliceFrames;
constexpr size_t kLateSlices = 4;
constexpr size_t kNudgeFrames = 4;

inline bool loud(float s) {
    return std::abs(s) > 1e-3f;
}

inline std::vector<float> trimmed(std::vector<float> samples) {
    const auto first = std::find_if(samples.begin(), samples.end(), loud);
    const auto last = std::find_if(samples.rbegin(), samples.rend(), loud).base();
    return first < last ? std::vector<float>(first, last) : std::vector<float>{};
}

// A group's parts without their silent ends: each loses its silent tail,
// and all lose the silence they all begin with, so that each keeps its
// place.
inline void trimGroup(std::vector<std::vector<float>>& parts) {
    size_t lead = SIZE_MAX;
    for (std::vector<float>& part : parts) {
        part.erase(std::find_if(part.rbegin(), part.rend(), loud).base(), part.end());
        lead = std::min(lead, size_t(std::find_if(part.begin(), part.end(), loud) - part.begin()));
    }
    for (std::vector<float>& part : parts)
        part.erase(part.begin(), part.begin() + std::ptrdiff_t(std::min(lead, part.size())));
}

// Interleaved frames to mono: the channels' mean.
inline std::vector<float> mono(const std::vector<float>& frames, int channels) {
    std::vector<float> out(frames.size() / size_t(channels));
    for (size_t i = 0; i < out.size(); ++i) {
        float sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += frames[i * size_t(channels) + size_t(c)];
        out[i] = sum / float(channels);
    }
    return out;
}

// Mono samples from `rate` to the hub's rate as a player's input converts
// them (the engine's lowest render quality).
inline bool convertAsPlayers(const std::vector<float>& samples, int rate, std::vector<float>& out) {
    std::unique_ptr<plat::StreamConverter> converter;
    bool pulled = false;
    if (plat::StreamConverter::create({double(rate), 1}, {double(kRate), 1}, plat::StreamConverter::kLowestQuality,
                                      [&](size_t, const void** planes) -> size_t {
                                          if (pulled) return 0;
                                          pulled = true;
                                          planes[0] = samples.data();
                                          return samples.size();
                                      },
                                      converter) != plat::kAudioOK)
        return false;
    out.assign(samples.size() * size_t(kRate) / size_t(rate) + 64, 0.f);
    size_t got = 0;
    void* planes[] = {out.data()};
    converter->fill(planes, out.size(), got);
    out.resize(got);
    return !out.empty();
}

// A sound as its player plays it: every start fades in and every end fades
// out over the player's 256 frames.
inline std::vector<float> withPlayerFades(std::vector<float> samples) {
    constexpr size_t kFade = 256;
    const size_t n = std::min(kFade, samples.size() / 2);
    for (size_t i = 0; i < n; ++i) {
        const float gain = float(i) / float(kFade);
        samples[i] *= gain;
        samples[samples.size() - 1 - i] *= gain;
    }
    return samples;
}

// The container bytes of a 'tWAV' resource, taken out with the archive
// tool into the scratch folder.
inline bool storedContainer(const std::string& tool, const fs::path& archive, int id,
                            const fs::path& scratch, std::vector<uint8_t>& out) {
    const fs::path record = scratch / ("stored-" + std::to_string(id) + ".twav");
    Child extract;
    if (!spawn(extract,
               {tool, "extract", archive.string(), "tWAV", std::to_string(id), record.string()}, {},
               STDERR_FILENO))
        return false;
    const int status = waitForExit(extract, Clock::now() + std::chrono::seconds(10));
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    std::ifstream in(record, std::ios::binary);
    out.assign(std::istreambuf_iterator<char>(in), {});
    return !out.empty();
}

// A 'tWAV' resource of the archive, taken out with the archive tool and
// decoded as the sound layer decodes it, at the hub's rate; `asPlayed`
// converts it as a player's input does.
inline bool containerSound(const std::string& tool, const fs::path& archive, int id,
                    const fs::path& scratch, std::vector<float>& out, bool asPlayed = false) {
    std::vector<uint8_t> bytes;
    if (!storedContainer(tool, archive, id, scratch, bytes)) return false;
    audiolayer::DecodedSound decoded;
    if (audiolayer::decodeSoundContainer(bytes, decoded) != 0 || decoded.samples.empty())
        return false;
    std::vector<float> floats;
    for (int16_t s : decoded.samples)
        floats.push_back(float(s) / 32768.0f);
    if (asPlayed) return convertAsPlayers(mono(floats, decoded.channels), decoded.rate, out);
    return plat::resample(mono(floats, decoded.channels), 1, decoded.rate, kRate, out) ==
               plat::kAudioOK &&
           !out.empty();
}

// A sound file (mono at the hub's rate after conversion); false when it
// cannot be read.
inline bool fileSound(const fs::path& path, std::vector<float>& out, int& rate) {
    std::unique_ptr<plat::SoundFile> file;
    if (plat::SoundFile::open(path, file) != plat::kAudioOK) return false;
    std::vector<float> frames;
    if (file->readFloat(frames) != plat::kAudioOK) return false;
    out = mono(frames, file->info().channels);
    rate = file->info().rate;
    return true;
}

inline bool buttonSound(const fs::path& bundle, Sound& out) {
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
inline void fft(std::vector<Bin>& a, bool inverse) {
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
// by 0 to kLateSlices slices (give or take kNudgeFrames) and one of them on
// time. `late` gets each part's lateness, in frames, at the best.
inline double bestCorrelation(const std::vector<float>& mix, const Sound& sound, size_t& at,
                       std::vector<size_t>& late) {
    const std::vector<std::vector<float>>& parts = sound.parts;
    at = 0;
    late.assign(parts.size(), 0);
    size_t longest = 0;
    for (const std::vector<float>& part : parts)
        longest = std::max(longest, part.size());
    if (longest == 0 || mix.size() < longest) return 0;
    const size_t reach = kLateSlices * kSlice + kNudgeFrames;
    size_t n = 1;
    while (n < mix.size() + longest + reach)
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
    // The best offset from `from` to `to` of the parts late by `delays`
    // frames.
    auto search = [&](const std::vector<size_t>& delays, size_t from, size_t to) {
        std::vector<float> sum;
        for (size_t p = 0; p < parts.size(); ++p) {
            const size_t start = delays[p];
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
                product += products[p][k + delays[p]];
            const double ncc = product / std::sqrt(sumEnergy * window);
            if (ncc > best) {
                best = ncc;
                at = k;
                late = delays;
            }
        }
    };
    std::vector<size_t> slices(parts.size(), 0), delays(parts.size(), 0);
    search(delays, 0, mix.size());
    if (parts.size() < 2) return best;
    // The other lateness sets, near the best offset with every part on
    // time: there that sum overlaps the one the program played.
    const size_t from = at > reach ? at - reach : 0, to = at + reach;
    auto next = [&] {
        for (size_t& d : slices) {
            if (++d <= kLateSlices) return true;
            d = 0;
        }
        return false;
    };
    while (next())
        if (std::find(slices.begin(), slices.end(), 0) != slices.end()) {
            for (size_t p = 0; p < parts.size(); ++p)
                delays[p] = slices[p] * kSlice;
            search(delays, from, to);
        }
    // Each part nudged by a few frames, the others held where they are
    // best, until no nudge is better.
    for (bool moved = true; moved;) {
        moved = false;
        for (size_t p = 0; p < parts.size(); ++p) {
            std::vector<size_t> placed(parts.size());
            for (size_t q = 0; q < parts.size(); ++q)
                placed[q] = at + late[q];
            const size_t from = placed[p] > kNudgeFrames ? placed[p] - kNudgeFrames : 0;
            for (size_t d = from; d <= placed[p] + kNudgeFrames; ++d) {
                if (d == placed[p]) continue;
                std::vector<size_t> nudged = placed;
                nudged[p] = d;
                const size_t first = *std::min_element(nudged.begin(), nudged.end());
                for (size_t& n : nudged)
                    n -= first;
                const double before = best;
                search(nudged, first, first);
                moved = moved || best > before;
            }
        }
    }
    return best;
}

// A group's parts where it was found (at `at`, each late by `late`
// frames): each part's correlation with the mix there once the other parts
// are taken away, so that a quiet part is missed as well as a loud one.
inline std::vector<double> partCorrelations(const std::vector<float>& mix, const Sound& sound, size_t at,
                                     const std::vector<size_t>& late) {
    const std::vector<std::vector<float>>& parts = sound.parts;
    std::vector<float> rest(mix);
    for (size_t p = 0; p < parts.size(); ++p)
        for (size_t i = 0; i < parts[p].size(); ++i)
            rest[at + late[p] + i] -= parts[p][i];
    std::vector<double> out;
    for (size_t p = 0; p < parts.size(); ++p) {
        double product = 0, partEnergy = 0, window = 0;
        for (size_t i = 0; i < parts[p].size(); ++i) {
            const double own = parts[p][i], heard = rest[at + late[p] + i] + own;
            product += own * heard;
            partEnergy += own * own;
            window += heard * heard;
        }
        out.push_back(partEnergy > 0 && window > 1e-9 ? product / std::sqrt(partEnergy * window)
                                                      : 0);
    }
    return out;
}

// The mix's length in frames, 0 when there is none to read.
inline size_t mixFrames(const fs::path& file) {
    std::vector<float> mix;
    int rate = 0;
    return fileSound(file, mix, rate) ? mix.size() : 0;
}

// Each sound's best correlation with the mix in the file from the frame
// `from` on, and for a group each part's, as a line of text in `report`;
// true when every one reaches kFound.
inline bool allFound(const fs::path& file, const std::vector<Sound>& sounds, std::string& report,
                     size_t from = 0) {
    std::vector<float> mix;
    int rate = 0;
    report.clear();
    if (!fileSound(file, mix, rate) || rate != kRate) return report = "no mix to read", false;
    mix.erase(mix.begin(), mix.begin() + std::ptrdiff_t(std::min(from, mix.size())));
    bool all = true;
    for (const Sound& s : sounds) {
        size_t at = 0;
        std::vector<size_t> late;
        const double ncc = bestCorrelation(mix, s, at, late);
        char line[160];
        std::snprintf(line, sizeof line, "%s: %.3f at %.3f s", s.name.c_str(), ncc,
                      double(at) / kRate);
        report += line;
        all = all && ncc >= s.found;
        if (s.parts.size() > 1 && ncc > 0) {
            report += ", parts";
            for (double part : partCorrelations(mix, s, at, late)) {
                std::snprintf(line, sizeof line, " %.3f", part);
                report += line;
                all = all && (part >= s.found || !s.eachPart);
            }
            report += ", frames late";
            for (size_t d : late)
                report += " " + std::to_string(d);
        }
        report += "; ";
    }
    return all;
}

// Waits until the file in the sink's folder holds every sound, reading it
// again whenever the folder changes; false at the deadline.
inline bool awaitSounds(const fs::path& sink, const std::vector<Sound>& sounds, std::string& report,
                        Clock::time_point deadline, size_t from = 0) {
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch < 0) return report = "cannot watch the sink", false;
    inotify_add_watch(watch, sink.c_str(), IN_MODIFY | IN_CREATE | IN_CLOSE_WRITE);
    bool found = false;
    while (!(found = allFound(sink / "stream-1.wav", sounds, report, from))) {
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
inline std::vector<std::string> sinkEnvironment(const std::string& display, const fs::path& home,
                                         const fs::path& sink) {
    std::vector<std::string> environment = programEnvironment(display, home);
    for (std::string& variable : environment)
        if (variable.starts_with("DAUBERY_AUDIO=")) variable = "DAUBERY_AUDIO=wav:" + sink.string();
    return environment;
}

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

// The opening sounds start together and overlap: the mix holds their sum,
// each from its own start.
inline bool openingSounds(const std::string& tool, const fs::path& resources,
                          const fs::path& scratch, Sound& out) {
    out = Sound{"the opening sounds", {}};
    // Each plays through a player: converted and faded as a player does.
    for (const StoredSound& stored : kOpenSounds) {
        std::vector<float>& part = out.parts.emplace_back();
        if (!containerSound(tool, resources / stored.archive, stored.id, scratch, part, true))
            return false;
        part = withPlayerFades(std::move(part));
    }
    trimGroup(out.parts);
    return true;
}

} // namespace e2e::soundmatch
