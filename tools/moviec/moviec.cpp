// moviec: the kit's movies, drawn and scored at build time.
//
//   moviec ball OUTPUT SCORE.tone
//
// "ball": a red ball that bounces three times across a sky over green
// grass, 160 x 120 at 15 pictures a second, with the score (a boing for each
// bounce) as its sound track. The movie is written as a QuickTime file.

#include "platform/movie/Movie.h"
#include "tools/sndsynth/Synth.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr int kWidth = 160, kHeight = 120, kRate = 15;
constexpr double kSeconds = 3.0, kBounce = 1.0; // one bounce a second

int fail(const std::string& what) {
    std::fprintf(stderr, "moviec: %s\n", what.c_str());
    return 1;
}

plat::SurfaceRef ballPicture(double t) {
    plat::SurfaceRef s = plat::Surface::create(kWidth, kHeight, 32);
    const int grass = kHeight - 22;
    // Where the ball is: across the picture, on a parabola each bounce.
    const double phase = std::fmod(t, kBounce) / kBounce;
    const double cx = 20 + (kWidth - 40) * (t / kSeconds);
    const double radius = 14;
    const double cy = grass - radius - 70 * 4 * phase * (1 - phase);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            plat::RGB c = y >= grass ? plat::RGB{70, 180, 80}
                                     : plat::RGB{uint8_t(120 + y / 2), uint8_t(190 + y / 4), 250};
            const double dx = x - cx, dy = y - cy;
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d <= radius) {
                // A light on the top-left of the ball.
                const double shine = std::max(0.0, 1 - std::hypot(dx + 5, dy + 5) / 10);
                c = {uint8_t(std::min(255.0, 220 + 35 * shine)), uint8_t(40 + 160 * shine),
                     uint8_t(50 + 150 * shine)};
            }
            s->setPixel(x, y, s->valueOf(c));
        }
    return s;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4 || std::string(argv[1]) != "ball") return fail("usage: moviec ball OUTPUT SCORE");
    std::ifstream in(argv[3], std::ios::binary);
    if (!in) return fail(std::string("cannot read ") + argv[3]);
    std::ostringstream text;
    text << in.rdbuf();
    plat::MovieSound sound;
    try {
        const sndsynth::Score score = sndsynth::parseScore(text.str(), argv[3]);
        sound.rate = int(score.rate);
        sound.channels = 1;
        sound.samples = sndsynth::render(score);
    } catch (const sndsynth::Failure& e) {
        return fail(e.text);
    }
    std::vector<plat::SurfaceRef> frames;
    for (int i = 0; i < int(kSeconds * kRate); ++i) frames.push_back(ballPicture(double(i) / kRate));
    std::vector<uint8_t> bytes;
    if (plat::writeMovie(frames, kRate, plat::MovieCodec::Mpeg4, &bytes, &sound) != plat::kStatusOK)
        return fail("cannot write the movie");
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return out ? 0 : fail(std::string("cannot write ") + argv[2]);
}
