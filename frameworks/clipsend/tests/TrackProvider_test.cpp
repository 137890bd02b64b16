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

// Cuts an atom's data into count equal big-endian numbers, so the width of a number follows from
// the atom's size: 4 bytes with a count of 1 give one 32-bit word. Parent 0 means the root. Unlike
// the parameter calls of the container, a missing parent does not fall back to the root; a missing
// parent or atom gives an empty list. The count must not be 0.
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

// Takes the settings from the provider's own component. The standard's values are written in the
// course of writeTrack, so the tests call it first.
QTAtomContainer settingsOf(iMovieTrackProvider& provider) {
    QTAtomContainer settings;
    EXPECT_EQ(provider.exporter().getSettingsAsAtomContainer(&settings), noErr);
    return settings;
}

// The codecs of a file's streams as ffprobe names them, in stream order,
// joined by commas.
std::string codecsOf(const fs::path& path) {
    // The quotes keep a path with spaces in one piece. Error output is dropped, so a clip that
    // ffprobe cannot read, or a missing ffprobe, ends in an empty string that matches none of the
    // expected codecs.
    const std::string command =
        "ffprobe -v error -show_entries stream=codec_name -of csv=p=0 '" + path.string() + "' 2>/dev/null";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
        ::pclose(pipe);
    }
    // Each stream has a line of its own, so "h264", "aac" and their newlines become "h264,aac,"
    // and the comma at the end is then removed.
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
    // The number handed out when the provider asks for the state; at 0 it is left neutral, and one
    // test raises it to hold reports back.
    int state = 0;
    bool cancel = false;
    bool shouldCancelProcess(int process, const std::string&, const std::string&, int notification, double progress,
                             int* progressState) override {
        EXPECT_EQ(process, iMovieExportProcessTrack);
        // A state query is a question and not a report, so it is answered without being stored,
        // and the tests can count the reports alone.
        if (notification == iMovieExportNotificationQueryState) {
            if (progressState) *progressState = state;
            return false;
        }
        reports.push_back({notification, progress});
        // The cancel is given only to progress reports. An opening or closing report is never
        // answered with it, so the conversion is always stopped while it is under way.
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
        // The component is opened by its subtype alone first, which must lead to the expected
        // maker, and then by both codes.
        auto component = openMovieExportComponent(subtype);
        ASSERT_TRUE(component);
        EXPECT_EQ(component->componentType(), kMovieExportType);
        EXPECT_EQ(component->componentSubtype(), subtype);
        EXPECT_EQ(component->componentManufacturer(), maker);
        EXPECT_TRUE(openMovieExportComponent(subtype, maker));
    }
    EXPECT_FALSE(openMovieExportComponent(fourCC("xyz!")));
    // The subtype is known here, so the empty answer shows that the maker is compared as well.
    EXPECT_FALSE(openMovieExportComponent(kDVStreamExportSubtype, fourCC("none")));
}

// Pictures and sound handed to a converter by procedures of the test's own:
// pictures of any size and row layout, each shown for its duration (at 600
// units a second), and 48 kHz stereo sound in chunks of half a second.
struct HandedClip {
    struct Shown {
        plat::SurfaceRef picture;
        TimeValue duration;
    };
    std::vector<Shown> pictures;
    std::vector<int16_t> sound;
    // Both descriptions and the chunk are members because the answers point to them. The next call
    // of the same procedure overwrites them, so a converter has to finish with an answer, or copy
    // it, before asking again.
    ImageDescription image;
    SoundDescription soundDescription;
    std::vector<uint8_t> chunk;

