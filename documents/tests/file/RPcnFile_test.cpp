/*
 * Tests picture files end to end on stored archives: writes resources together with header
 * entries, closes, opens again and compares the data, the entries and the raw header bytes. An
 * entry's data lies either under its own id or, for containers with an identifier, in one resource
 * that several entries share. The header lives in memory and reaches the archive through
 * WriteHeader, so tests that expect their entries in another file object write it before Close.
 */
#include "documents/file/RPcnFile.h"
#include "documents/tests/DocumentFakes.h"
#include "documents/tests/file/PictureBytes.h"

#include "archive/tests/ArchiveFixture.h"
#include "vdriver/RPathAnimationData.h"
#include "vdriver/packedPoint.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

using namespace Pictorion;
using namespace picturebytes;

constexpr uint32_t kAnim = fourCC("t3DA");
constexpr uint32_t kMovie = fourCC("tMOV");
constexpr uint32_t kLoop = fourCC("tMLP");

// Offers two ways to look at data: Stored asks the archive for exactly the given id, while Read
// goes through the header and follows an entry to its shared resource. Comparing the two shows
// where data lies as well as what an entry yields.
class PcnFile : public ArchiveFixture {
  protected:
    documenttest::InstalledServices services;

    // A new writable picture file, created and open.
    std::unique_ptr<RPcnFile> Created(const char* name) {
        auto f = std::make_unique<RPcnFile>(spec(name), false);
        EXPECT_EQ(f->Create(), 0);
        return f;
    }
    // Writes with the keep flag false, so an entry that already exists under this id and type
    // takes the new rectangle and value. Rectangles are given as left, top, right, bottom, while
    // the stored table has top, left, bottom, right.
    static int32_t Write(RPcnFile& f, int16_t id, uint32_t type, dcRect r, int32_t value,
                         const Bytes& data) {
        return f.WriteResourceWithHeader(id, type, r, value, data.data(), uint32_t(data.size()),
                                         false);
    }
    // The resource's stored bytes, read past the header's sharing.
    static Bytes Stored(RQVKFile& f, int16_t id, uint32_t type) {
        void* buffer = nullptr;
        uint32_t length = 0;
        // The qualified name calls the base class's method even if RPcnFile overrides it, so an
        // entry that only maps to shared data under another id gives nothing here. Failure and a
        // resource of no bytes both come back as an empty vector.
        if (f.RQVKFile::ReadResourceCopy(uint16_t(id), type, &buffer, &length) != 0) return {};
        Bytes out(static_cast<uint8_t*>(buffer), static_cast<uint8_t*>(buffer) + length);
        std::free(buffer);
        return out;
    }
    // The data an entry reads, through its shared record.
    static Bytes Read(RPcnFile& f, int16_t id, uint32_t type, int32_t* value = nullptr) {
        void* buffer = nullptr;
        uint32_t length = 0;
        dcRect r;
        if (f.ReadResourceWithHeader(id, type, &r, value, &buffer, &length) != 0) return {};
        Bytes out(static_cast<uint8_t*>(buffer), static_cast<uint8_t*>(buffer) + length);
        std::free(buffer);
        return out;
    }
    static int CountOf(RQVKFile& f, uint32_t type) {
        int n = 0;
        // Looks at ids 1 to 39 and counts those with at least one stored byte; data placed higher
        // would be missed, so tests keep their ids small.
        for (int id = 1; id < 40; ++id)
            n += !Stored(f, int16_t(id), type).empty();
        return n;
    }
};

