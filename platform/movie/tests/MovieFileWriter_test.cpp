// Movie files written and read back by the movie reader: pictures at
// their times and lengths, the sound track, the poster, the codecs and
// forms; arguments the writer refuses.
#include "platform/movie/Movie.h"
#include "platform/movie/MovieFileWriter.h"

#include "platform/core/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

using namespace plat;

SurfaceRef Solid(int width, int height, RGB colour) {
    SurfaceRef s = Surface::create(width, height, 32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            s->setPixel(x, y, s->valueOf(colour));
    return s;
}

bool Near(RGB a, RGB b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

TEST(MovieFileWriter, QualityGivesTheRateFactor) {
    const struct {
        int quality, crf;
    } cases[] = {{512, 26}, {768, 20}, {1023, 16}, {1024, -1}, {0, 38}, {640, 23}};
    for (const auto& c : cases)
        EXPECT_EQ(h264RateFactor(c.quality), c.crf) << c.quality;
}

class MovieFile : public ::testing::TestWithParam<std::tuple<MovieFileCodec, MovieFileForm>> {
  protected:
    plat::testing::TempFolder folder;
    std::string Path() const {
        return (folder / (std::get<1>(GetParam()) == MovieFileForm::mp4 ? "m.mp4" : "m.mov"))
            .string();
    }
    MovieFileSettings Settings(int width, int height) const {
        MovieFileSettings s;
        s.width = width;
        s.height = height;
        s.codec = std::get<0>(GetParam());
        s.form = std::get<1>(GetParam());
        return s;
    }
};

TEST_P(MovieFile, PicturesKeepTheirTimesAndTheSoundItsPlace) {
    std::unique_ptr<MovieFileWriter> writer;
    ASSERT_EQ(MovieFileWriter::create(Path(), Settings(64, 48), &writer), kStatusOK);
    ASSERT_EQ(writer->setPoster(*Solid(64, 48, {250, 250, 20})), kStatusOK);
    // Red for 1 s, green for 0.5 s, blue for 1.5 s.
    const RGB colours[] = {{220, 30, 30}, {30, 200, 30}, {30, 30, 220}};
    const int64_t starts[] = {0, 600, 900}, lengths[] = {600, 300, 900};
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(writer->addPicture(*Solid(64, 48, colours[i]), starts[i], lengths[i]), kStatusOK);
    EXPECT_EQ(writer->end(), 1800);
    // A 440 Hz tone from 1 s on.
    std::vector<float> sound(size_t(kMovieSoundRate) * 3 * 2, 0.0f);
    for (size_t i = kMovieSoundRate; i < size_t(kMovieSoundRate) * 3; ++i)
        sound[i * 2] = sound[i * 2 + 1] =
            0.5f * float(std::sin(2 * M_PI * 440 * i / kMovieSoundRate));
    ASSERT_EQ(writer->finish(sound), kStatusOK);
    writer.reset();

    std::unique_ptr<Movie> movie;
    ASSERT_EQ(Movie::openRange(Path(), 0, std::filesystem::file_size(Path()), {}, &movie),
              kStatusOK);
    EXPECT_EQ(movie->width(), 64);
    EXPECT_EQ(movie->height(), 48);
    EXPECT_NEAR(double(movie->durationMs()), 3000.0, 60.0);
    for (int i = 0; i < 3; ++i) {
        SurfaceRef picture;
        int64_t at = 0;
        ASSERT_EQ(movie->pictureAt(starts[i] * 1000 / 600 + 100, &picture, &at), kStatusOK);
        EXPECT_EQ(at, starts[i] * 1000 / 600) << i;
        const RGB seen = picture->colorOf(picture->pixel(32, 24));
        EXPECT_TRUE(Near(seen, colours[i], 24))
            << i << ": " << int(seen.r) << "," << int(seen.g) << "," << int(seen.b);
    }
    ASSERT_TRUE(movie->hasSound());
    std::vector<int16_t> heard;
    ASSERT_EQ(movie->readSound(44100, 1, 44100 * 3, &heard), kStatusOK);
    auto level = [&](size_t from, size_t to) {
        double sum = 0;
        for (size_t i = from; i < std::min(to, heard.size()); ++i)
            sum += std::abs(heard[i]);
        return sum / double(to - from);
    };
    EXPECT_LT(level(2000, 40000), 100.0);    // silent for the first second
    EXPECT_GT(level(50000, 120000), 5000.0); // the tone after it
}

INSTANTIATE_TEST_SUITE_P(CodecsAndForms, MovieFile,
                         ::testing::Values(std::tuple{MovieFileCodec::h264, MovieFileForm::mov},
                                           std::tuple{MovieFileCodec::h264, MovieFileForm::mp4},
                                           std::tuple{MovieFileCodec::jpeg, MovieFileForm::mov}));

// A file's first video stream as libavformat and libavcodec read it.
struct PicturesRead {
    std::string types;          // picture types in showing order
    bool lastShownLast = false; // the last picture shown is the last decoded
    // The last picture's showing time in the stream's units: FFmpeg's
    // players give a picture of a reordered stream no length of its own,
    // so the last one shows only until the end when it starts just before.
    int64_t lastShownAt = INT64_MIN;
    int64_t fileMs = 0; // the file's length as the reader takes it
};
PicturesRead ReadPictures(const std::string& path) {
    PicturesRead read;
    std::string& types = read.types;
    int64_t lastPts = INT64_MIN, maxPts = INT64_MIN;
    AVFormatContext* in = nullptr;
    AVCodecContext* decoder = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    if (avformat_open_input(&in, path.c_str(), nullptr, nullptr) == 0 &&
        avformat_find_stream_info(in, nullptr) >= 0) {
        read.fileMs = in->duration / 1000;
        const AVCodec* codec = nullptr;
        const int index = av_find_best_stream(in, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
        decoder = index >= 0 ? avcodec_alloc_context3(codec) : nullptr;
        if (decoder && avcodec_parameters_to_context(decoder, in->streams[index]->codecpar) >= 0 &&
            avcodec_open2(decoder, codec, nullptr) >= 0) {
            const auto drain = [&] {
                while (avcodec_receive_frame(decoder, frame) == 0) {
                    types += av_get_picture_type_char(frame->pict_type);
                    av_frame_unref(frame);
                }
            };
            while (av_read_frame(in, packet) >= 0) {
                if (packet->stream_index == index) {
                    lastPts = packet->pts;
                    maxPts = std::max(maxPts, packet->pts);
                }
                if (packet->stream_index == index && avcodec_send_packet(decoder, packet) >= 0)
                    drain();
                av_packet_unref(packet);
            }
            avcodec_send_packet(decoder, nullptr);
            drain();
        }
    }
    avcodec_free_context(&decoder);
    avformat_close_input(&in);
    av_frame_free(&frame);
    av_packet_free(&packet);
    read.lastShownLast = lastPts == maxPts;
    read.lastShownAt = maxPts;
    return read;
}

// H.264 pictures of 1, 3 and 2 s in turn: each keeps its own time, the
// movie its whole length, and the last picture shown is decoded last and
// starts just before the end.
TEST(MovieFileWriter, PicturesOfDifferentLengthsKeepTheirPlaces) {
    plat::testing::TempFolder folder;
    for (const MovieFileForm form : {MovieFileForm::mov, MovieFileForm::mp4}) {
        const std::string path = (folder / (form == MovieFileForm::mp4 ? "b.mp4" : "b.mov")).string();
        MovieFileSettings settings;
        settings.width = 96;
        settings.height = 64;
        settings.form = form;
        std::unique_ptr<MovieFileWriter> writer;
        ASSERT_EQ(MovieFileWriter::create(path, settings, &writer), kStatusOK);
        // A square walking over a grey ground, 1, 3 and 2 s a picture in
        // turn; its grey tells the pictures apart.
        constexpr int kPictures = 12;
        const int64_t lengths[] = {600, 1800, 1200};
        std::vector<int64_t> starts;
        int64_t at = 0;
        for (int i = 0; i < kPictures; ++i) {
            const uint8_t grey = uint8_t(40 + i * 15);
            SurfaceRef picture = Solid(96, 64, {grey, grey, grey});
            for (int y = 20; y < 40; ++y)
                for (int x = 4 + i * 4; x < 24 + i * 4; ++x)
                    picture->setPixel(x, y, picture->valueOf({230, 40, 40}));
            starts.push_back(at);
            ASSERT_EQ(writer->addPicture(*picture, at, lengths[i % 3]), kStatusOK);
            at += lengths[i % 3];
        }
        ASSERT_EQ(writer->finish({}), kStatusOK);
        writer.reset();

        // As written, and copied into the other form.
        const std::string copy = path + ".copy";
        ASSERT_EQ(remuxMovie(path, copy,
                             form == MovieFileForm::mov ? MovieFileForm::mp4 : MovieFileForm::mov),
                  kStatusOK);
        for (const std::string& file : {path, copy}) {
            SCOPED_TRACE(file);
            const PicturesRead read = ReadPictures(file);
            EXPECT_TRUE(read.lastShownLast) << read.types;
            EXPECT_NE(read.types.find('B'), std::string::npos) << read.types;
            EXPECT_GE(read.lastShownAt, at - 1) << read.types;
            EXPECT_NEAR(double(read.fileMs), double(at) * 1000 / 600, 40.0);
        }
        std::unique_ptr<Movie> movie;
        ASSERT_EQ(Movie::openRange(path, 0, std::filesystem::file_size(path), {}, &movie),
                  kStatusOK);
        EXPECT_NEAR(double(movie->durationMs()), double(at) * 1000 / 600, 40.0);
        for (int i = 0; i < kPictures; ++i) {
            // Just after its start and just before its end.
            for (const int64_t ms : {starts[i] * 1000 / 600 + 50,
                                     (starts[i] + lengths[i % 3]) * 1000 / 600 - 50}) {
                SurfaceRef picture;
                int64_t shown = 0;
                ASSERT_EQ(movie->pictureAt(ms, &picture, &shown), kStatusOK);
                EXPECT_EQ(shown, starts[i] * 1000 / 600) << i << " at " << ms;
                const int grey = 40 + i * 15;
                const RGB seen = picture->colorOf(picture->pixel(90, 60));
                EXPECT_TRUE(Near(seen, {uint8_t(grey), uint8_t(grey), uint8_t(grey)}, 12))
                    << i << " at " << ms << ": " << int(seen.r);
            }
        }
    }
}

TEST(MovieFileWriter, RefusesWhatItCannotWrite) {
    plat::testing::TempFolder folder;
    std::unique_ptr<MovieFileWriter> writer;
    MovieFileSettings odd;
    odd.width = 63;
    odd.height = 48;
    EXPECT_EQ(MovieFileWriter::create((folder / "a.mov").string(), odd, &writer), kStatusParam);
    MovieFileSettings ok;
    ok.width = 64;
    ok.height = 48;
    EXPECT_EQ(MovieFileWriter::create((folder / "none" / "a.mov").string(), ok, &writer),
              kStatusIO);
    ASSERT_EQ(MovieFileWriter::create((folder / "a.mov").string(), ok, &writer), kStatusOK);
    EXPECT_EQ(writer->addPicture(*Solid(32, 48, {0, 0, 0}), 0, 60), kStatusParam);
    ASSERT_EQ(writer->addPicture(*Solid(64, 48, {0, 0, 0}), 0, 60), kStatusOK);
    // Times only grow, and the poster goes before the first picture.
    EXPECT_EQ(writer->addPicture(*Solid(64, 48, {0, 0, 0}), 30, 60), kStatusParam);
    EXPECT_EQ(writer->setPoster(*Solid(64, 48, {0, 0, 0})), kStatusParam);
    EXPECT_EQ(writer->finish({}), kStatusOK);
}

} // namespace