    TimeValue length() const {
        TimeValue total = 0;
        for (const Shown& s : pictures) total += s.duration;
        return total;
    }
    // Answers the duration for either track, always in 600 units a second, even for the sound,
    // whose data times count frames. Other properties are refused, so a picture's size reaches the
    // converter only through its image description.
    static OSStatus property(void* refcon, int32_t, OSType type, void* value) {
        if (type != fourCC("dura")) return kClipsendParamError;
        *static_cast<TimeRecord*>(value) = {static_cast<HandedClip*>(refcon)->length(), 600, nullptr};
        return noErr;
    }
    static OSStatus pictureData(void* refcon, MovieExportGetDataParams* params) {
        auto& clip = *static_cast<HandedClip*>(refcon);
        TimeValue start = 0;
        // Walks along the pictures, adding up their start times. A picture covers its start but
        // not its end: with durations 600, 300, 300 and 600, time 600 already belongs to the
        // second picture and time 1800 is past the last. The answer carries the picture's start,
        // not the requested time.
        for (const Shown& s : clip.pictures) {
            if (params->requestedTime < start + s.duration) {
                clip.image.width = int16_t(s.picture->width());
                clip.image.height = int16_t(s.picture->height());
                clip.image.rowBytes = int32_t(s.picture->rowBytes());
                clip.image.dataSize = int32_t(s.picture->rowBytes() * size_t(s.picture->height()));
                params->actualTime = start;
                // No pixels are copied. The pointer leads into the surface held by the clip, with
                // any padding at the row ends, so rowBytes has to be followed and not the width.
                params->dataPtr = s.picture->data();
                params->dataSize = clip.image.dataSize;
                params->desc = &clip.image;
                params->durationPerSample = s.duration;
                params->actualSampleCount = 1;
                return noErr;
            }
            start += s.duration;
        }
        return kClipsendEndOfData;
    }
    static OSStatus soundData(void* refcon, MovieExportGetDataParams* params) {
        auto& clip = *static_cast<HandedClip*>(refcon);
        const size_t first = size_t(params->requestedTime), frames = clip.sound.size() / 2;
        if (first >= frames) return kClipsendEndOfData;
        // Times count stereo frames, so a full chunk is 24000 frames or 96000 bytes, and three
        // seconds take six calls. The last chunk holds whatever is left; a request at or after the
        // end has been answered before this line, so the count is at least 1.
        const size_t count = std::min<size_t>(24000, frames - first);
        clip.chunk.clear();
        // A frame is two values, hence the doubled indexes. The high byte goes first, since the
        // sound is handed over as big-endian.
        for (size_t i = 2 * first; i < 2 * (first + count); ++i) {
            clip.chunk.push_back(uint8_t(uint16_t(clip.sound[i]) >> 8));
            clip.chunk.push_back(uint8_t(clip.sound[i]));
        }
        clip.soundDescription.sampleRate = 48000u << 16;
        params->actualTime = TimeValue(first);
        params->dataPtr = clip.chunk.data();
        params->dataSize = int32_t(clip.chunk.size());
        params->desc = &clip.soundDescription;
        params->actualSampleCount = int32_t(count);
        params->durationPerSample = 1;
        return noErr;
    }
    // Registers the procedures with a new DV component (NTSC, 48 kHz).
    std::unique_ptr<MovieExportComponent> component() {
        // The component keeps the clip's address as refcon, so the clip must stay alive and in
        // place for as long as the component is used. The sound is registered at 48000 units a
        // second, which makes one unit one frame.
        auto dv = openMovieExportComponent(kDVStreamExportSubtype);
        int32_t track = 0;
        EXPECT_EQ(dv->addDataSource(kSoundMediaType, 48000, &track, property, soundData, this), noErr);
        EXPECT_EQ(dv->addDataSource(kVideoMediaType, 600, &track, property, pictureData, this), noErr);
        return dv;
    }
};

// The padding widens each row beyond what its pixels need and is not filled with the colour, so a
// reader that ignores rowBytes would drift from row to row.
plat::SurfaceRef paddedPicture(plat::RGB color, int width, int height, size_t padding) {
    auto s = plat::Surface::create(width, height, 32, plat::Surface::minRowBytes(width, 32) + padding);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) s->setPixel(x, y, s->valueOf(color));
    return s;
}

