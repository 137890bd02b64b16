// The music library reader: the tree of playlists, its order, its faults
// and the relocation of a moved music folder.

#include "frameworks/albumport/iTunesDataProvider.h"

#include "frameworks/albumport/tests/LibraryFixture.h"

#include "platform/core/foundation/Exception.h"

namespace library_test {
namespace {

// An empty location leaves the key out, so the entry stands for a song with no file at all rather
// than one with an empty path.
ValueRef song(int64_t id, const std::string& name, const std::string& location = "") {
    auto entry = dict({{"Track ID", num(id)}, {"Name", str(name)}});
    if (!location.empty()) entry->set("Location", str(location));
    return entry;
}

// Each number is wrapped in a dictionary of its own, as playlists list their songs. Repeated and
// unknown numbers are written as given.
ValueRef items(std::initializer_list<int64_t> ids) {
    auto list = Value::array();
    for (int64_t id : ids)
        list->asArray()->push_back(dict({{"Track ID", num(id)}}));
    return list;
}

ValueRef playlist(const std::string& name, const std::string& id,
                  std::initializer_list<std::pair<const char*, ValueRef>> more = {}) {
    auto entry = dict({{"Name", str(name)}, {"Playlist Persistent ID", str(id)}});
    for (const auto& [key, value] : more)
        entry->set(key, value);
    return entry;
}

// The dictionary keys simply count the songs from "1" and are independent of the track numbers.
// That lets a test pass two songs with one number, or a song with none, without one entry
// overwriting another here.
ValueRef libraryOf(std::initializer_list<ValueRef> songs, std::initializer_list<ValueRef> lists) {
    auto tracks = Value::dictionary();
    int key = 0;
    for (const ValueRef& s : songs)
        tracks->set(std::to_string(++key), s);
    return dict({{"Tracks", tracks}, {"Playlists", Value::array(lists)}});
}

// The names come in playlist order, and a song listed twice appears twice, so repetitions show up
// in the comparison.
std::string songsOf(iAppsFolder* folder) {
    std::string out;
    for (long i = 0; i < folder->numberOfFiles(); ++i)
        out += (out.empty() ? "" : " ") + utf8(folder->fileAtIndex(i)->displayName());
    return out;
}

using MusicReaderTest = LibraryFixture;

TEST_F(MusicReaderTest, DefaultOrderPutsMasterShuffleSmartThenTheRestByName) {
    auto provider = iTunesDataProvider::initWithLibraries({libraryOf(
        {song(1, "One")},
        {playlist("zebra", "Z"), playlist("Smart b", "SB", {{"Smart Info", Value::data({})}}),
         playlist("Party Shuffle", "PS"), playlist("apple", "A"),
         playlist("Box", "F", {{"Folder", flag(true)}}),
         playlist("Smart a", "SA", {{"Smart Info", num(0)}}),
         playlist("Everything", "M", {{"Master", flag(true)}, {"Playlist Items", items({1})}})})});
    // Smart Info counts by being present, not by its value: empty data and the number 0 both mark
    // a smart playlist. Party Shuffle carries no key of its own and is known by its name.
    EXPECT_EQ(namesOf(provider.get()), "Everything Party Shuffle Smart a Smart b Box apple zebra");
    auto* master = static_cast<iTunesPlaylist*>(provider->subfolderAtIndex(0));
    EXPECT_TRUE(master->isMaster());
    EXPECT_EQ(master->sortWeight(), 3);
    EXPECT_EQ(songsOf(master), "One");
    // Out of range: none for subfolders, a failure for the root's and files.
    EXPECT_EQ(master->subfolderAtIndex(5), nullptr);
    // There are seven playlists, so 7 is the first index past the end. Likewise 1 is the first
    // past the master's single song. Callers must stay below the counts, as only a playlist's
    // subfolders answer null.
    EXPECT_THROW(provider->subfolderAtIndex(7), plat::Exception);
    EXPECT_THROW(master->fileAtIndex(1), plat::Exception);
}

TEST_F(MusicReaderTest, MasterWithAFalseValueIsAnOrdinaryPlaylist) {
    auto provider = iTunesDataProvider::initWithLibraries(
        {libraryOf({}, {playlist("b", "B"), playlist("a", "A", {{"Master", flag(false)}}),
                        playlist("c", "C", {{"Master", num(1)}})})});
    // Here the value does matter: false leaves "a" an ordinary playlist sorted by name, while the
    // number 1 makes "c" the master and puts it first.
    EXPECT_EQ(namesOf(provider.get()), "c a b");
}

TEST_F(MusicReaderTest, SongsAreKeyedByTrackIDAndItemsLeaveNoGap) {
    auto provider = iTunesDataProvider::initWithLibraries({libraryOf(
        {song(1, "first"), song(2, "second"), dict({{"Name", str("no id")}}), song(2, "again")},
        {playlist("list", "L", {{"Playlist Items", items({1, 9, 2, 1})}})})});
    // Four entries give two songs: the one without a number is left out, and the two with number 2
    // share a place.
    EXPECT_EQ(provider->songs().size(), 2u);
    // The dictionary's later entry under number 2 replaced the earlier one.
    EXPECT_EQ(songsOf(provider->subfolderAtIndex(0)), "first again first");
}

TEST_F(MusicReaderTest, FoldersListChildFoldersFirstAndLostPlaylistsAreDropped) {
    // The lists are given in mixed order, with "inner" after its parent and "b list" after both,
    // so the tree cannot depend on children directly following their folder.
    auto provider = iTunesDataProvider::initWithLibraries(
        {libraryOf({}, {playlist("Top", "T", {{"Folder", flag(true)}}),
                        playlist("a list", "L1", {{"Parent Persistent ID", str("T")}}),
                        playlist("z folder", "F1",
                                 {{"Parent Persistent ID", str("T")}, {"Folder", flag(true)}}),
                        playlist("inner", "I", {{"Parent Persistent ID", str("F1")}}),
                        playlist("b list", "L2", {{"Parent Persistent ID", str("T")}}),
                        playlist("orphan", "O", {{"Parent Persistent ID", str("nobody")}}),
                        playlist("self", "S", {{"Parent Persistent ID", str("S")}})})});
    // Inside Top the folder comes before both lists although its name sorts last. The orphan and
    // the playlist that is its own parent appear nowhere, not even at the top level.
    EXPECT_EQ(namesOf(provider.get()), "Top(z folder(inner) a list b list)");
}

TEST_F(MusicReaderTest, ACycleOfParentsEndsAndLeavesBothOut) {
    // A and B name each other as parent, so following the parents never arrives at the top. The
    // reader must still finish, and it leaves both out along with the one whose parent is unknown.
    auto provider = iTunesDataProvider::initWithLibraries(
        {libraryOf({}, {playlist("A", "A", {{"Parent Persistent ID", str("B")}}),
                        playlist("B", "B", {{"Parent Persistent ID", str("A")}}),
                        playlist("lost", "X", {{"Parent Persistent ID", str("nobody")}}),
                        playlist("top", "T")})});
    EXPECT_EQ(namesOf(provider.get()), "top");
}

TEST_F(MusicReaderTest, OnlyTheFirstLibraryThatReadsIsShown) {
    writePlist(temp / "one.xml", libraryOf({}, {playlist("from one", "1")}));
    writePlist(temp / "two.xml", libraryOf({}, {playlist("from two", "2")}));
    writeText(temp / "broken.xml", "<plist><dict>");
    auto url = [&](const char* name) { return plat::FileURL::fromPath((temp / name).string()); };
    // The files are tried in this order. The first is missing and the second is cut off in
    // mid-text, so the third is the first that reads. The fourth is valid but must add nothing.
    auto provider = iTunesDataProvider::initWithLibraryFiles(
        {url("missing.xml"), url("broken.xml"), url("two.xml"), url("one.xml")});
    EXPECT_EQ(namesOf(provider.get()), "from two");

    // A file that is a property list but no library: an empty provider.
    writePlist(temp / "array.xml", arr({str("x")}));
    // This file parses, but its top value is an array rather than a dictionary. The result is a
    // provider without playlists, not a null pointer.
    EXPECT_EQ(iTunesDataProvider::initWithLibraryFiles({url("array.xml")})->numberOfSubfolders(),
              0);
}

TEST_F(MusicReaderTest, AnExistingMusicFolderKeepsTheLibraryAsItIs) {
    fs::create_directories(music);
    // The folder beside the default library exists as well, so the test shows that a recorded
    // folder that still exists is preferred and nothing is relocated.
    fs::create_directories(caches / "iTunes Music");
    // The recorded folder ends in a slash, so a song's location is that text followed directly by
    // the relative path.
    const std::string folder = urlOf(music) + "/";
    auto library = libraryOf(
        {song(1, "here", folder + "a.wav"), song(2, "away", "file:///elsewhere/b.wav")}, {});
    library->set("Music Folder", str(folder));
    ValueRef updated = iTunesDataProvider::updateLibrary(library);
    EXPECT_TRUE(plat::valuesEqual(updated, library));
}

TEST_F(MusicReaderTest, AMovedMusicFolderIsTakenBesideTheDefaultLibrary) {
    const fs::path beside = caches / "iTunes Music";
    // The file is really written, because the end of the test asks whether the song can be reached
    // and not just where it should be.
    writeText(beside / "Band/a.wav", "sound");
    // Locations are URLs, so the space in the folder name is written as %20. The old and the new
    // folder must be compared and replaced in this encoded form.
    const std::string gone = "file:///gone/away/iTunes%20Music/";
    auto library = libraryOf(
        {song(1, "moved", gone + "Band/a.wav"), song(2, "kept", "file:///other/b.wav"),
         dict({{"Track ID", num(3)}, {"Name", str("nowhere")}})},
        {playlist("all", "M", {{"Master", flag(true)}, {"Playlist Items", items({1, 2, 3})}})});
    library->set("Music Folder", str(gone));

    ValueRef updated = iTunesDataProvider::updateLibrary(library);
    const std::string newFolder = urlOf(beside) + "/";
    EXPECT_EQ(iApps::textAt(updated, "Music Folder"), newFolder);
    auto tracks = updated->get("Tracks");
    // Only the recorded folder at the start of the location is exchanged, and "Band/a.wav" is
    // carried over. The second song lies outside that folder and keeps its address, and the third
    // gets no location added.
    EXPECT_EQ(iApps::textAt(tracks->get("1"), "Location"), newFolder + "Band/a.wav");
    EXPECT_EQ(iApps::textAt(tracks->get("2"), "Location"), "file:///other/b.wav");
    EXPECT_FALSE(tracks->get("3")->get("Location"));
    // The library given is left alone.
    EXPECT_EQ(iApps::textAt(library->get("Tracks")->get("1"), "Location"), gone + "Band/a.wav");

    // The provider is given the original library, not the updated one. The new path found below
    // therefore shows that reading a library relocates it by itself.
    auto provider = iTunesDataProvider::initWithLibraries({library});
    iAppsFolder* all = provider->subfolderAtIndex(0);
    iAppsFile* moved = all->fileAtIndex(0);
    ASSERT_TRUE(moved->URL());
    EXPECT_EQ(moved->URL()->path(), (beside / "Band/a.wav").string());
    EXPECT_TRUE(moved->hasAccessibleULR());
    // The answer is kept: the file going away does not change it.
    fs::remove(beside / "Band/a.wav");
    EXPECT_TRUE(moved->hasAccessibleULR());
    // The second song has a URL but no file behind it, so it counts as not accessible. The third
    // has no location, and both its URLs are null.
    EXPECT_FALSE(all->fileAtIndex(1)->hasAccessibleULR());
    EXPECT_EQ(all->fileAtIndex(2)->URL(), nullptr);
    EXPECT_EQ(all->fileAtIndex(2)->thumbURL(), nullptr);
}

TEST_F(MusicReaderTest, IconsFollowTheKindOfPlaylist) {
    const fs::path png = fs::path(DAUBERY_TEST_FIXTURES) / "TestImportPanel/icon.png";
    // An icon is registered for each type so that a lookup has something to find. The picture is
    // the same for all four, which is why the test compares the type and not the image.
    for (const char* type : {"LLST", "SLST", "TFLR", "ULST"})
        ASSERT_EQ(plat::registerIconRefFromFile(kiAppsIconCreator, code(type), png), plat::kNoErr);
    // Two playlists carry two marks each, to show which one wins: the master flag over Smart Info,
    // and Smart Info over the folder flag.
    auto provider = iTunesDataProvider::initWithLibraries(
        {libraryOf({}, {playlist("all", "M", {{"Master", flag(true)}, {"Smart Info", num(1)}}),
                        playlist("smart", "S", {{"Smart Info", num(1)}, {"Folder", flag(true)}}),
                        playlist("box", "F", {{"Folder", flag(true)}}), playlist("plain", "P")})});
    const char* expected[] = {"LLST", "SLST", "TFLR", "ULST"};
    // The indices line up with the expected types because the default order puts the master first,
    // then the smart playlist, and then "box" before "plain".
    for (long i = 0; i < 4; ++i) {
        plat::IconRef icon = provider->subfolderAtIndex(i)->icon();
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->type, code(expected[i])) << i;
    }
    EXPECT_EQ(provider->icon(), nullptr);
    // The registrations are not tied to any object of this test, so they are taken back here to
    // keep them from being found by other tests.
    for (const char* type : {"LLST", "SLST", "TFLR", "ULST"})
        plat::unregisterIconRef(kiAppsIconCreator, code(type));
}

} // namespace
} // namespace library_test
