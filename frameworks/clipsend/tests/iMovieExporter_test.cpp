// Project bundles written through the framework's exported functions: a
// still page and a moving page made into DV clips, the project file and
// the MLT project beside it; the write modes, hidden builds, progress and
// the refusals of the function interface.

#include "frameworks/clipsend/ClipsendExports.h"
#include "frameworks/clipsend/iMovieExporter.h"
#include "frameworks/clipsend/tests/ClipsendTestSupport.h"
#include "platform/core/tests/TempFolder.h"
#include "platform/movie/Movie.h"
#include "platform/movie/tests/SoundMatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using clipsend_test::tone;

// Reads in binary so that the bytes come back unchanged. A file that can't be opened gives an
// empty string rather than an error, so a missing file shows up as a failed search in the checks
// that follow.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One call of the observer, without its two text arguments and its state pointer.
struct Report {
    int process, notification;
    double progress;
};

// Records every report; answers the state query and cancels on demand.
struct ObserverLog {
    // Kept in order of arrival; tests rely on this when they look at the last report or count how
    // many came.
    std::vector<Report> reports;
    // Written back only for a state query that brings a pointer to write to.
    int stateAnswer = 0;
    // The process whose progress report is answered with a cancel. Tests that want a full run
    // leave it at -1.
    int cancelAtProcess = -1;
    int releases = 0;
    // Static because the table holds plain function pointers; the log travels through info
    // instead. The result true asks for a cancel and is given only for a progress report of the
    // chosen process, so the begin, end and final reports of that process are still recorded
    // without asking again.
    static bool record(void* info, int process, const char*, const char*, int notification, double progress,
                       int* state) {
        auto* log = static_cast<ObserverLog*>(info);
        log->reports.push_back({process, notification, progress});
        if (state && notification == iMovieExportNotificationQueryState) *state = log->stateAnswer;
        return process == log->cancelAtProcess && notification == iMovieExportNotificationProgress;
    }
    static void release(void* info) { ++static_cast<ObserverLog*>(info)->releases; }
    // The table carries the address of this log, not a copy, so the reports land in the very
    // object the test looks at afterwards.
    iMovieExporterProgressObserver table() {
        iMovieExporterProgressObserver t;
        t.info = this;
        t.release = &ObserverLog::release;
        t.shouldCancelProcess = &ObserverLog::record;
        return t;
    }
    // Leaves out end reports, so the closing 1.0 of a process that is sent as an end is not in the
    // list; tests look for that one separately.
    std::vector<double> progressOf(int process) const {
        std::vector<double> out;
        for (auto& r : reports)
            if (r.process == process && r.notification == iMovieExportNotificationProgress) out.push_back(r.progress);
        return out;
    }
    // Counts over all processes, each comparison adding 0 or 1. Tests expect exactly one, whether
    // the export worked or was refused.
    int finals() const {
        int n = 0;
        for (auto& r : reports) n += r.notification == iMovieExportNotificationFinished;
        return n;
    }
};

// An exporter reference that is given back at the end.
struct Exporter {
    // Disposing in the destructor covers the early returns of the helpers and of a failed ASSERT.
    // An Exporter is not meant to be copied, since both copies would dispose of the same
    // reference.
    iMovieExporterRef ref = iMovieExporterNew();
    ~Exporter() { iMovieExporterDispose(ref); }
};

class ExporterTest : public ::testing::Test {
  protected:
    // A movie of one picture of each colour at `fps`, with a tone when asked.
    std::string movie(const std::string& name, const std::vector<plat::RGB>& colors, int fps, bool sound) {
        // The length of the movie is the number of colours divided by fps: five colours at 1 fps
        // last 5 s, four at 2 fps last 2 s. The frame counts expected of the clips follow from
        // this.
        return clipsend_test::writeMovieFile(folder / name, colors, fps, sound);
    }

