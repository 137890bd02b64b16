// Timeline and button tags read and written back, and what placing,
// moving, removing and the background do on the display list.

#include "flash/tests/swf/TimelineBuilder.h"

#include "flash/swf/buttons.h"
#include "flash/swf/displayTags.h"

#include <gtest/gtest.h>

namespace {

using namespace swftest;

// The body of a record as the engine writes it (after its header).
bytes writtenBody(swf::tag& t) {
    swf::mstream s(64);
    EXPECT_EQ(t.write(s), 0);
    // Taken after the write, because writing may grow the stream and move its block.
    const uint8_t* b = s.buffer();
    // The header is a little-endian 16-bit word with the body length in its low six bits. The
    // value 63 means that a 32-bit length follows, so the header then takes 2 + 4 bytes.
    const uint16_t header = uint16_t(b[0] | b[1] << 8);
    const size_t skip = (header & 63) == 63 ? 6 : 2;
    return bytes(b + skip, b + s.getPosition());
}

TEST(TimelineTags, PlaceObjectBodies) {
    // PlaceObject ending right after its matrix: identity colour transform, no flag.
    const bytes noColour = body([](swf::mstream& s) {
        // The character id comes first here and the depth second. PlaceObject2 below has them the
        // other way round, after its flags.
        s.writeU16(1);
        s.writeU16(3);
        s.writeMatrix({0x10000, 0, 0, 0x10000, 40, 60});
    });
    Loaded a(MovieBuilder().tag(swf::codeDefineShape, squareShape(1)).tag(swf::codePlaceObject, noColour).showFrame().end());
    ASSERT_EQ(a.result, 0);
    auto* p = a.first<swf::tagPlaceObject>();
    // This older record has no flag byte, so the reader sets the flags from what it finds, in the
    // same terms as for PlaceObject2.
    EXPECT_EQ(p->flags, swf::tagPlaceObject::hasCharacter | swf::tagPlaceObject::hasMatrix);
    EXPECT_EQ(p->colour, swf::cxform{});
    EXPECT_EQ(p->transform.translateY, 60);
    EXPECT_EQ(writtenBody(*p), noColour);
    // With bytes left, a colour transform without alpha follows.
    const bytes withColour = body([](swf::mstream& s) {
        s.writeU16(1);
        s.writeU16(3);
        s.writeMatrix({});
        // The identity matrix takes seven bits, and the colour transform starts on the next whole
        // byte.
        s.align();
        s.writeCxform({128, 256, 256, 256, 10, 0, 0, 0}, false);
    });
    Loaded b(MovieBuilder().tag(swf::codePlaceObject, withColour).showFrame().end());
    auto* q = b.first<swf::tagPlaceObject>();
    EXPECT_TRUE(q->flags & swf::tagPlaceObject::hasColour);
    EXPECT_EQ(q->colour.multRed, 128);
    EXPECT_EQ(writtenBody(*q), withColour);
}

TEST(TimelineTags, PlaceObject2WritesBackItsFlagsAndAlignsTheColourTransform) {
    const bytes charAndMatrix = place2(2, 1, 33, 0);
    // 0x02 stands for a character and 0x04 for a matrix. place2() takes the depth first, then the
    // character id.
    ASSERT_EQ(charAndMatrix[0], 0x06);
    const bytes all = body([](swf::mstream& s) {
        // 0x7E sets the bits from 0x02 to 0x40: character, matrix, colour transform, ratio, name
        // and clip depth. The move bit 0x01 stays clear. After the depth, the fields follow in the
        // order of their bits.
        s.writeU8(0x7E);
        s.writeU16(4);
        s.writeU16(1);
        s.writeMatrix({0x8000, 0, 0, 0x8000, 5, 7}); // ends inside a byte
        s.align();
        s.writeCxform({256, 256, 256, 128, 0, 0, 0, 0}, true);
        s.align();
        s.writeU16(9);
        // Four bytes, so that the zero ending the name is written too.
        s.writeBytes(4, "bee");
        s.writeU16(11);
    });
    for (const bytes& original : {charAndMatrix, all}) {
        // The movie defines no character 1 and still loads: a placement is not checked against the
        // definitions at this point.
        const bytes movieBytes = MovieBuilder().tag(swf::codePlaceObject2, original).showFrame().end();
        Loaded m(movieBytes);
        ASSERT_EQ(m.result, 0);
        auto* p = m.first<swf::tagPlaceObject>();
        EXPECT_EQ(writtenBody(*p), original);
        EXPECT_EQ(written(m.def), movieBytes);
    }
    Loaded m(MovieBuilder().tag(swf::codePlaceObject2, all).showFrame().end());
    auto* p = m.first<swf::tagPlaceObject>();
    EXPECT_EQ(p->colour.multAlpha, 128);
    EXPECT_EQ(p->ratio, 9);
    EXPECT_STREQ(p->name.cString(), "bee");
    EXPECT_EQ(p->clipDepth, 11);
}

TEST(TimelineTags, AMoveKeepsTheColourTransformAndName) {
    const bytes first = body([](swf::mstream& s) {
        s.writeU8(0x2E); // name, colour, matrix, character
        s.writeU16(1);
        s.writeU16(1);
        s.writeMatrix({});
        s.align();
        s.writeCxform({256, 256, 256, 100, 0, 0, 0, 0}, true);
        s.align();
        s.writeBytes(4, "sun");
    });
    Played m(MovieBuilder(6, {0, 0, 11000, 8000}, 0x0C00, 2)
                 .tag(swf::codeDefineShape, squareShape(1))
                 .tag(swf::codePlaceObject2, first)
                 .showFrame()
                 .tag(swf::codePlaceObject2, place2(1, 0, 500, 0, nullptr, true))
                 .showFrame()
                 .end());
    // gotoFrame() counts frames from 1, so 2 is the frame holding the second placement.
    ASSERT_EQ(m.p->gotoFrame(2), 0);
    // Both placements use depth 1, so the list has a single item and first() is enough to reach
    // it. The move gave character 0 and a new matrix, and everything else must come from the first
    // placement.
    const swf::displayItem& it = m.p->list().at(m.p->list().first());
    EXPECT_EQ(it.colour->multAlpha, 100);
    EXPECT_STREQ(it.name, "sun");
    EXPECT_EQ(it.transform->translateX, 500);
    // A placement without the move flag resets what it does not give.
    Played n(MovieBuilder(6, {0, 0, 11000, 8000}, 0x0C00, 2)
                 .tag(swf::codeDefineShape, squareShape(1))
                 .tag(swf::codePlaceObject2, first)
                 .showFrame()
                 .tag(swf::codePlaceObject2, place2(1, 1, 500, 0))
                 .showFrame()
                 .end());
    ASSERT_EQ(n.p->gotoFrame(2), 0);
    const swf::displayItem& again = n.p->list().at(n.p->list().first());
    EXPECT_EQ(*again.colour, swf::cxform{});
    // EXPECT_STREQ tells a null pointer from an empty string, so an unnamed item must hold "" and
    // not null.
    EXPECT_STREQ(again.name, "");
}

TEST(TimelineTags, ActionRecords) {
    const bytes block = Actions().gotoFrame(5).op(0x06).end();
    Loaded m(MovieBuilder().tag(swf::codeDoAction, block).showFrame().end());
    ASSERT_EQ(m.result, 0);
    auto* d = m.first<swf::tagDoAction>();
    // Records of lengths 6, 4 and 4.
    ASSERT_EQ(d->block.size(), 14u);
    // In memory each record keeps its own length at offset 2, and adding it to the record's start
    // leads to the next one: 0 + 6 = 6, 6 + 4 = 10, 10 + 4 = 14. In the file the same block takes
    // 7 bytes, so writing has to convert it back.
    EXPECT_EQ(d->block[2], 6);
    EXPECT_EQ(d->block[6 + 2], 4);
    EXPECT_EQ(d->block[10 + 2], 4);
    EXPECT_EQ(writtenBody(*d), block);
    // WaitForFrame is written with its length field 3; SWF 4's single-byte
    // 0x0A and 0x0B stay single bytes; other long codes keep their payloads.
    for (const bytes& b : {bytes{0x8A, 3, 0, 7, 0, 2, 0}, bytes{0x0A, 0x0B, 0x07, 0}, bytes{0x96, 3, 0, 0, 'a', 0, 0x0C, 0},
                           Actions().getURL("page", "_self").setTarget("/ball").gotoLabel("end").end()}) {
        SCOPED_TRACE(testing::Message() << "block of " << b.size() << " bytes starting " << int(b[0]));
        // Codes from 0x80 up carry a 16-bit length, lower ones are a single byte. In the third
        // block the zeros around 'a' belong to the three payload bytes of 0x96. Only a zero
        // standing where a code is due ends the block.
        Loaded w(MovieBuilder().tag(swf::codeDoAction, b).showFrame().end());
        ASSERT_EQ(w.result, 0);
        EXPECT_EQ(writtenBody(*w.first<swf::tagDoAction>()), b);
    }
    // A GotoFrame too short for its frame, or a block without its end, is refused.
    for (const bytes& bad : {bytes{0x81, 1, 0, 5, 0}, bytes{0x06, 0x07}}) {
        Loaded w(MovieBuilder().tag(swf::codeDoAction, bad).showFrame().end());
        // The refusal comes while loading, before anything is played. The first block gives its
        // frame number one byte where two are needed, and the second runs out before a zero code.
        EXPECT_EQ(w.result, swf::errBadData);
    }
}

TEST(TimelineTags, LabelsTakeTheFramesLoaded) {
    const bytes movieBytes = MovieBuilder(6, {0, 0, 11000, 8000}, 0x0C00, 3)
                                 .text(43, std::string("one") + '\0')
                                 .showFrame()
                                 .showFrame()
                                 .text(43, std::string("three") + '\0')
                                 .showFrame()
                                 .end();
    Loaded m(movieBytes);
    ASSERT_EQ(m.result, 0);
    // A label gets the number of frames finished before it: none for "one", two for "three". This
    // counts from 0, unlike gotoFrame().
    EXPECT_EQ(swf::findLabel(m.def, "one")->frame, 0);
    EXPECT_EQ(swf::findLabel(m.def, "three")->frame, 2);
    // The whole name has to match, a prefix is not enough, and a label that is not found gives
    // null.
    EXPECT_EQ(swf::findLabel(m.def, "thre"), nullptr);
    EXPECT_EQ(written(m.def), movieBytes);
}

TEST(TimelineTags, NestedSpritesRoundTrip) {
    // sprite() takes the id, the frame count and the tags as pairs of code and body. Code 1 with
    // an empty body ends a frame, so the outer sprite has two such pairs for its two frames.
    const bytes inner = sprite(2, 1, {{swf::codePlaceObject2, place2(1, 1)}, {1, {}}});
    const bytes outer = sprite(3, 2, {{swf::codeDefineSprite, inner}, {swf::codePlaceObject2, place2(1, 2)}, {1, {}}, {1, {}}});
    const bytes movieBytes = MovieBuilder().tag(swf::codeDefineShape, squareShape(1)).tag(swf::codeDefineSprite, outer).showFrame().end();
    Loaded m(movieBytes);
    ASSERT_EQ(m.result, 0);
    auto* s = m.def.find<swf::tagDefineSprite>(3);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->sprite()->frameCount, 2);
    EXPECT_EQ(s->sprite()->framesLoaded, 2);
    // Sprite 2 is defined inside sprite 3, so it is looked up there and not in the movie.
    ASSERT_NE(s->sprite()->find<swf::tagDefineSprite>(2), nullptr);
    // The inner sprite finds the shape of the movie.
    EXPECT_NE(s->sprite()->find<swf::tagDefineSprite>(2)->sprite()->findCharacter(1), nullptr);
    // The second writing is compared with the first, not with movieBytes: the test asks that a
    // written movie, loaded again, is written in the same way.
    const bytes again = written(m.def);
    Loaded r(again);
    ASSERT_EQ(r.result, 0);
    EXPECT_EQ(written(r.def), again);
}