// Everything a page writes, read back by a new file object, and the stored
// table equal to the byte-level builder's.
TEST_F(PcnFile, APictureReadsBackWithItsEntriesValuesAndSharedRows) {
    const Bytes anim = Container(0x40, 'a'), other = Container(0x70, 'b');
    {
        auto f = Created("sun.dbx");
        ASSERT_EQ(Write(*f, 1, fourCC("tTHM"), {0, 0, 96, 72}, 0, Bytes(10, 't')), 0);
        ASSERT_EQ(Write(*f, 1, fourCC("tBMP"), {0, 0, 600, 452}, 0, Bytes(20, 'g')), 0);
        ASSERT_EQ(Write(*f, 2, fourCC("tBMP"), {0, 0, 600, 452}, 0, Bytes(20, 'w')), 0);
        ASSERT_EQ(Write(*f, 3, kMovie, {150, 60, 310, 180}, 0x00300040, Bytes(8, 'm')), 0);
        ASSERT_EQ(f->WriteResourceWithHeader(3, kLoop, {}, 1, nullptr, 0, false), 0);
        ASSERT_EQ(Write(*f, 4, kAnim, {200, 100, 260, 170}, -7, anim), 0);
        ASSERT_EQ(Write(*f, 5, kAnim, {300, 100, 360, 170}, 9, anim), 0);
        ASSERT_EQ(Write(*f, 6, kAnim, {400, 100, 460, 170}, 11, other), 0);
        ASSERT_EQ(f->WriteHeader(), 0);
        ASSERT_EQ(f->Close(true), 0);
    }
    RPcnFile f(spec("sun.dbx"), true);
    ASSERT_EQ(f.Open(), 0);
    EXPECT_TRUE(f.HeaderRead());
    EXPECT_FALSE(f.IsHeaderDamaged());
    // Shared data went clear of the 't3DA' entries written before it: 5, then 7.
    const Bytes expected = HeaderV12(
        {{"tTHM", 1, 0, 0, 72, 96},
         {"tBMP", 1, 0, 0, 452, 600},
         {"tBMP", 2, 0, 0, 452, 600},
         {"tMOV", 3, 60, 150, 180, 310, 0x00300040},
         {"tMLP", 3, 0, 0, 0, 0, 1},
         {"t3DA", 4, 100, 200, 170, 260, -7},
         {"t3DA", 5, 100, 300, 170, 360, 9},
         {"t3DA", 6, 100, 400, 170, 460, 11}},
        {{"t3DA", 4, 5, 0x40}, {"t3DA", 5, 5, 0x40}, {"t3DA", 6, 7, 0x70}});
    // Read raw, so the comparison covers byte order, field order and row order too. When entry 4
    // was written no other 't3DA' entry existed and the data went to 5; entry 5 then mapped to
    // that same resource.
    EXPECT_EQ(Stored(f, kPcnHeaderId, kPcnHeaderType), expected);

    RIterator it;
    int16_t id;
    uint32_t type;
    dcRect r;
    int32_t value;
    std::vector<std::string> seen;
    while (f.NextEntry(it, &id, &type, &r, &value))
        seen.push_back(std::to_string(id) + ":" + std::to_string(r.left) + "," +
                       std::to_string(r.bottom) + ":" + std::to_string(value));
    EXPECT_EQ(seen, (std::vector<std::string>{"1:0,72:0", "1:0,452:0", "2:0,452:0",
                                              "3:150,180:3145792", "3:0,0:1", "4:200,170:-7",
                                              "5:300,170:9", "6:400,170:11"}));
    EXPECT_EQ(Read(f, 4, kAnim), anim);
    EXPECT_EQ(Read(f, 5, kAnim), anim);
    EXPECT_EQ(Read(f, 6, kAnim), other);
    EXPECT_EQ(Read(f, 3, kMovie), Bytes(8, 'm'));
    memObject* handle = nullptr;
    uint32_t size = 0;
    ASSERT_EQ(f.ReadResource(5, kAnim, &handle, &size), 0);
    EXPECT_EQ(size, anim.size());
    memFreeHandle(handle);
}

