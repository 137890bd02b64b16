// The player on a fake clock: frame timing, the display list's order,
// frame actions, sprites, the guards against movies that never end a
// frame, and the rendering context's walk.

#include "flash/tests/swf/TimelineBuilder.h"

#include "flash/swf/displayTags.h"
#include "flash/swf/player.h"

#include <gtest/gtest.h>

namespace {

using namespace swftest;
using swf::codeDefineShape;
using swf::codeDefineSprite;
using swf::codeDoAction;
using swf::codePlaceObject2;
using swf::codeRemoveObject2;

// 12 frames per second unless told.
MovieBuilder movie(uint16_t frames, uint16_t rate = 0x0C00) { return MovieBuilder(6, {0, 0, 11000, 8000}, rate, frames); }

TEST(Player, FramesFallDueAPeriodAfterTheTickThatCompletedTheLast) {
    Played m(movie(4).tag(codeDefineShape, squareShape(1)).showFrame().showFrame().showFrame().showFrame().end());
    ASSERT_EQ(m.loaded.result, 0);
    // 1000 / 12 is 83.3, and the period is kept in whole milliseconds.
    EXPECT_EQ(m.p->period(), 83u);
    m.p->resume(0);
    std::vector<std::pair<uint32_t, int>> completed;
    for (uint32_t t = 10; t <= 200; t += 10) {
        const uint16_t before = m.p->frameCounter();
        m.p->render(nullptr, t);
        if (m.p->frameCounter() != before) completed.push_back({t, m.p->frameCounter()});
    }
    // The first frame is due at 83 and falls to the tick at 90. The next is counted from that
    // tick, 90 + 83 = 173, and so comes at 180; counted from the start, 166 would have brought it
    // at 170.
    const std::vector<std::pair<uint32_t, int>> expected{{90, 1}, {180, 2}};
    EXPECT_EQ(completed, expected);
}

TEST(Player, AFrameRateOfZeroNeverSteps) {
    Played m(movie(2, 0).showFrame().showFrame().end());
    m.p->resume(0);
    // render answers 1 when it drew nothing and 0 when it drew. Without a rate there is no period,
    // so no tick in these five seconds may move the counter.
    for (uint32_t t = 0; t < 5000; t += 100) EXPECT_EQ(m.p->render(nullptr, t), 1);
    EXPECT_EQ(m.p->frameCounter(), 0);
}

TEST(Player, DepthsOneAndThreeThenTwoListThreeTwoOneAndDrawOneTwoThree) {
    Played m(movie(2)
                 .tag(codeDefineShape, squareShape(1))
                 .tag(codePlaceObject2, place2(1, 1))
                 .tag(codePlaceObject2, place2(3, 1))
                 .showFrame()
                 .tag(codePlaceObject2, place2(2, 1))
                 .showFrame()
                 .end());
    ASSERT_EQ(m.loaded.result, 0);
    // gotoFrame runs the tags of both frames at once, without the clock, so the test needs no
    // resume.
    ASSERT_EQ(m.p->gotoFrame(2), 0);
    // The listing gives depth:character from the highest depth down, while drawing goes the other
    // way so that higher depths cover lower ones.
    EXPECT_EQ(listing(m.p->list()), "3:1 2:1 1:1");
    RecordingContext c;
    m.p->forceRedraw();
    EXPECT_EQ(m.p->render(&c, 0), 0);
    EXPECT_EQ(c.draws(), "1 2 3");
    EXPECT_EQ(m.events, (std::vector<int>{3, 4}));
}

TEST(Player, FrameActions) {
    // Each case: the movie's frames (with their actions) and the state after the ticks.
    struct Case {
        const char* name;
        bytes movie;
        int ticks;
        uint16_t frame;
        bool playing;
    };
    const bytes shape = squareShape(1);
    // Frame numbers in actions count from 0, frameCounter from 1. In the first case tick 1
    // completes frame 1, tick 2 runs frame 2's tags, whose gotoFrame(0) goes back to the first,
    // and the counter reads 1 with the movie still playing. Op 0x07 is Stop; after a jump in the
    // same record it still runs and holds the movie on the frame the jump chose.
    const Case cases[] = {
        {"GotoFrame 0 shows the first frame at the end of that tick",
         movie(2).tag(codeDefineShape, shape).tag(codePlaceObject2, place2(1, 1)).showFrame()
             .tag(codeDoAction, Actions().gotoFrame(0).end()).showFrame().end(),
         2, 1, true},
        {"Stop on frame 2 keeps the timeline there",
         movie(3).showFrame().tag(codeDoAction, Actions().op(0x07).end()).showFrame().showFrame().end(), 5, 2, false},
        // The label stands before the third frame's tags: its number is 2, as the frames before it.
        {"GotoLabel shows the labelled frame",
         movie(3).showFrame().tag(codeDoAction, Actions().gotoLabel("end").op(0x07).end()).showFrame()
             .text(43, std::string("end") + '\0').showFrame().end(),
         2, 3, false},
        {"an unknown label changes nothing",
         movie(3).tag(codeDoAction, Actions().gotoLabel("nowhere").op(0x07).end()).showFrame().showFrame().showFrame().end(),
         1, 1, false},
        {"PrevFrame on frame 3 goes back to 2",
         movie(3).showFrame().showFrame().tag(codeDoAction, Actions().op(0x05).op(0x07).end()).showFrame().end(), 3, 2,
         false},
        {"codes SWF 4 added run nothing and eat no bytes",
         movie(2).tag(codeDoAction, Actions().op(0x0A).op(0x0B).op(0x07).end()).showFrame().showFrame().end(), 3, 1,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Played m(c.movie);
        ASSERT_EQ(m.loaded.result, 0);
        m.p->resume(0);
        // Ticks 100 apart are longer than the 83 period, and the next frame is counted from the
        // tick before, so one tick completes one frame.
        for (int i = 1; i <= c.ticks; ++i) m.p->render(nullptr, uint32_t(i) * 100);
        EXPECT_EQ(m.p->frameCounter(), c.frame);
        EXPECT_EQ(m.p->playing(), c.playing);
    }
}

TEST(Player, AStoppedMovieDrawsOnlyWhenForced) {
    // Frame 2 moves the square to x 50: character 0 with the move flag changes what stands at the
    // depth. Frame 3 exists so that a Stop that failed would show in the counter.
    Played m(movie(3).tag(codeDefineShape, squareShape(1)).tag(codePlaceObject2, place2(1, 1)).showFrame()
                 .tag(codePlaceObject2, place2(1, 0, 50, 0, nullptr, true))
                 .tag(codeDoAction, Actions().op(0x07).end()).showFrame().showFrame().end());
    m.p->resume(0);
    RecordingContext c;
    EXPECT_EQ(m.p->render(&c, 100), 0);
    EXPECT_EQ(m.p->render(&c, 200), 0); // frame 2, where it stops
    EXPECT_EQ(m.p->frameCounter(), 2);
    EXPECT_EQ(m.p->render(&c, 300), 1);
    EXPECT_EQ(m.p->render(&c, 400), 1);
    m.p->forceRedraw();
    EXPECT_EQ(m.p->render(&c, 500), 0);
    // forceRedraw counts for one render; the next has nothing to draw again.
    EXPECT_EQ(m.p->render(&c, 600), 1);
}

TEST(Player, TwoDoActionsOfAFrameRunInTagOrder) {
    // The second tag has to add to the frame's actions and not replace the first.
    Played m(movie(1).tag(codeDoAction, Actions().getURL("first", "_self").end())
                 .tag(codeDoAction, Actions().getURL("second", "_self").end()).showFrame().end());
    m.p->resume(0);
    m.p->render(nullptr, 100);
    EXPECT_EQ(m.urls, (std::vector<std::string>{"first", "second"}));
}

TEST(Player, GetURLReachesTheCallbackOnlyForSelf) {
    // The target is compared without regard to case and as a whole: _selfish begins with _self and
    // is still turned away.
    for (const auto& [target, reaches] : {std::pair{"_self", true}, {"_SELF", true}, {"_Self", true},
                                          {"_blank", false}, {"", false}, {"_selfish", false}}) {
        SCOPED_TRACE(target);
        Played m(movie(1).tag(codeDoAction, Actions().getURL("http://x/", target).end()).showFrame().end());
        m.p->resume(0);
        m.p->render(nullptr, 100);
        EXPECT_EQ(m.urls.size(), reaches ? 1u : 0u);
    }
    // A string that does not end inside its record is not read.
    bytes unterminated{0x83, 3, 0, 'a', 0, 'b', 0};
    // The record announces 3 bytes, 'a', 0 and 'b', so the target's terminating zero lies one byte
    // outside it. The movie itself loads; the action is what gets dropped.
    Played m(movie(1).tag(codeDoAction, unterminated).showFrame().end());
    ASSERT_EQ(m.loaded.result, 0);
    m.p->resume(0);
    m.p->render(nullptr, 100);
    EXPECT_TRUE(m.urls.empty());
}

TEST(Player, NextFrameDuringASeekIsIgnored) {
    Played m(movie(4).showFrame().tag(codeDoAction, Actions().op(0x04).end()).showFrame().showFrame().showFrame().end());
    // Frame 2 holds NextFrame (op 0x04). Had the seek obeyed it, the counter would read 3.
    ASSERT_EQ(m.p->gotoFrame(2), 0);
    EXPECT_EQ(m.p->frameCounter(), 2);
    EXPECT_EQ(m.p->gotoFrame(5), swf::errNotFound);
    // 0xFFFF is not refused as a frame number past the end, as 5 is: it answers 0, and the counter
    // stands one further than after the first seek.
    EXPECT_EQ(m.p->gotoFrame(0xFFFF), 0);
    EXPECT_EQ(m.p->frameCounter(), 3);
}

// A sprite of two frames (its square at x 0, then at x 100) placed as "ball".
bytes ballMovie(const bytes& mainActions, uint16_t mainFrames = 1) {
    MovieBuilder b = movie(mainFrames);
    // The calls change b itself, so their result can be dropped here and more tags added below.
    // Inside the sprite {1, {}} is ShowFrame; its second place2 gives character 0 and the move
    // flag, which shifts the square at depth 1 to x 100 instead of placing another.
    b.tag(codeDefineShape, squareShape(1))
        .tag(codeDefineSprite, sprite(2, 2,
                                      {{codePlaceObject2, place2(1, 1, 0, 0)},
                                       {1, {}},
                                       {codePlaceObject2, place2(1, 0, 100, 0, nullptr, true)},
                                       {1, {}}}))
        .tag(codePlaceObject2, place2(5, 2, 0, 0, "ball"));
    // The actions stand after the sprite's placement in the same frame, so a path such as /ball
    // already finds it when they run.
    if (!mainActions.empty()) b.tag(codeDoAction, mainActions);
    b.showFrame();
    for (uint16_t i = 1; i < mainFrames; ++i) b.showFrame();
    return b.end();
}

TEST(Player, TheMainMovieHoldsItsLastFrameWhileASpriteAnimates) {
    Played m(ballMovie({}));
    ASSERT_EQ(m.loaded.result, 0);
    m.p->resume(0);
    std::vector<int> spriteFrames;
    for (int i = 1; i <= 6; ++i) {
        m.p->render(nullptr, uint32_t(i) * 100);
        EXPECT_EQ(m.p->frameCounter(), 1);
        ASSERT_NE(m.p->firstChild(), nullptr);
        spriteFrames.push_back(m.p->firstChild()->frameCounter());
    }
    // The sprite is placed in tick 1 and steps from tick 2 on, looping.
    EXPECT_EQ(spriteFrames, (std::vector<int>{0, 1, 2, 1, 2, 1}));
    // 5.1 is depth 1 inside the sprite that stands at depth 5.
    EXPECT_EQ(listing(m.p->list()), "5:2 5.1:1");
    // After six ticks the sprite has looped back to its first frame, so the square must be at x 0
    // again and not at the 100 of frame 2.
    EXPECT_EQ(m.p->list().at(m.p->list().last()).transform->translateX, 0);
}

TEST(Player, SetTargetThenStopStopsTheSpriteNotTheMainMovie) {
    // setTarget holds for the actions after it, so the Stop goes to the sprite.
    Played m(ballMovie(Actions().setTarget("/ball").op(0x07).end(), 3));
    m.p->resume(0);
    m.p->render(nullptr, 100);
    ASSERT_NE(m.p->firstChild(), nullptr);
    EXPECT_FALSE(m.p->firstChild()->playing());
    EXPECT_TRUE(m.p->playing());
    // A path that names nothing leaves the target as it was.
    Played n(ballMovie(Actions().setTarget("/nothing").op(0x07).end(), 3));
    n.p->resume(0);
    n.p->render(nullptr, 100);
    EXPECT_FALSE(n.p->playing());
    EXPECT_TRUE(n.p->firstChild()->playing());
}

TEST(Player, RemovingASpriteRemovesWhatItPlaced) {
    MovieBuilder b = movie(3);
    b.tag(codeDefineShape, squareShape(1))
        .tag(codeDefineSprite, sprite(2, 1, {{codePlaceObject2, place2(1, 1)}, {codePlaceObject2, place2(2, 1)}, {1, {}}}))
        .tag(codePlaceObject2, place2(5, 2))
        .tag(codePlaceObject2, place2(6, 1))
        .showFrame()
        .showFrame()
        .tag(codeRemoveObject2, remove2(5))
        .tag(codeRemoveObject2, remove2(9)) // nothing there
        .showFrame();
    Played m(b.end());
    m.p->resume(0);
    for (int i = 1; i <= 2; ++i) m.p->render(nullptr, uint32_t(i) * 100);
    // The sprite completes its frame one tick after being placed, so its two squares are listed
    // after tick 2.
    EXPECT_EQ(listing(m.p->list()), "6:1 5:2 5.2:1 5.1:1");
    m.p->render(nullptr, 300);
    // Removing depth 5 takes both squares and the child movie with it, and the removal at the
    // empty depth 9 does not disturb the frame.
    EXPECT_EQ(listing(m.p->list()), "6:1");
    EXPECT_EQ(m.p->list().liveCount(), 1);
    EXPECT_EQ(m.p->firstChild(), nullptr);
}

TEST(Player, ACharacterPlacedOverASpriteTakesItsDepth) {
    // Frame 2 places the square where the sprite stands, without removing it first.
    Played m(movie(3)
                 .tag(codeDefineShape, squareShape(1))
                 .tag(codeDefineSprite, sprite(2, 1, {{codePlaceObject2, place2(1, 1)}, {1, {}}}))
                 .tag(codePlaceObject2, place2(1, 2))
                 .showFrame()
                 .tag(codePlaceObject2, place2(1, 1, 70, 0))
                 .showFrame()
                 .tag(codePlaceObject2, place2(2, 1))
                 .showFrame()
                 .end());
    m.p->resume(0);
    for (uint32_t t : {100, 200}) m.p->render(nullptr, t);
    // The sprite, its square and its child movie are gone, and the new square has the depth to
    // itself. Its x of 70 twips is 3.5 pixels, listed as 3.
    EXPECT_EQ(listing(m.p->list(), true), "1:1@3,0");
    EXPECT_EQ(m.p->list().liveCount(), 1);
    EXPECT_EQ(m.p->firstChild(), nullptr);
    m.p->render(nullptr, 300);
    EXPECT_EQ(listing(m.p->list()), "2:1 1:1");
}

TEST(Player, MoviesThatNeverEndAFrameEndWithBadData) {
    // No ShowFrame at all: End loops to the first tag.
    Played noFrame(movie(1).tag(codeDefineShape, squareShape(1)).end());
    noFrame.p->resume(0);
    // End goes back to the first tag in search of a ShowFrame; without a limit this render would
    // not return.
    EXPECT_EQ(noFrame.p->render(nullptr, 100), 1);
    EXPECT_EQ(noFrame.p->lastError(), swf::errBadData);
    // Frame 1 jumps past the last frame, End loops back to frame 1, and so on.
    Played circle(movie(2).tag(codeDoAction, Actions().gotoFrame(2).end()).showFrame().showFrame().end());
    circle.p->resume(0);
    EXPECT_EQ(circle.p->render(nullptr, 100), 1);
    EXPECT_EQ(circle.p->lastError(), swf::errBadData);
}

TEST(Player, ASpriteThatPlacesItselfStopsNesting) {
    // Each instance places a new one, then stops on its second frame.
    Played m(movie(1).tag(codeDefineSprite, sprite(3, 2, {{codePlaceObject2, place2(1, 3)}, {1, {}},
                                                          {codeDoAction, Actions().op(0x07).end()}, {1, {}}}))
                 .tag(codePlaceObject2, place2(1, 3))
                 .showFrame()
                 .end());
    ASSERT_EQ(m.loaded.result, 0);
    m.p->resume(0);
    // The ticks have to outnumber the levels, since a new instance runs its first frame on a later
    // tick than the one that placed it.
    for (int i = 1; i <= 200; ++i) m.p->render(nullptr, uint32_t(i) * 100);
    int deepest = 0, bad = 0;
    for (swf::movie* s = m.p->firstChild(); s; s = s->firstChild()) {
        // The walk goes down one child at a time, so deepest ends as the nesting of the innermost
        // instance. One error in the whole chain means that the limit stopped a single instance
        // and the others ran on.
        deepest = s->nesting();
        if (s->lastError() == swf::errBadData) ++bad;
    }
    EXPECT_EQ(deepest, swf::kMaxSpriteNesting);
    EXPECT_EQ(bad, 1);
}

TEST(Player, ASpriteThatPlacesItselfTwiceStopsAtTheItemLimit) {
    // Each instance places two new ones: the items would double every frame.
    Played m(movie(1).tag(codeDefineSprite, sprite(3, 2, {{codePlaceObject2, place2(1, 3)}, {codePlaceObject2, place2(2, 3)},
                                                          {1, {}}, {codeDoAction, Actions().op(0x07).end()}, {1, {}}}))
                 .tag(codePlaceObject2, place2(1, 3))
                 .showFrame()
                 .end());
    m.p->resume(0);
    int32_t most = 0;
    // The new instances double from round to round, 1, 2, 4, 8, so the limit is met early; the
    // count is taken after each tick to catch the peak.
    for (int i = 1; i <= 60; ++i) {
        m.p->render(nullptr, uint32_t(i) * 100);
        most = std::max(most, m.p->list().liveCount());
    }
    EXPECT_EQ(most, swf::displayList::kMaxItems);
    // The pool behind the list has to stay bounded as well as the live count; the margin of 8
    // allows for slots that are not live items.
    EXPECT_LE(m.p->list().poolSize(), size_t(swf::displayList::kMaxItems) + 8);
}

TEST(Player, RenderWalkAppliesParentsOncePerRunOfSiblings) {
    // Two squares inside a sprite at 1000,0 and one square at the top.
    MovieBuilder b = movie(1);
    b.tag(codeDefineShape, squareShape(1))
        .tag(codeDefineSprite, sprite(2, 1, {{codePlaceObject2, place2(1, 1, 10, 0)}, {codePlaceObject2, place2(2, 1, 20, 0)}, {1, {}}}))
        .tag(codePlaceObject2, place2(3, 2, 1000, 0))
        .tag(codePlaceObject2, place2(1, 1, 5, 0))
        .showFrame();
    Played m(b.end());
    m.p->resume(0);
    m.p->render(nullptr, 100);
    m.p->render(nullptr, 200); // the sprite completes its frame
    ASSERT_EQ(listing(m.p->list()), "3:2 3.2:1 3.1:1 1:1");
    RecordingContext c;
    m.p->forceRedraw();
    m.p->render(&c, 300);
    // The list is walked from its end, so depth 1 comes first. When the parent changes, the shared
    // matrix is popped and the new parent's applied once; an item's own push and pop go around its
    // matrix alone. The sprite records a draw 3 without a shape, as it has no outline of its own.
    const std::vector<std::string> expected{
        "begin", "push",
        // depth 1 at the top, under no parent
        "push", "concat 5,0", "draw 1", "shape", "pop",
        // the sprite's two squares share one application of its matrix
        "pop", "push", "concat 1000,0", "push", "concat 10,0", "draw 1", "shape", "pop",
        "push", "concat 20,0", "draw 2", "shape", "pop",
        // the sprite itself, at the top again
        "pop", "push", "push", "concat 1000,0", "draw 3", "pop",
        "pop", "end"};
    EXPECT_EQ(c.calls, expected);
    // Cleared so that the counts below cover the outline pass alone: three squares give three
    // outlines and no filled shape.
    c.calls.clear();
    m.p->setFlags(swf::player::flagOutline);
    m.p->forceRedraw();
    m.p->render(&c, 400);
    EXPECT_EQ(std::count(c.calls.begin(), c.calls.end(), "outline"), 3);
    EXPECT_EQ(std::count(c.calls.begin(), c.calls.end(), "shape"), 0);
}

TEST(Player, ColourTransformsComposeAlongTheParents) {
    swf::rgba c{200, 100, 50, 255};
    swf::swfRenderingContext::applyCxform(&c, swf::cxform{});
    EXPECT_EQ(c, (swf::rgba{200, 100, 50, 255}));
    // A multiplier of 256 is 1.0. Red becomes 200 - 256 = -56 and is held at 0; cut to a byte it
    // would have wrapped back to 200.
    swf::swfRenderingContext::applyCxform(&c, swf::cxform{256, 256, 256, 256, -256, 0, 0, 0});
    EXPECT_EQ(c.red, 0);
    swf::displayList list(nullptr);
    const swf::cxform parent{512, 256, 128, 256, 10, 0, 0, 0}, child{256, 256, 256, 256, 5, 0, 0, 0};
    // -1 stands for no parent, so this entry is at the top; its index then serves as the parent of
    // the next.
    const int32_t p = list.findOrCreate(-1, 1);
    // The entry keeps a pointer, so both transforms have to live until the composition is done.
    list.at(p).colour = &parent;
    const int32_t k = list.findOrCreate(p, 1);
    list.at(k).colour = &child;
    const swf::cxform composed = swf::swfRenderingContext::composeEntryCxform(list.at(k), &list);
    // 512 * 256 / 256 is 512, above the limit of 256.
    EXPECT_EQ(composed.multRed, 256); // clamped
    EXPECT_EQ(composed.multBlue, 128);
    // 10 + 5 is 15; scaling the child's 5 by the parent's 512 / 256 would have given 20.
    EXPECT_EQ(composed.addRed, 15); // summed, not scaled
}

} // namespace
