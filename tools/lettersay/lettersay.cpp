// lettersay LIST FOLDER: speaks every line "ID TEXT" of the list with
// espeak-ng in the program's friendly voice and writes FOLDER/ID.wav (16-bit
// mono PCM at espeak-ng's rate), then FOLDER/letters.art with a "sound ID
// ID.wav" line for each. Lines that are empty or start with "#" are skipped.
// Answers 1 on any failure.

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<int16_t> gSamples;

int collect(short* wav, int count, espeak_EVENT*) {
    if (wav) gSamples.insert(gSamples.end(), wav, wav + count);
    return 0;
}

void put16(std::ofstream& out, uint16_t v) {
    const char b[2] = {char(v & 0xFF), char(v >> 8)};
    out.write(b, 2);
}

void put32(std::ofstream& out, uint32_t v) {
    put16(out, uint16_t(v & 0xFFFF));
    put16(out, uint16_t(v >> 16));
}

bool writeWave(const std::string& path, const std::vector<int16_t>& samples, int rate) {
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    const uint32_t bytes = uint32_t(samples.size() * 2);
    out.write("RIFF", 4);
    put32(out, 36 + bytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);
    put16(out, 1);
    put32(out, uint32_t(rate));
    put32(out, uint32_t(rate * 2));
    put16(out, 2);
    put16(out, 16);
    out.write("data", 4);
    put32(out, bytes);
    for (int16_t s : samples)
        put16(out, uint16_t(s));
    return bool(out);
}

// The quiet before and after the voice cut off, a short fade kept at each
// end so that nothing clicks.
std::vector<int16_t> trimmed(const std::vector<int16_t>& in, int rate) {
    constexpr int kQuiet = 200;
    size_t first = 0, last = in.size();
    while (first < last && std::abs(in[first]) < kQuiet)
        ++first;
    while (last > first && std::abs(in[last - 1]) < kQuiet)
        --last;
    const size_t pad = size_t(rate / 50);
    first = first > pad ? first - pad : 0;
    last = std::min(in.size(), last + pad);
    std::vector<int16_t> out(in.begin() + long(first), in.begin() + long(last));
    const size_t fade = std::min(out.size() / 2, pad);
    for (size_t i = 0; i < fade; ++i) {
        const double k = double(i) / double(fade);
        out[i] = int16_t(out[i] * k);
        out[out.size() - 1 - i] = int16_t(out[out.size() - 1 - i] * k);
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: lettersay LIST FOLDER\n";
        return 1;
    }
    std::ifstream list(argv[1]);
    if (!list) {
        std::cerr << "lettersay: cannot read " << argv[1] << "\n";
        return 1;
    }
    const std::string folder = argv[2];
    const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 500, nullptr, 0);
    if (rate <= 0) {
        std::cerr << "lettersay: espeak-ng did not start\n";
        return 1;
    }
    // The voice the program reads aloud with: English, a little slower and
    // higher, friendly for children.
    if (espeak_SetVoiceByName("en+f3") != EE_OK && espeak_SetVoiceByName("en") != EE_OK) {
        std::cerr << "lettersay: no English voice\n";
        return 1;
    }
    espeak_SetParameter(espeakRATE, 140, 0);
    espeak_SetParameter(espeakPITCH, 65, 0);
    espeak_SetSynthCallback(collect);

    std::ostringstream art;
    art << "# The alphabet panel's letter names, spoken by lettersay.\n";
    std::string line;
    int lineNumber = 0;
    while (std::getline(list, line)) {
        ++lineNumber;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        int id = 0;
        std::string text;
        if (!(words >> id) || !std::getline(words >> std::ws, text) || text.empty()) {
            std::cerr << argv[1] << ":" << lineNumber << ": expected ID TEXT\n";
            return 1;
        }
        gSamples.clear();
        if (espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8,
                         nullptr, nullptr) != EE_OK ||
            espeak_Synchronize() != EE_OK) {
            std::cerr << "lettersay: \"" << text << "\" could not be spoken\n";
            return 1;
        }
        const std::vector<int16_t> samples = trimmed(gSamples, rate);
        if (samples.empty()) {
            std::cerr << "lettersay: \"" << text << "\" gave no sound\n";
            return 1;
        }
        const std::string name = std::to_string(id) + ".wav";
        if (!writeWave(folder + "/" + name, samples, rate)) {
            std::cerr << "lettersay: cannot write " << folder << "/" << name << "\n";
            return 1;
        }
        art << "sound " << id << " " << name << "\n";
    }
    espeak_Terminate();
    std::ofstream out(folder + "/letters.art");
    out << art.str();
    return out ? 0 : 1;
}
