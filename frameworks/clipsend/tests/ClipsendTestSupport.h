#pragma once
// What the framework's tests share: the status a call raises, bundles of
// the tests' own with string tables, and a clip of chosen properties.

#include "frameworks/clipsend/iMovieTrack.h"

#include "frameworks/fundora/EXOSStatusError.h"
#include "platform/core/PropertyList.h"
#include "platform/core/Value.h"
#include "platform/core/foundation/Exception.h"
#include "platform/movie/Movie.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace clipsend_test {

// The status a call raises; 0 when it raises none.
inline OSStatus statusOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const plat::Exception& e) {
        return EXOSStatusError::statusError(e);
    }
    return noErr;
}

using Table = std::map<std::string, std::string>;

// A bundle folder at `path` whose English string tables are `tables`.
inline std::filesystem::path makeBundle(const std::filesystem::path& path,
                                        const std::map<std::string, Table>& tables) {
    const auto folder = path / "Contents" / "Resources" / "en.lproj";
    std::filesystem::create_directories(folder);
    for (const auto& [name, entries] : tables) {
        auto dictionary = plat::Value::dictionary();
        for (const auto& [key, value] : entries) dictionary->set(key, plat::Value::string(value));
        plat::writePropertyListFile(*dictionary, plat::PropertyListFormat::XML, folder / (name + ".strings"));
    }
    return path;
}

// A clip whose name, frames and standard the test chooses.
class FakeTrack : public iMovieTrack {
  public:
    FakeTrack(const std::string& file, unsigned frames, int standard, bool readOnly)
        : frames_(frames), standard_(standard), readOnly_(readOnly) {
        setFilename(file);
    }
    unsigned frameCount() const override { return frames_; }
    int videoStandardID() const override { return standard_; }
    void setVideoStandardID(int standard) override {
        if (readOnly_ && standard != standard_)
            Clipsend::raiseInMethod(iMovieExportErrVideoStandard, "FakeTrack", this, "setVideoStandardID:");
        standard_ = standard;
    }
    bool videoStandardIsReadOnly() const override { return readOnly_; }
    bool writeToFileMakingUnique(const std::string&) override { return true; }
    void setProgressObserver(std::shared_ptr<iMovieExportProgressObserver>) override {}

  private:
    unsigned frames_;
    int standard_;
    bool readOnly_;
};

// The names in a folder, sorted, joined by spaces ("" for none or no folder).
inline std::string listing(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string joined;
    for (const auto& name : names) joined += (joined.empty() ? "" : " ") + name;
    return joined;
}

// A picture of one colour.
inline plat::SurfaceRef solidPicture(plat::RGB color, int width = 64, int height = 48) {
    auto s = plat::Surface::create(width, height, 32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) s->setPixel(x, y, s->valueOf(color));
    return s;
}

// A 330 Hz stereo tone.
inline std::vector<int16_t> tone(int rate, double seconds) {
    std::vector<int16_t> out(size_t(rate * seconds) * 2);
    for (size_t i = 0; i < out.size() / 2; ++i)
        out[2 * i] = out[2 * i + 1] = int16_t(8000 * std::sin(2 * std::numbers::pi * 330 * double(i) / rate));
    return out;
}

// A movie file of one picture of each colour at `fps`, with the tone at
// 44.1 kHz when asked.
inline std::string writeMovieFile(const std::filesystem::path& path, const std::vector<plat::RGB>& colors, int fps,
                                  bool sound) {
    std::vector<plat::SurfaceRef> frames;
    for (auto& c : colors) frames.push_back(solidPicture(c));
    plat::MovieSound track;
    track.rate = 44100;
    track.samples = tone(44100, double(colors.size()) / fps);
    std::vector<uint8_t> bytes;
    EXPECT_EQ(plat::writeMovie(frames, fps, plat::MovieCodec::Mpeg4, &bytes, sound ? &track : nullptr),
              plat::kStatusOK);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path.string();
}

// What a clip file holds, read back through libavformat.
struct ClipFacts {
    int width = 0, height = 0, scale = 0, soundRate = 0, soundChannels = 0;
    int64_t frames = 0;
    double seconds = 0;
    plat::RGB first;
    std::vector<int16_t> sound;
};

inline ClipFacts readClip(const std::filesystem::path& path) {
    ClipFacts facts;
    std::unique_ptr<plat::Movie> movie;
    EXPECT_EQ(plat::Movie::openFile(path.string(), &movie), plat::kStatusOK) << path;
    if (!movie) return facts;
    for (auto& track : movie->tracks()) {
        if (track.kind == fourCC("vide")) facts.frames = track.samples;
    }
    facts.width = movie->width();
    facts.height = movie->height();
    facts.scale = movie->timeScale();
    facts.seconds = double(movie->durationMs()) / 1000.0;
    facts.soundRate = movie->soundRate();
    facts.soundChannels = movie->soundChannels();
    plat::SurfaceRef shown;
    if (movie->pictureAtTime(0, &shown, nullptr) == plat::kStatusOK && shown)
        facts.first = shown->colorOf(shown->pixel(shown->width() / 2, shown->height() / 2));
    if (facts.soundRate > 0) movie->readSound(facts.soundRate, 2, size_t(facts.soundRate), &facts.sound);
    return facts;
}

// The working folder lies in a temporary folder of the test process's
// own, removed when the tests end.
class PrivateTemporaryFolder : public ::testing::Environment {
  public:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "clipsend-XXXXXX").string();
        if (::mkdtemp(pattern.data())) {
            folder_ = pattern;
            ::setenv("TMPDIR", folder_.c_str(), 1);
        }
    }
    void TearDown() override {
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }

  private:
    std::string folder_;
};

} // namespace clipsend_test