    // The exported calls in the program's order: destination, clips, flush
    // (not atomically, unique, free space checked).
    OSStatus send(const fs::path& bundle, int* standard, int mode, bool hd,
                  const std::vector<std::pair<std::string, std::string>>& clips, ObserverLog* log = nullptr,
                  const iMovieExportDVStreamDescription* description = nullptr) {
        // Local to the call, so the exporter is disposed of before the caller goes on to read the
        // files or the log.
        Exporter exporter;
        if (log) {
            auto table = log->table();
            EXPECT_EQ(iMovieExporterSetProgressObserver(exporter.ref, &table), noErr);
        }
        // The standard goes in as a pointer because the call may change it: a project already at
        // the destination decides the standard, and the caller's variable then holds that one.
        OSStatus status = iMovieExporterSetDestination(exporter.ref, bundle.c_str(), standard, mode, hd);
        if (status != noErr) return status;
        // Clips are added in the order given, which is also their order in the project. The first
        // failure ends the call with its status, and the flush is not reached. One description, or
        // null for the default, serves every clip.
        for (auto& [path, name] : clips) {
            status = iMovieExporterAddTrackFromQTMovie(exporter.ref, path.c_str(), name.c_str(), description);
            if (status != noErr) return status;
        }
        return iMovieExporterFlush(exporter.ref, false, true, true);
    }

    // The DV file's pictures, size, picture scale and sound.
    using Clip = clipsend_test::ClipFacts;
    Clip read(const fs::path& path) { return clipsend_test::readClip(path); }

    // The MLT project: valid by the MLT DTD when it is installed, and the
    // (resource, out) of every producer.
    std::vector<std::pair<std::string, int>> readMLT(const fs::path& path) {
        // The checks here are EXPECTs, so a bad file is reported and the reading goes on; callers
        // assert the number of producers before they index the result.
        const std::string text = readText(path);
        EXPECT_NE(text.find("<property name=\"shotcut\">1</property>"), std::string::npos);
        EXPECT_NE(text.find("<playlist id=\"main_bin\">"), std::string::npos);
        const fs::path dtd = "/usr/share/mlt-7/xml/mlt-xml.dtd";
        // Without the DTD on the machine this check is skipped and only the text searches remain.
        if (fs::exists(dtd)) {
            // Debian's DTD lacks the parentheses of one declaration.
            std::string fixed = readText(dtd);
            const std::string wrong = "<!ELEMENT properties property >";
            if (const size_t at = fixed.find(wrong); at != std::string::npos)
                fixed.replace(at, wrong.size(), "<!ELEMENT properties (property)* >");
            // The corrected copy goes into the test's own folder, as the installed file must stay
            // as it is. From then on it appears in a listing of that folder, so a test that lists
            // the folder has to do so before it calls readMLT.
            const fs::path copy = folder / "mlt.dtd";
            // The unnamed stream is closed at the end of this statement, so the copy is complete
            // on disk before xmllint opens it.
            std::ofstream(copy) << fixed;
            // The quotes keep paths with spaces, such as a clip named "Clip 01.dv" would need, in
            // one piece. Only the exit status counts; the output is dropped and the project text
            // is shown on failure instead. A machine with the DTD but without xmllint fails here.
            const std::string command = "xmllint --noout --dtdvalid '" + copy.string() + "' '" + path.string() +
                                        "' >/dev/null 2>&1";
            EXPECT_EQ(std::system(command.c_str()), 0) << text;
        }
        std::vector<std::pair<std::string, int>> producers;
        const std::string out = "in=\"0\" out=\"", resource = "<property name=\"resource\">";
        // Each search starts one character past the last hit, so the loop moves on to the next
        // producer and stops when none is left.
        for (size_t at = text.find("<producer "); at != std::string::npos; at = text.find("<producer ", at + 1)) {
            // Both searches run forward from the start of the producer and take the first match,
            // so each producer must hold its own in/out pair, written in that order, and its own
            // resource.
            const size_t o = text.find(out, at) + out.size();
            const size_t r = text.find(resource, at) + resource.size();
            // The resource runs up to the next '<', and stoi stops at the closing quote: out="124"
            // gives 124.
            producers.emplace_back(text.substr(r, text.find('<', r) - r), std::stoi(text.substr(o)));
        }
        return producers;
    }

