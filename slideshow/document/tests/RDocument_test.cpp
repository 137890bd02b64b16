// The slide-show document as the paint zone uses it: pictures added from
// the easel, saved, and read again.

#include "slideshow/document/RDocument.h"

#include "framework/tests/config/ProfileFixture.h"

namespace {

using Pictorion::RDocument;
using SlideShowDocument = ProfileFixture;

TEST_F(SlideShowDocument, TwoPicturesAddedFromTheEaselAreTwoSlidesAfterSaving) {
    tree.folder("slides");
    tree.write("slides/one.dbx", "x");
    tree.write("slides/two.dbx", "x");
    const fileSpec project = spec("show.dbp");
    {
        RDocument document(project, true);
        document.SetNewProjectItems();
        EXPECT_FALSE(document.HasUnsavedChanges());
        ASSERT_EQ(document.AddPage(spec("slides/one.dbx")), 0);
        ASSERT_EQ(document.AddPage(spec("slides/two.dbx")), 0);
        EXPECT_EQ(document.GetPageCount(), 2);
        EXPECT_EQ(std::string(document.GetCurrentPicture().path()), tree.path("slides/two.dbx"));
        // Added pictures are changes: the quit question comes.
        EXPECT_TRUE(document.HasUnsavedChanges());
        ASSERT_EQ(document.SaveToFile(project, false), 0);
        EXPECT_FALSE(document.HasUnsavedChanges());
        EXPECT_EQ(document.GetPageCount(), 2);
        // Saved again, they are not added twice.
        ASSERT_EQ(document.SaveToFile(project, true), 0);
        EXPECT_EQ(document.GetPageCount(), 2);
    }
    RDocument again(project, false);
    ASSERT_EQ(again.LoadSlides(0), 0);
    ASSERT_EQ(again.Slides().size(), 2u);
    EXPECT_EQ(again.Slides()[0].number, 1);
    EXPECT_EQ(std::string(again.Slides()[1].file.path()), tree.path("slides/two.dbx"));
    EXPECT_EQ(again.Slides()[0].settings.transitionEffect, 4);
    EXPECT_FLOAT_EQ(again.Slides()[0].settings.interval, 7.0f);
    EXPECT_EQ(again.NextSlideNumber(), 3);
    EXPECT_EQ(again.GetName(), "show");
    // A third added after the reload takes the next number.
    tree.write("slides/three.dbx", "x");
    ASSERT_EQ(again.AddPage(spec("slides/three.dbx")), 0);
    ASSERT_EQ(again.SaveToFile(project, true), 0);
    EXPECT_NE(read("show.dbp").find("Page3=" + tree.path("slides/three.dbx") + ","), std::string::npos);
}

TEST_F(SlideShowDocument, AProjectChangedOnDiskIsNotOverwrittenWithTheCheck) {
    tree.write("p.dbx", "x");
    const fileSpec project = spec("show.dbp");
    RDocument document(project, true);
    ASSERT_EQ(document.AddPage(spec("p.dbx")), 0);
    ASSERT_EQ(document.SaveToFile(project, false), 0);
    EXPECT_FALSE(document.IsModifiedOutside());
    tree.write("show.dbp", "[SlideShow]\rBackgroundColor=9\r");
    EXPECT_TRUE(document.IsModifiedOutside());
    EXPECT_THROW(document.SaveToFile(project, true), RDocument::ModifiedOutside);
    EXPECT_EQ(read("show.dbp"), "[SlideShow]\rBackgroundColor=9\r");
    // Without the check it is written.
    EXPECT_EQ(document.SaveToFile(project, false), 0);
}

TEST_F(SlideShowDocument, The97thPictureIsRefusedAndMissingPicturesGo) {
    tree.write("p.dbx", "x");
    RDocument document(spec("full.dbp"), true);
    for (int i = 0; i < 96; ++i) ASSERT_EQ(document.AddPage(spec("p.dbx")), 0) << i;
    EXPECT_EQ(document.AddPage(spec("p.dbx")), 1);
    EXPECT_EQ(document.GetPageCount(), 96);

    const fileSpec project = write("gaps.dbp", "[Pages]\rPage_highnumber=5\rPage2=" + tree.path("p.dbx") +
                                                   "\rPage5=" + tree.path("gone.dbx") +
                                                   "\r[SlideShow]\rBackgroundColor=0\r");
    RDocument gaps(project, false);
    ASSERT_EQ(gaps.LoadSlides(0), 0);
    ASSERT_EQ(gaps.Slides().size(), 1u);
    EXPECT_EQ(gaps.Slides()[0].number, 2);
    EXPECT_EQ(gaps.NextSlideNumber(), 6);
    EXPECT_TRUE(gaps.HasUnsavedChanges()) << "the missing picture's entry went";
    // A file that is no project cannot be opened.
    EXPECT_THROW(RDocument(write("no.dbp", "[Other]\r"), false), int32_t);
}

// ---- the builder's operations ----

// A show whose slide n is picture "n.dbx" for each number given.
class ArrangedShow : public SlideShowDocument {
  protected:
    std::unique_ptr<RDocument> show(std::initializer_list<int16_t> numbers) {
        auto document = std::make_unique<RDocument>(spec("show.dbp"), true);
        for (int16_t n : numbers) {
            const std::string name = std::to_string(n) + ".dbx";
            tree.write(name, "x");
            EXPECT_EQ(document->AddSlidePage(spec(name), n, Pictorion::SlideSettings{}), 0);
        }
        return document;
    }
    // The pictures by place: "1 _ 3" for slides 1 and 3 holding 1.dbx and
    // 3.dbx with a gap between.
    static std::string places(RDocument& document) {
        std::string out;
        for (int16_t n = 1; n <= document.GetHighestSlideNumber(); ++n) {
            const auto page = document.GetSlidePage(n);
            std::string name = page && page->HasPicture() ? page->name : "_";
            if (name != "_") name = name.substr(0, name.find('.'));
            out += (out.empty() ? "" : " ") + name;
        }
        return out;
    }
};

TEST_F(ArrangedShow, AMovedSlideGoesBeforeThePlaceItIsDroppedOn) {
    struct Case {
        std::initializer_list<int16_t> numbers;
        int16_t from, to;
        const char* after;
    };
    const Case cases[] = {
        {{1, 2, 3}, 3, 1, "3 1 2"},
        {{1, 2, 3}, 1, 3, "2 1 3"},
        {{1, 2, 3}, 1, 4, "2 3 1"},
        {{1, 2, 3}, 2, 1, "2 1 3"},
        // Gaps move with the places.
        {{1, 3}, 3, 1, "3 1"},
        {{1, 3, 5}, 1, 9, "_ 3 _ 5 1"},
        {{2, 3}, 3, 1, "3 _ 2"},
    };
    for (const Case& c : cases) {
        auto document = show(c.numbers);
        EXPECT_EQ(document->MoveSlide(c.from, c.to), 0);
        EXPECT_EQ(places(*document), c.after) << c.from << " to " << c.to;
    }
    auto document = show({1, 2});
    EXPECT_EQ(document->MoveSlide(3, 1), 1) << "no place 3";
    EXPECT_EQ(document->MoveSlide(0, 1), 1);
    EXPECT_EQ(places(*document), "1 2");
}

TEST_F(ArrangedShow, SlidesAreRemovedRenumberedAndCompactedByNumber) {
    auto document = show({1, 2, 3, 4});
    document->SelectSlide(2);
    EXPECT_EQ(document->RemoveSlide(2), 0);
    EXPECT_EQ(document->SelectedSlide(), 0) << "the removed slide was selected";
    EXPECT_EQ(document->RemoveSlide(2), 1) << "nothing there any more";
    EXPECT_EQ(places(*document), "1 _ 3 4");
    document->RenumberSlides(3, 4, -1);
    EXPECT_EQ(places(*document), "1 3 4");
    // A number pushed onto another slide's takes its place.
    document->RenumberSlides(3, 3, -1);
    EXPECT_EQ(places(*document), "1 4");

    auto gaps = show({2, 5, 9});
    gaps->SelectSlide(9);
    EXPECT_TRUE(gaps->CloseGaps());
    EXPECT_EQ(places(*gaps), "2 5 9");
    EXPECT_EQ(gaps->GetHighestSlideNumber(), 3);
    EXPECT_EQ(gaps->SelectedSlide(), 3) << "the selection follows its slide";
    EXPECT_FALSE(gaps->CloseGaps()) << "nothing left to close";
}

TEST_F(ArrangedShow, FreePlacesAreFoundFromAPlaceAndWrapRound) {
    auto document = show({1, 2, 4, 96});
    EXPECT_EQ(document->FindFreeSlot(), 3);
    EXPECT_EQ(document->FindFreeSlotWrapping(4), 5);
    EXPECT_EQ(document->FindFreeSlotWrapping(96), 3) << "past the last place: from 1 again";
    EXPECT_EQ(document->FindFreeSlotWrapping(0), 3);
    tree.write("p.dbx", "x");
    auto full = std::make_unique<RDocument>(spec("full.dbp"), true);
    for (int16_t n = 1; n <= RDocument::kMaxSlides; ++n)
        ASSERT_EQ(full->AddSlidePage(spec("p.dbx"), n, Pictorion::SlideSettings{}), 0);
    EXPECT_EQ(full->FindFreeSlot(), 0);
    EXPECT_EQ(full->FindFreeSlotWrapping(50), 0);
    EXPECT_EQ(full->AddSlidePage(spec("p.dbx"), 97, Pictorion::SlideSettings{}), 1);
}

TEST_F(ArrangedShow, PagesAnswerForGapsAndTheFirstAndLastSlide) {
    auto document = show({2, 5});
    using Pictorion::RSlideShowDocument;
    EXPECT_EQ(document->GetSlidePage(RSlideShowDocument::kFirstSlide)->slideNumber, 2);
    EXPECT_EQ(document->GetSlidePage(RSlideShowDocument::kLastSlide)->slideNumber, 5);
    ASSERT_TRUE(document->GetSlidePage(3));
    EXPECT_FALSE(document->GetSlidePage(3)->HasPicture()) << "a gap is the placeholder";
    EXPECT_FALSE(document->GetSlidePage(6)) << "beyond the last slide";
    EXPECT_FALSE(document->GetSlidePage(-5));
    RDocument empty(spec("empty.dbp"), true);
    EXPECT_FALSE(empty.GetSlidePage(RSlideShowDocument::kFirstSlide));
    EXPECT_FALSE(empty.GetSlidePage(1));
}

TEST_F(ArrangedShow, AnEarlierCopyOfTheProjectBringsItsSlidesBack) {
    auto document = show({1, 2, 3});
    const std::unique_ptr<ProjectConfigFile> before = document->CopyConfig();
    document->MoveSlide(3, 1);
    document->RemoveSlide(2);
    EXPECT_EQ(places(*document), "3 _ 2");
    document->TakeProjectConfiguration(*before);
    EXPECT_EQ(places(*document), "1 2 3");
    // The order a move made is what the saved project holds.
    document->MoveSlide(3, 1);
    ASSERT_EQ(document->SaveToFile(spec("show.dbp"), false), 0);
    RDocument again(spec("show.dbp"), false);
    ASSERT_EQ(again.LoadSlides(0), 0);
    EXPECT_EQ(places(again), "3 1 2");
    const std::string text = read("show.dbp");
    EXPECT_NE(text.find("Page1=" + tree.path("3.dbx") + ","), std::string::npos) << text;
}

TEST_F(ArrangedShow, SlidesAddedFromTheEaselTakeTheNextPlaces) {
    auto document = show({1, 4});
    tree.write("new.dbx", "x");
    ASSERT_EQ(document->AddPage(spec("new.dbx")), 0);
    EXPECT_FALSE(document->GetSlidePage(5)) << "no place before it is numbered";
    document->NumberAddedSlides();
    EXPECT_EQ(places(*document), "1 _ _ 4 new");
    EXPECT_TRUE(document->IsModified());
}

} // namespace

