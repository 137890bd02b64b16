// Movie clips written through the registered converters: the components
// found by their codes, the settings each standard writes into them, the
// clips of the three standards read back, the pocket player's files beside
// the project, and the conversion's progress and cancel.

#include "frameworks/clipsend/ClipExportComponents.h"
#include "frameworks/clipsend/ClipsendExports.h"
#include "frameworks/clipsend/ClipsendWorkingFolder.h"
#include "frameworks/clipsend/MovieDataSource.h"
#include "frameworks/clipsend/iMovieExporter.h"
#include "frameworks/clipsend/iMovieTrackProvider.h"
#include "frameworks/clipsend/tests/ClipsendTestSupport.h"
#include "platform/core/tests/TempFolder.h"
#include "platform/fs/FileSystem.h"
#include "platform/movie/tests/SoundMatch.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace fs = std::filesystem;

namespace {

using clipsend_test::statusOf;

std::vector<uint32_t> words(const QTAtomContainer& settings, OSType parent, OSType type, size_t count) {
    const QTAtomContainer::Atom* under = &settings.root();
    if (parent) under = QTAtomContainer::findChild(settings.root(), parent);
    const auto* atom = under ? QTAtomContainer::findChild(*under, type) : nullptr;
    std::vector<uint32_t> out;
    if (!atom) return out;
    const size_t size = atom->data.size() / count;
    for (size_t i = 0; i < count; ++i) {
        uint32_t v = 0;
        for (size_t b = 0; b < size; ++b) v = v << 8 | atom->data[i * size + b];
        out.push_back(v);
    }
    return out;
}

QTAtomContainer settingsOf(iMovieTrackProvider& provider) {
    QTAtomContainer settings;
    EXPECT_EQ(provider.exporter().getSettingsAsAtomContainer(&settings), noErr);
    return settings;
}

// The codecs of a file's streams as ffprobe names them, in stream order,
// joined by commas.
std::string codecsOf(const fs::path& path) {
    const std::string command =
        "ffprobe -v error -show_entries stream=codec_name -of csv=p=0 '" + path.string() + "' 2>/dev/null";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
        ::pclose(pipe);
    }
    std::replace(out.begin(), out.end(), '\n', ',');
    while (!out.empty() && out.back() == ',') out.pop_back();
    return out;
}

// Records the reports of one clip; answers the state query.
struct ClipObserver : iMovieExportProgressObserver {
    struct Report {
        int notification;
        double progress;
    };
    std::vector<Report> reports;
    int state = 0;
    bool cancel = false;
    bool shouldCancelProcess(int process, const std::string&, const std::string&, int notification, double progress,
                             int* progressState) override {
        EXPECT_EQ(process, iMovieExportProcessTrack);
        if (notification == iMovieExportNotificationQueryState) {
            if (progressState) *progressState = state;
            return false;
        }
        reports.push_back({notification, progress});
        return cancel && notification == iMovieExportNotificationProgress;
    }
};

class TrackProviders : public ::testing::Test {
  protected:
    plat::testing::TempFolder folder;
    const plat::RGB orange{240, 140, 20};
};

TEST(ClipConverters, AreFoundByTheirCodes) {
    const std::vector<std::pair<OSType, OSType>> known{
        {kDVStreamExportSubtype, kClipsendManufacturer},
        {kMPEG4ExportSubtype, kClipsendManufacturer},
        {kAIFFExportSubtype, kSoundManufacturer},
    };
    for (auto [subtype, maker] : known) {
        SCOPED_TRACE(fourCCText(subtype));
        auto component = openMovieExportComponent(subtype);
        ASSERT_TRUE(component);
        EXPECT_EQ(component->componentType(), kMovieExportType);
        EXPECT_EQ(component->componentSubtype(), subtype);
        EXPECT_EQ(component->componentManufacturer(), maker);
        EXPECT_TRUE(openMovieExportComponent(subtype, maker));
    }
    EXPECT_FALSE(openMovieExportComponent(fourCC("xyz!")));
    EXPECT_FALSE(openMovieExportComponent(kDVStreamExportSubtype, fourCC("none")));
}

// A movie provider whose component is not there.
struct OrphanProvider : iMovieTrackProviderFromMovieViaProc {
    using iMovieTrackProviderFromMovieViaProc::iMovieTrackProviderFromMovieViaProc;
    OSType exporterSubtype() const override { return fourCC("xyz!"); }
};

