#include "paintzone/frames/REditFrameMaker.h"

#include "paintzone/tests/frames/TextFrameFixture.h"

#include "documents/clipboard/ClipList.h"
#include "documents/clipboard/PageClip.h"
#include "documents/pages/RTextEditorService.h"
#include "documents/pages/RVectorGraphicPageObject.h"
#include "framework/memory/memory.h"
#include "platform/textedit/Scrap.h"
#include "vdriver/RPathAnimationData.h"
#include "vdriver/paths/RPathAnimationsRegistry.h"

#include <gtest/gtest.h>

#include <cstring>

namespace paintzonetest {

namespace {

namespace msg = FrameMakerMessages;

class FrameClipboard : public TextFrameTest {
  protected:
    void SetUp() override {
        TextFrameTest::SetUp();
        previousFactory = SetTextEditorFactory(&factory);
        GetClipList().Clear();
        plat::scrap().clear();
        clipper = std::make_unique<PlacingMaker>(nullptr, EFrameMakerOwner::kCutMovePanel,
                                              hotSpots.get(), &host);
    }
    void TearDown() override {
        clipper.reset();
        GetClipList().Clear();
        plat::scrap().clear();
        host.pageData = nullptr;
        page.reset();
        SetTextEditorFactory(previousFactory);
        TextFrameTest::TearDown();
    }
    // The maker edits the object, as a click on its frame would.
    void editWith(RPageObject* object) {
        clipper->BuildFrames(0);
        for (size_t i = 0; i < clipper->FrameCount(); ++i)
            if (clipper->FrameAt(i)->Object() == object) clipper->BeginEdit(int32_t(i));
        ASSERT_NE(clipper->GetEditFrame(), nullptr);
        ASSERT_EQ(page->GetSelectedObject(), object);
    }
    void send(uint32_t message, void* data = nullptr) {
        RMessage m(message, data, 0);
        clipper->ListenToMessage(m, 0);
    }
    RPageObject* edited() const {
        return clipper->GetEditFrame() ? clipper->GetEditFrame()->GetPageObject() : nullptr;
    }
    size_t shownObjects() const {
        size_t n = 0;
        for (size_t i = 0; i < page->ObjectCount(); ++i)
            n += page->ObjectAt(i)->IsRemoved() ? 0 : 1;
        return n;
    }

