/*
 * Compiles a line-based movie source into the bytes of an SWF. compileMovie reads the statements
 * in order; definitions and frame statements become tag bodies, which gather in the main Timeline
 * or, between sprite and end, in the sprite's own, until end packs them into one tag of the main
 * timeline. A name is entered in Movie::names when it is defined, so it must be defined before it
 * is placed or started. shapeBody packs paths from readSvgPaths into a bit-level shape record. At
 * the end writeMovie joins the tags, and the engine reads the result and writes the bytes that are
 * returned.
 */
#include "tools/swfc/SwfCompiler.h"

#include "flash/host/host.h"
#include "flash/swf/movieDef.h"
#include "flash/swf/tagDefineBits.h"
#include "platform/audio/SwfAdpcm.h"
#include "tools/artc/ArtImages.h"
#include "tools/sndsynth/Synth.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <list>
#include <map>
#include <set>
#include <string>
#include <variant>

namespace fs = std::filesystem;

namespace swfc {

namespace {

using tools::SourceLine;

// Copies what has been written up to the current position, so a caller that moved back to patch a
// field must return to the end first. Aligning completes a byte that bit fields left half full.
std::vector<uint8_t> bytesOf(swf::mstream& s) {
    s.align();
    const uint32_t n = s.getPosition();
    const uint8_t* b = s.buffer();
    return b ? std::vector<uint8_t>(b, b + n) : std::vector<uint8_t>();
}

// The fewest bits that hold v in two's complement: 0 takes 1, -4 takes 3 and 5 takes 4. The answer
// stops at 32 for larger values, which is still above the 17 that makes an edge split.
unsigned signedBits(int64_t v) {
    unsigned n = 1;
    while (n < 32 && (v < -(int64_t(1) << (n - 1)) || v >= (int64_t(1) << (n - 1)))) ++n;
    return n;
}

// Bits for an index from 0 to count, where 0 means no style: 3 styles need 2 bits and 4 need 3.
// Without styles the index takes no bits at all.
unsigned indexBits(size_t count) {
    unsigned n = 0;
    while ((size_t(1) << n) <= count) ++n;
    return count ? n : 0;
}

// Shape records, each field in the fewest bits; edges whose deltas need
// more than 17 bits are halved.
class RecordWriter {
  public:
    RecordWriter(swf::mstream& s, unsigned fillBits, unsigned lineBits) : s_(s), fillBits_(fillBits), lineBits_(lineBits) {}

    // Starts a subpath. Unlike the edges, x and y are written as they are, measured from the
    // shape's origin. The flags promise which fields follow, so fill and line are written exactly
    // when styles is set, in this order.
    void change(int32_t x, int32_t y, uint32_t fill0, uint32_t line, bool styles) {
        s_.writeBits(1, 0);
        s_.writeBits(5, styles ? (0x08 | 0x02 | 0x01) : 0x01); // line, fill 0, move to
        const unsigned n = std::max(signedBits(x), signedBits(y));
        s_.writeBits(5, n);
        s_.writeBits(n, uint32_t(x));
        s_.writeBits(n, uint32_t(y));
        if (styles) {
            s_.writeBits(fillBits_, fill0);
            s_.writeBits(lineBits_, line);
        }
        x_ = x, y_ = y;
    }
    void lineTo(int32_t x, int32_t y) {
        const int64_t dx = int64_t(x) - x_, dy = int64_t(y) - y_;
        if (dx == 0 && dy == 0) return;
        // The record stores the width less 2 in four bits, so it can state 2 to 17 and nothing
        // outside that.
        const unsigned n = std::max({2u, signedBits(dx), signedBits(dy)});
        if (n > 17) {
            // A step of 100000 needs 18 bits and goes as two of 50000. The first call moves x_ and
            // y_, so the second covers just the rest and the line ends exactly on x, y.
            lineTo(int32_t(x_ + dx / 2), int32_t(y_ + dy / 2));
            lineTo(x, y);
            return;
        }
        s_.writeBits(2, 3);
        s_.writeBits(4, n - 2);
        if (dx != 0 && dy != 0) {
            s_.writeBits(1, 1);
            s_.writeBits(n, uint32_t(dx));
            s_.writeBits(n, uint32_t(dy));
        } else {
            s_.writeBits(1, 0);
            // A level or upright line stores one delta; this bit is 1 for the upright one.
            s_.writeBits(1, dx == 0);
            s_.writeBits(n, uint32_t(dx == 0 ? dy : dx));
        }
        x_ = x, y_ = y;
    }
    void curveTo(int32_t cx, int32_t cy, int32_t x, int32_t y) {
        // The control is measured from the pen and the end from the control, which is how the
        // record stores them.
        const int64_t d[4] = {int64_t(cx) - x_, int64_t(cy) - y_, int64_t(x) - cx, int64_t(y) - cy};
        unsigned n = 2;
        for (int64_t v : d) n = std::max(n, signedBits(v));
        if (n > 17) {
            // Halve at t = 1/2.
            const double mx1 = (x_ + cx) / 2.0, my1 = (y_ + cy) / 2.0, mx2 = (cx + x) / 2.0, my2 = (cy + y) / 2.0;
            const int32_t mx = int32_t(std::lround((mx1 + mx2) / 2)), my = int32_t(std::lround((my1 + my2) / 2));
            // Both halves meet at the same rounded middle point, so the split leaves no gap. The
            // first call moves the pen there for the second.
            curveTo(int32_t(std::lround(mx1)), int32_t(std::lround(my1)), mx, my);
            curveTo(int32_t(std::lround(mx2)), int32_t(std::lround(my2)), x, y);
            return;
        }
        s_.writeBits(2, 2);
        s_.writeBits(4, n - 2);
        for (int64_t v : d) s_.writeBits(n, uint32_t(v));
        x_ = x, y_ = y;
    }
    void end() {
        // Six zero bits read as a style change that changes nothing, which ends the shape.
        s_.writeBits(6, 0);
        s_.align();
    }

