#pragma once
// The support layers the application starts first, in this order: memory,
// files, profiles (configuration files), resource archives and sounds. Each
// has its start, its shutdown (registered at exit once it started, so that
// the layers stop in the reverse order) and its last error.

#include <cstdint>
#include <vector>

namespace Pictorion {

struct RSupportLayer {
    const char* step; // the start, in the words of the start-up notice
    int32_t (*start)();
    void (*shutdown)();
    int32_t (*lastError)();
    bool isSound = false; // its failure shows the audio-device notice
};

// The program's layers.
const std::vector<RSupportLayer>& ProgramSupportLayers();
// The layers StartSupportLayers starts (none: the program's); tests.
void SetSupportLayers(const std::vector<RSupportLayer>* layers);
const std::vector<RSupportLayer>& SupportLayers();

// The sound layer's start: the layer itself, the media driver's sound
// channels over it, positional sound on and the listener function.
int32_t StartSoundLayer();
void StopSoundLayer();

} // namespace Pictorion
