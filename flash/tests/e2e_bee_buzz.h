#pragma once
// The bee sticker's buzz as its movie stores it, for the end-to-end drivers
// that listen for it in the WAV-file sink's mix: the movie's first
// DefineSound decoded by the engine (as the player decodes it), at the
// hub's rate, its silent ends cut off.

#include "platform/core/Status.h"

#include "flash/swf/movieDef.h"
#include "flash/swf/sounds.h"
#include "flash/swf/stream.h"

#include "app/tests/e2e_sound_match.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace e2e::beebuzz {

inline bool movieSound(const std::filesystem::path& movie, soundmatch::Sound& out) {
    std::ifstream in(movie, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    if (bytes.empty()) return false;
    void* block = std::malloc(bytes.size());
    if (!block) return false;
    std::memcpy(block, bytes.data(), bytes.size());
    swf::mstream stream(block, uint32_t(bytes.size()), 0);
    swf::movieDef definition;
    if (definition.readHeader(stream) != 0 || definition.readTags() != 0) return false;
    for (swf::tagObject* o = definition.dictionary(); o; o = o->dictionaryNext()) {
        auto* sound = dynamic_cast<swf::tagDefineSound*>(o);
        if (!sound) continue;
        uint16_t channels = 0, bits = 0;
        int32_t rate = 0, count = 0;
        if (sound->getFormat(&channels, &bits, &rate, &count) != 0 || bits != 16 || count <= 0)
            return false;
        std::vector<int16_t> samples(size_t(count) * channels);
        if (sound->readSamples(0, count, samples.data()) != 0) return false;
        std::vector<float> floats, resampled;
        for (int16_t s : samples)
            floats.push_back(float(s) / 32768.0f);
        if (plat::resample(soundmatch::mono(floats, channels), 1, rate, soundmatch::kRate,
                           resampled) != plat::kAudioOK)
            return false;
        out = {"the bee's buzz", {soundmatch::trimmed(std::move(resampled))}};
        return !out.parts[0].empty();
    }
    return false;
}

} // namespace e2e::beebuzz
