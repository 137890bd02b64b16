/*
 * Turns a score written as text into 16-bit mono samples and packs those as a WAV or AIFF file in
 * memory. parseScore checks every line and throws a Failure with name and line number at the first
 * bad one, so render can rely on the ranges it enforces. render adds up all events in floating
 * point and then scales the whole mix to the wanted level. The two file writers take samples and
 * rate separately, so the caller has to pass the rate the score was rendered at. Nothing
 * changeable is kept between calls: the noise generator starts afresh in each render, so a score
 * gives the same noise each time.
 */
#include "tools/sndsynth/Synth.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

namespace sndsynth {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Being noreturn, it lets callers such as voiceOf use their values right after the check without
// another branch.
[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw Failure{where + ": " + what};
}

// Splits at white space; a blank line gives an empty vector, which parseScore passes over.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line.substr(0, line.find('#')));
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// The whole text has to be a number, so "12x" fails, as do infinities and NaN. out is written on
// success alone, which lets parsePitch try a number first and then a note name.
bool parseNumber(const std::string& text, double* out) {
    if (text.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (*end || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

// Takes word i within low and high, both included. A line that is too short is reported here, so
// callers need not check the word count first.
double number(const std::vector<std::string>& w, size_t i, double low, double high,
              const std::string& where) {
    double v = 0;
    if (i >= w.size()) fail(where, "a number expected");
    if (!parseNumber(w[i], &v)) fail(where, "not a number: " + w[i]);
    if (v < low || v > high) fail(where, "out of range: " + w[i]);
    return v;
}

double pitch(const std::vector<std::string>& w, size_t i, const std::string& where) {
    double hz = 0;
    if (i >= w.size()) fail(where, "a pitch expected");
    if (!parsePitch(w[i], &hz)) fail(where, "not a pitch: " + w[i]);
    return hz;
}

// The two noise voices are missing from the table on purpose of the grammar: a note line cannot
// name them, they come from noise lines.
Voice voiceOf(const std::string& name, const std::string& where) {
    static const std::map<std::string, Voice> voices = {
        {"sine", Voice::Sine},   {"soft", Voice::Soft},       {"bell", Voice::Bell},
        {"pluck", Voice::Pluck}, {"marimba", Voice::Marimba}, {"chip", Voice::Chip}};
    auto it = voices.find(name);
    if (it == voices.end()) fail(where, "unknown voice: " + name);
    return it->second;
}

// A deterministic noise source (a 32-bit linear congruential generator),
// values in -1..1.
struct Noise {
    // The fixed seed makes every run give the same sequence.
    uint32_t state = 0x2545F491u;
    double next() {
        // The product wraps modulo 2^32, as unsigned arithmetic does. The low bits of such a
        // generator repeat quickly, so the top 24 are used: 0 maps to -1 and 0xFFFFFF to just
        // under 1.
        state = state * 1664525u + 1013904223u;
        return double(state >> 8) / double(1u << 23) - 1.0;
    }
};

// The envelope of a voice at time t of a sound of length len, 0..1. Every
// voice rises over a few milliseconds and falls to 0 at its end, so no sound
// starts or stops with a click.
double envelope(Voice v, double t, double len) {
    // A decay of 0 holds the level after the attack. The others are divided by len, so the shape
    // stretches with the sound: at its end a bell has fallen to exp(-4), about 0.018, and a
    // marimba to exp(-8), about 0.0003, whatever the length. len must be above zero.
    double attack = 0.004, decay = 0;
    switch (v) {
    case Voice::Sine: attack = 0.006; break;
    // A quarter of the length caps the slow rise: a sound of 50 ms rises in 12.5 ms instead of 30.
    case Voice::Soft: attack = std::min(0.03, len / 4); break;
    case Voice::Bell: decay = 4.0 / len; break;
    case Voice::Pluck: decay = 6.0 / len; break;
    case Voice::Marimba: decay = 8.0 / len; break;
    case Voice::Chip: attack = 0.003; break;
    case Voice::NoiseSoft:
    case Voice::NoiseBright: attack = 0.002; decay = 5.0 / len; break;
    }
    double e = t < attack ? t / attack : 1.0;
    if (decay > 0) e *= std::exp(-decay * t);
    // The last part fades out: a fifth of the sound, at most 60 ms.
    const double release = std::min(0.06, len / 5);
    // For 0.1 s the release is 20 ms, so the level is halved at 0.09 s. It is multiplied in
    // because it can overlap the attack: a sine of 5 ms is still rising when its release begins at
    // 4 ms.
    if (t > len - release) e *= std::max(0.0, (len - t) / release);
    return e;
}

// The wave of a voice at phase p (radians), before the envelope.
double wave(Voice v, double p) {
    // The sums may exceed 1, which render evens out when it scales the mix. The bell's partials at
    // 2.76 and 5.4 are no whole multiples, so p must run on without being wrapped at 2 pi; a wrap
    // would make the wave jump. Chip is the first three terms of a square wave's series.
    switch (v) {
    case Voice::Sine: return std::sin(p);
    case Voice::Soft: return std::sin(p) + 0.18 * std::sin(2 * p);
    case Voice::Bell: return std::sin(p) + 0.35 * std::sin(2.76 * p) + 0.12 * std::sin(5.4 * p);
    case Voice::Pluck: return std::sin(p) + 0.5 * std::sin(2 * p) + 0.25 * std::sin(3 * p);
    case Voice::Marimba: return std::sin(p) + 0.3 * std::sin(4 * p);
    case Voice::Chip: return std::sin(p) + std::sin(3 * p) / 3 + std::sin(5 * p) / 5;
    // Noise has no phase; render makes it itself.
    default: return 0;
    }
}

// Keeps the low 16 bits. Negative samples arrive cast to uint16_t, which gives their two's
// complement form.
void put16le(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void put32le(std::vector<uint8_t>& b, uint32_t v) {
    put16le(b, v & 0xFFFF);
    put16le(b, v >> 16);
}
void put16be(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}
void put32be(std::vector<uint8_t>& b, uint32_t v) {
    put16be(b, v >> 16);
    put16be(b, v & 0xFFFF);
}
// Copies exactly four characters, so a shorter tag needs its blank, as "fmt " has.
void tag(std::vector<uint8_t>& b, const char* t) {
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(t[i]));
}

} // namespace

// A text that is a number is taken as hertz and, when outside 20 to 20000, is refused without
// being tried as a note.
bool parsePitch(const std::string& text, double* hz) {
    double v = 0;
    if (parseNumber(text, &v)) {
        if (v < 20 || v > 20000) return false;
        *hz = v;
        return true;
    }
    // A note name: letter, optional # or b, octave 0 to 9.
    static const int semitones[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (text.size() < 2 || text.size() > 3) return false;
    // The letter may be of either case, but the flat sign is a small b: "bb3" is B flat 3.
    const char letter = char(std::toupper(static_cast<unsigned char>(text[0])));
    if (letter < 'A' || letter > 'G') return false;
    // The table is indexed from A but counts from C, because octave numbers change at C.
    int semitone = semitones[letter - 'A'];
    size_t at = 1;
    if (text[at] == '#') {
        ++semitone;
        ++at;
    } else if (text[at] == 'b') {
        // May drop to -1, which needs no special case: Cb4 becomes ten semitones below A4, the
        // pitch of B3, about 246.9 Hz.
        --semitone;
        ++at;
    }
    // Exactly one digit has to remain. The position is tested first, so "Ab" fails without a read
    // past its end.
    if (at != text.size() - 1 || !std::isdigit(static_cast<unsigned char>(text[at]))) return false;
    const int octave = text[at] - '0';
    // Semitones from A4 (440 Hz).
    const int fromA4 = (octave - 4) * 12 + semitone - 9;
    *hz = 440.0 * std::pow(2.0, fromA4 / 12.0);
    // C4 gives -9 and so about 261.6 Hz. The lowest notes fall under the limit: C0 at about 16.4
    // Hz is refused, E0 at about 20.6 Hz passes.
    return *hz >= 20 && *hz <= 20000;
}

// Settings may stand anywhere, even after the sounds, since nothing is rendered until the whole
// text is read; if one is repeated, the last counts.
Score parseScore(const std::string& text, const std::string& name) {
    Score score;
    std::istringstream in(text);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        const std::string where = name + ":" + std::to_string(n);
        const std::vector<std::string> w = words(line);
        if (w.empty()) continue;
        const std::string& word = w[0];
        // Becomes the number of words the line has used; the check at the loop's end refuses
        // anything beyond it.
        size_t expected = 0;
        if (word == "rate") {
            const double r = number(w, 1, 0, 1e6, where);
            if (r != 11025 && r != 22050 && r != 44100)
                fail(where, "the rate must be 11025, 22050 or 44100");
            score.rate = uint32_t(r);
            expected = 2;
        } else if (word == "level") {
            score.level = number(w, 1, 0.05, 1, where);
            expected = 2;
        } else if (word == "tail") {
            score.tail = number(w, 1, 0, 10, where);
            expected = 2;
        } else if (word == "note" || word == "slide" || word == "noise") {
            Event e;
            e.time = number(w, 1, 0, kMaxSeconds, where);
            // Index of the next unread word, as the order differs: noise has time, length, colour;
            // note has time, pitch, length, voice; slide has a second pitch after the first. A
            // gain may end each of them.
            size_t next = 2;
            if (word == "noise") {
                e.length = number(w, 2, 0.005, kMaxSeconds, where);
                if (w.size() < 4) fail(where, "a noise colour expected");
                if (w[3] == "soft")
                    e.voice = Voice::NoiseSoft;
                else if (w[3] == "bright")
                    e.voice = Voice::NoiseBright;
                else
                    fail(where, "unknown noise colour: " + w[3]);
                next = 4;
            } else {
                e.from = pitch(w, 2, where);
                // A note is a slide that stays where it is, so render needs one path for both.
                e.to = e.from;
                next = 3;
                if (word == "slide") e.to = pitch(w, next++, where);
                // The lower bound also keeps the length above zero, by which render and envelope
                // divide.
                e.length = number(w, next++, 0.005, kMaxSeconds, where);
                if (next >= w.size()) fail(where, "a voice expected");
                e.voice = voiceOf(w[next++], where);
            }
            if (next < w.size()) e.gain = number(w, next++, 0, 1, where);
            // Start and length are each in range already; this bounds their sum and with it the
            // buffer render allocates.
            if (e.time + e.length > kMaxSeconds)
                fail(where, "the sound would end after " + std::to_string(int(kMaxSeconds)) + " s");
            score.events.push_back(e);
            expected = next;
        } else {
            fail(where, "unknown word: " + word);
        }
        if (w.size() > expected) fail(where, "more than the line takes: " + w[expected]);
    }
    if (score.events.empty()) fail(name, "a score without a sound");
    return score;
}

std::vector<int16_t> render(const Score& score) {
    double end = 0;
    for (const Event& e : score.events)
        end = std::max(end, e.time + e.length);
    const double rate = score.rate;
    // Room up to the end of the last sound plus the silent tail: 1.5 s and a tail of 0.5 s at
    // 22050 Hz make 44100 samples.
    std::vector<double> mix(size_t(std::ceil((end + score.tail) * rate)), 0.0);
    // Shared by all events, so two noises in one score differ, and changing their order changes
    // the samples.
    Noise noise;
    for (const Event& e : score.events) {
        const size_t first = size_t(std::llround(e.time * rate));
        const size_t count = size_t(std::llround(e.length * rate));
        double phase = 0, low = 0;
        // Start and count are rounded separately and together may pass the end by a sample, hence
        // the second test.
        for (size_t i = 0; i < count && first + i < mix.size(); ++i) {
            const double t = double(i) / rate;
            double s = 0;
            if (e.voice == Voice::NoiseSoft || e.voice == Voice::NoiseBright) {
                // Noise through a one-pole low-pass: soft keeps the low part,
                // bright takes away some of it.
                const double x = noise.next();
                // low moves 15 or 50 percent of the way to each new value. The share is per
                // sample, so the colour shifts with the rate. The factor 2.5 makes up for the
                // level the soft filter takes away.
                low += (e.voice == Voice::NoiseSoft ? 0.15 : 0.5) * (x - low);
                s = e.voice == Voice::NoiseSoft ? 2.5 * low : x - 0.5 * low;
            } else {
                // The frequency glides exponentially from `from` to `to`.
                const double hz = e.from * std::pow(e.to / e.from, t / e.length);
                // The phase is summed step by step, because hz times t would give the wrong pitch
                // while hz is changing.
                phase += 2 * kPi * hz / rate;
                s = wave(e.voice, phase);
            }
            mix[first + i] += e.gain * envelope(e.voice, t, e.length) * s;
        }
    }
    double peak = 0;
    for (double s : mix)
        peak = std::max(peak, std::fabs(s));
    // The loudest sample is brought to the level: with level 0.5 and a peak of 2.0 the scale is
    // 8191.75. Gains thus weigh sounds against each other; a lone sound comes out equally loud at
    // any gain above 0. A silent mix gets 0 instead of a division by zero.
    const double scale = peak > 0 ? score.level * 32767.0 / peak : 0;
    std::vector<int16_t> out(mix.size());
    for (size_t i = 0; i < mix.size(); ++i)
        out[i] = int16_t(std::lround(std::clamp(mix[i] * scale, -32767.0, 32767.0)));
    return out;
}

std::vector<uint8_t> waveFile(const std::vector<int16_t>& samples, uint32_t rate) {
    const uint32_t data = uint32_t(samples.size() * 2);
    std::vector<uint8_t> b;
    tag(b, "RIFF");
    // The size leaves out the first eight bytes: 4 for WAVE, 24 for the format chunk and 8 for the
    // data header make 36.
    put32le(b, 36 + data);
    tag(b, "WAVE");
    tag(b, "fmt ");
    put32le(b, 16);
    put16le(b, 1); // PCM
    put16le(b, 1); // mono
    put32le(b, rate);
    // Bytes per second, then bytes per frame and bits per sample; all three follow from 16-bit
    // mono and have to change together.
    put32le(b, rate * 2);
    put16le(b, 2);
    put16le(b, 16);
    tag(b, "data");
    put32le(b, data);
    for (int16_t s : samples)
        put16le(b, uint16_t(s));
    return b;
}

std::vector<uint8_t> aiffFile(const std::vector<int16_t>& samples, uint32_t rate) {
    const uint32_t data = uint32_t(samples.size() * 2);
    std::vector<uint8_t> b;
    tag(b, "FORM");
    // Counts AIFF (4), the COMM chunk with its header (26), and the SSND header with offset and
    // block size (16). Samples are two bytes each, so no chunk needs a pad byte.
    put32be(b, 4 + 26 + 16 + data);
    tag(b, "AIFF");
    tag(b, "COMM");
    put32be(b, 18);
    put16be(b, 1); // mono
    put32be(b, uint32_t(samples.size()));
    put16be(b, 16);
    // The rate as an 80-bit extended number: exponent, then the 64-bit
    // mantissa with its leading one at the top.
    int exponent = 0;
    // Finds the highest set bit: 15 for 44100, since 32768 is the largest power of two within it.
    for (uint32_t r = rate; r > 1; r >>= 1)
        ++exponent;
    put16be(b, uint32_t(16383 + exponent));
    // Shifts that bit to the top. For 44100 the exponent word is 16398 and the mantissa 0xAC44
    // followed by zeros, written below as two halves.
    const uint64_t mantissa = uint64_t(rate) << (63 - exponent);
    put32be(b, uint32_t(mantissa >> 32));
    put32be(b, uint32_t(mantissa));
    tag(b, "SSND");
    // The extra 8 are the offset and block size fields, which belong to the chunk's contents.
    put32be(b, 8 + data);
    put32be(b, 0); // offset
    put32be(b, 0); // block size
    for (int16_t s : samples)
        put16be(b, uint16_t(s));
    return b;
}

} // namespace sndsynth
