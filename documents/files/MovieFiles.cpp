/*
 * Opens movies as byte ranges of files, either in place inside an archive or from a copy in the
 * temporary folder. An RMovieFile keeps path, start and length beside the open movie, and
 * copyRange reads by these, so the source file must still be there when the movie is written out.
 * Output pointers are set only when the call succeeds.
 */
#include "documents/files/MovieFiles.h"

#include "framework/files/files.h"
#include "platform/core/Status.h"
#include "platform/fs/FileSystem.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <vector>

namespace Pictorion {

namespace {

// Tries before a temporary movie gives up finding a free name.
constexpr int kMaxNameTries = 1000;
constexpr size_t kCopyChunk = 65536;

// Shared by all calls; fetch_add gives each try a different number, even from several threads.
std::atomic<int> gTempMovieCounter{0};

class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) plat::closeFile(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // The member is cleared first, so the destructor does not close the same number again, even if
    // this close fails.
    int close() {
        const int fd = fd_;
        fd_ = -1;
        return plat::closeFile(fd);
    }

  private:
    int fd_;
};

// Copies the movie's byte range into the open file.
int32_t copyRange(const RMovieFile& movie, int to) {
    Descriptor from(plat::openFile(movie.path, plat::kOpenRead, 0));
    if (from.get() < 0) return plat::statusFromErrno(errno);
    if (plat::seekFile(from.get(), int64_t(movie.start), 0) < 0)
        return plat::statusFromErrno(errno);
    std::vector<uint8_t> buffer(kCopyChunk);
    uint64_t left = movie.length;
    while (left > 0) {
        // A movie of 150,000 bytes is asked for as 65,536, 65,536 and 18,928, so nothing behind
        // the range is copied.
        const size_t want = left < buffer.size() ? size_t(left) : buffer.size();
        const int64_t got = plat::readFile(from.get(), buffer.data(), want);
        if (got < 0) return plat::statusFromErrno(errno);
        // The file ended before the range did; without this test the loop would never finish.
        if (got == 0) return plat::kStatusIO;
        if (plat::writeFile(to, buffer.data(), size_t(got)) != got)
            return plat::statusFromErrno(errno);
        left -= uint64_t(got);
    }
    return 0;
}

int32_t openMovie(const std::string& path, uint64_t start, uint64_t length,
                  std::unique_ptr<RMovieFile>* out) {
    auto movie = std::make_unique<RMovieFile>();
    movie->path = path;
    movie->start = start;
    movie->length = length;
    if (plat::Status status = plat::Movie::openRange(path, start, length, {}, &movie->movie))
        return status;
    *out = std::move(movie);
    return 0;
}

} // namespace

int32_t OpenArchiveMovie(resArchive archive, uint16_t id, std::unique_ptr<RMovieFile>* movie,
                         resObject* reference) {
    if (!archive || !movie) return plat::kStatusParam;
    resObject resource = resFind(kMovieResourceType, id, archive);
    // A search that finds nothing and sets no error is answered as file not found.
    if (!resIsValid(resource)) return resGetError() ? resGetError() : plat::kStatusFileNotFound;
    fileRec* file = nullptr;
    uint32_t offset = 0;
    uint32_t size = 0;
    // The movie is not loaded: the resource's place in the archive's file becomes the range to
    // open.
    if (int32_t error = resGetLocation(resource, &file, &offset, &size)) return error;
    fileSpec path;
    if (int32_t error = fileGetSpec(file, &path)) return error;
    if (int32_t status = openMovie(path.path(), offset, size, movie)) return status;
    if (reference) *reference = resource;
    return 0;
}

int32_t WriteMovieToTempFile(const RMovieFile& movie, std::unique_ptr<RMovieFile>* data,
                             fileSpec* file) {
    if (!data) return plat::kStatusParam;
    fileSpec folder;
    if (int32_t error = fileSetToTempFolder(&folder)) return error;
    std::string path;
    int fd = -1;
    for (int tries = 0; fd < 0; ++tries) {
        if (tries == kMaxNameTries) return plat::kStatusIO;
        char name[32];
        std::snprintf(name, sizeof name, kTempMovieNameFormat, gTempMovieCounter.fetch_add(1));
        path = std::string(folder.path()) + "/" + name;
        // Exclusive creation tests and claims the name in one step. A name already taken gives
        // EEXIST and the next number is tried; other errors end the call.
        fd = plat::openFile(path, plat::kOpenWrite | plat::kOpenCreate | plat::kOpenExclusive,
                            0600);
        if (fd < 0 && errno != EEXIST) return plat::statusFromErrno(errno);
    }
    Descriptor out(fd);
    int32_t status = copyRange(movie, out.get());
    // The close is checked because a write error may show only then, and it comes before the copy
    // is opened by its path.
    if (status == 0 && out.close() != 0) status = plat::kStatusIO;
    const fileSpec written(path.c_str(), fileEncodingPOSIX);
    if (status == 0) status = written.setTypeAndCreator(fileBlankCode, fileBlankCode);
    // The copy holds nothing but the range, so it starts at 0 here, whatever the start was in the
    // source.
    if (status == 0) status = openMovie(path, 0, movie.length, data);
    if (status != 0) {
        // Any failure after the file was created removes it, so no partial copy stays in the
        // folder.
        plat::removePath(path);
        return status;
    }
    if (file) *file = written;
    return 0;
}

} // namespace Pictorion