    plat::testing::TempFolder folder;
};

TEST_F(ExporterTest, AStillPageBecomesAPALProjectFolder) {
    const plat::RGB orange{240, 140, 20};
    // Five equal pictures at one per second make a still page of 5 s.
    const std::string page = movie("Sun.mov", std::vector<plat::RGB>(5, orange), 1, true);
    int standard = iMovieExportVideoStandardPAL;
    ObserverLog log;
    ASSERT_EQ(send(folder / "Sun", &standard, iMovieExportModeNew, false, {{page, "Sun"}}, &log), noErr);

    // The bundle's name has no extension, so the project file takes the same name, and the MLT
    // project adds .mlt to it.
    EXPECT_EQ(clipsend_test::listing(folder / "Sun"), "Media Sun Sun.mlt");
    EXPECT_EQ(clipsend_test::listing(folder / "Sun" / "Media"), "Sun.dv");
    // Nothing hidden stays beside it.
    EXPECT_EQ(clipsend_test::listing(folder.path()), "Sun Sun.mov");

    const Clip clip = read(folder / "Sun" / "Media" / "Sun.dv");
    // 5 s at PAL's 25 pictures a second make 125 frames.
    EXPECT_EQ(clip.frames, 125);
    EXPECT_EQ(clip.width, 720);
    EXPECT_EQ(clip.height, 576);
    EXPECT_EQ(clip.scale, 25);
    // No description was passed, so the default rate of 44100 applies.
    EXPECT_EQ(clip.soundRate, 44100);
    EXPECT_EQ(clip.soundChannels, 2);
    // DV compresses with loss, so the colours come back close to the original and not equal; blue
    // is given the widest margin.
    EXPECT_NEAR(clip.first.r, orange.r, 16);
    EXPECT_NEAR(clip.first.g, orange.g, 16);
    EXPECT_NEAR(clip.first.b, orange.b, 24);
    const auto expected = tone(44100, 1.0);
    EXPECT_GT(plat::testing::correlation(clip.sound, expected, expected.size() / 2), 0.99);

    // This kind of project file has to be decoded before it can be searched, unlike the property
    // list of an HD project.
    const std::string project = iMovieProjectText::decode(readText(folder / "Sun" / "Sun"));
    EXPECT_NE(project.find("VideoStandard: PAL"), std::string::npos) << project;
    EXPECT_NE(project.find("ClipFile: Sun.dv"), std::string::npos);
    EXPECT_NE(project.find("ClipFrames: 125 0 125"), std::string::npos);
    const auto producers = readMLT(folder / "Sun" / "Sun.mlt");
    // An ASSERT, since the lines below index the first element.
    ASSERT_EQ(producers.size(), 1u);
    // The out value is the index of the last frame, not a count: 125 frames run from 0 to 124.
    EXPECT_EQ(producers[0], (std::pair<std::string, int>("Media/Sun.dv", 124)));
    // The resource is relative to the folder of the MLT project, so the bundle can be moved as a
    // whole.
    EXPECT_TRUE(fs::exists(folder / "Sun" / producers[0].first));
    EXPECT_NE(readText(folder / "Sun" / "Sun.mlt").find("profile=\"dv_pal\""), std::string::npos);

    // Preparing, the clip, the project file, then one final report.
    ASSERT_FALSE(log.reports.empty());
    // Together with the count below, this says that the final report comes once and that nothing
    // follows it.
    EXPECT_EQ(log.reports.back().notification, iMovieExportNotificationFinished);
    EXPECT_EQ(log.finals(), 1);
    // The clip's conversion: progress at each picture, then its end at 1.0.
    EXPECT_FALSE(log.progressOf(iMovieExportProcessTrack).empty());
    bool clipEnded = false;
    for (auto& r : log.reports)
        clipEnded |= r.process == iMovieExportProcessTrack && r.notification == iMovieExportNotificationEnd &&
                     r.progress == 1.0;
    EXPECT_TRUE(clipEnded);
}