TEST_F(TrackProviders, AMissingComponentOrAStandardWithoutItsSettingsIsRefused) {
    const std::string page = clipsend_test::writeMovieFile(folder / "Dot.mov", {orange}, 1, false);
    OrphanProvider orphan(page, nullptr);
    EXPECT_EQ(statusOf([&] { orphan.writeTrack("Dot", iMovieExportVideoStandardPAL, (folder / "A.dv").string()); }),
              kClipsendNotFound);
    // The MPEG-4 component has no DV settings.
    iPodTrackProviderFromMovieViaProc pocket(page, nullptr);
    EXPECT_EQ(statusOf([&] { pocket.writeTrack("Dot", iMovieExportVideoStandardNTSC, (folder / "B").string()); }),
              kClipsendNotFound);
    EXPECT_EQ(clipsend_test::listing(folder.path()), "Dot.mov");
    // A movie that cannot be opened stops when the provider is made.
    EXPECT_NE(statusOf([&] { iMovieTrackProviderFromMovieViaProc none((folder / "none.mov").string(), nullptr); }),
              noErr);
}

TEST_F(TrackProviders, EachStandardWritesItsSettings) {
    const std::string page = clipsend_test::writeMovieFile(folder / "Dot.mov", {orange}, 1, false);
    iMovieExportDVStreamDescription custom;
    custom.audioSampleRate = 32000.7;
    custom.audioIsLocked = 1;
    struct Case {
        int standard;
        const iMovieExportDVStreamDescription* description;
        uint32_t dvcv, ssrt, lock;
    };
    const Case cases[] = {
        {iMovieExportVideoStandardNTSC, nullptr, 1, 44100u << 16, 0},
        {iMovieExportVideoStandardPAL, nullptr, 0, 44100u << 16, 0},
        {iMovieExportVideoStandardPAL, &custom, 0, 32000u << 16, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.standard);
        iMovieTrackProviderFromMovieViaProc provider(page, c.description);
        ASSERT_TRUE(provider.writeTrack("Dot", c.standard, (folder / "Dot.dv").string()));
        const QTAtomContainer settings = settingsOf(provider);
        EXPECT_EQ(words(settings, 0, fourCC("dvcv"), 1), std::vector<uint32_t>{c.dvcv});
        EXPECT_EQ(words(settings, 0, fourCC("ssrt"), 1), std::vector<uint32_t>{c.ssrt});
        EXPECT_EQ(words(settings, 0, fourCC("lock"), 1), std::vector<uint32_t>{c.lock});
    }

    iPodTrackProviderFromMovieViaProc pocket(page, &custom);
    ASSERT_TRUE(pocket.writeTrack("Dot", iMovieExportVideoStandardIPod, (folder / "Dot").string()));
    const QTAtomContainer settings = settingsOf(pocket);
    EXPECT_EQ(words(settings, kVideoMediaType, fourCC("wdth"), 1), std::vector<uint32_t>{320u << 16});
    EXPECT_EQ(words(settings, kVideoMediaType, fourCC("hegt"), 1), std::vector<uint32_t>{240u << 16});
    EXPECT_EQ(words(settings, kVideoMediaType, fourCC("drat"), 4), (std::vector<uint32_t>{64000, 0, 0x300, 0x300}));
    EXPECT_EQ(words(settings, kSoundMediaType, fourCC("ssrt"), 1), std::vector<uint32_t>{32000u << 16});
    EXPECT_TRUE(words(settings, 0, fourCC("dvcv"), 1).empty());
}

TEST_F(TrackProviders, AMovieWithoutSoundIsConvertedFromItsPicturesAlone) {
    const std::string quiet = clipsend_test::writeMovieFile(folder / "Quiet.mov", {orange}, 1, false);
    const std::string loud = clipsend_test::writeMovieFile(folder / "Loud.mov", {orange}, 1, true);
    iMovieTrackProviderFromMovieViaProc withoutSound(quiet, nullptr), withSound(loud, nullptr);
    ASSERT_EQ(withoutSound.dataSources().size(), 1u);
    EXPECT_EQ(withoutSound.dataSources()[0]->trackType(), kVideoMediaType);
    ASSERT_EQ(withSound.dataSources().size(), 2u);
    EXPECT_EQ(withSound.dataSources()[0]->trackType(), kSoundMediaType);
    EXPECT_EQ(withSound.dataSources()[1]->trackType(), kVideoMediaType);
}

