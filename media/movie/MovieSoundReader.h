#pragma once
// M4A songs (AAC, through the movie decoder's sound track) as sound files
// the sound layer and the sound import read: registered once with the file
// data providers as the reader of 'M4A ' files, after which
// AUSystem::SupportsAAC answers true.

#include <filesystem>
#include <memory>

class AULimitedDataProvider;

namespace Pictorion {

// The song's sound, decoded whole at 44100 Hz stereo; none for a file with
// no sound track the decoder reads.
std::unique_ptr<AULimitedDataProvider> ReadMovieSoundFile(const std::filesystem::path& path);
// Registers ReadMovieSoundFile for 'M4A ' files; once, however often called.
void RegisterMovieSoundReader();

} // namespace Pictorion
