// The project file: the classic text built for three clips and read back,
// new clips appended to an existing project, the HD property list, version
// and standard checks, the keyword formats and the progress texts.

#include "frameworks/clipsend/iMovieProject.h"

#include "frameworks/clipsend/tests/ClipsendTestSupport.h"
#include "platform/core/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using clipsend_test::FakeTrack;
using clipsend_test::statusOf;

// The two defaults give a clip that has no standard of its own and takes the project's. Passing a
// standard together with `readOnly` true gives one that fixes its standard, as a DV file on disk
// does.
std::shared_ptr<FakeTrack> clip(const std::string& file, unsigned frames, int standard = 0,
                                bool readOnly = false) {
    return std::make_shared<FakeTrack>(file, frames, standard, readOnly);
}

const char* const kHeader = "# Daubery video project\r"
                            "# Made with Daubery 1.0 \xC2\xA9 the makers\r"
                            "\r\r"
                            "ExternalVersion: 1.0\r"
                            "Version: 1.0\r"
                            "\r\r"
                            "VideoStandard: NTSC\r"
                            "Selection: 0 0\r"
                            "PlayHead: 0\r"
                            "AudioMute: 0 0\r"
                            "\r";

// Expected text of one clip entry, closed by an empty line. The shelf is three places wide and
// `index` counts along the rows: index 7 gives column 7 % 3 = 1 and row 7 / 3 = 2, written "1 2".
// The frame count stands twice, around a 0, so 150 frames read "150 0 150".
std::string shelf(const std::string& name, const std::string& file, unsigned frames, unsigned index) {
    return "ClipName: " + name + "\rClipFile: " + file + "\rClipFrames: " + std::to_string(frames) +
           " 0 " + std::to_string(frames) + "\rShelfPlace: " + std::to_string(index % 3) + " " +
           std::to_string(index / 3) + "\r\r";
}

class ProjectFile : public ::testing::Test {
  protected:
    void SetUp() override {
        // The application's information string gives the creator line ("?"
        // is dropped from it).
        plat::Bundle::setMainForTesting(clipsend_test::makeBundle(
            folder / "Daubery.app", {{"InfoPlist", {{"CFBundleGetInfoString", "Daubery 1.0? \xC2\xA9 the makers"}}}}));
    }
    // The main bundle is shared by the whole process. It is put back before the fixture, and with
    // it the folder the bundle lies in, is destroyed, so a later test does not inherit it.
    void TearDown() override { plat::Bundle::setMainForTesting({}); }

    std::string path(const std::string& name) const { return (folder / name).string(); }
    // Binary mode keeps the carriage returns as they are. The stream is a temporary that closes at
    // the end of the statement, so the bytes are on disk before the next line opens the file.
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }

    // A new NTSC project of three clips, its text built.
    std::unique_ptr<iMovieProject> threeClips(bool hd) {
        // No test writes "none.project", and each test has a folder of its own, so this path
        // always leads to a project without a file behind it.
        auto project = iMovieProject::projectWithProjectFilePath(path("none.project"));
        project->setVideoStandardID(iMovieExportVideoStandardNTSC);
        project->setUseIMovieHDFormat(hd);
        project->addTrack(clip("Sunny Day.dv", 150));
        project->addTrack(clip("Ball.dv", 10));
        project->addTrack(clip(std::string(29, 'n') + ".dv", 25)); // 32 characters: the default name
        // Builds the text from the clips added so far. It has to follow the last addTrack() and
        // both settings, because callers compare or write the text straight away.
        project->flush();
        return project;
    }

    plat::testing::TempFolder folder;
};

TEST_F(ProjectFile, AClassicTextForThreeClipsIsWrittenAndReadBack) {
    auto project = threeClips(false);
    // The name and the file differ on purpose: a space in a file name is written as a colon in the
    // classic text, while the clip name keeps it. The third clip's overlong file name has become
    // "Clip.dv", and its clip name follows as "Clip".
    const std::string golden = std::string(kHeader) + shelf("Sunny Day", "Sunny:Day.dv", 150, 0) +
                               shelf("Ball", "Ball.dv", 10, 1) + shelf("Clip", "Clip.dv", 25, 2);
    EXPECT_EQ(project->projectFile(), golden);

    ASSERT_TRUE(project->writeToFile(path("classic.project")));
    auto parser = iMovieProjectFileParser::parserWithContentsOfFile(path("classic.project"));
    EXPECT_EQ(parser->projectFile(), golden);
    EXPECT_TRUE(parser->containsProjectHeader());
    EXPECT_EQ(parser->videoStandardID(), iMovieExportVideoStandardNTSC);
    // Indexes 0 to 2 all divide by three to row 0, so the largest row is 0 although the file holds
    // clips.
    EXPECT_EQ(parser->maxYShelf(), 0u);
}

