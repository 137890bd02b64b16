#pragma once
// QuickTime atoms: walking the atoms of one level, and opening a movie that
// was stored inside a larger file (a resource of an archive) with its chunk
// offsets moved by a delta.

#include "framework/files/fileRec.h"
#include "platform/fs/FileRef.h"
#include "platform/movie/Movie.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

constexpr uint32_t kAtomMoov = 0x6D6F6F76; // "moov"
constexpr uint32_t kAtomTrak = 0x7472616B; // "trak"
constexpr uint32_t kAtomMdia = 0x6D646961; // "mdia"
constexpr uint32_t kAtomMinf = 0x6D696E66; // "minf"
constexpr uint32_t kAtomStbl = 0x7374626C; // "stbl"
constexpr uint32_t kAtomStco = 0x7374636F; // "stco"
constexpr uint32_t kAtomCo64 = 0x636F3634; // "co64"

// The moov atom cannot be had in memory.
constexpr int32_t kMovieErrMemory = -108;
// No moov atom before the end of the file.
constexpr int32_t kMovieErrNoMovie = 1;
// 64-bit chunk offsets, which a delta cannot be applied to.
constexpr int32_t kMovieErrOffsets64 = -1;
// Largest moov atom read into memory.
constexpr uint64_t kMaxMovieAtom = uint64_t(64) << 20;

// One atom of a level: its type and its whole bytes, header included, and
// where its contents start inside them (8, or 16 for a 64-bit size).
struct MovieAtom {
    uint32_t type = 0;
    std::span<uint8_t> bytes;
    uint32_t headerSize = 8;
};

// Visits the atoms of a level while at least 8 bytes remain, stopping at the
// first non-zero answer, which it answers. A size of 0 runs to the end of
// the level, 1 gives a 64-bit size; a size that is too small or passes the
// end of the level ends the walk (0).
int32_t WalkAtoms(std::span<uint8_t> level, const std::function<int32_t(MovieAtom&)>& handler);

// Adds `delta` to every chunk offset of the tracks of a moov atom's
// contents; kMovieErrOffsets64 when a track has 64-bit offsets.
int32_t PatchChunkOffsets(std::span<uint8_t> moovContents, int64_t delta);

// Opens the movie whose atoms start at `start` in the open file; its chunk
// offsets get `delta` added (the place of the movie's own start in the
// file). The movie's data is read from the file the record names (the open
// file's own when none), within the file from `start` on. 0, 1 when no
// movie atom is found, -1 for 64-bit offsets, -108 when memory is short,
// else the movie service's status.
int32_t OpenMovieFromFileRange(std::unique_ptr<plat::Movie>* out, fileRec* file, int64_t start,
                               uint32_t flags, int64_t delta, const plat::ClassicFileSpec* spec);
