// The synthesiser: faulty scores refused by line, pitches, the rendered
// mix, and files that the sound import reads.

#include "tools/sndsynth/Synth.h"

#include "vdriver/sound/vdSoundForms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

using sndsynth::Failure;
using sndsynth::parseScore;

// One refused score and the two things its message must show: the place as its prefix and a piece
// of the reason anywhere after it.
struct Fault {
    const char* score;
    const char* where; // "name:line"
    const char* what;  // part of the message
};

TEST(SynthScore, RefusesFaultsByLine) {
    // Some rows fail for a less obvious reason. In the slide row 0.2 stands where the second pitch
    // belongs, and as a number of Hz it is below 20. The note at 59.9 s lasts 0.2 s and would end
    // at 60.1 s, past kMaxSeconds. The last row has no line number because its fault belongs to
    // the whole score.
    const Fault faults[] = {
        {"note 0 C5 0.2 bell\nbeep 1\n", "s:2", "unknown word"},
        {"rate 8000\nnote 0 C5 0.2 bell\n", "s:1", "11025, 22050 or 44100"},
        {"level 2\nnote 0 C5 0.2 bell\n", "s:1", "out of range"},
        {"note 0 H5 0.2 bell\n", "s:1", "not a pitch"},
        {"note 0 C5 0.2 trumpet\n", "s:1", "unknown voice"},
        {"note 0 C5 0.2\n", "s:1", "a voice expected"},
        {"note -1 C5 0.2 bell\n", "s:1", "out of range"},
        {"note 0 C5 abc bell\n", "s:1", "not a number"},
        {"note 0 C5 0.2 bell 3\n", "s:1", "out of range"},
        {"note 0 C5 0.2 bell 0.5 extra\n", "s:1", "more than the line takes"},
        {"slide 0 C5 0.2 bell\n", "s:1", "not a pitch"},
        {"noise 0 0.1 loud\n", "s:1", "unknown noise colour"},
        {"note 59.9 C5 0.2 bell\n", "s:1", "would end after 60 s"},
        {"# nothing but a comment\nrate 22050\n", "s", "a score without a sound"},
    };
    for (const Fault& f : faults) {
        try {
            parseScore(f.score, "s");
            // Reached only when nothing was thrown; the parsed score itself is of no interest
            // here.
            ADD_FAILURE() << "accepted: " << f.score;
        } catch (const Failure& e) {
            // A result of 0 from rfind with position 0 means the text starts with the prefix. The
            // added ": " keeps "s:1" from matching "s:12", and makes the bare "s" of the last row
            // fail if a line number follows.
            EXPECT_EQ(e.text.rfind(std::string(f.where) + ": ", 0), 0u) << e.text;
            EXPECT_NE(e.text.find(f.what), std::string::npos) << e.text;
        }
    }
}

TEST(SynthScore, ReadsEveryLineKind) {
    const sndsynth::Score s = parseScore("# a chime\n"
                                         "rate 11025\nlevel 0.4\ntail 0.1\n"
                                         "note 0 A4 0.3 bell 0.8  # the first\n"
                                         "slide 0.1 C4 C5 0.2 soft\n"
                                         "noise 0.2 0.05 bright\n",
                                         "s");
    EXPECT_EQ(s.rate, 11025u);
    EXPECT_DOUBLE_EQ(s.level, 0.4);
    EXPECT_DOUBLE_EQ(s.tail, 0.1);
    // An assertion that stops the test, since the lines below index the events.
    ASSERT_EQ(s.events.size(), 3u);
    EXPECT_DOUBLE_EQ(s.events[0].from, 440);
    EXPECT_DOUBLE_EQ(s.events[0].gain, 0.8);
    // C4 to C5 is one octave, so the frequency doubles whatever rounding the single pitches have.
    EXPECT_NEAR(s.events[1].to / s.events[1].from, 2.0, 1e-9);
    EXPECT_EQ(s.events[2].voice, sndsynth::Voice::NoiseBright);
}

TEST(SynthPitch, NamesAndNumbers) {
    // C#4 and Db4 are the same key, and B3 lies just below C4 because octave numbers change at C.
    // "10" is a number but under the 20 Hz limit.
    struct Case {
        const char* text;
        double hz; // 0: refused
    } cases[] = {
        {"A4", 440},       {"A5", 880},  {"C4", 261.6256}, {"C#4", 277.1826},
        {"Db4", 277.1826}, {"B3", 246.9417}, {"523.25", 523.25}, {"H4", 0},
        {"C", 0},          {"C44", 0},   {"10", 0},        {"a4", 440},
    };
    for (const Case& c : cases) {
        double hz = 0;
        const bool ok = sndsynth::parsePitch(c.text, &hz);
        EXPECT_EQ(ok, c.hz > 0) << c.text;
        if (ok) {
            EXPECT_NEAR(hz, c.hz, 1e-3) << c.text;
        }
    }
}

TEST(SynthRender, TheSameScoreGivesTheSameSoftSamples) {
    // Both sounds end at 0.2 s, the noise being 0.1 s long from 0.1 s. With the tail that is 0.25
    // * 22050 = 5512.5 samples, rounded up to 5513.
    const sndsynth::Score s =
        parseScore("rate 22050\nlevel 0.5\ntail 0.05\nnote 0 C5 0.2 pluck\nnoise 0.1 0.1 soft\n",
                   "s");
    const std::vector<int16_t> a = sndsynth::render(s), b = sndsynth::render(s);
    EXPECT_EQ(a, b);
    // 0.2 s of sound and 0.05 s of tail.
    EXPECT_EQ(a.size(), size_t(std::ceil(0.25 * 22050)));
    int peak = 0;
    for (int16_t v : a)
        peak = std::max(peak, std::abs(int(v)));
    // The target is 16383.5, so the tolerance lets the peak round either way.
    EXPECT_NEAR(peak, 0.5 * 32767, 1);
    // No click at either end: the first and last samples are near silence.
    EXPECT_LT(std::abs(int(a.front())), 200);
    // The last sample falls in the silent tail, so it must be exactly zero.
    EXPECT_EQ(a.back(), 0);
}

TEST(SynthFiles, WaveAndAiffAreReadByTheImport) {
    const sndsynth::Score s = parseScore("rate 44100\nnote 0 E5 0.1 sine\n", "s");
    const std::vector<int16_t> samples = sndsynth::render(s);

    const std::vector<uint8_t> wave = sndsynth::waveFile(samples, s.rate);
    vdsound::WaveInfo w;
    ASSERT_EQ(vdsound::vdWaveCheck(wave, &w), 0);
    EXPECT_EQ(w.format, vdsound::kWaveFormatPcm);
    EXPECT_EQ(w.channels, 1);
    EXPECT_EQ(w.rate, 44100u);
    EXPECT_EQ(w.bits, 16);

    const std::vector<uint8_t> aiff = sndsynth::aiffFile(samples, s.rate);
    vdsound::AiffInfo a;
    ASSERT_EQ(vdsound::vdAiffCheck(aiff, &a), 0);
    EXPECT_EQ(a.channels, 1);
    EXPECT_EQ(a.rate, 44100u);
    EXPECT_EQ(a.frames, samples.size());
    // One channel of 16-bit samples takes two bytes a frame.
    EXPECT_EQ(a.sampleBytes, samples.size() * 2);
    std::vector<uint8_t> container;
    EXPECT_EQ(vdsound::vdAiffToContainer(aiff, false, container), 0);
    EXPECT_FALSE(container.empty());
}

} // namespace