TEST_F(ProjectFile, NewClipsAreAppendedAfterTheLargestShelfRow) {
    // Seven clips fill rows 0 to 2; the next ones start row 3.
    auto seven = iMovieProject::projectWithProjectFilePath(path("none.project"));
    seven->setVideoStandardID(iMovieExportVideoStandardPAL);
    for (int i = 0; i < 7; ++i) seven->addTrack(clip("c" + std::to_string(i) + ".dv", 5));
    seven->flush();
    ASSERT_TRUE(seven->writeToFile(path("seven.project")));

    auto project = iMovieProject::projectWithProjectFilePath(path("seven.project"));
    // The standard was read from the file's VideoStandard line, which fixes it for the project. A
    // project without a file leaves it open, even after setVideoStandardID().
    EXPECT_TRUE(project->videoStandardIsReadOnly());
    EXPECT_EQ(project->videoStandardID(), iMovieExportVideoStandardPAL);
    for (const char* name : {"x.dv", "y.dv", "z.dv"}) project->addTrack(clip(name, 8));
    project->flush();
    // The old text has to come back unchanged, with no second header, and the new entries follow
    // it. Index 6 was the last one used, in row 2; the new clips do not fill the two free places
    // beside it but begin at index (2 + 1) * 3 = 9, the first place of row 3.
    EXPECT_EQ(project->projectFile(), seven->projectFile() + shelf("x", "x.dv", 8, 9) +
                                          shelf("y", "y.dv", 8, 10) + shelf("z", "z.dv", 8, 11));

    // Clips that all sit on row 0 count as no row: the new ones start at 0.
    ASSERT_TRUE(threeClips(false)->writeToFile(path("three.project")));
    auto onRowZero = iMovieProject::projectWithProjectFilePath(path("three.project"));
    onRowZero->addTrack(clip("more.dv", 3));
    onRowZero->flush();
    const std::string text = onRowZero->projectFile();
    // Only the tail is compared, since the three earlier entries come first. If the text were
    // shorter than the entry, the unsigned subtraction would wrap and substr() would throw
    // std::out_of_range, which fails the test too.
    EXPECT_EQ(text.substr(text.size() - shelf("more", "more.dv", 3, 0).size()), shelf("more", "more.dv", 3, 0));
}

// A missing file is not an error: it gives an empty text and standard 0, meaning none chosen yet.
// This is the starting state the other tests build on when they open "none.project".
TEST_F(ProjectFile, NoProjectFileGivesAnEmptyProjectOfNoStandard) {
    auto project = iMovieProject::projectWithProjectFilePath(path("none.project"));
    EXPECT_EQ(project->projectFile(), "");
    EXPECT_EQ(project->videoStandardID(), 0);
    EXPECT_FALSE(project->videoStandardIsReadOnly());
}

