#pragma once
// Songs and a playlist in memory for the music panel's tests and
// benchmarks: each song only its information dictionary.

#include "frameworks/albumport/iAppsImport.h"
#include "frameworks/albumport/iAppsImportPanelDataProvider.h"

#include <vector>

namespace tunepane_test {

// A song's information; a null text is an absent tag, a negative length
// no duration.
inline plat::ValueRef songInfo(const char* name, const char* artist, const char* album, int64_t ms = -1) {
    auto info = plat::Value::dictionary();
    if (name) info->set(kiTunesFileInfoSongNameKey, plat::Value::string(std::string(name)));
    if (artist) info->set(kiTunesFileInfoArtistKey, plat::Value::string(std::string(artist)));
    if (album) info->set(kiTunesFileInfoAlbumKey, plat::Value::string(std::string(album)));
    if (ms >= 0) info->set(kiTunesFileInfoTimeKey, plat::Value::integer(ms));
    return info;
}

class FakeSong : public iAppsFile {
  public:
    explicit FakeSong(plat::ValueRef info) : mInfo(std::move(info)) {}
    CFURLRef URL() override { return nullptr; }
    CFURLRef thumbURL() override { return nullptr; }
    CFStringRef displayName() override { return nullptr; }
    bool hasAccessibleULR() override { return false; }
    CFDictionaryRef info() override { return mInfo; }

  private:
    plat::ValueRef mInfo;
};

class FakePlaylist : public iAppsFolder {
  public:
    FakePlaylist() = default;
    // Songs with these (artist, album) tags, in order.
    FakePlaylist(std::initializer_list<std::pair<const char*, const char*>> tags) {
        for (auto [artist, album] : tags) add(songInfo("song", artist, album));
    }
    void add(plat::ValueRef info) { mSongs.emplace_back(std::move(info)); }
    plat::IconRef icon() override { return nullptr; }
    CFStringRef displayName() override { return nullptr; }
    long numberOfSubfolders() override { return 0; }
    iAppsFolder* subfolderAtIndex(long) override { return nullptr; }
    long numberOfFiles() override { return long(mSongs.size()); }
    iAppsFile* fileAtIndex(long i) override { return &mSongs[size_t(i)]; }
    long sortWeight() override { return 0; }

  private:
    std::vector<FakeSong> mSongs;
};

} // namespace tunepane_test
