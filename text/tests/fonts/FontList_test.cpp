// The font list's rules, the name image, and cache entries read back.

#include "platform/core/Value.h"
#include "platform/text/FontImage.h"
#include "platform/text/FontImageCache.h"
#include "platform/text/FontImageProtocol.h"
#include "platform/text/FontLibrary.h"
#include "platform/text/FontList.h"

#include <gtest/gtest.h>

#include <zlib.h>

namespace {

using namespace plat;
namespace fi = plat::fontimage;

std::vector<std::string> names(const std::vector<FontListRecord>& list) {
    std::vector<std::string> out;
    for (const FontListRecord& r : list)
        out.push_back(r.name);
    return out;
}

TEST(FontList, OneRecordPerFamilySortedByteWise) {
    // Ten faces come down to four records. The name that begins with a dot, the empty one and the
    // one that is not UTF-8 are left out, and the Zebra set apart from the others adds no second
    // record.
    const std::vector<FontListFace> faces = {
        {1, "Zebra", "Zebra Regular"},
        {2, "Zebra", "Zebra Bold"},
        {3, "Zebra", "Zebra Oblique"},
        {4, ".Hidden", "Hidden Bold"},
        {5, "", "Nameless"},
        {6, "apple", "apple ITALIC"},
        {7, "B\xFFgus", "Bogus"},   // not UTF-8
        {8, "\xC3\x84rger", "Ärger"}, // "Ärger": after every ASCII name
        {9, "Zebra", "Zebra Heavy Bold"}, // a later Zebra, apart from the first run
        {10, "Mono", "Mono"},
    };
    const std::vector<FontListRecord> list = buildFontList(faces);
    // Sorted by byte value: M is 0x4D, Z 0x5A, a 0x61, and the last name begins with 0xC3. A sort
    // that ignored case would put apple first.
    EXPECT_EQ(names(list), (std::vector<std::string>{"Mono", "Zebra", "apple", "\xC3\x84rger"}));
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[1].fontID, 1u) << "the family's first face";
    // The bold bit comes from "Zebra Bold" and the italic bit from "Zebra Oblique", so an oblique
    // face counts as italic.
    EXPECT_EQ(list[1].faces, kFontListBold | kFontListItalic) << "the union of the run's faces";
    // The style word is found whatever its case.
    EXPECT_EQ(list[2].faces, kFontListItalic);
    EXPECT_EQ(list[0].faces, 0);
}

TEST(FontList, LongNamesAreCutOnACharacter) {
    std::string name = std::string(254, 'a') + "\xC3\xA9"; // 256 bytes, é across the limit
    const std::vector<FontListFace> faces = {{1, name, name}};
    const auto list = buildFontList(faces);
    ASSERT_EQ(list.size(), 1u);
    // Keeping 255 bytes would leave the first half of the two-byte character, so the cut goes back
    // to 254.
    EXPECT_EQ(list[0].name, std::string(254, 'a'));
}

TEST(FontList, ValidUTF8) {
    // The refused strings are a sequence cut short, an overlong form of a slash, a surrogate
    // (U+D800) and a value past U+10FFFF; the four-byte one that passes is a valid character
    // beyond U+FFFF.
    struct Case {
        const char* bytes;
        bool valid;
    } cases[] = {{"plain", true},       {"caf\xC3\xA9", true},  {"\xC3", false},
                 {"\xC0\xAF", false},   {"\xED\xA0\x80", false}, {"\xF0\x9F\x98\x80", true},
                 {"\xF4\x90\x80\x80", false}};
    for (const Case& c : cases)
        EXPECT_EQ(isValidUTF8(c.bytes), c.valid) << c.bytes;
}

class FontImageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        FontLibraryOptions options;
        // Without the system's fonts the list depends on the two test folders and not on the
        // machine.
        options.systemFonts = false;
        options.fontFolders = {DAUBERY_TEST_FONTS, DAUBERY_TEST_FONT_FOLDER};
        library_ = FontLibrary::create(options);
        ASSERT_TRUE(library_);
    }
    std::shared_ptr<FontLibrary> library_;
};

