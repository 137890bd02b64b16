// The objects that play: Flash and 3-D animations through the Flash layer,
// movies through the movie layer (opened from their archive, flattened into
// a private file when saved), sounds through the sound maker.
#include "documents/pages/MovieFlattening.h"
#include "documents/pages/RMoviePageObject.h"
#include "documents/pages/RSoundPageObject.h"
#include "documents/pages/RVectorGraphicPageObject.h"
#include "documents/tests/pages/EngineFakes.h"
#include "documents/tests/pages/PageFixture.h"

#include "platform/fs/FileSystem.h"
#include "platform/fs/UserFolders.h"

#include <cstdlib>
#include <filesystem>

namespace {

using namespace pagetest;
using namespace enginefakes;

// The tests put fake engines behind real page objects and then read the fakes to see what the
// objects asked of them. Objects made in a test body are destroyed before these members, so the
// fakes and the owner outlast them.
class PlayingObjects : public PageTest {
  protected:
    InstalledEngines engines;
    FakeOwner owner;

    // A picture file holding the resources, open; the owner reads from it
    // unless the test says otherwise.
    std::unique_ptr<RPcnFile> OwnerFile(const char* name,
                                        std::initializer_list<std::pair<uint32_t, Bytes>> items) {
        // The owner keeps a bare pointer to this file, so the caller must hold the returned
        // pointer for as long as an object may read through the owner. Dropping the result would
        // leave owner.archive dangling.
        auto file = std::make_unique<RPcnFile>(spec(name), false);
        EXPECT_EQ(file->Create(), 0);
        // Ids count up from 1 in list order, so the second pair is resource 2; the tests create
        // their objects with these ids.
        int16_t id = 1;
        for (const auto& [type, data] : items)
            EXPECT_EQ(file->WriteResource(uint16_t(id++), type, data.data(), uint32_t(data.size())),
                      0);
        owner.archive = file.get();
        return file;
    }
    // A temporary picture file holding ('tMOV', 1): a movie's own archive.
    RPcnTempFile* TempMovieFile(const char* name, const Bytes& movie) {
        // Returned bare because the test hands it to a movie with SetArchive, and the movie then
        // deletes it together with its file. A caller that doesn't pass it on has to delete it
        // itself.
        auto* file = new RPcnTempFile(spec(name));
        EXPECT_EQ(file->Create(), 0);
        EXPECT_EQ(
            file->WriteResource(1, kMoviePageObjectType, movie.data(), uint32_t(movie.size())), 0);
        return file;
    }
    // fileExists reports success as 0, hence the comparison.
    static bool Exists(const fileSpec& path) { return fileExists(path) == 0; }
    static FakeMovieLayer::Player* PlayerOf(const RMoviePageObject& m) {
        return FakeMovieLayer::Of(m.GetPlayer());
    }
};

// ---- Flash and 3-D animations ----

TEST_F(PlayingObjects, AMovieOfOneFrameIsNotPlayable) {
    // Here playable is the answer expected after CreateRuntime, and attached tells whether the
    // data yielded an instance. The two differ for a single frame, which attaches but has nothing
    // to play.
    struct Case {
        Bytes data;
        int16_t playable;
        bool attached;
    };
    const Case cases[] = {
        {SwfWithFrames(1), 0, true},
        {SwfWithFrames(2), 1, true},
        {SwfWithFrames(240), 1, true},
        {Bytes(20, 'x'), 0, false}, // not a movie: no instance, not playable
    };
    int n = 0;
    for (const Case& c : cases) {
        // A new file name per case keeps a case from meeting the file that the one before it
        // created.
        const std::string name = "flash" + std::to_string(n++) + ".dbx";
        auto file = OwnerFile(name.c_str(), {{kFlashObjectType, c.data}});
        RVectorGraphicPageObject flash(kFlashObjectType, 1, 0);
        flash.SetOwner(&owner);
        // Before a runtime exists the frame count is unknown and the object answers 1;
        // CreateRuntime then corrects that from the data.
        EXPECT_EQ(flash.IsPlayable(), 1);
        // Data that is not a movie still returns 0 here, so a caller has to ask IsRuntimeLoaded or
        // GetContent to learn whether an instance was attached.
        EXPECT_EQ(flash.CreateRuntime(7), 0);
        EXPECT_EQ(flash.IsPlayable(), c.playable) << c.data.size();
        EXPECT_EQ(flash.GetContent() != nullptr, c.attached);
        EXPECT_EQ(flash.IsRuntimeLoaded(), c.attached ? 1 : 0);
        // The data stays locked only for an instance that plays from it.
        EXPECT_EQ(flash.IsDataLocked(), c.attached ? 1 : 0);
        EXPECT_EQ(BytesOf(flash.GetData()), c.data);
        if (c.attached) {
            // The argument of CreateRuntime reaches the layer unchanged; 7 is chosen so that a
            // fixed 0 or 1 would be noticed.
            EXPECT_EQ(engines.flash.lastFlag, 7);
        }
    }
}

TEST_F(PlayingObjects, ReleasingKeepsTheInstanceWithoutItsSprite) {
    auto file = OwnerFile("flash.dbx", {{kFlashObjectType, SwfWithFrames(3)}});
    {
        // The inner scope destroys the object before the last check, which needs the count of live
        // instances after the destructor has run.
        RVectorGraphicPageObject flash(kFlashObjectType, 1, 0);
        flash.SetOwner(&owner);
        ASSERT_EQ(flash.CreateRuntime(1), 0);
        // The fake's own record is fetched up front, so the checks after the release can still
        // look at the same instance.
        auto* movie = FakeFlashLayer::Of(flash.GetMovie());
        flash.SetBounds({5, 6, 50, 60});
        EXPECT_EQ(movie->rect, (dcRect{5, 6, 50, 60}));
        flash.Hide();
        EXPECT_EQ(movie->displayState, 1);
        EXPECT_EQ(flash.IsRemoved(), 1);
        flash.Show();
        EXPECT_EQ(movie->displayState, 0);
        flash.Trashed();
        EXPECT_EQ(movie->cacheDrops, 1);

        // Releasing is less than disposing: the sprite and the lock on the data go, while the
        // instance stays live and GetMovie still returns it.
        flash.ReleaseRuntime();
        EXPECT_FALSE(movie->sprite);
        EXPECT_EQ(flash.IsRuntimeLoaded(), 0);
        EXPECT_EQ(flash.IsInstanceReleased(), 1);
        EXPECT_EQ(flash.IsDataLocked(), 0);
        EXPECT_EQ(flash.GetMovie(), reinterpret_cast<FlashMovieRecord*>(movie));
        EXPECT_EQ(engines.flash.Live(), 1);
        // Attaching again lets go of the instance it replaces.
        ASSERT_EQ(flash.CreateRuntime(1), 0);
        // The movies list counts the instances made and Live those not yet disposed of. Two made
        // and one live shows that the second CreateRuntime disposed of the kept instance instead
        // of leaking it.
        EXPECT_EQ(engines.flash.movies.size(), 2u);
        EXPECT_EQ(engines.flash.Live(), 1);
    }
    EXPECT_EQ(engines.flash.Live(), 0);
}

TEST_F(PlayingObjects, DrawingWithoutARuntimeLeavesNone) {
    auto file = OwnerFile("both.dbx", {{kFlashObjectType, SwfWithFrames(2)},
                                       {kMoviePageObjectType, Bytes{0, 0, 9, 0x60}}});
    RVectorGraphicPageObject flash(kFlashObjectType, 1, 0);
    RMoviePageObject movie(kMoviePageObjectType, 2, 0);
    // Both kinds are driven through the base class, so the same drawing contract is checked for
    // each. Neither has a runtime yet, so DrawToPort has to provide what it needs and take it away
    // again.
    for (RPageObject* o : {static_cast<RPageObject*>(&flash), static_cast<RPageObject*>(&movie)}) {
        o->SetOwner(&owner);
        EXPECT_EQ(o->DrawToPort({30, 40, 90, 80}, 3), 0);
        EXPECT_EQ(o->IsRuntimeLoaded(), 0);
    }
    // Each record pairs the second argument of DrawToPort with the top left corner of its
    // rectangle: {30, 40, 90, 80} with 3 becomes {3, {30, 40}}.
    const std::vector<std::pair<uint16_t, dcPoint>> drawn = {{3, {30, 40}}};
    EXPECT_EQ(engines.flash.draws, drawn);
    EXPECT_EQ(engines.movies.draws, drawn);
    EXPECT_EQ(engines.movies.LivePlayers(), 0);
    // The movie opened for the drawing was closed with it.
    EXPECT_EQ(movie.OpenMovie(), nullptr);
    // A lock left behind would show that the temporary opening had not let go of its resource.
    EXPECT_EQ(owner.archive->LockCount(), 0u);
    // With a runtime it stays.
    ASSERT_EQ(flash.CreateRuntime(0), 0);
    // The clean-up after drawing must apply to a runtime made by the drawing itself, not to one
    // that was there before.
    EXPECT_EQ(flash.DrawToPort({1, 2, 3, 4}, 3), 0);
    EXPECT_EQ(flash.IsRuntimeLoaded(), 1);
}

TEST_F(PlayingObjects, TheContainerFlagIsBit7OfByte26OfLongEnoughData) {
    struct Case {
        size_t size;
        uint8_t byte26;
        int16_t flag;
    };
    // At 27 bytes, byte 26 exists and has its bit set, yet the flag is 0, so the shortest accepted
    // length is 28. The value 0x7F sets the other seven bits and 0xFF sets all eight, which pins
    // the test to bit 7.
    const Case cases[] = {{27, 0x80, 0}, {28, 0x80, 1}, {28, 0x7F, 0}, {64, 0xFF, 1}};
    for (const Case& c : cases) {
        Bytes data(c.size, 0);
        data[26] = c.byte26;
        RVectorGraphicPageObject o(k3DAnimationObjectType, 1, 0);
        o.SetSource(HandleOf(data));
        EXPECT_EQ(o.GetContainerFlag(), c.flag) << c.size;
    }
    // Worked out once per data handle.
    Bytes flagged(28, 0);
    flagged[26] = 0x80;
    RVectorGraphicPageObject o(k3DAnimationObjectType, 1, 0);
    // Asking without data gives 0, and that answer must not stick: the next check expects 1 once
    // data has been set.
    EXPECT_EQ(o.GetContainerFlag(), 0);
    o.SetSource(HandleOf(flagged));
    EXPECT_EQ(o.GetContainerFlag(), 1);
    // The byte is changed in place, behind the object's back. The flag stays 1 because it is kept
    // until SetSource brings another handle, so code that edits the data in place can't rely on a
    // fresh answer.
    static_cast<uint8_t*>(memDerefHandle(o.GetData()))[26] = 0;
    EXPECT_EQ(o.GetContainerFlag(), 1);
    o.SetSource(HandleOf(Bytes(28, 0)));
    EXPECT_EQ(o.GetContainerFlag(), 0);
}

// ---- movies ----

TEST_F(PlayingObjects, AMovieOpensFromItsArchiveAndLetsGoOfItsResource) {
    // The fake layer takes the first four bytes as the duration, high byte first: 0x1770 is 6000
    // units.
    auto file = OwnerFile("movie.dbx", {{kMoviePageObjectType, Bytes{0, 0, 0x17, 0x70}}});
    RMoviePageObject movie(kMoviePageObjectType, 1, 0);
    movie.SetOwner(&owner);
    // Before the movie is opened there is no duration to give, and 0xFFFFFFFF stands for that.
    EXPECT_EQ(movie.GetDurationMs(), 0xFFFFFFFFu);
    ASSERT_EQ(movie.CreateRuntime(1), 0);
    ASSERT_NE(movie.OpenMovie(), nullptr);
    EXPECT_TRUE(resIsValid(movie.GetResourceReference()));
    // An open movie holds one lock on its archive; the release further down must bring the count
    // back to 0.
    EXPECT_EQ(file->LockCount(), 1u);
    EXPECT_EQ(movie.IsRuntimeLoaded(), 1);
    // Calling OpenMovie again returns the movie already open, the same one the player was given,
    // and does not open a second one.
    EXPECT_EQ(PlayerOf(movie)->movie, FakeMovieLayer::Of(movie.OpenMovie()));
    // 6000 units at 600 a second.
    EXPECT_EQ(movie.GetDurationMs(), 10000u);

    movie.SetBounds({10, 10, 100, 80});
    EXPECT_EQ(PlayerOf(movie)->rect, (dcRect{10, 10, 100, 80}));
    movie.SetLoopFlag(0);
    EXPECT_FALSE(PlayerOf(movie)->looping);
    movie.Hide();
    EXPECT_EQ(PlayerOf(movie)->displayState, 1);
    movie.Show();
    EXPECT_EQ(PlayerOf(movie)->displayState, 0);
    EXPECT_EQ(movie.IsPlaying(), 0);
    // The state is set on the fake player alone, which shows that IsPlaying asks the player and
    // keeps no answer of its own.
    PlayerOf(movie)->playing = true;
    EXPECT_EQ(movie.IsPlaying(), 1);

    // Both records are taken before the release, because afterwards the object no longer leads to
    // them.
    FakeMovieLayer::Movie* opened = FakeMovieLayer::Of(movie.OpenMovie());
    FakeMovieLayer::Player* player = PlayerOf(movie);
    movie.ReleaseRuntime();
    EXPECT_TRUE(player->detached);
    EXPECT_TRUE(opened->disposed);
    EXPECT_EQ(movie.GetPlayer(), nullptr);
    EXPECT_FALSE(movie.HasMovieHandle());
    EXPECT_FALSE(resIsValid(movie.GetResourceReference()));
    EXPECT_EQ(file->LockCount(), 0u);
    // The loop flag belongs to the object and not to the player, so the 0 set earlier survives the
    // release and can serve the next runtime.
    EXPECT_EQ(movie.GetLoopFlag(), 0);
}

TEST_F(PlayingObjects, TheDurationIsClampedAndFailuresGiveNoDuration) {
    struct Case {
        Bytes movie;
        uint32_t scale;
        uint32_t ms;
    };
    // The second case is 4294967295 seconds, far too many milliseconds for 32 bits, and is held at
    // the largest value. Since that is also the answer for a failure, a caller can't tell the two
    // apart. A duration of zero is a valid 0.
    const Case cases[] = {
        {{0, 0, 0, 0}, 600, 0},
        {{0xFF, 0xFF, 0xFF, 0xFF}, 1, 0xFFFFFFFF}, // beyond 32 bits of milliseconds
        {{0, 0, 0x02, 0x58}, 0, 0xFFFFFFFF},       // no time scale
        {{1, 2}, 600, 0xFFFFFFFF},                 // the layer fails
    };
    for (const Case& c : cases) {
        engines.movies.timeScale = c.scale;
        RMoviePageObject movie(kMoviePageObjectType, 1, 0);
        // The movie is handed over ready made, so the cases need neither an owner nor an archive.
        ASSERT_EQ(movie.SetMovie(engines.movies.NewMovie(c.movie)), 0);
        EXPECT_EQ(movie.GetDurationMs(), c.ms);
    }
}

TEST_F(PlayingObjects, AMovieThatCannotBeOpenedGetsAPlayerWithoutAMovie) {
    auto file = OwnerFile("empty.dbx", {});
    RMoviePageObject movie(kMoviePageObjectType, 4, 0);
    movie.SetOwner(&owner);
    // There is no resource 4 in the empty file, yet the call succeeds and a player is made.
    // IsRuntimeLoaded therefore speaks of the player and does not promise a movie behind it.
    ASSERT_EQ(movie.CreateRuntime(0), 0);
    EXPECT_FALSE(movie.HasMovieHandle());
    ASSERT_NE(movie.GetPlayer(), nullptr);
    EXPECT_EQ(PlayerOf(movie)->movie, nullptr);
    EXPECT_EQ(movie.IsRuntimeLoaded(), 1);
    movie.ReleaseRuntime();
    // A layer that throws while making the player leaves none.
    engines.movies.throwOnPlayer = true;
    // Even an exception from the layer ends in 0, with the object left unloaded. The result code
    // doesn't tell whether there is a player; the two checks that follow do.
    EXPECT_EQ(movie.CreateRuntime(0), 0);
    EXPECT_EQ(movie.GetPlayer(), nullptr);
    EXPECT_EQ(movie.IsRuntimeLoaded(), 0);
}

TEST_F(PlayingObjects, AMovieInItsOwnTemporaryArchiveSavesFlattenedAndKeepsItsLoopFlag) {
    // The picture file holds no resources, so the movie's bytes can come from nowhere but its own
    // temporary archive.
    auto pictureFile = OwnerFile("picture.dbx", {});
    const Bytes bytes = {0, 0, 0x0B, 0xB8, 'm', 'o', 'o', 'v'};
    RPcnTempFile* temp = TempMovieFile("movie-temp.dbx", bytes);
    // The path is copied now because the archive is deleted along with the movie, and the last
    // check still needs it.
    const fileSpec tempPath = temp->Path();
    auto movie = std::make_unique<RMoviePageObject>(kMoviePageObjectType, 1, 0x00201403);
    movie->SetOwner(&owner);
    movie->SetArchive(temp);
    movie->SetBounds({120, 60, 300, 200});
    // Set before the runtime exists, the flag has to be passed on when the player is made, as the
    // check after CreateRuntime shows.
    movie->SetLoopFlag(0);
    ASSERT_EQ(movie->CreateRuntime(1), 0);
    EXPECT_EQ(PlayerOf(*movie)->loop, 0);

    RPcnFile saved(spec("saved.dbx"), false);
    ASSERT_EQ(saved.Create(), 0);
    ASSERT_EQ(movie->Save(saved), 0);
    ASSERT_EQ(engines.movies.flattenedInto.size(), 1u);
    // Flattened into a private file, which is gone afterwards.
    const std::string flattened = engines.movies.flattenedInto[0];
    int error = 0;
    auto folder = plat::findSpecialFolder(plat::SpecialFolder::TemporaryItems, false, error);
    ASSERT_TRUE(folder);
    EXPECT_EQ(plat::dirName(flattened), *folder);
    EXPECT_NE(flattened.find("DauberyMovie-"), std::string::npos);
    plat::FileStatus st;
    // A nonzero result means the path can't be found: Save has already removed the flattened file
    // by the time it returns.
    EXPECT_NE(plat::statPath(flattened, st), 0);
    EXPECT_EQ(movie->GetLoopFlag(), 0);
    // Saving copies the movie out and does not move the object over to the saved file; it goes on
    // reading from its temporary archive.
    EXPECT_EQ(movie->GetOwnArchive(), temp);

    dcRect r;
    int32_t value = 0;
    void* buffer = nullptr;
    uint32_t length = 0;
    // Bounds and header value are stored with the movie's bytes and must come back unchanged. The
    // buffer is allocated by the call and belongs to the caller, which frees it below.
    ASSERT_EQ(saved.ReadResourceWithHeader(1, kMoviePageObjectType, &r, &value, &buffer, &length),
              0);
    EXPECT_EQ(Bytes(static_cast<uint8_t*>(buffer), static_cast<uint8_t*>(buffer) + length), bytes);
    EXPECT_EQ(r, (dcRect{120, 60, 300, 200}));
    EXPECT_EQ(uint32_t(value), 0x00201403u);
    std::free(buffer);

    // The temporary archive goes with the movie.
    EXPECT_TRUE(Exists(tempPath));
    // Destroyed by hand here, not at the end of the test, so that the deletion of the file can be
    // observed.
    movie.reset();
    EXPECT_FALSE(Exists(tempPath));
}

TEST_F(PlayingObjects, AMovieIsFlattenedOnlyIntoAPrivateFolderOfTheUsers) {
    RPcnFile saved(spec("saved.dbx"), false);
    ASSERT_EQ(saved.Create(), 0);
    RMoviePageObject none(kMoviePageObjectType, 1, 0);
    // With no movie, owner or archive there is nothing to write, and Save answers -1, unlike the
    // kNoTemporaryFile it gives when the private folder is refused.
    EXPECT_EQ(none.Save(saved), -1);

    RMoviePageObject movie(kMoviePageObjectType, 2, 0);
    // This movie has no archive to copy from, so its four bytes can reach the saved file only by
    // way of flattening.
    ASSERT_EQ(movie.SetMovie(engines.movies.NewMovie({1, 2, 3, 4})), 0);
    int error = 0;
    auto folder = plat::findSpecialFolder(plat::SpecialFolder::TemporaryItems, true, error);
    ASSERT_TRUE(folder);
    // A folder others may read is made private first.
    ASSERT_EQ(plat::changeMode(*folder, 0755), 0);
    EXPECT_EQ(movie.Save(saved), 0);
    plat::FileStatus st;
    ASSERT_EQ(plat::statPath(*folder, st), 0);
    EXPECT_EQ(st.mode & 0777, 0700u);
    uint32_t size = 0;
    EXPECT_EQ(saved.GetResourceSize(2, kMoviePageObjectType, &size), 0);
    EXPECT_EQ(size, 4u);

    // A link in the folder's place is refused, and nothing is flattened.
    const std::string elsewhere = *folder + "-elsewhere";
    // The real folder is moved aside and linked to, so the path still leads to a usable private
    // directory. The refusal must then come from the link itself, not from a missing folder or a
    // wrong mode.
    ASSERT_EQ(plat::renamePath(*folder, elsewhere), 0);
    std::filesystem::create_directory_symlink(elsewhere, *folder);
    fileSpec made;
    EXPECT_EQ(MakeMovieFlattenFile(&made), kNoTemporaryFile);
    // Save passes on the error of MakeMovieFlattenFile unchanged.
    EXPECT_EQ(movie.Save(saved), kNoTemporaryFile);
    // The one entry is from the earlier successful save.
    EXPECT_EQ(engines.movies.flattenedInto.size(), 1u);
}

TEST_F(PlayingObjects, MovingToTheSameArchiveKeepsATemporaryOneAndToAnotherDeletesIt) {
    auto pictureFile = OwnerFile("picture.dbx", {});
    RPcnTempFile* first = TempMovieFile("first-temp.dbx", {0, 0, 0, 1, 'a'});
    const fileSpec firstPath = first->Path();
    RMoviePageObject movie(kMoviePageObjectType, 1, 0);
    movie.SetOwner(&owner);
    // SetArchive returns the archive it replaces when that one still exists; here there was none
    // before.
    EXPECT_EQ(movie.SetArchive(first), nullptr);
    ASSERT_EQ(movie.CreateRuntime(1), 0);
    FakeMovieLayer::Player* player = PlayerOf(movie);

    // Setting the archive already in use must change nothing. Treating it as a replacement would
    // delete the very file the movie plays from, and the unchanged player shows it wasn't reopened
    // either.
    EXPECT_EQ(movie.SetArchive(first), first);
    EXPECT_EQ(movie.GetOwnArchive(), first);
    EXPECT_TRUE(Exists(firstPath));
    EXPECT_EQ(PlayerOf(movie), player);

    // To another file: the temporary one goes, and the movie is opened
    // again from the new archive.
    RPcnTempFile* second = TempMovieFile("second-temp.dbx", {0, 0, 0, 2, 'b', 'b'});
    // The replaced temporary archive has been deleted by now, so the call returns null and not a
    // pointer to a dead object.
    EXPECT_EQ(movie.SetArchive(second), nullptr);
    EXPECT_FALSE(Exists(firstPath));
    EXPECT_EQ(movie.GetOwnArchive(), second);
    EXPECT_TRUE(player->detached);
    ASSERT_NE(movie.GetPlayer(), nullptr);
    EXPECT_EQ(PlayerOf(movie)->movie->bytes, (Bytes{0, 0, 0, 2, 'b', 'b'}));
    // One lock on the new archive shows that the reopened movie holds its resource there.
    EXPECT_EQ(second->LockCount(), 1u);
}

TEST_F(PlayingObjects, RemovingTheResourcesOfAMovieInATemporaryArchiveRemovesNothing) {
    // Type and id are the same in both files on purpose: if the removal went to the wrong archive,
    // the picture file's resource would vanish and the size check would fail.
    auto pictureFile = OwnerFile("picture.dbx", {{kMoviePageObjectType, Bytes{0, 0, 0, 7}}});
    RPcnTempFile* temp = TempMovieFile("temp.dbx", {0, 0, 0, 1});
    const fileSpec tempPath = temp->Path();
    RMoviePageObject movie(kMoviePageObjectType, 1, 0);
    movie.SetOwner(&owner);
    movie.SetArchive(temp);
    ASSERT_EQ(movie.CreateRuntime(0), 0);
    // Removing the resources drops the temporary archive with its file and takes the player down
    // too. The owner's resource of the same id is left alone on this first call.
    EXPECT_EQ(movie.RemoveResources(), 0);
    EXPECT_EQ(movie.GetOwnArchive(), nullptr);
    EXPECT_EQ(movie.GetPlayer(), nullptr);
    EXPECT_FALSE(Exists(tempPath));
    uint32_t size = 0;
    EXPECT_EQ(pictureFile->GetResourceSize(1, kMoviePageObjectType, &size), 0);
    // Without a temporary archive it is the owner's resource that goes.
    EXPECT_EQ(movie.RemoveResources(), 0);
    EXPECT_NE(pictureFile->GetResourceSize(1, kMoviePageObjectType, &size), 0);
}

TEST_F(PlayingObjects, TheEditItemsAreKeptWhileAMoviesFrameIsOpen) {
    // The window holds four flags that can be read and written, which lets the test see what the
    // movie puts back.
    struct EditItems : FakeEasel {
        uint8_t items[4] = {1, 0, 1, 1};
        void GetEditItemsEnabled(uint8_t out[4]) override { std::memcpy(out, items, 4); }
        void SetEditItemsEnabled(const uint8_t in[4]) override { std::memcpy(items, in, 4); }
    } window;
    // The window is a local object, so the previous services must be put back before the test
    // returns. The check in between is an EXPECT, which does not leave the function when it fails.
    RDocumentServices* previous = SetDocumentServices(&window);
    RMoviePageObject movie(kMoviePageObjectType, 1, 0);
    movie.SaveEditMenuState();
    // Clearing the flags plays the part of changes made while the frame is open; the restore must
    // overwrite them with the saved {1, 0, 1, 1}.
    std::memset(window.items, 0, 4);
    movie.RestoreEditMenuState();
    EXPECT_EQ(Bytes(window.items, window.items + 4), (Bytes{1, 0, 1, 1}));
    SetDocumentServices(previous);
}

// ---- sounds ----

TEST_F(PlayingObjects, ASoundIsMadeForItsIdInTheArchiveItReadsFrom) {
    auto file = OwnerFile("sounds.dbx", {{kSoundObjectType, Bytes(8, 's')}});
    // The negative id shows the conversion: -2 as an unsigned 16-bit number is 65534, or 0xFFFE.
    RSoundPageObject sound(kSoundObjectType, -2, nullptr);
    sound.SetOwner(&owner);
    ASSERT_EQ(sound.CreateRuntime(0), 0);
    auto* made = static_cast<FakeSound*>(sound.GetSound());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->id, 0xFFFE); // the id taken unsigned
    EXPECT_EQ(made->archive, file->Archive());
    EXPECT_EQ(sound.IsRuntimeLoaded(), 1);
    // A second call while a sound exists succeeds without making another, so the counter stays at
    // 1.
    EXPECT_EQ(sound.CreateRuntime(0), 0);
    EXPECT_EQ(engines.sounds.made, 1);
    sound.ReleaseRuntime();
    EXPECT_EQ(sound.GetSound(), nullptr);
    EXPECT_EQ(sound.IsRuntimeLoaded(), 0);
    // An own archive comes first.
    auto own = std::make_unique<RQVKFile>(spec("own.dbx"), true, false);
    ASSERT_EQ(own->Create(), 0);
    // Nothing has been written to this archive, yet the sound is made for it: having an own
    // archive decides the choice, not whether the resource is found there.
    sound.SetArchive(own.get());
    ASSERT_EQ(sound.CreateRuntime(0), 0);
    EXPECT_EQ(static_cast<FakeSound*>(sound.GetSound())->archive, own->Archive());
}

