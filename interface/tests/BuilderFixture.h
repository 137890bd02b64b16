#pragma once
// The scroller fixture with the slide-show builder's archive (built from
// content/art/picker.art) in front and its animations loaded, the fake
// slide show and builder, and an owner that keeps the drag records it is
// posted.

#include "interface/tests/BuilderFakes.h"
#include "interface/tests/ScrollerFixture.h"

#include "framework/global/globals.h"
#include "interface/scrollers/DragRecord.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace buildertest {

// The scrollers' owner: every message written down, and the drag records
// kept past delivery by their shared pointers.
class Owner : public hstest::Recorder {
  public:
    void ListenToMessage(Pictorion::RMessage& m, int value) override {
        hstest::Recorder::ListenToMessage(m, value);
        if (m.owned && m.data == m.owned.get())
            records.push_back(std::static_pointer_cast<Pictorion::DragRecord>(m.owned));
    }
    std::vector<std::shared_ptr<Pictorion::DragRecord>> records;
};

class BuilderTest : public sctest::ScrollerTest {
  protected:
    void SetUp() override {
        sctest::ScrollerTest::SetUp();
        builderArchive = hstest::openArchiveInMemory(DAUBERY_PICKER_ARCHIVE);
        ASSERT_NE(builderArchive, nullptr) << DAUBERY_PICKER_ARCHIVE;
        ASSERT_GE(vdAnimLoad(kStripLayout, 232, 0, false, -1), 0);
        ASSERT_GE(vdAnimLoad(kPictureAnimation, 9, 0, true, -1), 0);
        builder.show = &show;
        previousServices = Pictorion::SetSlideShowBuilderServices(&builder);
    }
    void TearDown() override {
        Pictorion::SetSlideShowBuilderServices(previousServices);
        sctest::ScrollerTest::TearDown();
        hstest::closeArchiveInMemory(builderArchive);
    }
    // n thumbnails (or transition icons), which the strip takes over.
    static std::vector<void*> bitmaps(int n, int16_t first, bool same = false) {
        std::vector<void*> v;
        for (int k = 0; k < n; ++k)
            v.push_back(LoadBitmapResource(uint16_t(same ? first : first + k)));
        return v;
    }
    // A drop target under the trash can's picture.
    int16_t makeTrash() {
        const int16_t id = voCreate(0x4000000 | kTargetType, kTrash, nullptr);
        run(20);
        return id;
    }
    // Press at a point, let the queue run, move to another and let go.
    void drag(int32_t from, int32_t to) {
        shell.mouse = from;
        shell.buttonDown = true;
        inputs.OfferMouseDown(0, from, 0, 0);
        run(60);
        shell.mouse = to;
        run(60);
        inputs.OfferMouseUp(0, to);
        shell.buttonDown = false;
        run(200);
    }

    resArchive builderArchive = nullptr;
    FakeShow show;
    FakeBuilder builder;
    Owner owner;
    Pictorion::RSlideShowBuilderServices* previousServices = nullptr;
};

} // namespace buildertest
