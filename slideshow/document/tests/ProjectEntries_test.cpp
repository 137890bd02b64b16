// The value codecs of the project file's entries, and the colour table.

#include "slideshow/document/ProjectEntries.h"

#include <gtest/gtest.h>

namespace Pictorion {
namespace {

TEST(PageEntries, TheNumbersAfterThePathReadAsTheyWereMeant) {
    // Each row gives an entry's text and what it should yield. Besides the fields named in the
    // rows, field 4 is the advance flag, field 6 or 10 the sound, and field 7 the extra value.
    struct Case {
        const char* value;
        const char* path;
        uint16_t flagA, flagB;
        int16_t effect, sound;
        float interval;
        uint8_t advance;
        uint16_t extra;
    } cases[] = {
        // No comma: all path, the default settings.
        {"/p/a.dbx", "/p/a.dbx", 1, 1, 4, 4, 7.0f, 0, 0},
        // Only the first two numbers: interval 0, effect 0, sound 0.
        {"a.dbx,0,1", "a.dbx", 0, 1, 0, 0, 0.0f, 0, 0},
        // Field 9 is 0: field 5 is the effect.
        {"a.dbx,1,1,7,0,7,3,0,7.0,0,0", "a.dbx", 1, 1, 7, 3, 7.0f, 0, 0},
        // Field 8 is 0.0: field 3 is the interval.
        {"a.dbx,1,1,5,2,4,4,9,0.0,12,13", "a.dbx", 1, 1, 12, 13, 5.0f, 2, 9},
        // The path ends at the first comma.
        {"me, mum.dbx,1,1,7,0,4,4,0,7.0,4,4", "me", 1, 1, 0, 0, 0.0f, 0, 0},
    };
    // In the last row the text after the first comma is " mum.dbx", which is no number. Both flags
    // stay 1 while the rest come out as 0, not as the defaults 4 and 7.0 that an entry without a
    // comma gets.
    for (const Case& c : cases) {
        std::string path;
        SlideSettings s;
        ParsePageEntry(c.value, &path, &s);
        EXPECT_EQ(path, c.path) << c.value;
        EXPECT_EQ(s.flagA, c.flagA) << c.value;
        EXPECT_EQ(s.flagB, c.flagB) << c.value;
        EXPECT_EQ(s.transitionEffect, c.effect) << c.value;
        EXPECT_EQ(s.transitionSound, c.sound) << c.value;
        EXPECT_FLOAT_EQ(s.interval, c.interval) << c.value;
        EXPECT_EQ(s.advanceFlag, c.advance) << c.value;
        EXPECT_EQ(s.extraValue, c.extra) << c.value;
    }
}

TEST(PageEntries, SettingsAreWrittenInBothTheOlderAndTheNewerFields) {
    struct Case {
        float interval;
        int16_t effect;
        const char* written;
    } cases[] = {
        {2.5f, 30, "1,1,2,0,4,4,0,2.5,30,4"},  // effect 30: 4 in field 5
        {0.4f, 7, "1,1,1,0,7,4,0,0.4,7,4"},    // under a second: field 3 is 1
        {-3.0f, 4, "1,1,1,0,4,4,0,-3.0,4,4"},  // clamped at 0 in field 3
        {12.0f, 0, "1,1,12,0,0,4,0,12.0,0,4"},
    };
    for (const Case& c : cases) {
        SlideSettings s;
        s.interval = c.interval;
        s.transitionEffect = c.effect;
        // Field 3 holds whole seconds and never less than 1 in these rows, so 0.4 gives 1 there;
        // the exact value stands in field 8. Effect 30 goes into field 9, with 4 in field 5 for
        // it.
        EXPECT_EQ(FormatSlideSettings(s), c.written);
        if (c.interval >= 0) {
            // Reading prefers the newer fields when they are not 0. Interval 0.4 therefore comes
            // from field 8 and not from the 1 in field 3, and effect 0 falls back to field 5,
            // which is 0 too.
            const SlideSettings back = ParseSlideSettings(c.written);
            EXPECT_FLOAT_EQ(back.interval, c.interval);
            EXPECT_EQ(back.transitionEffect, c.effect);
        }
    }
}

TEST(PageEntries, APathWithACommaOrALineEndSurvivesTheRoundTrip) {
    const char* paths[] = {"me, mum.dbx", "a\rb.dbx", "line\nbreak.dbx", "50%, done.dbx",
                           "/plain/50%.dbx", "/plain/a b.dbx"};
    for (const char* p : paths) {
        SlideSettings s;
        s.transitionEffect = 9;
        const std::string value = EscapePagePath(p) + "," + FormatSlideSettings(s);
        // Entries are single lines, so a raw line end in a name would cut the entry short. The
        // escaped value must hold neither kind.
        EXPECT_EQ(value.find_first_of("\r\n"), std::string::npos) << p;
        std::string path;
        SlideSettings back;
        ParsePageEntry(value, &path, &back);
        EXPECT_EQ(path, p);
        // The effect sits behind the path. If a comma of the name were taken as the end of the
        // path, the numbers would shift and 9 would not come back.
        EXPECT_EQ(back.transitionEffect, 9) << p;
    }
    // Paths without those are written as they are.
    EXPECT_EQ(EscapePagePath("/plain/50%.dbx"), "/plain/50%.dbx");
    EXPECT_EQ(EscapePagePath("me, mum.dbx"), "me%2C mum.dbx");
}

TEST(SoundEntries, TheSoundPathIsEscapedAndItsRangeKept) {
    struct Case {
        const char* path;
        const char* escaped;
    } cases[] = {{"/m/a song, b.aif", "/m/a song%2C b.aif"},
                 {"/m/50%.wav", "/m/50%25.wav"},
                 {"/m/\xC3\xA9t\xC3\xA9.wav", "/m/%C3%A9t%C3%A9.wav"}};
    // Sound paths are escaped more strictly than page paths: a percent sign becomes %25 even
    // without a comma, and each byte of a UTF-8 letter is escaped, so C3 A9 is written as %C3%A9.
    // Spaces and slashes stay.
    for (const Case& c : cases) {
        std::string escaped;
        ASSERT_TRUE(EscapeSoundPath(c.path, &escaped));
        EXPECT_EQ(escaped, c.escaped);
        BackgroundSoundSettings s{0.25f, 0.75f, 0, 0.5f};
        std::string path;
        BackgroundSoundSettings back;
        EXPECT_EQ(ParseBackgroundSoundEntry(escaped + "," + s.Format(), &path, &back), 0);
        EXPECT_EQ(path, c.path);
        EXPECT_FLOAT_EQ(back.start, 0.25f);
        EXPECT_FLOAT_EQ(back.stop, 0.75f);
        EXPECT_EQ(back.looped, 0);
        EXPECT_FLOAT_EQ(back.fadeOutStart, 0.5f);
    }
    std::string path = "x";
    BackgroundSoundSettings back;
    // Not all four numbers: the defaults.
    EXPECT_EQ(ParseBackgroundSoundEntry("/a.wav,0.5,0.6", &path, &back), 0);
    EXPECT_FLOAT_EQ(back.stop, 1.0f);
    // An entry without a path is no error: the result is 0 and the path is emptied, overwriting
    // the "/a.wav" left by the call before.
    EXPECT_EQ(ParseBackgroundSoundEntry(",0.5,0.6,1,0.7", &path, &back), 0);
    EXPECT_TRUE(path.empty());
    // "%4." is not a percent sign with two hex digits, so the entry fails with 1.
    EXPECT_EQ(ParseBackgroundSoundEntry("/broken%4.wav,0,1,1,1", &path, &back), 1);
    // The last argument limits the length of the path. "/long.wav" has nine characters against a
    // limit of 4 and is refused, not shortened.
    EXPECT_EQ(ParseBackgroundSoundEntry("/long.wav", &path, &back, 4), 1);
    EXPECT_FALSE(EscapeSoundPath("", &path));
}

TEST(BackgroundColors, NumbersPastTheTableAreBlack) {
    EXPECT_STREQ(BackgroundColorOf(0).name, "White");
    EXPECT_EQ(BackgroundColorOf(8).red, 0xFF);
    EXPECT_EQ(BackgroundColorOf(15).red, 0xAD);
    EXPECT_STREQ(BackgroundColorOf(20).name, "Blue5");
    // 21 is the first number answered with Black after Blue5 at 20. Negative numbers must not
    // index the table, and 65535 is what -1 becomes in an unsigned 16-bit value.
    for (int32_t n : {21, 22, 1000, -1, 65535})
        EXPECT_STREQ(BackgroundColorOf(n).name, "Black") << n;
}

} // namespace
} // namespace Pictorion