TEST_F(PcnFile, SharedDataIsStoredOnceAndGoesWithItsLastUse) {
    const Bytes anim = Container(0x40, 'a');
    auto f = Created("share.dbx");
    ASSERT_EQ(Write(*f, 1, kAnim, {}, 0, anim), 0);
    ASSERT_EQ(Write(*f, 2, kAnim, {}, 0, anim), 0);
    EXPECT_EQ(CountOf(*f, kAnim), 1);
    EXPECT_EQ(f->Header().SharedRowCount(), 2u);
    // Copied as a number, because the record it comes from is gone once the last entry is removed,
    // and the id is still needed to look for leftover data.
    const int16_t dataId = f->Header().FindShared(1, kAnim)->dataId;
    EXPECT_EQ(dataId, f->Header().FindShared(2, kAnim)->dataId);

    ASSERT_EQ(f->RemoveResource(1, kAnim), 0);
    EXPECT_EQ(Stored(*f, dataId, kAnim), anim);
    EXPECT_EQ(Read(*f, 2, kAnim), anim);
    EXPECT_EQ(f->Header().FindEntry(1, kAnim), nullptr);
    ASSERT_EQ(f->RemoveResource(2, kAnim), 0);
    EXPECT_TRUE(Stored(*f, dataId, kAnim).empty());
    EXPECT_EQ(f->Header().EntryCount(), 0u);
    EXPECT_EQ(f->Header().SharedRecordCount(), 0u);
}

// Shared data sits at an id that an object without identifier then writes
// its own data under: the shared data moves first, and both stay whole,
// also after the file is read again.
TEST_F(PcnFile, AnObjectsOwnDataNeverLandsOnSharedData) {
    // Seed 0 leaves out the GUID chunk, so the second container can't be shared and must lie under
    // its entry's own id.
    const Bytes shared = Container(0x40, 's'), own = Container(0, 'o');
    {
        auto f = Created("both.dbx");
        ASSERT_EQ(Write(*f, 1, kAnim, {}, 0, shared), 0);
        // With entry 1 alone in the file the data goes to the next id, so n is 2, the number the
        // last check of this test uses.
        const int16_t n = f->Header().FindShared(1, kAnim)->dataId;
        ASSERT_EQ(Write(*f, 3, kAnim, {}, 0, shared), 0);
        // If the shared data were not moved off n first, this write would replace it and entries 1
        // and 3 would both read 'o' bytes.
        ASSERT_EQ(Write(*f, n, kAnim, {}, 0, own), 0);
        EXPECT_NE(f->Header().FindShared(1, kAnim)->dataId, n);
        EXPECT_EQ(Read(*f, 1, kAnim), shared);
        EXPECT_EQ(Read(*f, 3, kAnim), shared);
        EXPECT_EQ(Read(*f, n, kAnim), own);
        ASSERT_EQ(f->WriteHeader(), 0);
        ASSERT_EQ(f->Close(true), 0);
    }
    RPcnFile back(spec("both.dbx"), true);
    ASSERT_EQ(back.Open(), 0);
    EXPECT_EQ(Read(back, 1, kAnim), shared);
    EXPECT_EQ(Read(back, 3, kAnim), shared);
    EXPECT_EQ(Read(back, 2, kAnim), own);
}

TEST_F(PcnFile, RewritingAnEntryWithOwnDataLeavesTheSharing) {
    const Bytes shared = Container(0x40, 's'), own = Container(0, 'o');
    auto f = Created("leave.dbx");
    ASSERT_EQ(Write(*f, 1, kAnim, {}, 0, shared), 0);
    ASSERT_EQ(Write(*f, 2, kAnim, {}, 0, shared), 0);
    // The shared data lies at id 2, placed there when entry 1 was written, so dropping entry 2's
    // row isn't enough: the data must also move before the new bytes are stored, or entry 1 would
    // read them.
    ASSERT_EQ(Write(*f, 2, kAnim, {}, 0, own), 0);
    EXPECT_EQ(f->Header().FindShared(2, kAnim), nullptr);
    EXPECT_EQ(f->Header().FindShared(1, kAnim)->useCount, 1);
    EXPECT_EQ(Read(*f, 2, kAnim), own);
    EXPECT_EQ(Read(*f, 1, kAnim), shared);
}