TEST_F(PlayingObjects, HidingASoundStopsItAndShowingBringsItBack) {
    RSoundPageObject sound(kSoundObjectType, 1, nullptr);
    // Hiding must work without a sound to stop; it just marks the object as removed.
    sound.Hide();
    EXPECT_EQ(sound.IsRemoved(), 1);
    sound.Show();
    ASSERT_EQ(sound.CreateRuntime(0), 0);
    sound.GetSound()->Play(false);
    sound.Hide();
    EXPECT_EQ(sound.IsRemoved(), 1);
    EXPECT_FALSE(static_cast<FakeSound*>(sound.GetSound())->playing);
    // One stop, not two, since the first Hide had no sound to stop.
    EXPECT_EQ(engines.sounds.stops, 1);
    sound.Show();
    EXPECT_EQ(sound.IsRemoved(), 0);
    // The sound was playing when it was hidden, and Show starts it again without a call to Play
    // from the test.
    EXPECT_EQ(sound.IsPlaying(), 1);
}

// ---- copies ----

TEST_F(PlayingObjects, CopiesTakeTheirKindsFields) {
    auto file = OwnerFile("kinds.dbx", {{kFlashObjectType, SwfWithFrames(4)},
                                        {kMoviePageObjectType, Bytes{0, 0, 0, 9}}});
    RVectorGraphicPageObject flash(kFlashObjectType, 1, 0x12345678);
    flash.SetOwner(&owner);
    ASSERT_EQ(flash.CreateRuntime(0), 0);
    RMoviePageObject movie(kMoviePageObjectType, 2, 0x00401000);
    movie.SetOwner(&owner);
    // Set to 0 so that the copy's 1 can be recognized as its own starting value and not one taken
    // from the source.
    movie.SetLoopFlag(0);
    movie.SetArchive(file.get());
    ASSERT_EQ(movie.CreateRuntime(0), 0);
    RSoundPageObject sound(kSoundObjectType, 3, HandleOf(Bytes(6, 'w')));
    sound.SetSoundKind(1);
    ASSERT_EQ(sound.CreateRuntime(0), 0);
    static_cast<FakeSound*>(sound.GetSound())->volume = 0x8000;

    // Each check receives the copy as its base class and casts it to the kind it expects. An
    // ASSERT that fails inside a check ends that check alone, and the loop goes on.
    struct Case {
        RPageObject* source;
        std::function<void(RPageObject*)> check;
    };
    const Case cases[] = {
        {&flash,
         [&](RPageObject* o) {
             auto* copy = dynamic_cast<RVectorGraphicPageObject*>(o);
             ASSERT_TRUE(copy);
             // The source has an instance, but the copy starts without one and must not share it,
             // or both would let go of the same instance.
             EXPECT_EQ(copy->GetMovie(), nullptr);
             EXPECT_EQ(copy->IsInstanceReleased(), 0);
             EXPECT_EQ(copy->GetHeaderValue(), 0x12345678u);
             // Equal bytes behind different handles: the copy has its own data, so changing or
             // freeing one leaves the other intact.
             EXPECT_NE(copy->GetData(), flash.GetData());
             EXPECT_EQ(BytesOf(copy->GetData()), BytesOf(flash.GetData()));
         }},
        {&movie,
         [&](RPageObject* o) {
             auto* copy = dynamic_cast<RMoviePageObject*>(o);
             ASSERT_TRUE(copy);
             // A movie's copy takes over neither loop flag, header value nor archive: the source
             // has 0, 0x00401000 and the file, the copy 1, 0 and null.
             EXPECT_EQ(copy->GetLoopFlag(), 1);
             EXPECT_EQ(copy->IsPlayable(), 0);
             EXPECT_EQ(copy->IsFirstUse(), 0);
             EXPECT_EQ(copy->GetHeaderValue(), 0u);
             EXPECT_EQ(copy->GetPlayer(), nullptr);
             EXPECT_FALSE(copy->HasMovieHandle());
             EXPECT_EQ(copy->GetOwnArchive(), nullptr);
             EXPECT_FALSE(resIsValid(copy->GetResourceReference()));
         }},
        {&sound,
         [&](RPageObject* o) {
             auto* copy = dynamic_cast<RSoundPageObject*>(o);
             ASSERT_TRUE(copy);
             EXPECT_EQ(copy->GetSoundKind(), 1);
             ASSERT_NE(copy->GetSound(), nullptr);
             // Unlike the other kinds, a copied sound has a sound object of its own at once, with
             // the volume carried over. IsRuntimeLoaded still answers 0 for it, so that call can't
             // be used to test for GetSound.
             EXPECT_NE(copy->GetSound(), sound.GetSound());
             EXPECT_EQ(copy->GetSound()->GetVolume(), 0x8000);
             EXPECT_NE(copy->GetSaveData(), sound.GetSaveData());
             EXPECT_EQ(BytesOf(copy->GetSaveData()), Bytes(6, 'w'));
         }},
    };
    for (const Case& c : cases) {
        // The id 9 passed here is overruled by the source object, whose id the copy takes.
        std::unique_ptr<RPageObject> copy(
            CreatePageObject(9, c.source->GetType(), nullptr, 0, c.source, &owner));
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->GetId(), c.source->GetId());
        EXPECT_EQ(copy->IsRuntimeLoaded(), 0);
        c.check(copy.get());
    }
    // Still one instance and one player, those of the sources: copying made none.
    EXPECT_EQ(engines.flash.Live(), 1);
    EXPECT_EQ(engines.movies.LivePlayers(), 1);
}

} // namespace