TEST_F(FontImageTest, TheNameIsDrawnBlackOnClearInItsRows) {
    FaceTable& faces = library_->faces();
    const auto list = buildFontList(faces);
    auto serif = std::find_if(list.begin(), list.end(),
                              [](const FontListRecord& r) { return r.name == "DejaVu Serif"; });
    // Stops the test here if the family is absent, since serif is dereferenced below.
    ASSERT_NE(serif, list.end());
    const int minHeight = menuItemLineHeight(*library_);
    const FontImage image = renderFontNameImage(faces, serif->fontID, serif->name, 40);
    ASSERT_GT(image.width, 5);
    EXPECT_EQ(image.height, 40) << "at least the height asked for";
    EXPECT_GT(minHeight, 10);
    const size_t row = fontImageRowBytes(image.width);
    // Rows are padded to a multiple of 16 bytes, so a row can be longer than width * 4 and pixels
    // must be addressed through row.
    EXPECT_EQ(row % 16, 0u);
    ASSERT_EQ(image.pixels.size(), row * 40);
    uint64_t ink = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = &image.pixels[y * row + x * 4];
            // The first three bytes are the colour and the fourth is alpha. Premultiplied black
            // keeps its colour at 0 whatever the alpha, so the ink shows in alpha alone.
            EXPECT_EQ(p[0] | p[1] | p[2], 0) << "black, premultiplied";
            ink += p[3];
            // The text is smaller than the 40 rows asked for, so a centred name leaves the top and
            // bottom five rows clear.
            if (y < 5 || y >= 35) {
                EXPECT_EQ(p[3], 0) << "centred: " << x << "," << y;
            }
        }
    // More alpha in total than 50 opaque pixels have, which rules out a blank image that would
    // pass the checks above.
    EXPECT_GT(ink, 255u * 50);
    // The last 5 columns are the margin.
    for (int y = 0; y < image.height; ++y)
        for (int x = image.width - 3; x < image.width; ++x)
            EXPECT_EQ(image.pixels[y * row + x * 4 + 3], 0);

    const ValueRef d = fontImageDictionary(serif->name, image, "1.0");
    EXPECT_TRUE(fontImageIsValid(*d));
    EXPECT_EQ(fontImageName(*d), "DejaVu Serif");
}

// An image dictionary of w × h with its data `extra` bytes off.
ValueRef image(int64_t w, int64_t h, int extra = 0) {
    // The width and then the byte count are held at 0 or more, so a case such as -4 by 10 gives
    // empty data instead of a huge unsigned size.
    const size_t n = size_t(std::max<int64_t>(0, int64_t(fontImageRowBytes(int(std::max<int64_t>(w, 0)))) * h + extra));
    Data pixels(n, 7);
    return Value::dictionary({{kFontImageName, Value::string("F")},
                              {kFontImageWidth, Value::integer(w)},
                              {kFontImageHeight, Value::integer(h)},
                              {kFontImageData, Value::data(pixels)}});
}

TEST(FontImageChecks, SizesOutsideTheLimitsOrWrongDataAreRefused) {
    // The largest size taken is 2048 by 512, and one more either way is refused, as are 0 and a
    // negative width. The data must fit the size exactly: one byte more or less is refused.
    struct Case {
        int64_t w, h;
        int extra;
        bool valid;
    } cases[] = {{1, 1, 0, true},    {2048, 512, 0, true}, {0, 10, 0, false},  {2049, 10, 0, false},
                 {10, 513, 0, false}, {10, 10, 1, false},  {10, 10, -1, false}, {-4, 10, 0, false}};
    for (const Case& c : cases)
        EXPECT_EQ(fontImageIsValid(*image(c.w, c.h, c.extra)), c.valid) << c.w << "x" << c.h << "+" << c.extra;
    ValueRef wrongType = image(4, 4);
    // The value would read as the right number, but its type is wrong, and it is not converted.
    wrongType->set(kFontImageWidth, Value::string("4"));
    EXPECT_FALSE(fontImageIsValid(*wrongType));
    EXPECT_FALSE(fontImageIsValid(*Value::array({})));
}

