// The font popup's pick restyles a text: a font of the loader's list set by
// its id on an editor's selection.

#include "text/tests/EditorFixture.h"

#include "platform/text/FontLibrary.h"
#include "platform/text/FontList.h"

#include <gtest/gtest.h>

namespace {

using namespace texttest;
using Pictorion::Editor;

struct FontPick : ::testing::Test, EditorTestBase {
    void SetUp() override {
        plat::FontLibraryOptions options;
        options.systemFonts = false;
        options.fontFolders = {DAUBERY_TEST_FONTS, DAUBERY_TEST_FONT_FOLDER};
        previous = plat::FontLibrary::shared();
        plat::FontLibrary::setShared(plat::FontLibrary::create(options));
        startEditors();
    }
    void TearDown() override {
        stopEditors();
        plat::FontLibrary::setShared(previous);
    }
    std::shared_ptr<plat::FontLibrary> previous;
};

TEST_F(FontPick, AFontOfTheListSetsTheSelectionsFamily) {
    const auto list = plat::buildFontList(plat::FontLibrary::shared()->faces());
    auto serif = std::find_if(list.begin(), list.end(),
                              [](const plat::FontListRecord& r) { return r.name == "DejaVu Serif"; });
    ASSERT_NE(serif, list.end());
    auto e = makeEditor({0, 0, 400, 100}, false, true);
    set(*e, u"Hello");
    e->SetSelection(0, 5);
    StyleValue v;
    v.fontId = serif->fontID;
    EXPECT_EQ(attribute(*e, Pictorion::kStyleFontIdCode, v), 0);
    Pictorion::tTextStyle now;
    e->GetSelectionStyle(&now);
    EXPECT_STREQ(now.fontName, "DejaVu Serif");
}

} // namespace
