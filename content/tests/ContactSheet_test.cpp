// The contact sheet: every picture the kit builds (bitmaps, animation
// frames and cursors of the archives, decoded as the program decodes them,
// and the skin, button and icon files of the bundle), laid out on one sheet
// with its name, and compared with the golden sheet. A person looks at the
// sheet to judge the art; a failing comparison writes the new sheet beside
// the build's test output, and DAUBERY_UPDATE_GOLDENS=1 writes the golden.

#include "content/tests/KitFixture.h"

#include "framework/bitmaps/DecompressImageHandle.h"
#include "framework/bitmaps/bmRecord.h"
#include "framework/cursors/dcCursor.h"
#include "framework/memory/memory.h"
#include "platform/gfx/Surface.h"
#include "platform/text/Font.h"
#include "platform/text/FontEngine.h"
#include "platform/text/TextRender.h"
#include "tools/artc/ArtImages.h"

#include <cstdlib>

namespace {

namespace fs = std::filesystem;
using namespace kit;

constexpr int kSheetWidth = 1600;
constexpr int kGap = 10;
constexpr int kLabel = 18;

struct Tile {
    std::string label;
    artc::Picture picture;
};
struct Section {
    std::string title;
    std::vector<Tile> tiles;
};

// A picture of a plain 32-bit record (premultiplied A, R, G, B, as stored),
// or of an 8-bit coverage record as black ink of that coverage.
artc::Picture fromRecord(const uint8_t* record) {
    const bmHeader h = bmReadHeader(record);
    artc::Picture p;
    p.width = h.width;
    p.height = h.height;
    const bool coverage = bmDepthCode(h.format) == bmDepth8;
    for (int y = 0; y < h.height; ++y) {
        const uint8_t* row = record + bmHeaderSize + size_t(y) * h.rowBytes;
        if (!coverage) {
            p.argb.insert(p.argb.end(), row, row + size_t(h.width) * 4);
            continue;
        }
        for (int x = 0; x < h.width; ++x)
            p.argb.insert(p.argb.end(), {row[x], 0, 0, 0});
    }
    return p;
}

// Halved until it fits 420 x 320: each pixel the mean of four.
artc::Picture fitted(artc::Picture p) {
    while (p.width > 420 || p.height > 320) {
        artc::Picture h;
        h.width = p.width / 2;
        h.height = p.height / 2;
        h.argb.resize(size_t(h.width) * h.height * 4);
        for (int y = 0; y < h.height; ++y)
            for (int x = 0; x < h.width; ++x)
                for (int c = 0; c < 4; ++c) {
                    unsigned sum = 0;
                    for (int dy = 0; dy < 2; ++dy)
                        for (int dx = 0; dx < 2; ++dx)
                            sum += p.argb[((size_t(y) * 2 + dy) * p.width + x * 2 + dx) * 4 + c];
                    h.argb[(size_t(y) * h.width + x) * 4 + c] = uint8_t((sum + 2) / 4);
                }
        p = std::move(h);
    }
    return p;
}

class ContactSheet : public ArchiveStage {
  protected:
    Section archiveSection(const std::string& name) {
        TearDown();
        SetUp();
        open(name);
        Section s{name, {}};
        for (int16_t id : ids(resFourCC("tBMP"))) {
            resObject cache;
            memObject* h = vdGetBitmap(&cache, id);
            if (h) s.tiles.push_back({"tBMP " + std::to_string(id),
                                      fromRecord(static_cast<uint8_t*>(memDerefHandle(h)))});
            vdResRelease(&cache);
        }
        for (int16_t id : ids(resFourCC("tBMH"))) {
            resObject cache;
            uint32_t size = 0;
            const uint8_t* block = vdGetFrames(id, &cache, &size);
            for (int n = 1; block && n <= vdFrameCount(block, size); ++n)
                s.tiles.push_back({std::to_string(id) + "/" + std::to_string(n),
                                   fromRecord(vdFrameRecord(block, size, n, nullptr))});
            vdResRelease(&cache);
        }
        // Library items' thumbnails (the stickers' and animations' first frames).
        for (int16_t id : ids(resFourCC("tTHM"))) {
            resObject cache;
            vdResFetch(&cache, resFourCC("tTHM"), id, 0, false);
            memObject* h = vdResLoad(cache);
            if (h && DecompressImageHandle(h, 0) == kDecompressImageDone)
                s.tiles.push_back({"tTHM " + std::to_string(id),
                                   fromRecord(static_cast<uint8_t*>(memDerefHandle(h)))});
            vdResRelease(&cache);
        }
        // Cursors: one tile a picture, naming the ids that share it.
        struct Cursor {
            std::vector<uint8_t> record;
            int16_t first;
            int more;
        };
        std::vector<Cursor> cursors;
        for (int16_t id : ids(resFourCC("tCUR"))) {
            const std::vector<uint8_t> c = bytesOf(resFourCC("tCUR"), id);
            auto same = std::find_if(cursors.begin(), cursors.end(),
                                     [&](const Cursor& e) { return e.record == c; });
            if (same != cursors.end())
                ++same->more;
            else
                cursors.push_back({c, id, 0});
        }
        for (const Cursor& c : cursors)
            s.tiles.push_back({"tCUR " + std::to_string(c.first) +
                                   (c.more ? " and " + std::to_string(c.more) + " more" : ""),
                               fromRecord(&c.record[8 + bmRead32(&c.record[16])])});
        return s;
    }

