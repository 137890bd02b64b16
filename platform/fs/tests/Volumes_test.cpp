/*
 * Checks the table that lets a plain folder act as a mounted volume, and the rule that decides
 * whether a mount can be ejected. The first three tests mount folders under a temporary root and
 * ask the volume calls for numbers, names, roots and error codes. The last one mounts nothing and
 * reads a device tree built from ordinary files. Mounts and the unmounter outlast a test body, so
 * the fixture clears both.
 */
#include "platform/fs/FileSystem.h"
#include "platform/fs/Volumes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

struct ScriptedVolumes : ::testing::Test {
    fs::path root;
    void SetUp() override {
        // mkdtemp replaces the X's in place, so it needs the string's writable buffer. The
        // canonical form keeps symbolic links in the temporary path out of the later string
        // comparisons.
        std::string pattern = (fs::temp_directory_path() / "daubery-vol-XXXXXX").string();
        root = fs::canonical(::mkdtemp(pattern.data()));
    }
    void TearDown() override {
        // Both are reset before the folders go, so the next test starts with neither and no hook
        // outlives for long the test locals it captured.
        plat::clearScriptedMounts();
        plat::setVolumeUnmounter(nullptr);
        fs::remove_all(root);
    }
    // The result points into the caller's vector, so the next call that refills the vector makes
    // it stale. EXPECT is used because a fatal ASSERT needs a function returning void.
    const plat::MountedVolume* listed(std::vector<plat::MountedVolume>& all, const fs::path& p) {
        EXPECT_EQ(plat::listMountedVolumes(all), 0);
        for (const auto& v : all)
            if (v.mountPoint == p.string()) return &v;
        return nullptr;
    }
};

TEST_F(ScriptedVolumes, AFolderMountedIsAVolumeOfItsOwn) {
    const fs::path disc = root / "Daubery Studio";
    fs::create_directories(disc / "Library");
    std::ofstream(disc / "Library" / "a.dlb") << "x";
    plat::VolumeRefNum outside = 0, before = 0;
    // Until it is mounted, the folder shares its parent's volume number; the EXPECT_NE further
    // down relies on this starting point.
    ASSERT_EQ(plat::volumeOfPath(root.string(), outside), 0);
    ASSERT_EQ(plat::volumeOfPath(disc.string(), before), 0);
    EXPECT_EQ(before, outside);

    const uint64_t generation = plat::scriptedMountGeneration();
    ASSERT_EQ(plat::scriptMount(disc.string(), true, true), 0);
    EXPECT_GT(plat::scriptedMountGeneration(), generation);
    std::vector<plat::MountedVolume> all;
    const plat::MountedVolume* entry = listed(all, disc);
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->ejectable);
    EXPECT_TRUE(entry->readOnly);
    EXPECT_EQ(&all.back(), entry); // scripted volumes come last

    plat::VolumeRefNum volume = 0, inside = 0;
    ASSERT_EQ(plat::volumeOfPath(disc.string(), volume), 0);
    ASSERT_EQ(plat::volumeOfPath((disc / "Library" / "a.dlb").string(), inside), 0);
    EXPECT_NE(volume, outside);
    EXPECT_EQ(inside, volume);
    EXPECT_EQ(plat::volumeRoot(volume), disc.string());
    std::string name;
    // The question is about a subfolder, yet the answer is the last path component of the mounted
    // folder.
    ASSERT_EQ(plat::volumeName((disc / "Library").string(), name), 0);
    EXPECT_EQ(name, "Daubery Studio");
    plat::VolumeInfo info;
    ASSERT_EQ(plat::volumeInfo(volume, info), 0);
    EXPECT_EQ(info.name, "Daubery Studio");
    EXPECT_TRUE(info.locked);

    // Ejecting takes it out of the table; mounted again it keeps its number.
    ASSERT_EQ(plat::unmountVolume(volume), 0);
    // This refills `all`, so `entry` must not be used again until it is looked up anew below.
    EXPECT_FALSE(listed(all, disc));
    EXPECT_FALSE(plat::volumeRoot(volume));
    ASSERT_EQ(plat::scriptMount(disc.string(), false), 0);
    plat::VolumeRefNum again = 0;
    ASSERT_EQ(plat::volumeOfPath(disc.string(), again), 0);
    EXPECT_EQ(again, volume);
    entry = listed(all, disc);
    ASSERT_TRUE(entry);
    EXPECT_FALSE(entry->ejectable);
}

