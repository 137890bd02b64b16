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

} // namespace
