// sndsynth: renders a tone score (see Synth.h) into a sound file.
//
//   sndsynth SCORE OUTPUT
//
// OUTPUT ending in ".aiff" or ".aif" is written as AIFF, anything else as
// WAVE. A faulty score is refused with its line named, and nothing is
// written.

#include "tools/sndsynth/Synth.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: sndsynth SCORE OUTPUT\n");
        return 2;
    }
    const std::filesystem::path source = argv[1], output = argv[2];
    try {
        std::ifstream in(source, std::ios::binary);
        if (!in) throw sndsynth::Failure{source.string() + ": cannot be read"};
        std::ostringstream text;
        text << in.rdbuf();
        const sndsynth::Score score = sndsynth::parseScore(text.str(), source.string());
        const std::vector<int16_t> samples = sndsynth::render(score);
        const std::string ext = output.extension().string();
        const std::vector<uint8_t> bytes = (ext == ".aiff" || ext == ".aif")
                                               ? sndsynth::aiffFile(samples, score.rate)
                                               : sndsynth::waveFile(samples, score.rate);
        const std::filesystem::path temporary = output.string() + ".part";
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
            if (!out) throw sndsynth::Failure{temporary.string() + ": cannot be written"};
        }
        std::filesystem::rename(temporary, output);
    } catch (const sndsynth::Failure& f) {
        std::fprintf(stderr, "sndsynth: %s\n", f.text.c_str());
        return 1;
    } catch (const std::filesystem::filesystem_error& e) {
        std::fprintf(stderr, "sndsynth: %s\n", e.what());
        return 1;
    }
    return 0;
}
