/*
 * Runs the profile layer's calls against real files: lookups with defaults, typed values, the
 * cache, edits written at once or deferred, and start-up and shut-down. The cache shapes most
 * tests. Once a file is loaded, bytes written to it directly go unseen, so a test that needs them
 * read shuts the layer down and starts it again. Failures are checked twice over, by the returned
 * code and by what is left in the caller's variable.
 */
#include "framework/tests/config/ProfileFixture.h"

#include <cstring>
#include <filesystem>
#include <string>

namespace {

using profile = ProfileFixture;

TEST_F(profile, SizeLimitIsInclusive) {
    std::string text = "[S]\rk=v\r";
    // The semicolons form one long comment line, so they bring the file to exactly profileMaxText
    // bytes without adding a key.
    fileSpec fits = write("fits.ini", text + std::string(profileMaxText - text.size(), ';'));
    fileSpec over = write("over.ini", text + std::string(profileMaxText + 1 - text.size(), ';'));
    char value[8];
    EXPECT_EQ(profileGetString(&fits, "S", "k", value, sizeof value, "d"), 0);
    EXPECT_STREQ(value, "v");
    // The default is copied out on failure as well, so the caller's buffer holds a usable string
    // whatever the code says.
    EXPECT_EQ(profileGetString(&over, "S", "k", value, sizeof value, "dflt"), profileErrTooLarge);
    EXPECT_STREQ(value, "dflt");
    EXPECT_EQ(profileIsLoadable(&over), profileNotLoadable);
}

TEST_F(profile, MissingThingsGiveTheDefault) {
    fileSpec none = spec("none.ini");
    fileSpec file = write("p.ini", "[S]\rk=v\r");
    char value[4];
    EXPECT_EQ(profileGetString(&none, "S", "k", value, sizeof value, "default"), profileErrNoFile);
    EXPECT_STREQ(value, "def");   // cut without complaint
    EXPECT_EQ(profileGetLastError(), profileErrNoFile);
    // A null default counts as an empty string, so the buffer is still terminated.
    EXPECT_EQ(profileGetString(&file, "S", "j", value, sizeof value, nullptr), profileErrNotFound);
    EXPECT_STREQ(value, "");
    EXPECT_EQ(profileGetString(&file, "T", "k", value, sizeof value, "x"), profileErrNotFound);
    EXPECT_STREQ(value, "x");
}

TEST_F(profile, LoadingAnswersTheCachedFile) {
    fileSpec file = write("p.ini", "[S]\rk=v\r");
    profileCached* first = profileLoad(&file);
    ASSERT_NE(first, nullptr);
    // Another spelling of the same path must lead to the same cache entry; two entries for one
    // file could hold different edits.
    fileSpec same(tree.path("./p.ini").c_str(), fileEncodingPOSIX);
    EXPECT_EQ(profileLoad(&same), first);
    EXPECT_EQ(profileIsLoadable(&file), 1);
    fileSpec none = spec("none.ini");
    EXPECT_EQ(profileLoad(&none), nullptr);
    EXPECT_EQ(profileGetLastError(), profileErrNoFile);
    fileSpec invalid;
    EXPECT_EQ(profileLoad(&invalid), nullptr);
    // The file layer's own error code comes through unchanged instead of being turned into a
    // profile error.
    EXPECT_EQ(profileGetLastError(), fileErrInvalidSpec);
    EXPECT_EQ(profileIsLoadable(&invalid), profileNotLoadable);
}

// The length of 9 takes in the NUL after the 8 bytes of text, which makes the file no text. The
// refused load must leave no entry behind, or the corrected file would go unseen. Its closing 0x1A
// is dropped on loading.
TEST_F(profile, NotAProfileTextIsNeverCached) {
    fileSpec bad = write("bad.ini", std::string("[S]\rk=v\r\0", 9));
    char value[8];
    EXPECT_EQ(profileGetString(&bad, "S", "k", value, sizeof value, ""), profileErrNotText);
    write("bad.ini", "[S]\rk=w\r\x1a");
    EXPECT_EQ(profileGetString(&bad, "S", "k", value, sizeof value, ""), 0);
    EXPECT_STREQ(value, "w");
}

TEST_F(profile, CacheRereadsOnlyADeletedFile) {
    fileSpec file = write("p.ini", "[S]\rk=1\r");
    char value[8];
    ASSERT_EQ(profileGetString(&file, "S", "k", value, sizeof value, ""), 0);
    write("p.ini", "[S]\rk=2\r");   // changed behind the cache's back: not seen
    ASSERT_EQ(profileGetString(&file, "S", "k", value, sizeof value, ""), 0);
    EXPECT_STREQ(value, "1");
    std::filesystem::remove(tree.path("p.ini"));
    // Deletion is noticed at the next lookup although the text was cached, and the cached value is
    // not handed out in place of the default.
    EXPECT_EQ(profileGetString(&file, "S", "k", value, sizeof value, "gone"), profileErrNoFile);
    EXPECT_STREQ(value, "gone");
}

struct BoolCase {
    const char* value;
    int32_t code;
    uint16_t out;
};

// Matching goes by how the value begins, not by a whole word: "Only" counts as on and "1000" as 1,
// while "Offline" and "0x10" are off. Blanks around a value are stripped, so " t" is read as "t",
// which is too short to match.
TEST_F(profile, BooleansCountByTheirFirstWord) {
    const BoolCase cases[] = {
        {"true", 0, 1},   {"YES please", 0, 1}, {"On", 0, 1},      {"1000", 0, 1},
        {"Only", 0, 1},   {"false", 0, 0},      {"no", 0, 0},      {"Offline", 0, 0},
        {"0x10", 0, 0},   {"maybe", profileErrBadValue, 7},        {"", profileErrBadValue, 7},
        {" t", profileErrBadValue, 7},
    };
    for (const BoolCase& c : cases) {
        fileSpec file = write("b.ini", std::string("[S]\rk=") + c.value + "\r");
        // Each case rewrites the same file, so without a restart the cache would keep answering
        // with the first one.
        profileShutdown();
        ASSERT_EQ(profileStartup(), 0);
        uint16_t out = 7;
        EXPECT_EQ(profileGetBool(&file, "S", "k", &out), c.code) << c.value;
        EXPECT_EQ(out, c.out) << c.value;
    }
    fileSpec file = write("b.ini", "[S]\rk=1\r");
    uint16_t out = 7;
    EXPECT_EQ(profileGetBool(&file, "S", "missing", &out), profileErrNotFound);
    EXPECT_EQ(out, 7);
}

// The prefix picks the base: 0x1F is 31 and 017 is 15. Digits followed by other characters count
// up to the first of those, so 12abc gives 12, but a value with no leading digits is refused. Both
// bounds are inclusive, and a refused value leaves the caller's variable alone.
TEST_F(profile, NumbersConvertInBaseZeroWithinBounds) {
    fileSpec file = write("n.ini",
                          "[N]\rhex=0x1F\roct=017\rjunk=abc\rtail=12abc\rneg=-5\rbig=70000\r"
                          "long=" + std::string(70, '9') + "\r");
    int32_t l = -1;
    EXPECT_EQ(profileGetLong(&file, "N", "hex", &l, INT32_MIN, INT32_MAX), 0);
    EXPECT_EQ(l, 31);
    EXPECT_EQ(profileGetLong(&file, "N", "oct", &l, INT32_MIN, INT32_MAX), 0);
    EXPECT_EQ(l, 15);
    EXPECT_EQ(profileGetLong(&file, "N", "tail", &l, INT32_MIN, INT32_MAX), 0);
    EXPECT_EQ(l, 12);
    l = 99;
    EXPECT_EQ(profileGetLong(&file, "N", "junk", &l, INT32_MIN, INT32_MAX), profileErrBadValue);
    EXPECT_EQ(profileGetLong(&file, "N", "neg", &l, 0, 10), profileErrBadValue);
    // Seventy digits overflow the type; the answer is an error, not a value clamped to INT32_MAX.
    EXPECT_EQ(profileGetLong(&file, "N", "long", &l, INT32_MIN, INT32_MAX), profileErrBadValue);
    EXPECT_EQ(l, 99);
    int16_t s = 3;
    EXPECT_EQ(profileGetShort(&file, "N", "big", &s, INT16_MIN, INT16_MAX), profileErrBadValue);
    EXPECT_EQ(s, 3);
    EXPECT_EQ(profileGetShort(&file, "N", "neg", &s, -10, 10), 0);
    EXPECT_EQ(s, -5);
    uint32_t u = 1;
    EXPECT_EQ(profileGetUnsigned(&file, "N", "big", &u, 0, UINT32_MAX), 0);
    EXPECT_EQ(u, 70000u);
    // A minus sign is refused for unsigned reads, where a plain C conversion would wrap -5 round
    // to a large positive number.
    EXPECT_EQ(profileGetUnsigned(&file, "N", "neg", &u, 0, UINT32_MAX), profileErrBadValue);
    uint16_t us = 1;
    EXPECT_EQ(profileGetUShort(&file, "N", "big", &us, 0, UINT16_MAX), profileErrBadValue);
    EXPECT_EQ(profileGetUShort(&file, "N", "hex", &us, 0, 31), 0);
    EXPECT_EQ(us, 31);
    EXPECT_EQ(profileGetLong(&file, "N", "none", &l, 0, 1), profileErrNotFound);
}

TEST_F(profile, WriteThroughEditsKeepTheRestOfTheFile) {
    const std::string before = "; settings\r\n[Graphics]\r\n  fPCGamma = 0 ; old\r\n\r\n[Other]\nx=1\n";
    fileSpec file = write("g.ini", before);
    // The "; old" goes with the old value, because a semicolon after a value is part of it and not
    // a comment.
    ASSERT_EQ(profileSetString(&file, "graphics", "fPCGamma", "1"), 0);
    EXPECT_EQ(read("g.ini"), "; settings\r\n[Graphics]\r\n  fPCGamma =1\r\n\r\n[Other]\nx=1\n");
    // The new line ends in its own CR and goes before the blank CRLF line, which is why the text
    // then shows CR CR LF.
    ASSERT_EQ(profileSetString(&file, "Graphics", "fEnableDisplayChange", "yes"), 0);
    EXPECT_EQ(read("g.ini"),
              "; settings\r\n[Graphics]\r\n  fPCGamma =1\r\nfEnableDisplayChange=yes\r\r\n"
              "[Other]\nx=1\n");
    // Removing a section takes everything from its header up to the next one, the blank line
    // included.
    ASSERT_EQ(profileSetString(&file, "Graphics", nullptr, nullptr), 0);
    EXPECT_EQ(read("g.ini"), "; settings\r\n[Other]\nx=1\n");
    EXPECT_EQ(profileSetString(&file, "Graphics", "k", nullptr), profileErrNotFound);
}

TEST_F(profile, WritesReplaceTheFileThroughANewOne) {
    // A hard link to the old file keeps the old bytes: the new text went to
    // a new file that was renamed over the old name.
    fileSpec file = write("p.ini", "[S]\rk=1\r");
    std::filesystem::create_hard_link(tree.path("p.ini"), tree.path("old.ini"));
    // Type and creator belong to the file and not to its text, so the replacement has to be given
    // them again; otherwise each save would lose them.
    ASSERT_EQ(file.setTypeAndCreator(0x54455854, 0x44425343), 0);
    ASSERT_EQ(profileSetString(&file, "S", "k", "2"), 0);
    EXPECT_EQ(read("p.ini"), "[S]\rk=2\r");
    EXPECT_EQ(read("old.ini"), "[S]\rk=1\r");
    uint32_t type = 0, creator = 0;
    ASSERT_EQ(file.getTypeAndCreator(&type, &creator), 0);
    EXPECT_EQ(type, 0x54455854u);
    EXPECT_EQ(creator, 0x44425343u);
    // The temporary file must not outlive the save under its own name.
    for (const auto& entry : std::filesystem::directory_iterator(tree.root()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos);
}

TEST_F(profile, DeferredEditsWaitForWriteThrough) {
    fileSpec file = write("d.ini", "[S]\rk=true\r");
    // The call answers the previous setting, here 1, since files start out written through.
    EXPECT_EQ(profileSetWriteThrough(&file, 0), 1);
    ASSERT_EQ(profileSetString(&file, "S", "k", "TRUE"), 0);   // case only: stays clean
    write("d.ini", "[S]\rk=disk\r");
    // Turning write-through on writes pending edits at once. The case-only rewrite left none, so
    // the bytes put on disk in the meantime survive.
    EXPECT_EQ(profileSetWriteThrough(&file, 1), 0);
    EXPECT_EQ(read("d.ini"), "[S]\rk=disk\r");

    EXPECT_EQ(profileSetWriteThrough(&file, 0), 1);
    ASSERT_EQ(profileSetString(&file, "S", "k", "false"), 0);
    ASSERT_EQ(profileSetString(&file, "S", "j", "2"), 0);
    EXPECT_EQ(read("d.ini"), "[S]\rk=disk\r");
    // Now there are real edits, and the whole cached text replaces the file: "disk" is
    // overwritten, and both edits arrive in a single write.
    EXPECT_EQ(profileSetWriteThrough(&file, 1), 0);
    EXPECT_EQ(read("d.ini"), "[S]\rk=false\rj=2\r");
    // A null spec stands for the default profile, and this bundle holds none.
    EXPECT_EQ(profileSetWriteThrough(nullptr, 1), profileNotLoadable);
}

TEST_F(profile, ShutdownWritesDeferredEdits) {
    fileSpec file = write("d.ini", "[S]\rk=1\r");
    profileSetWriteThrough(&file, 0);
    ASSERT_EQ(profileSetString(&file, "S", "k", "2"), 0);
    EXPECT_EQ(read("d.ini"), "[S]\rk=1\r");
    profileShutdown();
    EXPECT_EQ(read("d.ini"), "[S]\rk=2\r");
    // The version reads 0 while the layer is down, so it also tells whether the layer is started.
    EXPECT_EQ(profileGetVersion(), 0);
}

// Deferred edits that cannot reach their file at shut-down are not lost
// without a word: the failure is the layer's last error.
TEST_F(profile, ShutdownReportsDeferredEditsItCannotWrite) {
    tree.folder("gone");
    fileSpec lost = write("gone/d.ini", "[S]\rk=1\r");
    fileSpec kept = write("d.ini", "[S]\rk=1\r");
    for (fileSpec* f : {&lost, &kept}) {
        profileSetWriteThrough(f, 0);
        ASSERT_EQ(profileSetString(f, "S", "k", "2"), 0);
    }
    // With its folder gone the first file cannot be written again, while the second still can.
    std::filesystem::remove_all(tree.path("gone"));
    profileShutdown();
    EXPECT_NE(profileGetLastError(), 0);
    EXPECT_EQ(read("d.ini"), "[S]\rk=2\r");   // the others are still written
    // A new start followed by a shut-down with nothing to write clears the error, so it does not
    // linger into the next run.
    ASSERT_EQ(profileStartup(), 0);
    profileShutdown();
    EXPECT_EQ(profileGetLastError(), 0);
}

// Written through, a rewrite that only changes letter case reaches the
// file like any other: the running program shows it, so must a restart.
TEST_F(profile, WriteThroughWritesACaseOnlyRewrite) {
    fileSpec file = write("c.ini", "[S]\rk=true\r");
    char value[16];
    ASSERT_EQ(profileSetString(&file, "S", "k", "TRUE"), 0);
    ASSERT_EQ(profileGetString(&file, "S", "k", value, sizeof value, ""), 0);
    EXPECT_STREQ(value, "TRUE");
    EXPECT_EQ(read("c.ini"), "[S]\rk=TRUE\r");
    // The restart empties the cache, so the next lookup proves what is on disk and not what was
    // remembered.
    profileShutdown();
    ASSERT_EQ(profileStartup(), 0);
    ASSERT_EQ(profileGetString(&file, "S", "k", value, sizeof value, ""), 0);
    EXPECT_STREQ(value, "TRUE");
}

// Only profileWriteValue creates a file; profileSetString needs one that exists. A created file
// takes its type from the shell services and its creator from profileCreator.
TEST_F(profile, WriteValueCreatesAMissingFile) {
    fileSpec file = spec("new.ini");
    EXPECT_EQ(profileSetString(&file, "S", "k", "v"), profileErrNoFile);
    // Removing from a file that does not exist has nothing to do.
    EXPECT_EQ(profileWriteValue(&file, "S", "k", nullptr), 0);
    EXPECT_EQ(profileWriteValue(&file, "S", nullptr, nullptr), 0);
    EXPECT_NE(file.exists(), 0);
    ASSERT_EQ(profileWriteValue(&file, "S", "k", "v"), 0);
    EXPECT_EQ(read("new.ini"), "[S]\rk=v\r");
    uint32_t type = 0, creator = 0;
    ASSERT_EQ(file.getTypeAndCreator(&type, &creator), 0);
    EXPECT_EQ(type, shell.projectType);
    EXPECT_EQ(creator, profileCreator);
    EXPECT_EQ(profileWriteValue(&file, "T", nullptr, nullptr), 0);   // missing section
    // Removing a missing section counts as done, but a missing key in an existing file is still
    // reported.
    EXPECT_EQ(profileWriteValue(&file, "S", "j", nullptr), profileErrNotFound);
}

// With both names present in the bundle's resources, QUORVL.MAC wins over QUORVL.INI. The two
// files hold opposite flags, so the value read tells which one was used. The layer is restarted
// around each change to make it look again.
TEST_F(profile, DefaultProfilePrefersTheMacName) {
    profileShutdown();
    write("Test.app/Contents/Resources/QUORVL.INI", "[Resource]\rfShareReadOnly=0\r");
    ASSERT_EQ(profileStartup(), 0);
    uint16_t flag = 9;
    EXPECT_EQ(profileGetBool(nullptr, "Resource", "fShareReadOnly", &flag), 0);
    EXPECT_EQ(flag, 0);
    profileShutdown();
    write("Test.app/Contents/Resources/QUORVL.MAC", "[Resource]\rfShareReadOnly=1\r");
    ASSERT_EQ(profileStartup(), 0);
    EXPECT_EQ(profileGetBool(nullptr, "Resource", "fShareReadOnly", &flag), 0);
    EXPECT_EQ(flag, 1);
    // The default profile is never created.
    profileShutdown();
    std::filesystem::remove(tree.path("Test.app/Contents/Resources/QUORVL.MAC"));
    std::filesystem::remove(tree.path("Test.app/Contents/Resources/QUORVL.INI"));
    ASSERT_EQ(profileStartup(), 0);
    EXPECT_EQ(profileWriteValue(nullptr, "S", "k", "v"), profileErrNoFile);
}

// Takes the lower layers away and brings them back one by one. Start-up is refused first without
// the toolbox, then without the file layer, and a refusal leaves the version at 0 and does not
// spoil a later attempt.
TEST_F(profile, StartupNeedsTheLayersBelow) {
    profileShutdown();
    wkxResetToolboxForTesting();
    EXPECT_EQ(profileStartup(), profileErrNotReady);
    EXPECT_EQ(profileGetVersion(), 0);
    ASSERT_EQ(wkxInitToolbox(), 0);
    fileGlobals().startCount = 0;
    EXPECT_EQ(profileStartup(), profileErrNotReady);
    ASSERT_EQ(fileStartup(), 0);
    EXPECT_EQ(profileStartup(), 0);
    EXPECT_EQ(profileGetVersion(), profileLayerVersion);
    // Starting a layer that is already up succeeds too.
    EXPECT_EQ(profileStartup(), 0);
}

} // namespace