TEST_F(ScriptedVolumes, MountFailures) {
    std::ofstream(root / "file") << "x";
    fs::create_directories(root / "disc");
    struct Case {
        fs::path folder;
        int error;
    } const cases[] = {
        {root / "missing", ENOENT},
        {root / "file", ENOTDIR},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::scriptMount(c.folder.string()), c.error) << c.folder;
    ASSERT_EQ(plat::scriptMount((root / "disc").string()), 0);
    // The trailing "/." spells the same folder differently, so the mount just made must still be
    // recognised.
    EXPECT_EQ(plat::scriptMount((root / "disc/.").string()), EEXIST);
    EXPECT_EQ(plat::scriptUnmount((root / "file").string()), EINVAL);
}

TEST_F(ScriptedVolumes, AnInstalledUnmounterTakesTheEject) {
    fs::create_directories(root / "disc");
    ASSERT_EQ(plat::scriptMount((root / "disc").string()), 0);
    std::string asked;
    // The error returned here must come back from unmountVolume unchanged, and the mount must stay
    // listed.
    plat::setVolumeUnmounter([&](const std::string& mountPoint) {
        asked = mountPoint;
        return EBUSY;
    });
    plat::VolumeRefNum volume = 0;
    ASSERT_EQ(plat::volumeOfPath((root / "disc").string(), volume), 0);
    EXPECT_EQ(plat::unmountVolume(volume), EBUSY);
    EXPECT_EQ(asked, (root / "disc").string());
    std::vector<plat::MountedVolume> all;
    EXPECT_TRUE(listed(all, root / "disc"));
}

// A sysfs tree of the test's own: sdb a removable disk with partition sdb1,
// sda a fixed disk with partition sda1.
TEST_F(ScriptedVolumes, EjectableMountsByFolderAndByRemovableDevice) {
    const fs::path sys = root / "sys";
    const fs::path devices = sys / "devices/pci0/block";
    for (const char* disk : {"sda", "sdb"}) {
        fs::create_directories(devices / disk / (std::string(disk) + "1"));
        // Only the disk's folder gets a `removable` file. The partition sdb1 has none, so 8:17
        // must get its answer from the parent sdb.
        std::ofstream(devices / disk / "removable") << (disk[2] == 'b' ? "1\n" : "0\n");
        std::ofstream(devices / disk / (std::string(disk) + "1") / "partition") << "1\n";
    }
    fs::create_directories(sys / "dev/block");
    // The links are named major:minor, as in sysfs, and lead into the device tree: 8:17 ends at
    // sdb/sdb1.
    fs::create_directory_symlink(devices / "sda", sys / "dev/block/8:0");
    fs::create_directory_symlink(devices / "sda/sda1", sys / "dev/block/8:1");
    fs::create_directory_symlink(devices / "sdb", sys / "dev/block/8:16");
    fs::create_directory_symlink(devices / "sdb/sdb1", sys / "dev/block/8:17");
    // No link exists for 0:0, so the folder alone decides those rows; "/mediation" checks that
    // "/media" is not matched as a bare prefix.
    struct Case {
        const char* mountPoint;
        unsigned major, minor;
        bool ejectable;
    } const cases[] = {
        {"/media/ann/Daubery Studio", 0, 0, true},
        {"/run/media/ann/STICK", 0, 0, true},
        {"/mnt/disc", 0, 0, false},
        {"/mediation", 0, 0, false},
        {"/mnt/disc", 8, 16, true},  // the removable disk itself
        {"/mnt/disc", 8, 17, true},  // its partition
        {"/", 8, 1, false},          // a fixed disk's partition
        {"/home", 8, 0, false},      // the fixed disk
        {"/mnt/other", 9, 9, false}, // no such device
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::isEjectableMount(c.mountPoint, c.major, c.minor, sys.string()), c.ejectable)
            << c.mountPoint << " " << c.major << ":" << c.minor;
}

} // namespace
