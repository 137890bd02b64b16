/*
 * Checks that a page clip stands on its own copies of a page object and its path animation, and
 * what happens to clips when their page goes. Objects are made on a real page, wrapped in clips
 * and, in the second test, put into the program's clip list. Destroying the page then prunes that
 * list.
 */
#include "documents/clipboard/ClipList.h"
#include "documents/clipboard/PageClip.h"
#include "documents/tests/pages/PageFixture.h"

#include "vdriver/RPathAnimationData.h"

namespace {

using namespace pagetest;

class PageClips : public PageTest {
  protected:
    // The list is emptied before the base fixture is torn down, because a clip's object still
    // points to page data as its owner.
    void TearDown() override {
        FreeClipList();
        PageTest::TearDown();
    }
    RPageObject* Add(RPageData& data, const char* type, int16_t id) {
        const dcRect r{200, 100, 260, 140};
        RPageObject* o = CreatePageObject(id, Code(type), &r, 0, nullptr, &data);
        data.AppendObject(o);
        return o;
    }
};

TEST_F(PageClips, AClipHoldsCopiesOfTheObjectAndItsPath) {
    auto page = PageOn(spec("clip.dbx"));
    RPageObject* sticker = Add(*page->GetPageData(), "tMBM", 4);
    const RPathAnimationData path({0x00020001, 0x00020001}, true, false);
    PageClip clip(sticker, &path);
    EXPECT_EQ(clip.GetType(), kMoveableBitmapObjectType);
    EXPECT_EQ(clip.GetSecondValue(), 4);
    EXPECT_EQ(clip.GetDataLength(), 0u);
    EXPECT_TRUE(clip.isKindOf(PageClipClass));
    EXPECT_TRUE(clip.isKindOf(ClipObjectClass));
    RPageObject* copy = clip.GetPageObject();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, sticker);
    EXPECT_TRUE(dynamic_cast<RMoveableBMPPageObject*>(copy));
    EXPECT_EQ(copy->GetId(), 4);
    EXPECT_EQ(copy->GetBounds(), sticker->GetBounds());
    // The copy keeps the owner of the original, which ties the clip to the page's lifetime.
    EXPECT_EQ(copy->GetOwner(), page->GetPageData());
    ASSERT_TRUE(clip.GetPathAnimation());
    EXPECT_NE(clip.GetPathAnimation(), &path);
    EXPECT_EQ(clip.GetPathAnimation()->GetSteps(), path.GetSteps());
    EXPECT_EQ(PageClip(sticker, nullptr).GetPathAnimation(), nullptr);
}

// A page that goes takes every clip but the bitmaps with it.
TEST_F(PageClips, PagesTakeTheirClipsWithThem) {
    auto page = PageOn(spec("clips.dbx"));
    RPageData& data = *page->GetPageData();
    // Three different types, so no clip replaces another on adding. Of the three, "tMBM" goes with
    // the page just as the text does; "tBMP" stays.
    for (const char* type : {"tBMP", "tMBM", "tTXT"})
        GetClipList().AddClip(std::make_unique<PageClip>(Add(data, type, 3), nullptr));
    // The reference to the page's data must not be used after this.
    page.reset();
    ASSERT_EQ(GetClipList().Count(), 1u);
    EXPECT_EQ(GetClipList().At(0).GetType(), kBitmapObjectType);
}

} // namespace