// Pictures of two sizes and row layouts, one of them handed twice, reach the
// DV stream in order for their time; the sound goes in sample for sample.
TEST_F(TrackProviders, TheDVConverterKeepsEveryPicturesPlaceAndTheSound) {
    const plat::RGB red{220, 30, 30}, blue{30, 40, 220}, green{30, 200, 40};
    const plat::SurfaceRef wideRed = paddedPicture(red, 720, 480, 64);
    HandedClip clip;
    // In milliseconds red is shown from 0, blue from 1000, green from 1500 and red again from 2000
    // to 3000. The first and last entries share one surface, so a converter that told pictures
    // apart by their address would mix up the two places.
    clip.pictures = {{wideRed, 600},
                     {paddedPicture(blue, 360, 240, 0), 300},
                     {paddedPicture(green, 720, 480, 128), 300},
                     {wideRed, 600}};
    clip.sound = clipsend_test::tone(48000, 3.0);
    const std::string path = (folder / "Handed.dv").string();
    EXPECT_EQ(clip.component()->fromProceduresToFile(path), noErr);

    std::unique_ptr<plat::Movie> movie;
    ASSERT_EQ(plat::Movie::openFile(path, &movie), plat::kStatusOK);
    EXPECT_EQ(movie->tracks()[0].samples, 90); // 3 s at 30000/1001
    // Each moment lies well inside its picture's span, away from the changes, because the stream's
    // frames do not fall exactly on them.
    const std::pair<int64_t, plat::RGB> shown[] = {{500, red}, {1250, blue}, {1750, green}, {2900, red}};
    for (auto [ms, color] : shown) {
        plat::SurfaceRef picture;
        ASSERT_EQ(movie->pictureAt(ms, &picture, nullptr), plat::kStatusOK);
        // The pixel is the middle of the 720 by 480 frame. The blue picture is only 360 by 240, so
        // the check also needs it to reach that point of the frame. The tolerance of 24 leaves
        // room for DV's lossy compression.
        const plat::RGB got = picture->colorOf(picture->pixel(360, 240));
        EXPECT_NEAR(got.r, color.r, 24) << ms;
        EXPECT_NEAR(got.g, color.g, 24) << ms;
        EXPECT_NEAR(got.b, color.b, 24) << ms;
    }
    std::vector<int16_t> sound;
    ASSERT_EQ(movie->readSound(48000, 2, clip.sound.size(), &sound), plat::kStatusOK);
    // 90 pictures last a little longer than the tone: silence after it.
    ASSERT_EQ(sound.size(), size_t(2 * 144144));
    // 90 pictures of 1001/30000 s last 3.003 s, which is 144144 frames at 48 kHz, while the tone
    // has 144000. The first 288000 values must match exactly, as PCM is not compressed, and the
    // remaining 288 must be zero.
    EXPECT_TRUE(std::equal(clip.sound.begin(), clip.sound.end(), sound.begin()));
    EXPECT_TRUE(std::all_of(sound.begin() + long(clip.sound.size()), sound.end(), [](int16_t v) { return v == 0; }));
}

// A stream that cannot be written fails the conversion, however far ahead
// of the writer the pictures are.
TEST_F(TrackProviders, AWriteFailureOfTheDVStreamIsAnswered) {
    // On Linux this device can be opened like a file, but each write to it fails for lack of
    // space, which gives a write error without filling a disk.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    HandedClip clip;
    // Six pictures of 300 units last 3 seconds, as long as the tone. The two colours alternate, so
    // no picture equals the one before it.
    for (int i = 0; i < 6; ++i)
        clip.pictures.push_back({paddedPicture(i % 2 ? orange : plat::RGB{20, 20, 200}, 720, 480, 0), 300});
    clip.sound = clipsend_test::tone(48000, 3.0);
    EXPECT_NE(clip.component()->fromProceduresToFile("/dev/full"), noErr);
}

// A movie provider whose component is not there.
struct OrphanProvider : iMovieTrackProviderFromMovieViaProc {
    using iMovieTrackProviderFromMovieViaProc::iMovieTrackProviderFromMovieViaProc;
    // No component is registered under this subtype, so the provider fails when it needs one.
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
    // Neither refused conversion may leave anything behind: the folder still holds just the movie.
    EXPECT_EQ(clipsend_test::listing(folder.path()), "Dot.mov");
    // A movie that cannot be opened stops when the provider is made.
    EXPECT_NE(statusOf([&] { iMovieTrackProviderFromMovieViaProc none((folder / "none.mov").string(), nullptr); }),
              noErr);
}

