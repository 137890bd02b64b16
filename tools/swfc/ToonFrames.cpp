/*
 * Turns a line-based score into a container of PNG frames and shrinks a picture to a square
 * thumbnail. compileToon reads the score from top to bottom, renders a picture at each frame
 * statement with the size and art set so far, and hands the pictures to toonContainer. That writes
 * a header, an offset table, an optional rectangle chunk and then the frames, passing each picture
 * through a PNG file in the work folder. Errors leave as tools::Failure. toonThumbnail stands
 * apart and needs only a picture.
 */
#include "tools/swfc/ToonFrames.h"

#include "framework/bitmaps/bmRecord.h"
#include "tools/artc/ArtRecords.h"
#include "tools/common/SourceLine.h"

#include <fstream>
#include <iterator>
#include <string>

namespace swfc {

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kContainerMark = 0x33444131; // "3DA1"
constexpr uint16_t kCompleteFrames = 0x01;
constexpr uint16_t kInnerRect = 0x04;
constexpr uint32_t kInnerTag = 0x494E4652; // "INFR"

using artc::put16;
using artc::put32;

// The 8-byte image description: size, row bytes, 32 bits in a PNG record.
void putImageHeader(std::vector<uint8_t>& b, int width, int height) {
    put16(b, uint16_t(width));
    put16(b, uint16_t(height));
    put16(b, uint16_t(width * 4));
    put16(b, uint16_t(bmCompressComponent << 8 | bmDepth32));
}

// Goes through a file, which stays in place afterwards; binary mode keeps the PNG's bytes from
// newline translation.
std::vector<uint8_t> pngBytes(const artc::Picture& picture, const fs::path& file) {
    artc::writePng(picture, file);
    std::ifstream in(file, std::ios::binary);
    if (!in) throw tools::Failure{file.string() + ": cannot be read"};
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

} // namespace

// Width and height come from the first frame, and a later frame of another size is refused. A null
// `inner` leaves out both the flag and the chunk.
std::vector<uint8_t> toonContainer(const std::vector<artc::Picture>& frames, uint16_t rate,
                                   const fs::path& work, const std::array<int16_t, 4>* inner) {
    if (frames.empty()) throw tools::Failure{"a 3-D animation without frames"};
    const int width = frames[0].width, height = frames[0].height;
    std::vector<uint8_t> b;
    put32(b, kContainerMark);
    put32(b, uint32_t(width));
    put32(b, uint32_t(height));
    put32(b, uint32_t(frames.size()));
    put16(b, rate);
    put16(b, uint16_t(kCompleteFrames | (inner ? kInnerRect : 0)));
    putImageHeader(b, width, height);
    const size_t table = b.size();
    // Reserves four zero bytes per frame, filled in below once each frame's position is known.
    b.resize(b.size() + 4 * frames.size());
    // The chunks lie between the offset table and the first frame.
    if (inner) {
        put32(b, kInnerTag);
        // The payload length: four 16-bit values.
        put32(b, 8);
        for (int16_t v : *inner) put16(b, uint16_t(v));
    }
    for (size_t i = 0; i < frames.size(); ++i) {
        const artc::Picture& f = frames[i];
        if (f.width != width || f.height != height)
            throw tools::Failure{"frame " + std::to_string(i + 1) + " is not the first frame's size"};
        // Offsets count from the start of the table, not of the container. With two frames and no
        // inner rectangle the first is 8; the 16-byte chunk makes it 24.
        const uint32_t offset = uint32_t(b.size() - table);
        for (int k = 0; k < 4; ++k) b[table + 4 * i + size_t(k)] = uint8_t(offset >> (24 - 8 * k));
        const std::vector<uint8_t> png = pngBytes(f, work / ("frame" + std::to_string(i + 1) + ".png"));
        putImageHeader(b, width, height);
        // The explicit length keeps the zero padding; without it the string would end after "png".
        for (char c : std::string("png\0\0\0\0\0", 8)) b.push_back(uint8_t(c));
        // The unpacked size at four bytes a pixel, followed by the packed size.
        put32(b, uint32_t(width) * uint32_t(height) * 4);
        put32(b, uint32_t(png.size()));
        b.insert(b.end(), png.begin(), png.end());
    }
    return b;
}

Toon compileToon(const fs::path& score, const fs::path& work) {
    std::ifstream in(score);
    if (!in) throw tools::Failure{score.string() + ": cannot be read"};
    int width = 0, height = 0, rate = 0;
    std::array<int16_t, 4> inner{};
    bool hasInner = false;
    fs::path art;
    std::vector<artc::Picture> frames;
    std::string raw;
    // Blank lines are counted too, so that messages give the line's true number.
    for (int n = 1; std::getline(in, raw); ++n) {
        const tools::SourceLine line = tools::splitLine(raw, score.string() + ":" + std::to_string(n));
        if (line.size() == 0) continue;
        const std::string& what = line.word(0);
        if (what == "size") {
            width = line.number(1, 1, 1024);
            height = line.number(2, 1, 1024);
            line.expectEnd(3);
        } else if (what == "rate") {
            rate = line.number(1, 1, 60);
            line.expectEnd(2);
        } else if (what == "inner") {
            for (int i = 0; i < 4; ++i) inner[size_t(i)] = int16_t(line.number(size_t(i) + 1, 0, 1024));
            line.expectEnd(5);
            hasInner = true;
        } else if (what == "art") {
            art = score.parent_path() / line.word(1);
            line.expectEnd(2);
        } else if (what == "frame") {
            // A size is at least 1, so zero means that no size statement has come yet.
            if (!width || art.empty()) line.fail("a frame before the size and the art");
            artc::Parameters parameters;
            for (size_t i = 1; i < line.size(); ++i) {
                const std::string& pair = line.word(i);
                const size_t equals = pair.find('=');
                if (equals == std::string::npos || equals == 0) line.fail("not a parameter: " + pair);
                // Splits at the first equals sign: "a=b=c" gives a the value "b=c". An empty value
                // is allowed, and a repeated name keeps its last value.
                parameters[pair.substr(0, equals)] = pair.substr(equals + 1);
            }
            frames.push_back(artc::renderSvg(art, width, height, parameters,
                                             work / ("svg" + std::to_string(frames.size() + 1)), line.where));
        } else {
            line.fail("unknown statement: " + what);
        }
    }
    if (!rate) throw tools::Failure{score.string() + ": no rate"};
    if (frames.empty()) throw tools::Failure{score.string() + ": no frames"};
    Toon toon;
    toon.container = toonContainer(frames, uint16_t(rate), work, hasInner ? &inner : nullptr);
    toon.firstFrame = frames[0];
    return toon;
}

artc::Picture toonThumbnail(const artc::Picture& frame, int side) {
    artc::Picture out;
    out.width = out.height = side;
    // Opaque white, which remains as the margin around the fitted frame.
    out.argb.assign(size_t(side) * size_t(side) * 4, 255);
    if (frame.width <= 0 || frame.height <= 0) return out;
    const double scale = std::min(double(side) / frame.width, double(side) / frame.height);
    // A 200 x 100 frame at side 50 scales by 0.25 to 50 x 25, with top at 12. The minimum of 1
    // keeps a very thin frame visible.
    const int w = std::max(1, int(frame.width * scale)), h = std::max(1, int(frame.height * scale));
    const int left = (side - w) / 2, top = (side - h) / 2;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The source box this pixel covers, averaged (premultiplied).
            const int x0 = x * frame.width / w, x1 = std::max(x0 + 1, (x + 1) * frame.width / w);
            // The lower bound of one source pixel matters when enlarging, where a box could be
            // empty and the count zero: 2 pixels drawn as 4 give 0 to 0 for the first.
            const int y0 = y * frame.height / h, y1 = std::max(y0 + 1, (y + 1) * frame.height / h);
            unsigned sum[4] = {};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx)
                    for (int k = 0; k < 4; ++k)
                        sum[k] += frame.argb[(size_t(sy) * size_t(frame.width) + size_t(sx)) * 4 + size_t(k)];
            const unsigned count = unsigned((x1 - x0) * (y1 - y0));
            // Adding half the count rounds to nearest. Byte 0 of a pixel is alpha.
            const unsigned a = (sum[0] + count / 2) / count;
            uint8_t* p = &out.argb[(size_t(top + y) * size_t(side) + size_t(left + x)) * 4];
            // Over white: colour + (255 - alpha).
            p[0] = 255;
            // Premultiplied red 128 at alpha 128 becomes 255, and its green 0 becomes 127. The cap
            // stops a colour above its alpha from wrapping round.
            for (int k = 1; k < 4; ++k) p[k] = uint8_t(std::min(255u, (sum[k] + count / 2) / count + 255 - a));
        }
    return out;
}

} // namespace swfc