  private:
    swf::mstream& s_;
    unsigned fillBits_, lineBits_;
    // The rounded position the reader of the records will be at. Deltas are taken from it, so
    // rounding does not add up along a path.
    int64_t x_ = 0, y_ = 0;
};

// Rounds a value that is in twips already; callers with pixels multiply by 20 first.
int32_t twips(double v) { return int32_t(std::lround(v)); }

// 16.16 fixed point, kept within the 31 signed bits a MATRIX field holds.
int32_t fixed16(double v) { return int32_t(std::lround(std::clamp(v * 65536, -1073741823.0, 1073741823.0))); }

// Counts below 255 take one byte. 0xFF announces a 16-bit count, which is why 255 itself needs the
// long form.
void styleCount(swf::mstream& s, size_t n) {
    if (n >= 255) {
        s.writeU8(0xFF);
        s.writeU16(uint16_t(n));
    } else {
        s.writeU8(uint8_t(n));
    }
}

} // namespace

// Makes a DefineShape3 body in two passes over the paths: the first collects styles and bounds,
// which stand at the head of the record, and the second writes the edges. Edges are filled by fill
// 0 alone, one style per path.
std::vector<uint8_t> shapeBody(uint16_t id, const std::vector<SvgPath>& paths, const std::string& where) {
    using Line = std::pair<uint16_t, Colour>;
    using Fill = std::variant<Colour, Gradient>;
    std::vector<Fill> fills;
    std::vector<Line> lines;
    std::vector<std::pair<uint32_t, uint32_t>> styleOf; // per path: fill, line index (0: none)
    double minX = 1e18, minY = 1e18, maxX = -1e18, maxY = -1e18;
    for (const SvgPath& p : paths) {
        uint32_t fill = 0, line = 0;
        if (p.fill || p.gradient) {
            // A fill of its own per path, numbered below the paths before it
            // (renumbered once all are known): a renderer paints the highest
            // style first, so the drawing's order is kept.
            fills.push_back(p.gradient ? Fill(*p.gradient) : Fill(*p.fill));
            // Numbers from 1 for now, since 0 means no fill.
            fill = uint32_t(fills.size());
        }
        double half = 0;
        if (p.stroke) {
            // Widths are whole twips in 16 bits, and a stroke thinner than one twip is drawn at
            // one.
            const double w = std::min(65535.0, std::max(1.0, std::round(p.strokeWidth)));
            const Line l{uint16_t(w), *p.stroke};
            auto at = std::find(lines.begin(), lines.end(), l);
            // Lines, unlike fills, are shared: strokes of equal width and colour get one style.
            if (at == lines.end()) at = lines.insert(lines.end(), l);
            line = uint32_t(at - lines.begin()) + 1;
            half = w / 2;
        }
        styleOf.emplace_back(fill, line);
        // Control points go in as they are, so the bounds may be larger than the curve. half
        // widens them by the part of the stroke outside the outline, so it has to be set before
        // the segments are walked.
        auto include = [&](Point q) {
            minX = std::min(minX, q.x - half), maxX = std::max(maxX, q.x + half);
            minY = std::min(minY, q.y - half), maxY = std::max(maxY, q.y + half);
        };
        for (const Segment& seg : p.segments) {
            include(seg.to);
            if (seg.kind == Segment::cubic) include(seg.c1), include(seg.c2);
        }
    }
    if (fills.size() > 65535 || lines.size() > 65535) throw tools::Failure{where + ": too many colours"};
    // Three filled paths were numbered 1, 2, 3; turning the list round and the numbers with it
    // makes them 3, 2, 1, so the first path has the highest style. Both steps belong together, or
    // paths get each other's paint.
    std::reverse(fills.begin(), fills.end());
    for (auto& [fill, line] : styleOf)
        if (fill) fill = uint32_t(fills.size()) + 1 - fill;
    // Without this an empty drawing would keep its inside-out bounds and be refused as too large.
    if (paths.empty()) minX = minY = maxX = maxY = 0;
    // Coordinates up to 1e9 stay below 2^30 and so need no more than 31 bits, the most that the
    // five-bit width in a move can state.
    if (std::max({std::fabs(minX), std::fabs(maxX), std::fabs(minY), std::fabs(maxY)}) > 1e9)
        throw tools::Failure{where + ": the drawing is too large"};
    swf::mstream s(1024);
    s.writeU16(id);
    // Rounded outwards, so the box does not cut into the drawing.
    s.writeRect({twips(std::floor(minX)), twips(std::floor(minY)), twips(std::ceil(maxX)), twips(std::ceil(maxY))});
    s.align();
    styleCount(s, fills.size());
    for (const Fill& f : fills) {
        if (const Colour* c = std::get_if<Colour>(&f)) {
            s.writeU8(0x00);
            s.writeColor({c->red, c->green, c->blue, c->alpha}, true);
            continue;
        }
        const Gradient& g = std::get<Gradient>(f);
        s.writeU8(g.radial ? 0x12 : 0x10);
        s.writeMatrix({fixed16(g.a), fixed16(g.b), fixed16(g.c), fixed16(g.d), twips(g.e), twips(g.f)});
        s.align();
        // The count sits in the low four bits of this byte, where the 8 stops readSvgPaths allows
        // still fit; the zero bits above it mean a padded gradient.
        s.writeU8(uint8_t(g.stops.size()));
        for (const auto& [ratio, c] : g.stops) {
            s.writeU8(ratio);
            s.writeColor({c.red, c.green, c.blue, c.alpha}, true);
        }
    }
    styleCount(s, lines.size());
    for (const auto& [width, c] : lines) {
        s.writeU16(width);
        s.writeColor({c.red, c.green, c.blue, c.alpha}, true);
    }
    const unsigned fillBits = indexBits(fills.size()), lineBits = indexBits(lines.size());
    s.writeBits(4, fillBits);
    s.writeBits(4, lineBits);
    RecordWriter r(s, fillBits, lineBits);
    // A quarter pixel.
    constexpr double kTolerance = 5;
    for (size_t i = 0; i < paths.size(); ++i) {
        bool first = true;
        // The exact end of the last segment, from which cubics are split. RecordWriter keeps its
        // own rounded one.
        Point pen;
        for (const Segment& seg : paths[i].segments) {
            if (seg.kind == Segment::move) {
                // The first move of a path sets both styles, zeros included, so a path without a
                // stroke switches off the line of the one before. Later moves keep the styles,
                // which makes all subpaths one fill and leaves holes open.
                r.change(twips(seg.to.x), twips(seg.to.y), styleOf[i].first, styleOf[i].second, first);
                first = false;
            } else if (first) {
                throw tools::Failure{where + ": a path that does not start with a move"};
            } else if (seg.kind == Segment::line) {
                r.lineTo(twips(seg.to.x), twips(seg.to.y));
            } else {
                for (const auto& [control, end] : cubicToQuadratics(pen, seg.c1, seg.c2, seg.to, kTolerance))
                    r.curveTo(twips(control.x), twips(control.y), twips(end.x), twips(end.y));
            }
            pen = seg.to;
        }
    }
    r.end();
    return bytesOf(s);
}

namespace {

// One timeline: the movie's or a sprite's, its records in order, the
// frames it has ended, and where each depth stands (for moves and tweens).
struct Placement {
    // Position in pixels, angle in degrees, and alpha and tint as factors from 0 to 1. The
    // defaults change nothing.
    double x = 0, y = 0, scale = 1, rotate = 0, alpha = 1, tint[3] = {1, 1, 1};
};
// inFrame is true from a frame statement until closeFrame writes its ShowFrame. depths mirrors
// what the tags so far have put on the display list, so that move and tween can start from it.
struct Timeline {
    std::string name;
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> tags;
    uint16_t frames = 0;
    bool inFrame = false;
    std::map<int, Placement> depths;
};

struct Movie {
    bool started = false;
    int width = 0, height = 0;
    uint16_t rate = 0;
    Timeline main;
    std::map<std::string, std::pair<uint16_t, char>> names; // id and kind: s shape/bitmap, p sprite, n sound
    // Starts at 1 because placeBody takes an id of 0 to mean a move.
    uint16_t nextId = 1;
};

bool isName(const std::string& w) {
    if (w.empty() || !(std::isalpha(uint8_t(w[0])) || w[0] == '_')) return false;
    // The cast matters here and above: the character tests are undefined for negative values,
    // which a char may hold.
    return std::all_of(w.begin(), w.end(), [](char c) { return std::isalnum(uint8_t(c)) || c == '_'; });
}

std::vector<uint8_t> idBytes(uint16_t id) { return {uint8_t(id), uint8_t(id >> 8)}; }

// The rendered picture over white, as native words 0xFFRRGGBB.
std::vector<uint32_t> opaquePixels(const artc::Picture& p) {
    std::vector<uint32_t> out(size_t(p.width) * p.height);
    for (size_t i = 0; i < out.size(); ++i) {
        const uint8_t* px = &p.argb[4 * i];
        const int under = 255 - px[0];
        auto over = [&](int c) { return uint32_t(std::min(255, c + under)); };
        out[i] = 0xFF000000u | over(px[1]) << 16 | over(px[2]) << 8 | over(px[3]);
    }
    return out;
}

std::vector<uint8_t> jpegBody(uint16_t id, const std::vector<uint32_t>& pixels, int w, int h, const SourceLine& line) {
    void* data = nullptr;
    int32_t tablesLength = 0, length = 0;
    if (Pictorion::theHost().encode(0, &tablesLength, &data, &length, pixels.data(), w * 4, w, h) != 0)
        line.fail("the picture cannot be made a JPEG");
    std::vector<uint8_t> body = idBytes(id);
    body.insert(body.end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + length);
    // The encoder's block is freed here once its bytes are in body.
    std::free(data);
    return body;
}

// Makes a DefineBitsLossless body of 32-bit pixels: id, format 5, width, height, then the zlib
// stream. Four bytes a pixel need no padding at the end of a row.
std::vector<uint8_t> losslessBody(uint16_t id, const std::vector<uint32_t>& pixels, int w, int h) {
    std::vector<uint8_t> rows(pixels.size() * 4);
    for (size_t i = 0; i < pixels.size(); ++i) {
        rows[4 * i] = 255;
        rows[4 * i + 1] = uint8_t(pixels[i] >> 16);
        rows[4 * i + 2] = uint8_t(pixels[i] >> 8);
        rows[4 * i + 3] = uint8_t(pixels[i]);
    }
    // The bound is the worst case; compress2 changes n to the size used, and only that much is
    // copied.
    uLongf n = compressBound(uLong(rows.size()));
    std::vector<uint8_t> z(n);
    compress2(z.data(), &n, rows.data(), uLong(rows.size()), 9);
    std::vector<uint8_t> body = idBytes(id);
    body.insert(body.end(), {5, uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8)});
    body.insert(body.end(), z.begin(), z.begin() + n);
    return body;
}

// Writes header, tags and end mark uncompressed. The total length is not known until the end, so
// its field starts as 0 and is filled in afterwards.
std::vector<uint8_t> writeMovie(const Movie& m) {
    swf::mstream s(4096);
    s.writeBytes(3, "FWS");
    s.writeU8(6);
    s.writeU32(0);
    // The stage is stored in twips, 20 to the pixel.
    s.writeRect({0, 0, m.width * 20, m.height * 20});
    s.align();
    s.writeU16(m.rate);
    s.writeU16(std::max<uint16_t>(m.main.frames, 1));
    auto record = [&](uint16_t code, const std::vector<uint8_t>& body) {
        // The low six bits of a tag header hold its length, and 63 there says that a 32-bit length
        // follows. The long form is used for every tag here, short ones too.
        s.writeU16(uint16_t(code * 64 + 63));
        s.writeU32(uint32_t(body.size()));
        if (!body.empty()) s.writeBytes(uint32_t(body.size()), body.data());
    };
    for (const auto& [code, body] : m.main.tags) record(code, body);
    // A movie with no frame statement still gets the one frame its header counts. This is the
    // short form, with a length of 0.
    if (m.main.frames == 0) s.writeU16(swf::codeShowFrame * 64);
    s.writeU16(0);
    const uint32_t length = s.getPosition();
    s.setPosition(4);
    s.writeU32(length);
    // Back to the end, since bytesOf copies only up to the position.
    s.setPosition(length);
    return bytesOf(s);
}

// A new name for a definition: its id.
uint16_t newName(Movie& m, const SourceLine& line, char kind) {
    const std::string& name = line.word(1);
    if (!isName(name)) line.fail("not a name: " + name);
    if (m.names.count(name)) line.fail("a second definition named " + name);
    if (m.nextId >= 65535) line.fail("too many definitions");
    m.names[name] = {m.nextId, kind};
    return m.nextId++;
}

// Frames end late: a frame statement opens one, and its ShowFrame is written when the next frame,
// end or the end of the source comes. Does nothing when no frame is open, so callers need not ask.
void closeFrame(Timeline& t) {
    if (!t.inFrame) return;
    t.tags.emplace_back(swf::codeShowFrame, std::vector<uint8_t>{});
    ++t.frames;
    t.inFrame = false;
}

void needFrame(Timeline& t, const SourceLine& line) {
    if (!t.inFrame) line.fail("a frame statement must come first");
}

double decimal(const SourceLine& line, size_t i, double low, double high) {
    if (i >= line.size()) line.fail("a number expected");
    const std::string& w = line.word(i);
    char* end = nullptr;
    const double v = std::strtod(w.c_str(), &end);
    // *end refuses trailing characters, as in 12px, and the negated comparison refuses NaN too.
    if (w.empty() || *end || !(v >= low && v <= high)) line.fail("a number from " + std::to_string(int(low)) + " to " + std::to_string(int(high)) + " expected: " + w);
    return v;
}

// "at X Y" and the options scale S, rotate DEGREES, alpha A, tint R G B
// from word i on, over a placement; answers where the words ended.
size_t readPlacement(const SourceLine& line, size_t i, Placement* p, bool needAt, std::set<std::string> stopWords = {}) {
    bool at = false;
    while (i < line.size() && !stopWords.count(line.word(i))) {
        const std::string& w = line.word(i);
        if (w == "at" || w == "to") {
            p->x = decimal(line, i + 1, -20000, 20000);
            p->y = decimal(line, i + 2, -20000, 20000);
            at = true;
            i += 3;
        } else if (w == "scale") {
            p->scale = decimal(line, i + 1, -100, 100);
            i += 2;
        } else if (w == "rotate") {
            p->rotate = decimal(line, i + 1, -3600, 3600);
            i += 2;
        } else if (w == "alpha") {
            p->alpha = decimal(line, i + 1, 0, 1);
            i += 2;
        } else if (w == "tint") {
            // Written as 0 to 255 in the source and kept as a factor from 0 to 1.
            for (int k = 0; k < 3; ++k) p->tint[k] = decimal(line, i + 1 + size_t(k), 0, 255) / 255;
            i += 4;
        } else {
            line.fail("unknown placement word: " + w);
        }
    }
    if (needAt && !at) line.fail("at X Y expected");
    return i;
}

// A PlaceObject2 body: a new character (id) or a move of the depth.
std::vector<uint8_t> placeBody(int depth, uint16_t id, const Placement& p) {
    swf::mstream s(64);
    const bool colour = p.alpha != 1 || p.tint[0] != 1 || p.tint[1] != 1 || p.tint[2] != 1;
    // 0x02 says a character id follows, 0x01 that the one at this depth is changed, 0x04 that
    // there is a matrix and 0x08 a colour transform.
    s.writeU8(uint8_t((id ? 0x02 : 0x01) | 0x04 | (colour ? 0x08 : 0)));
    s.writeU16(uint16_t(depth));
    if (id) s.writeU16(id);
    const double r = p.rotate * M_PI / 180;
    swf::matrix m;
    // Scale and rotation in one matrix, the two skews having opposite signs. A quarter turn at
    // scale 1 gives scales of 0 and skews of 65536 and -65536, turning clockwise as y runs
    // downwards.
    m.scaleX = fixed16(p.scale * std::cos(r));
    m.rotateSkew0 = fixed16(p.scale * std::sin(r));
    m.rotateSkew1 = fixed16(-p.scale * std::sin(r));
    m.scaleY = fixed16(p.scale * std::cos(r));
    m.translateX = twips(p.x * 20);
    m.translateY = twips(p.y * 20);
    s.writeMatrix(m);
    s.align();
    if (colour) {
        swf::cxform c;
        // In a colour transform 256 stands for unchanged, so an alpha of 0.5 is stored as 128.
        c.multRed = int16_t(std::lround(p.tint[0] * 256));
        c.multGreen = int16_t(std::lround(p.tint[1] * 256));
        c.multBlue = int16_t(std::lround(p.tint[2] * 256));
        c.multAlpha = int16_t(std::lround(p.alpha * 256));
        s.writeCxform(c, true);
        s.align();
    }
    return bytesOf(s);
}

int depthOf(const SourceLine& line, size_t i) {
    if (i >= line.size() || line.word(i) != "depth") line.fail("depth D expected");
    return line.number(i + 1, 1, 16000);
}

void action(Timeline& t, std::vector<uint8_t> records) {
    // The zero ends the action list; callers pass just the actions.
    records.push_back(0);
    t.tags.emplace_back(swf::codeDoAction, std::move(records));
}

// The DefineSound body of a tone score.
std::vector<uint8_t> soundBody(uint16_t id, const fs::path& score, bool adpcm, const SourceLine& line) {
    std::ifstream in(score);
    if (!in) line.fail("cannot read " + score.string());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples;
    uint32_t rate = 0;
    try {
        const sndsynth::Score parsed = sndsynth::parseScore(text, score.string());
        samples = sndsynth::render(parsed);
        rate = parsed.rate;
    } catch (const sndsynth::Failure& f) {
        // Restated as a failure of the movie's source line, the kind the rest of the compiler
        // reports.
        line.fail(f.text);
    }
    std::vector<uint8_t> body = idBytes(id);
    const uint8_t rateCode = rate == 11025 ? 1 : rate == 22050 ? 2 : 3;
    // Format in the high four bits, rate code in the next two, then 16-bit samples and mono. ADPCM
    // at 22050 gives 16 + 8 + 2 = 0x1A.
    body.push_back(uint8_t((adpcm ? 1 : 0) << 4 | rateCode << 2 | 0x02));
    const uint32_t n = uint32_t(samples.size());
    body.insert(body.end(), {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)});
    if (adpcm) {
        std::vector<uint8_t> coded;
        if (!plat::encodeSwfAdpcm(samples.data(), n, 1, int(rate), &coded)) line.fail("the sound cannot be coded");
        body.insert(body.end(), coded.begin(), coded.end());
    } else {
        // Plain samples go low byte first, as the count above does.
        for (int16_t v : samples) body.insert(body.end(), {uint8_t(v), uint8_t(uint16_t(v) >> 8)});
    }
    return body;
}

