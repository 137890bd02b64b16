/*
 * Drives a scroller of picture buttons with the mouse, the wheel and passing time, and checks its
 * state and what its owner hears. The fixture shows four cells and adds up to seven entries, which
 * the scroller hands back by pointer, so a test can tell them apart by address. Scrolls are
 * animated and messages are posted, so the tests let time run before they look at the settled
 * result.
 */
#include "interface/tests/BuilderFixture.h"

#include "interface/buttons/RButton.h"
#include "interface/scrollers/RBBitmapScroller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace buildertest;
using Pictorion::DragRecord;
using Pictorion::RBBitmapScroller;
using Pictorion::RPictureEntry;


// Holds seven entries with distinct names and documents, and a scroller with no buttons yet; each
// test adds what it needs. The entries must stay where they are in memory, since the scroller is
// given their addresses.
class PictureButtonScroller : public BuilderTest {
  protected:
    void SetUp() override {
        BuilderTest::SetUp();
        // The vector grows to its full size before any address is taken from it; growing it later
        // could move the entries away from the pointers already handed out.
        for (int n = 0; n < 7; ++n)
            entries.push_back({"Picture " + std::to_string(n), &documents[n]});
        scroller = std::make_unique<RBBitmapScroller>(&owner);
        // Four is the number of cells on a page, and the tops expected by the tests rest on it:
        // with seven entries the last top is 7 - 4 = 3.
        ASSERT_EQ(4, scroller->SetupButtons(kPictureArrows, kPictureForward, kPictureBack, kPictureGroup,
                                            kArrowRings, 0));
        scroller->SetDropTargetType(int32_t(kTargetType));
    }
    void TearDown() override {
        // The scroller was made with a pointer to the fixture's owner, so it goes before the base
        // takes its setup down.
        scroller.reset();
        BuilderTest::TearDown();
    }
    // Adds the next entries in order, so button k always belongs to entry k until something is
    // sorted or removed. Buttons already there plus the count must not pass seven, the size of the
    // entry list.
    void add(int count, bool scroll = false) {
        for (int n = 0; n < count; ++n) {
            const size_t k = size_t(scroller->ButtonCount());
            // Picture resources repeat every three entries: k = 4 uses the one 3 * (4 % 3) = 3
            // above the first.
            scroller->AddEntry(int16_t(kPictures + 3 * (k % 3)), kPictureMarkers, &entries[k],
                               scroll);
        }
        // Long enough for a scroll started by an entry to end, so callers begin with an idle
        // scroller.
        run(600);
        scroller->ActivateVisibleButtons();
    }
    // Only the addresses count: each tells one entry's document from another's.
    int documents[7] = {};
    std::vector<RPictureEntry> entries;
    std::unique_ptr<RBBitmapScroller> scroller;
};

TEST_F(PictureButtonScroller, AnEntryPastThePageScrollsItIntoViewOnce) {
    add(4, true);
    EXPECT_EQ(0, scroller->GetTopIndex());
    EXPECT_TRUE(scroller->Button(3)->IsVisible());
    scroller->AddEntry(kPictures, kPictureMarkers, &entries[4], true);
    EXPECT_TRUE(scroller->IsAnimating());
    // The top index changes as soon as the scroll starts; the buttons catch up during the
    // animation, so visibility is checked only after it.
    EXPECT_EQ(1, scroller->GetTopIndex());
    run(600);
    EXPECT_FALSE(scroller->IsAnimating());
    EXPECT_EQ(1, scroller->GetTopIndex());
    // From top 1 the four cells show entries 1 to 4, which puts entry 0 out of sight.
    EXPECT_FALSE(scroller->Button(0)->IsVisible());
    EXPECT_TRUE(scroller->Button(4)->IsVisible());
    // Without scroll the new entry waits out of sight.
    scroller->AddEntry(kPictures, kPictureMarkers, &entries[5], false);
    EXPECT_FALSE(scroller->IsAnimating());
    EXPECT_EQ(1, scroller->GetTopIndex());
    EXPECT_FALSE(scroller->Button(5)->IsVisible());
    EXPECT_EQ(6, scroller->GetItemCount());
}

TEST_F(PictureButtonScroller, RemovingEntriesMovesTheSelectionAndAnswersANeighbour) {
    add(5);
    struct Case {
        int32_t selected;
        size_t removed;
        int32_t selection;
        const RPictureEntry* neighbour;
    };
    // Entries 0-4 each time; the neighbour is the next, the previous for
    // the last.
    const Case cases[] = {
        {2, 2, -1, &entries[3]},
        {3, 1, 2, &entries[2]},
        {1, 3, 1, &entries[4]},
        {0, 4, 0, &entries[3]},
    };
    for (const Case& c : cases) {
        // Emptying first makes the helper start again at entry 0, so each row begins with entries
        // 0 to 4 whatever the row before removed.
        scroller->RemoveAllEntries();
        add(5);
        scroller->SetSelectedItem(c.selected);
        EXPECT_EQ(c.neighbour, scroller->RemoveEntry(&entries[c.removed])) << c.removed;
        EXPECT_EQ(c.selection, scroller->GetSelectedItem()) << c.removed;
        EXPECT_EQ(4, scroller->ButtonCount());
        EXPECT_EQ(-1, scroller->IndexOfEntry(&entries[c.removed]));
    }
    // A name with another document is not the entry; one left has no
    // neighbour.
    RPictureEntry stranger{"Picture 0", &documents[6]};
    // The last row removed entry 4, so the real Picture 0 is still held; only the document tells
    // the two apart.
    EXPECT_EQ(nullptr, scroller->RemoveEntry(&stranger));
    EXPECT_EQ(4, scroller->ButtonCount());
    scroller->RemoveAllEntries();
    add(1);
    EXPECT_EQ(nullptr, scroller->RemoveEntry(&entries[0]));
    EXPECT_EQ(0, scroller->ButtonCount());
}