// Holds nothing, because the test only asks whether a character still has a cache.
struct Cache final : swf::renderCache {};

TEST(TimelineTags, ARemovedCharacterDropsItsCacheUnlessPlacedAgain) {
    // Shape 1 is placed on frames 1 and 3; shape 2 only on frame 1.
    Played m(MovieBuilder(6, {0, 0, 11000, 8000}, 0x0C00, 4)
                 .tag(swf::codeDefineShape, squareShape(1))
                 .tag(swf::codeDefineShape, squareShape(2))
                 .tag(swf::codePlaceObject2, place2(1, 1))
                 .tag(swf::codePlaceObject2, place2(2, 2))
                 .showFrame()
                 .tag(swf::codeRemoveObject2, remove2(1))
                 .tag(swf::codeRemoveObject2, remove2(2))
                 .showFrame()
                 .tag(swf::codePlaceObject2, place2(1, 1))
                 .showFrame()
                 .showFrame()
                 .end());
    swf::tagObject* one = m.loaded.def.findCharacter(1);
    swf::tagObject* two = m.loaded.def.findCharacter(2);
    // Frames count from 1 here, and the last frame using a character is known before the test
    // moves the player.
    EXPECT_EQ(one->lastUseFrame(), 3);
    EXPECT_EQ(two->lastUseFrame(), 1);
    // Both shapes are on the list in frame 1, so the caches are set while in use and the step to
    // frame 2 is what removes the shapes.
    m.p->gotoFrame(1);
    one->setCache(std::make_unique<Cache>());
    two->setCache(std::make_unique<Cache>());
    m.p->gotoFrame(2);
    // Shape 1 is used again in frame 3, which is still ahead, so its cache stays. Shape 2 was last
    // used in frame 1 and loses its own.
    EXPECT_NE(one->cache(), nullptr);
    EXPECT_EQ(two->cache(), nullptr);
    // Both items have left the list, so the cache that was kept hangs on the character and not on
    // its placement.
    EXPECT_EQ(listing(m.p->list()), "");
}

