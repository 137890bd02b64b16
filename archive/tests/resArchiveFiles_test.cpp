/*
 * Drives archives as real files in the fixture's temporary folder, from creation through opening,
 * changing, compacting and closing to what is left on disk. Tests build their input with make(),
 * close it, then open it again by path, so what they read back went through the file. Several
 * tests stop and start the layer themselves, because system archives are opened at startup and a
 * shutdown closes what is open. The last ones cover mapped ranges, compaction as a replacement of
 * the whole file, and the global resource helpers.
 */
#include "archive/resArchive.h"
#include "archive/resStore.h"

#include "archive/tests/ArchiveFixture.h"
#include "framework/global/globals.h"
#include "framework/memory/memory.h"

#include <filesystem>

namespace {

constexpr uint32_t kBMP = resFourCC("tBMP");

class resFiles : public ArchiveFixture {
  protected:
    // A new archive file holding one tBMP resource per id.
    fileSpec make(const std::string& name, std::initializer_list<uint16_t> ids) {
        fileSpec path = spec(name);
        EXPECT_EQ(resCreateArchive(&path), 0);
        resArchive a = resOpenArchive(&path, false);
        EXPECT_NE(a, nullptr);
        for (uint16_t id : ids) {
            // resAdd takes no archive: the resource goes into the current one, which the open
            // above has just set. The one data byte is the id itself, so a later read shows which
            // resource it came from.
            resObject h = resAdd(kBMP, id, nullptr);
            uint8_t byte = uint8_t(id);
            EXPECT_EQ(resWriteData(h, &byte, 1, 0), 0);
        }
        // The arguments after the archive ask for compaction and for a forced close. This plain
        // close is what writes the directory, so the file is complete when the path is returned.
        EXPECT_EQ(resCloseArchive(a, false, false), 0);
        return path;
    }
};

TEST_F(resFiles, CreateWritesTheEmptyArchiveOnce) {
    fileSpec path = spec("new.qvk");
    ASSERT_EQ(resCreateArchive(&path), 0);
    EXPECT_EQ(read("new.qvk"), std::string(reinterpret_cast<const char*>(resEmptyArchive().data()),
                                           resEmptyArchiveSize));
    // An existing file is refused and not emptied or written again.
    EXPECT_EQ(resCreateArchive(&path), fileErrExists);
    EXPECT_EQ(resCreateArchive(nullptr), resErrNullArgument);
    resArchive a = resOpenArchive(&path, false);
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(resIsValid(resFind(kBMP, 1, a)));
    EXPECT_EQ(resCloseArchive(a, false, false), 0);
    // Opening for writing and closing without a change leaves the file at its first length.
    EXPECT_EQ(read("new.qvk").size(), resEmptyArchiveSize);
}

TEST_F(resFiles, OpeningTwiceSharesTheArchive) {
    fileSpec path = make("a.qvk", {1});
    resArchive a = resOpenArchive(&path, false);
    // The extra "./" spells the same file another way, so comparing path text alone would not find
    // the open archive.
    fileSpec same(tree.path("./a.qvk").c_str(), fileEncodingPOSIX);
    resArchive again = resOpenArchive(&same, true);
    EXPECT_EQ(again, a);
    // The second, read-only open did not make it read-only.
    resObject h = resAdd(kBMP, 2, nullptr);
    EXPECT_TRUE(resIsValid(h));
    // Two opens need two closes. The first one takes back one open and the store is still there;
    // the second ends the archive, and its store becomes null.
    EXPECT_EQ(resCloseArchive(a, false, false), 0);
    EXPECT_NE(resArchiveStore(a), nullptr);
    EXPECT_EQ(resCloseArchive(a, false, false), 0);
    EXPECT_EQ(resArchiveStore(a), nullptr);
    resArchive reopened = resOpenArchive(&path, true);
    EXPECT_TRUE(resIsValid(resFind(kBMP, 2, reopened)));
    fileRec* file = nullptr;
    uint32_t offset = 0, size = 0;
    // An archive in a file reports the open file and the place of the data in it, which is what a
    // caller needs to map the resource.
    ASSERT_EQ(resGetLocation(resFind(kBMP, 1, reopened), &file, &offset, &size), 0);
    EXPECT_NE(file, nullptr);
    EXPECT_EQ(size, 1u);
    EXPECT_EQ(resCloseArchive(reopened, false, false), 0);
}

TEST_F(resFiles, OpenFailuresLeaveNothingOpen) {
    fileSpec missing = spec("missing.qvk");
    EXPECT_EQ(resOpenArchive(&missing, true), nullptr);
    // The failure of the file layer shows in both error values, the general one and the one kept
    // for file errors.
    EXPECT_EQ(resGetError(), fileErrNotFound);
    EXPECT_EQ(resGetFileError(), fileErrNotFound);
    fileSpec text = write("text.qvk", "not an archive at all, just text");
    EXPECT_EQ(resOpenArchive(&text, false), nullptr);
    EXPECT_EQ(resGetError(), resErrNotArchive);
    EXPECT_EQ(resOpenArchive(nullptr, false), nullptr);
    EXPECT_EQ(resGetError(), resErrNullArgument);
    // resUseArchive returns the archive that was current, so null here shows that none of the
    // failed opens stayed in the chain.
    EXPECT_EQ(resUseArchive(nullptr), nullptr);
}

TEST_F(resFiles, CompactingCloseLeavesNoDeadSpace) {
    fileSpec path = make("c.qvk", {1, 2, 3, 4});
    resArchive a = resOpenArchive(&path, false);
    // Removing id 2 leaves a hole of one byte between its neighbours, which the compacting close
    // has to take out.
    ASSERT_EQ(resRemove(resFind(kBMP, 2, a)), 0);
    ASSERT_EQ(resCloseArchive(a, true, false), 0);
    const std::string bytes = read("c.qvk");
    resHeader header;
    ASSERT_EQ(resParseHeader({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()},
                             bytes.size(), header),
              0);
    // Three resources of one byte each remain, so the directory starts three bytes after the
    // header; a hole left behind would push it further.
    EXPECT_EQ(header.directoryOffset, resHeaderSize + 3);
    a = resOpenArchive(&path, true);
    for (uint16_t id : {1, 3, 4}) {
        uint8_t byte = 0;
        uint32_t count = 1;
        EXPECT_EQ(resReadPartial(resFind(kBMP, id, a), &byte, &count, 0), 0);
        EXPECT_EQ(byte, id);
    }
    EXPECT_FALSE(resIsValid(resFind(kBMP, 2, a)));
    EXPECT_EQ(resCloseArchive(a, false, false), 0);
}

TEST_F(resFiles, StartupOpensTheSystemArchiveLastInTheChain) {
    // The fixture has already started the layer, and startup is when system archives are looked
    // for. It must stop here, so that the file made next exists before the second start.
    resShutdown();
    make("Test.app/Contents/Resources/SYSTEM.QVK", {1, 7});
    ASSERT_EQ(resStartup(), 0);
    fileSpec mine = make("mine.qvk", {1});
    resArchive a = resOpenArchive(&mine, true);
    // Id 1 is in both archives and the one opened later wins. Id 7 is in the system archive alone,
    // so finding it shows that the search goes on to the end of the chain.
    EXPECT_EQ(resFind(kBMP, 1, nullptr).archive, a);
    resObject seven = resFind(kBMP, 7, nullptr);
    ASSERT_TRUE(resIsValid(seven));
    EXPECT_NE(seven.archive, a);
    // The system archive is read-only.
    EXPECT_EQ(resWriteData(seven, "x", 1, 0), resErrReadOnly);
    resShutdown(); // closes everything, the system archive first
    EXPECT_EQ(resArchiveStore(a), nullptr);
    EXPECT_EQ(resArchiveStore(seven.archive), nullptr);
}

TEST_F(resFiles, StartupWithoutSystemArchivesSucceeds) {
    resShutdown();
    ASSERT_EQ(resStartup(), 0);
    // No archive is current, so the search below has nowhere to look and fails without a crash.
    EXPECT_EQ(resUseArchive(nullptr), nullptr);
    EXPECT_FALSE(resIsValid(resFind(kBMP, 1, nullptr)));
}

TEST_F(resFiles, StartupNeedsTheProfileLayer) {
    resShutdown();
    // The order matters: the archive layer is stopped before the profile layer it is built on.
    profileShutdown();
    EXPECT_EQ(resStartup(), resErrNotStarted);
    ASSERT_EQ(profileStartup(), 0);
    EXPECT_EQ(resStartup(), 0);
    // Starting a running layer again succeeds as well.
    EXPECT_EQ(resStartup(), 0);
}

TEST_F(resFiles, MappedRangesArePageAligned) {
    fileSpec path = make("m.qvk", {1, 2});
    resArchive a = resOpenArchive(&path, true);
    fileRec* file = nullptr;
    uint32_t offset = 0, size = 0;
    ASSERT_EQ(resGetLocation(resFind(kBMP, 2, a), &file, &offset, &size), 0);
    // Length and start are both input and output: the call replaces them with the range it really
    // mapped, so the resource's own offset is kept apart for the checks.
    uint32_t length = size;
    int64_t start = offset;
    auto* base = static_cast<const uint8_t*>(fileMapRange(file, &length, &start));
    ASSERT_NE(base, nullptr);
    // The start was moved down to a page boundary, here the start of the file. That is why base is
    // indexed with the full file offset below.
    EXPECT_EQ(start, 0);
    // A page more than the range, cut where the small file ends.
    EXPECT_EQ(length, uint32_t(read("m.qvk").size()));
    EXPECT_EQ(base[offset], 2);
    EXPECT_EQ(base[length - 1], uint8_t(read("m.qvk").back()));
    EXPECT_EQ(fileUnmapRange(const_cast<uint8_t*>(base), length), 0);
    // The first call ended the mapping, so the same address and length no longer name one.
    EXPECT_EQ(fileUnmapRange(const_cast<uint8_t*>(base), length), fileErrInvalidArgument);
    // An empty range cannot be mapped and is refused as a missing argument.
    uint32_t none = 0;
    EXPECT_EQ(fileMapRange(file, &none, &start), nullptr);
    EXPECT_EQ(fileGetLastError(), resErrNullArgument);
    // A hundred bytes from this offset reach past the end of the small file; such a range is
    // refused, not shortened.
    uint32_t past = 100;
    int64_t at = offset;
    EXPECT_EQ(fileMapRange(file, &past, &at), nullptr);
    EXPECT_EQ(resCloseArchive(a, false, false), 0);
}

} // namespace

