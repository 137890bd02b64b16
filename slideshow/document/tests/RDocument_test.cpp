// The slide-show document as the paint zone uses it: pictures added from
// the easel, saved, and read again.

#include "slideshow/document/RDocument.h"

#include "documents/DocumentServices.h"
#include "framework/tests/config/ProfileFixture.h"
#include "slideshow/document/ProjectEntries.h"

#include <deque>

namespace {

using Pictorion::RDocument;
using SlideShowDocument = ProfileFixture;

// Follows pictures from AddPage through two saves into a second document that reads the file, then
// adds one more there to see that numbering goes on from what was read.
TEST_F(SlideShowDocument, TwoPicturesAddedFromTheEaselAreTwoSlidesAfterSaving) {
    tree.folder("slides");
    tree.write("slides/one.dbx", "x");
    tree.write("slides/two.dbx", "x");
    const fileSpec project = spec("show.dbp");
    {
        RDocument document(project, true);
        // Fills in the items of a new project without marking it changed. A show nobody has
        // touched must not raise the question about saving.
        document.SetNewProjectItems();
        EXPECT_FALSE(document.HasUnsavedChanges());
        ASSERT_EQ(document.AddPage(spec("slides/one.dbx")), 0);
        ASSERT_EQ(document.AddPage(spec("slides/two.dbx")), 0);
        // Added pictures count at once, although they have no slide number until the document is
        // saved or NumberAddedSlides is called.
        EXPECT_EQ(document.GetPageCount(), 2);
        EXPECT_EQ(std::string(document.GetCurrentPicture().path()), tree.path("slides/two.dbx"));
        // Added pictures are changes: the quit question comes.
        EXPECT_TRUE(document.HasUnsavedChanges());
        // The second argument asks for the check against changes made on disk by others. It is off
        // for this first save and on for the next, which must recognise the file as the document's
        // own.
        ASSERT_EQ(document.SaveToFile(project, false), 0);
        EXPECT_FALSE(document.HasUnsavedChanges());
        EXPECT_EQ(document.GetPageCount(), 2);
        // Saved again, they are not added twice.
        ASSERT_EQ(document.SaveToFile(project, true), 0);
        EXPECT_EQ(document.GetPageCount(), 2);
    }
    RDocument again(project, false);
    // Slides() is read only after this call, which fills the list from the project's page entries
    // and leaves out pictures that cannot be found.
    ASSERT_EQ(again.LoadSlides(0), 0);
    ASSERT_EQ(again.Slides().size(), 2u);
    EXPECT_EQ(again.Slides()[0].number, 1);
    EXPECT_EQ(std::string(again.Slides()[1].file.path()), tree.path("slides/two.dbx"));
    // AddPage was given no settings, so the defaults were written and come back: effect 4 and
    // seven seconds.
    EXPECT_EQ(again.Slides()[0].settings.transitionEffect, 4);
    EXPECT_FLOAT_EQ(again.Slides()[0].settings.interval, 7.0f);
    EXPECT_EQ(again.NextSlideNumber(), 3);
    EXPECT_EQ(again.GetName(), "show");
    // A third added after the reload takes the next number.
    tree.write("slides/three.dbx", "x");
    ASSERT_EQ(again.AddPage(spec("slides/three.dbx")), 0);
    ASSERT_EQ(again.SaveToFile(project, true), 0);
    // The new picture goes in behind numbers 1 and 2, which came from the file and not from this
    // document's own additions.
    EXPECT_NE(read("show.dbp").find("Page3=" + tree.path("slides/three.dbx") + ","), std::string::npos);
}

TEST_F(SlideShowDocument, AProjectChangedOnDiskIsNotOverwrittenWithTheCheck) {
    tree.write("p.dbx", "x");
    const fileSpec project = spec("show.dbp");
    RDocument document(project, true);
    ASSERT_EQ(document.AddPage(spec("p.dbx")), 0);
    // Saving also notes the state of the file. Later checks compare the disk with that state, so
    // right after the save nothing has changed outside.
    ASSERT_EQ(document.SaveToFile(project, false), 0);
    EXPECT_FALSE(document.IsModifiedOutside());
    tree.write("show.dbp", "[SlideShow]\rBackgroundColor=9\r");
    EXPECT_TRUE(document.IsModifiedOutside());
    // The exception has to come before anything is written; the text compared next must still be
    // the other writer's, whole.
    EXPECT_THROW(document.SaveToFile(project, true), RDocument::ModifiedOutside);
    EXPECT_EQ(read("show.dbp"), "[SlideShow]\rBackgroundColor=9\r");
    // Without the check it is written.
    EXPECT_EQ(document.SaveToFile(project, false), 0);
}

TEST_F(SlideShowDocument, AChangeTakenBackAfterASaveLeavesTheFileAsOurOwn) {
    tree.write("p.dbx", "x");
    tree.write("q.dbx", "x");
    const fileSpec project = spec("show.dbp");
    RDocument document(project, true);
    ASSERT_EQ(document.AddPage(spec("p.dbx")), 0);
    ASSERT_EQ(document.SaveToFile(project, false), 0);
    // A change, saved, then taken back: the settings that come back knew the
    // file as it was before that save, but the file is still the one we wrote.
    const std::unique_ptr<ProjectConfigFile> before = document.CopyConfig();
    // The second picture makes the current settings differ from the copy taken just before, and
    // its save gives the file a newer state than the copy knows.
    ASSERT_EQ(document.AddPage(spec("q.dbx")), 0);
    ASSERT_EQ(document.SaveToFile(project, true), 0);
    // The settings come from the copy, but the document's knowledge of the file must not. If the
    // older state came back too, the file would look changed by someone else and the checked save
    // would throw.
    document.TakeProjectConfiguration(*before);
    EXPECT_FALSE(document.IsModifiedOutside());
    // The inner check sits inside the outer one, so the save must neither throw nor return an
    // error.
    EXPECT_NO_THROW(EXPECT_EQ(document.SaveToFile(project, true), 0));
}

TEST_F(SlideShowDocument, The97thPictureIsRefusedAndMissingPicturesGo) {
    tree.write("p.dbx", "x");
    RDocument document(spec("full.dbp"), true);
    // The same picture is added each time: a show may hold one file in several places, so
    // duplicates are neither merged nor refused.
    for (int i = 0; i < 96; ++i) ASSERT_EQ(document.AddPage(spec("p.dbx")), 0) << i;
    // A full show answers 1 and keeps its 96 pictures, so the caller can tell the user instead of
    // losing a slide.
    EXPECT_EQ(document.AddPage(spec("p.dbx")), 1);
    EXPECT_EQ(document.GetPageCount(), 96);

    const fileSpec project = write("gaps.dbp", "[Pages]\rPage_highnumber=5\rPage2=" + tree.path("p.dbx") +
                                                   "\rPage5=" + tree.path("gone.dbx") +
                                                   "\r[SlideShow]\rBackgroundColor=0\r");
    RDocument gaps(project, false);
    ASSERT_EQ(gaps.LoadSlides(0), 0);
    ASSERT_EQ(gaps.Slides().size(), 1u);
    EXPECT_EQ(gaps.Slides()[0].number, 2);
    // The next number follows the project's high number and not the last slide kept. Slide 5 went,
    // yet 6 comes next and not 3.
    EXPECT_EQ(gaps.NextSlideNumber(), 6);
    EXPECT_TRUE(gaps.HasUnsavedChanges()) << "the missing picture's entry went";
    // A file that is no project cannot be opened.
    EXPECT_THROW(RDocument(write("no.dbp", "[Other]\r"), false), int32_t);
}

// ---- the builder's operations ----

// A show whose slide n is picture "n.dbx" for each number given.
class ArrangedShow : public SlideShowDocument {
  protected:
    // Builds a new, unsaved show. The picture is named after its first number, so once slides
    // move, its name still tells where it began. Each picture is written to disk before it is
    // added.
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
        // Walks places and not the slide list, so gaps become visible. It stops at the highest
        // slide, and empty places behind that one do not appear in the text.
        for (int16_t n = 1; n <= document.GetHighestSlideNumber(); ++n) {
            const Pictorion::RSlidePage page = document.GetSlidePage(n);
            std::string name = page.HasPicture() ? page.name : "_";
            // The part from the first dot on is cut, so "3.dbx" is shown as "3".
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
    // The target is counted before the slide is taken out. Moving 1 to 3 in "1 2 3" puts it before
    // the old third slide, giving "2 1 3"; only target 4 puts it last. A target far past the end,
    // such as 9, means right behind the last slide.
    for (const Case& c : cases) {
        auto document = show(c.numbers);
        EXPECT_EQ(document->MoveSlide(c.from, c.to), 0);
        EXPECT_EQ(places(*document), c.after) << c.from << " to " << c.to;
    }
    auto document = show({1, 2});
    // The source has to be a place within the show. Past the highest slide or at 0 the move
    // answers 1, and the order checked below is unchanged.
    EXPECT_EQ(document->MoveSlide(3, 1), 1) << "no place 3";
    EXPECT_EQ(document->MoveSlide(0, 1), 1);
    EXPECT_EQ(places(*document), "1 2");
}

TEST_F(ArrangedShow, SlidesAreRemovedRenumberedAndCompactedByNumber) {
    auto document = show({1, 2, 3, 4});
    document->SelectSlide(2);
    EXPECT_EQ(document->RemoveSlide(2), 0);
    EXPECT_EQ(document->RemoveSlide(2), 1) << "nothing there any more";
    // Removing a slide leaves its place empty; the slides behind it keep their numbers until they
    // are renumbered.
    EXPECT_EQ(places(*document), "1 _ 3 4");
    // Takes the first number, the last number and the shift. Slides 3 and 4 go down by one and
    // close the gap at 2.
    document->RenumberSlides(3, 4, -1);
    EXPECT_EQ(places(*document), "1 3 4");
    // A number pushed onto another slide's takes its place.
    document->RenumberSlides(3, 3, -1);
    // Before this step 3.dbx was slide 2 and 4.dbx slide 3. Shifting slide 3 down lands on 2, so
    // 4.dbx stays and 3.dbx is gone from the show.
    EXPECT_EQ(places(*document), "1 4");

    auto gaps = show({2, 5, 9});
    gaps->SelectSlide(9);
    EXPECT_TRUE(gaps->CloseGaps());
    // The text shows picture names, which do not change. The numbers under them went from 2, 5 and
    // 9 to 1, 2 and 3, as the highest number shows.
    EXPECT_EQ(places(*gaps), "2 5 9");
    EXPECT_EQ(gaps->GetHighestSlideNumber(), 3);
    EXPECT_EQ(gaps->SelectedSlide(), 3) << "the selection follows its slide";
    // The result tells whether anything moved, so a second call on a show without gaps answers
    // false.
    EXPECT_FALSE(gaps->CloseGaps()) << "nothing left to close";
}

TEST_F(ArrangedShow, FreePlacesAreFoundFromAPlaceAndWrapRound) {
    auto document = show({1, 2, 4, 96});
    EXPECT_EQ(document->FindFreeSlot(), 3);
    // The search begins at the given place and goes upwards. Place 4 is taken, so 5 is the answer
    // although 3 is free as well.
    EXPECT_EQ(document->FindFreeSlotWrapping(4), 5);
    EXPECT_EQ(document->FindFreeSlotWrapping(96), 3) << "past the last place: from 1 again";
    EXPECT_EQ(document->FindFreeSlotWrapping(0), 3);
    tree.write("p.dbx", "x");
    auto full = std::make_unique<RDocument>(spec("full.dbp"), true);
    for (int16_t n = 1; n <= RDocument::kMaxSlides; ++n)
        ASSERT_EQ(full->AddSlidePage(spec("p.dbx"), n, Pictorion::SlideSettings{}), 0);
    // 0 is no slide number, so it can mean that no place is free. A caller must test for it before
    // using the answer as a place.
    EXPECT_EQ(full->FindFreeSlot(), 0);
    EXPECT_EQ(full->FindFreeSlotWrapping(50), 0);
    // The place itself is checked as well, so a number past the last is refused with 1 even if the
    // caller did not search first.
    EXPECT_EQ(full->AddSlidePage(spec("p.dbx"), 97, Pictorion::SlideSettings{}), 1);
}

TEST_F(ArrangedShow, APlaceWithoutASlideAnswersThePlaceholderPage) {
    using Pictorion::RSlideShowDocument;
    auto document = show({2, 5});
    tree.write("added.dbx", "x");
    // An entry added from the easel has no place until it is numbered.
    ASSERT_EQ(document->AddPage(spec("added.dbx")), 0);
    // A show without slides has neither a first nor a last one, so both of those requests must
    // answer the placeholder too.
    RDocument empty(spec("empty.dbp"), true);
    struct Case {
        RDocument* show;
        int16_t asked;
        int16_t answered; // -1: the placeholder
    };
    const Case cases[] = {
        {document.get(), RSlideShowDocument::kFirstSlide, 2},
        {document.get(), RSlideShowDocument::kLastSlide, 5},
        {document.get(), 5, 5},
        {document.get(), -1, -1},
        {document.get(), 3, -1},  // a gap
        {document.get(), 6, -1},  // past the last slide
        {document.get(), 97, -1},
        {document.get(), -5, -1},
        {&empty, RSlideShowDocument::kFirstSlide, -1},
        {&empty, RSlideShowDocument::kLastSlide, -1},
        {&empty, 1, -1},
    };
    for (const Case& c : cases) {
        const Pictorion::RSlidePage page = c.show->GetSlidePage(c.asked);
        // The placeholder carries slide number -1, which is also how the table marks it. A real
        // page answers the number it was found under, so a request for the last slide comes back
        // as 5.
        EXPECT_EQ(page.slideNumber, c.answered) << c.asked;
        EXPECT_EQ(page.HasPicture(), c.answered != -1) << c.asked;
        if (c.answered == -1) {
            // Every empty place answers the one placeholder page.
            EXPECT_EQ(page.name, c.show->PlaceholderPage().name) << c.asked;
            // A file without a path can answer a null pointer. Both sides turn that into an empty
            // string first, so a missing path compares equal to an empty one.
            const char* own = c.show->PlaceholderPage().file.path();
            EXPECT_STREQ(page.file.path() ? page.file.path() : "", own ? own : "") << c.asked;
        } else {
            EXPECT_EQ(std::string(page.file.path()), tree.path(std::to_string(c.answered) + ".dbx"));
        }
    }
}

TEST_F(ArrangedShow, TheAdjacentSlideIsTheNextOrPreviousThatExists) {
    auto document = show({2, 5});
    // A null entry becomes 0, which no slide has as its number, so the table can say "none" in the
    // same column.
    const auto adjacent = [&](int16_t direction) {
        const RDocument::SlideEntry* e = document->GetAdjacentSlide(direction);
        return e ? e->number : int16_t(0);
    };
    EXPECT_EQ(adjacent(RDocument::kNextSlide), 0) << "nothing selected";
    struct Case {
        int16_t selected, next, previous;
    };
    // Gaps are skipped: after slide 2 comes 5, not 3. At either end there is no wrapping round,
    // and the answer is null.
    const Case cases[] = {{2, 5, 0}, {5, 0, 2}};
    for (const Case& c : cases) {
        document->SelectSlide(c.selected);
        EXPECT_EQ(adjacent(RDocument::kNextSlide), c.next) << c.selected;
        EXPECT_EQ(adjacent(RDocument::kPreviousSlide), c.previous) << c.selected;
    }
    RDocument empty(spec("empty.dbp"), true);
    // Selecting a number that no slide has must not make the search find something in an empty
    // show.
    empty.SelectSlide(1);
    EXPECT_EQ(empty.GetAdjacentSlide(RDocument::kNextSlide), nullptr) << "no slides";
}

TEST_F(ArrangedShow, RemovingTheSelectedSlideSelectsTheFirst) {
    struct Case {
        std::initializer_list<int16_t> numbers;
        int16_t selected, removed, after;
    };
    const Case cases[] = {
        {{2, 4, 7}, 4, 4, 2},
        {{2, 4, 7}, 2, 2, 4},
        // Another slide removed: the selection stays.
        {{2, 4, 7}, 7, 4, 7},
        {{3}, 3, 3, 0},
    };
    // The selection falls on the lowest number left, not on the neighbour: with 2, 4 and 7,
    // removing 4 selects 2, and removing 2 selects 4. When nothing is left it is 0.
    for (const Case& c : cases) {
        auto document = show(c.numbers);
        document->SelectSlide(c.selected);
        ASSERT_EQ(document->RemoveSlide(c.removed), 0);
        EXPECT_EQ(document->SelectedSlide(), c.after) << c.selected << " " << c.removed;
    }
}

TEST_F(ArrangedShow, AnEarlierCopyOfTheProjectBringsItsSlidesBack) {
    auto document = show({1, 2, 3});
    // The copy is a separate object, so the changes made to the document below do not reach it.
    const std::unique_ptr<ProjectConfigFile> before = document->CopyConfig();
    document->MoveSlide(3, 1);
    document->RemoveSlide(2);
    // The move gives "3 1 2". Place 2 then holds 1.dbx, which is the picture that RemoveSlide(2)
    // takes away.
    EXPECT_EQ(places(*document), "3 _ 2");
    // Taking the copy must rebuild the slide list as well as the entries, because GetSlidePage
    // answers from the slides.
    document->TakeProjectConfiguration(*before);
    EXPECT_EQ(places(*document), "1 2 3");
    // The order a move made is what the saved project holds.
    document->MoveSlide(3, 1);
    ASSERT_EQ(document->SaveToFile(spec("show.dbp"), false), 0);
    RDocument again(spec("show.dbp"), false);
    ASSERT_EQ(again.LoadSlides(0), 0);
    EXPECT_EQ(places(again), "3 1 2");
    const std::string text = read("show.dbp");
    // The picture is named 3.dbx but now stands first, so the saved entry Page1 has to name it.
    EXPECT_NE(text.find("Page1=" + tree.path("3.dbx") + ","), std::string::npos) << text;
}

TEST_F(ArrangedShow, SlidesAddedFromTheEaselTakeTheNextPlaces) {
    auto document = show({1, 4});
    tree.write("new.dbx", "x");
    ASSERT_EQ(document->AddPage(spec("new.dbx")), 0);
    EXPECT_FALSE(document->GetSlidePage(5).HasPicture()) << "no place before it is numbered";
    // Gives added pictures numbers behind the highest slide and leaves gaps alone: with 1 and 4 in
    // use the new one becomes 5, not 2.
    document->NumberAddedSlides();
    EXPECT_EQ(places(*document), "1 _ _ 4 new");
    EXPECT_TRUE(document->IsModified());
}

} // namespace


// ---- reading a show whose pictures went ----

TEST_F(SlideShowDocument, EachMissingPictureIsAskedAboutInSlideOrder) {
    // Only here.dbx and found.dbx can stand in as pictures. The text file is there to be picked by
    // mistake.
    tree.write("here.dbx", "x");
    tree.write("found.dbx", "x");
    tree.write("notes.txt", "x");
    // Slides 1 and 4 are here; 2, 3 and 5 went.
    Pictorion::SlideSettings kept;
    // Both values differ from the defaults, so a found picture that lost the old slide's settings
    // would be noticed below.
    kept.transitionEffect = 9;
    kept.interval = 3.0f;
    std::string text = "[Pages]\rPage_highnumber=5\r";
    for (int n = 1; n <= 5; ++n)
        text += "Page" + std::to_string(n) + "=" +
                tree.path(n == 1 || n == 4 ? "here.dbx" : "gone" + std::to_string(n) + ".dbx") +
                "," + Pictorion::FormatSlideSettings(kept) + "\r";
    text += "[BackgroundSound]\rSound_highnumber=0\r[SlideShow]\rBackgroundColor=0\r[PickerDisplay]\rTopLeftPage=1\rSelectedPage=1\r";
    using Q = RDocument;
    struct Case {
        const char* name;
        std::vector<int16_t> answers;
        std::vector<std::string> picks; // the open dialog's, in turn
        std::string asked;              // the slides asked about
        std::string slides;             // the numbers read
        int told = 0;                   // "cannot open" told
    };
    // A cancelled find asks about the same slide again, hence "2 2". A picked file that does not
    // open is told about and the slide goes, so the next question is about 3.
    const Case cases[] = {
        {"remove each", {Q::kRemoveMissing, Q::kRemoveMissing, Q::kRemoveMissing}, {}, "2 3 5", "1 4"},
        {"remove all at the first", {Q::kRemoveAllMissing}, {}, "2", "1 4"},
        {"remove, then all", {Q::kRemoveMissing, Q::kRemoveAllMissing}, {}, "2 3", "1 4"},
        {"found", {Q::kFindMissing, Q::kRemoveAllMissing}, {"found.dbx"}, "2 3", "1 2 4"},
        {"cancelled find asks again", {Q::kFindMissing, Q::kRemoveAllMissing}, {""}, "2 2", "1 4"},
        {"not a picture", {Q::kFindMissing, Q::kRemoveAllMissing}, {"notes.txt"}, "2 3", "1 4", 1},
    };
    int file = 0;
    for (const Case& c : cases) {
        // A file of its own each time: the profile layer keeps what it read.
        const fileSpec project = write("show" + std::to_string(++file) + ".dbp", text);
        // The answers and picks are copied into queues, since each question uses up the one at the
        // front and the table is const.
        std::deque<int16_t> answers(c.answers.begin(), c.answers.end());
        std::deque<std::string> picks(c.picks.begin(), c.picks.end());
        std::string asked;
        int told = 0;
        RDocument::MissingPictureQuestions questions;
        questions.ask = [&](const std::string& name, int16_t n) {
            EXPECT_EQ(name, "gone" + std::to_string(n) + ".dbx");
            asked += (asked.empty() ? "" : " ") + std::to_string(n);
            // When the answers run out, the slide is removed. A question too many then ends in a
            // wrong list of asked slides and not in an endless loop.
            const int16_t answer = answers.empty() ? Q::kRemoveMissing : answers.front();
            if (!answers.empty()) answers.pop_front();
            return answer;
        };
        questions.find = [&] {
            // An empty string stands for a cancelled dialog. It is passed on as it is, because
            // joining it to the tree's folder would turn it into a path.
            const std::string pick = picks.empty() ? std::string() : picks.front();
            if (!picks.empty()) picks.pop_front();
            return pick.empty() ? pick : tree.path(pick);
        };
        // Replaces the decision on whether a file opens as a picture. Here the ending is enough,
        // so the test files can hold plain text.
        questions.opens = [](const fileSpec& file) {
            return std::string(file.path()).ends_with(".dbx");
        };
        questions.cantOpen = [&](const std::string&) { ++told; };
        RDocument document(project, false);
        ASSERT_EQ(document.LoadSlidesAsking(questions), 0) << c.name;
        std::string slides;
        for (const RDocument::SlideEntry& e : document.Slides())
            slides += (slides.empty() ? "" : " ") + std::to_string(e.number);
        EXPECT_EQ(asked, c.asked) << c.name;
        EXPECT_EQ(slides, c.slides) << c.name;
        EXPECT_EQ(told, c.told) << c.name;
        // Slide 5 is gone in each of these cases, yet its number still counts and the next slide
        // gets 6.
        EXPECT_EQ(document.NextSlideNumber(), 6) << c.name;
        // A found picture keeps the lost one's settings, and the project
        // holds it in that place.
        if (const RDocument::SlideEntry* found = document.FindSlide(2)) {
            EXPECT_EQ(std::string(found->file.path()), tree.path("found.dbx"));
            EXPECT_EQ(found->settings.transitionEffect, 9);
            EXPECT_FLOAT_EQ(found->settings.interval, 3.0f);
        }
        ASSERT_EQ(document.SaveToFile(project, false), 0) << c.name;
        // Reading the saved file without questions must give the same number of slides: the
        // removed entries were dropped from the project and the found picture was written into it.
        RDocument again(project, false);
        ASSERT_EQ(again.LoadSlides(0), 0);
        EXPECT_EQ(again.Slides().size(), document.Slides().size()) << c.name;
    }
}

// The child's background colour, as the program's preferences answer it.
struct ColourPreference : Pictorion::RDocumentServices {
    // These answers only satisfy the interface; the test needs nothing but the number below.
    uint32_t GetPictureFileType() override { return 0; }
    uint32_t GetTemplateFileType() override { return 0; }
    Pictorion::UndoManager* GetUndoManager() override { return nullptr; }
    // Answers a single key. For others it returns false and leaves the output alone, which tells
    // the caller that no preference is set.
    bool GetUserNumber(const char* key, double* out) override {
        if (std::string(key) != "Background Color") return false;
        *out = value;
        return true;
    }
    double value = 0;
};

TEST_F(SlideShowDocument, ANewShowTakesTheChildsBackgroundColourAndAnOpenedOneKeepsItsOwn) {
    // Read before the test's preferences are installed, so this is the colour a new show has
    // without them.
    const int16_t builtIn = RDocument(spec("plain.dbp"), true).GetBackgroundColorIndex();
    ColourPreference preferences;
    // The services are shared by the whole program and held by pointer. The previous ones are kept
    // to be put back, because the object set here lives only as long as this test.
    Pictorion::RDocumentServices* before = Pictorion::SetDocumentServices(&preferences);
    // A colour of the shows' table is taken; anything else (the plain
    // white the preferences start with) leaves the show's own.
    const std::pair<double, int16_t> cases[] = {{11, 11}, {0, 0}, {20, 20}, {21, builtIn},
                                                {16777215, builtIn}, {-1, builtIn}};
    int n = 0;
    // 0 and 20 are the ends of the colour table and are taken. 21 and -1 lie just outside, and
    // 16777215 far outside; these leave the colour the show would have had.
    for (const auto& [preferred, taken] : cases) {
        preferences.value = preferred;
        // The colour is taken while the document is made, so the preference has to be set before
        // this line.
        RDocument fresh(spec("new" + std::to_string(++n) + ".dbp"), true);
        EXPECT_EQ(fresh.GetBackgroundColorIndex(), taken) << preferred;
        EXPECT_FALSE(fresh.HasUnsavedChanges()) << "the colour is no change of the child's";
    }
    preferences.value = 11;
    RDocument opened(write("old.dbp", "[SlideShow]\rBackgroundColor=6\r"), false);
    // The preference is still 11 here, so a 6 shows that the file's own value was not replaced.
    EXPECT_EQ(opened.GetBackgroundColorIndex(), 6);
    // The checks above are EXPECTs, which do not leave the function, so the old services come back
    // even when one of them fails.
    Pictorion::SetDocumentServices(before);
}

// ---- writing the show elsewhere ----

TEST_F(SlideShowDocument, AnExportedShowTakesCopiesOfItsPicturesAndSoundAndTheShowStaysAsItWas) {
    tree.folder("one");
    tree.folder("two");
    tree.folder("out");
    // The two pictures share a name but not their content, so the texts read later show which copy
    // came from which folder.
    tree.write("one/sun.dbx", "first");
    tree.write("two/sun.dbx", "second");
    tree.write("tune.aiff", "la");
    const fileSpec project = spec("show.dbp");
    RDocument document(project, true);
    document.SetNewProjectItems();
    ASSERT_EQ(document.AddSlidePage(spec("one/sun.dbx"), 1, Pictorion::SlideSettings{}), 0);
    // Place 2 stays empty. The exported project must keep the gap and write this picture as Page3.
    ASSERT_EQ(document.AddSlidePage(spec("two/sun.dbx"), 3, Pictorion::SlideSettings{}), 0);
    Pictorion::BackgroundSoundSettings loud;
    // A value other than the default 1.0, so it can be seen that the sound's settings travel with
    // the copy.
    loud.stop = 0.5f;
    ASSERT_EQ(document.GetConfig().SetBackgroundSound(tree.path("tune.aiff"), loud, 1), 0);
    ASSERT_EQ(document.SaveToFile(project, false), 0);

    // Takes the new project file and the folder that receives the copies. The project is then
    // written with names relative to that folder, so the whole folder can be moved.
    ASSERT_EQ(document.ExportProjectInto(spec("out/Trip.dbp"), spec("out")), 0);
    // Two pictures of one name: the second copy takes another.
    EXPECT_EQ(read("out/sun.dbx"), "first");
    // Slides are copied in order, so the first keeps its name. The second finds "sun.dbx" taken
    // and gets a number before the ending; overwriting would have left both slides with one
    // picture.
    EXPECT_EQ(read("out/sun 2.dbx"), "second");
    EXPECT_EQ(read("out/tune.aiff"), "la");
    const std::string written = read("out/Trip.dbp");
    EXPECT_NE(written.find("Page1=sun.dbx,"), std::string::npos) << written;
    EXPECT_NE(written.find("Page3=sun 2.dbx,"), std::string::npos) << written;
    RDocument exported(spec("out/Trip.dbp"), false);
    ASSERT_EQ(exported.LoadSlides(0), 0);
    ASSERT_EQ(exported.Slides().size(), 2u);
    EXPECT_EQ(std::string(exported.Slides()[1].file.path()), tree.path("out/sun 2.dbx"));
    std::string sound;
    exported.GetConfig().ForEachBackgroundSound(
        [&](const std::string& path, const Pictorion::BackgroundSoundSettings& s, int16_t) {
            sound = path;
            EXPECT_FLOAT_EQ(s.stop, 0.5f);
        });
    // The sound comes back exactly as the entry stores it, a bare name, whereas the slides answer
    // full paths.
    EXPECT_EQ(sound, "tune.aiff");
    // The show itself still names its own file and pictures.
    EXPECT_EQ(std::string(document.GetFile().path()), tree.path("show.dbp"));
    // The export works for another file and must not redirect the open show to the copies;
    // otherwise the next save would name the exported pictures.
    EXPECT_EQ(std::string(document.FindSlide(3)->file.path()), tree.path("two/sun.dbx"));
    EXPECT_FALSE(document.HasUnsavedChanges());
}

TEST_F(SlideShowDocument, ASoundThatIsNoFileOrNoPlaceToCopyItToIsRefused) {
    tree.folder("out");
    // A folder with a sound's ending: it exists and is named like a sound, yet cannot be copied as
    // one.
    tree.folder("notasound.aiff");
    RDocument document(spec("show.dbp"), true);
    RDocument target(spec("out/t.dbp"), true);
    EXPECT_EQ(document.CopyBackgroundSoundInto(&target, spec("out")), 0) << "no sound: nothing to do";
    ASSERT_EQ(document.GetConfig().SetBackgroundSound(tree.path("notasound.aiff"), {}, 1), 0);
    EXPECT_EQ(document.CopyBackgroundSoundInto(&target, spec("out")), RDocument::kSoundNotAFile);
    // The missing target has a result of its own and is reported ahead of the unusable sound,
    // which is still set at this point.
    EXPECT_EQ(document.CopyBackgroundSoundInto(nullptr, spec("out")), RDocument::kNoTargetOrFolder);
}

// A slide written again with new settings (a slide dialog's answer) keeps
// the path the project held relative to its folder; another picture in its
// place is written with its own path.
TEST_F(SlideShowDocument, ASlideWrittenAgainKeepsItsRelativePath) {
    tree.folder("out");
    tree.write("sun.dbx", "sun");
    tree.write("moon.dbx", "moon");
    RDocument document(spec("show.dbp"), true);
    document.SetNewProjectItems();
    ASSERT_EQ(document.AddSlidePage(spec("sun.dbx"), 1, Pictorion::SlideSettings{}), 0);
    ASSERT_EQ(document.AddSlidePage(spec("moon.dbx"), 2, Pictorion::SlideSettings{}), 0);
    // The export is used here to get a project whose entries are relative: "sun.dbx" and
    // "moon.dbx" beside Trip.dbp.
    ASSERT_EQ(document.ExportProjectInto(spec("out/Trip.dbp"), spec("out")), 0);

    RDocument show(spec("out/Trip.dbp"), false);
    ASSERT_EQ(show.LoadSlides(0), 0);
    ASSERT_EQ(show.Slides().size(), 2u);
    Pictorion::SlideSettings slower = show.FindSlide(1)->settings;
    slower.interval = 12.0f;
    // Same file and same place, only a new interval. The file is given with its full path, so the
    // document has to see that the entry already names it and keep the short form.
    ASSERT_EQ(show.AddSlidePage(show.FindSlide(1)->file, 1, slower), 0);
    // This sun.dbx is the one outside the folder "out", not the copy. It replaces the moon on
    // slide 2, so the old relative name must not be kept for it.
    ASSERT_EQ(show.AddSlidePage(spec("sun.dbx"), 2, Pictorion::SlideSettings{}), 0);
    ASSERT_EQ(show.SaveToFile(spec("out/Trip.dbp"), false), 0);
    const std::string written = read("out/Trip.dbp");
    EXPECT_NE(written.find("Page1=sun.dbx,"), std::string::npos) << written;
    EXPECT_NE(written.find("Page2=" + tree.path("sun.dbx") + ","), std::string::npos) << written;

    RDocument again(spec("out/Trip.dbp"), false);
    ASSERT_EQ(again.LoadSlides(0), 0);
    ASSERT_NE(again.FindSlide(1), nullptr);
    EXPECT_FLOAT_EQ(again.FindSlide(1)->settings.interval, 12.0f);
    // The short name is resolved against the project's folder, so it means the copy in "out" and
    // not the picture of the same name above it.
    EXPECT_EQ(std::string(again.FindSlide(1)->file.path()), tree.path("out/sun.dbx"));
}

// ---- what a shared project may name ----

// A project names its pictures and its sound by path; only a plain file of
// the right kind is read or copied, never what a link points at.
class NamedFiles : public SlideShowDocument {
  protected:
    void SetUp() override {
        // The base class sets up first; the lines below already need its tree.
        SlideShowDocument::SetUp();
        tree.folder("out");
        tree.folder("folder.dbx");
        tree.write("secret.dbx", "private picture");
        // The links end in .dbx and .aiff like real pictures and sounds, so the name alone cannot
        // be the reason they are refused.
        std::filesystem::create_symlink(tree.path("secret.dbx"), tree.path("link.dbx"));
        tree.write("notes.txt", "not a picture");
        tree.write("sun.dbx", "sun");
        tree.write("secret.aiff", "private sound");
        std::filesystem::create_symlink(tree.path("secret.aiff"), tree.path("tune.aiff"));
    }
    // A shared project whose slide 1 is sun.dbx and slide 2 the named file,
    // both named beside it.
    fileSpec project(const std::string& second) {
        // A new name for each project, because the profile layer keeps what it read from a file
        // and would answer with the earlier content.
        const std::string name = "show" + std::to_string(++projects) + ".dbp";
        return write(name, "[Pages]\rPage_highnumber=2\rPage1=sun.dbx\rPage2=" + second +
                               "\r[SlideShow]\rBackgroundColor=0\r");
    }
    int projects = 0;
};

TEST_F(NamedFiles, OnlyAPlainPictureIsReadAsASlideTheOthersAreAskedAbout) {
    const std::pair<const char*, bool> cases[] = {
        {"sun.dbx", true}, {"link.dbx", false}, {"notes.txt", false}, {"folder.dbx", false}};
    for (const auto& [second, read] : cases) {
        RDocument document(project(second), false);
        std::vector<std::string> asked;
        // The members for opening and finding stay unset here, so the document decides by itself
        // what counts as a picture.
        RDocument::MissingPictureQuestions questions;
        questions.ask = [&](const std::string& name, int16_t) {
            asked.push_back(name);
            return RDocument::kRemoveMissing;
        };
        ASSERT_EQ(document.LoadSlidesAsking(questions), 0) << second;
        EXPECT_EQ(document.FindSlide(2) != nullptr, read) << second;
        // A file that can be read must raise no question at all; each of the others is asked about
        // once, by the name the project gives it.
        EXPECT_EQ(asked, read ? std::vector<std::string>{} : std::vector<std::string>{second});
        EXPECT_TRUE(document.FindSlide(1)) << second;
    }
    // A link chosen in the open dialog does not open either.
    RDocument document(project("notes.txt"), false);
    int told = 0;
    RDocument::MissingPictureQuestions questions;
    // This answer never changes, so the loading ends only because a picked file that does not open
    // removes the slide instead of asking again.
    questions.ask = [](const std::string&, int16_t) { return RDocument::kFindMissing; };
    questions.find = [&] { return tree.path("link.dbx"); };
    questions.cantOpen = [&](const std::string&) { ++told; };
    ASSERT_EQ(document.LoadSlidesAsking(questions), 0);
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(document.FindSlide(2));
}

TEST_F(NamedFiles, TheExportCopiesNothingThroughALink) {
    // Loaded without anyone to ask, the link's slide goes.
    RDocument shared(project("link.dbx"), false);
    ASSERT_EQ(shared.ExportProjectInto(spec("out/Trip.dbp"), spec("out")), 0);
    EXPECT_EQ(read("out/sun.dbx"), "sun");
    EXPECT_FALSE(std::filesystem::exists(tree.path("out/link.dbx")));
    // The copied project must not name the link either, or the new show would have an entry
    // without a picture.
    EXPECT_EQ(read("out/Trip.dbp").find("link.dbx"), std::string::npos);

    // A picture that became a link after it was read is refused, not copied.
    tree.write("swapped.dbx", "mine");
    RDocument document(spec("direct.dbp"), true);
    ASSERT_EQ(document.AddSlidePage(spec("swapped.dbx"), 1, Pictorion::SlideSettings{}), 0);
    // The old file has to go first, since create_symlink fails when the name is already taken.
    std::filesystem::remove(tree.path("swapped.dbx"));
    std::filesystem::create_symlink(tree.path("secret.dbx"), tree.path("swapped.dbx"));
    // The slide was accepted while it was a plain file, so what was learned then is not enough:
    // the file is looked at again when it is copied, and the save returns an error.
    EXPECT_NE(document.SaveWithPagesInto(spec("out/Direct.dbp"), spec("out")), 0);
    EXPECT_FALSE(std::filesystem::exists(tree.path("out/swapped.dbx")));

    // The background sound: a link, or a file that is no sound, is refused.
    RDocument target(spec("out/t.dbp"), true);
    // Setting the sound succeeds for both names; the refusal comes at copying. One is a link with
    // a sound's ending, the other a plain file with the wrong one.
    for (const char* sound : {"tune.aiff", "notes.txt"}) {
        ASSERT_EQ(document.GetConfig().SetBackgroundSound(tree.path(sound), {}, 1), 0);
        EXPECT_EQ(document.CopyBackgroundSoundInto(&target, spec("out")), RDocument::kSoundNotAFile) << sound;
        EXPECT_FALSE(std::filesystem::exists(tree.path(std::string("out/") + sound))) << sound;
    }
    // symlink_status looks at the entry itself. The usual status would follow a link and report
    // the file behind it, so a copied link would go unnoticed.
    for (const auto& entry : std::filesystem::directory_iterator(tree.path("out")))
        EXPECT_FALSE(std::filesystem::is_symlink(entry.symlink_status())) << entry.path();
}

TEST_F(NamedFiles, TheBackgroundSoundIsPlayedOnlyFromAPlainSoundFile) {
    tree.write("song.aiff", "la");
    RDocument document(spec("show.dbp"), true);
    // Starts with text in it to show that a refusal empties the path, so a caller who ignores the
    // result does not go on with an old one.
    std::string path = "left over";
    // The settings pointer may be null when only the path is wanted.
    EXPECT_FALSE(document.GetBackgroundSound(&path, nullptr)) << "no sound";
    EXPECT_EQ(path, "");
    struct Case {
        std::string stored;
        std::string played; // empty: refused
    };
    const Case cases[] = {
        {"song.aiff", tree.path("song.aiff")}, // beside the project
        {tree.path("song.aiff"), tree.path("song.aiff")},
        {"tune.aiff", ""}, // a link
        {"notes.txt", ""},
        {"folder.dbx", ""},
        {"gone.aiff", ""},
    };
    for (const Case& c : cases) {
        Pictorion::BackgroundSoundSettings once;
        // The default is 1, so the 0 read back below must have come from the entry.
        once.looped = 0;
        // The entry takes whatever path it is given, even one that names nothing. Whether it can
        // be played is decided in GetBackgroundSound.
        ASSERT_EQ(document.GetConfig().SetBackgroundSound(c.stored, once, 1), 0);
        Pictorion::BackgroundSoundSettings settings;
        EXPECT_EQ(document.GetBackgroundSound(&path, &settings), !c.played.empty()) << c.stored;
        // A relative name is resolved against the project's folder, so "song.aiff" and its full
        // path give the same answer.
        EXPECT_EQ(path, c.played) << c.stored;
        if (!c.played.empty()) {
            EXPECT_EQ(settings.looped, 0) << c.stored;
        }
    }
}