TEST_F(ExporterTest, AMovingPageBecomesNumberedNTSCClipsOfABundle) {
    // Four pictures at 2 fps last 2 s; the silent movie below, with two pictures, lasts 1 s.
    const std::string page = movie("Dance.mov", {{255, 0, 0}, {0, 200, 0}, {0, 0, 255}, {250, 250, 0}}, 2, true);
    const std::string silent = movie("Quiet.mov", {{20, 20, 20}, {200, 200, 200}}, 2, false);
    int standard = iMovieExportVideoStandardNTSC;
    iMovieExportDVStreamDescription wish;
    wish.audioSampleRate = 44100; // NTSC DV takes 48 kHz only
    // The hd flag is what sets this project apart from the still page: clips are numbered instead
    // of taking the names "Dance" and "Quiet", and the project file is Moon.iMovieProj.
    ASSERT_EQ(send(folder / "Moon.iMovieProject", &standard, iMovieExportModeNew, true,
                   {{page, "Dance"}, {silent, "Quiet"}}, nullptr, &wish),
              noErr);
    const fs::path bundle = folder / "Moon.iMovieProject";
    EXPECT_EQ(clipsend_test::listing(bundle), "Media Moon.iMovieProj Moon.mlt");
    EXPECT_EQ(clipsend_test::listing(bundle / "Media"), "Clip 01.dv Clip 02.dv");
    const Clip dance = read(bundle / "Media" / "Clip 01.dv");
    EXPECT_EQ(dance.frames, 60); // 2 s at 30000/1001
    EXPECT_EQ(dance.width, 720);
    EXPECT_EQ(dance.height, 480);
    // The wish for 44100 is neither followed nor refused: the export succeeds and the clip has 48
    // kHz sound.
    EXPECT_EQ(dance.soundRate, 48000);
    EXPECT_NEAR(dance.first.r, 255, 40);
    EXPECT_LT(dance.first.g, 40);
    const Clip quiet = read(bundle / "Media" / "Clip 02.dv");
    // 1 s at 30000/1001 is 29.97 pictures, which comes out as 30, just as 59.94 came out as 60 for
    // the first clip.
    EXPECT_EQ(quiet.frames, 30);

    // The HD project file is a property list; the MLT project plays both
    // clips in order.
    EXPECT_NE(readText(bundle / "Moon.iMovieProj").find("<plist"), std::string::npos);
    const auto producers = readMLT(bundle / "Moon.mlt");
    ASSERT_EQ(producers.size(), 2u);
    // Last frame indexes again: 60 frames end at 59, and the 30 of the second clip at 29.
    EXPECT_EQ(producers[0], (std::pair<std::string, int>("Media/Clip 01.dv", 59)));
    EXPECT_EQ(producers[1], (std::pair<std::string, int>("Media/Clip 02.dv", 29)));
    EXPECT_NE(readText(bundle / "Moon.mlt").find("profile=\"dv_ntsc\""), std::string::npos);
}

// A provider that writes a copy of a ready DV clip, or fails.
struct CopyProvider {
    std::string source;
    bool fail = false;
    // The error_code form of copy_file returns false on failure instead of throwing, so a failed
    // copy reaches the exporter as a plain false through the function table.
    static bool write(void* info, const char*, int, const char* path) {
        auto* self = static_cast<CopyProvider*>(info);
        if (self->fail) return false;
        std::error_code error;
        return fs::copy_file(self->source, path, fs::copy_options::overwrite_existing, error);
    }
    // One second keeps the size estimate easy to check: it adds the bytes of exactly one second of
    // DV.
    static double duration(void*) { return 1.0; }
    iMovieExporterTrackProvider table() {
        iMovieExporterTrackProvider t;
        t.info = this;
        t.writeTrackToURL = &CopyProvider::write;
        t.duration = &CopyProvider::duration;
        return t;
    }
};