TEST(FontImageCacheEntries, RoundTripAndEveryBadEntryDropped) {
    ValueRef original = image(30, 12);
    original->set(kFontImageVersion, Value::string("Version 2.37"));
    // The cached form holds the pixels compressed, with their unpacked size beside them: the row
    // bytes for 30 pixels times 12 rows.
    const ValueRef entry = fi::cacheEntryFromImage(*original);
    ASSERT_TRUE(entry);
    EXPECT_EQ(*entry->get(fi::kCacheCompression)->asInteger(), 1);
    EXPECT_EQ(size_t(*entry->get(fi::kCacheRawDataSize)->asInteger()), fontImageRowBytes(30) * 12);
    // The image that comes back must equal the original in full, its version included, and the
    // name is handed in by the caller.
    const ValueRef back = fi::imageFromCacheEntry(*entry, "F");
    ASSERT_TRUE(back);
    EXPECT_TRUE(valuesEqual(back, original));
    EXPECT_EQ(fi::cacheEntryVersion(*entry), "Version 2.37");

    struct Bad {
        const char* what;
        std::function<void(Value&)> spoil;
    } bad[] = {
        {"size not the rows", [](Value& e) { e.set(fi::kCacheRawDataSize, Value::integer(100)); }},
        {"size over 4 MiB",
         [](Value& e) {
             e.set(kFontImageWidth, Value::integer(2048));
             e.set(kFontImageHeight, Value::integer(512));
             // The raw size is changed along with the width and height so that it agrees with
             // them, unlike in the case before.
             e.set(fi::kCacheRawDataSize, Value::integer(int64_t(fontImageRowBytes(2048)) * 512));
         }},
        {"data not zlib", [](Value& e) { e.set(kFontImageData, Value::data({1, 2, 3})); }},
        {"raw data short",
         [](Value& e) {
             // With compression 0 the data is taken as it stands, and three bytes fall short of
             // the raw size the entry still states.
             e.set(fi::kCacheCompression, Value::integer(0));
             e.set(kFontImageData, Value::data({1, 2, 3}));
         }},
        {"unknown compression", [](Value& e) { e.set(fi::kCacheCompression, Value::integer(7)); }},
        {"width a string", [](Value& e) { e.set(kFontImageWidth, Value::string("30")); }},
        {"no data", [](Value& e) { e.asDictionary()->erase(kFontImageData); }},
    };
    for (const Bad& b : bad) {
        // Each case spoils a deep copy, so the damage does not carry over into the next one.
        ValueRef spoilt = entry->deepCopy();
        b.spoil(*spoilt);
        EXPECT_FALSE(fi::imageFromCacheEntry(*spoilt, "F")) << b.what;
    }
    // A cache entry of data that inflates to more than it claims.
    ValueRef longer = entry->deepCopy();
    // 13 rows of data for an entry that still claims 12. compressBound gives the worst-case packed
    // size, so compress cannot run out of room.
    Data more(fontImageRowBytes(30) * 13, 1), packed(compressBound(uLong(more.size())));
    // Goes in as the room available and comes back as the bytes used, to which the buffer is then
    // trimmed.
    uLongf size = uLongf(packed.size());
    ASSERT_EQ(compress(packed.data(), &size, more.data(), uLong(more.size())), Z_OK);
    packed.resize(size);
    longer->set(kFontImageData, Value::data(packed));
    // The data is sound zlib, so the refusal has to come from comparing what it inflates to with
    // the stated size.
    EXPECT_FALSE(fi::imageFromCacheEntry(*longer, "F"));
}

} // namespace