TEST_F(ProjectFile, TheHDFormIsAPropertyListOfTheClips) {
    auto project = threeClips(true);
    const std::string& text = project->projectFile();
    // The text is parsed and compared as values, so key order and white space in the written list
    // do not matter. The span only views the project's string, which must stay unchanged until the
    // parse is done.
    auto read = plat::readPropertyList(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    ASSERT_TRUE(read.value);

    using plat::Value;
    // Expected dictionary of one clip. Shelf places follow the same three-column rule as the
    // classic text, and the index also serves as `uniqueID`. Unlike the classic form, the file
    // name keeps its space.
    auto clipOf = [](const char* name, const std::string& file, int64_t frames, int64_t i) {
        return Value::dictionary({{"class", Value::string("video")},
                                  {"file", Value::string(file)},
                                  {"in", Value::integer(0)},
                                  {"mediaHandlePost", Value::integer(0)},
                                  {"name", Value::string(name)},
                                  {"out", Value::integer(frames)},
                                  {"shelfX", Value::integer(i % 3)},
                                  {"shelfY", Value::integer(i / 3)},
                                  {"thumb", Value::integer(0)},
                                  {"track", Value::integer(0)},
                                  {"type", Value::integer(1)},
                                  {"uniqueID", Value::integer(i)},
                                  {"version", Value::integer(4)}});
    };
    // The HD form words the standard as "NTSC DV", where the classic header says "NTSC". The clips
    // sit under `videoClips`; the audio and trash arrays must be present even though they are
    // empty.
    auto golden = Value::dictionary(
        {{"audioClips", Value::array()},
         {"audioTrashClips", Value::array()},
         {"lastClipUniqueID", Value::integer(1)},
         {"playheadPosition", Value::integer(0)},
         {"relativePlayHeadPosition", Value::real(0.5)},
         {"selectionEndFrame", Value::integer(-1)},
         {"selectionStartFrame", Value::integer(-1)},
         {"selectionType", Value::integer(0)},
         {"timelineZoom", Value::real(1.0)},
         {"version", Value::string("4.0")},
         {"videoStandard", Value::string("NTSC DV")},
         {"videoTrashClips", Value::array()},
         {"writingApplicationName", Value::string("iMovie")},
         {"writingApplicationVersion", Value::string("6.0")},
         {"videoClips", Value::array({clipOf("Sunny Day", "Sunny Day.dv", 150, 0), clipOf("Ball", "Ball.dv", 10, 1),
                                      clipOf("Clip", "Clip.dv", 25, 2)})}});
    EXPECT_TRUE(plat::valuesEqual(read.value, golden));

    // An HD project at the destination has no version fields to read.
    ASSERT_TRUE(project->writeToFile(path("hd.project")));
    EXPECT_EQ(statusOf([&] { iMovieProject::projectWithProjectFilePath(path("hd.project")); }),
              iMovieExportErrProjectVersion);
}

TEST_F(ProjectFile, ExistingFilesAreCheckedForVersionAndStandard) {
    struct Case {
        const char* what;
        std::string text;
        OSStatus status;
        int standard;
    };
    // Both version fields are checked, each against an upper limit that is itself allowed: 1.0
    // passes and 0.5 passes, but an external version of 1.1 or a version of 2 is refused. An empty
    // file counts as a new project, while text without version fields does not. A missing standard
    // line leaves the standard at 0; an unknown one has its own error.
    const Case cases[] = {
        {"empty", "", noErr, 0},
        {"supported", "ExternalVersion: 1.0\rVersion: 0.5\rVideoStandard: PAL\r", noErr, 2},
        {"no standard line", "ExternalVersion: 1.0\rVersion: 1.0\r", noErr, 0},
        {"external version too new", "ExternalVersion: 1.1\rVersion: 1.0\rVideoStandard: PAL\r",
         iMovieExportErrProjectVersion, 0},
        {"version too new", "ExternalVersion: 1.0\rVersion: 2\rVideoStandard: PAL\r", iMovieExportErrProjectVersion, 0},
        {"no version fields", "Some words of a letter\r", iMovieExportErrProjectVersion, 0},
        {"version without a number", "ExternalVersion: 1.0\rVersion: new\r", iMovieExportErrProjectVersion, 0},
        {"unknown standard", "ExternalVersion: 1.0\rVersion: 1.0\rVideoStandard: SECAM\r",
         iMovieExportErrVideoStandard, 0},
    };
    for (const Case& k : cases) {
        // Each round reuses the same path. Opening the stream truncates the file, so nothing of a
        // longer text from the round before remains behind a shorter one.
        write("case.project", k.text);
        // Declared anew in each round and assigned only if the factory returns, so after a refusal
        // it is still null.
        std::unique_ptr<iMovieProject> project;
        EXPECT_EQ(statusOf([&] { project = iMovieProject::projectWithProjectFilePath(path("case.project")); }),
                  k.status)
            << k.what;
        // The expected standard is looked at only for files that open; the 0 in the refused rows
        // is a filler.
        if (project) {
            EXPECT_EQ(project->videoStandardID(), k.standard) << k.what;
        }
    }
}

TEST_F(ProjectFile, StandardsOfClipsAndProjectAreReconciled) {
    // A project without a file takes the standard of a clip that fixes one,
    // and passes it on to the clips already added.
    auto open = iMovieProject::projectWithProjectFilePath(path("none.project"));
    open->setVideoStandardID(iMovieExportVideoStandardNTSC);
    // The test keeps its own pointer to this clip to watch its standard change after the project
    // has taken it.
    auto converted = clip("movie.dv", 0);
    open->addTrack(converted);
    EXPECT_EQ(converted->videoStandardID(), iMovieExportVideoStandardNTSC);
    // A standard set by hand is only a preference: a clip that cannot change its own overrides it,
    // here from NTSC to PAL. The project has to hand the new standard on to `converted`, or its
    // clips would disagree.
    open->addTrack(clip("pal.dv", 10, iMovieExportVideoStandardPAL, true));
    EXPECT_EQ(open->videoStandardID(), iMovieExportVideoStandardPAL);
    EXPECT_EQ(converted->videoStandardID(), iMovieExportVideoStandardPAL);

    // A project file that fixes NTSC refuses a PAL clip and another standard.
    write("ntsc.project", "ExternalVersion: 1.0\rVersion: 1.0\rVideoStandard: NTSC\r");
    auto fixed = iMovieProject::projectWithProjectFilePath(path("ntsc.project"));
    EXPECT_EQ(statusOf([&] { fixed->addTrack(clip("pal.dv", 10, iMovieExportVideoStandardPAL, true)); }),
              iMovieExportErrVideoStandard);
    // The check comes before the clip is stored, so a refused clip leaves no trace in the project.
    EXPECT_EQ(fixed->tracksCount(), 0u);
    EXPECT_EQ(statusOf([&] { fixed->setVideoStandardID(iMovieExportVideoStandardPAL); }),
              iMovieExportErrVideoStandard);
    // Setting the standard that is already fixed is allowed; only a change is refused.
    EXPECT_EQ(statusOf([&] { fixed->setVideoStandardID(iMovieExportVideoStandardNTSC); }), noErr);
}

TEST_F(ProjectFile, TextsAreWrittenIn8BitsWhenTheyFitElseUtf16) {
    struct Case {
        std::string text;
        std::string bytes;
    };
    // The first text fits Mac OS Roman, so the two UTF-8 bytes of the accented letter shrink to
    // one. The second does not, so the whole text becomes UTF-16 with the high byte first: U+732B
    // is written as 73 2B after the mark FE FF.
    const Case cases[] = {
        {"Caf\xC3\xA9\r", "Caf\x8E\r"},                      // é in Mac OS Roman
        {"\xE7\x8C\xAB", std::string("\xFE\xFF\x73\x2B", 4)}, // a CJK character: UTF-16 with a mark
    };
    for (const Case& k : cases) {
        EXPECT_EQ(iMovieProjectText::encode(k.text), k.bytes);
        // decode() is given nothing but the bytes, so the leading mark is what tells UTF-16 from
        // the 8-bit form.
        EXPECT_EQ(iMovieProjectText::decode(k.bytes), k.text);
    }
    ASSERT_TRUE(iMovieProjectText::writeFile(path("cat.project"), "\xE7\x8C\xAB"));
    EXPECT_EQ(iMovieProjectText::readFile(path("cat.project")), "\xE7\x8C\xAB");
    // The folder is not created on the way; a path that cannot be opened answers false.
    EXPECT_FALSE(iMovieProjectText::writeFile(path("missing/cat.project"), "x"));
}

TEST_F(ProjectFile, AnEmptyKeywordTableGivesTheKeysThemselves) {
    // A bundle that has the table, but with no entries in it. Every lookup misses, so the builder
    // has to work with the keys themselves.
    auto empty = std::make_shared<iMovieKeywordTranslator>(
        plat::Bundle::atPath(clipsend_test::makeBundle(folder / "Empty.framework", {{"iMovieProject", {}}})),
        "iMovieProject");
    auto builder = iMovieProjectFileBuilder::fileBuilder(empty);
    auto header = builder->iMovieHDProjectHeaderForVideoStandard(builder->iMovieHDVideoStandardForID(2));
    // The header comes without the clip array; whoever builds the project adds it under this key.
    // It is added here so that the list below shows all fifteen keys of a complete project.
    header->set(builder->iMovieHDVideoTrackKey(), plat::Value::array());
    std::vector<std::string> keys;
    for (const auto& [key, value] : *header->asDictionary()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"audioClips", "audioTrashClips", "lastClipUniqueID", "playheadPosition",
                                              "relativePlayHeadPosition", "selectionEndFrame", "selectionStartFrame",
                                              "selectionType", "timelineZoom", "version", "videoClips",
                                              "videoStandard", "videoTrashClips", "writingApplicationName",
                                              "writingApplicationVersion"}));
    // Standard 2 is PAL. With no entry to translate it, the lookup key itself ends up as the
    // value.
    EXPECT_EQ(header->get("videoStandard")->asUTF8(), "iMovieHD_VideoStandardPAL");
    auto clipKeys = builder->iMoviewHDShelfForClipName("a", "a.dv", 0, 5, 4);
    // The same thirteen keys that `clipOf` lists above. The last argument, 4, is the clip's index,
    // which puts it in row 4 / 3 = 1.
    EXPECT_EQ(clipKeys->count(), 13u);
    EXPECT_EQ(clipKeys->get("shelfY")->asInteger(), 1);
}

