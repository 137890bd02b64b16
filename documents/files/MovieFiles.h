#pragma once
// Movies as the documents keep them: a movie stored as a 'tMOV' resource of
// an archive, opened where its bytes lie, and a movie written out to a file
// of its own in the temporary-items folder.

#include "archive/resArchive.h"
#include "framework/files/filePath.h"
#include "platform/movie/Movie.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Pictorion {

// A movie and where its bytes lie: a byte range of a file.
struct RMovieFile {
    std::string path;
    uint64_t start = 0;
    uint64_t length = 0;
    std::unique_ptr<plat::Movie> movie;
};

// The resource type of a movie in an archive.
constexpr uint32_t kMovieResourceType = 0x744D4F56; // 'tMOV'
// Names the temporary movies take, numbered by one counter of the process.
constexpr const char* kTempMovieNameFormat = "dbqt%02d.mov";

// Opens the 'tMOV' resource of that id of an open archive as a movie over
// its bytes in the archive's file; *reference receives the resource. 0, or
// the archive's or the movie layer's error.
int32_t OpenArchiveMovie(resArchive archive, uint16_t id, std::unique_ptr<RMovieFile>* movie,
                         resObject* reference);

// Writes the movie's bytes into a new file of the temporary-items folder,
// named from kTempMovieNameFormat with the next number of the counter whose
// name is free (the file is created exclusively, so a name taken meanwhile
// is skipped too), type and creator four blanks, and opens the new file as
// the movie in *data. 0, or the failure, after which the file is deleted.
int32_t WriteMovieToTempFile(const RMovieFile& movie, std::unique_ptr<RMovieFile>* data,
                             fileSpec* file);

} // namespace Pictorion