TEST(TimelineTags, TheBackgroundIsTheMainMoviesAndNeedsTheFlag) {
    const bytes bg{10, 20, 30};
    const bytes movieBytes = MovieBuilder()
                                 .tag(swf::codeSetBackgroundColor, bg)
                                 .tag(swf::codeDefineSprite, sprite(2, 1, {{swf::codeSetBackgroundColor, {99, 99, 99}}, {1, {}}}))
                                 .tag(swf::codePlaceObject2, place2(1, 2))
                                 .showFrame()
                                 .end();
    Played m(movieBytes);
    m.p->resume(0);
    m.p->render(nullptr, 100);
    m.p->render(nullptr, 200); // the sprite's frame runs too
    // The tag has three bytes and the opaque alpha is added. The sprite's 99, 99, 99 must leave no
    // trace.
    EXPECT_EQ(m.p->list().background, (swf::rgba{10, 20, 30, 255}));
    Played off(movieBytes);
    off.p->clearFlags(swf::player::flagBackground);
    off.p->resume(0);
    off.p->render(nullptr, 100);
    // Without the flag the colour is still recorded and only its alpha stays 0, so both parts are
    // checked.
    EXPECT_EQ(off.p->list().background.alpha, 0);
    EXPECT_EQ(off.p->list().background.red, 10);
    Loaded l(movieBytes);
    EXPECT_EQ(written(l.def), movieBytes);
}