TEST_F(PcnFile, AnEntryWithoutDataCarriesItsValue) {
    auto f = Created("loop.dbx");
    ASSERT_EQ(f->WriteResourceWithHeader(3, kLoop, {}, 1, nullptr, 0, false), 0);
    // The keep flag is true, yet the entry is updated: without data the rectangle and value are
    // the write's only content, so the value goes from 1 to 0.
    ASSERT_EQ(f->WriteResourceWithHeader(3, kLoop, {1, 2, 3, 4}, 0, nullptr, 0, true), 0);
    int32_t value = -5;
    void* buffer = nullptr;
    uint32_t length = 0;
    dcRect r;
    // The result is -1 because there is no data, but the rectangle and value are still filled in.
    // The result alone can't tell this from an entry that doesn't exist, which also gives -1.
    EXPECT_EQ(f->ReadResourceWithHeader(3, kLoop, &r, &value, &buffer, &length), -1);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(r, (dcRect{1, 2, 3, 4}));
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(f->ReadResourceWithHeader(4, kLoop, &r, &value, &buffer, &length), -1);
    EXPECT_EQ(CountOf(*f, kLoop), 0);
}

TEST_F(PcnFile, KeepEntryLeavesAnExistingEntryAsItIs) {
    auto f = Created("keep.dbx");
    ASSERT_EQ(Write(*f, 1, fourCC("tTHM"), {0, 0, 96, 72}, 5, Bytes(3, 'a')), 0);
    // With data present the keep flag protects the entry: the bytes shrink from three to two while
    // the rectangle and the value 5 stay.
    ASSERT_EQ(f->WriteResourceWithHeader(1, fourCC("tTHM"), {0, 0, 1, 1}, 6, "bb", 2, true), 0);
    int32_t value = 0;
    EXPECT_EQ(Read(*f, 1, fourCC("tTHM"), &value), Bytes(2, 'b'));
    EXPECT_EQ(value, 5);
    EXPECT_EQ(f->Header().FindEntry(1, fourCC("tTHM"))->rect, (dcRect{0, 0, 96, 72}));
}

TEST_F(PcnFile, TheTemplateTypeIsStampedOnceAfterTheFlag) {
    uint32_t type = 0, creator = 0;
    SetSaveAsTemplate(true);
    // Create, called inside, takes the flag and clears it, so the next file gets the ordinary type
    // again.
    auto first = Created("one.dbt");
    EXPECT_FALSE(IsSaveAsTemplate());
    ASSERT_EQ(spec("one.dbt").getTypeAndCreator(&type, &creator), 0);
    EXPECT_EQ(type, fourCC("TTPL"));
    EXPECT_EQ(creator, kDocumentCreator);
    auto second = Created("two.dbx");
    ASSERT_EQ(spec("two.dbx").getTypeAndCreator(&type, &creator), 0);
    EXPECT_EQ(type, fourCC("TPIC"));

    // A create that fails still uses the flag up.
    SetSaveAsTemplate(true);
    RPcnFile readOnly(spec("three.dbx"), true);
    EXPECT_EQ(readOnly.Create(), RQVKFile::ReadOnlyResult);
    EXPECT_FALSE(IsSaveAsTemplate());
}

TEST_F(PcnFile, AReadOnlyFileRefusesEveryWrite) {
    {
        auto f = Created("ro.dbx");
        ASSERT_EQ(Write(*f, 2, kMovie, {}, 0, Bytes(4, 'm')), 0);
        ASSERT_EQ(f->WriteHeader(), 0);
        ASSERT_EQ(f->Close(true), 0);
    }
    RPcnFile f(spec("ro.dbx"), true);
    ASSERT_EQ(f.Open(), 0);
    EXPECT_EQ(f.Create(), 1);
    EXPECT_EQ(f.WriteHeader(), 1);
    EXPECT_EQ(f.RemoveResource(2, kMovie), 1);
    EXPECT_NE(f.Header().FindEntry(2, kMovie), nullptr);
    EXPECT_EQ(Write(f, 3, kMovie, {}, 0, Bytes(4, 'n')), 1);
}

