#pragma once
// What the text engine's tests share: the process's fonts made the tests'
// own (the bundle's Comic Neue and Andika, the core's DejaVu Serif without
// an italic face, and DejaVu Sans), the memory layer started, faces by name,
// and a text bound to an ATSUIInterface.

#include "text/styled/ATSUIInterface.h"
#include "text/styled/FontHelpers.h"

#include "framework/memory/memory.h"
#include "platform/text/FaceTable.h"
#include "platform/text/FontLibrary.h"
#include "platform/text/tests/TestFonts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace texttest {

inline std::shared_ptr<plat::FontLibrary> TestLibrary() {
    std::vector<std::string> files = plat::testing::coreSerifFiles();
    files.push_back(DAUBERY_TEST_FALLBACK_FONT);
    return plat::testing::fontsOf(files, true);
}

class Fonts : public ::testing::Environment {
  public:
    void SetUp() override {
        ASSERT_EQ(memInit(), 0);
        plat::FontLibrary::setShared(TestLibrary());
    }
    void TearDown() override { plat::FontLibrary::setShared(nullptr); }
};

inline ::testing::Environment* const kFonts = ::testing::AddGlobalTestEnvironment(new Fonts);

// A face by its full name, else the first face of a family.
inline ATSUFontID Face(const char* name) {
    ATSUFontID font = kATSUInvalidFontID;
    if (FindFontByName(name, &font, kFontFullName) == kATSUNoErr) return font;
    if (FindFontByName(name, &font, kFontFamilyName) == kATSUNoErr) return font;
    return kATSUInvalidFontID;
}

// A style of a face, a size and face bits (1 bold, 2 italic, 4 underline).
inline ATSUIStyle Style(const char* face, int points, uint8_t bits = 0, ATSURGBColor color = {}) {
    ATSUIStyle s;
    const ATSUFontID font = Face(face);
    EXPECT_EQ(s.Set(kATSUFontTag, sizeof font, &font), kATSUNoErr) << face;
    const Fixed size = Fixed(points << 16);
    s.Set(kATSUSizeTag, sizeof size, &size);
    const uint8_t on = 1;
    if (bits & 1) s.Set(kATSUBoldTag, 1, &on);
    if (bits & 2) s.Set(kATSUItalicTag, 1, &on);
    if (bits & 4) s.Set(kATSUUnderlineTag, 1, &on);
    s.Set(kATSUColorTag, sizeof color, &color);
    return s;
}

// A text in a buffer of its own with its layout, multi-style.
struct StyledText {
    static constexpr uint32_t kBuffer = 32000;
    explicit StyledText(const std::u16string& s = u"") : buffer(kBuffer, 0), face(data(), 0, true) {
        Set(s);
    }
    uint16_t* data() { return reinterpret_cast<uint16_t*>(buffer.data()); }
    // The text becomes s and the layout is told (the runs are not).
    void Set(const std::u16string& s) {
        std::copy(s.begin(), s.end(), buffer.begin());
        length = uint32_t(s.size());
        face.SetTextPointer(data(), 0, length, kBuffer);
    }
    // Inserts or deletes as an editor does, then adjusts the runs.
    void Replace(uint32_t at, uint32_t removed, const std::u16string& inserted) {
        std::u16string s(buffer.begin(), buffer.begin() + length);
        s.replace(at, removed, inserted);
        Set(s);
        face.AdjustRuns(at, int32_t(inserted.size()) - int32_t(removed), removed > 0);
    }
    std::u16string buffer;
    uint32_t length = 0;
    ATSUIInterface face;
};

// The runs as (start, length) pairs.
inline std::vector<std::pair<uint32_t, uint32_t>> Ranges(const MultiStyleStorage& storage) {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (const MultiStyleSpec& r : storage.runs)
        out.emplace_back(r.start, r.length);
    return out;
}

} // namespace texttest