class Modes : public ExporterTest {
  protected:
    // A failed ASSERT in SetUp keeps the test body from running, so tests can count on the Seed
    // bundle and on the provider's source.
    void SetUp() override {
        // One small PAL clip that every provider copies.
        int standard = iMovieExportVideoStandardPAL;
        const std::string page = movie("Dot.mov", {{10, 10, 200}}, 1, false);
        ASSERT_EQ(send(folder / "Seed", &standard, iMovieExportModeNew, false, {{page, "Dot"}}), noErr);
        provider.source = (folder / "Seed" / "Media" / "Dot.dv").string();
    }
    // Runs a whole export with one provider clip. Each step goes ahead only if the one before gave
    // noErr, so the first failure is the status returned. The check of free space is left off, and
    // the provider is a member, so a test can make it fail beforehand.
    OSStatus flushWithProvider(const fs::path& bundle, int mode, bool atomically, bool unique,
                               ObserverLog* log = nullptr, const char* name = "Ball") {
        Exporter exporter;
        if (log) {
            auto table = log->table();
            iMovieExporterSetProgressObserver(exporter.ref, &table);
        }
        int standard = iMovieExportVideoStandardPAL;
        OSStatus status = iMovieExporterSetDestination(exporter.ref, bundle.c_str(), &standard, mode, false);
        auto table = provider.table();
        if (status == noErr) status = iMovieExporterAddTrackFromProvider(exporter.ref, &table, name);
        if (status == noErr) status = iMovieExporterFlush(exporter.ref, atomically, unique, false);
        return status;
    }
    CopyProvider provider;
};

TEST_F(Modes, WhatEachModeDoesWithAnExistingBundle) {
    struct Case {
        int mode;
        bool atomically, unique;
        OSStatus status;
        std::string bundleAfter; // the listing of Media, "" when the old bundle is untouched
    };
    // Read together, the rows say: New refuses an existing bundle with or without a unique build;
    // Replace drops the old clip in each combination tried; Merge keeps it, but is accepted only
    // when built in place; and 7 is not a mode.
    const Case cases[] = {
        {iMovieExportModeNew, false, false, iMovieExportErrProjectExists, ""},
        {iMovieExportModeNew, false, true, iMovieExportErrProjectExists, ""},
        {iMovieExportModeMerge, false, true, kClipsendParamError, ""},
        {iMovieExportModeReplace, false, true, noErr, "Ball.dv"},
        {iMovieExportModeReplace, false, false, noErr, "Ball.dv"},
        {iMovieExportModeMerge, false, false, noErr, "Ball.dv Old.dv"},
        {iMovieExportModeReplace, true, false, noErr, "Ball.dv"},
        {7, false, false, kClipsendParamError, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " atomically " << c.atomically << " unique " << c.unique);
        const fs::path bundle = folder / "Old";
        // Every case starts from a fresh copy, since the one before may have changed the bundle.
        // In the first round there is nothing to remove, which is no error.
        fs::remove_all(bundle);
        fs::copy(folder / "Seed", bundle, fs::copy_options::recursive);
        // The project file must carry the bundle's name to be taken for its project. The clip is
        // renamed below so that it can be told from the new one in the listing.
        fs::rename(bundle / "Seed", bundle / "Old");
        fs::rename(bundle / "Media" / "Dot.dv", bundle / "Media" / "Old.dv");
        ObserverLog log;
        EXPECT_EQ(flushWithProvider(bundle, c.mode, c.atomically, c.unique, &log), c.status);
        EXPECT_EQ(clipsend_test::listing(bundle / "Media"), c.bundleAfter.empty() ? "Old.dv" : c.bundleAfter);
        // Refused calls send their final report too, so an observer can rely on it in every case
        // listed here.
        EXPECT_EQ(log.finals(), 1);
        // No hidden build is left beside the bundle.
        for (auto& entry : fs::directory_iterator(folder.path()))
            EXPECT_NE(entry.path().filename().string().rfind(".$", 0), 0u) << entry.path();
        // With one final report counted above, a total of one means that nothing but the final
        // report was sent.
        if (c.mode == iMovieExportModeMerge && c.unique) {
            EXPECT_EQ(log.reports.size(), 1u); // refused before anything else
        }
    }
}

