// Stickers and animations in pictures: a page with two stickers and an
// animation, one of them mirrored, saved through the page writer and read
// back with the movie manager as the Flash layer.

#include "documents/tests/pages/SavingFixture.h"

#include "flash/movie/RFlash.h"
#include "flash/swf/movieDef.h"
#include "framework/memory/memory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

using namespace pagetest;
using namespace Pictorion;

// A file that cannot be opened gives an empty vector, not an error, so a test has to check the
// size before it relies on the bytes. Binary mode keeps the bytes as they are on disk, which the
// later comparisons with the saved page need.
Bytes movieBytes(const std::string& name) {
    std::ifstream in(std::string(DAUBERY_FLASH_CONTENT_MOVIES) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FlashPages : public NewPageTest {
  protected:
    void SetUp() override {
        NewPageTest::SetUp();
        flash = std::make_unique<RFlash>(Canvas());
        previousLayer = SetFlashMovieLayer(flash.get());
    }
    // The page goes first, while the manager that its objects' movies belong to is still installed
    // and alive. The old layer is put back before flash is freed, so the global layer never points
    // at a deleted manager.
    void TearDown() override {
        app.current = nullptr;
        page.reset();
        SetFlashMovieLayer(previousLayer);
        flash.reset();
        NewPageTest::TearDown();
    }
    // Builds an object, hands it the movie as its source and adds it to the page. The cast is
    // unchecked, so type must be one for which CreatePageObject makes a vector graphic object. The
    // source is set before CreateRuntime, which makes the movie from it.
    RVectorGraphicPageObject* Add(const Bytes& movie, const dcRect& r,
                                  uint32_t type = kFlashObjectType) {
        auto* object = static_cast<RVectorGraphicPageObject*>(
            CreatePageObject(0, type, &r, 0, nullptr, data));
        object->SetSource(HandleOf(movie));
        EXPECT_EQ(data->AddObject(type, nullptr, 0, object, nullptr, 0, true, 1,
                                  nullptr, nullptr),
                  object);
        // Shown on the page: its movie plays on the stage.
        object->CreateRuntime(1);
        return object;
    }
    // An unchecked downcast that leaves null as null, so callers can test the result for a movie
    // that was not made.
    static RFlashMovie* MovieOf(const RVectorGraphicPageObject* object) {
        return static_cast<RFlashMovie*>(object->GetMovie());
    }

    std::unique_ptr<RFlash> flash;
    RFlashMovieLayer* previousLayer = nullptr;
};

TEST_F(FlashPages, TwoStickersAndAnAnimationComeBackWithTheirWordsBytesAndMirrors) {
    const Bytes ladybird = movieBytes("ladybird.swf"), robot = movieBytes("robot.swf"),
                ball = movieBytes("ball.swf");
    ASSERT_FALSE(ladybird.empty() || robot.empty() || ball.empty());
    RVectorGraphicPageObject* first = Add(ladybird, {60, 40, 220, 200});
    RVectorGraphicPageObject* second = Add(robot, {300, 40, 420, 160});
    RVectorGraphicPageObject* animation = Add(ball, {100, 220, 420, 460});
    for (auto* o : {first, second, animation}) ASSERT_NE(MovieOf(o), nullptr);
    // Direction 1 is the horizontal mirror. It is applied before the save, without an undo record,
    // and shows later as a HorizontalFlip of -1.
    flash->Flip(MovieOf(second), 1, false, nullptr);
    data->MarkModified(1);
    ASSERT_EQ(page->Save(true), 0);

    struct Kept {
        uint32_t word;
        Bytes bytes;
        dcRect bounds;
        int16_t mirrored;
    };
    // Holds copies keyed by object id, because the objects themselves die with the page before the
    // comparison. The words are read after Save, so they are the ones the save left behind.
    std::map<int16_t, Kept> kept;
    for (auto* o : {first, second, animation})
        kept[o->GetId()] = {o->GetHeaderValue(), o == first ? ladybird : o == second ? robot : ball,
                            o->GetBounds(), o == second ? int16_t(-1) : int16_t(0)};
    // Two objects sharing an id would fall into one map entry and make the size less than 3.
    ASSERT_EQ(kept.size(), 3u);
    // The robot's word holds its mirror and its size.
    RPackedInfo info;
    second->GetPackedInfo(&info);
    EXPECT_EQ(info.eightBit, 1);
    EXPECT_NE(info.first, 0);

    // Copied while the page data still exists; the file is reopened by this path after the page is
    // gone.
    const fileSpec path = data->GetFile();
    app.current = nullptr;
    page.reset();
    auto again = PageOn(path);
    RPageData& loaded = *again->GetPageData();
    ASSERT_EQ(loaded.Load(), 0);
    size_t found = 0;
    // An ASSERT in this lambda leaves only the lambda, so the walk goes on to the next object. The
    // count in found shows whether all three were met.
    loaded.ForEachObject([&](RPageObject* object) {
        auto* vector = dynamic_cast<RVectorGraphicPageObject*>(object);
        if (!vector || object->GetType() != kFlashObjectType) return;
        auto it = kept.find(object->GetId());
        ASSERT_NE(it, kept.end()) << object->GetId();
        ++found;
        EXPECT_EQ(vector->GetHeaderValue(), it->second.word) << object->GetId();
        EXPECT_EQ(Resource(path, "tSWF", object->GetId()), it->second.bytes) << object->GetId();
        EXPECT_EQ(object->GetBounds(), it->second.bounds) << object->GetId();
        if (!vector->GetMovie()) vector->CreateRuntime(1);
        ASSERT_NE(MovieOf(vector), nullptr);
        EXPECT_EQ(MovieOf(vector)->HorizontalFlip(), it->second.mirrored) << object->GetId();
    });
    EXPECT_EQ(found, 3u);
    again.reset();
}

TEST_F(FlashPages, AThreeDAnimationComesBackAndPlaysItsPictures) {
    // The kit's beach ball, a multi-frame container, saved with the page
    // and read back: the same bytes, and a movie of its 16 pictures again.
    const Bytes toon = movieBytes("beachball.t3da");
    ASSERT_FALSE(toon.empty());
    RVectorGraphicPageObject* ball = Add(toon, {60, 40, 260, 200}, k3DAnimationObjectType);
    ASSERT_NE(MovieOf(ball), nullptr);
    EXPECT_EQ(MovieOf(ball)->Definition()->frameCount, 16);
    data->MarkModified(1);
    ASSERT_EQ(page->Save(true), 0);
    // Taken now because ball points into the page that is destroyed below.
    const int16_t id = ball->GetId();

    const fileSpec path = data->GetFile();
    app.current = nullptr;
    page.reset();
    auto again = PageOn(path);
    RPageData& loaded = *again->GetPageData();
    ASSERT_EQ(loaded.Load(), 0);
    size_t found = 0;
    loaded.ForEachObject([&](RPageObject* object) {
        if (object->GetType() != k3DAnimationObjectType) return;
        // The type is tested before the cast, so an object of the right type but the wrong class
        // fails here and is not skipped.
        auto* vector = dynamic_cast<RVectorGraphicPageObject*>(object);
        ASSERT_NE(vector, nullptr);
        ++found;
        EXPECT_EQ(object->GetId(), id);
        EXPECT_EQ(object->GetBounds(), (dcRect{60, 40, 260, 200}));
        if (!vector->GetMovie()) vector->CreateRuntime(1);
        ASSERT_NE(MovieOf(vector), nullptr);
        ASSERT_NE(vector->GetData(), nullptr);
        const auto* bytes = static_cast<const uint8_t*>(memDerefHandle(vector->GetData()));
        // The handle's size is part of the comparison, so lost or added bytes at the end fail as
        // well as changed ones.
        EXPECT_EQ(Bytes(bytes, bytes + memGetHandleSize(vector->GetData())), toon);
        EXPECT_EQ(MovieOf(vector)->Definition()->frameCount, 16);
    });
    // Without this count a page that had lost the ball would pass, since none of the checks in the
    // lambda would run.
    EXPECT_EQ(found, 1u);
    again.reset();
}

} // namespace