    Section filesSection() {
        Section s{"Resources", {}};
        const fs::path skin = resources() / "AlertBgImages";
        for (const char* name : {"TopLeft", "TopMiddle", "TopRight", "LeftMiddle", "Middle",
                                 "RightMiddle", "BottomLeft", "BottomMiddle", "BottomRight"})
            s.tiles.push_back({name, artc::readPng(skin / (std::string(name) + ".png"), name)});
        for (const char* look : {"", "_hl"})
            for (const char* piece : {"left", "mid", "right"}) {
                const std::string name = std::string("btn_") + piece + "_bg" + look;
                s.tiles.push_back({name, artc::readPng(skin / "Buttons" / (name + ".png"), name)});
            }
        s.tiles.push_back({"Daubery.png", artc::readPng(resources() / "Daubery.png", "icon")});
        return s;
    }
};

// Lays the sections out and draws them, labels in Andika.
artc::Picture draw(const std::vector<Section>& sections, const plat::Font& font) {
    struct Placed {
        int x, y;
        const Tile* tile;
    };
    std::vector<Placed> placed;
    std::vector<std::pair<int, const std::string*>> titles;
    std::vector<artc::Picture> pictures;
    int y = kGap;
    for (const Section& s : sections) {
        titles.push_back({y, &s.title});
        y += 26;
        int x = kGap, rowHeight = 0;
        for (const Tile& t : s.tiles) {
            const int w = std::max(t.picture.width, font.width(t.label));
            if (x + w > kSheetWidth - kGap && x > kGap) {
                x = kGap;
                y += rowHeight + kLabel + kGap;
                rowHeight = 0;
            }
            placed.push_back({x, y, &t});
            x += w + kGap;
            rowHeight = std::max(rowHeight, t.picture.height);
        }
        y += rowHeight + kLabel + 2 * kGap;
    }
    auto sheet = plat::Surface::create(kSheetWidth, y, 32);
    // A pale paper colour, and a checkerboard behind each picture to show
    // what is transparent.
    for (int row = 0; row < y; ++row)
        for (int x = 0; x < kSheetWidth; ++x) {
            uint8_t* p = sheet->row(row) + size_t(x) * 4;
            p[0] = 0xFF, p[1] = 0xF4, p[2] = 0xF1, p[3] = 0xEA;
        }
    const plat::Rect all{0, 0, kSheetWidth, y};
    for (const auto& [ty, title] : titles)
        plat::drawLine(*sheet, font, *title, kGap, ty + 18, {0x2B, 0x22, 0x50, 0xFF}, all);
    for (const Placed& p : placed) {
        const artc::Picture& pic = p.tile->picture;
        for (int j = 0; j < pic.height; ++j)
            for (int i = 0; i < pic.width; ++i) {
                uint8_t* d = sheet->row(p.y + j) + size_t(p.x + i) * 4;
                const uint8_t check = ((i / 8 + j / 8) & 1) ? 0xD8 : 0xFF;
                const uint8_t* s = &pic.argb[(size_t(j) * pic.width + i) * 4];
                d[0] = 0xFF;
                for (int c = 1; c < 4; ++c)
                    d[c] = uint8_t(s[c] + (check * (255 - s[0]) + 127) / 255);
            }
        plat::drawLine(*sheet, font, p.tile->label, p.x, p.y + pic.height + 14,
                       {0x55, 0x4C, 0x77, 0xFF}, all);
    }
    artc::Picture out;
    out.width = kSheetWidth;
    out.height = y;
    for (int row = 0; row < y; ++row)
        out.argb.insert(out.argb.end(), sheet->row(row), sheet->row(row) + size_t(kSheetWidth) * 4);
    return out;
}

// How far two sheets are apart: the share of pixels whose channels differ
// by more than a little (renderers may round differently).
double difference(const artc::Picture& a, const artc::Picture& b) {
    if (a.width != b.width || a.height != b.height) return 1;
    size_t off = 0;
    for (size_t i = 0; i < a.argb.size(); i += 4)
        for (size_t c = 0; c < 4; ++c)
            if (std::abs(int(a.argb[i + c]) - int(b.argb[i + c])) > 24) {
                ++off;
                break;
            }
    return double(off) / double(a.argb.size() / 4);
}

TEST_F(ContactSheet, EveryPictureOfTheKitMatchesTheGoldenSheet) {
    std::vector<Section> sections;
    for (const std::string& name : resourceFileNames()) {
        Section s = archiveSection(name);
        for (Tile& t : s.tiles)
            t.picture = fitted(std::move(t.picture));
        if (!s.tiles.empty()) sections.push_back(std::move(s));
    }
    sections.push_back(filesSection());
    // Every archive and library shows pictures (the general archive its
    // textures), and so does the bundle.
    EXPECT_EQ(sections.size(), resourceFileNames().size() + 1);

    const auto font = plat::Font::open(plat::FontEngine::create(),
                                       {(resources() / "Fonts/Andika-Bold.ttf").string(), 0,
                                        "Andika", "Bold"},
                                       13, plat::kFontPlain, {});
    ASSERT_TRUE(font);
    const artc::Picture sheet = draw(sections, *font);

    const fs::path golden = DAUBERY_KIT_GOLDEN;
    const char* update = std::getenv("DAUBERY_UPDATE_GOLDENS");
    if (update && std::string(update) == "1") {
        artc::writePng(sheet, golden);
        return;
    }
    const fs::path actual = fs::path(DAUBERY_KIT_ACTUAL);
    artc::writePng(sheet, actual);
    ASSERT_TRUE(fs::exists(golden)) << "no golden sheet " << golden << "; the new one is " << actual;
    const double off = difference(sheet, artc::readPng(golden, "golden"));
    EXPECT_LT(off, 0.005) << "the sheet differs from " << golden << " in " << off * 100
                          << "% of its pixels; the new one is " << actual;
}

} // namespace