    enginefakes::FakeEditorFactory factory;
    RTextEditorFactory* previousFactory = nullptr;
    std::unique_ptr<PlacingMaker> clipper;
};

// Copy and paste by message, for a sticker, a 3-D animation and a text: the
// clip is the program's only one, the scrap says so to this program alone,
// and the paste is a copy of its own, placed by the canvas in the middle
// and edited, the source left as it was.
TEST_F(FrameClipboard, ACopiedObjectIsPastedAsACopyInTheMiddle) {
    const uint32_t kinds[] = {kFlashObjectType, k3DAnimationObjectType, kTextObjectType};
    for (const uint32_t kind : kinds) {
        SCOPED_TRACE(kind);
        const dcRect r{120, 70, 180, 110};
        RPageObject* source = kind == kTextObjectType ? static_cast<RPageObject*>(addText(r))
                                                      : addFlash(r, kind);
        page->GetPathAnimations()->SetRecord(
            source, std::make_unique<RPathAnimationData>(std::vector<int32_t>{at(5, 6)}, false, true));
        // An older clip of another kind goes.
        GetClipList().AddClip(std::make_unique<PageClip>(addObject(kBitmapObjectType, r), nullptr));
        editWith(source);

        send(msg::kCopyEdited);
        ASSERT_EQ(GetClipList().Count(), 1u);
        ClipObject* clip = GetClipList().FindClipOfType(kind);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(plat::scrap().size(kClipWaitingFlavor), sizeof(uint32_t));
        EXPECT_EQ(clipper->LastClipOperation(), msg::kCopyEdited);

        const size_t before = shownObjects();
        send(msg::kPasteClip, clip);
        ASSERT_EQ(clipper->placed.size(), 1u);
        RPageObject* copy = clipper->placed[0].first;
        EXPECT_EQ(shownObjects(), before + 1);
        EXPECT_NE(copy, source);
        EXPECT_EQ(copy->GetResourceType(), kind);
        EXPECT_NE(copy->GetId(), source->GetId());
        // 60 by 40 around the canvas's middle (300, 225).
        EXPECT_EQ(copy->GetBounds(), (dcRect{270, 205, 330, 245}));
        EXPECT_EQ(source->GetBounds(), r);
        EXPECT_EQ(edited(), copy);
        EXPECT_EQ(page->GetSelectedObject(), copy);
        const RPathAnimationData* path = page->GetPathAnimations()->Find(copy);
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(path->GetSteps(), (std::vector<int32_t>{at(5, 6)}));
        EXPECT_EQ(clipper->LastClipOperation(), msg::kPasteClip);
        if (kind != kTextObjectType) {
            auto* flash = dynamic_cast<RVectorGraphicPageObject*>(copy);
            ASSERT_NE(flash, nullptr);
            ASSERT_NE(flash->GetData(), nullptr);
            EXPECT_EQ(std::string(static_cast<const char*>(memDerefHandle(flash->GetData()))),
                      "FWS flash bytes");
        }
        clipper->Clear();
        clipper->placed.clear();
    }
}

// A cut takes the object off the page (into the trash, so undo brings it
// back) with its frame; pasted right after, the copy lands where it was.
TEST_F(FrameClipboard, ACutObjectLeavesAndComesBackInItsPlace) {
    const dcRect r{150, 90, 230, 150};
    RVectorGraphicPageObject* sticker = addFlash(r);
    editWith(sticker);
    send(msg::kCopyEdited);
    send(msg::kCutEdited);
    EXPECT_TRUE(page->IsInTrash(sticker));
    EXPECT_EQ(clipper->FindFrame(sticker), nullptr);
    EXPECT_EQ(clipper->GetEditFrame(), nullptr);
    EXPECT_EQ(page->GetSelectedObject(), nullptr);

    RPageObject* copy = clipper->PasteClip(GetClipList().FindClipOfType(kFlashObjectType));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetBounds(), r);
    EXPECT_EQ(edited(), copy);
    // A second paste is not the cut any more: the middle.
    RPageObject* again = clipper->PasteClip(GetClipList().FindClipOfType(kFlashObjectType));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetBounds(), (dcRect{260, 195, 340, 255}));
}

TEST_F(FrameClipboard, NothingIsCutCopiedOrPastedWithoutWhatItNeeds) {
    const dcRect r{150, 90, 230, 150};
    RVectorGraphicPageObject* sticker = addFlash(r);
    // Nothing edited: no clip, the object stays.
    clipper->BuildFrames(0);
    clipper->EndEdit();
    EXPECT_FALSE(clipper->CopyEdited());
    EXPECT_FALSE(clipper->CutEdited());
    EXPECT_EQ(GetClipList().Count(), 0u);
    EXPECT_FALSE(plat::scrap().has(kClipWaitingFlavor));
    EXPECT_FALSE(page->IsInTrash(sticker));
    EXPECT_EQ(clipper->LastClipOperation(), 0u);

    editWith(sticker);
    ASSERT_TRUE(clipper->CopyEdited());
    ClipObject* clip = GetClipList().FindClipOfType(kFlashObjectType);
    // The easel allows no more stickers; no clip; a clip that is no page
    // object's; a movie.
    host.canAdd = false;
    EXPECT_EQ(clipper->PasteClip(clip), nullptr);
    host.canAdd = true;
    EXPECT_EQ(clipper->PasteClip(nullptr), nullptr);
    ClipObject picker(kFlashObjectType, 0, nullptr, 0);
    EXPECT_EQ(clipper->PasteClip(&picker), nullptr);
    PageClip movie(addObject(kMoviePageObjectType, r), nullptr);
    EXPECT_EQ(clipper->PasteClip(&movie), nullptr);
    EXPECT_TRUE(clipper->placed.empty());
    EXPECT_EQ(clipper->LastClipOperation(), msg::kCopyEdited);
}

} // namespace

} // namespace paintzonetest