TEST_F(PcnFile, OpenWithoutAHeaderFailsAndACutHeaderIsMarkedDamaged) {
    {
        RQVKFile plain(spec("plain.dbx"), false, false);
        ASSERT_EQ(plain.Create(), 0);
        ASSERT_EQ(plain.WriteResource(1, fourCC("tBMP"), "x", 1), 0);
        ASSERT_EQ(plain.Close(true), 0);
        RQVKFile cut(spec("cut.dbx"), false, false);
        ASSERT_EQ(cut.Create(), 0);
        Bytes header = HeaderV12({{"tTXT", 1, 1, 2, 3, 4, 5}, {"tTXT", 2, 1, 2, 3, 4, 6}});
        // Keeps the 8 leading bytes, one whole entry of 22 and 5 bytes of the second, 35 in all,
        // so exactly one entry can be read.
        header.resize(8 + 22 + 5);
        ASSERT_EQ(cut.WriteResource(kPcnHeaderId, kPcnHeaderType, header.data(),
                                    uint32_t(header.size())),
                  0);
        ASSERT_EQ(cut.Close(true), 0);
    }
    RPcnFile plain(spec("plain.dbx"), true);
    // A missing header is reported as a failure, yet the archive stays open; callers can't take -1
    // to mean that nothing is open.
    EXPECT_EQ(plain.Open(), -1);
    EXPECT_TRUE(plain.IsOpen());
    EXPECT_FALSE(plain.HeaderRead());

    RPcnFile cut(spec("cut.dbx"), true);
    // A cut table doesn't make Open fail, so a caller has to ask IsHeaderDamaged to know that
    // entries may be lacking.
    EXPECT_EQ(cut.Open(), 0);
    EXPECT_TRUE(cut.IsHeaderDamaged());
    EXPECT_EQ(cut.Header().EntryCount(), 1u);
}

// Changes to the header survive a close and the archive's reopening on
// demand, until the header is written.
TEST_F(PcnFile, TheHeaderInMemoryOutlivesAReopenOnDemand) {
    auto f = Created("later.dbx");
    ASSERT_EQ(Write(*f, 1, kMovie, {}, 1, Bytes(4, 'a')), 0);
    // Closed without WriteHeader, so entry 1 is in memory only. The next write reopens the
    // archive, and taking over the stored table at that point would lose the entry and leave a
    // count of 1.
    ASSERT_EQ(f->Close(true), 0);
    ASSERT_EQ(Write(*f, 2, kMovie, {}, 2, Bytes(4, 'b')), 0);
    ASSERT_EQ(f->WriteHeader(), 0);
    ASSERT_EQ(f->Close(true), 0);
    f.reset();
    RPcnFile back(spec("later.dbx"), true);
    ASSERT_EQ(back.Open(), 0);
    EXPECT_EQ(back.Header().EntryCount(), 2u);
}

// A file whose header another writer replaced is read again when the
// archive reopens.
TEST_F(PcnFile, AReopenedReadOnlyFileReadsItsNewHeader) {
    auto writer = Created("shared.dbx");
    // No WriteHeader call comes before this, yet the reader opens the file with result 0 and no
    // entries: a newly created file already has an empty table.
    ASSERT_EQ(writer->Close(true), 0);
    RPcnFile reader(spec("shared.dbx"), true);
    ASSERT_EQ(reader.Open(), 0);
    EXPECT_EQ(reader.Header().EntryCount(), 0u);
    ASSERT_EQ(reader.Close(false), 0);
    ASSERT_EQ(Write(*writer, 1, kMovie, {}, 0, Bytes(4, 'a')), 0);
    ASSERT_EQ(writer->WriteHeader(), 0);
    ASSERT_EQ(writer->Close(true), 0);
    ASSERT_EQ(reader.Open(), 0);
    EXPECT_EQ(reader.Header().EntryCount(), 1u);
}