namespace {

// Compaction writes a packed copy beside the archive file and puts it in
// the file's place: the file keeps its name, permissions, type and creator,
// and no temporary file stays behind, also none that a crash left before.
TEST_F(resFiles, CompactionReplacesTheFileAsAWhole) {
    fileSpec path = make("packed.qvk", {1, 2, 3, 4});
    // Permissions, type and creator are set before the compaction, since a new file put in the
    // place of the old one would lose them unless they are carried over.
    ASSERT_EQ(path.setPermissions(0640), 0);
    ASSERT_EQ(path.setTypeAndCreator(resFourCC("QVKD"), resFourCC("DBSC")), 0);
    // A dot, the archive's name and a suffix make this look like a temporary file of an earlier
    // compaction of the same archive, so this one has to remove it.
    tree.write(".packed.qvk.a1B2c3", "left by a crash");
    resArchive a = resOpenArchive(&path, false);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(resRemove(resFind(kBMP, 2, a)), 0);
    ASSERT_EQ(resCloseArchive(a, true, false), 0);

    std::vector<std::string> names;
    // The listing also returns names that start with a dot, so a leftover temporary file would
    // show up beside the archive.
    for (const auto& entry : std::filesystem::directory_iterator(tree.path("")))
        if (entry.path().filename().string().find("packed") != std::string::npos)
            names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"packed.qvk"});
    uint16_t mode = 0;
    ASSERT_EQ(path.getPermissions(&mode), 0);
    // The mask keeps the nine permission bits for the comparison.
    EXPECT_EQ(mode & 0777, 0640);
    uint32_t type = 0, creator = 0;
    ASSERT_EQ(path.getTypeAndCreator(&type, &creator), 0);
    EXPECT_EQ(type, resFourCC("QVKD"));
    EXPECT_EQ(creator, resFourCC("DBSC"));

    a = resOpenArchive(&path, true);
    ASSERT_NE(a, nullptr);
    for (uint16_t id : {1, 3, 4}) {
        uint8_t byte = 0;
        uint32_t count = 1;
        EXPECT_EQ(resReadPartial(resFind(kBMP, id, a), &byte, &count, 0), 0) << id;
        EXPECT_EQ(byte, id);
    }
    EXPECT_FALSE(resIsValid(resFind(kBMP, 2, a)));
    EXPECT_EQ(resCloseArchive(a, false, false), 0);
    // Packed: the header, the three bytes left, then the directory.
    resHeader header;
    std::string bytes = read("packed.qvk");
    ASSERT_EQ(resParseHeader({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()},
                             bytes.size(), header),
              0);
    EXPECT_EQ(header.directoryOffset, resHeaderSize + 3);
}

} // namespace

namespace {

// The framework's global helpers read resources through the source the
// layer installs while it runs: from every open archive, detached for the
// caller; nothing once the layer is down.
TEST_F(resFiles, TheGlobalHelpersReadTheOpenArchivesWhileTheLayerRuns) {
    fileSpec path = make("global.qvk", {7});
    resArchive a = resOpenArchive(&path, true);
    ASSERT_NE(a, nullptr);
    // No archive is named, so the search runs over the chain of open ones. The handle is detached
    // from the archive and belongs to the caller, who frees it below.
    memObject* data = LoadResourceHandle(kBMP, 7);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(memGetHandleSize(data), 1u);
    EXPECT_EQ(*static_cast<uint8_t*>(memDerefHandle(data)), 7);
    memFreeHandle(data);
    EXPECT_EQ(LoadResourceHandle(kBMP, 8), nullptr);
    resShutdown();
    // The same id was found before the shutdown, so null now comes from the stopped layer and not
    // from a missing resource.
    EXPECT_EQ(LoadResourceHandle(kBMP, 7), nullptr);
    // Leaves the layer running, as SetUp did, for TearDown to stop.
    ASSERT_EQ(resStartup(), 0);
}

} // namespace