// ---- buttons ----

bytes buttonRecord(uint8_t flags, uint16_t id, uint16_t depth, bool v2, swf::cxform c = {}) {
    return body([&](swf::mstream& s) {
        s.writeU8(flags);
        s.writeU16(id);
        s.writeU16(depth);
        // The x offset is 20 times the depth, which gives each record of a button its own matrix:
        // 20, 40 and 60 for depths 1 to 3.
        s.writeMatrix({0x10000, 0, 0, 0x10000, depth * 20, 0});
        // Only version 2 records carry a colour transform. Version 1 buttons get theirs from a
        // separate tag, tested below.
        if (v2) s.writeCxform(c, true);
    });
}

bytes button1(uint16_t id, const bytes& actions) {
    bytes b;
    put16(b, id);
    // The flag bits name the states a record is shown in: 0x01 up, 0x02 over, 0x04 down, 0x08 hit
    // test. So 0x06 is one record serving both over and down.
    for (const bytes& r : {buttonRecord(0x01, 1, 1, false), buttonRecord(0x06, 1, 2, false), buttonRecord(0x08, 1, 3, false)})
        b.insert(b.end(), r.begin(), r.end());
    // A zero where the next record's flags would stand ends the records, and the actions follow
    // directly.
    b.push_back(0);
    b.insert(b.end(), actions.begin(), actions.end());
    return b;
}