// A page shown 5 s with a tone, sent in each standard through the exported
// functions in the program's order.
TEST_F(TrackProviders, EachStandardGivesItsClip) {
    const std::string page = clipsend_test::writeMovieFile(folder / "Page.mov", std::vector<plat::RGB>(5, orange), 1, true);
    struct Case {
        const char* name;
        int standard;
        fs::path clip; // inside the test's folder
        const char* codecs;
        int width, height, soundRate;
        int64_t frames; // 0: not counted
        double seconds;
    };
    const Case cases[] = {
        {"NTSC", iMovieExportVideoStandardNTSC, "NTSC/Media/NTSC.dv", "dvvideo,pcm_s16le", 720, 480, 48000, 150, 5.0},
        {"PAL", iMovieExportVideoStandardPAL, "PAL/Media/PAL.dv", "dvvideo,pcm_s16le", 720, 576, 44100, 125, 5.0},
        {"Pocket", iMovieExportVideoStandardIPod, "Pocket", "h264,aac", 320, 240, 44100, 0, 5.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        iMovieExporterRef exporter = iMovieExporterNew();
        int standard = c.standard;
        ASSERT_EQ(iMovieExporterSetDestination(exporter, (folder / c.name).c_str(), &standard, iMovieExportModeNew,
                                               false),
                  noErr);
        ASSERT_EQ(iMovieExporterAddTrackFromQTMovie(exporter, page.c_str(), c.name, nullptr), noErr);
        EXPECT_EQ(iMovieExporterFlush(exporter, false, true, true), noErr);
        iMovieExporterDispose(exporter);

        const clipsend_test::ClipFacts facts = clipsend_test::readClip(folder / c.clip);
        EXPECT_EQ(codecsOf(folder / c.clip), c.codecs);
        EXPECT_EQ(facts.width, c.width);
        EXPECT_EQ(facts.height, c.height);
        if (c.frames) {
            EXPECT_EQ(facts.frames, c.frames);
        }
        EXPECT_NEAR(facts.seconds, c.seconds, 0.1);
        EXPECT_EQ(facts.soundRate, c.soundRate);
        EXPECT_EQ(facts.soundChannels, 2);
        EXPECT_NEAR(facts.first.r, orange.r, 20);
        EXPECT_NEAR(facts.first.g, orange.g, 20);
        EXPECT_NEAR(facts.first.b, orange.b, 30);
        const auto expected = clipsend_test::tone(facts.soundRate, 1.0);
        EXPECT_GT(plat::testing::correlation(facts.sound, expected, expected.size() / 2), 0.9);
    }
    // The pocket player's clip lies beside the page under its name, typed
    // 'M4V ' without a creator; no project folder and nothing hidden.
    EXPECT_EQ(clipsend_test::listing(folder.path()), "NTSC PAL Page.mov Pocket");
    plat::FinderInfo info;
    ASSERT_EQ(plat::readFinderInfo((folder / "Pocket").string(), info), 0);
    EXPECT_EQ(fourCCText(info.type), "M4V ");
    EXPECT_EQ(info.creator, 0u);
}

// The alternative to the data sources: the DV component exports the movie
// itself, with the same result.
TEST_F(TrackProviders, TheComponentsOwnExportOfTheMovieGivesTheSameClip) {
    const std::string page = clipsend_test::writeMovieFile(folder / "Page.mov", std::vector<plat::RGB>(5, orange), 1, true);
    iMovieTrackProviderFromQTMovie provider(page, nullptr);
    auto observer = std::make_shared<ClipObserver>();
    provider.setProgressObserver(observer);
    EXPECT_EQ(provider.duration(), 5.0);
    ASSERT_TRUE(provider.writeTrack("Page", iMovieExportVideoStandardPAL, (folder / "Page.dv").string()));
    const clipsend_test::ClipFacts facts = clipsend_test::readClip(folder / "Page.dv");
    EXPECT_EQ(codecsOf(folder / "Page.dv"), "dvvideo,pcm_s16le");
    EXPECT_EQ(facts.frames, 125);
    EXPECT_EQ(facts.soundRate, 44100);
    EXPECT_NEAR(facts.first.r, orange.r, 20);
    const auto expected = clipsend_test::tone(44100, 1.0);
    EXPECT_GT(plat::testing::correlation(facts.sound, expected, expected.size() / 2), 0.9);
    // The component's own progress reaches the observer, up to the close.
    ASSERT_FALSE(observer->reports.empty());
    EXPECT_EQ(observer->reports.back().notification, iMovieExportNotificationEnd);
    EXPECT_EQ(observer->reports.back().progress, 1.0);
}

TEST_F(TrackProviders, APocketClipOfASilentMovieGetsSilentSound) {
    const std::string page = clipsend_test::writeMovieFile(folder / "Quiet.mov", {orange, orange}, 1, false);
    const std::string before = fs::exists(page) ? std::to_string(fs::file_size(page)) : "";
    iPodTrackProviderFromMovieViaProc pocket(page, nullptr);
    ASSERT_TRUE(pocket.writeTrack("Quiet", iMovieExportVideoStandardIPod, (folder / "Quiet").string()));
    const clipsend_test::ClipFacts facts = clipsend_test::readClip(folder / "Quiet");
    EXPECT_EQ(codecsOf(folder / "Quiet"), "h264,aac");
    EXPECT_EQ(facts.soundChannels, 2);
    EXPECT_NEAR(facts.seconds, 2.0, 0.1);
    ASSERT_FALSE(facts.sound.empty());
    EXPECT_LT(*std::max_element(facts.sound.begin(), facts.sound.end()), 16);
    // The caller's movie is left as it was.
    EXPECT_EQ(std::to_string(fs::file_size(page)), before);
    std::unique_ptr<plat::Movie> movie;
    ASSERT_EQ(plat::Movie::openFile(page, &movie), plat::kStatusOK);
    EXPECT_FALSE(movie->hasSoundTrack());
}

TEST_F(TrackProviders, TheStateAnswerHoldsBackReportsUntilItIsPassed) {
    const std::string page = clipsend_test::writeMovieFile(folder / "Dot.mov", {orange}, 1, false);
    iMovieTrackProviderFromMovieViaProc provider(page, nullptr);
    auto observer = std::make_shared<ClipObserver>();
    observer->state = 100;
    provider.setProgressObserver(observer);
    provider.setTrackName("Dot");
    const auto refcon = reinterpret_cast<intptr_t>(&provider);
    struct Step {
        int16_t message;
        Fixed done;
        bool reported;
        int notification;
    };
    const Step steps[] = {
        {movieProgressOpen, 0, false, 0},
        {movieProgressUpdatePercent, 64336, false, 0},
        {movieProgressUpdatePercent, 64337, true, iMovieExportNotificationProgress},
        {movieProgressClose, fixed1, true, iMovieExportNotificationEnd},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.done);
        observer->reports.clear();
        EXPECT_EQ(iMovieTrackProvider::progressProc(nullptr, s.message, progressOpExportMovie, s.done, refcon), noErr);
        ASSERT_EQ(observer->reports.size(), s.reported ? 1u : 0u);
        if (s.reported) {
            EXPECT_EQ(observer->reports[0].notification, s.notification);
            EXPECT_DOUBLE_EQ(observer->reports[0].progress, double(s.done) / fixed1);
        }
    }
    // Without an observer the conversion goes on unasked.
    iMovieTrackProviderFromMovieViaProc alone(page, nullptr);
    EXPECT_EQ(iMovieTrackProvider::progressProc(nullptr, movieProgressUpdatePercent, progressOpExportMovie, 100,
                                                reinterpret_cast<intptr_t>(&alone)),
              noErr);
}