TEST_F(Modes, ReplacingKeepsTheOldClassicEntriesInTheProjectFile) {
    const fs::path bundle = folder / "Seed";
    // The provider copies Seed/Media/Dot.dv, a clip of the very bundle being replaced. The unique
    // build lets the new clip be written while the old bundle is still in place.
    ASSERT_EQ(flushWithProvider(bundle, iMovieExportModeReplace, false, true), noErr);
    const std::string project = iMovieProjectText::decode(readText(bundle / "Seed"));
    // A missing old entry gives npos, the largest value, so this also fails when the entry has
    // been lost and not only when the order is wrong.
    EXPECT_LT(project.find("ClipFile: Dot.dv"), project.find("ClipFile: Ball.dv")) << project;
    // The old clip is gone with the old bundle, so the MLT lists the old
    // entry's file as the project file does and the new clip.
    EXPECT_EQ(clipsend_test::listing(bundle / "Media"), "Ball.dv");
    const auto producers = readMLT(bundle / "Seed.mlt");
    // The old entry comes first and the new clip second, as in the project file.
    ASSERT_EQ(producers.size(), 2u);
    EXPECT_EQ(producers[1].first, "Media/Ball.dv");
}

TEST_F(Modes, TheStateAnswerSetsWhereThePreparingReportsStart) {
    ObserverLog log;
    // The answer is a percentage: preparing starts at 0.4 instead of 0.
    log.stateAnswer = 40;
    ASSERT_EQ(flushWithProvider(folder / "New", iMovieExportModeNew, false, false, &log), noErr);
    const auto preparing = log.progressOf(iMovieExportProcessPreparing);
    // The remaining 0.6 is split into five steps of 0.12: 0.4, 0.52, 0.64, 0.76, 0.88. The next
    // value, 1.0, is sent as the end report and so is checked on its own below.
    const std::vector<double> expected{0.4, 0.52, 0.64, 0.76, 0.88};
    ASSERT_EQ(preparing.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(preparing[i], expected[i], 1e-9);
    bool ended = false;
    for (auto& r : log.reports)
        ended |= r.process == iMovieExportProcessPreparing && r.notification == iMovieExportNotificationEnd &&
                 r.progress == 1.0;
    EXPECT_TRUE(ended);
}

TEST_F(Modes, ACancelOrAFailedClipLeavesNoBundle) {
    ObserverLog log;
    // The provider still works in this run, so what stops the export is the cancel at the project
    // file and not the clip.
    log.cancelAtProcess = iMovieExportProcessProjectFile;
    EXPECT_EQ(flushWithProvider(folder / "Stop", iMovieExportModeNew, false, true, &log), iMovieExportErrCanceled);
    EXPECT_EQ(log.finals(), 1);
    // From here on the provider returns false, which the flush gives back as a file system error.
    provider.fail = true;
    EXPECT_EQ(flushWithProvider(folder / "Fail", iMovieExportModeNew, false, true), iMovieExportErrFileSystem);
    // One listing covers both attempts: neither Stop nor Fail exists, and only the movie and
    // bundle made by SetUp remain.
    EXPECT_EQ(clipsend_test::listing(folder.path()), "Dot.mov Seed");
}

TEST_F(Modes, ACancelDuringTheConversionRemovesThePartialClip) {
    const std::string page = movie("Long.mov", std::vector<plat::RGB>(4, plat::RGB{1, 2, 3}), 1, false);
    // Declared before the exporter, so it is destroyed after it and can still take the release
    // call when the exporter is disposed of.
    ObserverLog log;
    // The first progress report of the conversion is answered with a cancel, while the clip is
    // only partly written.
    log.cancelAtProcess = iMovieExportProcessTrack;
    int standard = iMovieExportVideoStandardPAL;
    // Built in place (no hidden name), so the clip folder stays and shows
    // that the clip itself went.
    Exporter exporter;
    auto table = log.table();
    iMovieExporterSetProgressObserver(exporter.ref, &table);
    ASSERT_EQ(iMovieExporterSetDestination(exporter.ref, (folder / "Cut").c_str(), &standard, iMovieExportModeNew, false), noErr);
    ASSERT_EQ(iMovieExporterAddTrackFromQTMovie(exporter.ref, page.c_str(), "Long", nullptr), noErr);
    EXPECT_EQ(iMovieExporterFlush(exporter.ref, false, false, false), iMovieExportErrCanceled);
    EXPECT_EQ(clipsend_test::listing(folder / "Cut" / "Media"), "");
}

TEST_F(Modes, TheRollBackRestoresTheProjectTextAndRemovesOnlyNewEntries) {
    const fs::path bundle = folder / "Seed";
    // Taken before the flush and left undecoded, so the comparison at the end is byte for byte.
    const std::string before = readText(bundle / "Seed");
    // An entry the export knows nothing about; it was there before, so the roll back has to leave
    // it alone.
    std::ofstream(bundle / "Notes.txt") << "mine";
    // The class is used directly because its flush takes a fourth flag, which the exported
    // function does not offer.
    iMovieExporter exporter;
    int standard = iMovieExportVideoStandardPAL;
    exporter.setDestination(bundle.string(), &standard, iMovieExportModeMerge, false, false);
    // The failing clip stops the merge after it has begun on the existing bundle, which gives the
    // roll back something to undo.
    provider.fail = true;
    auto table = provider.table();
    exporter.addTrackFromProvider(iMovieExportTrackProviderWrapper::providerWrapperWithNativeProvider(&table), "Ball");
    EXPECT_EQ(clipsend_test::statusOf([&] { exporter.flush(false, false, false, true); }), iMovieExportErrFileSystem);
    EXPECT_EQ(readText(bundle / "Seed"), before);
    // Media was there before the merge, so it stays, while nothing new is left beside it.
    EXPECT_EQ(clipsend_test::listing(bundle), "Media Notes.txt Seed Seed.mlt");
}

TEST(ExportedFunctions, ANullExporterOrTableIsRefused) {
    int standard = 1;
    // Real tables, so that the null exporter is the only reason for a refusal.
    iMovieExporterProgressObserver observer;
    iMovieExporterTrackProvider provider;
    // The calls are made while this list is built, in the order written; the loop below only
    // compares their results.
    const std::vector<std::pair<const char*, OSStatus>> calls{
        {"dispose", iMovieExporterDispose(nullptr)},
        {"destination", iMovieExporterSetDestination(nullptr, "/nowhere", &standard, 2048, false)},
        {"DV file", iMovieExporterAddTrackFromDVFile(nullptr, "/nowhere.dv")},
        {"movie", iMovieExporterAddTrackFromQTMovie(nullptr, "/nowhere.mov", "a", nullptr)},
        {"provider", iMovieExporterAddTrackFromProvider(nullptr, &provider, "a")},
        {"observer", iMovieExporterSetProgressObserver(nullptr, &observer)},
        {"flush", iMovieExporterFlush(nullptr, false, true, true)},
    };
    for (auto& [name, status] : calls) EXPECT_EQ(status, kClipsendParamError) << name;
    // This function returns a size and no status, so a null exporter is answered with zero.
    EXPECT_EQ(iMovieExporterGetEstimatedByteSize(nullptr), 0.0);

    // The other half: a valid exporter with one required argument missing each time. The null
    // description in the movie call is not what is refused, since null there stands for the
    // default.
    Exporter exporter;
    EXPECT_EQ(iMovieExporterAddTrackFromProvider(exporter.ref, nullptr, "a"), kClipsendParamError);
    EXPECT_EQ(iMovieExporterSetProgressObserver(exporter.ref, nullptr), kClipsendParamError);
    EXPECT_EQ(iMovieExporterAddTrackFromQTMovie(exporter.ref, nullptr, "a", nullptr), kClipsendParamError);
}

TEST_F(ExporterTest, TheInterfaceSettlesStandardsSizesAndObservers) {
    EXPECT_EQ(iMovieExportGetDefaultVideoStandardID(), 1);
    EXPECT_EQ(iMovieExportGetDefaultDVStreamDescription()->audioSampleRate, 44100.0);
    // Compares addresses: both calls give the same shared description, so a caller doesn't get one
    // of its own.
    EXPECT_EQ(iMovieExportGetDefaultDVStreamDescription(), iMovieExportGetDefaultDVStreamDescription());
    EXPECT_EQ(iMovieExportGetBytesForDuration(2.0), 2 * 3685771.0);

    // A PAL project already there overrides the wish for NTSC.
    const fs::path bundle = folder / "Old";
    int pal = iMovieExportVideoStandardPAL;
    ASSERT_EQ(send(bundle, &pal, iMovieExportModeNew, false, {{movie("Dot.mov", {{10, 10, 200}}, 1, false), "Dot"}}),
              noErr);
    Exporter exporter;
    // It needs no source, because nothing is flushed in this test and only its duration is used.
    CopyProvider provider;
    auto table = provider.table();
    // A clip before the destination has no project to join.
    EXPECT_EQ(iMovieExporterAddTrackFromProvider(exporter.ref, &table, "early"), noErr);
    // The early clip is accepted but adds nothing, which leaves just the fixed part of the
    // estimate.
    EXPECT_EQ(iMovieExporterGetEstimatedByteSize(exporter.ref), 102400.0);
    // Set to NTSC on purpose, so that the PAL read back below can only have come from the existing
    // project.
    int standard = iMovieExportVideoStandardNTSC;
    EXPECT_EQ(iMovieExporterSetDestination(exporter.ref, bundle.c_str(), &standard, 2048, false), noErr);
    EXPECT_EQ(standard, iMovieExportVideoStandardPAL);
    EXPECT_EQ(iMovieExporterAddTrackFromProvider(exporter.ref, &table, "later"), noErr);
    // One second of the later clip plus the fixed part: 3685771 + 102400 = 3788171. The early clip
    // is still not counted.
    EXPECT_EQ(iMovieExporterGetEstimatedByteSize(exporter.ref), 3685771.0 + 102400.0);

    // A second observer lets the first go once; the same one again changes nothing.
    ObserverLog first, second;
    auto one = first.table(), two = second.table();
    EXPECT_EQ(iMovieExporterSetProgressObserver(exporter.ref, &one), noErr);
    EXPECT_EQ(iMovieExporterSetProgressObserver(exporter.ref, &two), noErr);
    // The first observer is let go as soon as it is replaced, not when the exporter is disposed
    // of, while the second is still in use.
    EXPECT_EQ(first.releases, 1);
    EXPECT_EQ(second.releases, 0);

    // Free bytes of a place not made yet: those of its nearest folder.
    const double free = iMovieExportGetFreeDiskBytesAtPath((folder / "not" / "yet").c_str());
    EXPECT_GT(free, 0.0);
    // The two calls are made one after the other, and other programs may write to the disk in
    // between, so a difference of up to 64 MiB is allowed.
    EXPECT_NEAR(free, iMovieExportGetFreeDiskBytesAtPath(folder.path().c_str()), 64 * 1024 * 1024);
}


} // namespace