// Builds a version 2 button: id, a zero byte, a 16-bit offset to the actions, three records with
// their closing zero, then the condition entries. Without conditions the offset stays 0 and
// nothing follows the records.
bytes button2(uint16_t id, const std::vector<std::pair<uint16_t, bytes>>& conditions, uint8_t hitFlags = 0x08) {
    bytes b;
    put16(b, id);
    b.push_back(0);
    const size_t offsetAt = b.size();
    put16(b, 0);
    for (const bytes& r : {buttonRecord(0x01, 1, 1, true, {256, 256, 256, 256, 50, 0, 0, 0}), buttonRecord(0x02, 1, 2, true),
                           buttonRecord(hitFlags, 1, 3, true)})
        b.insert(b.end(), r.begin(), r.end());
    b.push_back(0);
    if (!conditions.empty()) {
        const size_t first = b.size();
        // The offset counts from its own field, not from the start of the body. Only the low byte
        // is filled in, so the records must stay under 256 bytes.
        b[offsetAt] = uint8_t(first - offsetAt);
        for (size_t i = 0; i < conditions.size(); ++i) {
            const size_t at = b.size();
            put16(b, 0);
            put16(b, conditions[i].first);
            b.insert(b.end(), conditions[i].second.begin(), conditions[i].second.end());
            if (i + 1 < conditions.size()) {
                // An entry begins with the distance to the next one, and the last keeps 0. With
                // the two action bytes 0x06 and 0 that is 2 + 2 + 2 = 6.
                b[at] = uint8_t(b.size() - at);
                b[at + 1] = uint8_t((b.size() - at) >> 8);
            }
        }
    }
    return b;
}