TEST_F(PcnFile, ATemporaryFileDeletesItself) {
    {
        RPcnTempFile temp(spec("scratch"));
        ASSERT_EQ(temp.Create(), 0);
        ASSERT_EQ(Write(temp, 1, fourCC("tWAV"), {}, 0, Bytes(4, 's')), 0);
        // fileExists gives 0 for a file that is there and another value otherwise.
        EXPECT_EQ(fileExists(spec("scratch")), 0);
    }
    EXPECT_NE(fileExists(spec("scratch")), 0);
}

// The media driver stores path animations through its view of the file.
TEST_F(PcnFile, PathAnimationsGoThroughTheDriversView) {
    auto f = Created("paths.dbx");
    RPathAnimationData path({PackPoint(1, 2), PackPoint(-3, 4)}, true, false);
    RPictureFileView& view = *f;
    ASSERT_EQ(WritePathResource(path, view, 1, kMovie, 7), 0);
    ASSERT_NE(f->Header().FindEntry(1, kPathResourceType), nullptr);
    uint32_t objectType = 0;
    int16_t objectId = 0;
    auto back = ReadPathResource(view, 1, &objectType, &objectId);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetSteps(), path.GetSteps());
    EXPECT_EQ(objectType, kMovie);
    EXPECT_EQ(objectId, 7);
    EXPECT_FALSE(ReadPathResource(view, 2, &objectType, &objectId));

    // The view passes a rectangle as two packed points, not as a dcRect, so both have to survive
    // the change of form in each direction.
    int32_t rect[2] = {PackPoint(112, 48), PackPoint(130, 60)};
    ASSERT_EQ(view.WriteWithHeader(4, kMovie, rect, 3, "abc", 3, false), 0);
    int32_t out[2] = {};
    int32_t value = 0;
    void* data = nullptr;
    uint32_t length = 0;
    ASSERT_EQ(view.ReadWithHeader(4, kMovie, out, &value, &data, &length), 0);
    std::free(data);
    EXPECT_EQ(out[0], rect[0]);
    EXPECT_EQ(out[1], rect[1]);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(length, 3u);
}

// A version 10 picture built by the archive tool opens; its values read 0
// and a write makes it version 12.
TEST_F(PcnFile, AVersionTenPictureOpens) {
    const std::string copy = tree.path("old.dbx");
    std::filesystem::copy_file(DAUBERY_DOCUMENTS_V10_PICTURE, copy);
    RPcnFile f(spec("old.dbx"), false);
    ASSERT_EQ(f.Open(), 0);
    EXPECT_FALSE(f.IsHeaderDamaged());
    ASSERT_EQ(f.Header().EntryCount(), 4u);
    const RPcnEntry& text = f.Header().EntryAt(3);
    EXPECT_EQ(text.type, fourCC("tTXT"));
    EXPECT_EQ(text.rect, (dcRect{200, 100, 400, 140}));
    // Version 10 entries end after the rectangle, 18 bytes against 22, and so have no value to
    // read.
    EXPECT_EQ(text.value, 0);
    const std::string hello = "Hello, sun!";
    EXPECT_EQ(Read(f, 2, fourCC("tTXT")), Bytes(hello.begin(), hello.end()));
    ASSERT_EQ(f.WriteHeader(), 0);
    EXPECT_EQ(Stored(f, kPcnHeaderId, kPcnHeaderType),
              HeaderV12({{"tTHM", 1, 0, 0, 72, 96},
                         {"tBMP", 1, 0, 0, 452, 600},
                         {"tWAV", 1, 48, 112, 500, 712},
                         {"tTXT", 2, 100, 200, 140, 400}}));
}

} // namespace
