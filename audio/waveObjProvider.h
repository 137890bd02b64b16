#pragma once
// Sound containers as the engine's file providers: a container file, or a
// container held in memory (a resource read out of an archive), decoded
// piece by piece through its reader as 16-bit frames in its own rate and
// channels, for a player's file input.

#include "frameworks/soundbed/AUDataProviders.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

struct waveObj;

// Over a container in memory (kept by the provider); null when it is none.
std::unique_ptr<AULimitedDataProvider> waveObjMakeProvider(std::vector<uint8_t> container);
// Over a container file; null when the file is none.
std::unique_ptr<AULimitedDataProvider> waveObjMakeFileProvider(const std::filesystem::path& path);
// Lets players read container files by path ('QRVK').
void waveObjRegisterFileReader();