TEST_F(TrackProviders, EachStandardWritesItsSettings) {
    const std::string page = clipsend_test::writeMovieFile(folder / "Dot.mov", {orange}, 1, false);
    iMovieExportDVStreamDescription custom;
    // The fraction shows that the rate is cut and not rounded on its way to the 16.16 setting:
    // 32000.7 is expected as 32000 << 16.
    custom.audioSampleRate = 32000.7;
    custom.audioIsLocked = 1;
    struct Case {
        int standard;
        const iMovieExportDVStreamDescription* description;
        uint32_t dvcv, ssrt, lock;
    };
    // Without a description the rate is 44100 and the sound unlocked, whatever the standard.
    // 'dvcv' follows the standard alone, 1 for NTSC and 0 for PAL, and the third case shows that a
    // description changes the other two values only.
    const Case cases[] = {
        {iMovieExportVideoStandardNTSC, nullptr, 1, 44100u << 16, 0},
        {iMovieExportVideoStandardPAL, nullptr, 0, 44100u << 16, 0},
        {iMovieExportVideoStandardPAL, &custom, 0, 32000u << 16, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.standard);
        // A new provider for each case, so values written for one standard cannot pass for those
        // of the next.
        iMovieTrackProviderFromMovieViaProc provider(page, c.description);
        ASSERT_TRUE(provider.writeTrack("Dot", c.standard, (folder / "Dot.dv").string()));
        const QTAtomContainer settings = settingsOf(provider);
        EXPECT_EQ(words(settings, 0, fourCC("dvcv"), 1), std::vector<uint32_t>{c.dvcv});
        EXPECT_EQ(words(settings, 0, fourCC("ssrt"), 1), std::vector<uint32_t>{c.ssrt});
        EXPECT_EQ(words(settings, 0, fourCC("lock"), 1), std::vector<uint32_t>{c.lock});
    }

    // The pocket provider gets the same description, and the sample rate is the part of it that
    // shows up here, stored under 'soun' and not at the root.
    iPodTrackProviderFromMovieViaProc pocket(page, &custom);
    ASSERT_TRUE(pocket.writeTrack("Dot", iMovieExportVideoStandardIPod, (folder / "Dot").string()));
    const QTAtomContainer settings = settingsOf(pocket);
    EXPECT_EQ(words(settings, kVideoMediaType, fourCC("wdth"), 1), std::vector<uint32_t>{320u << 16});
    EXPECT_EQ(words(settings, kVideoMediaType, fourCC("hegt"), 1), std::vector<uint32_t>{240u << 16});
    EXPECT_EQ(words(settings, kVideoMediaType, fourCC("drat"), 4), (std::vector<uint32_t>{64000, 0, 0x300, 0x300}));
    EXPECT_EQ(words(settings, kSoundMediaType, fourCC("ssrt"), 1), std::vector<uint32_t>{32000u << 16});
    // An empty list means that the atom is missing, so the DV settings were not added to the
    // MPEG-4 component.
    EXPECT_TRUE(words(settings, 0, fourCC("dvcv"), 1).empty());
}

TEST_F(TrackProviders, AMovieWithoutSoundIsConvertedFromItsPicturesAlone) {
    const std::string quiet = clipsend_test::writeMovieFile(folder / "Quiet.mov", {orange}, 1, false);
    const std::string loud = clipsend_test::writeMovieFile(folder / "Loud.mov", {orange}, 1, true);
    iMovieTrackProviderFromMovieViaProc withoutSound(quiet, nullptr), withSound(loud, nullptr);
    // The sources are there as soon as the provider is made, before any track is written. When
    // both exist the sound comes first, and the check by index fixes that order.
    ASSERT_EQ(withoutSound.dataSources().size(), 1u);
    EXPECT_EQ(withoutSound.dataSources()[0]->trackType(), kVideoMediaType);
    ASSERT_EQ(withSound.dataSources().size(), 2u);
    EXPECT_EQ(withSound.dataSources()[0]->trackType(), kSoundMediaType);
    EXPECT_EQ(withSound.dataSources()[1]->trackType(), kVideoMediaType);
}