TEST_F(TrackProviders, ACancelLeavesNeitherClipNorTemporarySound) {
    const std::string page = clipsend_test::writeMovieFile(folder / "Long.mov", std::vector<plat::RGB>(4, orange), 1, true);
    for (bool pocket : {false, true}) {
        SCOPED_TRACE(pocket);
        std::unique_ptr<iMovieTrackProvider> provider;
        if (pocket) provider = std::make_unique<iPodTrackProviderFromMovieViaProc>(page, nullptr);
        else provider = std::make_unique<iMovieTrackProviderFromMovieViaProc>(page, nullptr);
        auto observer = std::make_shared<ClipObserver>();
        observer->cancel = true;
        provider->setProgressObserver(observer);
        const int standard = pocket ? iMovieExportVideoStandardIPod : iMovieExportVideoStandardPAL;
        EXPECT_EQ(statusOf([&] { provider->writeTrack("Long", standard, (folder / "Long.clip").string()); }),
                  iMovieExportErrCanceled);
        EXPECT_FALSE(fs::exists(folder / "Long.clip"));
        // No closing report after the cancel.
        ASSERT_FALSE(observer->reports.empty());
        EXPECT_EQ(observer->reports.back().notification, iMovieExportNotificationProgress);
        for (auto& entry : fs::directory_iterator(iMovieExportGetTemporaryDirectory()))
            EXPECT_EQ(entry.path().filename().string().find("TempSoundFileName"), std::string::npos) << entry.path();
    }
}

} // namespace
