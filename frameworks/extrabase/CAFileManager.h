#pragma once
// Files by path and by URL, as the audio engine makes and removes them (a
// sound file to export into, a temporary copy of an import). Every failure
// throws CAException with the system status: -43 no such file, -54 not
// allowed, -50 a path that names no file, -36 any other failure.

#include "platform/core/String.h"
#include "platform/fs/FileRef.h"

#include <cstdint>

class CAFileManager {
  public:
    static CAFileManager& GetDefaultManager();

    // An empty file at the path; a file already there is emptied.
    void CreateFileAtPath(const plat::String& path);
    // The file record of the path, made first as an empty file when
    // `createMissing` is set and there is none.
    void PathToFSSpec(const plat::String& path, plat::ClassicFileSpec& outSpec, bool createMissing);
    void RemoveFileAtPath(const plat::String& path);
    void CreateFileAtURL(const plat::FileURL& url);
    void FileExistsAtURL(const plat::FileURL& url, bool& outExists);
    void RemoveFileAtURL(const plat::FileURL& url);
    uint64_t GetFileSize(const plat::FileURL& url);
};
