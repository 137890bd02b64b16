#pragma once
// The sound synthesiser of the content build: short, soft, deterministic
// tones with envelopes, from a text score, written as 16-bit mono WAVE or
// AIFF. The same score always gives the same samples.
//
// A score holds lines of
//
//   rate HZ                         11025, 22050 (the default) or 44100
//   level L                         peak level of the mix, 0.05 to 1 (0.5)
//   tail SECONDS                    silence after the last sound (0.05)
//   note TIME PITCH LENGTH VOICE [GAIN]
//   slide TIME FROM TO LENGTH VOICE [GAIN]
//   noise TIME LENGTH COLOUR [GAIN]
//
// Times and lengths are seconds; pitches are note names (C4, F#5, Bb3; A4
// is 440 Hz) or frequencies in Hz. Voices: sine, soft, bell, pluck,
// marimba, chip. Noise colours: soft, bright. Gains 0 to 1 (1). "#"
// starts a comment.

#include <cstdint>
#include <string>
#include <vector>

namespace sndsynth {

// A fault of a score, its text naming the source and line.
struct Failure {
    std::string text;
};

enum class Voice { Sine, Soft, Bell, Pluck, Marimba, Chip, NoiseSoft, NoiseBright };

struct Event {
    double time = 0;   // seconds from the start
    double length = 0; // seconds
    double from = 0;   // Hz; 0 for noise
    double to = 0;     // Hz at the end (a slide), else from
    Voice voice = Voice::Sine;
    double gain = 1;
};

struct Score {
    uint32_t rate = 22050;
    double level = 0.5;
    double tail = 0.05;
    std::vector<Event> events;
};

// The longest sound a score may make, in seconds.
inline constexpr double kMaxSeconds = 60;

// Reads a score; `name` names it in failures ("name:line: what").
Score parseScore(const std::string& text, const std::string& name);

// The frequency of a pitch: a note name or a number of Hz; false when the
// text is neither (or out of 20 to 20000 Hz).
bool parsePitch(const std::string& text, double* hz);

// The samples of a score: the mix, scaled so that its peak is the level.
std::vector<int16_t> render(const Score& score);

// 16-bit mono PCM files of the samples.
std::vector<uint8_t> waveFile(const std::vector<int16_t>& samples, uint32_t rate);
std::vector<uint8_t> aiffFile(const std::vector<int16_t>& samples, uint32_t rate);

} // namespace sndsynth
