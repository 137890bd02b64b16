/*
 * Checks RLibrary against archives assembled from raw resources and against files that it writes
 * itself. A test opens an archive, calls ReadHeader, and then walks, reads, adds or removes items
 * through the header's entries. A changed header is held in memory and written on Flush or when
 * the last handle on the path goes, so tests of writing close the library in an inner scope before
 * they compare what is stored. Handles on one path share their data within a process; separate
 * processes meet in the file itself, which the forking test exercises.
 */
#include "documents/library/RLibrary.h"
#include "documents/tests/library/LibraryFixture.h"

#include "documents/DocumentServices.h"
#include "documents/files/FileTypes.h"
#include "documents/pages/RPageObject.h"

#include "framework/bitmaps/bmRecord.h"
#include "framework/files/fileLock.h"
#include "framework/memory/memPtr.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace librarytest {
namespace {

using namespace Pictorion;

// A library keeps its header as 'rLHR' 1: three words (12 bytes), where the first is the content
// type and the second the item count, then 6 bytes per item holding its id, thumbnail id and text
// id. An id of 0 for a thumbnail or text means the item has none.
const uint32_t kHeader = code4("rLHR");
const uint32_t kStamp = code4("tSTM");
const uint32_t kBitmap = code4("tBMP");
const uint32_t kThumb = code4("tTHM");
const uint32_t kText = code4("tATX");

// Reads the file raw, past the resource layer, so that two snapshots differ if as much as one byte
// was rewritten.
std::string fileBytes(const fileSpec& file) {
    std::ifstream in(file.path(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A plain 32-bit bitmap record of w x h red pixels.
std::string redBitmap(int16_t w, int16_t h) {
    // The record starts with width, height and row length in bytes, high byte first, then a zero
    // and the depth. For 8 x 4 the row length is 32, and the whole record is 8 + 128 = 136 bytes.
    std::string bytes = {char(w >> 8), char(w), char(h >> 8), char(h), char((w * 4) >> 8),
                         char(w * 4), 0, char(bmDepth32)};
    // The four bytes of a pixel are alpha, red, green, blue. The braces build the string from a
    // character list, which keeps the zero bytes that a C string would stop at.
    for (int i = 0; i < w * h; ++i)
        bytes += std::string{char(0xFF), char(0xFF), 0, 0};
    return bytes;
}

// Takes over the handle and frees it, so the caller must not use it again. The length comes from
// the handle and not from a NUL, so a title stored with its NUL compares as four characters for
// "Sun". A null handle gives "(none)", which stands for a missing resource.
std::string handleText(memObject* h) {
    if (!h) return "(none)";
    std::string out(static_cast<const char*>(memLockHandle(h)), memGetHandleSize(h));
    memUnlockHandle(h);
    memFreeHandle(h);
    return out;
}

using LibraryReading = LibraryFixture;

// A header must be whole and fit the type the library was opened for. Twelve bytes with a count of
// 0 are the shortest one accepted here.
TEST_F(LibraryReading, HeadersThatAreDamagedOrOfAnotherTypeAreRefused) {
    const struct {
        const char* what;
        std::vector<Resource> resources;
        int16_t answer;
    } cases[] = {
        {"no header", {{kStamp, 1, "x"}}, kLibDamagedHeader},
        {"eleven bytes", {{kHeader, 1, HeaderBytes().word(kStamp).word(0).b.substr(0, 7) + "abc"}}, kLibDamagedHeader},
        {"twelve bytes, empty", {{kHeader, 1, HeaderBytes().word(kStamp).word(0).word(0).b}}, 0},
        {"extended without items", {{kHeader, 1, HeaderBytes().word(kStamp).word(0).word(0x00010001).word(kStamp).word(0).word(0).b}}, kLibDamagedHeader},
        {"a backgrounds header", {{kHeader, 1, HeaderBytes().word(kBitmap).word(0).word(0).b}}, kLibDamagedHeader},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fileSpec file = archive("case" + std::to_string(n++) + ".dlb", c.resources);
        // The last two arguments, true and false, open a handle that refuses changes; tests that
        // write pass false and true instead.
        RLibrary library(file, kStamp, true, false);
        EXPECT_EQ(library.ReadHeader(), c.answer);
        EXPECT_EQ(library.Data()->headerValid, c.answer == 0 ? 1 : 0);
        // Walking is allowed even after a refused header: it ends at once, just as it does for the
        // valid but empty library.
        RIterator it;
        int16_t id = 0, value = 0;
        EXPECT_EQ(library.GetNextItem(it, &id, &value), 0);
    }
}

TEST_F(LibraryReading, ToonsAndFramesKeepTheirItemsAsStickers) {
    // A frames header (form word 16) in a sticker archive reads as frames.
    const fileSpec file = archive("Frames.dlb", {{kHeader, 1, HeaderBytes().word(code4("tSWF")).word(1).word(16).entry(3, 0, 0).b}});
    RLibrary frames(file, code4("t3DA"), true, false);
    EXPECT_EQ(frames.Data()->archiveType, code4("tSWF"));
    // The header says frames, kept in a sticker archive: read, and its
    // items are 3-D animations.
    EXPECT_EQ(frames.ReadHeader(), 0);
    // The content type follows the form word 16 in the header, although the archive itself is of
    // type 'tSWF'.
    EXPECT_EQ(frames.Header().ContentType(), code4("t3DA"));
    // A toons panel opens it too (the same archive type).
    RLibrary toons(file, code4("tSWA"), true, false);
    EXPECT_EQ(toons.ReadHeader(), 0);
    // CreateObject hands ownership to the caller. The item is 't3DA' although this library was
    // opened for 'tSWA', so the header decides the kind of object and not the constructor's
    // argument.
    std::unique_ptr<RPageObject> item(toons.CreateObject(3));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->GetType(), code4("t3DA"));
    // Toons share the archive type of frames, while a type such as stamps is its own archive type.
    EXPECT_EQ(LibraryArchiveType(code4("tSWA")), code4("tSWF"));
    EXPECT_EQ(LibraryArchiveType(kStamp), kStamp);
}

TEST_F(LibraryReading, ItemValuesAndResourcesGoByTheEntries) {
    // Item 4's thumbnail is 'tTHM' 9 and its title 'tATX' 8, with its NUL;
    // item 5's title has none; item 6 names a thumbnail that is missing.
    const fileSpec both = archive("Both.dlb", {
        {kHeader, 1, HeaderBytes().word(kStamp).word(3).word(0).entry(4, 9, 8).entry(5, 0, 5).entry(6, 7, 0).b},
        {kThumb, 9, "jpeg"},
        {kText, 8, std::string("Sun\0", 4)},
        {kText, 5, "Moon"},
    });
    RLibrary library(both, kStamp, true, false);
    ASSERT_EQ(library.ReadHeader(), 0);
    RIterator it;
    int16_t id = 0, value = -1;
    // The pairs record the order too, so the walk has to follow the entries as they stand in the
    // header.
    std::vector<std::pair<int16_t, int16_t>> items;
    while (library.GetNextItem(it, &id, &value))
        items.push_back({id, value});
    // Thumbnails and texts both: no value.
    EXPECT_EQ(items, (std::vector<std::pair<int16_t, int16_t>>{{4, 0}, {5, 0}, {6, 0}}));

    memObject* h = nullptr;
    EXPECT_EQ(library.ReadItemResource(nullptr, 4, &h, kLibReadThumbnail), 0);
    EXPECT_EQ(handleText(h), "jpeg");
    EXPECT_EQ(library.ReadItemResource(nullptr, 4, &h, kLibReadText), 0);
    EXPECT_EQ(handleText(h), std::string("Sun\0", 4));
    EXPECT_EQ(library.ReadItemResource(nullptr, 5, &h, kLibReadText), 0);
    EXPECT_EQ(handleText(h), "Moon");
    // A thumbnail id whose resource is missing counts as success with a null handle. The handle
    // freed just above is still in h, so the null check also proves that the call overwrote it.
    // Callers must test both the result and the handle.
    EXPECT_EQ(library.ReadItemResource(nullptr, 6, &h, kLibReadThumbnail), 0);
    EXPECT_EQ(h, nullptr);
    // Id 0 and an id without an entry are errors, unlike an item that merely lacks its resource.
    EXPECT_EQ(library.ReadItemResource(nullptr, 0, &h, kLibReadThumbnail), -1);
    EXPECT_EQ(library.ReadItemResource(nullptr, 77, &h, kLibReadThumbnail), -1);
    EXPECT_EQ(library.CreateObject(77), nullptr);

    // No entry here names a text, so the value carries the thumbnail id: 9 for item 4. In the
    // library above, which has both thumbnails and texts, the value was 0 for each item.
    const fileSpec thumbs = archive("Thumbs.dlb", {{kHeader, 1, HeaderBytes().word(kStamp).word(2).word(0).entry(4, 9, 0).entry(5, 0, 0).b}});
    RLibrary only(thumbs, kStamp, true, false);
    ASSERT_EQ(only.ReadHeader(), 0);
    RIterator it2;
    ASSERT_EQ(only.GetNextItem(it2, &id, &value), 1);
    EXPECT_EQ(value, 9);
    EXPECT_EQ(only.FileExists(), 1);
    // A library object may be made for a path that has no file yet; FileExists tells the two
    // apart.
    RLibrary missing(spec("Missing.dlb"), kStamp, true, false);
    EXPECT_EQ(missing.FileExists(), 0);
}

TEST_F(LibraryReading, HandlesOnOnePathShareOneHeader) {
    const fileSpec file = archive("Shared.dlb", {{kHeader, 1, HeaderBytes().word(kStamp).word(1).word(0).entry(1, 0, 0).b}});
    // The count is compared with its starting value, so libraries that are already open do not
    // disturb the test.
    const size_t before = OpenLibraryCount();
    auto first = std::make_unique<RLibrary>(file, kStamp, false, true);
    auto second = std::make_unique<RLibrary>(file, kStamp, false, true);
    EXPECT_EQ(OpenLibraryCount(), before + 1);
    EXPECT_EQ(first->Data(), second->Data());
    ASSERT_EQ(first->ReadHeader(), 0);
    // The entry goes in through the first handle and is found through the second without a new
    // ReadHeader, because both point at the same data.
    ASSERT_EQ(first->Header().AddEntry(2, 0, 0), 0);
    EXPECT_NE(second->Header().FindEntry(2), nullptr);
    first.reset();
    EXPECT_EQ(OpenLibraryCount(), before + 1);
    // 12 bytes of head and one entry of 6 make 18, so the file still has the old header. With the
    // second entry it will be 24.
    EXPECT_EQ(stored(file, kHeader, 1).size(), 18u); // not written yet
    // The data goes with the second handle, writing its changed header.
    second.reset();
    EXPECT_EQ(OpenLibraryCount(), before);
    EXPECT_EQ(stored(file, kHeader, 1),
              HeaderBytes().word(kStamp).word(2).word(0).entry(1, 0, 0).entry(2, 0, 0).b);
}

// The extended form repeats type and count after the marker word 0x00010001 and adds two position
// values to an entry. Reading keeps them in memory (positionB is 50), but writing uses the short
// form: the count moves to the second word, and the word 99 and both positions are dropped.
TEST_F(LibraryReading, AnExtendedHeaderIsWrittenBackShort) {
    const fileSpec file = archive("Old.dlb", {{kHeader, 1, HeaderBytes().word(kBitmap).word(0).word(0x00010001).word(kBitmap).word(1).word(99).entry(3, 3, 0).half(40).half(50).b}});
    {
        RLibrary library(file, kBitmap, false, true);
        ASSERT_EQ(library.ReadHeader(), 0);
        ASSERT_NE(library.Header().FindEntry(3), nullptr);
        EXPECT_EQ(library.Header().FindEntry(3)->positionB, 50);
        // Flush skips an unchanged header, so the flag has to be set for the conversion to reach
        // the file.
        library.Header().SetChanged(true);
        EXPECT_EQ(library.Flush(), 0);
    }
    EXPECT_EQ(stored(file, kHeader, 1), HeaderBytes().word(kBitmap).word(1).word(0).entry(3, 3, 0).b);
}

class LibraryWriting : public LibraryFixture {
  protected:
    // One stamp, item 3, with neither thumbnail nor title, as the starting point for the refused
    // changes.
    fileSpec stamps() {
        return archive("Stamps.dlb", {{kHeader, 1, HeaderBytes().word(kStamp).word(1).word(0).entry(3, 0, 0).b}, {kStamp, 3, "old"}});
    }
};

TEST_F(LibraryWriting, RefusedAddsChangeNothing) {
    const fileSpec file = stamps();
    const std::string before = fileBytes(file);
    int16_t id = -1;
    {
        // On a read-only handle the adding and writing calls answer 1 and CreateFile answers -1.
        RLibrary readOnly(file, kStamp, true, false);
        ASSERT_EQ(readOnly.ReadHeader(), 0);
        EXPECT_EQ(readOnly.AddItem(0, kStamp, nullptr, "new", 3, {0, 0, 4, 4}, 0, "x", &id), 1);
        EXPECT_EQ(readOnly.WriteItemResource(3, 3, kText, "t", 1), 1);
        EXPECT_EQ(readOnly.WriteItemText(3, kStamp, "t", 1, 0, 0), 1);
        EXPECT_EQ(readOnly.CreateFile(), -1);
        // Even a header marked as changed is not written through a read-only handle, and Flush
        // still reports success.
        readOnly.Header().SetChanged(true);
        EXPECT_EQ(readOnly.Flush(), 0);
    }
    {
        RLibrary library(file, kStamp, false, true);
        ASSERT_EQ(library.ReadHeader(), 0);
        // A sound is not content for a stamp library, so the add fails before it touches the file.
        EXPECT_EQ(library.AddItem(0, kContentSound, nullptr, "snd", 3, {0, 0, 4, 4}, 0, nullptr, &id), -1);
        // Nothing to add.
        EXPECT_EQ(library.AddItem(0, kStamp, nullptr, nullptr, 0, {0, 0, 4, 4}, 0, nullptr, &id), 0);
        // A result of 0 does not prove that an item was added; the id of 0 shows that nothing was.
        EXPECT_EQ(id, 0);
        // A file that cannot be read.
        const fileSpec gone = spec("gone.stamp");
        EXPECT_EQ(library.AddItem(0, kStamp, &gone, nullptr, 0, {0, 0, 4, 4}, 0, nullptr, &id), -1);
        // An unchanged header is not written.
        EXPECT_EQ(library.Flush(), 0);
    }
    // Both handles are closed by now, so this comparison also covers whatever their destruction
    // might have written.
    EXPECT_EQ(fileBytes(file), before);
}

// Thumbnail and text take the item's own id, 6, rather than the next id free among resources of
// their type. Otherwise the thumbnail would be stored as 8 and the entry and the item would
// disagree.
TEST_F(LibraryWriting, ANewItemTakesTheNextIdAndItsThumbnailIsNamedByIt) {
    // Thumbnails 1 to 5 and 7 exist already: the next free thumbnail id (8)
    // is not the new item's (6).
    std::vector<Resource> resources = {
        {kHeader, 1, HeaderBytes().word(kBitmap).word(1).word(0).entry(5, 5, 0).b},
        {kBitmap, 5, redBitmap(2, 2)}};
    for (uint16_t t : {1, 2, 3, 4, 5, 7})
        resources.push_back({kThumb, t, "thumb" + std::to_string(t)});
    const fileSpec file = archive("Backgrounds.dlb", resources);
    {
        RLibrary library(file, kBitmap, false, true);
        ASSERT_EQ(library.ReadHeader(), 0);
        const std::string picture = redBitmap(8, 4);
        int16_t id = 0;
        // The 0 after the rectangle asks for the next id; a nonzero value there, as in the second
        // add with 40, is used as given.
        ASSERT_EQ(library.AddItem(0, kBitmap, nullptr, picture.data(), uint32_t(picture.size()),
                                  {0, 0, 8, 4}, 0, "Sun", &id),
                  0);
        EXPECT_EQ(id, 6);
        int16_t thumb = 0, text = 0;
        ASSERT_EQ(library.Header().GetEntryIds(6, &thumb, &text), 0);
        EXPECT_EQ(thumb, 6);
        EXPECT_EQ(text, 6);
        // A wanted id is taken as it is, titled or not.
        ASSERT_EQ(library.AddItem(0, kBitmap, nullptr, picture.data(), uint32_t(picture.size()),
                                  {0, 0, 8, 4}, 40, nullptr, &id),
                  0);
        EXPECT_EQ(id, 40);
    }
    EXPECT_EQ(stored(file, kBitmap, 6), redBitmap(8, 4));
    // The thumbnail that already has id 7 belongs to no entry and must survive the add untouched.
    EXPECT_EQ(stored(file, kThumb, 7), "thumb7");
    EXPECT_EQ(stored(file, kThumb, 8), "(none)");
    EXPECT_NE(stored(file, kThumb, 6), "(none)");
    EXPECT_EQ(stored(file, kText, 6), "Sun");
    RLibrary again(file, kBitmap, true, false);
    ASSERT_EQ(again.ReadHeader(), 0);
    memObject* h = nullptr;
    ASSERT_EQ(again.ReadItemResource(nullptr, 6, &h, kLibReadThumbnail), 0);
    // Reading through the entry and reading resource 6 directly must give the same bytes, which
    // ties the header on disk to the resource.
    EXPECT_EQ(handleText(h), stored(file, kThumb, 6));
    int16_t thumb = 0, text = 0;
    ASSERT_EQ(again.Header().GetEntryIds(40, &thumb, &text), 0);
    EXPECT_EQ(thumb, 40);
    // Without a title the text id stays 0, though the thumbnail is still made and takes the id 40.
    EXPECT_EQ(text, 0);
}

TEST_F(LibraryWriting, ANewLibraryIsFilledEmptiedAndReadBack) {
    const fileSpec file = spec("My Stamps.dlb");
    {
        RLibrary library(file, kStamp, false, true);
        EXPECT_EQ(library.FileExists(), 0);
        ASSERT_EQ(library.CreateFile(), 0);
        // CreateFile leaves a valid header in memory, so items can be added without calling
        // ReadHeader first.
        EXPECT_EQ(library.Data()->headerValid, 1);
        int16_t a = 0, b = 0;
        ASSERT_EQ(library.AddItem(0, kStamp, nullptr, "star", 4, {0, 0, 4, 4}, 0, "Star", &a), 0);
        ASSERT_EQ(library.AddItem(0, kStamp, nullptr, "moon", 4, {0, 0, 4, 4}, 0, nullptr, &b), 0);
        EXPECT_EQ(a, 1);
        EXPECT_EQ(b, 2);
        // Removing an item deletes its entry, its content and its title. The remaining item keeps
        // id 2 and is not renumbered.
        ASSERT_EQ(library.RemoveItem(a), 0);
        EXPECT_EQ(library.RemoveItem(a), 0); // unknown: nothing
    }
    EXPECT_EQ(stored(file, kHeader, 1), HeaderBytes().word(kStamp).word(1).word(0).entry(2, 0, 0).b);
    EXPECT_EQ(stored(file, kStamp, 1), "(none)");
    EXPECT_EQ(stored(file, kText, 1), "(none)");
    EXPECT_EQ(stored(file, kStamp, 2), "moon");
}

// What the application is told of library files.
struct ToldApplication : RDocumentServices {
    std::vector<std::pair<uint32_t, std::string>> posted;
    // For the message told directly, data holds a type code in the pointer itself and no address,
    // so it is kept as a number and must not be dereferenced.
    std::vector<std::pair<uint32_t, uintptr_t>> told;
    uint32_t GetPictureFileType() override { return 0; }
    uint32_t GetTemplateFileType() override { return 0; }
    UndoManager* GetUndoManager() override { return nullptr; }
    bool PostToApplication(RMessage& message) override {
        // The message keeps its own copy of the path.
        posted.push_back({message.messageId, message.owned ? static_cast<const char*>(message.data) : "(not owned)"});
        return true;
    }
    void TellApplication(RMessage& message) override {
        told.push_back({message.messageId, reinterpret_cast<uintptr_t>(message.data)});
    }
};

TEST_F(LibraryWriting, TheApplicationHearsOfNewAndChangedLibraries) {
    ToldApplication app;
    // The previous services are put back before app goes out of scope. The checks between the two
    // calls are EXPECT, since a failing ASSERT would return early and leave a pointer to a dead
    // local object.
    RDocumentServices* previous = SetDocumentServices(&app);
    {
        RLibrary toons(spec("Toons.dlb"), code4("tSWA"), false, true);
        EXPECT_EQ(toons.CreateFile(), 0);
        std::string path = toons.Path().path();
        PostLibraryChanged(toons.Path());
        path.clear(); // the message's copy does not depend on the caller's
    }
    SetDocumentServices(previous);
    // The library was made for 'tSWA', but the message names the archive type 'tSWF'. Comparing
    // the full lists also shows that neither message was sent twice.
    EXPECT_EQ(app.told, (std::vector<std::pair<uint32_t, uintptr_t>>{{kMsgLibraryFileCreated, code4("tSWF")}}));
    EXPECT_EQ(app.posted, (std::vector<std::pair<uint32_t, std::string>>{{kMsgLibraryFileChanged, spec("Toons.dlb").path()}}));
}

// Runs `work` in a child process; true when it ended with status 0.
template <typename Work>
pid_t spawn(Work work) {
    const pid_t pid = fork();
    if (pid == 0) {
        // work returns before the exit, so its local library is destroyed and its last changes are
        // written. _Exit then skips exit handlers and static destructors, which belong to the
        // parent's copy of the test program.
        const int status = work();
        std::_Exit(status);
    }
    return pid;
}

bool succeeded(pid_t pid) {
    int status = 0;
    // A failed fork gives -1, which waitpid would take as "any child", hence the check for a
    // positive pid. A child ended by a signal also counts as failed.
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

TEST_F(LibraryWriting, TwoCopiesWritingAtOnceLoseNothing) {
    const fileSpec file = spec("Shared Stamps.dlb");
    {
        // The library is created and closed before the forks, so the children do not inherit an
        // open handle.
        RLibrary library(file, kStamp, false, true);
        ASSERT_EQ(library.CreateFile(), 0);
    }
    // Makes a worker for one tag. The title equals the content ("a0" to "a49", "b0" to "b49"), so
    // the reader can tell whether an entry was paired with another process's resource. The
    // distinct nonzero results mark the step that failed.
    auto addFifty = [&](char tag) {
        return [&file, tag] {
            RLibrary library(file, kStamp, false, true);
            if (library.ReadHeader() != 0) return 2;
            for (int i = 0; i < 50; ++i) {
                const std::string bytes = std::string(1, tag) + std::to_string(i);
                int16_t id = 0;
                if (library.AddItem(0, kStamp, nullptr, bytes.data(), uint32_t(bytes.size()),
                                    {0, 0, 4, 4}, 0, bytes.c_str(), &id) != 0)
                    return 3;
                // Flushing after each add makes the two writers alternate on the file. Each must
                // keep the other's entries and avoid its ids, or items would be lost.
                if (library.Flush() != 0) return 4;
            }
            return 0;
        };
    };
    const pid_t a = spawn(addFifty('a'));
    const pid_t b = spawn(addFifty('b'));
    ASSERT_TRUE(succeeded(a));
    ASSERT_TRUE(succeeded(b));

    // A third process reads every item back.
    const pid_t reader = spawn([&file] {
        RLibrary library(file, kStamp, true, false);
        // Two writers with 50 items each must leave 100 entries. The set below then shows that the
        // 100 contents are also distinct, since one overwritten by another would make it smaller.
        if (library.ReadHeader() != 0 || library.Header().Count() != 100) return 5;
        std::set<std::string> seen;
        RIterator it;
        int16_t id = 0, value = 0;
        while (library.GetNextItem(it, &id, &value)) {
            void* copy = nullptr;
            uint32_t size = 0;
            if (library.GetArchive()->ReadResourceCopy(uint16_t(id), kStamp, &copy, &size) != 0)
                return 6;
            // The resource copy comes from malloc and is the caller's to free, so the bytes go
            // into a string first.
            const std::string item(static_cast<char*>(copy), size);
            std::free(copy);
            memObject* title = nullptr;
            if (library.ReadItemResource(nullptr, id, &title, kLibReadText) != 0 || !title)
                return 7;
            if (handleText(title) != item) return 8;
            seen.insert(item);
        }
        return seen.size() == 100 ? 0 : 9;
    });
    EXPECT_TRUE(succeeded(reader));
}

} // namespace
} // namespace librarytest

namespace librarytest {
namespace {

// The backgrounds library the build makes for the bundle: its header is
// read, its items listed with their titles and made into page objects.
TEST_F(LibraryReading, TheBundlesBackgroundsLibraryOpens) {
    const std::string path =
        std::string(DAUBERY_DOCUMENTS_TEST_BUNDLE) + "/Contents/Resources/Library/Backgrounds/Backgrounds.dlb";
    RLibrary library(fileSpec(path.c_str(), fileEncodingPOSIX), kBitmap, true, false);
    ASSERT_EQ(library.ReadHeader(), 0);
    std::vector<std::string> titles;
    RIterator it;
    int16_t id = 0, value = 0;
    while (library.GetNextItem(it, &id, &value)) {
        EXPECT_EQ(value, 0); // thumbnails and titles: the value names neither
        memObject* title = nullptr;
        ASSERT_EQ(library.ReadItemResource(nullptr, id, &title, kLibReadText), 0);
        titles.push_back(handleText(title));
        std::unique_ptr<RPageObject> object(library.CreateObject(id));
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->GetType(), kBitmap);
        // The owner is the shared library data and not the RLibrary handle. The object is deleted
        // at the end of each pass, while that data is still alive.
        EXPECT_EQ(object->GetOwner(), library.Data());
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Meadow", "Seaside"}));
}

} // namespace
} // namespace librarytest