// The statements of timelines; false for a statement that is not one.
bool timelineStatement(Movie& m, std::list<Timeline>& sprites, std::vector<Timeline*>& open, const SourceLine& line,
                       const fs::path& folder) {
    const std::string& w = line.word(0);
    Timeline& t = *open.back();
    auto named = [&](size_t i, char kind, const char* what) -> uint16_t {
        const std::string& n = line.word(i);
        auto it = m.names.find(n);
        if (it == m.names.end()) line.fail("nothing is named " + n);
        // Kind s accepts whatever is not a sound, so sprites can be placed as well as shapes and
        // bitmaps. The other kinds must match exactly.
        if (kind == 's' ? it->second.second == 'n' : it->second.second != kind) line.fail(n + " is not " + what);
        return it->second.first;
    };
    if (w == "frame") {
        closeFrame(t);
        t.inFrame = true;
        if (line.size() > 1) {
            std::string label = line.word(1);
            line.expectEnd(2);
            // Labels are stored with a closing zero, which goto repeats when it names one.
            label.push_back('\0');
            t.tags.emplace_back(swf::codeFrameLabel, std::vector<uint8_t>(label.begin(), label.end()));
        }
        return true;
    }
    if (w == "place") {
        needFrame(t, line);
        const uint16_t id = named(1, 's', "a shape, bitmap or sprite");
        const int depth = depthOf(line, 2);
        Placement p;
        line.expectEnd(readPlacement(line, 4, &p, true));
        t.depths[depth] = p;
        t.tags.emplace_back(swf::codePlaceObject2, placeBody(depth, id, p));
        return true;
    }
    if (w == "move" || w == "tween") {
        needFrame(t, line);
        const int depth = depthOf(line, 1);
        auto at = t.depths.find(depth);
        if (at == t.depths.end()) line.fail("nothing is placed at depth " + std::to_string(depth));
        // A copy, because the steps of a tween are all measured from where it began.
        const Placement from = at->second;
        Placement to = from;
        if (w == "move") {
            line.expectEnd(readPlacement(line, 3, &to, false));
            t.tags.emplace_back(swf::codePlaceObject2, placeBody(depth, 0, to));
        } else {
            const size_t i = readPlacement(line, 3, &to, true, {"frames"});
            if (i >= line.size()) line.fail("frames N expected");
            const int frames = line.number(i + 1, 1, 16000);
            line.expectEnd(i + 2);
            // This frame and the ones after it move step by step to the end.
            for (int k = 1; k <= frames; ++k) {
                // The first step falls in the frame already open, so N frames open N - 1 new ones.
                // The last stays open for further statements.
                if (k > 1) {
                    closeFrame(t);
                    t.inFrame = true;
                }
                // Runs from 1 / frames to 1. Moving from x 0 to 100 in 4 frames places it at 25,
                // 50, 75 and 100: the start is not repeated and the end is met exactly.
                const double f = double(k) / frames;
                Placement p;
                p.x = from.x + (to.x - from.x) * f;
                p.y = from.y + (to.y - from.y) * f;
                p.scale = from.scale + (to.scale - from.scale) * f;
                p.rotate = from.rotate + (to.rotate - from.rotate) * f;
                p.alpha = from.alpha + (to.alpha - from.alpha) * f;
                for (int c = 0; c < 3; ++c) p.tint[c] = from.tint[c] + (to.tint[c] - from.tint[c]) * f;
                t.tags.emplace_back(swf::codePlaceObject2, placeBody(depth, 0, p));
            }
        }
        // The next move or tween of this depth starts from here.
        at->second = to;
        return true;
    }
    if (w == "remove") {
        needFrame(t, line);
        const int depth = depthOf(line, 1);
        line.expectEnd(3);
        if (!t.depths.erase(depth)) line.fail("nothing is placed at depth " + std::to_string(depth));
        t.tags.emplace_back(swf::codeRemoveObject2, std::vector<uint8_t>{uint8_t(depth), uint8_t(depth >> 8)});
        return true;
    }
    if (w == "stop" || w == "play") {
        needFrame(t, line);
        line.expectEnd(1);
        action(t, {uint8_t(w == "stop" ? 0x07 : 0x06)});
        return true;
    }
    if (w == "goto") {
        needFrame(t, line);
        line.expectEnd(2);
        const std::string& to = line.word(1);
        if (!to.empty() && std::isdigit(uint8_t(to[0]))) {
            // Sources count frames from 1 and the action from 0, so goto 3 writes frame 2. A first
            // digit is what tells a number from a label.
            const int frame = line.number(1, 1, 16000) - 1;
            action(t, {0x81, 2, 0, uint8_t(frame), uint8_t(frame >> 8)});
        } else {
            // The length takes in the closing zero: the label go gives 3.
            const uint16_t n = uint16_t(to.size() + 1);
            std::vector<uint8_t> r{0x8C, uint8_t(n), uint8_t(n >> 8)};
            r.insert(r.end(), to.begin(), to.end());
            r.push_back(0);
            action(t, r);
        }
        return true;
    }
    if (w == "sprite") {
        if (open.size() > 1) line.fail("sprites do not nest in a source");
        const uint16_t id = newName(m, line, 'p');
        line.expectEnd(2);
        // A list, so that the pointer put into open stays good when later sprites are added.
        sprites.push_back(Timeline{});
        sprites.back().name = line.word(1);
        // A placeholder that is never written as a tag: end takes the id from it and starts its
        // loop at the second entry.
        sprites.back().tags.emplace_back(0xFFFF, idBytes(id)); // where the id goes
        open.push_back(&sprites.back());
        return true;
    }
    if (w == "end") {
        if (open.size() < 2) line.fail("end without a sprite");
        line.expectEnd(1);
        // Before the count is written, as it adds the sprite's last frame.
        closeFrame(t);
        swf::mstream s(256);
        s.writeBytes(2, t.tags.front().second.data());
        s.writeU16(std::max<uint16_t>(t.frames, 1));
        for (size_t i = 1; i < t.tags.size(); ++i) {
            const auto& [code, body] = t.tags[i];
            s.writeU16(uint16_t(code * 64 + 63));
            s.writeU32(uint32_t(body.size()));
            if (!body.empty()) s.writeBytes(uint32_t(body.size()), body.data());
        }
        if (t.frames == 0) s.writeU16(swf::codeShowFrame * 64);
        s.writeU16(0);
        open.pop_back();
        // The finished sprite joins the main timeline only now, after whatever was defined while
        // it was open. A definition made inside a sprite thus stands ahead of it in the movie.
        open.back()->tags.emplace_back(swf::codeDefineSprite, bytesOf(s));
        return true;
    }
    if (w == "sound") {
        if (open.size() > 1) line.fail("sounds are defined outside sprites");
        const uint16_t id = newName(m, line, 'n');
        const fs::path score = folder / line.word(2);
        bool adpcm = false;
        if (line.size() > 3) {
            const std::string& kind = line.word(3);
            if (kind != "pcm" && kind != "adpcm") line.fail("pcm or adpcm expected: " + kind);
            adpcm = kind == "adpcm";
            line.expectEnd(4);
        }
        m.main.tags.emplace_back(swf::codeDefineSound, soundBody(id, score, adpcm, line));
        return true;
    }
    if (w == "start") {
        needFrame(t, line);
        const uint16_t id = named(1, 'n', "a sound");
        uint8_t flags = 0;
        uint16_t loops = 0;
        for (size_t i = 2; i < line.size(); ++i) {
            const std::string& o = line.word(i);
            if (o == "loop") {
                loops = uint16_t(line.number(i + 1, 0, 65535));
                flags |= 0x04;
                ++i;
            } else if (o == "nomultiple") {
                flags |= 0x10;
            } else if (o == "stop") {
                flags |= 0x20;
            } else {
                line.fail("loop N, nomultiple or stop expected: " + o);
            }
        }
        std::vector<uint8_t> body = idBytes(id);
        body.push_back(flags);
        // The loop count is in the record only when its flag is set, even for loop 0.
        if (flags & 0x04) body.insert(body.end(), {uint8_t(loops), uint8_t(loops >> 8)});
        t.tags.emplace_back(swf::codeStartSound, body);
        return true;
    }
    return false;
}

} // namespace

