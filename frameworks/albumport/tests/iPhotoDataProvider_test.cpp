// The photo library reader: both layouts, the album tree and its order,
// names, icons and the relocation of a moved library.

#include "frameworks/albumport/iPhotoDataProvider.h"

#include "frameworks/albumport/tests/LibraryFixture.h"

namespace library_test {
namespace {

// The thumbnail path is always derived from the image path: "/p/one.jpg" gives
// "/p/one.jpg.thumb.png". An empty caption leaves the key out altogether, which makes the reader
// fall back to the image's name.
ValueRef photo(const std::string& image, const std::string& caption = "") {
    auto entry = dict({{"ImagePath", str(image)}, {"ThumbPath", str(image + ".thumb.png")}});
    if (!caption.empty()) entry->set("Caption", str(caption));
    return entry;
}

// The keys are stored as text, because they must match the keys of the master image dictionary.
ValueRef keys(std::initializer_list<const char*> list) {
    auto out = Value::array();
    for (const char* key : list)
        out->asArray()->push_back(str(key));
    return out;
}

// The extra pairs are set after the name, so a pair with the key "AlbumName" would replace it.
ValueRef album(const std::string& name,
               std::initializer_list<std::pair<const char*, ValueRef>> more) {
    auto entry = dict({{"AlbumName", str(name)}});
    for (const auto& [key, value] : more)
        entry->set(key, value);
    return entry;
}

// The names are joined by single spaces in index order, so one comparison checks the number, the
// order and the names of the photos.
std::string photosOf(iAppsFolder* folder) {
    std::string out;
    for (long i = 0; i < folder->numberOfFiles(); ++i)
        out += (out.empty() ? "" : " ") + utf8(folder->fileAtIndex(i)->displayName());
    return out;
}

class PhotoReaderTest : public LibraryFixture {
  protected:
    // A version-2 library whose archive exists.
    ValueRef version2(std::initializer_list<ValueRef> albums, const char* appVersion = "5.0") {
        // The archive folder is created first because a library whose archive exists is read as it
        // stands. Without it the reader would try to relocate the paths, and these tests would
        // depend on that too.
        fs::create_directories(pictures);
        return dict({{"Major Version", num(2)},
                     {"Application Version", str(appVersion)},
                     {"Archive Path", str(pictures.string())},
                     {"Master Image List", dict({{"1", photo("/p/one.jpg", "One")},
                                                 {"2", photo("/p/two.jpg")},
                                                 {"3", dict({{"Caption", str("Three")}})}})},
                     {"List of Albums", Value::array(albums)}});
    }
};

TEST_F(PhotoReaderTest, Version2KeepsFileOrderWithTheMasterFirstAndSkipsMissingKeys) {
    auto provider = iPhotoDataProvider::initWithLibraries(
        {version2({album("zoo", {{"KeyList", keys({"2", "9", "1"})}}),
                   album("Last Import", {{"KeyList", keys({"3"})}}),
                   album("All", {{"Master", flag(true)}, {"KeyList", keys({"1", "2", "3"})}}),
                   album("attic", {{"Album Type", str("Folder")}})})});
    // Only the master moves, from third place to first. The others keep the file's order, so "zoo"
    // stays ahead of "attic" rather than being sorted by name.
    EXPECT_EQ(namesOf(provider.get()), "All zoo Last Import attic");
    // The key list is 2, 9, 1. There is no image 9, so it is skipped without leaving a gap, and
    // the rest keep the list's order, not the order of the image dictionary.
    EXPECT_EQ(photosOf(provider->subfolderAtIndex(1)), "two One");
    // A photo without a caption is named after its image; with neither
    // caption nor paths it has no name.
    EXPECT_EQ(photosOf(provider->subfolderAtIndex(0)), "One two Three");
    EXPECT_EQ(iPhotoPhoto(dict({})).displayName(), nullptr);
    // With only a thumbnail path the name comes from that file, and just the last extension is
    // cut: "tiny.thumb.png" becomes "tiny.thumb".
    EXPECT_EQ(iPhotoPhoto(dict({{"ThumbPath", str("/t/tiny.thumb.png")}})).displayName()->utf8(),
              "tiny.thumb");
}

TEST_F(PhotoReaderTest, Version1AlbumsShareTheirPhotosAndComeInKeyOrder) {
    // One entry is listed under k1 in all three albums, so the reader has to recognise it as a
    // single photo.
    auto shared = photo("/lib/iPhoto Library/a.jpg", "Shared");
    auto library = dict(
        {{"Major Version", num(1)},
         {"List of Albums",
          dict({{"beta", dict({{"PhotoList", dict({{"k1", shared}, {"k2", photo("/b.jpg")}})}})},
                {"alpha", dict({{"PhotoList", dict({{"k1", shared}})}})},
                {"library",
                 dict({{"Master", flag(true)}, {"PhotoList", dict({{"k1", shared}})}})}})}});
    auto provider = iPhotoDataProvider::initWithLibraries({library});
    // In this layout an album is named by its dictionary key. The master leads although "library"
    // sorts last, and the others follow by key, although beta is written before alpha.
    EXPECT_EQ(namesOf(provider.get()), "library alpha beta");
    // Four listings, k1 three times and k2 once, make two photos. The next check compares
    // addresses: both albums hold the same object, not equal copies.
    EXPECT_EQ(provider->photos().size(), 2u);
    EXPECT_EQ(provider->subfolderAtIndex(1)->fileAtIndex(0),
              provider->subfolderAtIndex(2)->fileAtIndex(0));
    auto* master = static_cast<iPhotoAlbum*>(provider->subfolderAtIndex(0));
    // A value such as 1.1 has no exact binary form, so it is compared with a tolerance.
    EXPECT_FLOAT_EQ(master->libraryVersion(), 1.1f);
    EXPECT_EQ(master->iconType(), plat::osType("PLIC"));
}

TEST_F(PhotoReaderTest, TheApplicationVersionSetsTheAlbumsLibraryVersion) {
    for (const char* version : {"6.0.3", "5.1"}) {
        SCOPED_TRACE(version);
        // The major number is the first character of the version text, which is enough for the two
        // versions tried here.
        const bool six = version[0] == '6';
        auto provider = iPhotoDataProvider::initWithLibraries(
            {version2({album("All", {{"Master", flag(true)}}),
                       album("with id", {{"AlbumId", num(7)}}), album("no id", {})},
                      version)});
        auto at = [&](long i) { return static_cast<iPhotoAlbum*>(provider->subfolderAtIndex(i)); };
        // The master goes first, so it is at index 0. Its icon depends on the application version,
        // unlike the version of the album at index 1, which its own id settles.
        EXPECT_EQ(at(0)->iconType(), plat::osType(six ? "PL4I" : "PLIC"));
        EXPECT_FLOAT_EQ(at(1)->libraryVersion(), 3.0f);
        // An album without an id takes its version from the application: 6.0.3 gives 3.0 and 5.1
        // gives 2.0. The album with an id is 3.0 under both.
        EXPECT_FLOAT_EQ(at(2)->libraryVersion(), six ? 3.0f : 2.0f);
    }
}

TEST_F(PhotoReaderTest, IconTypesFollowTheTable) {
    struct Case {
        ValueRef entry;
        const char* type;
    };
    // The last three rows show what decides when several things could: "Last Import" is known by
    // its name without any type, an unlisted type gives the plain icon, and the master flag wins
    // over the type "Book".
    const Case cases[] = {
        {album("r", {{"Album Type", str("Special Roll")}}), "PSIC"},
        {album("m", {{"Album Type", str("Special Month")}}), "PSMI"},
        {album("s", {{"Album Type", str("Smart")}}), "PSAI"},
        {album("b", {{"Album Type", str("Book")}}), "P5BK"},
        {album("f", {{"Album Type", str("Folder")}}), "PFLR"},
        {album("w", {{"Album Type", str("Slideshow")}}), "P5SS"},
        {album("Last Import", {}), "PSIC"},
        {album("Holiday", {{"Album Type", str("Regular")}}), "PUIC"},
        {album("Holiday", {{"Master", flag(true)}, {"Album Type", str("Book")}}), "PLIC"},
    };
    for (const Case& c : cases) {
        auto made = iPhotoAlbum::make(c.entry, nullptr, 2);
        ASSERT_TRUE(made);
        EXPECT_EQ(made->iconType(), code(c.type)) << c.type;
    }
    // The entry is as plain as the others, so the refusal comes from the major version 3 alone.
    // The caller gets null, not an album without content.
    EXPECT_FALSE(iPhotoAlbum::make(album("x", {}), nullptr, 3));
}

TEST_F(PhotoReaderTest, NestedAlbumsGoUnderTheirParentAndLostOnesAreDropped) {
    // Hills gives its parent as the real number 2.0 and is still placed under the integer id 2.
    // Lost names an unknown parent, Self names itself, and Ping and Pong name each other, so none
    // of them can be reached from the top.
    auto provider = iPhotoDataProvider::initWithLibraries(
        {version2({album("All", {{"Master", flag(true)}, {"AlbumId", num(1)}}),
                   album("Trips", {{"AlbumId", num(2)}}),
                   album("Sea", {{"AlbumId", num(3)}, {"Parent", num(2)}}),
                   album("Hills", {{"AlbumId", num(4)}, {"Parent", Value::real(2.0)}}),
                   album("Pebbles", {{"AlbumId", num(5)}, {"Parent", num(3)}}),
                   album("Lost", {{"AlbumId", num(6)}, {"Parent", num(99)}}),
                   album("Self", {{"AlbumId", num(7)}, {"Parent", num(7)}}),
                   album("Ping", {{"AlbumId", num(8)}, {"Parent", num(9)}}),
                   album("Pong", {{"AlbumId", num(9)}, {"Parent", num(8)}})})});
    // Parentheses hold an album's children. Pebbles sits two levels down, and the missing names
    // prove that unreachable albums are dropped rather than moved to the top.
    EXPECT_EQ(namesOf(provider.get()), "All Trips(Sea(Pebbles) Hills)");
}

TEST_F(PhotoReaderTest, UnreadableAndUnsupportedLibrariesGiveAnEmptyProvider) {
    auto url = [&](const char* name) { return plat::FileURL::fromPath((temp / name).string()); };
    auto noArchive = version2({album("All", {{"Master", flag(true)}})});
    // Apart from the archive path this library is one that would be read, so its absence is what
    // makes the result empty.
    noArchive->set("Archive Path", nullptr);
    writePlist(temp / "noarchive.xml", noArchive);
    writePlist(temp / "major3.xml",
               dict({{"Major Version", num(3)}, {"List of Albums", arr({album("x", {})})}}));
    writePlist(temp / "good.xml", version2({album("Good", {})}));
    for (const char* name : {"noarchive.xml", "major3.xml", "missing.xml"}) {
        SCOPED_TRACE(name);
        // The provider is used without a null check because failure is told by an empty provider,
        // not by a null pointer.
        EXPECT_EQ(iPhotoDataProvider::initWithLibraryFiles({url(name)})->numberOfSubfolders(), 0);
    }
    // A missing file is skipped and the next one read.
    EXPECT_EQ(
        namesOf(
            iPhotoDataProvider::initWithLibraryFiles({url("missing.xml"), url("good.xml")}).get()),
        "Good");
}

TEST_F(PhotoReaderTest, AnExistingArchiveIsReadUnchanged) {
    auto library = version2({album("a", {{"SongPath", str("/x/song.mp3")}})});
    // The comparison is by content. The song path lies outside the archive folder and must come
    // through unchanged like everything else.
    EXPECT_TRUE(plat::valuesEqual(iPhotoDataProvider::updateLibrary(library, 2), library));
}

TEST_F(PhotoReaderTest, AMovedVersion2LibraryIsTakenToTheDefaultFolder) {
    // The default folder has to exist, since it is the place the library is taken to. The old
    // folder is never created, and that is what makes the library count as moved.
    fs::create_directories(caches);
    const std::string old = "/old/home/Pictures/iPhoto Library";
    // One image lies under the old folder and one elsewhere, one album has a song and one has
    // none. Together they show which paths are rewritten and which are left.
    auto library = dict(
        {{"Major Version", num(2)},
         {"Archive Path", str(old)},
         {"Master Image List", dict({{"1", photo(old + "/a.jpg")}, {"2", photo("/else/b.jpg")}})},
         {"List of Albums",
          arr({album("music", {{"SongPath", str(old + "/s.mp3")}}), album("quiet", {})})}});
    ValueRef moved = iPhotoDataProvider::updateLibrary(library, 2);
    const std::string root = caches.string();
    EXPECT_EQ(iApps::textAt(moved, "Archive Path"), root);
    auto images = moved->get("Master Image List");
    // The old root is replaced and the rest of the path is kept: "/old/home/Pictures/iPhoto
    // Library/a.jpg" becomes the new root followed by "/a.jpg". The thumbnail is changed in the
    // same way, while "/else/b.jpg" does not start with the old root.
    EXPECT_EQ(iApps::textAt(images->get("1"), "ImagePath"), root + "/a.jpg");
    EXPECT_EQ(iApps::textAt(images->get("1"), "ThumbPath"), root + "/a.jpg.thumb.png");
    EXPECT_EQ(iApps::textAt(images->get("2"), "ImagePath"), "/else/b.jpg");
    EXPECT_EQ(iApps::textAt(moved->get("List of Albums")->at(0), "SongPath"), root + "/s.mp3");
    // An album without a song must not be given one by the rewriting.
    EXPECT_FALSE(moved->get("List of Albums")->at(1)->get("SongPath"));
}

TEST_F(PhotoReaderTest, AVersion1LibraryFindsItsOldFolderByName) {
    fs::create_directories(caches);
    // This layout records no archive path, so the old root can only be taken from the image paths,
    // by the folder name "iPhoto Library" within them.
    const std::string old = "/somewhere/iPhoto Library";
    auto library = dict(
        {{"Major Version", num(1)},
         {"List of Albums",
          dict({{"a", dict({{"PhotoList", dict({{"k1", photo("/loose/x.jpg")},
                                                {"k2", photo(old + "/2001/y.jpg")}})}})},
                {"b",
                 dict({{"PhotoList", dict({{"k3", photo(old + "/z.jpg")},
                                           {"k4", dict({{"Caption", str("no image")}})}})}})}})}});
    ValueRef moved = iPhotoDataProvider::updateLibrary(library, 1);
    const std::string root = caches.string();
    auto list = [&](const char* name) {
        return moved->get("List of Albums")->get(name)->get("PhotoList");
    };
    EXPECT_EQ(iApps::textAt(list("a")->get("k1"), "ImagePath"), "/loose/x.jpg");
    // What follows the old folder is kept, subfolder included: "/2001/y.jpg" is simply joined to
    // the new root. The loose photo in the same album does not prevent this.
    EXPECT_EQ(iApps::textAt(list("a")->get("k2"), "ImagePath"), root + "/2001/y.jpg");
    // An album with a photo that has no image is left as it was.
    EXPECT_EQ(iApps::textAt(list("b")->get("k3"), "ImagePath"), old + "/z.jpg");
}

} // namespace
} // namespace library_test
