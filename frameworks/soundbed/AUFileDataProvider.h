#pragma once
// Sound files as providers: WAVE, AIFF and AIFC, FLAC, Ogg and MP3 through
// the platform's sound files, read piece by piece as 32-bit float frames in
// the file's rate and channels. Further readers (another decoder for other
// file types) register by the file types they read; Create tries the
// readers in the order they came, the sound files first.

#include "frameworks/soundbed/AUDataProviders.h"
#include "platform/core/String.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

class AUFileDataProvider {
  public:
    // A reader for the file at `path`, or none when no reader takes it.
    using Reader = std::function<std::unique_ptr<AULimitedDataProvider>(
        const std::filesystem::path& path)>;

    // A reader of the file, owned by the caller (Dispose), or null.
    static AULimitedDataProvider* Create(const plat::String& path);
    static void Dispose(AULimitedDataProvider* provider);
    // The four-character file types the registered readers read, the sound
    // files' first: 'WAVE', 'AIFF', 'AIFC', 'FLAC', 'OggS', 'Mp3 ', 'MPG3'.
    static std::vector<uint32_t> GetSupportedFileTypes();
    static void RegisterReader(std::vector<uint32_t> fileTypes, Reader reader);
};
