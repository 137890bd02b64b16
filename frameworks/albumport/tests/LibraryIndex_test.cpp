// The folder indexer: a small Pictures and Music tree of the test's own
// (sounds written and tagged with libsndfile) indexed and read back by the
// library readers, rescans, and a link that leads back up the tree.

#include "frameworks/albumport/LibraryIndex.h"
#include "frameworks/albumport/iPhotoDataProvider.h"
#include "frameworks/albumport/iTunesDataProvider.h"

#include "frameworks/albumport/tests/LibraryFixture.h"

#include <sndfile.h>

#include <cstdio>
#include <sys/stat.h>
#include <vector>

namespace library_test {
namespace {

// A null member means that tag is not written, so an empty initializer makes an untagged file.
struct SongTags {
    const char* title = nullptr;
    const char* artist = nullptr;
    const char* album = nullptr;
};

// One second of a quiet tone at 8 kHz.
void writeSong(const fs::path& path, int format, const SongTags& tags) {
    fs::create_directories(path.parent_path());
    SF_INFO info{};
    info.samplerate = 8000;
    info.channels = 1;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    // With no handle to ask, a null argument gives the error of the last failed open.
    ASSERT_TRUE(file) << sf_strerror(nullptr);
    // Tags are set before the samples because a Vorbis stream carries its comments in header
    // packets ahead of the audio.
    if (tags.title) sf_set_string(file, SF_STR_TITLE, tags.title);
    if (tags.artist) sf_set_string(file, SF_STR_ARTIST, tags.artist);
    if (tags.album) sf_set_string(file, SF_STR_ALBUM, tags.album);
    // The value flips between 0 and 0.1 every 20 samples, a period of 40, which at 8000 Hz is 200
    // Hz. The 8000 samples last the 1000 ms that the duration checks expect.
    std::vector<float> samples(8000);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.1f * float((i / 20) % 2);
    sf_writef_float(file, samples.data(), sf_count_t(samples.size()));
    sf_close(file);
}

std::string md5Hex(const std::string& text) {
    // printf adds no newline, so the digest covers the text alone. md5sum prints the file name
    // after its 32 hex digits, hence the cut; no output gives an empty string.
    const std::string command = "printf '%s' '" + text + "' | md5sum";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[64] = {};
        if (std::fgets(buffer, sizeof buffer, pipe)) out = std::string(buffer).substr(0, 32);
        ::pclose(pipe);
    }
    return out;
}

std::string tree(iAppsFolder* folder) {
    // Files stand in brackets even when there are none, child folders in parentheses only when
    // there are some, as in "A[x,y](B[])".
    std::string out;
    for (long i = 0; i < folder->numberOfSubfolders(); ++i) {
        iAppsFolder* child = folder->subfolderAtIndex(i);
        out += (out.empty() ? "" : " ") + utf8(child->displayName()) + "[";
        for (long f = 0; f < child->numberOfFiles(); ++f)
            out += (f ? "," : "") + utf8(child->fileAtIndex(f)->displayName());
        out += "]";
        if (child->numberOfSubfolders()) out += "(" + tree(child) + ")";
    }
    return out;
}

class IndexTest : public LibraryFixture {
  protected:
    void SetUp() override {
        // The base has to run first, since it sets the music path used below.
        LibraryFixture::SetUp();
        writeSong(music / "Band/Pond/sunny.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16,
                  {"Sunny Song", "The Ducks", "Pond"});
        writeSong(music / "Band/quack.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS,
                  {"Quack Quack", "The Ducks", "Feathers"});
        // With no title tag, this song is listed by its file name, loose.
        writeSong(music / "loose.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, {});
        writeText(music / "Band/lyrics.txt", "la la");
    }
    fs::path musicIndex() { return caches / "Music Library.xml"; }
};

TEST_F(IndexTest, TheMusicFolderBecomesALibraryOfPlaylists) {
    auto scan = LibraryIndex::scanUserFolder(LibraryIndex::Library::Music);
    EXPECT_EQ(scan.files, 3u);
    EXPECT_EQ(scan.probed, 3u);
    EXPECT_TRUE(scan.written);

    iTunesDataProvider provider;
    // The master lists a folder's own files before those of its subfolders. loose.wav lies
    // directly in Music and so appears in the master alone.
    EXPECT_EQ(tree(&provider),
              "All my songs[loose,Quack Quack,Sunny Song] Band[Quack Quack](Pond[Sunny Song])");
    auto* band = static_cast<iTunesPlaylist*>(provider.subfolderAtIndex(1));
    EXPECT_TRUE(band->isFolderType());
    iAppsFile* sunny = band->subfolderAtIndex(0)->fileAtIndex(0);
    CFDictionaryRef info = sunny->info();
    EXPECT_EQ(iApps::textAt(info, "Artist"), "The Ducks");
    EXPECT_EQ(iApps::textAt(info, "Album"), "Pond");
    EXPECT_NEAR(double(info->get("Total Time")->asInteger().value_or(0)), 1000.0, 50.0);
    EXPECT_EQ(iApps::textAt(band->fileAtIndex(0)->info(), "Album"), "Feathers");
    EXPECT_NEAR(double(band->fileAtIndex(0)->info()->get("Total Time")->asInteger().value_or(0)),
                1000.0, 100.0);
    ASSERT_TRUE(sunny->URL());
    EXPECT_EQ(fs::path(sunny->URL()->path()),
              fs::path(music / "Band/Pond/sunny.wav").lexically_normal());
    EXPECT_TRUE(sunny->hasAccessibleULR());
}

TEST_F(IndexTest, ThePicturesFolderBecomesAlbumsWithSharedThumbnailPaths) {
    writeText(pictures / "cat.jpg", "x");
    writeText(pictures / "Trips/boat.PNG", "x");
    writeText(pictures / "Trips/Sea/wave.jpeg", "x");
    writeText(pictures / "Trips/.hidden.jpg", "x");
    writeText(pictures / "notes.txt", "x");
    fs::create_directories(pictures / "Empty");

    // No scan is asked for here, so making the provider must index Pictures itself.
    iPhotoDataProvider provider;
    // cat before boat shows tree order, not name order. The hidden file and the text are left out,
    // the upper-case PNG is taken, and a folder without pictures still becomes an album.
    EXPECT_EQ(tree(&provider), "All my photos[cat,boat,wave] Empty[] Trips[boat](Sea[wave])");
    auto* master = static_cast<iPhotoAlbum*>(provider.subfolderAtIndex(0));
    EXPECT_EQ(master->iconType(), plat::osType("PL4I"));
    auto* trips = static_cast<iPhotoAlbum*>(provider.subfolderAtIndex(2));
    EXPECT_EQ(trips->type(), "Folder");

    iAppsFile* cat = master->fileAtIndex(0);
    const std::string uri = plat::FileURL::fromPath((pictures / "cat.jpg").string())->string();
    ASSERT_TRUE(cat->thumbURL());
    // The freedesktop thumbnail rule: the MD5 of the file's URI names a PNG under
    // thumbnails/normal in the cache folder.
    EXPECT_EQ(cat->thumbURL()->path(),
              (home / "cache/thumbnails/normal" / (md5Hex(uri) + ".png")).string());
}

TEST_F(IndexTest, AnUnchangedRescanOpensNoFile) {
    const fs::path folder = music.lexically_normal();
    auto first = LibraryIndex::scanFolder(LibraryIndex::Library::Music, folder, musicIndex());
    EXPECT_EQ(first.probed, 3u);
    auto again = LibraryIndex::scanFolder(LibraryIndex::Library::Music, folder, musicIndex());
    EXPECT_EQ(again.probed, 0u);
    EXPECT_FALSE(again.written);

    // A new process knows the files from the index file.
    LibraryIndex::forgetScans();
    auto fresh = LibraryIndex::scanFolder(LibraryIndex::Library::Music, folder, musicIndex());
    EXPECT_EQ(fresh.probed, 0u);
    EXPECT_EQ(fresh.files, 3u);

    // A file changed in size is read again, and only that one.
    writeSong(music / "loose.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, {"Now Tagged"});
    // The 8000 samples take 24000 bytes at 24 bits against 16000 before, so the size differs even
    // if the file time does not.
    auto changed = LibraryIndex::scanFolder(LibraryIndex::Library::Music, folder, musicIndex());
    EXPECT_EQ(changed.probed, 1u);
    EXPECT_TRUE(changed.written);
    iTunesDataProvider provider;
    EXPECT_EQ(utf8(provider.subfolderAtIndex(0)->fileAtIndex(0)->displayName()), "Now Tagged");
}

TEST_F(IndexTest, ALinkBackUpTheTreeIsNotFollowedTwice) {
    fs::create_symlink(music, music / "Band/Pond/again");
    fs::create_symlink(music / "Band", music / "Band Too");
    // The link in Pond leads back to Music and Band Too is a second way into Band, yet neither may
    // add a file or a playlist.
    auto scan = LibraryIndex::scanUserFolder(LibraryIndex::Library::Music);
    EXPECT_EQ(scan.files, 3u);
    iTunesDataProvider provider;
    EXPECT_EQ(tree(&provider),
              "All my songs[loose,Quack Quack,Sunny Song] Band[Quack Quack](Pond[Sunny Song])");
}

TEST_F(IndexTest, AnEmptiedFolderLeavesNoLibrary) {
    LibraryIndex::scanUserFolder(LibraryIndex::Library::Music);
    ASSERT_TRUE(fs::exists(musicIndex()));
    fs::remove_all(music);
    // Music still exists but holds no song, so the scan must remove the index that the first scan
    // wrote.
    fs::create_directories(music / "Nothing here");
    auto scan = LibraryIndex::scanUserFolder(LibraryIndex::Library::Music);
    EXPECT_EQ(scan.files, 0u);
    EXPECT_FALSE(fs::exists(musicIndex()));
    EXPECT_EQ(number_of_iTunesRecentDatabases(), 0);
    // With no library found the default constructor gives an empty provider and does not raise.
    EXPECT_EQ(iTunesDataProvider().numberOfSubfolders(), 0);
}

} // namespace
} // namespace library_test
