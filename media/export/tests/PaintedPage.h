#pragma once
// A new page whose canvas is painted white with a red and a blue
// rectangle, for the exports' tests.

#include "audio/RAppleSpeechHandler.h"
#include "audio/SoundContainer.h"
#include "documents/pages/RMoviePageObject.h"
#include "documents/tests/pages/SavingFixture.h"
#include "media/movie/RMovieLayer.h"
#include "media/movie/RPageMovie.h"
#include "platform/audio/SoundFileWriter.h"
#include "platform/movie/Movie.h"
#include "platform/speech/Speech.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace exporttest {

constexpr uint32_t kPaintedRed = 0xD02030, kPaintedBlue = 0x2050E0;

// The colour of picture i of the test movies.
inline plat::RGB MovieColour(int i) {
    return {uint8_t(20 + 23 * i), uint8_t(230 - 21 * i), uint8_t(i % 2 ? 40 : 200)};
}

// A sound container of a 440 Hz tone of the length, 22.05 kHz mono.
inline std::vector<uint8_t> ToneContainer(int ms) {
    std::vector<int16_t> tone(size_t(22050) * size_t(ms) / 1000);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = int16_t(12000 * std::sin(2 * M_PI * 440 * double(i) / 22050));
    return audiolayer::makePcmSoundContainer(tone, 22050, 1);
}

// The mean level of a movie's sound read as 44.1 kHz mono over
// [fromMs, toMs).
inline double MeanLevel(const std::vector<int16_t>& heard, int fromMs, int toMs) {
    double sum = 0;
    for (size_t i = size_t(fromMs) * 44; i < std::min(heard.size(), size_t(toMs) * 44); ++i)
        sum += std::abs(heard[i]);
    return sum / double((toMs - fromMs) * 44);
}

// A speech handler that says every text as a tone of the length into the
// file it is given.
struct ToneSpeech : Pictorion::RAppleSpeechHandler {
    explicit ToneSpeech(int ms) : RAppleSpeechHandler(nullptr), ms(ms) {}
    int32_t Speak(const char* text, int32_t, int16_t, int16_t, int16_t, int16_t,
                  const char* outputFile) override {
        said.push_back(text);
        if (!outputFile) return 0;
        std::unique_ptr<plat::SoundFileWriter> writer;
        if (plat::SoundFileWriter::create(outputFile, 44100, 1, plat::AiffEncoding::pcm16, writer))
            return -1;
        std::vector<float> samples(size_t(44100) * size_t(ms) / 1000);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.5f * float(std::sin(2 * M_PI * 440 * double(i) / 44100));
        writer->write(samples.data(), samples.size());
        writer->close();
        return 0;
    }
    int ms;
    std::vector<std::string> said;
};

class PaintedPageTest : public pagetest::NewPageTest {
  protected:
    // A movie object at `at` on the page, of `pictures` tenths of a second
    // in their colours (and the sound when given), looping or not.
    Pictorion::RMoviePageObject* AddMovie(const dcRect& at, int pictures, int16_t loop,
                                          const plat::MovieSound* sound = nullptr) {
        std::vector<plat::SurfaceRef> frames;
        for (int i = 0; i < pictures; ++i) {
            plat::SurfaceRef picture = plat::Surface::create(32, 16, 32);
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 32; ++x)
                    picture->setPixel(x, y, picture->valueOf(MovieColour(i)));
            frames.push_back(picture);
        }
        std::vector<uint8_t> bytes;
        EXPECT_EQ(plat::writeMovie(frames, 10, plat::MovieCodec::Mpeg4, &bytes, sound),
                  plat::kStatusOK);
        const std::string path = std::string(spec("").path()) + "/movie" +
                                 std::to_string(data->ObjectCount()) + ".mov";
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        auto* movie = dynamic_cast<Pictorion::RMoviePageObject*>(Pictorion::CreatePageObject(
            int16_t(data->ObjectCount() + 1), Pictorion::kMoviePageObjectType, &at, 0, nullptr,
            nullptr));
        EXPECT_NE(movie, nullptr);
        if (!movie) return nullptr;
        // The page object plays the movie; the test keeps it.
        movies.emplace_back(Pictorion::RMovieLayer::OpenFileMovie(path));
        EXPECT_EQ(movie->SetMovie(movies.back().get()), 0);
        movie->SetLoopFlag(loop);
        data->AppendObject(movie);
        return movie;
    }
    void SetUp() override {
        NewPageTest::SetUp();
        Paint(Canvas(), 0xFFFFFF);
        Paint({40, 30, 240, 130}, kPaintedRed);
        Paint({300, 200, 500, 400}, kPaintedBlue);
        data->MarkModified(1);
    }
    // After the page and its objects.
    std::vector<std::unique_ptr<Pictorion::RPageMovie>> movies;
};

} // namespace exporttest
