// Archive file objects with what is stored in them: a movie kept as one
// resource plays from inside the archive, and a document saved through a
// new archive replaces the old one safely.

#include "archive/objects/RQVKFile.h"

#include "archive/tests/ArchiveFixture.h"
#include "framework/files/files.h"
#include "framework/media/movieAtoms.h"
#include "framework/saving/safeSaving.h"
#include "platform/movie/Movie.h"

#include <cstdlib>
#include <vector>

namespace {

using Pictorion::RQVKFile;

constexpr uint32_t kMOOV = resFourCC("tMOV");
constexpr uint32_t kBMP = resFourCC("tBMP");

class RQVKFileMedia : public ArchiveFixture {};

TEST_F(RQVKFileMedia, AMovieStoredAsAResourcePlaysFromTheArchive) {
    plat::SurfaceRef blue = plat::Surface::create(16, 16, 32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            blue->setPixel(x, y, blue->valueOf({20, 20, 230}));
    std::vector<uint8_t> movie;
    ASSERT_EQ(plat::writeMovie({blue, blue, blue}, 10, plat::MovieCodec::MotionJpeg, &movie),
              plat::kStatusOK);

    fileSpec path = spec("library.qvk");
    RQVKFile archive(path, false, false);
    ASSERT_EQ(archive.Create(), 0);
    // Another resource goes in first, so the movie has to be found by its own offset.
    ASSERT_EQ(archive.WriteResource(1, kBMP, "before", 6), 0);
    ASSERT_EQ(archive.WriteResource(3, kMOOV, movie.data(), uint32_t(movie.size())), 0);
    // Closing brings the writes to the file, which is opened a second time below, apart from the
    // archive.
    ASSERT_EQ(archive.Close(true), 0);

    ASSERT_EQ(archive.Open(), 0);
    uint32_t offset = 0;
    ASSERT_EQ(Pictorion::GetArchiveResourceLocation(archive.Archive(), 3, kMOOV, &offset), 0);
    EXPECT_GT(offset, 28u);
    // The lookup of the absent id returns before the output is written, so offset still holds the
    // place of resource 3 for the movie below.
    EXPECT_EQ(Pictorion::GetArchiveResourceLocation(archive.Archive(), 4, kMOOV, &offset),
              resErrNotFound);

    fileRec* file = fileOpen(path, 0x1);
    ASSERT_NE(file, nullptr);
    std::unique_ptr<plat::Movie> m;
    // The movie is read straight from the archive file, starting at the resource's data offset,
    // with no copy taken out first.
    ASSERT_EQ(OpenMovieFromFileRange(&m, file, offset, 0, offset, nullptr), 0);
    plat::SurfaceRef first;
    ASSERT_EQ(m->nextFrame(&first, nullptr), plat::kStatusOK);
    plat::RGB c = first->colorOf(first->pixel(8, 8));
    // Motion JPEG is lossy, so the centre pixel is held to limits around the painted 20, 20, 230
    // and not to exact values.
    EXPECT_GT(c.b, 200);
    EXPECT_LT(c.r, 60);
    fileClose(file);
}

TEST_F(RQVKFileMedia, ADocumentSavedThroughANewArchiveReplacesTheOldOne) {
    fileSpec document = spec("picture.dbx");
    {
        // The block ends the object's life, and its destructor closes the archive, before the file
        // is replaced further down.
        RQVKFile old(document, false, false);
        ASSERT_EQ(old.Create(), 0);
        ASSERT_EQ(old.WriteResource(1, kBMP, "old", 3), 0);
    }
    fileSpec temporary = spec("picture.dbx.new");
    {
        // The new archive is likewise closed by its destructor, so the temporary file is complete
        // when it takes the document's place.
        RQVKFile fresh(temporary, false, false);
        ASSERT_EQ(fresh.Create(), 0);
        ASSERT_EQ(fresh.WriteResource(1, kBMP, "new!", 4), 0);
    }
    ASSERT_EQ(SafeReplaceFile(temporary, document, false), 0);
    // Opened read-only on first use by the copy below; the new text shows that the document's path
    // now leads to the new archive.
    RQVKFile reopened(document, false, true);
    void* data = nullptr;
    uint32_t length = 0;
    ASSERT_EQ(reopened.ReadResourceCopy(1, kBMP, &data, &length), 0);
    EXPECT_EQ(std::string(static_cast<char*>(data), length), "new!");
    std::free(data);
    // exists gives 0 for a file that is there, so a non-zero answer means that the temporary file
    // is gone.
    EXPECT_NE(temporary.exists(), 0);
}

} // namespace