// Follows the top through one run: the arrow scroll takes it to 1, the wheel during the animation
// leaves it there, the next wheel takes it to 2, and the same delta on the second axis brings it
// back to 1.
TEST_F(PictureButtonScroller, TheWheelScrollsOnlyWhenIdleAndNotModal) {
    add(7);
    const int32_t inside = pictureCellPoint(1);
    // During a scroll's animation the wheel is taken and does nothing.
    scroller->Scroll(true);
    ASSERT_TRUE(scroller->IsAnimating());
    // The answer 1 means taken, even though nothing moves.
    EXPECT_EQ(1, scroller->Wheel(0, -1, inside));
    EXPECT_EQ(1, scroller->GetTopIndex());
    run(600);
    EXPECT_EQ(1, scroller->Wheel(0, -1, inside));
    EXPECT_EQ(2, scroller->GetTopIndex());
    run(600);
    EXPECT_EQ(1, scroller->Wheel(1, -1, inside)); // the second axis is reversed
    EXPECT_EQ(1, scroller->GetTopIndex());
    run(600);
    // Outside the band, while modal or while a save dialog runs: not taken.
    EXPECT_EQ(0, scroller->Wheel(0, -1, Pictorion::PackPoint(300, 200)));
    scrollerShell.depth = 1;
    EXPECT_EQ(0, scroller->Wheel(0, -1, inside));
    // Back to 0 so that the next refusal can come only from the save dialog.
    scrollerShell.depth = 0;
    scrollerShell.saving = true;
    EXPECT_EQ(0, scroller->Wheel(0, -1, inside));
    EXPECT_EQ(1, scroller->GetTopIndex());
}

// The dragged picture stays under the pointer; its button stays in its
// cell, pressed.
TEST_F(PictureButtonScroller, TheDraggedPictureFollowsThePointer) {
    add(3);
    // Read before the press, to show later that the drag has not moved the button.
    const dcRect home = scroller->Button(1)->Rect();
    shell.mouse = pictureCellPoint(1);
    shell.buttonDown = true;
    inputs.OfferMouseDown(0, pictureCellPoint(1), 0, 0);
    run(20);
    // The dragged picture is a sprite of its own, apart from the button's, and has an id only
    // while the drag lasts.
    const vObject* sprite = voFindById(scroller->DragSpriteId());
    ASSERT_NE(nullptr, sprite);
    for (int32_t to : {pictureCellPoint(3), trashPoint()}) {
        // No move event is offered: the drag reads the pointer from the shell as time runs, so
        // setting it here is enough.
        shell.mouse = to;
        run(40);
        EXPECT_TRUE(rectContainsPoint(sprite->bounds, {Pictorion::PackedX(to), Pictorion::PackedY(to)}))
            << Pictorion::PackedX(to) << " " << Pictorion::PackedY(to);
    }
    const vObject* button = scroller->Button(1)->Sprite();
    ASSERT_NE(nullptr, button);
    EXPECT_EQ(home.left, button->bounds.left);
    EXPECT_EQ(home.top, button->bounds.top);
    inputs.OfferMouseUp(0, trashPoint());
    shell.buttonDown = false;
    run(20);
}

TEST_F(PictureButtonScroller, APictureDraggedOntoATargetIsHandedOver) {
    add(3);
    int16_t trash = makeTrash();
    drag(pictureCellPoint(1), trashPoint());
    // Ends the test if there is no record, since the next line reads the first one.
    ASSERT_EQ(1u, owner.records.size());
    const DragRecord& r = *owner.records[0];
    EXPECT_EQ(DragRecord::kDropped, r.kind);
    EXPECT_EQ(DragRecord::kFromPictureButtons, r.origin);
    EXPECT_EQ("Picture 1", r.name);
    EXPECT_EQ(&entries[1], r.entry);
    EXPECT_EQ(scroller.get(), r.source);
    // 1456 as the drag started, 1457 as it ended, in that order.
    std::vector<std::string> drags;
    // The owner logs each message as text with its number first; a match at position 0 is a test
    // for that prefix. Filtering keeps other messages from disturbing the order check.
    for (const std::string& h : owner.heard)
        if (h.rfind("1456 ", 0) == 0 || h.rfind("1457 ", 0) == 0) drags.push_back(h);
    EXPECT_EQ((std::vector<std::string>{"1456 0", "1457 0"}), drags);
    EXPECT_EQ(0, scroller->DragSpriteId());

    // Dropped beside any target: no record.
    owner.clear();
    // Emptied so that what follows counts the second drag alone.
    owner.records.clear();
    drag(pictureCellPoint(2), Pictorion::PackPoint(300, 200));
    EXPECT_TRUE(owner.records.empty());
    // The end of a drag is told even when no target took the picture.
    EXPECT_EQ(1, owner.count(RBBitmapScroller::kDragEnded));
    voDelete(&trash);
}

