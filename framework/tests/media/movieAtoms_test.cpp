/*
 * Builds QuickTime atom trees in memory to test three layers: the walk over one level of atoms,
 * the shifting of chunk offsets inside a moov atom, and the opening of a movie from a range of a
 * file. The first two work on byte vectors alone. The file tests write their bytes through the
 * profile fixture, open the file and hand it to OpenMovieFromFileRange. One of them embeds a movie
 * in a larger file, where its media data is found only if the offsets are moved.
 */
#include "framework/media/movieAtoms.h"

#include "framework/files/files.h"
#include "framework/tests/config/ProfileFixture.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

void put32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (24 - 8 * i)));
}

// Wraps the children in a header of size and type. The body is just the children's bytes one after
// the other, so plain words from raw serve as the contents of a leaf. The type must have four
// characters; its terminator isn't copied.
Bytes atom(const char* type, std::initializer_list<Bytes> children) {
    Bytes body;
    for (const Bytes& c : children)
        body.insert(body.end(), c.begin(), c.end());
    Bytes out;
    // The size counts the 8 header bytes, so an atom without children has size 8.
    put32(out, uint32_t(body.size() + 8));
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes raw(std::initializer_list<uint32_t> words) {
    Bytes out;
    for (uint32_t w : words)
        put32(out, w);
    return out;
}

Bytes join(const Bytes& a, const Bytes& b) {
    Bytes out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

uint32_t be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The contents of a moov atom with one track whose sample table holds the
// given chunk-offset atom.
Bytes moovContents(const Bytes& offsets) {
    Bytes moov =
        atom("moov", {atom("mvhd", {raw({0, 0})}),
                      atom("trak", {atom("tkhd", {raw({0})}),
                                    atom("mdia", {atom("minf", {atom("stbl", {offsets})})})})});
    // Cuts off the size and type of moov, because PatchChunkOffsets works on the contents.
    return Bytes(moov.begin() + 8, moov.end());
}

TEST(MovieAtoms, WalkHandlesSpecialSizesAndNeverRunsPastItsLevel) {
    struct Case {
        const char* what;
        Bytes level;
        std::vector<uint32_t> sizes; // of the atoms visited
    };
    Bytes sizeZero = atom("free", {raw({1})});
    // The big-endian size 12 sits wholly in the last byte, so clearing that byte makes the size 0.
    sizeZero[3] = 0;                                // runs to the end of the level
    // Size 1 moves the real size into the 64 bits behind the type: 16 header bytes and 4 of body
    // make 20.
    Bytes sizeOne = raw({1, 0x66726565, 0, 20, 7}); // 64-bit size 20
    // The expected sizes are those of whole atoms, headers included. Bad sizes end the walk
    // quietly with result 0, and the atoms in front of them are still visited. A 64-bit size of 12
    // is refused because its header alone takes 16 bytes.
    const Case cases[] = {
        {"two atoms", join(atom("abcd", {}), atom("efgh", {raw({5})})), {8, 12}},
        {"size 0 runs to the end", join(atom("abcd", {}), sizeZero), {8, 12}},
        {"size 1 is 64-bit", join(sizeOne, atom("abcd", {})), {20, 8}},
        {"size below 8 stops", join(atom("abcd", {}), raw({4, 0x61626364, 0})), {8}},
        {"size past the end stops", join(atom("abcd", {}), raw({100, 0x61626364})), {8}},
        {"a 64-bit size below its header stops", raw({1, 0x61626364, 0, 12}), {}},
        {"fewer than 8 bytes left", join(atom("abcd", {}), Bytes{1, 2, 3}), {8}},
    };
    for (const Case& c : cases) {
        // The walk gives its callback atoms that can be changed, so it needs a level that isn't
        // const.
        Bytes level = c.level;
        std::vector<uint32_t> seen;
        EXPECT_EQ(WalkAtoms(level,
                            [&](MovieAtom& a) {
                                seen.push_back(uint32_t(a.bytes.size()));
                                return 0;
                            }),
                  0)
            << c.what;
        EXPECT_EQ(seen, c.sizes) << c.what;
    }
    Bytes two = join(atom("abcd", {}), atom("efgh", {}));
    int visits = 0;
    // A result other than 0 from the callback ends the walk and becomes its result, so the second
    // atom isn't visited.
    EXPECT_EQ(WalkAtoms(two, [&](MovieAtom&) { return ++visits == 1 ? 7 : 0; }), 7);
    EXPECT_EQ(visits, 1);
}

TEST(MovieAtoms, ChunkOffsetsMoveByTheDelta) {
    // The words of stco are version and flags, the count, then the offsets, here two of them.
    Bytes contents = moovContents(atom("stco", {raw({0, 2, 100, 5000})}));
    ASSERT_EQ(PatchChunkOffsets(contents, 1000), 0);
    // Find the table again: its two offsets are moved.
    size_t at = 0;
    // Stops at the type, four bytes into the atom. From there the version is at 4, the count at 8,
    // and the offsets at 12 and 16, which is why 20 bytes must be left.
    while (at + 4 <= contents.size() && std::memcmp(&contents[at], "stco", 4) != 0)
        ++at;
    ASSERT_LE(at + 20, contents.size());
    EXPECT_EQ(be32(&contents[at + 12]), 1100u);
    EXPECT_EQ(be32(&contents[at + 16]), 6000u);

    // A count larger than the table patches only what is there.
    Bytes lying = moovContents(atom("stco", {raw({0, 1000, 7})}));
    EXPECT_EQ(PatchChunkOffsets(lying, 1), 0);

    // 64-bit chunk offsets aren't patched but reported with an error of their own.
    Bytes wide = moovContents(atom("co64", {raw({0, 1, 0, 7})}));
    EXPECT_EQ(PatchChunkOffsets(wide, 1), kMovieErrOffsets64);
}

class MovieFileRange : public ProfileFixture {
  protected:
    // Writes the bytes under the given name and opens the file; the test that asks for it has to
    // close it.
    fileRec* openFile(const std::string& name, const Bytes& bytes) {
        write(name, std::string(bytes.begin(), bytes.end()));
        fileRec* f = fileOpen(spec(name), 0x1);
        EXPECT_NE(f, nullptr);
        return f;
    }
};

TEST_F(MovieFileRange, AMovieEmbeddedAtAnOffsetOpensAndPlaysItsFirstFrame) {
    plat::SurfaceRef red = plat::Surface::create(16, 16, 32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            red->setPixel(x, y, red->valueOf({230, 20, 20}));
    Bytes movie;
    ASSERT_EQ(plat::writeMovie({red, red}, 5, plat::MovieCodec::Mpeg4, &movie), plat::kStatusOK);
    // The chunk offsets in the movie count from its own first byte. Behind 777 bytes of filler its
    // data lies 777 bytes further on, so a frame decodes properly only when the offsets are moved
    // by that much. The 100 bytes behind it check that trailing data does no harm.
    Bytes holder(777, 'x');
    holder.insert(holder.end(), movie.begin(), movie.end());
    holder.insert(holder.end(), 100, 'y');
    fileRec* file = openFile("holder.qvk", holder);

    std::unique_ptr<plat::Movie> m;
    ASSERT_EQ(OpenMovieFromFileRange(&m, file, 777, 0, 777, nullptr), 0);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->width(), 16);
    plat::SurfaceRef first;
    ASSERT_EQ(m->nextFrame(&first, nullptr), plat::kStatusOK);
    plat::RGB c = first->colorOf(first->pixel(8, 8));
    // Limits instead of exact values, since MPEG-4 is lossy: 230 and 20 come back only roughly.
    EXPECT_GT(c.r, 200);
    EXPECT_LT(c.g, 50);

    // The same through the classic file record of the file.
    plat::ClassicFileSpec classic;
    ASSERT_EQ(GetFileFSSpec(spec("holder.qvk"), &classic), 0);
    // The pointer still holds the first movie; a second opening puts the new one in its place.
    ASSERT_EQ(OpenMovieFromFileRange(&m, file, 777, 0, 777, &classic), 0);
    // From a start that is not the movie's, no movie atom is found.
    EXPECT_EQ(OpenMovieFromFileRange(&m, file, 0, 0, 0, nullptr), kMovieErrNoMovie);
    fileClose(file);
}

TEST_F(MovieFileRange, MalformedFiles) {
    struct Case {
        const char* what;
        Bytes bytes;
        int32_t result;
    };
    Bytes sizeZeroFree = atom("free", {raw({1, 2})});
    sizeZeroFree[3] = 0; // to the end of the file: no moov behind it
    // The error for 64-bit offsets also serves as a sign that the moov atom was reached. In the
    // last row a 64-bit size of 24, 16 of header and 8 of body, stands in front of it, so that
    // result proves the walk stepped over the atom correctly.
    const Case cases[] = {
        {"64-bit chunk offsets", atom("moov", {moovContents(atom("co64", {raw({0, 1, 0, 9})}))}),
         kMovieErrOffsets64},
        {"no moov", join(atom("ftyp", {raw({1})}), atom("mdat", {raw({2})})), kMovieErrNoMovie},
        {"size 0 to the end", sizeZeroFree, kMovieErrNoMovie},
        {"size below 8", raw({3, 0x66726565, 0, 0}), kMovieErrNoMovie},
        {"an atom past the end", raw({4000, 0x66726565, 0}), kMovieErrNoMovie},
        {"an empty file", Bytes{}, kMovieErrNoMovie},
        {"a 64-bit size",
         join(raw({1, 0x66726565, 0, 24, 0, 0}),
              atom("moov", {moovContents(atom("co64", {raw({0})}))})),
         kMovieErrOffsets64},
    };
    for (const Case& c : cases) {
        fileRec* file = openFile("bad.mov", c.bytes);
        std::unique_ptr<plat::Movie> m;
        EXPECT_EQ(OpenMovieFromFileRange(&m, file, 0, 0, 0, nullptr), c.result) << c.what;
        // A failed opening must leave no movie behind.
        EXPECT_FALSE(m) << c.what;
        // The next case writes the same file name again, so the file is closed first.
        fileClose(file);
    }
}

} // namespace