TEST_F(ProjectFile, KeywordFormatsMustHoldTheirPlaceholders) {
    struct Case {
        const char* format;
        std::vector<KeywordArgument> arguments;
        std::optional<std::string> filled;
    };
    // A format is filled only if its placeholders match the arguments in number and kind. A
    // placeholder too many, an argument left over, a text where a number is due, an unknown letter
    // and a lone percent sign at the end all give no result. A doubled percent sign stands for
    // itself and uses up no argument.
    const Case cases[] = {
        {"ClipName: %@", {std::string("Ball")}, "ClipName: Ball"},
        {"%u %d %i", {int64_t(1), int64_t(-2), int64_t(3)}, "1 -2 3"},
        {"100%% %@", {std::string("done")}, "100% done"},
        {"ClipName: %@ %@", {std::string("Ball")}, std::nullopt},
        {"ClipName", {std::string("Ball")}, std::nullopt},
        {"Frames: %u", {std::string("ten")}, std::nullopt},
        {"Name: %s", {std::string("Ball")}, std::nullopt},
        {"Name: %", {}, std::nullopt},
    };
    for (const Case& k : cases) EXPECT_EQ(formatChecked(k.format, k.arguments), k.filled) << k.format;

    // A table value with the wrong placeholders falls back to the key.
    auto odd = std::make_shared<iMovieKeywordTranslator>(
        plat::Bundle::atPath(clipsend_test::makeBundle(
            folder / "Odd.framework", {{"iMovieProject", {{"ShelfNameFmt", "Name %u"}, {"ShelfFileFmt", "File %@"}}}})),
        "iMovieProject");
    auto builder = iMovieProjectFileBuilder::fileBuilder(odd);
    const std::string entry = builder->shelfForClipName("Ball", "Ball.dv", 1, 0, 1, 0);
    // Cuts out the first two lines: the inner find() gives the end of the first line, and the
    // outer one searches on from the character after it.
    EXPECT_EQ(entry.substr(0, entry.find('\r', entry.find('\r') + 1)), "ShelfNameFmt\rFile Ball.dv");
}

TEST_F(ProjectFile, ProgressTextsComeFromTheFrameworkTable) {
    struct Case {
        int process;
        int notification;
        std::optional<std::string> text;
    };
    // The notification can outweigh the process: preparing has its own text at the beginning but
    // gives "Stopping..." while canceling. The name appears only where the text has room for it,
    // and a process number without a text gives no value, not an empty string.
    const Case cases[] = {
        {iMovieExportProcessPreparing, iMovieExportNotificationBegin, "Getting the disc ready"},
        {iMovieExportProcessTrack, iMovieExportNotificationProgress, "Making the clip Ball"},
        {iMovieExportProcessProjectFile, iMovieExportNotificationEnd, "Making the project Ball"},
        {iMovieExportProcessMoving, iMovieExportNotificationBegin, "Putting Ball in its place"},
        {iMovieExportProcessPreparing, iMovieExportNotificationCanceling, "Stopping..."},
        {7, iMovieExportNotificationBegin, std::nullopt},
    };
    for (const Case& k : cases)
        EXPECT_EQ(iMovieProcessStringManager::humanReadableDescriptionForProcess(k.process, "Ball", k.notification),
                  k.text)
            << k.process << "/" << k.notification;
}

} // namespace