// A page shown 5 s with a tone, sent in each standard through the exported
// functions in the program's order.
TEST_F(TrackProviders, EachStandardGivesItsClip) {
    // Five pictures at one a second give the 5 seconds that the table expects.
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
    // The frame counts follow from 5 seconds: 5 * 30000 / 1001 is 149.85, which becomes 150 for
    // NTSC, and 5 * 25 is 125 for PAL. No stream description is passed below, so the sound rates
    // are the ones the exporter arrives at by itself.
    const Case cases[] = {
        {"NTSC", iMovieExportVideoStandardNTSC, "NTSC/Media/NTSC.dv", "dvvideo,pcm_s16le", 720, 480, 48000, 150, 5.0},
        {"PAL", iMovieExportVideoStandardPAL, "PAL/Media/PAL.dv", "dvvideo,pcm_s16le", 720, 576, 44100, 125, 5.0},
        {"Pocket", iMovieExportVideoStandardIPod, "Pocket", "h264,aac", 320, 240, 44100, 0, 5.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        iMovieExporterRef exporter = iMovieExporterNew();
        // The destination call takes the standard by pointer, so it needs a variable of its own.
        // The order of calls matters: destination, track, flush, and only then the disposal, after
        // which the finished clip is read.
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
        // The tone is made at the clip's own rate, so one check serves 44.1 and 48 kHz alike. A
        // correlation is used because the sound has been resampled or compressed on the way and
        // cannot match value for value.
        const auto expected = clipsend_test::tone(facts.soundRate, 1.0);
        EXPECT_GT(plat::testing::correlation(facts.sound, expected, expected.size() / 2), 0.9);
    }
    // The pocket player's clip lies beside the page under its name, typed
    // 'M4V ' without a creator; no project folder and nothing hidden.
    EXPECT_EQ(clipsend_test::listing(folder.path()), "NTSC PAL Page.mov Pocket");
    // The type and creator are read from the file's Finder information and not from its name,
    // which has no extension. A creator of 0 means that none was set.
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
    // The observer is shared with the provider, so the test can still read its reports after the
    // conversion.
    auto observer = std::make_shared<ClipObserver>();
    provider.setProgressObserver(observer);
    EXPECT_EQ(provider.duration(), 5.0);
    ASSERT_TRUE(provider.writeTrack("Page", iMovieExportVideoStandardPAL, (folder / "Page.dv").string()));
    const clipsend_test::ClipFacts facts = clipsend_test::readClip(folder / "Page.dv");
    EXPECT_EQ(codecsOf(folder / "Page.dv"), "dvvideo,pcm_s16le");
    // Five seconds at PAL's 25 pictures a second, the same count as with the data sources.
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
    // Two pictures at one a second, so the clip and its added silence should last 2 seconds.
    const std::string page = clipsend_test::writeMovieFile(folder / "Quiet.mov", {orange, orange}, 1, false);
    // The size is kept to show later that the silence was not added to the caller's file. Held as
    // text, a missing file gives an empty string that equals no size.
    const std::string before = fs::exists(page) ? std::to_string(fs::file_size(page)) : "";
    iPodTrackProviderFromMovieViaProc pocket(page, nullptr);
    ASSERT_TRUE(pocket.writeTrack("Quiet", iMovieExportVideoStandardIPod, (folder / "Quiet").string()));
    const clipsend_test::ClipFacts facts = clipsend_test::readClip(folder / "Quiet");
    EXPECT_EQ(codecsOf(folder / "Quiet"), "h264,aac");
    EXPECT_EQ(facts.soundChannels, 2);
    EXPECT_NEAR(facts.seconds, 2.0, 0.1);
    ASSERT_FALSE(facts.sound.empty());
    // AAC is lossy, so silence may come back as tiny values; a peak below 16 of 32767 counts as
    // silent.
    EXPECT_LT(*std::max_element(facts.sound.begin(), facts.sound.end()), 16);
    // The caller's movie is left as it was.
    EXPECT_EQ(std::to_string(fs::file_size(page)), before);
    // The movie is opened again from disk, so the check sees the file itself and not what the
    // provider holds in memory.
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
    // No writeTrack runs in this test, so the name is given by hand before the progress procedure
    // is called directly, with the provider's address as refcon just as a component would pass it.
    provider.setTrackName("Dot");
    const auto refcon = reinterpret_cast<intptr_t>(&provider);
    struct Step {
        int16_t message;
        Fixed done;
        bool reported;
        int notification;
    };
    // With a state of 100, an update of 64336 is still held back and 64337 is the first to pass,
    // so the two rows mark the exact border. The opening report at 0 is held back too, while the
    // close gets through.
    const Step steps[] = {
        {movieProgressOpen, 0, false, 0},
        {movieProgressUpdatePercent, 64336, false, 0},
        {movieProgressUpdatePercent, 64337, true, iMovieExportNotificationProgress},
        {movieProgressClose, fixed1, true, iMovieExportNotificationEnd},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.done);
        // Emptying the list makes each step count its own reports. A report that is held back
        // still answers noErr, so the conversion goes on.
        observer->reports.clear();
        EXPECT_EQ(iMovieTrackProvider::progressProc(nullptr, s.message, progressOpExportMovie, s.done, refcon), noErr);
        ASSERT_EQ(observer->reports.size(), s.reported ? 1u : 0u);
        if (s.reported) {
            EXPECT_EQ(observer->reports[0].notification, s.notification);
            // The observer gets a fraction of 1 and not the fixed-point number: 64337 / 65536 is
            // about 0.9817, and fixed1 becomes 1.0.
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
    // Both providers are tried, since they convert through different components, DV and MPEG-4,
    // and both have a sound track to clean up after.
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
        // The cancel comes after the conversion has begun, so a clip that was already started has
        // to be removed again.
        EXPECT_FALSE(fs::exists(folder / "Long.clip"));
        // No closing report after the cancel.
        ASSERT_FALSE(observer->reports.empty());
        EXPECT_EQ(observer->reports.back().notification, iMovieExportNotificationProgress);
        // The provider is still alive here, so the temporary sound has to be gone once writeTrack
        // has failed, not when the provider is destroyed. The whole folder is searched because the
        // file's full name is not known, so a file of that name from elsewhere would fail the test
        // too.
        for (auto& entry : fs::directory_iterator(iMovieExportGetTemporaryDirectory()))
            EXPECT_EQ(entry.path().filename().string().find("TempSoundFileName"), std::string::npos) << entry.path();
    }
}

} // namespace