TEST_F(PictureButtonScroller, ClickingAnEntryTellsTheOwnerWhich) {
    add(3);
    click(pictureCellPoint(2));
    run(300);
    ASSERT_GE(owner.count(RBBitmapScroller::kEntryMessage), 1);
    for (size_t k = 0; k < owner.heard.size(); ++k)
        if (owner.heard[k].rfind("19500 ", 0) == 0) {
            EXPECT_EQ("19500 2", owner.heard[k]);
            // The two lists run side by side, and the pointer sent is the caller's own entry, not
            // a copy.
            EXPECT_EQ(static_cast<void*>(&entries[2]), owner.data[k]);
        }
}

TEST_F(PictureButtonScroller, SelectingAnEntryShowsItsPage) {
    add(7);
    struct Case {
        size_t entry;
        int16_t top;
    };
    // Below the cell count the first page; beyond, the entry is the last
    // shown.
    const Case cases[] = {{2, 0}, {3, 0}, {4, 1}, {6, 3}};
    // The rows go through one scroller without a reset, so each top starts from the one before.
    // Entry 4 needs top 4 - 3 = 1 to stand in the last of four cells, and entry 6 needs 6 - 3 = 3.
    for (const Case& c : cases) {
        scroller->SelectEntry(&entries[c.entry], true);
        run(600);
        EXPECT_EQ(c.top, scroller->GetTopIndex()) << c.entry;
        EXPECT_EQ(int32_t(c.entry), scroller->GetSelectedItem());
        EXPECT_EQ(int16_t(c.entry), scroller->PressedEntry());
    }
    // An entry it does not hold releases the pressed one.
    RPictureEntry stranger{"Somebody", &documents[0]};
    scroller->SelectEntry(&stranger, true);
    EXPECT_EQ(-1, scroller->PressedEntry());
    EXPECT_EQ(&entries[3], scroller->GetNextEntry(&entries[2]));
    // The last entry has no next one; the search does not wrap round to the first.
    EXPECT_EQ(nullptr, scroller->GetNextEntry(&entries[6]));
    EXPECT_EQ(-1, scroller->IndexOfEntry(nullptr));
}

TEST_F(PictureButtonScroller, SortingReordersTheButtons) {
    add(4);
    scroller->SetSortCompare([](const RBBitmapScroller::EntryRecord& a,
                                const RBBitmapScroller::EntryRecord& b) {
        // The sign of the result gives the order, as with a string compare; calling it on b with a
        // as the argument turns the order round.
        return b.name.compare(a.name); // by name, backwards
    });
    scroller->SortEntries();
    EXPECT_EQ(&entries[3], scroller->GetEntry(0));
    EXPECT_EQ(&entries[0], scroller->GetEntry(3));
    // Sorting must also place the buttons: the one now first has to stand at the first cell's left
    // edge.
    EXPECT_EQ(scroller->Button(0)->Rect().left, 70);
}

TEST_F(PictureButtonScroller, ReleaseByNameIgnoresCase) {
    add(3);
    scroller->SelectEntry(&entries[1], true);
    EXPECT_EQ(1, scroller->GetSelectedItem());
    scroller->ReleaseByName("PICTURE 1");
    EXPECT_EQ(-1, scroller->GetSelectedItem());
    EXPECT_EQ(-1, scroller->PressedEntry());
    // The button must come up as well, not just lose its selection.
    EXPECT_EQ(Pictorion::RButton::kNormal, scroller->Button(1)->State());
}

TEST_F(PictureButtonScroller, NamesAreCutOnACharacterAndPostedAsOwnedCopies) {
    // 510 bytes and two characters of two bytes make 514. The limit of 511 falls inside the first
    // of these characters, so both go and 510 bytes stay.
    entries[0].name = std::string(510, 'a') + "\xC3\xA9\xC3\xA9";
    add(1);
    EXPECT_EQ(510u, scroller->Record(0)->name.size());
    scroller->PostName(77, 0);
    run(20);
    ASSERT_EQ(1, owner.count(RBBitmapScroller::kNameMessage));
    EXPECT_EQ(77u, owner.tags.back());
    // A name posted to an owner gone before delivery is freed with the message.
    auto gone = std::make_unique<Owner>();
    RBBitmapScroller other(gone.get());
    other.SetupButtons(kPictureArrows, kPictureForward, kPictureBack, kPictureGroup, 0, 0);
    other.AddEntry(kPictures, kPictureMarkers, &entries[1], false);
    other.PostName(1, 0);
    // Goes before any time runs, so the name is still waiting in the queue when its target
    // disappears.
    gone.reset();
    run(20);
}

} // namespace