TEST(ButtonTags, ReadAndWrittenBack) {
    const struct {
        const char* name;
        uint16_t code;
        bytes body;
    } cases[] = {
        {"version 1 with plain action records", swf::codeDefineButton, button1(5, Actions().gotoFrame(2).op(0x06).end())},
        {"version 2 with action offset 0", swf::codeDefineButton2, button2(5, {})},
        {"version 2 with two condition entries", swf::codeDefineButton2,
         button2(5, {{8, Actions().op(0x06).end()}, {0x100, Actions().getURL("x", "_self").end()}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bytes movieBytes = MovieBuilder().tag(swf::codeDefineShape, squareShape(1)).tag(c.code, c.body).showFrame().end();
        Loaded m(movieBytes);
        ASSERT_EQ(m.result, 0);
        auto* b = m.def.find<swf::tagDefineButton>(5);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(writtenBody(*b), c.body);
        EXPECT_EQ(written(m.def), movieBytes);
        ASSERT_FALSE(b->conditionActions.empty());
        // Plain version 1 actions are held as one entry with condition 8. For version 2 the body
        // size tells the cases apart: with entries it exceeds 40 bytes and the first condition is
        // 8, and with offset 0 there is still one entry, with condition 0.
        EXPECT_EQ(b->conditionActions.front().conditions, c.code == swf::codeDefineButton ? 8 : c.body.size() > 40 ? 8 : 0);
        // Bounds are the hit-test character's.
        swf::rect r;
        b->bounds(&r);
        // The hit-test record has an x offset of 60, but the expected rectangle starts at 0: the
        // record's matrix plays no part.
        EXPECT_EQ(r, (swf::rect{0, 0, 400, 400}));
    }
}

TEST(ButtonTags, RefusalsAndAMissingHitCharacter) {
    // With 0x04 in place of 0x08 no record serves the hit test, and such a button is refused.
    Loaded noHit(MovieBuilder().tag(swf::codeDefineButton2, button2(5, {}, 0x04)).showFrame().end());
    EXPECT_EQ(noHit.result, swf::errBadData);
    bytes forNothing;
    // No button 9 exists, and a colour transform tag that names an undefined button makes the load
    // fail.
    put16(forNothing, 9);
    forNothing.insert(forNothing.end(), {0, 0});
    Loaded noButton(MovieBuilder().tag(swf::codeDefineButtonCxform, forNothing).showFrame().end());
    EXPECT_EQ(noButton.result, swf::errBadData);
    // The hit-test character is not defined: zero bounds.
    Loaded missing(MovieBuilder().tag(swf::codeDefineButton2, button2(5, {})).showFrame().end());
    ASSERT_EQ(missing.result, 0);
    // Starts with other values, so that bounds() has to overwrite them with zeros.
    swf::rect r{1, 2, 3, 4};
    missing.def.find<swf::tagDefineButton>(5)->bounds(&r);
    EXPECT_EQ(r, swf::rect{});
}

TEST(ButtonTags, ColourTransformsAndSounds) {
    // Three records: three colour transforms packed one after the other.
    const bytes cx = body([](swf::mstream& s) {
        // The tag gives the button id but no number of transforms: that comes from the button's
        // own records, so the button must be defined earlier in the movie.
        s.writeU16(5);
        s.writeCxform({128, 256, 256, 256, 0, 0, 0, 0}, false);
        s.writeCxform({256, 128, 256, 256, 0, 0, 0, 0}, false);
        s.writeCxform({256, 256, 128, 256, 0, 0, 0, 0}, false);
    });
    bytes noSounds;
    put16(noSounds, 5);
    // Four sound ids of 0, two bytes each. An id of 0 has no sound settings after it.
    noSounds.insert(noSounds.end(), 8, 0);
    bytes oneSound;
    put16(oneSound, 5);
    put16(oneSound, 0);
    put16(oneSound, 7);
    // Flag 0x04 announces a 16-bit loop count. The settings belong to sound 7 in the second entry,
    // and the four zero bytes after them are the ids of the last two.
    oneSound.insert(oneSound.end(), {0x04, 2, 0}); // loops 2
    oneSound.insert(oneSound.end(), 4, 0);
    const bytes movieBytes = MovieBuilder()
                                 .tag(swf::codeDefineShape, squareShape(1))
                                 .tag(swf::codeDefineButton, button1(5, Actions().end()))
                                 .tag(swf::codeDefineButtonCxform, cx)
                                 .tag(swf::codeDefineButtonSound, noSounds)
                                 .tag(swf::codeDefineButtonSound, oneSound)
                                 .showFrame()
                                 .end();
    Loaded m(movieBytes);
    ASSERT_EQ(m.result, 0);
    auto* b = m.def.find<swf::tagDefineButton>(5);
    // Each transform halves a different channel, so one applied to the wrong record would show.
    EXPECT_EQ(b->records[0].colour.multRed, 128);
    EXPECT_EQ(b->records[1].colour.multGreen, 128);
    EXPECT_EQ(b->records[2].colour.multBlue, 128);
    EXPECT_EQ(writtenBody(*m.first<swf::tagDefineButtonCxform>()), cx);
    EXPECT_EQ(writtenBody(*m.first<swf::tagDefineButtonSound>()), noSounds);
    EXPECT_EQ(written(m.def), movieBytes);
    auto tags = m.tags();
    // first() stops at the tag without sounds, so the other is taken by position: shape 0, button
    // 1, colour transforms 2, then the sounds at 3 and 4.
    auto* sound = dynamic_cast<swf::tagDefineButtonSound*>(tags[4]);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->entries[1].soundId, 7);
    EXPECT_EQ(sound->entries[1].info.loops, 2);
}

TEST(ButtonTags, PlacedButtonsShowTheirUpStateAndAreCounted) {
    // Frame 1 places a sprite whose first frame places button 6; frame 3
    // places button 5 at the top; frame 4 removes it.
    Played m(MovieBuilder(6, {0, 0, 11000, 8000}, 0x0C00, 4)
                 .tag(swf::codeDefineShape, squareShape(1))
                 .tag(swf::codeDefineButton2, button2(5, {}))
                 .tag(swf::codeDefineButton2, button2(6, {}))
                 .tag(swf::codeDefineSprite, sprite(7, 1, {{swf::codePlaceObject2, place2(1, 6)}, {1, {}}}))
                 .tag(swf::codePlaceObject2, place2(2, 7))
                 .showFrame()
                 .showFrame()
                 .tag(swf::codePlaceObject2, place2(1, 5))
                 .showFrame()
                 .tag(swf::codeRemoveObject2, remove2(1))
                 .showFrame()
                 .end());
    m.p->resume(0);
    // Each call comes 100 later than the one before and moves the movie on by one frame, so three
    // calls reach frame 3.
    for (uint32_t t : {100, 200, 300}) m.p->render(nullptr, t);
    // The up state only: each button's record at depth 1.
    EXPECT_EQ(listing(m.p->list()), "2:7 2.1:6 2.1.1:1 1:5 1.1:1");
    // Only the button placed directly on the main movie is counted here, while buttons() also
    // holds the one inside the sprite. That is why the count falls to 0 below with one button
    // still listed.
    EXPECT_EQ(m.p->buttonCount, 1);
    ASSERT_EQ(m.p->buttons().size(), 2u);
    // Fewer parent steps first, though placed later.
    EXPECT_EQ(m.p->buttons()[0]->characterId(), 5);
    EXPECT_EQ(m.p->buttons()[1]->characterId(), 6);
    // This pointer is used again after button 5 has been removed, when its state must read 0.
    auto* up = m.p->buttons()[0];
    EXPECT_EQ(up->state(), swf::tagDefineButton::stateUp);
    // Finds the child at depth 1 below the button's own item. The 50 is the added red that
    // button2() gives to its up record.
    EXPECT_EQ(m.p->list().at(m.p->list().find(up->placedItem(), 1)).colour->addRed, 50);
    m.p->render(nullptr, 400);
    EXPECT_EQ(m.p->frameCounter(), 4);
    EXPECT_EQ(m.p->buttonCount, 0);
    ASSERT_EQ(m.p->buttons().size(), 1u);
    EXPECT_EQ(up->state(), 0);
    // An entry is the path of depths, a colon and the character id: 2.1:6 is button 6 at depth 1
    // inside the sprite at depth 2.
    EXPECT_EQ(listing(m.p->list()), "2:7 2.1:6 2.1.1:1");
    // The main movie holds its last frame: it has a sprite.
    m.p->render(nullptr, 500);
    EXPECT_EQ(m.p->frameCounter(), 4);
}

} // namespace