// Reads the source once, line by line. Paths in it are taken from the source's own folder, and
// failures on a line carry its file and number.
std::vector<uint8_t> compileMovie(const fs::path& source, const fs::path& work) {
    std::ifstream in(source);
    if (!in) throw tools::Failure{source.string() + ": cannot be read"};
    const fs::path folder = source.parent_path();
    Movie movie;
    std::list<Timeline> sprites;
    // The timelines being written, innermost last. The main one stays at the bottom, and with
    // sprites not nesting there are at most two.
    std::vector<Timeline*> open{&movie.main};
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        const SourceLine line = tools::splitLine(raw, source.string() + ":" + std::to_string(number));
        if (line.size() == 0) continue;
        const std::string& statement = line.word(0);
        if (statement == "movie") {
            if (movie.started) line.fail("a second movie statement");
            movie.width = line.number(1, 1, 2880);
            movie.height = line.number(2, 1, 2880);
            char* end = nullptr;
            const double fps = line.size() > 3 ? std::strtod(line.word(3).c_str(), &end) : 0;
            // The count is tested first because end is still null when the word is missing.
            if (line.size() <= 3 || *end || !(fps > 0 && fps < 256)) line.fail("a frame rate above 0 and below 256 expected");
            // Fixed point with eight bits of fraction: 12 becomes 3072 and 29.97 becomes 7672.
            movie.rate = uint16_t(std::lround(fps * 256));
            line.expectEnd(4);
            movie.started = true;
            continue;
        }
        if (!movie.started) line.fail("the movie statement must come first");
        // False means the word belongs to no timeline, which leaves shape and bitmap.
        if (timelineStatement(movie, sprites, open, line, folder)) continue;
        if (statement != "shape" && statement != "bitmap") line.fail("unknown statement: " + statement);
        const uint16_t id = newName(movie, line, 's');
        const fs::path svg = folder / line.word(2);
        if (statement == "shape") {
            line.expectEnd(3);
            // Goes into the main timeline even while a sprite is open, so the shape is defined
            // before the sprite that places it.
            movie.main.tags.emplace_back(swf::codeDefineShape3, shapeBody(id, readSvgPaths(svg, line.where), line.where));
        } else {
            const int w = line.number(3, 1, 4096), h = line.number(4, 1, 4096);
            const std::string& kind = line.word(5);
            if (kind != "jpeg" && kind != "lossless") line.fail("jpeg or lossless expected: " + kind);
            line.expectEnd(6);
            if (!fs::exists(svg)) line.fail("cannot read " + svg.string());
            const artc::Picture picture = artc::renderSvg(svg, w, h, {}, work, line.where);
            const std::vector<uint32_t> pixels = opaquePixels(picture);
            if (kind == "jpeg")
                movie.main.tags.emplace_back(swf::codeDefineBitsJPEG2, jpegBody(id, pixels, w, h, line));
            else
                movie.main.tags.emplace_back(swf::codeDefineBitsLossless, losslessBody(id, pixels, w, h));
        }
    }
    // A sprite's tags reach the movie only at its end, so without one they would be missing from
    // the result.
    if (open.size() > 1) throw tools::Failure{source.string() + ": the sprite " + open.back()->name + " has no end"};
    closeFrame(movie.main);
    // Reached by a source with nothing but empty lines; any other statement has failed by then.
    if (!movie.started) throw tools::Failure{source.string() + ": no movie statement"};
    // Read by the engine and written back by its writers.
    const std::vector<uint8_t> built = writeMovie(movie);
    void* block = std::malloc(built.size());
    std::memcpy(block, built.data(), built.size());
    swf::mstream input(block, uint32_t(built.size()), 0);
    swf::movieDef def;
    int e = def.readHeader(input);
    // The tags are read only after a good header, and either error ends up in the message below.
    if (e == swf::errNone) e = def.readTags();
    if (e != swf::errNone) throw tools::Failure{source.string() + ": the engine refused the movie (" + std::to_string(e) + ")"};
    swf::mstream out(4096);
    if (def.write(out) != swf::errNone) throw tools::Failure{source.string() + ": the movie cannot be written"};
    return bytesOf(out);
}

} // namespace swfc
